#!/usr/bin/env bash
# A protected saver on a Wayland compositor locks: a native window that had the keyboard
# focus before gets no key while the saver runs, and gets keys again once it
# has ended. A key brings up the password prompt; a wrong password brings the
# wrong-password notice, after whose OK the saver runs on; the right password, typed in
# another mix of case, ends the saver with exit code 0.
#
#   lock_test.sh ZANDRIN BUILD_DIR CLIENTS_DIR
#
# Screenshots of each output are kept in BUILD_DIR/wayland-shots/ for a look.
set -uo pipefail
zandrin=${1:?usage: lock_test.sh ZANDRIN BUILD_DIR CLIENTS_DIR}
build=${2:?usage: lock_test.sh ZANDRIN BUILD_DIR CLIENTS_DIR}
wl_clients_dir=${3:?usage: lock_test.sh ZANDRIN BUILD_DIR CLIENTS_DIR}
source "$(dirname "$0")/sway_session.sh"

need_tools grim wtype convert python3
[[ -x $zandrin ]] || fail "no program at $zandrin"
shots=$build/wayland-shots
mkdir -p "$shots"
zandrin=$(install_program "$zandrin")
victim=$(install_program "$wl_clients_dir/wl_key_victim")

sway_start 1024x768 800x600

# The native window has the focus and gets keys before the saver starts.
events=$wl_work/home/victim.events
start_client victim "$victim" "$events" 00A050
until_true 10 grep -qx enter "$events" 2>/dev/null || fail "the window did not get the keyboard focus"
type_text q
until_true 5 grep -qx 'key q up' "$events" || fail "the window got no key before the lock"

# "A46XgiM6" is the stored form of the password "password".
# Pens of fixed colours, none of them the dialogs' navy caption.
write_settings "$wl_work/home/windir" '[ScreenSaver.Zandorine]' 'Colour1=255 0 0' \
    'Colour2=0 255 0' 'Colour3=255 255 0' ClearScreen=1 PWProtected=1 '[ScreenSaver]' \
    Password=A46XgiM6
pointer to 512 384 1824 768
start_program saver ZANDORINE_WINDIR="$wl_work/home/windir" "$zandrin" /s

# dialog_pixels: pixels of the dialogs' navy caption bars over both outputs now.
dialog_pixels() {
    local name total=0
    for name in HEADLESS-1 HEADLESS-2; do
        screenshot "$name" "$wl_work/now_$name.png"
        total=$(( total + $(colour_count "$wl_work/now_$name.png" '#000080') ))
    done
    echo "$total"
}
# saver_shown: both outputs black but for the trails.
saver_shown() {
    local name
    for name in HEADLESS-1 HEADLESS-2; do
        screenshot "$name" "$wl_work/now_$name.png"
        (( $(colour_share "$wl_work/now_$name.png" '#000000') >= 70 )) || return 1
    done
}
# keep_shots NAME: the last screenshots of both outputs, kept for a look.
keep_shots() {
    local name
    for name in HEADLESS-1 HEADLESS-2; do cp "$wl_work/now_$name.png" "$shots/lock_$1_$name.png"; done
}
dialogs_gone() { (( $(dialog_pixels) == 0 )); }

until_true 10 saver_shown || fail "the saver did not cover both outputs"
keep_shots saver
running || fail "the protected saver ended by itself"
locked_from=$(wc -l <"$events")

press_key space
until_true 10 eval '(( $(dialog_pixels) > 2000 ))' || fail "no password prompt after a key"
running || fail "the protected saver ended on a key"
prompt=$(dialog_pixels)
keep_shots prompt
echo "a key brought up the prompt ($prompt pixels of caption)"

# A wrong password: the notice comes over the prompt; its OK leaves the saver running.
type_text abc
press_key Return
until_true 10 eval '(( $(dialog_pixels) != prompt ))' || fail "no wrong-password notice"
keep_shots notice
echo "a wrong password brought the notice ($(dialog_pixels) pixels of caption)"
press_key Return
until_true 10 dialogs_gone || fail "the dialogs stayed after the notice's OK"
sleep 0.3
running || fail "the saver ended after a wrong password"
echo "after the notice the saver runs on"

# The right password ends it with 0.
press_key x
until_true 10 eval '(( $(dialog_pixels) > 2000 ))' || fail "no fresh prompt after a key"
type_text PassWORD
press_key Return
wait_exit 10
[[ $exit_code == 0 ]] || fail "after the right password the exit was '$exit_code', not 0"
echo "the right password ended the saver with 0"

# Nothing typed while it ran reached the window; once it ended keys do again.
leaked=$(tail -n +"$(( locked_from + 1 ))" "$events" | grep -E '^(key|button) ' | tr '\n' ,)
[[ -z $leaked ]] || fail "while locked the window got: $leaked"
type_text z
until_true 5 grep -qx 'key z up' "$events" || fail "the window got no key after the saver ended"
echo "while locked the window got no key; after it, keys again"
echo PASS
