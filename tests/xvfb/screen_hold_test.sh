#!/usr/bin/env bash
# The saver holds the X screen against another client, as a screen locker must: the other
# client cannot take the keyboard or the pointer, its windows mapped over the saver are
# covered again at once, the focus it takes comes back, a second `zandrin /c` neither
# shows nor breaks the grabs, a grab it holds at start-up is taken as soon as it lets go
# (with one warning, and a notice at the top of the screen meanwhile), a key pressed the moment the saver shows ends it, absolute pointer
# moves count (3 pixels keep the saver, 10 end it), and with protection on the password
# prompt and its notice hold the screen as the saver does.
#
#   screen_hold_test.sh ZANDRIN BUILD_DIR
#
# Screenshots are kept in BUILD_DIR/xvfb-shots/ for a look.
set -uo pipefail
zandrin=${1:?usage: screen_hold_test.sh ZANDRIN BUILD_DIR}
build=${2:?usage: screen_hold_test.sh ZANDRIN BUILD_DIR}
source "$(dirname "$0")/xvfb_common.sh"

need_tools Xvfb xdpyinfo xdotool xwd convert
rival=$build/tests/x_rival
[[ -x $zandrin ]] || fail "no program at $zandrin"
[[ -x $rival ]] || fail "no rival client at $rival"
shots=$build/xvfb-shots
mkdir -p "$shots"

xvfb_start :57 1024x768
set_desktop_colour '#3A6EA5'
mkdir -m 700 "$xvfb_work/runtime"
export XDG_RUNTIME_DIR=$xvfb_work/runtime
export SDL_AUDIODRIVER=dummy
windir=$xvfb_work/windir
mkdir -p "$windir"
printf '[ScreenSaver.Zandorine]\r\nLine1=15\r\nLine2=15\r\nLine3=15\r\nSound=0\r\nClearScreen=1\r\nPWProtected=0\r\n' \
    >"$windir/CONTROL.INI"
export ZANDORINE_WINDIR=$windir

rival() { DISPLAY=$xvfb_display timeout 10 "$rival" "$@"; }

# held: both grabs refused to the rival.
held() { [[ $(rival grabs) == "keyboard AlreadyGrabbed pointer AlreadyGrabbed" ]]; }

# start_saver NAME: starts `zandrin /s` and waits until it holds both grabs.
start_saver() {
    x xdotool mousemove 512 384
    start_program "$1" "$zandrin" /s
    for _ in $(seq 50); do
        held && [[ $(rival find "$(saver_process)" 2>/dev/null) =~ ^[1-9][0-9]*$ ]] && return 0
        running || fail "$1: the saver ended at start"
        sleep 0.1
    done
    fail "$1: the saver did not take the grabs: $(rival grabs)"
}

# --- Another client's grabs, windows and focus.
start_saver attacked
answer=$(rival cover 1000)
echo "override-redirect window: ${answer//$'\n'/, }"
[[ $answer == covered*stayed ]] || fail "a window mapped over the saver stayed visible: $answer"

answer=$(rival focus 1000)
echo "focus taken by another client: $answer"
[[ $answer == taken* ]] || fail "the focus stayed with the other client"
held || fail "the grabs broke when another client took the focus"

DISPLAY=$xvfb_display timeout 10 "$rival" window 3000 >/dev/null &
window=
for _ in $(seq 30); do
    window=$(x xdotool search --name '^rival$' | head -n 1)
    [[ -n $window ]] && break
    sleep 0.1
done
[[ -n $window ]] || fail "no window of the rival to focus"
x xdotool windowfocus "$window" 2>/dev/null
sleep 0.2
[[ $(x xdotool getwindowfocus) != "$window" ]] || fail "xdotool windowfocus kept the focus"
held || fail "the grabs broke after xdotool windowfocus"
echo "xdotool windowfocus: the focus came back, the grabs held"

# A second instance in setup mode opens its dialog and asks for the focus.
saver_pid=$program_pid
DISPLAY=$xvfb_display "$zandrin" /c >"$xvfb_work/setup.log" 2>&1 &
setup_pid=$!
for _ in $(seq 50); do
    [[ -n $(x xdotool search --onlyvisible --pid "$setup_pid" 2>/dev/null) ]] && break
    sleep 0.1
done
[[ -n $(x xdotool search --onlyvisible --pid "$setup_pid" 2>/dev/null) ]] ||
    { kill "$setup_pid"; fail "the second instance showed no dialog"; }
sleep 0.5
screenshot "$shots/hold_second_instance.png"
held || { kill "$setup_pid"; fail "the grabs broke when a second instance showed its dialog"; }
dialog_grey=$(colour_count "$shots/hold_second_instance.png" '#C0C0C0')
kill "$setup_pid"
wait "$setup_pid" 2>/dev/null
echo "second instance: the grabs held, $dialog_grey dialog-grey pixels on the screen"
(( dialog_grey < 100 )) || fail "the second instance's dialog shows over the saver"

