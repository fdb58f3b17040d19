#!/usr/bin/env bash
# The guard of a protected saver, measured: the time from exec of `zandrin /s` until both
# grabs are held and the screen is covered (median of 5), and, while the saver it runs is
# healthy, the guard's processor time over 10 s and its resident memory. Goals: at most
# 15 ms, no processor time (it sleeps in poll), at most 2 MB.
#
#   bench/guard.sh [ZANDRIN]
#
# Use a build without sanitizers (scripts/build.sh build ...). Needs Xvfb, xdpyinfo and cc.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
zandrin=${1:-$here/../build/zandrin}
runs=5
source "$here/locked_xvfb.sh"
locked_xvfb_start guard "$zandrin" 1920x1080
cc -O2 -o "$work/lock_start_probe" "$here/lock_start_probe.c" -lX11

ticks=$(getconf CLK_TCK)
cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }
times=()
for run in $(seq "$runs"); do
    read -r ms guard < <("$work/lock_start_probe" "$zandrin" /s)
    [[ $ms != timeout ]] || { echo "guard: run $run never locked" >&2; exit 1; }
    times+=("$ms")
    lock_pids="$guard $(pgrep -P "$guard" || true)"
    if (( run == runs )); then
        sleep 3 # the saver is up and the guard has handed the screen over
        saver=$(pgrep -P "$guard" || true)
        before=$(cpu_ticks "$guard")
        sleep 10
        after=$(cpu_ticks "$guard")
        rss=$(awk '/^VmRSS/ { print $2 }' "/proc/$guard/status")
        echo "guard while the saver ($saver) is healthy: $(( (after - before) * 1000 / ticks )) ms of processor time in 10 s, resident $rss kB"
    fi
    # shellcheck disable=SC2086 # one pid per word
    kill -9 $lock_pids 2>/dev/null || true
    sleep 0.5
    lock_pids=
done
sorted=$(printf '%s\n' "${times[@]}" | sort -n | tr '\n' ' ')
median=$(printf '%s\n' "${times[@]}" | sort -n | sed -n "$(( (runs + 1) / 2 ))p")
echo "exec to both grabs held and the screen covered: median $median ms (runs: $sorted)"
