#!/usr/bin/env bash
# The setup dialog on a real X server: `zandrin /c` opens a native window titled
# "Zandorine Setup" that the platform draws itself, and Enter (OK, the default button)
# writes the nine settings with their first-run values and ends with exit code 1.
#
#   setup_dialog_test.sh ZANDRIN BUILD_DIR
#
# The screenshot is kept in BUILD_DIR/xvfb-shots/setup_dialog.png for a look.
set -uo pipefail
zandrin=${1:?usage: setup_dialog_test.sh ZANDRIN BUILD_DIR}
build=${2:?usage: setup_dialog_test.sh ZANDRIN BUILD_DIR}
source "$(dirname "$0")/xvfb_common.sh"

need_tools Xvfb xdpyinfo xdotool xwd convert
[[ -x $zandrin ]] || fail "no program at $zandrin"
shots=$build/xvfb-shots
mkdir -p "$shots"

desktop='#3A6EA5'
xvfb_start :55 1024x768
set_desktop_colour "$desktop"
mkdir -m 700 "$xvfb_work/runtime" && mkdir "$xvfb_work/windir"
export XDG_RUNTIME_DIR=$xvfb_work/runtime SDL_AUDIODRIVER=dummy

ZANDORINE_WINDIR=$xvfb_work/windir start_program dialog "$zandrin" /c
window=
for _ in $(seq 50); do
    window=$(DISPLAY=$xvfb_display xdotool search --name '^Zandorine Setup$' 2>/dev/null | head -n 1)
    [[ -n $window ]] && break
    running || fail "the program ended without showing the dialog"
    sleep 0.1
done
[[ -n $window ]] || fail "no window titled 'Zandorine Setup' appeared"
sleep 1 # let it paint

eval "$(DISPLAY=$xvfb_display xdotool getwindowgeometry --shell "$window")"
echo "dialog window: ${WIDTH}x${HEIGHT} at $X,$Y"
(( WIDTH > 100 && HEIGHT > 100 && WIDTH < 1024 && HEIGHT < 768 )) ||
    fail "the dialog window is ${WIDTH}x${HEIGHT}"

screenshot "$shots/setup_dialog.png"
convert "$shots/setup_dialog.png" -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage "$xvfb_work/dialog.png"
covered=$(colour_share "$xvfb_work/dialog.png" "$desktop")
colours=$(histogram "$xvfb_work/dialog.png" | wc -l)
outside=$(colour_share "$shots/setup_dialog.png" "$desktop")
echo "dialog area: $colours colours, desktop colour on $covered % of it; $outside % of the screen is desktop"
(( covered == 0 )) || fail "the dialog is not drawn over its whole window ($covered % desktop)"
(( colours >= 3 )) || fail "the dialog area holds $colours colours: nothing is drawn on it"
(( outside >= 50 )) || fail "the rest of the screen is covered"

DISPLAY=$xvfb_display xdotool key Return
wait_exit 5
[[ $exit_code == 1 ]] || fail "after Enter the exit was '$exit_code', not 1"

ini=$(find "$xvfb_work/windir" -maxdepth 1 -iname control.ini | head -n 1)
[[ -n $ini ]] || fail "OK wrote no CONTROL.INI"
got=$(tr -d '\r' <"$ini" | grep -E '^(Line|Colour|Sound|ClearScreen|PWProtected)')
want='Line1=15
Line2=15
Line3=15
Colour1=255 255 255
Colour2=255 255 255
Colour3=255 255 255
Sound=0
ClearScreen=0
PWProtected=0'
[[ $got == "$want" ]] || fail "CONTROL.INI holds:
$got"
echo "Enter wrote the nine first-run values and ended with 1"

# A settings file that cannot be written (a folder stands in its place): OK shows a
# message box, drawn whole with its caption, and the dialog stays open.
mkdir "$xvfb_work/blocked" "$xvfb_work/blocked/control.ini"
ZANDORINE_WINDIR=$xvfb_work/blocked start_program blocked "$zandrin" /c
setup=
for _ in $(seq 50); do
    setup=$(DISPLAY=$xvfb_display xdotool search --name '^Zandorine Setup$' 2>/dev/null | head -n 1)
    [[ -n $setup ]] && break
    sleep 0.1
done
[[ -n $setup ]] || fail "no setup dialog appeared over the blocked settings file"
sleep 1
DISPLAY=$xvfb_display xdotool key Return
box=
for _ in $(seq 50); do
    box=$(DISPLAY=$xvfb_display xdotool search --name '^Zandorine Setup$' 2>/dev/null |
        grep -vx "$setup" | head -n 1)
    [[ -n $box ]] && break
    sleep 0.1
done
[[ -n $box ]] || fail "no message box appeared after a failed write"
sleep 1
eval "$(DISPLAY=$xvfb_display xdotool getwindowgeometry --shell "$box")"
screenshot "$shots/write_failure.png"
convert "$shots/write_failure.png" -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage "$xvfb_work/box.png"
black=$(colour_share "$xvfb_work/box.png" '#000000')
caption=$(colour_share "$xvfb_work/box.png" '#000080')
echo "message box: ${WIDTH}x${HEIGHT}, $black % black, $caption % caption blue"
(( black < 20 )) || fail "the message box is not drawn ($black % black)"
(( caption >= 3 )) || fail "the message box has no active caption ($caption % caption blue)"
running || fail "the program ended after the failed write"
DISPLAY=$xvfb_display xdotool key Return # the message box's OK
sleep 0.5
running || fail "the dialog closed with the message box"
DISPLAY=$xvfb_display xdotool key Escape
wait_exit 5
[[ $exit_code == 1 ]] || fail "Cancel after the failed write ended with '$exit_code', not 1"
echo "a failed write showed the message box and kept the dialog open"
echo PASS
