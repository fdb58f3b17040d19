#!/usr/bin/env bash
# The saver on a Wayland compositor (headless sway, two outputs side by side): `zandrin /s`
# covers both outputs; with Clear Screen on, trails over black and not one pixel of the
# desktop on either; with Clear Screen off, trails over the desktop's picture; a key ends
# it with exit code 0; a pointer move of 2 pixels keeps it, one of 4 pixels ends it with 0.
#
#   saver_test.sh ZANDRIN BUILD_DIR CLIENTS_DIR
#
# Screenshots of each output are kept in BUILD_DIR/wayland-shots/ for a look.
set -uo pipefail
zandrin=${1:?usage: saver_test.sh ZANDRIN BUILD_DIR CLIENTS_DIR}
build=${2:?usage: saver_test.sh ZANDRIN BUILD_DIR CLIENTS_DIR}
wl_clients_dir=${3:?usage: saver_test.sh ZANDRIN BUILD_DIR CLIENTS_DIR}
source "$(dirname "$0")/sway_session.sh"

need_tools grim wtype swaybg convert python3
[[ -x $zandrin ]] || fail "no program at $zandrin"
shots=$build/wayland-shots
mkdir -p "$shots"
zandrin=$(install_program "$zandrin")

desktop_colour='#3A6EA5'
# Fixed pen colours, none of them the desktop's, black or white.
red='#FF0000' green='#00FF00' yellow='#FFFF00'
sway_start 1024x768 800x600

trail_pixels() { colours_count "$1" "$red" "$green" "$yellow"; }

# run_saver NAME CLEARSCREEN: starts the saver with its own settings, the pointer resting
# in the middle of the first output.
run_saver() {
    write_settings "$wl_work/home/$1" '[ScreenSaver.Zandorine]' Line1=15 Line2=15 Line3=15 \
        'Colour1=255 0 0' 'Colour2=0 255 0' 'Colour3=255 255 0' Sound=0 "ClearScreen=$2" \
        PWProtected=0
    pointer to 512 384 1824 768
    start_program "$1" ZANDORINE_WINDIR="$wl_work/home/$1" "$zandrin" /s
    sleep 2
    running || fail "$1: the saver ended before it was looked at"
}

# covered NAME OUTPUT: whether the output shows the saver now, with the trails on it; the
# screenshot stays in the shots folder.
covered() {
    local shot=$shots/saver_$1_$2.png
    screenshot "$2" "$shot"
    (( $(trail_pixels "$shot") >= 300 ))
}

# both_outputs NAME: waits until each output has shown trails (the polygons roam over the
# whole layout, so one may be bare for a moment).
both_outputs() {
    local name
    for name in HEADLESS-1 HEADLESS-2; do
        until_true 10 covered "$1" "$name" ||
            fail "$1: no trails on $name ($(trail_pixels "$shots/saver_$1_$name.png") pixels)"
    done
}

# --- Clear Screen on: the trails over black, nothing of the desktop anywhere.
run_saver cleared 1
both_outputs cleared
for name in HEADLESS-1 HEADLESS-2; do
    shot=$shots/saver_cleared_$name.png
    black=$(colour_share "$shot" '#000000')
    background=$(colour_count "$shot" "$desktop_colour")
    echo "cleared, $name: $(trail_pixels "$shot") trail pixels, black on $black %, $background desktop pixels"
    (( black >= 70 )) || fail "cleared: $name is not black ($black %)"
    (( background == 0 )) || fail "cleared: the desktop shows through on $name ($background pixels)"
done
press_key space
wait_exit 5
[[ $exit_code == 0 ]] || fail "cleared: after a key the exit was '$exit_code', not 0"
echo "cleared: a key ended it with 0"

# --- Clear Screen off: the trails over the picture of the desktop.
run_saver over-desktop 0
both_outputs over-desktop
for name in HEADLESS-1 HEADLESS-2; do
    shot=$shots/saver_over-desktop_$name.png
    background=$(colour_share "$shot" "$desktop_colour")
    echo "over the desktop, $name: $(trail_pixels "$shot") trail pixels, desktop colour on $background %"
    # The erase lines are black, so the desktop's share falls the longer the saver runs
    # before the screenshot (a loaded machine can take seconds): a quarter still tells a
    # picture of the desktop from a black screen.
    (( background >= 25 )) || fail "over-desktop: the desktop is not behind the trails on $name ($background %)"
done

# --- The pointer: 2 pixels keep it, 4 pixels end it.
pointer move 2 0
sleep 0.7
running || fail "over-desktop: a 2-pixel pointer move ended the saver"
kill "$program_pid"
wait_exit 5
run_saver pointer 1
pointer move 0 4
wait_exit 5
[[ $exit_code == 0 ]] || fail "pointer: after a 4-pixel move the exit was '$exit_code', not 0"
echo "pointer: a 2-pixel move kept it, a 4-pixel move ended it with 0"
echo PASS
