#!/usr/bin/env bash
# The password prompt over the saver on a real X server: the X server alone draws the
# saver's trails, so while the prompt covers part of the saver window the program must
# keep what lies under it. A key brings the prompt up over the running trails, Esc takes
# it away again, and then nothing of the prompt may be left on the screen (its face,
# caption and frame colours appear nowhere) while the trails go on over the whole screen,
# both with Clear Screen on (black) and off (the desktop).
#
#   prompt_cover_test.sh ZANDRIN BUILD_DIR
#
# Screenshots are kept in BUILD_DIR/xvfb-shots/ for a look.
set -uo pipefail
zandrin=${1:?usage: prompt_cover_test.sh ZANDRIN BUILD_DIR}
build=${2:?usage: prompt_cover_test.sh ZANDRIN BUILD_DIR}
source "$(dirname "$0")/xvfb_common.sh"

need_tools Xvfb xdpyinfo xdotool xwd convert
[[ -x $zandrin ]] || fail "no program at $zandrin"
shots=$build/xvfb-shots
mkdir -p "$shots"

desktop='#3A6EA5'
# Pens of colours the prompt does not use.
red='#FF0000' green='#00FF00' magenta='#FF00FF'
face='#C0C0C0' caption='#000080'

xvfb_start :55 1024x768
set_desktop_colour "$desktop"
mkdir -m 700 "$xvfb_work/runtime"
export XDG_RUNTIME_DIR=$xvfb_work/runtime
export SDL_AUDIODRIVER=dummy

prompt_pixels() { echo $(( $(colour_count "$1" "$face") + $(colour_count "$1" "$caption") )); }
trail_pixels() {
    echo $(( $(colour_count "$1" "$red") + $(colour_count "$1" "$green") + $(colour_count "$1" "$magenta") ))
}

# until_shot FILE CONDITION: screenshots until CONDITION (a function of the file) holds,
# for at most 5 seconds; false when it never did.
until_shot() {
    for _ in $(seq 25); do
        screenshot "$1"
        "$2" "$1" && return 0
        sleep 0.2
    done
    return 1
}
prompt_shown() { (( $(prompt_pixels "$1") > 1000 )); }
prompt_gone() { (( $(prompt_pixels "$1") == 0 )); }

# cover_and_uncover NAME CLEARSCREEN
cover_and_uncover() {
    local name=$1 windir=$xvfb_work/windir-$1
    mkdir -p "$windir"
    printf '[ScreenSaver.Zandorine]\r\nLine1=15\r\nLine2=15\r\nLine3=15\r\nColour1=255 0 0\r\nColour2=0 255 0\r\nColour3=255 0 255\r\nSound=0\r\nClearScreen=%s\r\nPWProtected=1\r\n' \
        "$2" >"$windir/CONTROL.INI"
    DISPLAY=$xvfb_display xdotool mousemove 512 384
    ZANDORINE_WINDIR=$windir start_program "$name" "$zandrin" /s
    sleep 1.5
    running || fail "$name: the saver ended before the prompt"
    DISPLAY=$xvfb_display xdotool key shift
    until_shot "$shots/prompt_over_$name.png" prompt_shown || fail "$name: no prompt came up"
    # The trails go on under the prompt for a while.
    sleep 1
    DISPLAY=$xvfb_display xdotool key Escape
    until_shot "$shots/prompt_gone_$name.png" prompt_gone ||
        fail "$name: $(prompt_pixels "$shots/prompt_gone_$name.png") pixels of the prompt stay on the screen after it went"
    running || fail "$name: Esc at the prompt ended the saver"
    local trails
    trails=$(trail_pixels "$shots/prompt_gone_$name.png")
    (( trails >= 1000 )) || fail "$name: the trails are not on the screen after the prompt ($trails pixels)"
    echo "$name: the prompt came and went; nothing of it is left, $trails trail pixels"
    end_program
}

cover_and_uncover cleared 1
cover_and_uncover over-desktop 0
echo PASS
