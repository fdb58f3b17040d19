#!/usr/bin/env bash
# The hack on a real X server, drawing for a stand-in screen-saver host: with
# XSCREENSAVER_WINDOW naming a 480 x 360 window of another client it draws its trails in
# that window and nowhere else, follows the window when the host resizes it, ends with 0
# within 100 ms of SIGTERM and with 0 when the host destroys the window, and grabs neither
# the keyboard nor the pointer; started as XScreenSaver's settings start a preview,
# "--root --window-id ID", it draws into that window, not the root; --help and a bad
# option answer as a command-line program does.
#
#   hack_test.sh ZANDRIN BUILD_DIR
set -uo pipefail
build=${2:?usage: hack_test.sh ZANDRIN BUILD_DIR}
source "$(dirname "$0")/xvfb_common.sh"

need_tools Xvfb xdpyinfo xwd convert
hack=$build/zandorine
host_window=$build/tests/host_window
[[ -x $hack ]] || fail "no hack at $hack"
[[ -x $host_window ]] || fail "no host_window at $host_window"
[[ -x $build/tests/x_rival ]] || fail "no x_rival in $build/tests"
shots=$build/xvfb-shots
mkdir -p "$shots"

# --- The command line, without a display.
help=$(env -u DISPLAY "$hack" --help) || fail "--help did not end with 0"
grep -q -- '-window-id ID' <<<"$help" || fail "--help does not list -window-id: $help"
env -u DISPLAY "$hack" -bogus >/dev/null 2>"$xvfb_work/usage.txt"
rc=$?
(( rc == 2 )) || fail "an unknown option ended with $rc, not 2"
[[ $(wc -l <"$xvfb_work/usage.txt") == 1 ]] && grep -q 'usage: zandorine' "$xvfb_work/usage.txt" &&
    grep -q -- '-bogus' "$xvfb_work/usage.txt" ||
    fail "an unknown option did not give one line naming it with the usage: $(cat "$xvfb_work/usage.txt")"
echo "command line: --help exits 0, an unknown option gives one usage line and 2"

desktop='#3A6EA5'
red='#FF0000' green='#00FF00' yellow='#FFFF00'
xvfb_start :55 800x600
set_desktop_colour "$desktop"
windir=$xvfb_work/windir
mkdir -p "$windir"
printf '[ScreenSaver.Zandorine]\r\nLine1=15\r\nLine2=15\r\nLine3=15\r\nColour1=255 0 0\r\nColour2=0 255 0\r\nColour3=255 255 0\r\nSound=0\r\nClearScreen=1\r\nPWProtected=0\r\n' \
    >"$windir/CONTROL.INI"
export SDL_AUDIODRIVER=dummy

trail_pixels() {
    echo $(( $(colour_count "$1" "$red") + $(colour_count "$1" "$green") + $(colour_count "$1" "$yellow") ))
}

# The host: a plain black window at the top left corner, and its commands.
coproc HOST { DISPLAY=$xvfb_display exec "$host_window" 480 360 000000 2>"$xvfb_work/host.log"; }
host_pid=$HOST_PID
read -r -t 10 -u "${HOST[0]}" window || fail "the host made no window"
host() {
    echo "$*" >&"${HOST[1]}"
    local answer
    read -r -t 10 -u "${HOST[0]}" answer && [[ $answer == ok ]] || fail "the host did not do '$*'"
}

# start_hack: runs the hack for the host's window, without the host's pipes.
start_hack() {
    DISPLAY=$xvfb_display XSCREENSAVER_WINDOW=$window ZANDORINE_WINDIR=$windir \
        "$hack" "$@" >"$xvfb_work/hack.log" 2>&1 {HOST[0]}<&- {HOST[1]}>&- &
    program_pid=$!
}