# Absolute pointer moves, as VNC or xdotool mousemove make them.
program_pid=$saver_pid
x xdotool mousemove 514 385
sleep 0.5
running || fail "an absolute move of 3 pixels ended the saver"
x xdotool mousemove 522 384
wait_exit 5
[[ $exit_code == 0 ]] || fail "after an absolute move of 10 pixels the exit was '$exit_code', not 0"
echo "absolute moves: 3 pixels kept the saver, 10 ended it with 0"

# --- A keyboard grab held at start-up: one warning, taken when it is let go.
coproc holder { DISPLAY=$xvfb_display timeout 10 "$rival" hold-keyboard 1500; }
read -r -u "${holder[0]}" said || fail "the rival did not say whether it grabbed"
[[ $said == held ]] || fail "the rival could not grab the keyboard: $said"
start_program held-at-start "$zandrin" /s
# Meanwhile the screen is covered, and says at its top that it is not locked yet.
sleep 0.8
screenshot "$shots/hold_not_locked.png"
notice=$(colour_count "$shots/hold_not_locked.png" '#C0C0C0')
(( notice > 2000 )) || fail "held at start: no notice that the screen is not locked ($notice grey pixels)"
wait "$holder_PID" 2>/dev/null
for _ in $(seq 30); do held && break; sleep 0.1; done
held || fail "the saver did not take the keyboard once the other client let go: $(rival grabs)"
sleep 0.3
screenshot "$shots/hold_locked.png"
notice=$(colour_count "$shots/hold_locked.png" '#C0C0C0')
(( notice < 100 )) || fail "held at start: the notice stayed once the grabs were the saver's ($notice grey pixels)"
warnings=$(grep -c 'another program holds the keyboard' "$xvfb_work/held-at-start.log")
(( warnings == 1 )) || fail "$warnings warnings instead of one"
echo "held at start: one warning, then the saver took the keyboard"
x xdotool key space
wait_exit 5
[[ $exit_code == 0 ]] || fail "held at start: a key gave the exit '$exit_code', not 0"

# --- A key pressed the moment the saver window shows ends it.
for round in 1 2 3; do
    coproc watcher { DISPLAY=$xvfb_display timeout 10 "$rival" wait-cover 5000; }
    read -r -u "${watcher[0]}" said # "watching"
    start_program first-key-$round "$zandrin" /s
    read -r -u "${watcher[0]}" said
    [[ $said == mapped ]] || fail "first key: no saver window was seen ($said)"
    x xdotool key x
    wait_exit 5
    [[ $exit_code == 0 ]] || fail "first key $round: the exit was '$exit_code', not 0"
done
echo "first key: three keys pressed as the window mapped each ended the saver with 0"

# --- With protection on, the prompt and the notice over the saver hold the screen too.
# The stored password is "password" in its stored form.
printf '[ScreenSaver.Zandorine]\r\nSound=0\r\nClearScreen=1\r\nPWProtected=1\r\n[ScreenSaver]\r\nPassword=A46XgiM6\r\n' \
    >"$windir/CONTROL.INI"
# dialogs COUNT: waits until that many windows named "Zandorine" show.
dialogs() {
    for _ in $(seq 50); do
        (( $(search_windows --onlyvisible --name '^Zandorine$' | wc -l) == $1 )) && return 0
        sleep 0.1
    done
    fail "protected: $(search_windows --onlyvisible --name '^Zandorine$' | wc -l) dialogs show, not $1"
}
start_saver protected
x xdotool key x
dialogs 1
held || fail "protected: the grabs broke when the prompt came up"
answer=$(rival cover 1000)
[[ $answer == covered*stayed ]] || fail "protected: a window mapped over the prompt stayed visible: $answer"
screenshot "$shots/hold_prompt.png"
caption=$(colour_count "$shots/hold_prompt.png" '#000080')
(( caption > 1000 )) || fail "protected: the prompt's caption does not show ($caption pixels)"
echo "protected: the prompt is up and on top, the grabs held, another window was covered"

x xdotool type wrong
x xdotool key Return
dialogs 2
held || fail "protected: the grabs broke when the notice came up"
screenshot "$shots/hold_notice.png"
x xdotool key Return
dialogs 0
held || fail "protected: the grabs broke when the notice and the prompt went"
running || fail "protected: a wrong password ended the saver"

# The key that wakes the saver again is not typed into the fresh prompt.
x xdotool key q
dialogs 1
x xdotool type pAsSwOrD
x xdotool key Return
wait_exit 5
[[ $exit_code == 0 ]] || fail "protected: the right password gave the exit '$exit_code', not 0"
echo "protected: wrong password, notice, OK; then the right one in mixed case ended it with 0"
echo PASS
