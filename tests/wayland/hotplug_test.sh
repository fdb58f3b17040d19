#!/usr/bin/env bash
# An output that comes while a protected saver runs: added to the layout, it is covered by
# the saver within moments (it never shows the desktop for long), and the saver runs on
# over all three. (sway 1.7 fails to commit the disabling of a headless output: an output
# that goes is tested by output_removal_test.sh, on a nested sway.)
#
#   hotplug_test.sh ZANDRIN BUILD_DIR CLIENTS_DIR
#
# Screenshots are kept in BUILD_DIR/wayland-shots/ for a look.
set -uo pipefail
zandrin=${1:?usage: hotplug_test.sh ZANDRIN BUILD_DIR CLIENTS_DIR}
build=${2:?usage: hotplug_test.sh ZANDRIN BUILD_DIR CLIENTS_DIR}
wl_clients_dir=${3:?usage: hotplug_test.sh ZANDRIN BUILD_DIR CLIENTS_DIR}
source "$(dirname "$0")/sway_session.sh"

need_tools grim wtype swaybg convert python3
[[ -x $zandrin ]] || fail "no program at $zandrin"
shots=$build/wayland-shots
mkdir -p "$shots"
zandrin=$(install_program "$zandrin")

desktop_colour='#3A6EA5'
sway_start 1024x768 800x600
write_settings "$wl_work/home/windir" '[ScreenSaver.Zandorine]' 'Colour1=255 0 0' \
    'Colour2=0 255 0' 'Colour3=255 255 0' ClearScreen=1 PWProtected=1 '[ScreenSaver]' \
    Password=A46XgiM6
start_program saver ZANDORINE_WINDIR="$wl_work/home/windir" "$zandrin" /s

# covered OUTPUT: whether the output shows the saver (black but for trails, no desktop).
covered() {
    local shot=$shots/hotplug_$1.png
    screenshot "$1" "$shot"
    (( $(colour_share "$shot" '#000000') >= 70 && $(colour_count "$shot" "$desktop_colour") == 0 ))
}
until_true 10 covered HEADLESS-1 && until_true 5 covered HEADLESS-2 ||
    fail "the saver did not cover both outputs"

# A third output, to the right of the others.
swaymsg_ create_output >/dev/null || fail "sway made no third output"
until_true 5 eval 'outputs | grep "^HEADLESS-3 " >/dev/null' || fail "no HEADLESS-3 in the layout"
swaymsg_ output HEADLESS-3 mode 640x480 position 1824 0 >/dev/null
until_true 10 covered HEADLESS-3 ||
    fail "the new output HEADLESS-3 is not covered ($(colour_count "$shots/hotplug_HEADLESS-3.png" "$desktop_colour") desktop pixels)"
running || fail "the saver ended when an output came"
echo "an output that came while it ran was covered"

covered HEADLESS-1 && covered HEADLESS-2 || fail "after an output came the first two are not covered"
echo PASS
