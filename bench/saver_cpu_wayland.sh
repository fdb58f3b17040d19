#!/usr/bin/env bash
# What the running saver costs on a Wayland compositor against the same saver on an X
# server: `zandrin /s` full screen on one headless sway output (pixman renderer), then on
# an Xvfb screen of the same size, PAIRS times. Each run warms up, then is measured.
#
#   [SIZE=WxH] [PAIRS=N] [WARMUP=S] [MEASURE=S] bench/saver_cpu_wayland.sh ZANDRIN CLIENTS_DIR [-- settings...]
#
# ZANDRIN is the program (build/zandrin); CLIENTS_DIR the folder of the Wayland test
# clients (build/tests/wayland). Defaults: 1920x1080, 3 pairs, 8 s warm-up, 20 s measured.
# Per run: CPU as a share of one core of the program and of the display server (sway or
# Xvfb; all threads, from /proc/PID/task/*/schedstat), the program's wakeups per second
# (voluntary context switches of all its threads: each is a sleep that ended), and its peak
# RSS (VmHWM). Settings are the saver's defaults unless lines for [ScreenSaver.Zandorine]
# follow "--". Started by root, sway runs as the test user zandorine-wl (made when missing).
# Needs sway, Xvfb, xdpyinfo, python3.
set -uo pipefail

size=${SIZE:-1920x1080}
pairs=${PAIRS:-3}
warmup=${WARMUP:-8}
seconds=${MEASURE:-20}
program=${1:?usage: saver_cpu_wayland.sh ZANDRIN CLIENTS_DIR [-- settings...]}
wl_clients_dir=${2:?usage: saver_cpu_wayland.sh ... ZANDRIN CLIENTS_DIR}
shift 2
settings=()
if [[ ${1:-} == -- ]]; then
    shift
    settings=("$@")
fi
source "$(dirname "$0")/../tests/wayland/sway_session.sh"
need_tools sway Xvfb xdpyinfo
[[ -x $program ]] || fail "no program at $program (build it first)"
zandrin=$(install_program "$program")

sway_start "$size" none
write_settings "$wl_work/home/windir" '[ScreenSaver.Zandorine]' "${settings[@]}"

xvfb_pid=
: >"$wl_work/xvfb.displayfd"
Xvfb -screen 0 "${size}x24" -nolisten tcp -noreset -displayfd 5 5>"$wl_work/xvfb.displayfd" \
    >"$wl_work/xvfb.log" 2>&1 &
xvfb_pid=$!
wl_clients+=("$xvfb_pid")
until_true 10 grep -q '[0-9]' "$wl_work/xvfb.displayfd" || fail "Xvfb did not start"
display=:$(tr -dc 0-9 <"$wl_work/xvfb.displayfd")
until_true 10 env DISPLAY="$display" xdpyinfo >/dev/null 2>&1 || fail "Xvfb on $display did not answer"
# The saver runs as the session's user on both servers; the X server lets every local user in.
(( EUID == 0 )) && DISPLAY=$display xhost "+si:localuser:$wl_user" >/dev/null 2>&1

# Nanoseconds on a processor, and voluntary context switches, of all threads of a process.
cpu_ns() { cat /proc/"$1"/task/*/schedstat 2>/dev/null | awk '{ n += $1 } END { printf "%.0f\n", n }'; }
wakeups() { cat /proc/"$1"/task/*/status 2>/dev/null | awk '/^voluntary_ctxt_switches:/ { n += $2 } END { print n + 0 }'; }

# measure NAME SERVER_PID ENVIRONMENT...: runs the saver, warms up, measures, ends it, and
# prints "program% server% wakeups/s peakMB".
measure() {
    local name=$1 server=$2
    shift 2
    start_program "$name" "$@" ZANDORINE_WINDIR="$wl_work/home/windir" SDL_AUDIODRIVER=dummy "$zandrin" /s
    sleep "$warmup"
    running || fail "$name: the saver ended early"
    local p0 s0 w0 t0 p1 s1 w1 t1 kb
    p0=$(cpu_ns "$program_pid") s0=$(cpu_ns "$server") w0=$(wakeups "$program_pid") t0=$(date +%s.%N)
    sleep "$seconds"
    p1=$(cpu_ns "$program_pid") s1=$(cpu_ns "$server") w1=$(wakeups "$program_pid") t1=$(date +%s.%N)
    kb=$(awk '/^VmHWM:/ { print $2 }' "/proc/$program_pid/status")
    kill "$program_pid"
    wait_exit 5
    awk -v a="$p0" -v b="$p1" -v c="$s0" -v d="$s1" -v e="$w0" -v f="$w1" -v t0="$t0" -v t1="$t1" -v kb="$kb" \
        'BEGIN { w = t1 - t0; printf "%.2f %.2f %.0f %.1f\n", (b - a) / 1e7 / w, (d - c) / 1e7 / w, (f - e) / w, kb / 1024 }'
}

echo "saver_cpu_wayland: $size, $pairs pairs, ${warmup} s warm-up, ${seconds} s measured; settings: ${settings[*]:-defaults}"
printf '%-5s %-8s %9s %9s %7s %10s %8s\n' pair server program% server% total% wakeups/s peakMB
for pair in $(seq "$pairs"); do
    for server in sway x11; do
        if [[ $server == sway ]]; then
            read -r p s w mb < <(measure "sway-$pair" "$wl_sway_pid" WAYLAND_DISPLAY="$WAYLAND_DISPLAY")
        else
            read -r p s w mb < <(measure "x11-$pair" "$xvfb_pid" DISPLAY="$display" WAYLAND_DISPLAY=)
        fi
        awk -v n="$pair" -v srv="$server" -v p="$p" -v s="$s" -v w="$w" -v mb="$mb" \
            'BEGIN { printf "%-5s %-8s %9.2f %9.2f %7.2f %10.0f %8.1f\n", n, srv, p, s, p + s, w, mb }'
    done
done
