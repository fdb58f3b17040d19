#!/usr/bin/env bash
# The saver started by the X server's own idle timer through xss-lock, as the README tells:
# `xset s activate` (the timer running out at once) makes xss-lock start `zandrin /s`,
# which covers the screen with its trails, and a key ends it.
#
# With no login manager to ask (as under a bare Xvfb) xss-lock starts the saver and then
# stops on an assertion of its own; the saver runs on, so it is found by the process id
# that its start line wrote down.
#
#   xss_lock_test.sh ZANDRIN BUILD_DIR
set -uo pipefail
zandrin=${1:?usage: xss_lock_test.sh ZANDRIN BUILD_DIR}
build=${2:?usage: xss_lock_test.sh ZANDRIN BUILD_DIR}
source "$(dirname "$0")/xvfb_common.sh"

need_tools Xvfb xdpyinfo xdotool xwd convert xset xss-lock
[[ -x $zandrin ]] || fail "no program at $zandrin"
shots=$build/xvfb-shots
mkdir -p "$shots"

saver_pid=
xss_pid=
cleanup_saver() {
    [[ -n $saver_pid ]] && kill "$saver_pid" 2>/dev/null
    [[ -n $xss_pid ]] && kill "$xss_pid" 2>/dev/null
    xvfb_cleanup
}
trap cleanup_saver EXIT

xvfb_start :55 800x600
mkdir -m 700 "$xvfb_work/runtime"
windir=$xvfb_work/windir
mkdir -p "$windir"
printf '[ScreenSaver.Zandorine]\r\nLine1=15\r\nLine2=15\r\nLine3=15\r\nColour1=255 0 0\r\nColour2=0 255 0\r\nColour3=255 255 0\r\nSound=0\r\nClearScreen=1\r\nPWProtected=0\r\n' \
    >"$windir/CONTROL.INI"
pidfile=$xvfb_work/saver.pid

DISPLAY=$xvfb_display xset s 600
DISPLAY=$xvfb_display XDG_RUNTIME_DIR=$xvfb_work/runtime ZANDORINE_WINDIR=$windir \
    SDL_AUDIODRIVER=dummy xss-lock -- sh -c 'echo $$ >"$0"; exec "$1" /s' "$pidfile" "$zandrin" \
    >"$xvfb_work/xss-lock.log" 2>&1 &
xss_pid=$!
# xss-lock listens for the server's screen-saver events once it has started.
for _ in $(seq 50); do
    DISPLAY=$xvfb_display xset s activate
    [[ -s $pidfile ]] && break
    sleep 0.2
done
[[ -s $pidfile ]] || fail "xss-lock started no saver: $(cat "$xvfb_work/xss-lock.log")"
saver_pid=$(cat "$pidfile")

red='#FF0000' green='#00FF00' yellow='#FFFF00'
trails=0 black=0
for _ in $(seq 50); do
    kill -0 "$saver_pid" 2>/dev/null || fail "the saver ended by itself"
    screenshot "$xvfb_work/now.png"
    trails=$(( $(colour_count "$xvfb_work/now.png" "$red") + $(colour_count "$xvfb_work/now.png" "$green") + $(colour_count "$xvfb_work/now.png" "$yellow") ))
    black=$(colour_share "$xvfb_work/now.png" '#000000')
    (( trails >= 1000 && black >= 70 )) && break
    sleep 0.2
done
cp "$xvfb_work/now.png" "$shots/xss_lock_saver.png"
echo "started by xss-lock: $trails trail pixels, black on $black % of the screen"
(( trails >= 1000 && black >= 70 )) || fail "the saver does not cover the screen with its trails"

DISPLAY=$xvfb_display xdotool key space
for _ in $(seq 50); do
    kill -0 "$saver_pid" 2>/dev/null || break
    sleep 0.1
done
kill -0 "$saver_pid" 2>/dev/null && fail "a key did not end the saver that xss-lock started"
saver_pid=
echo "a key ended it"
echo PASS
