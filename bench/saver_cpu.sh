#!/usr/bin/env bash
# Whole-process cost of the running saver: `zandrin /s` full screen at 1920 x 1080
# under Xvfb (display :56) for 20 seconds.
#
#   bench/saver_cpu.sh [ZANDRIN] [SECONDS] [-- extra settings lines]
#
# Prints the program's CPU and the X server's CPU as a share of one core (user plus
# system time from /proc/PID/stat over the measured interval, which starts once the
# saver has been up for two seconds), their sum, and the program's peak resident set
# (VmHWM). Settings are the defaults (Clear Screen off: the trails move over the
# desktop image) unless lines for [ScreenSaver.Zandorine] follow "--", e.g.
#   bench/saver_cpu.sh build/zandrin 20 -- ClearScreen=1 Sound=1
# Needs Xvfb, xsetroot and xdotool.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
zandrin=${1:-$here/../build/zandrin}
seconds=${2:-20}
shift $(( $# > 2 ? 2 : $# ))
settings=()
if [[ ${1:-} == -- ]]; then
    shift
    settings=("$@")
fi
display=:56
warmup=2

for tool in Xvfb xsetroot xdotool; do
    command -v "$tool" >/dev/null || { echo "saver_cpu: $tool is not installed" >&2; exit 2; }
done
[[ -x $zandrin ]] || { echo "saver_cpu: no program at $zandrin (build it first)" >&2; exit 2; }

work=$(mktemp -d)
xvfb_pid=
saver_pid=
cleanup() {
    [[ -n $saver_pid ]] && kill "$saver_pid" 2>/dev/null || true
    [[ -n $xvfb_pid ]] && kill "$xvfb_pid" 2>/dev/null || true
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

[[ -e /tmp/.X${display#:}-lock ]] && { echo "saver_cpu: display $display is in use by another X server" >&2; exit 2; }
Xvfb "$display" -screen 0 1920x1080x24 -nolisten tcp -noreset >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 50); do
    DISPLAY=$display xdpyinfo >/dev/null 2>&1 && break
    kill -0 "$xvfb_pid" 2>/dev/null || { echo "saver_cpu: Xvfb did not start:" >&2; cat "$work/xvfb.log" >&2; exit 2; }
    sleep 0.1
done
DISPLAY=$display xsetroot -solid '#3a6ea5'

mkdir -p "$work/windir"
{
    echo "[ScreenSaver.Zandorine]"
    for line in "${settings[@]}"; do echo "$line"; done
} >"$work/windir/CONTROL.INI"

clk=$(getconf CLK_TCK)
# utime + stime of a process, in clock ticks.
ticks() { awk '{ sub(/^.*\) /, ""); print $12 + $13 }' "/proc/$1/stat"; }

DISPLAY=$display ZANDORINE_WINDIR=$work/windir SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy} \
    "$zandrin" /s >"$work/saver.log" 2>&1 &
saver_pid=$!
sleep "$warmup"
kill -0 "$saver_pid" 2>/dev/null || { echo "saver_cpu: the saver ended early:" >&2; cat "$work/saver.log" >&2; exit 1; }

saver_start=$(ticks "$saver_pid")
server_start=$(ticks "$xvfb_pid")
t_start=$(date +%s.%N)
sleep "$seconds"
saver_end=$(ticks "$saver_pid")
server_end=$(ticks "$xvfb_pid")
t_end=$(date +%s.%N)
peak_kb=$(awk '/^VmHWM:/ { print $2 }' "/proc/$saver_pid/status")

# A key ends the saver; it should go within a few seconds.
DISPLAY=$display xdotool key space
for _ in $(seq 50); do
    kill -0 "$saver_pid" 2>/dev/null || break
    sleep 0.1
done
ended=yes
kill -0 "$saver_pid" 2>/dev/null && ended=no

awk -v a="$saver_start" -v b="$saver_end" -v c="$server_start" -v d="$server_end" \
    -v t0="$t_start" -v t1="$t_end" -v hz="$clk" -v kb="$peak_kb" -v ended="$ended" 'BEGIN {
    wall = t1 - t0
    p = 100 * (b - a) / hz / wall
    s = 100 * (d - c) / hz / wall
    printf "interval        %.1f s at 1920x1080 (after %d s of start-up)\n", wall, '"$warmup"'
    printf "program CPU     %.2f %% of one core\n", p
    printf "X server CPU    %.2f %% of one core\n", s
    printf "together        %.2f %% of one core (target: at most 8 %%)\n", p + s
    printf "peak RSS        %.1f MB (target: under 30 MB)\n", kb / 1024
    printf "ended by a key  %s\n", ended
}'
cat "$work/saver.log" >&2
