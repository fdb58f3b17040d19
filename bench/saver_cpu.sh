#!/usr/bin/env bash
# Whole-process cost of the running saver against the floor of its job and against the
# XScreenSaver hack qix doing the same work (three hollow four-sided polygons with 15-copy
# trails at 40 frames a second), in one run: for each screen size one Xvfb, and on it,
# ROUNDS times one after the other, `zandrin /s` with Sound off, `zandrin /s` with Sound
# on, the floor program (floor_polygons.c, built here) and `qix -root`. Each run warms
# up until the trails are full, then is measured.
#
#   bench/saver_cpu.sh [-s SIZES] [-r ROUNDS] [-w WARMUP] [-m SECONDS] [-c CPUS] [ZANDRIN]
#                      [-- settings...]
#
# Defaults: sizes 640x480,1920x1080,3840x2160, 3 rounds, 8 s warm-up, 20 s measured, all
# processes (Xvfb included) pinned to the cores 0,1. The saver's time() is fixed by a
# preloaded shim (fixed_time_shim.c), so it seeds its generator as the floor program is
# seeded and both draw the same lines.
#
# Per program: CPU (the time on a processor of all its threads, from
# /proc/PID/task/*/schedstat, over the measured interval, as a share of one core), the X
# server's CPU over the same interval, their sum, wakeups a second (voluntary context
# switches of all threads) and peak RSS (VmHWM). Each figure is the median over the
# rounds; the ratios to the floor are medians of each round's ratios. Settings lines for
# [ScreenSaver.Zandorine] after "--" apply to both saver runs (Sound is set by the
# script). QIX=none leaves qix out. Needs Xvfb, xsetroot, xdpyinfo, taskset, cc and qix
# (Debian package xscreensaver-data-extra).
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
sizes=640x480,1920x1080,3840x2160
rounds=3
warmup=8
seconds=20
cpus=0,1
while getopts s:r:p:w:m:c: option; do
    case $option in
    s) sizes=$OPTARG ;;
    r | p) rounds=$OPTARG ;;
    w) warmup=$OPTARG ;;
    m) seconds=$OPTARG ;;
    c) cpus=$OPTARG ;;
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
# The saver seeds with the low 16 bits of the time.
fixed_time=1700000000
seed=$(( fixed_time & 0xFFFF ))

for tool in Xvfb xsetroot xdpyinfo taskset cc; do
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

cc -O2 -o "$work/floor_polygons" "$here/floor_polygons.c" -lX11
cc -shared -fPIC -O2 -o "$work/fixed_time_shim.so" "$here/fixed_time_shim.c"
mkdir -p "$work/runtime"
chmod 700 "$work/runtime"
for sound in 0 1; do
    mkdir -p "$work/windir$sound"
    {
        echo "[ScreenSaver.Zandorine]"
        for line in "${settings[@]}"; do echo "$line"; done
        echo "Sound=$sound"
    } >"$work/windir$sound/CONTROL.INI"
done

# Nanoseconds on a processor of all threads of a process (clock ticks of /proc/PID/stat
# are too coarse for programs that use one per cent of a core).
cpu_ns() { cat /proc/"$1"/task/*/schedstat 2>/dev/null | awk '{ n += $1 } END { printf "%.0f\n", n }'; }
wakeups() {
    cat /proc/"$1"/task/*/status 2>/dev/null |
        awk '/^voluntary_ctxt_switches:/ { n += $2 } END { printf "%.0f\n", n }'
}

start_xvfb() {
    # The server picks a free display number itself and writes it to fd 3.
    : >"$work/display"
    taskset -c "$cpus" Xvfb -displayfd 3 -screen 0 "${1}x24" -nolisten tcp -noreset \
        3>"$work/display" >"$work/xvfb.log" 2>&1 &
    xvfb_pid=$!
    for _ in $(seq 100); do
        [[ -s $work/display ]] && DISPLAY=:$(head -1 "$work/display") xdpyinfo >/dev/null 2>&1 && break
        kill -0 "$xvfb_pid" 2>/dev/null || { echo "saver_cpu: Xvfb did not start:" >&2; cat "$work/xvfb.log" >&2; exit 2; }
        sleep 0.1
    done
    display=:$(head -1 "$work/display")
    DISPLAY=$display xsetroot -solid '#3a6ea5'
}

stop_xvfb() {
    kill "$xvfb_pid" 2>/dev/null || true
    wait "$xvfb_pid" 2>/dev/null || true
    xvfb_pid=
}

