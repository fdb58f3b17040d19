#!/usr/bin/env bash
# Lines that the X server draws for the platform match the platform's own rasteriser
# pixel for pixel: runs the ServerLines cases of the backend's unit tests on an X
# server of their own (elsewhere they are skipped).
#
#   server_lines_test.sh ZANDRIN BUILD_DIR
set -uo pipefail
build=${2:?usage: server_lines_test.sh ZANDRIN BUILD_DIR}
source "$(dirname "$0")/xvfb_common.sh"

need_tools Xvfb xdpyinfo
tests=$build/platform/platform_backend_tests
[[ -x $tests ]] || fail "no test program at $tests"

xvfb_start :55 640x480
DISPLAY=$xvfb_display ZANDORINE_XVFB_TEST=1 SDL_AUDIODRIVER=dummy \
    timeout 60 "$tests" --gtest_filter='ServerLines.*' >"$xvfb_work/tests.log" 2>&1
rc=$?
cat "$xvfb_work/tests.log"
(( rc == 0 )) || fail "the ServerLines cases failed (exit $rc)"
grep -q '^\[  PASSED  \] 2 tests' "$xvfb_work/tests.log" || fail "the ServerLines cases did not all run"
echo PASS
