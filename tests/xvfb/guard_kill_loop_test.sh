#!/usr/bin/env bash
# The saver of a protected lock killed 100 times in a row (kill -9 as soon as each new one
# holds the screen): the screen never opens. Between kills an attacker's look at both X
# screens finds no desktop pixel and no free keyboard grab; after the last one the right
# password still ends the lock with 0.
#
#   guard_kill_loop_test.sh ZANDRIN BUILD_DIR
set -uo pipefail
zandrin=${1:?usage: guard_kill_loop_test.sh ZANDRIN BUILD_DIR}
build=${2:?usage: guard_kill_loop_test.sh ZANDRIN BUILD_DIR}
source "$(dirname "$0")/xvfb_common.sh"
need_tools Xvfb xdpyinfo xdotool xsetroot pgrep
source "$(dirname "$0")/guard_lib.sh"
guard_xvfb

start_lock loop
started=$SECONDS
early=0
for round in $(seq 100); do
    saver=$(saver_pid)
    [[ -n $saver ]] || fail "round $round: no saver runs"
    # The probe looks the whole time from the kill until a new saver is up.
    answer=$(x "$probe" signal "$saver" 9 "$desktop" 250) ||
        fail "round $round: the screen opened: $answer"
    [[ $answer == *"open-early 0 "* ]] || early=$((early + 1))
    until_true 10 bash -c "[[ -n \$(pgrep -P $program_pid) && \$(pgrep -P $program_pid) != $saver ]]" ||
        fail "round $round: no new saver after the kill"
    locked || fail "round $round: the screen opened while the new saver started"
    until_true 10 saver_up || fail "round $round: the new saver did not come up"
done
echo "100 kills in $((SECONDS - started)) s: the screen never opened after 200 ms" \
    "(open within the first 200 ms after $early of them)"
unlock
echo PASS
