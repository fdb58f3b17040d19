#!/usr/bin/env bash
# A high-density screen (Xft.dpi 192): the setup dialog and the help viewer are drawn at
# twice their size, each of their pixels a 2 x 2 square on the screen; a click lands on
# the control under it at that size; the saver window still covers the screen one pixel
# per pixel, with lines one pixel wide.
#
#   hidpi_test.sh ZANDRIN BUILD_DIR
set -uo pipefail
zandrin=${1:?usage: hidpi_test.sh ZANDRIN BUILD_DIR}
build=${2:?usage: hidpi_test.sh ZANDRIN BUILD_DIR}
source "$(dirname "$0")/xvfb_common.sh"

need_tools Xvfb xdpyinfo xdotool xwd convert compare xrdb xwininfo
[[ -x $zandrin ]] || fail "no program at $zandrin"
shots=$build/xvfb-shots
mkdir -p "$shots"

xvfb_start :55 1600x1200
set_desktop_colour '#3A6EA5'
echo 'Xft.dpi: 192' | DISPLAY=$xvfb_display xrdb -merge
mkdir -m 700 "$xvfb_work/runtime" && mkdir "$xvfb_work/windir"
export XDG_RUNTIME_DIR=$xvfb_work/runtime SDL_AUDIODRIVER=dummy ZANDORINE_WINDIR=$xvfb_work/windir

# find_window TITLE: waits for it and sets found, X, Y, WIDTH, HEIGHT (on the screen).
find_window() {
    found=
    for _ in $(seq 50); do
        found=$(DISPLAY=$xvfb_display xdotool search --name "^$1\$" 2>/dev/null | head -n 1)
        [[ -n $found ]] && break
        running || fail "the program ended while waiting for '$1'"
        sleep 0.1
    done
    [[ -n $found ]] || fail "no window titled '$1' appeared"
    eval "$(DISPLAY=$xvfb_display xwininfo -id "$found" | awk '
        /Absolute upper-left X/ { print "X=" $4 } /Absolute upper-left Y/ { print "Y=" $4 }
        /Width:/ { print "WIDTH=" $2 } /Height:/ { print "HEIGHT=" $2 }')"
}

# doubled NAME: whether the window's picture on the screen is made of 2 x 2 squares.
doubled() {
    local crop=$xvfb_work/$1.png
    convert "$xvfb_work/now.png" -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage "$crop"
    convert "$crop" -sample 50% -sample 200% "$xvfb_work/$1-squares.png"
    local differ
    differ=$(compare -metric AE "$crop" "$xvfb_work/$1-squares.png" null: 2>&1)
    echo "$1: ${WIDTH}x${HEIGHT} at $X,$Y; $differ pixels differ from its 2 x 2 squares"
    [[ $differ == 0 ]]
}

# --- Its size at one pixel per pixel, for the comparison.
ZANDORINE_SCALE=1 start_program single "$zandrin" /c
find_window 'Zandorine Setup'
single_w=$WIDTH single_h=$HEIGHT
DISPLAY=$xvfb_display xdotool key Escape
wait_exit 5

# --- Doubled because of the screen's density.
start_program doubled "$zandrin" /c
find_window 'Zandorine Setup'
sleep 0.5 # let it paint
screenshot "$xvfb_work/now.png"
cp "$xvfb_work/now.png" "$shots/hidpi_setup_dialog.png"
(( WIDTH == 2 * single_w && HEIGHT == 2 * single_h )) ||
    fail "the dialog is ${WIDTH}x${HEIGHT}, not twice ${single_w}x${single_h}"
doubled dialog || fail "the dialog is not pixel-doubled"

# The Help button at twice its place (220 x 118 dialog units inside a 5-pixel frame and
# a caption of 18 pixels and its line, all of the single size).
client_w=$(( single_w - 10 )) client_h=$(( single_h - 29 ))
help_x=$(( X + 2 * (5 + 187 * client_w / 220) )) help_y=$(( Y + 2 * (24 + 52 * client_h / 118) ))
DISPLAY=$xvfb_display xdotool mousemove "$help_x" "$help_y" click 1
find_window 'Zandorine Help'
sleep 0.5
screenshot "$xvfb_work/now.png"
cp "$xvfb_work/now.png" "$shots/hidpi_help_viewer.png"
doubled viewer || fail "the help viewer is not pixel-doubled"
(( X >= 0 && Y >= 0 && X + WIDTH <= 1600 && Y + HEIGHT <= 1200 )) ||
    fail "the help viewer does not lie on the screen"
kill "$program_pid"
wait_exit 5

# --- The saver itself: the whole screen, lines of one pixel.
printf '[ScreenSaver.Zandorine]\r\nLine1=15\r\nLine2=15\r\nLine3=15\r\nClearScreen=1\r\n' \
    >"$xvfb_work/windir/CONTROL.INI"
start_program saver "$zandrin" /s
sleep 1.5
running || fail "the saver ended by itself"
screenshot "$xvfb_work/now.png"
cp "$xvfb_work/now.png" "$shots/hidpi_saver.png"
X=0 Y=0 WIDTH=1600 HEIGHT=1200
saver=$(DISPLAY=$xvfb_display "$build/tests/x_rival" children | grep -c ' 1600x1200+0+0 ')
(( saver >= 1 )) || fail "no window covers the screen at its size"
doubled saver && fail "the saver's picture is pixel-doubled"
DISPLAY=$xvfb_display xdotool key space
wait_exit 5
[[ $exit_code == 0 ]] || fail "the saver did not end with 0 on a key ($exit_code)"
echo PASS
