#!/usr/bin/env bash
# A protected saver's window is its own, whatever another client of the same user does to
# it, on a display of two screens. After each attack, within 200 ms no pixel of the desktop
# shows on either screen and another client cannot take the keyboard; the right password,
# typed for real, then ends the saver with 0. The attacks: the window destroyed (xdotool
# windowclose), reparented into a small window, moved and resized, the small window that
# holds its keyboard grab destroyed or unmapped, told by a sent event that the screen is
# small, its override-redirect
# cleared and unmapped under a client that redirects the root's and its parent's children,
# a window raised over it in a tight loop and every 10 ms, a client painting the composite
# overlay and raising a window of its own there every 10 ms, the saver redirected for compositing, the
# grabs broken by the XKB ungrab key, synthetic key presses (the right password among them)
# sent to the saver and to its prompt, and the pointer sent to the other screen.
#
#   window_defence_test.sh ZANDRIN BUILD_DIR
set -uo pipefail
zandrin=${1:?usage: window_defence_test.sh ZANDRIN BUILD_DIR}
build=${2:?usage: window_defence_test.sh ZANDRIN BUILD_DIR}
source "$(dirname "$0")/xvfb_common.sh"

need_tools Xvfb xdpyinfo xdotool xsetroot setxkbmap xwd convert
rival=$build/tests/x_rival
[[ -x $zandrin ]] || fail "no program at $zandrin"
[[ -x $rival ]] || fail "no rival client at $rival"

start_x_server xvfb_display xvfb_pid "$xvfb_work/xvfb" Xvfb -screen 0 800x600x24 \
    -screen 1 640x480x24 -nolisten tcp -noreset
desktop=3A6EA5
DISPLAY=$xvfb_display.0 xsetroot -solid "#$desktop"
DISPLAY=$xvfb_display.1 xsetroot -solid "#$desktop"
mkdir -m 700 "$xvfb_work/runtime" "$xvfb_work/windir"
export XDG_RUNTIME_DIR=$xvfb_work/runtime
export SDL_AUDIODRIVER=dummy
export ZANDORINE_WINDIR=$xvfb_work/windir
# "A46XgiM6" is the stored form of the password "password".
printf '[ScreenSaver.Zandorine]\r\nSound=0\r\nClearScreen=1\r\nPWProtected=1\r\n[ScreenSaver]\r\nPassword=A46XgiM6\r\n' \
    >"$xvfb_work/windir/CONTROL.INI"

rival() { DISPLAY=$xvfb_display timeout 20 "$rival" "$@"; }
(( $(rival desktop $desktop) == 800 * 600 + 640 * 480 )) || fail "the desktop colour did not take"

held() { [[ $(rival grabs) == "keyboard AlreadyGrabbed pointer AlreadyGrabbed" ]]; }
dialogs() { search_windows --onlyvisible --name '^Zandorine$' | wc -l; }

# covered LABEL: 200 ms after an attack the screens show nothing of the desktop (nor of
# the rival's own colour) and the grabs are the saver's.
covered() {
    sleep 0.2
    running || fail "$1: the saver ended"
    local shown rivals
    shown=$(rival desktop $desktop)
    rivals=$(rival desktop C0FFEE)
    (( shown == 0 )) || fail "$1: $shown desktop pixels show"
    (( rivals == 0 )) || fail "$1: $rivals pixels of the rival's show"
    held || fail "$1: the grabs are not the saver's: $(rival grabs)"
    echo "$1: covered, grabs held"
}

# attack LABEL COMMAND...: runs a rival attack that holds on for a while in the
# background, checks once it has been carried out, and again after the rival has gone.
attack() {
    local label=$1
    shift
    coproc attacker { rival "$@"; }
    local said
    read -r -u "${attacker[0]}" said || fail "$label: the rival said nothing"
    [[ $said == done ]] || fail "$label: the rival could not attack: $said"
    covered "$label"
    wait "$attacker_PID" 2>/dev/null
    covered "$label, after the rival left"
}

x xdotool mousemove 400 300
start_program saver "$zandrin" /s
for _ in $(seq 100); do held && break; running || fail "the saver ended at start"; sleep 0.1; done
held || fail "the saver did not take the grabs: $(rival grabs)"
sleep 0.3
covered "at start"

