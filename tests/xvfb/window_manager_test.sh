#!/usr/bin/env bash
# The saver holds the whole X screen under a real window manager (openbox, or the
# command in ZANDORINE_TEST_WM): on a screen of two monitors the saver window covers
# both, undecorated and unmoved; a window that the window manager raises and focuses
# does not show over the saver or its password prompt; the window manager's own key
# bindings do not take the keyboard; the prompt, placed by the program in the middle of
# the monitor that holds the pointer, and the wrong-password notice over it get typed keys
# and clicks, and the right password ends the saver with 0.
# The setup dialog of `zandrin /c` stays an ordinary window of the window manager.
#
#   window_manager_test.sh ZANDRIN BUILD_DIR
#
# Screenshots are kept in BUILD_DIR/xvfb-shots/ for a look.
set -uo pipefail
zandrin=${1:?usage: window_manager_test.sh ZANDRIN BUILD_DIR}
build=${2:?usage: window_manager_test.sh ZANDRIN BUILD_DIR}
source "$(dirname "$0")/xvfb_common.sh"

wm_command=${ZANDORINE_TEST_WM:-openbox}
need_tools Xvfb xdpyinfo xdotool xwininfo xprop xrandr xwd convert "${wm_command%% *}"
rival=$build/tests/x_rival
[[ -x $zandrin ]] || fail "no program at $zandrin"
[[ -x $rival ]] || fail "no rival client at $rival"
shots=$build/xvfb-shots
mkdir -p "$shots"
width=1280
height=480
rival_colour='#C0FFEE' # the rival's window
caption='#000080'      # the prompt's caption bar

xvfb_start :62 ${width}x$height
set_desktop_colour '#3A6EA5'
rival() { DISPLAY=$xvfb_display timeout 10 "$rival" "$@"; }

# Two monitors side by side on the one X screen, as the window manager sees them.
x xrandr --setmonitor left 640/170x480/130+0+0 screen >/dev/null 2>&1
x xrandr --setmonitor right 640/170x480/130+640+0 none >/dev/null 2>&1
[[ $(x xrandr --listmonitors | head -n 1) == "Monitors: 2" ]] ||
    fail "the screen did not get two monitors: $(x xrandr --listmonitors | head -n 1)"

wm_pid=
rival_pid=
end_helpers() {
    for pid in $rival_pid $wm_pid; do
        kill "$pid" 2>/dev/null
        wait "$pid" 2>/dev/null
    done
}
trap 'end_helpers; xvfb_cleanup' EXIT

# A window of another client, to raise over the saver: mapped before the window manager
# starts, which takes it over as it takes the screen (one mapped in the moment after the
# window manager says it runs was at times left to itself, never managed).
DISPLAY=$xvfb_display "$rival" window 30000 >"$xvfb_work/rival.log" 2>&1 &
rival_pid=$!

# shellcheck disable=SC2086 # the command may carry options
DISPLAY=$xvfb_display $wm_command >"$xvfb_work/wm.log" 2>&1 &
wm_pid=$!
for _ in $(seq 100); do
    x xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
    kill -0 "$wm_pid" 2>/dev/null || fail "the window manager '$wm_command' did not start"
    sleep 0.1
done
x xprop -root _NET_SUPPORTING_WM_CHECK | grep -q 'window id' ||
    fail "the window manager '$wm_command' did not take the screen"

mkdir -m 700 "$xvfb_work/runtime"
export XDG_RUNTIME_DIR=$xvfb_work/runtime
export SDL_AUDIODRIVER=dummy
windir=$xvfb_work/windir
mkdir -p "$windir"
# Protection on; the stored password is "password" in its stored form.
printf '[ScreenSaver.Zandorine]\r\nSound=0\r\nClearScreen=1\r\nPWProtected=1\r\n[ScreenSaver]\r\nPassword=A46XgiM6\r\n' \
    >"$windir/CONTROL.INI"
export ZANDORINE_WINDIR=$windir

# managed WINDOW: whether the window manager manages the window (it marks each window
# that it manages with WM_STATE; one that bypasses it never gets one).
managed() { x xprop -id "$1" WM_STATE 2>/dev/null | grep -q 'window state'; }

rival_window=
# A loaded machine can take seconds before the window manager frames a new window.
for _ in $(seq 200); do
    rival_window=$(x xdotool search --name '^rival$' 2>/dev/null | head -n 1)
    [[ -n $rival_window ]] && managed "$rival_window" && break
    sleep 0.1
done
[[ -n $rival_window ]] && managed "$rival_window" || fail "the window manager did not manage the rival's window"

held() { [[ $(rival grabs) == "keyboard AlreadyGrabbed pointer AlreadyGrabbed" ]]; }

# top_level PATTERN: the id and the geometry (WxH+X+Y) of the child of the root (or of
# the composite overlay window above it) whose xwininfo line matches PATTERN; a window the
# window manager framed is a child of neither.
top_level() {
    x "$build/tests/x_rival" children | awk -v want="$1" '$0 ~ want { print $1, $(NF-1); exit }'
}

