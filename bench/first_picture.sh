#!/usr/bin/env bash
# Time from exec to the first picture of `zandrin /s` (Clear Screen off and on) against
# qix's, under one Xvfb, several runs each: the first request that puts something on the
# screen (a window mapped, a fill, an image, a line) and the first line (for qix its
# first PolyLine).
#
#   bench/first_picture.sh [-s WxH] [-r RUNS] [ZANDRIN]
#
# Both programs run with first_line_shim.c preloaded (built here into a temporary
# folder), which prints the real time once the X server has those requests; the script
# takes the time right before the exec and prints the medians and each run's figures. Defaults: 1920x1080, 5 runs. Needs Xvfb, xdpyinfo, cc and qix
# (Debian package xscreensaver-data-extra; QIX=none leaves it out).
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
size=1920x1080
runs=5
while getopts s:r: option; do
    case $option in
    s) size=$OPTARG ;;
    r) runs=$OPTARG ;;
    *) exit 2 ;;
    esac
done
shift $(( OPTIND - 1 ))
zandrin=${1:-$here/../build/zandrin}
qix=${QIX:-/usr/libexec/xscreensaver/qix}

for tool in Xvfb xdpyinfo cc; do
    command -v "$tool" >/dev/null || { echo "first_picture: $tool is not installed" >&2; exit 2; }
done
[[ -x $zandrin ]] || { echo "first_picture: no program at $zandrin (build it first)" >&2; exit 2; }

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

cc -shared -fPIC -O2 -o "$work/first_line_shim.so" "$here/first_line_shim.c" -ldl -lX11

# The server picks a free display number itself and writes it to fd 3.
: >"$work/display"
Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp -noreset 3>"$work/display" >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 100); do
    [[ -s $work/display ]] && DISPLAY=:$(head -1 "$work/display") xdpyinfo >/dev/null 2>&1 && break
    sleep 0.1
done
display=:$(head -1 "$work/display")
mkdir -p "$work/runtime"
chmod 700 "$work/runtime"

# run_once LOG COMMAND...: prints "PICTURE LINE CPU": the milliseconds from exec to the first
# picture request and to the first line request, and the processor milliseconds used by
# the first picture.
run_once() {
    local log=$1
    shift
    # $EPOCHREALTIME is read by the shell that then replaces itself with the program.
    DISPLAY=$display XDG_RUNTIME_DIR=$work/runtime SDL_AUDIODRIVER=dummy \
        LD_PRELOAD=$work/first_line_shim.so \
        bash -c 'echo "$EPOCHREALTIME" >"$0.start"; exec "$@"' "$log" "$@" 2>"$log" &
    program_pid=$!
    for _ in $(seq 200); do
        grep -q '^first line request' "$log" && break
        kill -0 "$program_pid" 2>/dev/null || break
        sleep 0.02
    done
    kill "$program_pid" 2>/dev/null || true
    wait "$program_pid" 2>/dev/null || true
    program_pid=
    grep -q '^first line request' "$log" || { echo "first_picture: no line request seen:" >&2; cat "$log" >&2; exit 1; }
    awk -v a="$(cat "$log.start")" '
        $1 == "first" && $2 == "picture" { picture = ($5 - a) * 1000; cpu = $7 }
        $1 == "first" && $2 == "line" { line = ($5 - a) * 1000 }
        END { printf "%.1f %.1f %.1f\n", picture, line, cpu }' "$log"
}

# series NAME COMMAND...: RUNS runs, then the medians.
series() {
    local name=$1
    shift
    local run
    : >"$work/series"
    for run in $(seq "$runs"); do
        run_once "$work/run-$RANDOM.log" "$@" >>"$work/series"
    done
    awk -v name="$name" '
        function median(v, n,   i, j, t) {
            for (i = 2; i <= n; ++i) for (j = i; j > 1 && v[j - 1] > v[j]; --j) { t = v[j]; v[j] = v[j - 1]; v[j - 1] = t }
            return v[int((n + 1) / 2)]
        }
        { p[NR] = $1; l[NR] = $2; c[NR] = $3; runs = runs sprintf(" %.0f/%.0f", $1, $2) }
        END { printf "%-26s picture %6.1f ms  line %6.1f ms  cpu by picture %5.1f ms  (picture/line:%s)\n",
                     name, median(p, NR), median(l, NR), median(c, NR), runs }' "$work/series"
}

echo "first_picture: $size, $runs runs each, medians in ms from exec"
for clear in 0 1; do
    mkdir -p "$work/windir$clear"
    printf '[ScreenSaver.Zandorine]\nClearScreen=%s\n' "$clear" >"$work/windir$clear/CONTROL.INI"
    ZANDORINE_WINDIR=$work/windir$clear series "zandrin /s ClearScreen=$clear" "$zandrin" /s
done
if [[ $qix != none ]]; then
    series "qix -root" "$qix" -root -hollow -count 3 -poly 4 -segments 15 -delay 24400
fi