saver=$(rival find "$(saver_process)")
x xdotool windowclose "$saver" || fail "xdotool windowclose failed"
covered "xdotool windowclose"
replaced=$(rival find "$(saver_process)")
[[ -n $replaced && $replaced != 0 && $replaced != "$saver" ]] ||
    fail "no new saver window after the last was destroyed ($saver, now '$replaced')"

attack "reparented into a small window" reparent "$(saver_process)" 1000
rival moveresize "$(saver_process)" >/dev/null || fail "moveresize: no saver window"
covered "moved and resized to 100 x 100"
for action in destroy unmap; do
    rival grab-window "$(saver_process)" "$action" >/dev/null || fail "no grab window to $action"
    covered "the window that holds the keyboard grab: $action"
done
rival fake-screen-size 100 100 >/dev/null || fail "fake-screen-size failed"
covered "told with a sent event that the screen is 100 x 100"
[[ $(rival find "$(saver_process)") =~ ^[1-9][0-9]*$ ]] ||
    fail "after a sent event said the screen is 100 x 100, the saver window no longer covers it"
attack "override-redirect cleared, children redirected, unmapped" unredirect "$(saver_process)" 1000
attack "redirected for compositing" redirect "$(saver_process)" 1000

for gap in 0 10; do
    answer=$(rival raise-loop 1500 $gap | tail -n 1)
    echo "raised every $gap ms: $answer"
    [[ $answer == "on-top 0 of "* ]] || fail "a window raised every $gap ms showed: $answer"
    covered "raised every $gap ms"
done
# A client of the overlay itself can raise its window there as the saver raises its own:
# the saver answers each raise at once, so the rival's window may show between the two,
# but never stays (no more than one sample in twenty while it keeps trying).
answer=$(rival overlay 1500 | tail -n 1)
echo "overlay client: $answer"
read -r _ on_top _ samples <<<"$answer"
(( samples > 0 && on_top * 20 <= samples )) || fail "the overlay client's window stayed on top: $answer"
covered "overlay client"

# Synthetic input wakes nothing and types nothing.
(( $(dialogs) == 0 )) || fail "the attacks brought up the prompt"
rival send-keys "$(saver_process)" password >/dev/null || fail "send-keys: no saver window"
sleep 0.5
running || fail "synthetic keys ended the saver"
(( $(dialogs) == 0 )) || fail "synthetic keys brought up the prompt"
echo "synthetic keys, a click and a motion woke nothing"

# The XKB ungrab key breaks every grab of the server; the saver takes them back
# (the key also wakes the saver: its prompt comes up).
x setxkbmap -option grab:break_actions || fail "setxkbmap failed"
x xdotool key ctrl+alt+KP_Divide
covered "grabs broken by Ctrl+Alt+KP_Divide"
x setxkbmap -option ''

# The pointer stays on the saver's screen.
x xdotool mousemove --screen 1 100 100
sleep 0.3
screen=$(x xdotool getmouselocation --shell | awk -F= '/^SCREEN=/ { print $2 }')
[[ $screen == 0 ]] || fail "the pointer went to screen $screen"
echo "the pointer stayed on the saver's screen"
(( $(dialogs) == 1 )) || x xdotool key x
for _ in $(seq 50); do (( $(dialogs) == 1 )) && break; sleep 0.1; done
(( $(dialogs) == 1 )) || fail "no prompt after a real key ($(dialogs) dialogs)"

# The right password, sent to the prompt, is no password typed.
rival send-keys "$(saver_process)" password >/dev/null
sleep 0.5
running || fail "the synthetic right password ended the saver"
covered "synthetic password sent to the prompt"

# Typed for real into the prompt, which holds nothing of the synthetic keys.
(( $(dialogs) == 1 )) || fail "the prompt went ($(dialogs) dialogs)"
x xdotool type --delay 20 password
x xdotool key Return
wait_exit 10
[[ $exit_code == 0 ]] || fail "the right password gave the exit '$exit_code', not 0"
echo "the right password, typed, ended the saver with 0"
echo PASS