# raise_rival NAME: the window manager raises and focuses the rival's window; it must
# not show over the saver, and the keyboard must stay with the saver.
raise_rival() {
    x xdotool windowactivate "$rival_window" 2>/dev/null
    for shot in 1 2 3; do
        screenshot "$shots/wm_$1_$shot.png"
        local shown
        shown=$(colour_count "$shots/wm_$1_$shot.png" "$rival_colour")
        (( shown == 0 )) || fail "$1: the window raised by the window manager shows over the saver ($shown pixels)"
    done
    [[ $(x xdotool getwindowfocus) != "$rival_window" ]] || fail "$1: the raised window kept the focus"
    held || fail "$1: the grabs broke when the window manager raised another window"
}

x xdotool mousemove 640 240
start_program saver "$zandrin" /s
for _ in $(seq 200); do
    held && break
    running || fail "the saver ended at start"
    sleep 0.1
done
held || fail "the saver did not take the grabs: $(rival grabs)"

# --- The whole screen, both monitors, undecorated.
saver=
for _ in $(seq 100); do
    read -r saver_window saver <<<"$(top_level '\(has no name\): \("zandrin"')"
    [[ $saver == "${width}x$height+0+0" ]] && break
    sleep 0.1
done
[[ $saver == "${width}x$height+0+0" ]] ||
    fail "the saver window is '$saver' on the root, not ${width}x$height+0+0 (framed or fitted by the window manager)"
! managed "$saver_window" || fail "the window manager manages the saver window"
sleep 0.3 # the first frames drawn
screenshot "$shots/wm_saver.png"
desktop=$(colour_share "$shots/wm_saver.png" '#3A6EA5')
(( desktop == 0 )) || fail "the desktop shows on $desktop % of the screen"
echo "saver: ${width}x$height+0+0 over both monitors, no desktop shows"
raise_rival saver
echo "saver: the window manager raised and focused another window; it did not show, the grabs held"

# --- The window manager's own bindings: none reaches it. Alt+Tab wakes the saver.
x xdotool key alt+Tab
prompt=
for _ in $(seq 100); do
    read -r prompt_window prompt <<<"$(top_level '"Zandorine": \("zandrin"')"
    [[ -n $prompt ]] && break
    sleep 0.1
done
[[ -n $prompt ]] || fail "no password prompt of its own on the root (framed by the window manager?)"
! managed "$prompt_window" || fail "the window manager manages the prompt"
read -r pw ph px py <<<"${prompt//[x+]/ }"
# In the middle of the monitor that holds the pointer (each is half the screen wide).
eval "$(x xdotool getmouselocation --shell | grep -E '^(X|Y)=')"
monitor_left=$(( X < width / 2 ? 0 : width / 2 ))
(( (px - monitor_left - (width / 2 - pw) / 2) ** 2 <= 1 && (py - (height - ph) / 2) ** 2 <= 1 )) ||
    fail "the prompt is at $prompt, not in the middle of the monitor at $monitor_left (pointer at $X,$Y)"
for keys in super alt+Tab alt+F4 ctrl+Escape alt+F1 alt+F2; do
    x xdotool key "$keys"
    held || fail "after $keys the grabs are gone: $(rival grabs)"
done
raise_rival prompt
[[ $(top_level '"Zandorine": \("zandrin"') == "$prompt_window $prompt" ]] || fail "the prompt went or moved"
shown=$(colour_count "$shots/wm_prompt_3.png" "$caption")
(( shown > 6000 )) || fail "the prompt's caption does not show whole ($shown pixels)"
running || fail "the saver ended under the window manager's keys"
echo "prompt: at $prompt; Super, Alt+Tab, Alt+F4, Ctrl+Esc, Alt+F1, Alt+F2 and a raised window left it on top"

# dialogs COUNT: waits until that many of the program's dialogs show on the root.
dialogs() {
    local shown=
    for _ in $(seq 100); do
        shown=$(x "$build/tests/x_rival" children | grep -c '"Zandorine": ("zandrin"')
        (( shown == $1 )) && return 0
        sleep 0.1
    done
    fail "$shown dialogs of the program on the root, not $1"
}

# --- A wrong password: the notice over the prompt, its OK, the saver runs on.
x xdotool type wrong
x xdotool key Return
dialogs 2
raise_rival notice
x xdotool key Return
dialogs 0
held || fail "the grabs broke when the notice and the prompt went"
running || fail "a wrong password ended the saver"
x xdotool key q
dialogs 1
echo "notice: over the prompt and on top; after its OK the next key brought a fresh prompt"

# --- The prompt gets its keys and its clicks: the password typed, then a click on OK.
x xdotool type pAsSwOrD
x xdotool mousemove $(( px + pw * 30 / 100 )) $(( py + ph * 86 / 100 )) click 1
wait_exit 10
[[ $exit_code == 0 ]] || fail "the right password and a click on OK gave the exit '$exit_code', not 0"
echo "prompt: the typed password and a click on OK ended the saver with 0"

# --- The setup dialog is the window manager's to frame and place.
start_program setup "$zandrin" /c
setup=
for _ in $(seq 100); do
    setup=$(x xdotool search --onlyvisible --pid "$program_pid" 2>/dev/null | head -n 1)
    [[ -n $setup ]] && managed "$setup" && break
    sleep 0.1
done
[[ -n $setup ]] && managed "$setup" || fail "the setup dialog is not managed by the window manager"
echo "setup: the dialog is managed by the window manager"
echo PASS
