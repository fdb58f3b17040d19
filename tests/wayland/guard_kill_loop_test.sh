#!/usr/bin/env bash
# The saver of a protected lock on Wayland killed 20 times in a row (kill -9 as soon as
# each new one draws on both outputs): the session never opens. 100 ms after each kill
# neither output shows a pixel of the desktop or of the native window (in shots at half
# size, for speed), and nothing typed from then on reaches that window; after the last
# kill the right password still ends the lock with 0.
#
#   guard_kill_loop_test.sh ZANDRIN BUILD_DIR CLIENTS_DIR
set -uo pipefail
zandrin=${1:?usage: guard_kill_loop_test.sh ZANDRIN BUILD_DIR CLIENTS_DIR}
build=${2:?usage: guard_kill_loop_test.sh ZANDRIN BUILD_DIR CLIENTS_DIR}
wl_clients_dir=${3:?usage: guard_kill_loop_test.sh ZANDRIN BUILD_DIR CLIENTS_DIR}
source "$(dirname "$0")/sway_session.sh"
source "$(dirname "$0")/guard_session.sh"

guard_session_start
started=$SECONDS
for round in $(seq 20); do
    saver=$(saver_pid)
    [[ -n $saver ]] || fail "round $round: no saver runs under the guard"
    kill -KILL "$saver"
    # From the moment the saver is gone (a saver built with the address sanitizer
    # takes a while to end on SIGSEGV).
    until_true 10 eval '! kill -0 "$saver" 2>/dev/null' || fail "the saver did not end"
    sleep 0.1
    wtype x &
    typing=$!
    shoot killed 0.5
    open=$(open_pixels killed)
    (( open == 0 )) || fail "round $round: 100 ms after the kill $open pixels of the desktop or the window show"
    wait "$typing"
    until_true 10 eval '[[ -n $(saver_pid) && $(saver_pid) != "$saver" ]]' ||
        fail "round $round: the guard started no new saver"
    until_true 10 saver_drawing 0.25 || fail "round $round: the new saver did not come up"
    dismiss_prompt
done
leaked=$(leaked_keys)
[[ -z $leaked ]] || fail "during the kills the window got: $leaked"
echo "20 kills in $((SECONDS - started)) s: never open 100 ms after a kill, no key reached the window"
unlock_and_check
echo PASS
