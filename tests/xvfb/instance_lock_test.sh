#!/usr/bin/env bash
# One saver per display, however the display is spelt and wherever the lock can live.
# A saver runs on the display; a second `zandrin /s` under another spelling of the same
# display ends at once with 0 and says on stderr which instance runs. With no folder for
# the lock file (the runtime folder unusable, the fallback folder in the temporary
# directory made in advance by another user), the X selection keeps the rule; a protected
# saver, which cannot ask the display before it locks, locks all the same.
#
#   instance_lock_test.sh ZANDRIN BUILD_DIR
set -uo pipefail
zandrin=${1:?usage: instance_lock_test.sh ZANDRIN BUILD_DIR}
build=${2:?usage: instance_lock_test.sh ZANDRIN BUILD_DIR}
source "$(dirname "$0")/xvfb_common.sh"

need_tools Xvfb xdpyinfo xdotool
[[ -x $zandrin ]] || fail "no program at $zandrin"

xvfb_start :61 640x480
number=${xvfb_display#:}
windir=$xvfb_work/windir
mkdir -m 700 "$windir" "$xvfb_work/runtime" "$xvfb_work/tmp"
printf '[ScreenSaver.Zandorine]\nClearScreen=1\n' >"$windir/control.ini"
export ZANDORINE_WINDIR=$windir SDL_AUDIODRIVER=dummy TMPDIR=$xvfb_work/tmp
unset ZANDORINE_LOCK_DIR

# start_saver ENV... : starts a saver in the background, its pid in program_pid.
start_saver() {
    env "$@" "$zandrin" /s >"$xvfb_work/first.log" 2>&1 &
    program_pid=$!
    for _ in $(seq 100); do
        search_windows --onlyvisible --pid "$program_pid" >/dev/null && return 0
        kill -0 "$program_pid" 2>/dev/null || fail "the first saver ended: $(cat "$xvfb_work/first.log")"
        sleep 0.1
    done
    fail "the first saver showed no window"
}

stop_saver() {
    kill "$program_pid" 2>/dev/null
    wait "$program_pid" 2>/dev/null
    program_pid=
}

# second_is_refused DISPLAY ENV...: a second saver must end at once with 0, name the
# first one's pid on stderr, and show no window.
second_is_refused() {
    local display=$1
    shift
    local start=$SECONDS
    timeout 20 env DISPLAY="$display" "$@" "$zandrin" /s >"$xvfb_work/second.log" 2>&1
    local code=$?
    (( code == 0 )) || fail "a second saver on $display ended with $code: $(cat "$xvfb_work/second.log")"
    (( SECONDS - start < 10 )) || fail "a second saver on $display ran instead of ending at once"
    grep -q "another instance of ZANDRIN (pid $program_pid) runs on this desktop: no saver started" \
        "$xvfb_work/second.log" || fail "a second saver on $display did not say why: $(cat "$xvfb_work/second.log")"
}

# The lock file in the runtime folder: every spelling of the display is the same one.
start_saver DISPLAY="$xvfb_display" XDG_RUNTIME_DIR="$xvfb_work/runtime"
for display in ":$number.0" "unix:$number" "unix:$number.1" "localhost:$number" "$(hostname):$number"; do
    second_is_refused "$display" XDG_RUNTIME_DIR="$xvfb_work/runtime"
done
stop_saver

# No folder for the lock file: the runtime folder is a plain file, and the fallback
# folder was made in advance by another user (and left open to everybody).
printf 'x' >"$xvfb_work/not-a-folder"
fallback=$TMPDIR/zandorine-$(id -u)
[[ ! -e $fallback ]] || fail "a saver with a lock folder of its own made the fallback folder"
mkdir -m 777 "$fallback"
if (( $(id -u) == 0 )); then chown 65534:65534 "$fallback"; fi
start_saver DISPLAY="$xvfb_display" XDG_RUNTIME_DIR="$xvfb_work/not-a-folder"
[[ -z $(ls -A "$fallback") ]] || fail "the saver used a lock folder that is not its own"
second_is_refused ":$number.0" XDG_RUNTIME_DIR="$xvfb_work/not-a-folder"
stop_saver

# No folder for the lock file and a protected saver, which takes no display of its own
# before it locks: it cannot tell whether another runs, and locks all the same (it is not
# refused with 0, which would leave the screen open for the locker that asked).
printf '[ScreenSaver.Zandorine]\nClearScreen=1\nPWProtected=1\n[ScreenSaver]\nPassword=A46XgiM6\n' \
    >"$windir/control.ini"
DISPLAY=$xvfb_display XDG_RUNTIME_DIR=$xvfb_work/not-a-folder "$zandrin" /s >"$xvfb_work/locked.log" 2>&1 &
program_pid=$!
held() { [[ $(DISPLAY=$xvfb_display "$build/tests/x_rival" grabs) == "keyboard AlreadyGrabbed pointer AlreadyGrabbed" ]]; }
until_true 10 held || fail "a protected saver without a lock folder did not lock: $(cat "$xvfb_work/locked.log")"
grep -q "the screen is locked all the same" "$xvfb_work/locked.log" ||
    fail "a protected saver without a lock folder did not say why it cannot tell: $(cat "$xvfb_work/locked.log")"
children=$(pgrep -P "$program_pid")
# shellcheck disable=SC2086 # one pid per word
kill -9 "$program_pid" $children 2>/dev/null
wait "$program_pid" 2>/dev/null
program_pid=
echo "ok: one saver per display, under every spelling and without a lock folder"
