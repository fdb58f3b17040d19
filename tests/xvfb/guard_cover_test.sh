#!/usr/bin/env bash
# The guard's own cover holds the screen while no saver is up, whatever another client of
# the same user does to it: destroyed, unmapped, moved and resized, reparented into a small
# window, or its X connection killed (XKillClient), the cover is back at once over both
# screens and the grabs are the guard's. A saver that is stopped (SIGSTOP) is ended and
# started anew, so that no client can take its window and its grabs while it cannot answer.
# A screen that grows (RandR) while only the guard covers it is covered whole. Each attack
# on the cover is made while every saver the guard starts is killed at once.
#
#   guard_cover_test.sh ZANDRIN BUILD_DIR
#
# Screenshots are kept in BUILD_DIR/xvfb-shots/ for a look.
set -uo pipefail
zandrin=${1:?usage: guard_cover_test.sh ZANDRIN BUILD_DIR}
build=${2:?usage: guard_cover_test.sh ZANDRIN BUILD_DIR}
source "$(dirname "$0")/xvfb_common.sh"
need_tools Xvfb Xephyr xdpyinfo xdotool xwd convert xsetroot xrandr pgrep
source "$(dirname "$0")/guard_lib.sh"
shots=$build/xvfb-shots
mkdir -p "$shots"
nested_pid=
trap '[[ -n $nested_pid ]] && kill "$nested_pid" 2>/dev/null; xvfb_cleanup' EXIT

rival() { x timeout 20 "$build/tests/x_rival" "$@"; }
now_ms() { date +%s%3N; }

# in_background NAME ARGS...: a rival that may hold on after it has acted, in the
# background (rival_pid); its first line, what it did, is waited for (in said).
in_background() {
    local out=$xvfb_work/$1.out
    shift
    : >"$out"
    rival "$@" >"$out" &
    rival_pid=$!
    until_true 5 test -s "$out"
    said=$(head -n 1 "$out")
}

# keep_savers_down MS: for MS ms, in the background, every saver the guard starts is
# killed as soon as it runs, so that the guard's cover alone holds the screen.
keep_savers_down() {
    local until=$(($(now_ms) + $1))
    (
        while (($(now_ms) < until)); do
            for pid in $(pgrep -P "$guard"); do kill -9 "$pid" 2>/dev/null; done
            sleep 0.01
        done
    ) &
    killer=$!
}

# still_covered LABEL: the screens show nothing of the desktop nor of a rival's window,
# and another client cannot take the keyboard.
still_covered() {
    running || fail "$1: the guard ended"
    local answer
    answer=$(LOCK_PROBE_ALL_SCREENS=1 x "$probe" check "$desktop") ||
        fail "$1: the screen opened: $answer"
    (($(rival desktop C0FFEE) == 0)) || fail "$1: a rival's window shows"
}

guard_xvfb
start_lock cover
guard=$program_pid

# --- Attacks on the guard's cover, each while no saver can come up. (Made once the guard
# waits longer between savers that fail, so that no new saver's start covers anew.)
for action in destroy unmap moveresize reparent kill; do
    keep_savers_down 2000
    sleep 0.9
    in_background attacker guard-cover "$action" 1000
    [[ $said == done ]] || fail "$action: no guard cover to attack ($said)"
    sleep 0.3
    still_covered "the guard's cover: $action"
    [[ $action == destroy ]] && screenshot "$shots/guard_cover_destroyed.png"
    wait "$rival_pid" 2>/dev/null
    wait "$killer"
    until_true 20 saver_up || fail "$action: no saver came back"
    echo "the guard's cover: $action: covered again, and a saver came back"
done

# --- A stopped saver is ended and started anew: its window cannot be taken from it.
saver=$(saver_pid)
kill -STOP "$saver"
sleep 0.3
window=$(rival find "$saver")
[[ $window =~ ^[1-9][0-9]*$ ]] && x xdotool windowclose "$window"
sleep 0.2
still_covered "a stopped saver, its window destroyed"
kill -CONT "$saver" 2>/dev/null
! kill -0 "$saver" 2>/dev/null || fail "the stopped saver $saver runs on"
until_true 20 saver_up || fail "no saver came back after a stop"
echo "a stopped saver: ended and started anew, the screen stayed locked"
unlock

# --- The screen grows (a nested server that RandR resizes) while only the guard covers it.
DISPLAY=$xvfb_display start_x_server nested nested_pid "$xvfb_work/xephyr" Xephyr -nolisten tcp \
    -screen 640x480 -resizeable
xvfb_display=$nested
x xsetroot -solid "#$desktop"
start_lock nested
guard=$program_pid
x xrandr -s 800x600 2>/dev/null
sleep 0.5
keep_savers_down 2500
sleep 0.5
for size in 800x600 1024x768; do
    x xrandr -s "$size" 2>/dev/null
    sleep 0.3
    in_background corner corner 1000
    [[ $said == mapped ]] || fail "no rival window in the corner ($said)"
    sleep 0.3
    shown=$(rival desktop C0FFEE)
    screenshot "$shots/guard_cover_grown_$size.png"
    ((shown == 0)) || fail "the screen grew to $size: $shown pixels of a window in its corner show"
    wait "$rival_pid" 2>/dev/null
    echo "the screen at $size under the guard's cover: covered whole"
done
wait "$killer"
until_true 20 saver_up || fail "no saver came back on the grown screen"
end_program
echo PASS
