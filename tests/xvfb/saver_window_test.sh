#!/usr/bin/env bash
# The saver on a real X server: `zandrin /s` covers the screen, draws its trails over
# the desktop image (Clear Screen off) or over black (Clear Screen on), and ends with
# exit code 0 on a key press, a mouse button (after nudging the cursor one pixel right
# and up) or a mouse movement of more than 3 pixels, but not on a smaller one.
#
#   saver_window_test.sh ZANDRIN BUILD_DIR
#
# Screenshots are kept in BUILD_DIR/xvfb-shots/ for a look.
set -uo pipefail
zandrin=${1:?usage: saver_window_test.sh ZANDRIN BUILD_DIR}
build=${2:?usage: saver_window_test.sh ZANDRIN BUILD_DIR}
source "$(dirname "$0")/xvfb_common.sh"

need_tools Xvfb xdpyinfo xdotool xwd convert
[[ -x $zandrin ]] || fail "no program at $zandrin"
shots=$build/xvfb-shots
mkdir -p "$shots"

desktop='#3A6EA5'
# Fixed pen colours, none of them the desktop's, black or white.
red='#FF0000' green='#00FF00' yellow='#FFFF00'

xvfb_start :55 1024x768
set_desktop_colour "$desktop"
mkdir -m 700 "$xvfb_work/runtime"
export XDG_RUNTIME_DIR=$xvfb_work/runtime
export SDL_AUDIODRIVER=dummy

# run_saver NAME CLEARSCREEN: starts the saver with its own settings folder.
run_saver() {
    local windir=$xvfb_work/windir-$1
    mkdir -p "$windir"
    printf '[ScreenSaver.Zandorine]\r\nLine1=15\r\nLine2=15\r\nLine3=15\r\nColour1=255 0 0\r\nColour2=0 255 0\r\nColour3=255 255 0\r\nSound=0\r\nClearScreen=%s\r\nPWProtected=0\r\n' \
        "$2" >"$windir/CONTROL.INI"
    DISPLAY=$xvfb_display xdotool mousemove 512 384
    ZANDORINE_WINDIR=$windir start_program "$1" "$zandrin" /s
    sleep 2
    running || fail "$1: the saver ended before it was looked at"
}

trail_pixels() {
    echo $(( $(colour_count "$1" "$red") + $(colour_count "$1" "$green") + $(colour_count "$1" "$yellow") ))
}

# --- Clear Screen off: the trails over the desktop as it was.
run_saver over-desktop 0
screenshot "$shots/saver_over_desktop.png"
trails=$(trail_pixels "$shots/saver_over_desktop.png")
background=$(colour_share "$shots/saver_over_desktop.png" "$desktop")
echo "over the desktop: $trails trail pixels, desktop colour on $background % of the screen"
(( trails >= 1000 )) || fail "over-desktop: the trails are not on the screen ($trails pixels)"
(( background >= 40 )) || fail "over-desktop: the desktop image is not behind the trails ($background %)"

DISPLAY=$xvfb_display xdotool mousemove_relative -- 2 0
sleep 0.7
running || fail "over-desktop: a 2-pixel mouse movement ended the saver"
DISPLAY=$xvfb_display xdotool mousemove_relative -- 10 0
wait_exit 5
[[ $exit_code == 0 ]] || fail "over-desktop: after a 10-pixel movement the exit was '$exit_code', not 0"
echo "over the desktop: a 2-pixel move kept it, a 10-pixel move ended it with 0"

# --- Clear Screen on: the trails over black.
run_saver cleared 1
screenshot "$shots/saver_cleared.png"
trails=$(trail_pixels "$shots/saver_cleared.png")
black=$(colour_share "$shots/saver_cleared.png" '#000000')
background=$(colour_share "$shots/saver_cleared.png" "$desktop")
echo "cleared: $trails trail pixels, black on $black % of the screen, desktop colour on $background %"
(( trails >= 1000 )) || fail "cleared: the trails are not on the screen ($trails pixels)"
(( black >= 70 )) || fail "cleared: the screen is not black ($black %)"
(( background == 0 )) || fail "cleared: the desktop shows through ($background %)"

DISPLAY=$xvfb_display xdotool key space
wait_exit 5
[[ $exit_code == 0 ]] || fail "cleared: after a key the exit was '$exit_code', not 0"
echo "cleared: a key ended it with 0"

# --- A mouse button: the cursor nudge moves the pointer, then the saver ends.
run_saver button 1
DISPLAY=$xvfb_display xdotool click 1
wait_exit 5
[[ $exit_code == 0 ]] || fail "button: after a click the exit was '$exit_code', not 0"
eval "$(DISPLAY=$xvfb_display xdotool getmouselocation --shell)"
[[ $X,$Y == 513,383 ]] || fail "button: the cursor stands at $X,$Y, not nudged to 513,383"
echo "button: a click nudged the cursor from 512,384 to $X,$Y and ended it with 0"
echo PASS
