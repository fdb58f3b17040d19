#!/usr/bin/env bash
# The saver covers the whole X screen, whatever SDL calls its first display: on a
# screen of two monitors (two Xinerama heads side by side in a nested Xephyr server) the
# window spans both, and when the screen's size changes (xrandr) the window follows.
#
#   screen_size_test.sh ZANDRIN BUILD_DIR
#
# Screenshots are kept in BUILD_DIR/xvfb-shots/ for a look.
set -uo pipefail
zandrin=${1:?usage: screen_size_test.sh ZANDRIN BUILD_DIR}
build=${2:?usage: screen_size_test.sh ZANDRIN BUILD_DIR}
source "$(dirname "$0")/xvfb_common.sh"

need_tools Xvfb Xephyr xdpyinfo xwininfo xrandr xsetroot xwd convert
[[ -x $zandrin ]] || fail "no program at $zandrin"
shots=$build/xvfb-shots
mkdir -p "$shots"

xvfb_start :60 1600x1000
mkdir -m 700 "$xvfb_work/runtime"
export XDG_RUNTIME_DIR=$xvfb_work/runtime
export SDL_AUDIODRIVER=dummy
windir=$xvfb_work/windir
mkdir -p "$windir"
printf '[ScreenSaver.Zandorine]\r\nSound=0\r\nClearScreen=1\r\nPWProtected=0\r\n' >"$windir/CONTROL.INI"
export ZANDORINE_WINDIR=$windir
desktop='#3A6EA5'

nested_pid=
nested=
end_nested() {
    if [[ -n $nested_pid ]]; then
        kill "$nested_pid" 2>/dev/null
        wait "$nested_pid" 2>/dev/null
    fi
    nested_pid=
}
trap 'end_nested; xvfb_cleanup' EXIT

# start_nested ARGS...: an Xephyr server inside the test's Xvfb, on a display it picks.
start_nested() {
    DISPLAY=$xvfb_display start_x_server nested nested_pid "$xvfb_work/xephyr" Xephyr -nolisten tcp "$@"
    DISPLAY=$nested xsetroot -solid "$desktop"
}

# start_saver LOGNAME: `zandrin /s` on the nested screen, in the background.
start_saver() {
    DISPLAY=$nested "$zandrin" /s >"$xvfb_work/$1.log" 2>&1 &
    program_pid=$!
}

# saver_size: the saver window's WIDTHxHEIGHT+X+Y on the nested screen.
saver_size() {
    local saver
    saver=$(search_display=$nested search_windows --onlyvisible --pid "$program_pid" | head -n 1)
    [[ -n $saver ]] || return 0
    DISPLAY=$nested "$build/tests/x_rival" geometry "$saver" |
        awk -F= '{ v[$1] = $2 } END { print v["WIDTH"] "x" v["HEIGHT"] "+" v["X"] "+" v["Y"] }'
}

# covered NAME SIZE: waits until the saver window has SIZE (WxH+0+0), then checks on a
# screenshot that no desktop shows.
covered() {
    local size=
    for _ in $(seq 50); do
        size=$(saver_size)
        [[ $size == "$2+0+0" ]] && break
        sleep 0.1
    done
    [[ $size == "$2+0+0" ]] || fail "$1: the saver window is '$size', not $2+0+0"
    sleep 0.3
    DISPLAY=$nested xwd -root -silent >"$xvfb_work/nested.xwd" || fail "xwd failed"
    convert "xwd:$xvfb_work/nested.xwd" "png:$shots/$1.png" || fail "convert failed"
    local share
    share=$(colour_share "$shots/$1.png" "$desktop")
    (( share == 0 )) || fail "$1: the desktop shows on $share % of the screen"
    echo "$1: the saver covers $2, no desktop shows"
}

# --- Two monitors: one X screen of 1280 x 480, SDL's first display only 640 x 480.
start_nested +xinerama -screen 640x480 -screen 640x480
start_saver two-monitors
covered two-monitors 1280x480
kill "$program_pid"
wait "$program_pid" 2>/dev/null
program_pid=
end_nested

# --- The screen grows and shrinks under the running saver.
start_nested -screen 800x600 -resizeable
start_saver resized
covered resized-start 800x600
DISPLAY=$nested xrandr -s 1280x1024 2>/dev/null
covered resized-larger 1280x1024
DISPLAY=$nested xrandr -s 1024x768 2>/dev/null
covered resized-smaller 1024x768
running || fail "resized: the saver ended"
echo PASS
