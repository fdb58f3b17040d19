#!/usr/bin/env bash
# A protected saver on Wayland fails closed. Its guard (zandrin-wlguard) holds the
# compositor's input lock and black overlay surfaces whenever no saver shows: a saver
# ended by SIGKILL, SIGSEGV or SIGTERM leaves, 200 ms later, no pixel of the desktop or of
# the native window on either output, and nothing typed reaches that window (it
# had the keyboard focus before the lock) from then on; the guard starts the saver again. SIGTERM,
# SIGINT, SIGHUP, SIGQUIT, SIGUSR1 and the like to the guard change nothing. The restarted saver shows the prompt on
# a key, and the right password ends everything with exit code 0, leaving no process and
# no surface of the lock.
#
#   guard_test.sh ZANDRIN BUILD_DIR CLIENTS_DIR
#
# Screenshots (the cover right after a kill, the prompt after the restarts) are kept in
# BUILD_DIR/wayland-shots/ for a look.
set -uo pipefail
zandrin=${1:?usage: guard_test.sh ZANDRIN BUILD_DIR CLIENTS_DIR}
build=${2:?usage: guard_test.sh ZANDRIN BUILD_DIR CLIENTS_DIR}
wl_clients_dir=${3:?usage: guard_test.sh ZANDRIN BUILD_DIR CLIENTS_DIR}
source "$(dirname "$0")/sway_session.sh"
source "$(dirname "$0")/guard_session.sh"

guard_session_start
keep_shots now saver
echo "the protected saver covers both outputs"

for signal in KILL SEGV TERM; do
    saver=$(saver_pid)
    [[ -n $saver ]] || fail "$signal: no saver runs under the guard"
    kill -"$signal" "$saver"
    # From the moment the saver is gone (a saver built with the address sanitizer
    # takes a while to end on SIGSEGV).
    until_true 10 eval '! kill -0 "$saver" 2>/dev/null' || fail "the saver did not end"
    # The guard's cover as soon as a screenshot can be had, kept for a look.
    [[ $signal == KILL ]] && { shoot ended; keep_shots ended at_kill; }
    sleep 0.2
    # Typed while the next saver starts.
    wtype -d 15 abcdefghij &
    typing=$!
    shoot killed
    open=$(open_pixels killed)
    (( open == 0 )) || fail "$signal: 200 ms after the saver's end $open pixels of the desktop or the window show"
    wait "$typing"
    until_true 10 eval '[[ -n $(saver_pid) && $(saver_pid) != "$saver" ]]' ||
        fail "$signal: the guard started no new saver"
    until_true 10 saver_drawing || fail "$signal: the new saver did not come up on both outputs"
    leaked=$(leaked_keys)
    [[ -z $leaked ]] || fail "$signal: the window got: $leaked"
    dismiss_prompt
    echo "$signal: covered 200 ms after the end, nothing typed reached the window, a new saver runs"
done

saver=$(saver_pid)
for signal in TERM INT HUP QUIT USR1 USR2 ALRM TSTP RTMIN+3; do kill -s "$signal" "$guard_pid"; done
sleep 0.5
running || fail "a signal ended the guard"
[[ $(saver_pid) == "$saver" ]] || fail "a signal to the guard ended the saver"
saver_drawing || fail "after signals to the guard the saver no longer covers both outputs"
echo "SIGTERM, SIGINT, SIGHUP, SIGQUIT, SIGUSR1/2, SIGALRM, SIGTSTP and a real-time signal to the guard changed nothing"

unlock_and_check
echo "the restarted saver showed the prompt; the right password ended the lock with 0"
echo PASS
