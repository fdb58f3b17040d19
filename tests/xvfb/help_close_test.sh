#!/usr/bin/env bash
# Windows of the setup closed from outside, under a window manager (openbox): the help
# viewer destroyed by another client (`xdotool windowclose`) goes, and Cancel then ends
# `zandrin /c` with 1 at once; the setup dialog itself destroyed so ends it too; and
# SIGTERM ends a setup whose help viewer is open.
#
#   help_close_test.sh ZANDRIN BUILD_DIR
set -uo pipefail
zandrin=${1:?usage: help_close_test.sh ZANDRIN BUILD_DIR}
build=${2:?usage: help_close_test.sh ZANDRIN BUILD_DIR}
source "$(dirname "$0")/xvfb_common.sh"

need_tools Xvfb xdpyinfo xdotool openbox
[[ -x $zandrin ]] || fail "no program at $zandrin"

xvfb_start :73 1280x1024
mkdir -m 700 "$xvfb_work/runtime" "$xvfb_work/windir"
export XDG_RUNTIME_DIR=$xvfb_work/runtime ZANDORINE_WINDIR=$xvfb_work/windir SDL_AUDIODRIVER=dummy
export ZANDORINE_HELPDIR=$(cd "$(dirname "$0")/../../resources" && pwd)

x openbox >"$xvfb_work/openbox.log" 2>&1 &
wm_pid=$!
trap 'kill "$wm_pid" 2>/dev/null; xvfb_cleanup' EXIT
sleep 1

# window_of TITLE: waits for a shown window of that title; sets WINDOW, X, Y, WIDTH, HEIGHT.
window_of() {
    WINDOW=
    for _ in $(seq 100); do
        WINDOW=$(x xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n 1)
        [[ -n $WINDOW ]] && break
        running || fail "the program ended while waiting for '$1'"
        sleep 0.1
    done
    [[ -n $WINDOW ]] || fail "no window titled '$1' appeared"
    eval "$(x xdotool getwindowgeometry --shell "$WINDOW" | grep -E '^(X|Y|WIDTH|HEIGHT)=')"
}

# click_setup DU_X DU_Y: a click at that place of the setup dialog, in dialog units of its
# 220 x 118 client area (inside a frame of 5 pixels and a caption of 19).
click_setup() {
    window_of 'Zandorine Setup'
    local client_w=$(( WIDTH - 10 )) client_h=$(( HEIGHT - 29 ))
    x xdotool mousemove $(( X + 5 + $1 * client_w / 220 )) $(( Y + 24 + $2 * client_h / 118 )) click 1
}

open_help() {
    start_program "$1" "$zandrin" /c
    click_setup 187 52 # Help
    window_of 'Zandorine Help'
}

# --- The viewer destroyed from outside, then Cancel.
open_help closed
x xdotool windowclose "$WINDOW"
sleep 0.5
running || fail "destroying the help viewer ended the setup"
x xdotool search --name '^Zandorine Help$' >/dev/null 2>&1 && fail "the help viewer is still there"
click_setup 187 34 # Cancel
wait_exit 2
[[ $exit_code == 1 ]] || fail "Cancel after the viewer went did not end the setup with 1 within 2 s ($exit_code)"
echo "viewer closed from outside, then Cancel: ended with 1"

# --- The setup dialog itself destroyed from outside.
start_program dialog "$zandrin" /c
window_of 'Zandorine Setup'
x xdotool windowclose "$WINDOW"
wait_exit 2
[[ $exit_code == 1 ]] || fail "destroying the setup dialog did not end it with 1 within 2 s ($exit_code)"
echo "setup dialog closed from outside: ended with 1"

# --- SIGTERM with the viewer open.
open_help term
kill -TERM "$program_pid"
wait_exit 2
[[ $exit_code != timeout ]] || fail "SIGTERM did not end the setup with its help open within 2 s"
echo "SIGTERM with the help open: ended ($exit_code)"
echo PASS
