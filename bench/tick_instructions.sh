#!/usr/bin/env bash
# Instructions the running saver executes per timer tick, in its steady state: `zandrin /s`
# (Sound off, its seed fixed by fixed_time_shim.c) runs under callgrind on an Xvfb of the
# given size; collection is switched on after the warm-up, once the trails are full, and
# dumped after the measured interval. Ticks are counted as the calls of the model's
# draw phase, one a tick. Prints the instructions per tick and the functions with the
# largest inclusive share of them.
#
#   bench/tick_instructions.sh [-s WxH] [-w WARMUP] [-m SECONDS] [-n TOP] [ZANDRIN]
#
# Defaults: 1920x1080, 15 s warm-up (the program runs some 50 times slower under
# callgrind, and its start as well), 20 s measured, the top 30 functions. Needs Xvfb,
# xdpyinfo, cc and valgrind. KEEP=FOLDER keeps the callgrind output there.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
size=1920x1080
warmup=15
seconds=20
top=30
while getopts s:w:m:n: option; do
    case $option in
    s) size=$OPTARG ;;
    w) warmup=$OPTARG ;;
    m) seconds=$OPTARG ;;
    n) top=$OPTARG ;;
    *) exit 2 ;;
    esac
done
shift $(( OPTIND - 1 ))
zandrin=${1:-$here/../build/zandrin}

for tool in Xvfb xdpyinfo cc valgrind callgrind_control callgrind_annotate; do
    command -v "$tool" >/dev/null || { echo "tick_instructions: $tool is not installed" >&2; exit 2; }
done
[[ -x $zandrin ]] || { echo "tick_instructions: no program at $zandrin (build it first)" >&2; exit 2; }

work=$(mktemp -d)
xvfb_pid=
program_pid=
cleanup() {
    [[ -n $program_pid ]] && kill "$program_pid" 2>/dev/null || true
    [[ -n $xvfb_pid ]] && kill "$xvfb_pid" 2>/dev/null || true
    wait 2>/dev/null || true
    [[ -n ${KEEP:-} ]] && cp "$work"/callgrind.out* "$KEEP"/ 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

cc -shared -fPIC -O2 -o "$work/fixed_time_shim.so" "$here/fixed_time_shim.c"
mkdir -p "$work/windir" "$work/runtime"
chmod 700 "$work/runtime"
printf '[ScreenSaver.Zandorine]\nSound=0\n' >"$work/windir/CONTROL.INI"

# The server picks a free display number itself and writes it to fd 3.
: >"$work/display"
Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp -noreset 3>"$work/display" >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 100); do
    [[ -s $work/display ]] && DISPLAY=:$(head -1 "$work/display") xdpyinfo >/dev/null 2>&1 && break
    sleep 0.1
done
display=:$(head -1 "$work/display")

DISPLAY=$display ZANDORINE_WINDIR=$work/windir XDG_RUNTIME_DIR=$work/runtime \
    SDL_AUDIODRIVER=dummy FIXED_TIME=1700000000 LD_PRELOAD=$work/fixed_time_shim.so \
    valgrind --tool=callgrind --instr-atstart=no --trace-children=yes --callgrind-out-file="$work/callgrind.out" \
    "$zandrin" /s >"$work/program.log" 2>&1 &
program_pid=$!
sleep "$warmup"
kill -0 "$program_pid" 2>/dev/null || { echo "tick_instructions: the saver ended early:" >&2; cat "$work/program.log" >&2; exit 1; }
callgrind_control -i on "$program_pid" >/dev/null 2>&1
sleep "$seconds"
callgrind_control -d "$program_pid" >/dev/null 2>&1
# The request is taken up at the program's next turn; the dump is complete once its
# totals line is written.
out=
for _ in $(seq 300); do
    out=$(ls "$work"/callgrind.out.* 2>/dev/null | head -1 || true)
    [[ -n $out ]] && grep -q '^totals:' "$out" && break
    out=
    sleep 0.1
done
kill -KILL "$program_pid" 2>/dev/null || true
wait "$program_pid" 2>/dev/null || true
program_pid=
[[ -n $out ]] || { echo "tick_instructions: no callgrind dump" >&2; exit 1; }
ticks=$(awk '
    /^c?fn=\(/ {
        id = $1; sub(/^c?fn=/, "", id); sub(/\).*/, ")", id)
        name = $0; sub(/^c?fn=\([0-9]+\) ?/, "", name)
        if (name != "") names[id] = name
        callee = ($0 ~ /^cfn=/) ? names[id] : ""
        next
    }
    /^calls=/ && callee ~ /^PolygonDrawPhase(\(|$)/ { split($1, c, "="); n += c[2] }
    END { print n + 0 }' "$out")
total=$(awk '/^summary:|^totals:/ { print $2; exit }' "$out")
[[ $ticks -gt 0 ]] || { echo "tick_instructions: no tick was measured" >&2; exit 1; }
echo "tick_instructions: $size, ${seconds} s measured: $ticks ticks, $total instructions," \
    "$(( total / ticks )) a tick"
callgrind_annotate --inclusive=yes "$out" 2>/dev/null |
    awk -v ticks="$ticks" -v top="$top" '
        /^-+$/ { ++rules; next }
        rules >= 3 && $1 ~ /^[0-9,]+$/ && shown < top {
            ir = $1; gsub(",", "", ir)
            $1 = ""; $2 = ""
            printf "%8.0f  %s\n", ir / ticks, substr($0, 3)
            ++shown
        }'
