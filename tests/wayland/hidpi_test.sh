#!/usr/bin/env bash
# An output at scale 2: the password prompt is drawn at twice the size it has on an output
# of the same logical size at scale 1, each of its pixels a 2 x 2 square in the output's
# pixels, in the middle of the output that holds the pointer (HEADLESS-2), as the platform
# places a dialog on a screen of several monitors; the saver's lines stay one pixel wide.
#
#   hidpi_test.sh ZANDRIN BUILD_DIR CLIENTS_DIR
#
# Screenshots are kept in BUILD_DIR/wayland-shots/ for a look.
set -uo pipefail
zandrin=${1:?usage: hidpi_test.sh ZANDRIN BUILD_DIR CLIENTS_DIR}
build=${2:?usage: hidpi_test.sh ZANDRIN BUILD_DIR CLIENTS_DIR}
wl_clients_dir=${3:?usage: hidpi_test.sh ZANDRIN BUILD_DIR CLIENTS_DIR}
source "$(dirname "$0")/sway_session.sh"

need_tools grim wtype convert compare python3
[[ -x $zandrin ]] || fail "no program at $zandrin"
shots=$build/wayland-shots
mkdir -p "$shots"
zandrin=$(install_program "$zandrin")

# "A46XgiM6" is the stored form of the password "password"; pens of fixed colours, none of
# them the dialogs' navy caption.
write_settings "$wl_work/home/windir" '[ScreenSaver.Zandorine]' 'Colour1=255 0 0' \
    'Colour2=0 255 0' 'Colour3=255 255 0' ClearScreen=1 PWProtected=1 '[ScreenSaver]' \
    Password=A46XgiM6

# prompt_box SHOT: "WIDTH HEIGHT X Y" of the navy of the prompt's caption and frame.
prompt_box() {
    convert "$1" -fill white +opaque '#000080' -fill black -opaque '#000080' -negate -trim \
        -format '%w %h %X %Y' info: | tr -d +
}

# prompt_up SHOT: whether HEADLESS-2 shows the prompt now (the screenshot goes to SHOT).
prompt_up() {
    screenshot HEADLESS-2 "$1"
    (( $(colour_count "$1" '#000080') > 2000 ))
}

# show_prompt NAME: the saver and a key; sets W H X Y of the prompt on HEADLESS-2.
show_prompt() {
    pointer to 800 450 1600 900
    start_program "$1" ZANDORINE_WINDIR="$wl_work/home/windir" "$zandrin" /s
    sleep 2
    running || fail "$1: the saver ended by itself"
    screenshot HEADLESS-2 "$shots/hidpi_$1_saver.png"
    press_key space
    until_true 10 prompt_up "$shots/hidpi_$1_prompt.png" || fail "$1: no prompt on HEADLESS-2 after a key"
    read -r W H X Y < <(prompt_box "$shots/hidpi_$1_prompt.png")
    echo "$1: the prompt's frame ${W}x$H at $X,$Y in the pixels of HEADLESS-2"
}

# centred OUTPUT_W OUTPUT_H: whether the prompt (W H X Y on HEADLESS-2) stands in the middle
# of HEADLESS-2, an output of that many pixels.
centred() {
    local want_x=$(( ($1 - W) / 2 )) want_y=$(( ($2 - H) / 2 ))
    (( X - want_x <= 1 && want_x - X <= 1 && Y - want_y <= 1 && want_y - Y <= 1 ))
}

# --- The same layout at scale 1: a 400x300 output, and a 1200x900 one to its right.
sway_start 400x300 1200x900
show_prompt single
single_w=$W single_h=$H
centred 1200 900 || fail "at scale 1 the prompt at $X,$Y is not in the middle of HEADLESS-2 (1200x900)"
sway_stop

# --- The right output at scale 2: 2400x1800 pixels, 1200x900 in the layout.
sway_start 400x300 2400x1800 2
show_prompt doubled
(( W == 2 * single_w && H == 2 * single_h )) ||
    fail "at scale 2 the prompt is ${W}x$H pixels, not twice ${single_w}x$single_h"
centred 2400 1800 || fail "at scale 2 the prompt at $X,$Y is not in the middle of HEADLESS-2 (2400x1800)"
crop=$wl_work/prompt.png
convert "$shots/hidpi_doubled_prompt.png" -crop "${W}x${H}+${X}+${Y}" +repage "$crop"
convert "$crop" -sample 50% -sample 200% "$wl_work/prompt-squares.png"
differ=$(compare -metric AE "$crop" "$wl_work/prompt-squares.png" null: 2>&1)
[[ $differ == 0 ]] || fail "at scale 2, $differ pixels of the prompt are not in 2 x 2 squares"
echo "at scale 2 the prompt is twice its size, in 2 x 2 squares, in the middle of HEADLESS-2"

# The saver's lines are one pixel wide there: its picture is not made of 2 x 2 squares.
saver=$shots/hidpi_doubled_saver.png
convert "$saver" -sample 50% -sample 200% "$wl_work/saver-squares.png"
differ=$(compare -metric AE "$saver" "$wl_work/saver-squares.png" null: 2>&1)
(( differ > 1000 )) || fail "at scale 2 the saver is drawn in 2 x 2 squares too ($differ pixels differ)"
echo "the saver draws in the output's own pixels ($differ pixels differ from 2 x 2 squares)"
echo PASS
