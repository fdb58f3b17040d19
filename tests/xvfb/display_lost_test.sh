#!/usr/bin/env bash
# The display goes away under a running program (the X server ends, or the session):
# the saver and the setup dialog end at once with exit code 1 and a line on stderr,
# instead of waiting on the dead connection.
#
#   display_lost_test.sh ZANDRIN BUILD_DIR
set -uo pipefail
zandrin=${1:?usage: display_lost_test.sh ZANDRIN BUILD_DIR}
source "$(dirname "$0")/xvfb_common.sh"

need_tools Xvfb xdpyinfo
[[ -x $zandrin ]] || fail "no program at $zandrin"
mkdir -m 700 "$xvfb_work/runtime" && mkdir "$xvfb_work/windir"
export XDG_RUNTIME_DIR=$xvfb_work/runtime SDL_AUDIODRIVER=dummy ZANDORINE_WINDIR=$xvfb_work/windir

for mode in /s /c; do
    xvfb_start :59 640x480
    start_program "lost${mode#/}" "$zandrin" "$mode"
    sleep 1.5
    running || fail "$mode ended before the display went away"
    kill "$xvfb_pid"
    wait "$xvfb_pid" 2>/dev/null
    xvfb_pid=
    wait_exit 5
    [[ $exit_code == 1 ]] || fail "$mode: after the display went away the exit was '$exit_code', not 1"
    grep -q "connection to the display was lost" "$xvfb_work/lost${mode#/}.log" ||
        fail "$mode said nothing about the lost display"
    echo "$mode ended with 1 when its display went away"
done
echo PASS
