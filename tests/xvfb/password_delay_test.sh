#!/usr/bin/env bash
# The wait after a wrong password on a real X server: the notice comes no sooner than 1 s
# after Enter, and five wrong passwords in a row take at least 10 s in all. What is typed
# during the wait is lost, the right password and Enter included; the prompt stays painted
# and the saver animates behind it meanwhile.
#
#   password_delay_test.sh ZANDRIN BUILD_DIR
#
# Screenshots are kept in BUILD_DIR/xvfb-shots/ for a look.
set -uo pipefail
zandrin=${1:?usage: password_delay_test.sh ZANDRIN BUILD_DIR}
build=${2:?usage: password_delay_test.sh ZANDRIN BUILD_DIR}
source "$(dirname "$0")/xvfb_common.sh"
source "$(dirname "$0")/prompt_common.sh"

need_tools Xvfb xdpyinfo xdotool xwd convert compare
[[ -x $zandrin ]] || fail "no program at $zandrin"
shots=$build/xvfb-shots
mkdir -p "$shots"

xvfb_start :72 800x600
mkdir -m 700 "$xvfb_work/runtime" "$xvfb_work/windir"
export XDG_RUNTIME_DIR=$xvfb_work/runtime SDL_AUDIODRIVER=dummy
# "A46XgiM6" is the stored form of the password "password".
printf '[ScreenSaver.Zandorine]\r\nClearScreen=1\r\nPWProtected=1\r\n[ScreenSaver]\r\nPassword=A46XgiM6\r\n' \
    >"$xvfb_work/windir/CONTROL.INI"
x xdotool mousemove 400 300
ZANDORINE_WINDIR=$xvfb_work/windir start_program saver "$zandrin" /s

# The saver's pixels outside the prompt differ between two screenshots: it animates.
outside_prompt_changed() {
    local a=$1 b=$2 geometry
    geometry=$(prompt_geometry)
    eval "$geometry"
    convert "$a" -fill black -draw "rectangle $X,$Y $(( X + WIDTH )),$(( Y + HEIGHT ))" "$xvfb_work/a.png"
    convert "$b" -fill black -draw "rectangle $X,$Y $(( X + WIDTH )),$(( Y + HEIGHT ))" "$xvfb_work/b.png"
    local differ
    differ=$(compare -metric AE "$xvfb_work/a.png" "$xvfb_work/b.png" null: 2>&1)
    (( ${differ%%.*} > 0 ))
}

first_enter=
for attempt in 1 2 3 4 5; do
    wake_to_prompt
    x xdotool type --delay 20 wrong
    start=$(now_ms)
    [[ -n $first_enter ]] || first_enter=$start
    x xdotool key Return
    if (( attempt == 3 )); then
        # During the wait: the prompt is up with its field emptied; the right password and
        # Enter typed now are lost. The third wait (4 s) leaves room for typing and two
        # screenshots on a loaded machine; the first (1 s) does not.
        sleep 0.2
        screenshot "$shots/password_delay_waiting.png"
        x xdotool type --delay 20 password
        x xdotool key Return
        sleep 0.2
        screenshot "$shots/password_delay_waiting_later.png"
        dialogs_are 1 || fail "$(dialogs) dialogs during the wait, not the prompt alone"
        outside_prompt_changed "$shots/password_delay_waiting.png" "$shots/password_delay_waiting_later.png" ||
            fail "the saver did not animate during the wait"
    fi
    until_true 20 dialogs_are 2 || fail "attempt $attempt: no wrong-password notice ($(dialogs) dialogs)"
    waited=$(( $(now_ms) - start ))
    (( waited >= 1000 )) || fail "attempt $attempt: the notice came $waited ms after Enter"
    echo "attempt $attempt: the notice came $waited ms after Enter"
    (( attempt == 1 )) && screenshot "$shots/password_delay_notice.png"
    (( attempt == 5 )) && total=$(( $(now_ms) - first_enter ))
    x xdotool key Return
    until_true 10 dialogs_are 0 || fail "attempt $attempt: the prompt stayed after the notice"
    running || fail "attempt $attempt: a wrong password ended the saver (what was typed during the wait counted)"
done
(( total >= 10000 )) || fail "five wrong passwords took only $total ms"
echo "five wrong passwords in a row took $total ms"

wake_to_prompt
x xdotool type --delay 20 password
x xdotool key Return
wait_exit 10
[[ $exit_code == 0 ]] || fail "after the right password the exit was '$exit_code', not 0"
echo "the right password ended the saver with 0"
echo PASS
