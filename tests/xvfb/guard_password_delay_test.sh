#!/usr/bin/env bash
# The wait after a wrong password outlives the saver: an attacker who kills the protected
# saver at once after each wrong guess skips no delay. Two wrong guesses, each followed by
# kill -9 of the saver: the third guess, in the third saver, is refused no sooner than 4 s
# after Enter (the third wrong password in a row). A fourth, killed at once, began an 8 s
# wait: the right password typed into the next saver at once ends the lock with 0, but not
# before those 8 s have passed.
#
#   guard_password_delay_test.sh ZANDRIN BUILD_DIR
#
# Screenshots are kept in BUILD_DIR/xvfb-shots/ for a look.
set -uo pipefail
zandrin=${1:?usage: guard_password_delay_test.sh ZANDRIN BUILD_DIR}
build=${2:?usage: guard_password_delay_test.sh ZANDRIN BUILD_DIR}
source "$(dirname "$0")/xvfb_common.sh"
source "$(dirname "$0")/prompt_common.sh"
need_tools Xvfb xdpyinfo xdotool xsetroot pgrep xwd convert
source "$(dirname "$0")/guard_lib.sh"
shots=$build/xvfb-shots
mkdir -p "$shots"
guard_xvfb

# guess TEXT: wakes the saver to its prompt and types TEXT and Enter; `entered` is the time
# of Enter.
guess() {
    until_true 10 prompt_up || fail "no password prompt for '$1'"
    x xdotool type --delay 20 "$1"
    entered=$(now_ms)
    x xdotool key Return
}

# kill_saver NAME: kill -9 of the saver once it has taken the Enter; the guard covers the
# screen and starts the next saver, which comes up.
kill_saver() {
    local saver
    saver=$(saver_pid)
    sleep 0.3
    kill -9 "$saver"
    # Once it is gone, and before the next one is up: the guard's black cover.
    until_true 5 bash -c "! kill -0 $saver 2>/dev/null" || fail "$1: the saver outlived kill -9"
    [[ $1 != first ]] || screenshot "$shots/guard_delay_after_kill.png"
    locked || fail "$1: the screen opened after the kill"
    until_true 10 bash -c "[[ -n \$(pgrep -P $program_pid) && \$(pgrep -P $program_pid) != $saver ]]" ||
        fail "$1: the guard started no new saver"
    until_true 20 saver_up || fail "$1: the new saver did not come up"
}

start_lock delay
guess wrong-one
kill_saver first
guess wrong-two
kill_saver second

guess wrong-three
until_true 20 dialogs_are 2 || fail "the third wrong password got no notice ($(dialogs) dialogs)"
waited=$(( $(now_ms) - entered ))
screenshot "$shots/guard_delay_notice_after_restart.png"
(( waited >= 4000 )) ||
    fail "after two savers were killed, the third wrong password was told after $waited ms, not 4 s"
echo "the third wrong password, in the third saver: refused after $waited ms"
x xdotool key Return
until_true 10 dialogs_are 0 || fail "the prompt stayed after the notice"

guess wrong-four
fourth=$entered
kill_saver fourth
until_true 10 prompt_up || fail "no password prompt after the fourth kill"
x xdotool type --delay 20 PassWORD
x xdotool key Return
wait_exit 20
unlocked=$(( $(now_ms) - fourth ))
[[ $exit_code == 0 ]] || fail "the right password after the kills: the exit was '$exit_code', not 0"
(( unlocked >= 8000 )) ||
    fail "the right password ended the lock $unlocked ms after the fourth wrong one, within its 8 s wait"
echo "the right password, typed at once after the fourth wrong one and a kill: the lock ended after $unlocked ms"
echo PASS
