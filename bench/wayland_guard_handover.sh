#!/usr/bin/env bash
# How long a Wayland session holds no input lock while a protected saver and its guard
# hand it over, and how long the guard takes to cover the outputs after a kill.
#
#   [ROUNDS=N] bench/wayland_guard_handover.sh ZANDRIN CLIENTS_DIR
#
# ZANDRIN is the program (build/zandrin, with zandrin-wlguard beside it); CLIENTS_DIR the
# folder of the Wayland test clients (build/tests/wayland). On a headless sway with one
# output, the lock starts and its saver is killed ROUNDS times (default 10). Guard and
# savers run with WAYLAND_DEBUG=1, whose lines carry the time each request was sent (in
# milliseconds, the same clock in every process); read from them:
#   handover: the guard's destroy of its input inhibitor to the saver's get_inhibitor,
#             the time in which no client holds the lock (an upper bound: each request
#             is handled by the compositor a moment after it was sent);
#   cover:    the kill to the guard's commit of its black buffer on the output;
# and the guard's processor time and memory while the last saver is healthy.
# Started by root, sway runs as the test user zandorine-wl (made when missing).
set -uo pipefail
rounds=${ROUNDS:-10}
program=${1:?usage: wayland_guard_handover.sh ZANDRIN CLIENTS_DIR}
wl_clients_dir=${2:?usage: wayland_guard_handover.sh ZANDRIN CLIENTS_DIR}
source "$(dirname "$0")/../tests/wayland/sway_session.sh"
need_tools sway pgrep python3
[[ -x $program ]] || fail "no program at $program (build it first)"
zandrin=$(install_program "$program")

sway_start 1024x768 none
write_settings "$wl_work/home/windir" '[ScreenSaver.Zandorine]' ClearScreen=1 PWProtected=1 \
    '[ScreenSaver]' Password=A46XgiM6
start_program lock WAYLAND_DEBUG=1 ZANDORINE_WINDIR="$wl_work/home/windir" "$zandrin" /s
guard=$program_pid
log=$wl_work/lock.log
handovers() { grep -c 'get_inhibitor' "$log"; }
# The first lock: the guard's own get_inhibitor, then the first saver's.
until_true 20 eval '(( $(handovers) >= 2 ))' || fail "the first saver took no input lock"
: >"$wl_work/kills"
for round in $(seq "$rounds"); do
    saver=$(pgrep -P "$guard" | head -n 1)
    [[ -n $saver ]] || fail "round $round: no saver"
    before=$(handovers)
    # The shell's own clock and kill, with nothing started between them.
    echo "$EPOCHREALTIME" >>"$wl_work/kills"
    kill -KILL "$saver"
    until_true 20 eval '(( $(handovers) > before ))' || fail "round $round: no new saver took the lock"
    sleep 0.5
done
# The guard while the last saver is healthy: processor time over 5 s, and memory.
cpu_ns() { awk '{ print $1 }' "/proc/$1/schedstat"; }
sleep 1
c0=$(cpu_ns "$guard")
sleep 5
c1=$(cpu_ns "$guard")
awk -v a="$c0" -v b="$c1" 'BEGIN { printf "guard     %.3f ms of processor time in 5 s while the saver is healthy\n", (b - a) / 1e6 }'
awk '/^VmRSS:|^VmHWM:/ { printf "guard     %s %.1f MB\n", $1, $2 / 1024 }' "/proc/$guard/status"
python3 - "$log" "$wl_work/kills" <<'PY'
import re, statistics, sys
line = re.compile(r"^\[\s*(\d+\.\d+)\]\s+(->)?\s*(\S+)")
events = []
for text in open(sys.argv[1], errors="replace"):
    m = line.match(text)
    if m: events.append((float(m.group(1)), text))
# As libwayland stamps its lines: milliseconds of the real-time clock's microseconds in
# 32 bits.
kills = [(round(float(k) * 1e6) % 2**32) / 1000 for k in open(sys.argv[2])]
gaps, covers = [], []
for i, (t, text) in enumerate(events):
    if "zwlr_input_inhibitor_v1@" in text and ".destroy()" in text:
        later = [u for u, x in events[i:] if "get_inhibitor" in x]
        if later: gaps.append(later[0] - t)
for k in kills:
    commits = [t for t, x in events if t > k and "wl_surface@" in x and ".attach(wl_buffer@" in x]
    if commits: covers.append(commits[0] - k)
def show(name, values):
    if values:
        print("%-9s n=%d  median %.3f ms  min %.3f  max %.3f" % (name, len(values), statistics.median(values), min(values), max(values)))
    else:
        print("%-9s none seen" % name)
show("handover", gaps)
show("cover", covers)
PY
