#!/usr/bin/env bash
# Whole-process cost of the running saver against the XScreenSaver hack qix doing the
# same work (three hollow four-sided polygons with 15-copy trails at 40 frames a second),
# in one run on one Xvfb: `zandrin /s` full screen, then `qix -root`, one after the
# other, PAIRS times. Each run warms up until both trails are full, then is measured.
#
#   bench/saver_cpu.sh [-s WxH] [-p PAIRS] [-w WARMUP] [-m SECONDS] [ZANDRIN] [-- settings...]
#
# Defaults: 1920x1080, 3 pairs, 8 s warm-up, 20 s measured.
# CPU is the time on a processor of all the threads of a process (/proc/PID/task/*/schedstat,
# in nanoseconds) over the measured interval, as a share of one core, for the program
# and for the X server; the ratio of a pair is (zandrin + server) / (qix + server), and
# the result is the median of the ratios. Peak RSS is VmHWM. Settings are the saver's
# defaults unless lines for [ScreenSaver.Zandorine] follow "--", e.g.
#   bench/saver_cpu.sh build/zandrin -- ClearScreen=1 Sound=1
# With QIX=none only the saver is measured. Needs Xvfb, xsetroot, xdpyinfo and qix
# (Debian package xscreensaver-data-extra: apt-get install xscreensaver-data-extra).
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
size=1920x1080
pairs=3
warmup=8
seconds=20
while getopts s:p:w:m: option; do
    case $option in
    s) size=$OPTARG ;;
    p) pairs=$OPTARG ;;
    w) warmup=$OPTARG ;;
    m) seconds=$OPTARG ;;
    *) exit 2 ;;
    esac
done
shift $(( OPTIND - 1 ))
zandrin=$here/../build/zandrin
if [[ $# -gt 0 && $1 != -- ]]; then
    zandrin=$1
    shift
fi
settings=()
if [[ ${1:-} == -- ]]; then
    shift
    settings=("$@")
fi
qix=${QIX:-/usr/libexec/xscreensaver/qix}
qix_args=(-root -hollow -count 3 -poly 4 -segments 15 -delay 24400)

for tool in Xvfb xsetroot xdpyinfo; do
    command -v "$tool" >/dev/null || { echo "saver_cpu: $tool is not installed" >&2; exit 2; }
done
[[ -x $zandrin ]] || { echo "saver_cpu: no program at $zandrin (build it first)" >&2; exit 2; }
if [[ $qix != none && ! -x $qix ]]; then
    echo "saver_cpu: no qix at $qix (apt-get install xscreensaver-data-extra, or QIX=none)" >&2
    exit 2
fi

work=$(mktemp -d)
xvfb_pid=
program_pid=
cleanup() {
    [[ -n $program_pid ]] && kill "$program_pid" 2>/dev/null || true
    [[ -n $xvfb_pid ]] && kill "$xvfb_pid" 2>/dev/null || true
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

number=56
while [[ -e /tmp/.X$number-lock || -e /tmp/.X11-unix/X$number ]]; do number=$(( number + 1 )); done
display=:$number
Xvfb "$display" -screen 0 "${size}x24" -nolisten tcp -noreset >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 100); do
    DISPLAY=$display xdpyinfo >/dev/null 2>&1 && break
    kill -0 "$xvfb_pid" 2>/dev/null || { echo "saver_cpu: Xvfb did not start:" >&2; cat "$work/xvfb.log" >&2; exit 2; }
    sleep 0.1
done
DISPLAY=$display xsetroot -solid '#3a6ea5'

mkdir -p "$work/windir" "$work/runtime"
chmod 700 "$work/runtime"
{
    echo "[ScreenSaver.Zandorine]"
    for line in "${settings[@]}"; do echo "$line"; done
} >"$work/windir/CONTROL.INI"

# Nanoseconds on a processor of all threads of a process (clock ticks of /proc/PID/stat
# are too coarse for programs that use one per cent of a core).
ticks() { cat /proc/"$1"/task/*/schedstat 2>/dev/null | awk '{ n += $1 } END { printf "%.0f\n", n }'; }

# measure NAME COMMAND...: runs the command on the display, warms up, measures, ends it,
# and prints "program% server% peakMB".
measure() {
    local name=$1
    shift
    DISPLAY=$display ZANDORINE_WINDIR=$work/windir XDG_RUNTIME_DIR=$work/runtime \
        SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy} "$@" >"$work/$name.log" 2>&1 &
    program_pid=$!
    sleep "$warmup"
    kill -0 "$program_pid" 2>/dev/null || { echo "saver_cpu: $name ended early:" >&2; cat "$work/$name.log" >&2; exit 1; }
    local p0 s0 t0 p1 s1 t1 kb
    p0=$(ticks "$program_pid")
    s0=$(ticks "$xvfb_pid")
    t0=$(date +%s.%N)
    sleep "$seconds"
    p1=$(ticks "$program_pid")
    s1=$(ticks "$xvfb_pid")
    t1=$(date +%s.%N)
    kb=$(awk '/^VmHWM:/ { print $2 }' "/proc/$program_pid/status")
    kill "$program_pid" 2>/dev/null || true
    wait "$program_pid" 2>/dev/null || true
    program_pid=
    awk -v a="$p0" -v b="$p1" -v c="$s0" -v d="$s1" -v t0="$t0" -v t1="$t1" -v kb="$kb" \
        'BEGIN { w = t1 - t0; printf "%.3f %.3f %.1f\n", (b - a) / 1e7 / w, (d - c) / 1e7 / w, kb / 1024 }'
}

echo "saver_cpu: $size, $pairs pairs, ${warmup} s warm-up, ${seconds} s measured; settings: ${settings[*]:-defaults}"
printf '%-5s %26s   %26s   %s\n' pair "zandrin (program+server)" "qix (program+server)" ratio
ratios=()
for pair in $(seq "$pairs"); do
    read -r zp zs zmb < <(measure zandrin "$zandrin" /s)
    if [[ $qix == none ]]; then
        printf '%-5s %8.2f %% + %5.2f %% = %5.2f %%  %5.1f MB\n' "$pair" "$zp" "$zs" "$(awk -v a="$zp" -v b="$zs" 'BEGIN { print a + b }')" "$zmb"
        continue
    fi
    read -r qp qs qmb < <(measure qix "$qix" "${qix_args[@]}")
    ratio=$(awk -v a="$zp" -v b="$zs" -v c="$qp" -v d="$qs" 'BEGIN { printf "%.3f", (a + b) / (c + d) }')
    ratios+=("$ratio")
    awk -v pair="$pair" -v zp="$zp" -v zs="$zs" -v zmb="$zmb" -v qp="$qp" -v qs="$qs" -v qmb="$qmb" -v r="$ratio" 'BEGIN {
        printf "%-5s %5.2f %% + %5.2f %% = %5.2f %%   %5.2f %% + %5.2f %% = %5.2f %%   %s   (peak RSS %.1f MB vs %.1f MB)\n",
            pair, zp, zs, zp + zs, qp, qs, qp + qs, r, zmb, qmb }'
done
if (( ${#ratios[@]} )); then
    printf '%s\n' "${ratios[@]}" | sort -n | awk '{ v[NR] = $1 } END {
        printf "median ratio %.3f of qix over %d pairs\n", v[int((NR + 1) / 2)], NR }'
fi