# wait_for_trails WIDTH HEIGHT: waits until the trails cover the host's window of that
# size to its right and bottom parts, then checks that none lie outside it.
wait_for_trails() {
    local width=$1 height=$2 inside=0 right=0 bottom=0 all=0
    for _ in $(seq 50); do
        running || fail "the hack ended: $(cat "$xvfb_work/hack.log")"
        screenshot "$xvfb_work/now.png"
        convert "$xvfb_work/now.png" -crop "${width}x${height}+0+0" +repage "$xvfb_work/inside.png"
        convert "$xvfb_work/inside.png" -crop "$(( width / 4 ))x${height}+$(( width * 3 / 4 ))+0" +repage "$xvfb_work/right.png"
        convert "$xvfb_work/inside.png" -crop "${width}x$(( height / 4 ))+0+$(( height * 3 / 4 ))" +repage "$xvfb_work/bottom.png"
        inside=$(trail_pixels "$xvfb_work/inside.png")
        right=$(trail_pixels "$xvfb_work/right.png")
        bottom=$(trail_pixels "$xvfb_work/bottom.png")
        all=$(trail_pixels "$xvfb_work/now.png")
        (( inside >= 1000 && right > 0 && bottom > 0 )) && break
        sleep 0.2
    done
    cp "$xvfb_work/now.png" "$shots/hack_${width}x${height}.png"
    echo "in the ${width} x ${height} window: $inside trail pixels ($right in its right quarter, $bottom in its bottom quarter), $(( all - inside )) outside"
    (( inside >= 1000 && right > 0 && bottom > 0 )) || fail "the trails do not fill the ${width} x ${height} window"
    (( all == inside )) || fail "$(( all - inside )) trail pixels lie outside the host's window"
    local desktop_share
    desktop_share=$(colour_share "$xvfb_work/now.png" "$desktop")
    (( desktop_share >= 50 )) || fail "the desktop around the window is gone ($desktop_share % left)"
}

# --- Drawing into the host's window, and following its size. This run's exit is timed, so
# a sanitizer build leaves out its leak scan at exit, which alone takes longer than the
# program's own exit (the run below that ends with the window's loss keeps it).
LSAN_OPTIONS=${LSAN_OPTIONS:+$LSAN_OPTIONS:}detect_leaks=0 start_hack -root
wait_for_trails 480 360
# The host holds the keyboard and the pointer, not the hack: another client gets both.
grabs=$(DISPLAY=$xvfb_display "$build/tests/x_rival" grabs)
echo "another client's grabs while the hack draws: $grabs"
[[ $grabs == 'keyboard GrabSuccess pointer GrabSuccess' ]] || fail "the hack holds a grab: $grabs"
host resize 640 300
wait_for_trails 640 300

# --- SIGTERM, as every host ends its hack.
start_ns=$(date +%s%N)
kill -TERM "$program_pid"
wait "$program_pid"
rc=$?
elapsed_ms=$(( ($(date +%s%N) - start_ns) / 1000000 ))
program_pid=
echo "SIGTERM: exit $rc after $elapsed_ms ms"
(( rc == 0 )) || fail "after SIGTERM the exit was $rc, not 0: $(cat "$xvfb_work/hack.log")"
(( elapsed_ms <= 100 )) || fail "the hack took $elapsed_ms ms to end after SIGTERM"

# --- XScreenSaver's preview: the exact command line of xscreensaver-settings, with no
# window in the environment. The id wins over --root: every trail pixel lies in the window.
window_hex=$(printf '0x%x' "$window")
host clear
screenshot "$xvfb_work/cleared.png"
(( $(trail_pixels "$xvfb_work/cleared.png") == 0 )) || fail "the host's window kept the last run's trails"
DISPLAY=$xvfb_display ZANDORINE_WINDIR=$windir env -u XSCREENSAVER_WINDOW \
    "$hack" --root --window-id "$window_hex" >"$xvfb_work/hack.log" 2>&1 {HOST[0]}<&- {HOST[1]}>&- &
program_pid=$!
wait_for_trails 640 300
cp "$xvfb_work/now.png" "$shots/hack_preview.png"
echo "zandorine --root --window-id $window_hex drew into the host's window"
kill -TERM "$program_pid"
wait_exit 5
[[ $exit_code == 0 ]] || fail "the preview run ended with '$exit_code' after SIGTERM: $(cat "$xvfb_work/hack.log")"

# --- The host takes its window away.
start_hack
wait_for_trails 640 300
host destroy
wait_exit 5
[[ $exit_code == 0 ]] || fail "after its window was destroyed the exit was '$exit_code', not 0: $(cat "$xvfb_work/hack.log")"
echo "the window's loss ended it with 0"
exec {HOST[1]}>&-
wait "$host_pid" 2>/dev/null
echo PASS
