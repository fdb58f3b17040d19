#!/usr/bin/env bash
# An output that goes while the saver runs: its surface goes with it, the saver runs on
# over the output that is left, and a key still ends it with 0.
#
#   output_removal_test.sh ZANDRIN BUILD_DIR CLIENTS_DIR
#
# sway 1.7 cannot take a headless output away (`output NAME disable` answers success but
# fails to commit it, and it knows no `unplug`), so the saver runs on a second sway nested
# in the test's headless one: each output of the nested sway is a window of the outer one,
# and closing that window destroys the output. Screenshots are kept in
# BUILD_DIR/wayland-shots/ for a look.
set -uo pipefail
zandrin=${1:?usage: output_removal_test.sh ZANDRIN BUILD_DIR CLIENTS_DIR}
build=${2:?usage: output_removal_test.sh ZANDRIN BUILD_DIR CLIENTS_DIR}
wl_clients_dir=${3:?usage: output_removal_test.sh ZANDRIN BUILD_DIR CLIENTS_DIR}
source "$(dirname "$0")/sway_session.sh"

need_tools grim wtype convert python3
[[ -x $zandrin ]] || fail "no program at $zandrin"
shots=$build/wayland-shots
mkdir -p "$shots"
zandrin=$(install_program "$zandrin")
sway_start 1024x768 none
outer_display=$WAYLAND_DISPLAY

# The nested sway, with two outputs (WL-1 and WL-2, side by side in its layout).
printf 'xwayland disable\ndefault_border none\noutput WL-1 position 0 0\n' >"$wl_work/sway/nested"
chmod a+r "$wl_work/sway/nested"
before=$(compgen -G "$wl_runtime/wayland-[0-9]" | sort)
start_client nested-sway WLR_BACKENDS=wayland WLR_RENDERER=pixman WLR_WL_OUTPUTS=2 \
    sway -c "$wl_work/sway/nested"
nested_socket() { comm -13 <(echo "$before") <(compgen -G "$wl_runtime/wayland-[0-9]" | sort) | head -n 1; }
until_true 10 eval '[[ -n $(nested_socket) ]]' || fail "the nested sway made no Wayland socket"
nested_display=$(basename "$(nested_socket)")
nested_sock=
until_true 10 eval 'nested_sock=$(ls -t "$wl_runtime"/sway-ipc.*.sock | head -n 1); [[ $nested_sock != "$wl_swaysock" ]]' ||
    fail "the nested sway made no IPC socket"
nested_outputs() {
    SWAYSOCK=$nested_sock swaymsg -t get_outputs -r | python3 -c '
import json, sys
print(" ".join(sorted(o["name"] for o in json.load(sys.stdin) if o.get("active"))))'
}
until_true 10 eval '[[ $(nested_outputs) == "WL-1 WL-2" ]]' ||
    fail "the nested sway has outputs '$(nested_outputs)', not WL-1 and WL-2"
# Keys typed into the nested sway come from a virtual keyboard of its own.
WAYLAND_DISPLAY=$nested_display wtype -s 3600000 &
wl_clients+=($!)

write_settings "$wl_work/home/windir" '[ScreenSaver.Zandorine]' 'Colour1=255 0 0' \
    'Colour2=0 255 0' 'Colour3=255 255 0' ClearScreen=1 PWProtected=0 Sound=0
start_program saver ZANDORINE_WINDIR="$wl_work/home/windir" WAYLAND_DISPLAY="$nested_display" \
    "$zandrin" /s

# covered OUTPUT [NAME]: whether the nested output shows the saver: black but for its
# trails, and enough of those (the nested sway's desktop is black too).
covered() {
    local shot=$shots/removal_${2:-$1}.png
    WAYLAND_DISPLAY=$nested_display grim -o "$1" "$shot" 2>/dev/null || return 1
    (( $(colour_share "$shot" '#000000') >= 70 &&
       $(colours_count "$shot" '#FF0000' '#00FF00' '#FFFF00') >= 300 ))
}
until_true 15 covered WL-1 && until_true 10 covered WL-2 || fail "the saver did not cover both nested outputs"
echo "the saver covers WL-1 and WL-2"

# Close the window of WL-2 in the outer sway: the nested sway destroys that output.
swaymsg_ '[title="WL-2"] kill' >/dev/null || fail "the outer sway could not close the window of WL-2"
until_true 10 eval '[[ $(nested_outputs) == WL-1 ]]' ||
    fail "WL-2 did not go (the nested sway has '$(nested_outputs)')"
sleep 1
running || fail "the saver ended when an output went: $(tail -n 3 "$wl_work/saver.log")"
# It goes on drawing there: the trails move.
until_true 5 covered WL-1 WL-1_after || fail "after WL-2 went, WL-1 is not covered"
cp "$shots/removal_WL-1_after.png" "$wl_work/earlier.png"
moving() { covered WL-1 WL-1_after && ! compare -metric AE "$wl_work/earlier.png" "$shots/removal_WL-1_after.png" null: 2>/dev/null; }
until_true 5 moving || fail "after WL-2 went, the trails on WL-1 stand still"
echo "WL-2 went; the saver runs on over WL-1"

WAYLAND_DISPLAY=$nested_display wtype -k space || fail "wtype could not press a key"
wait_exit 5
[[ $exit_code == 0 ]] || fail "after a key the exit was '$exit_code', not 0"
echo "a key ended it with 0"
echo PASS
