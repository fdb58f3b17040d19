#!/usr/bin/env bash
# The Wayland test session itself, with a plain native window in it: headless sway comes up
# as an unprivileged user with two outputs of the sizes asked for (the second at scale 2);
# grim shows the window on its output; keys typed with wtype and the steps of the virtual
# pointer (relative and absolute motion, a click) reach the window that has the focus, with
# the codes and distances sent. The other Wayland tests rest on all of this.
#
#   session_test.sh ZANDRIN BUILD_DIR CLIENTS_DIR
set -uo pipefail
build=${2:?usage: session_test.sh ZANDRIN BUILD_DIR CLIENTS_DIR}
wl_clients_dir=${3:?usage: session_test.sh ZANDRIN BUILD_DIR CLIENTS_DIR}
source "$(dirname "$0")/sway_session.sh"

need_tools grim wtype convert python3
shots=$build/wayland-shots
mkdir -p "$shots"

sway_start 1024x768 1600x1200 2
read -r -d '' want <<'OUTPUTS'
HEADLESS-1 0 0 1024 768 1.0
HEADLESS-2 1024 0 800 600 2.0
OUTPUTS
[[ $(outputs) == "$want" ]] || fail "the outputs are
$(outputs)
not
$want"
session_user=$(ps -o user= -p "$wl_sway_pid")
(( EUID != 0 )) || [[ $session_user == "$wl_user" ]] || fail "sway runs as $session_user, not $wl_user"
[[ $(stat -c %a "$XDG_RUNTIME_DIR") == 700 ]] || fail "the runtime folder is not private"
echo "sway as $session_user: HEADLESS-1 1024x768, HEADLESS-2 1600x1200 at scale 2"

victim=$(install_program "$wl_clients_dir/wl_key_victim")
events=$wl_work/home/victim.events
start_client victim "$victim" "$events" 00A050
until_true 10 grep -qx enter "$events" 2>/dev/null || fail "the window did not get the keyboard focus"

screenshot HEADLESS-1 "$shots/session_window.png"
screenshot HEADLESS-2 "$shots/session_second_output.png"
[[ $(identify -format %wx%h "$shots/session_second_output.png") == 1600x1200 ]] ||
    fail "grim gave the scale-2 output at $(identify -format %wx%h "$shots/session_second_output.png"), not in its 1600x1200 pixels"
share=$(colour_share "$shots/session_window.png" '#00A050')
(( share >= 90 )) || fail "the window covers $share % of its output in grim's picture, not all of it"
(( $(colour_count "$shots/session_second_output.png" '#00A050') == 0 )) ||
    fail "the window shows on the other output too"
echo "grim: the window's colour on $share % of HEADLESS-1, none on HEADLESS-2"

# wtype: each key of the text down and up, in order, as the keymap it sends names them.
type_text hi
press_key Return
until_true 5 grep -qx 'key Return up' "$events" || fail "Return did not reach the window"
keys=$(grep '^key ' "$events" | tr '\n' ,)
[[ $keys == "key h down,key h up,key i down,key i up,key Return down,key Return up," ]] ||
    fail "the window got the keys '$keys'"
echo "wtype: $keys"

# The virtual pointer: to a point of the window, then 4 pixels right and 2 down, a click.
pointer to 300 200 1824 768
pointer move 4 2 click 1
until_true 5 grep -q '^button 272 up$' "$events" || fail "the click did not reach the window"
last_motion=$(grep '^motion ' "$events" | tail -n 1)
[[ $last_motion == "motion 304.00 202.00" ]] ||
    fail "after the move the window saw '$last_motion', not 'motion 304.00 202.00'"
grep -q '^button 272 down$' "$events" || fail "no button press reached the window"
echo "virtual pointer: absolute to 300,200, moved to ${last_motion#motion }, clicked"
echo PASS
