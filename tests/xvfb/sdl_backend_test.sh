#!/usr/bin/env bash
# The SDL backend's unit tests that need an X server of their own (the Xvfb* cases of
# the backend's test program, skipped elsewhere): lines that the X server draws match
# the platform's own rasteriser pixel for pixel, and SDL's events reach the platform
# translated.
#
#   sdl_backend_test.sh ZANDRIN BUILD_DIR
set -uo pipefail
build=${2:?usage: sdl_backend_test.sh ZANDRIN BUILD_DIR}
source "$(dirname "$0")/xvfb_common.sh"

need_tools Xvfb xdpyinfo
tests=$build/platform/platform_backend_tests
[[ -x $tests ]] || fail "no test program at $tests"

xvfb_start :55 640x480
DISPLAY=$xvfb_display ZANDORINE_XVFB_TEST=1 SDL_AUDIODRIVER=dummy \
    timeout 60 "$tests" --gtest_filter='Xvfb*' >"$xvfb_work/tests.log" 2>&1
rc=$?
cat "$xvfb_work/tests.log"
(( rc == 0 )) || fail "the Xvfb cases failed (exit $rc)"
grep -q 'SKIPPED' "$xvfb_work/tests.log" && fail "some Xvfb cases were skipped"
grep -q '^\[  PASSED  \] [1-9]' "$xvfb_work/tests.log" || fail "no Xvfb case ran"
echo PASS
