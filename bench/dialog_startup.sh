#!/usr/bin/env bash
# Time from exec to the first present of the setup dialog: `zandrin /c` under Xvfb
# (display :56, 1024 x 768), several runs.
#
#   bench/dialog_startup.sh [ZANDRIN] [RUNS]
#
# The program is run with ZANDORINE_TRACE_FIRST_PRESENT=1, which makes the SDL
# backend print the real time of its first present on stderr; the script takes the
# time just before the exec and prints the difference per run, then the median.
# Each dialog is closed with Esc (Cancel writes nothing). Needs Xvfb and xdotool.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
zandrin=${1:-$here/../build/zandrin}
runs=${2:-5}
number=56
while [[ -e /tmp/.X$number-lock || -e /tmp/.X11-unix/X$number ]]; do number=$(( number + 1 )); done
display=:$number

for tool in Xvfb xdpyinfo xdotool; do
    command -v "$tool" >/dev/null || { echo "dialog_startup: $tool is not installed" >&2; exit 2; }
done
[[ -x $zandrin ]] || { echo "dialog_startup: no program at $zandrin (build it first)" >&2; exit 2; }

work=$(mktemp -d)
xvfb_pid=
dialog_pid=
cleanup() {
    [[ -n $dialog_pid ]] && kill "$dialog_pid" 2>/dev/null || true
    [[ -n $xvfb_pid ]] && kill "$xvfb_pid" 2>/dev/null || true
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

Xvfb "$display" -screen 0 1024x768x24 -nolisten tcp -noreset >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 50); do
    DISPLAY=$display xdpyinfo >/dev/null 2>&1 && break
    sleep 0.1
done
mkdir -p "$work/windir" "$work/runtime"
chmod 700 "$work/runtime"

results=()
for run in $(seq "$runs"); do
    log=$work/run$run.log
    # The shell notes the time and then replaces itself with the program, so the
    # time is taken right before the exec.
    DISPLAY=$display ZANDORINE_WINDIR=$work/windir XDG_RUNTIME_DIR=$work/runtime \
        ZANDORINE_TRACE_FIRST_PRESENT=1 SDL_AUDIODRIVER=dummy \
        bash -c 'date +%s.%N >"$0.start"; exec "$1" /c' "$log" "$zandrin" 2>"$log" &
    dialog_pid=$!
    stamp=
    for _ in $(seq 100); do
        stamp=$(sed -n 's/.*first present .*(realtime \([0-9.]*\)).*/\1/p' "$log")
        [[ -n $stamp ]] && break
        kill -0 "$dialog_pid" 2>/dev/null || break
        sleep 0.05
    done
    [[ -n $stamp ]] || { echo "run $run: no first present reported" >&2; cat "$log" >&2; exit 1; }
    start=$(cat "$log.start")
    ms=$(awk -v a="$start" -v b="$stamp" 'BEGIN { printf "%.1f", (b - a) * 1000 }')
    echo "run $run: $ms ms from exec to first present"
    results+=("$ms")
    DISPLAY=$display xdotool key Escape
    for _ in $(seq 50); do
        kill -0 "$dialog_pid" 2>/dev/null || break
        sleep 0.1
    done
    kill "$dialog_pid" 2>/dev/null || true
    wait "$dialog_pid" 2>/dev/null || true
    dialog_pid=
done
printf '%s\n' "${results[@]}" | sort -n | awk '{ v[NR] = $1 } END {
    printf "median %.1f ms over %d runs (target: within 60 ms)\n", v[int((NR + 1) / 2)], NR }'
