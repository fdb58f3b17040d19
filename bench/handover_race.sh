#!/usr/bin/env bash
# How often an attacker that asks for the keyboard grab in a tight loop wins it while a
# protected saver's guard hands the screen to the saver: ROUNDS locks (default 20), each
# with handover_grabber.c asking from the moment the guard holds the screen until 3 s
# later; prints in how many of them it got the keyboard at least once, and how many grabs
# it got in all.
#
#   bench/handover_race.sh [ZANDRIN] [ROUNDS]
#
# Use a build without sanitizers. Needs Xvfb, xdpyinfo and cc.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
zandrin=${1:-$here/../build/zandrin}
rounds=${2:-20}
source "$here/locked_xvfb.sh"
locked_xvfb_start handover_race "$zandrin" 1280x720
cc -O2 -o "$work/handover_grabber" "$here/handover_grabber.c" -lX11

open_rounds=0
grabs=0
for round in $(seq "$rounds"); do
    "$work/handover_grabber" 3000 >"$work/answer" &
    grabber=$!
    "$zandrin" /s 2>"$work/lock.log" &
    lock=$!
    lock_pids=$lock
    wait "$grabber" || true
    read -r word count <"$work/answer" || true
    [[ $word == won ]] || {
        echo "handover_race: round $round: the guard never held the screen" >&2
        cat "$work/lock.log" >&2
        exit 1
    }
    (( count > 0 )) && open_rounds=$(( open_rounds + 1 ))
    grabs=$(( grabs + count ))
    saver=$(pgrep -P "$lock" || true)
    # shellcheck disable=SC2086 # one pid per word
    kill -9 $lock $saver 2>/dev/null || true
    wait "$lock" 2>/dev/null || true
    for pid in $saver; do
        while kill -0 "$pid" 2>/dev/null; do sleep 0.05; done
    done
    lock_pids=
    sleep 0.3
done
echo "a tight-loop grabber got the keyboard in $open_rounds of $rounds hand-overs ($grabs grabs in all)"