# measure NAME WINDIR COMMAND...: runs the command on the display, warms up, measures, ends
# it, and prints "program% server% wakeups/s peakMB".
measure() {
    local name=$1 windir=$2
    shift 2
    DISPLAY=$display ZANDORINE_WINDIR=$windir XDG_RUNTIME_DIR=$work/runtime \
        SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy} FIXED_TIME=$fixed_time \
        taskset -c "$cpus" "$@" >"$work/$name.log" 2>&1 &
    program_pid=$!
    sleep "$warmup"
    kill -0 "$program_pid" 2>/dev/null || { echo "saver_cpu: $name ended early:" >&2; cat "$work/$name.log" >&2; exit 1; }
    local p0 s0 w0 t0 p1 s1 w1 t1 kb
    p0=$(cpu_ns "$program_pid")
    s0=$(cpu_ns "$xvfb_pid")
    w0=$(wakeups "$program_pid")
    t0=$(date +%s.%N)
    sleep "$seconds"
    p1=$(cpu_ns "$program_pid")
    s1=$(cpu_ns "$xvfb_pid")
    w1=$(wakeups "$program_pid")
    t1=$(date +%s.%N)
    kb=$(awk '/^VmHWM:/ { print $2 }' "/proc/$program_pid/status")
    kill "$program_pid" 2>/dev/null || true
    wait "$program_pid" 2>/dev/null || true
    program_pid=
    awk -v a="$p0" -v b="$p1" -v c="$s0" -v d="$s1" -v e="$w0" -v f="$w1" -v t0="$t0" -v t1="$t1" -v kb="$kb" \
        'BEGIN { w = t1 - t0; printf "%.3f %.3f %.1f %.1f\n", (b - a) / 1e7 / w, (d - c) / 1e7 / w, (f - e) / w, kb / 1024 }'
}

echo "saver_cpu: $rounds rounds, ${warmup} s warm-up, ${seconds} s measured, pinned to cores $cpus;" \
    "settings: ${settings[*]:-defaults}; seed $seed"
IFS=, read -r -a size_list <<<"$sizes"
for size in "${size_list[@]}"; do
    start_xvfb "$size"
    : >"$work/results"
    for round in $(seq "$rounds"); do
        for index in 0 1 2 3; do
            case $index in
            0 | 1) line=$(measure "zandrin$index" "$work/windir$index" env LD_PRELOAD="$work/fixed_time_shim.so" "$zandrin" /s) ;;
            2) line=$(measure floor "$work/windir0" "$work/floor_polygons" -seed "$seed") ;;
            3)
                [[ $qix == none ]] && continue
                line=$(measure qix "$work/windir0" "$qix" "${qix_args[@]}")
                ;;
            esac
            echo "$round $index $line" >>"$work/results"
        done
    done
    stop_xvfb
    echo
    echo "$size (medians of $rounds rounds)"
    printf '%-17s %9s %9s %9s %9s %8s %10s %10s\n' program "program%" "server%" "sum%" "wakeups/s" "peak MB" "prog/floor" "sum/floor"
    awk '
        function median(v, n,   i, j, t) {
            for (i = 2; i <= n; ++i) for (j = i; j > 1 && v[j - 1] > v[j]; --j) { t = v[j]; v[j] = v[j - 1]; v[j - 1] = t }
            return v[int((n + 1) / 2)]
        }
        { r = $1; k = $2; p[r, k] = $3; s[r, k] = $4; w[r, k] = $5; m[r, k] = $6; seen[k] = 1; if (r > rounds) rounds = r }
        END {
            split("zandrin_Sound=0 zandrin_Sound=1 floor qix", label, " ")
            for (k = 0; k <= 3; ++k) {
                if (!(k in seen)) continue
                n = 0
                for (r = 1; r <= rounds; ++r) {
                    if (!((r, k) in p)) continue
                    ++n
                    vp[n] = p[r, k]; vs[n] = s[r, k]; vt[n] = p[r, k] + s[r, k]; vw[n] = w[r, k]; vm[n] = m[r, k]
                    fp = p[r, 2]; ft = p[r, 2] + s[r, 2]
                    rp[n] = fp > 0 ? p[r, k] / fp : 0
                    rt[n] = ft > 0 ? (p[r, k] + s[r, k]) / ft : 0
                }
                name = label[k + 1]; gsub("_", " ", name)
                printf "%-17s %9.3f %9.3f %9.3f %9.1f %8.1f %10.2f %10.2f\n", name, median(vp, n), median(vs, n),
                    median(vt, n), median(vw, n), median(vm, n), median(rp, n), median(rt, n)
            }
        }' "$work/results"
done
