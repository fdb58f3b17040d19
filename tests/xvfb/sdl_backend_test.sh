#!/usr/bin/env bash
# The unit tests that need an X server of their own (the Xvfb* cases of the backend's and
# GDI's test programs, skipped elsewhere): lines that the X server draws match the
# platform's own rasteriser pixel for pixel, and SDL's events reach the platform
# translated.
#
#   sdl_backend_test.sh ZANDRIN BUILD_DIR
set -uo pipefail
build=${2:?usage: sdl_backend_test.sh ZANDRIN BUILD_DIR}
source "$(dirname "$0")/xvfb_common.sh"

need_tools Xvfb xdpyinfo
xvfb_start :55 640x480
for part in backend gdi; do
    tests=$build/platform/platform_${part}_tests
    [[ -x $tests ]] || fail "no test program at $tests"
    log=$xvfb_work/$part.log
    DISPLAY=$xvfb_display ZANDORINE_XVFB_TEST=1 SDL_AUDIODRIVER=dummy \
        timeout 60 "$tests" --gtest_filter='Xvfb*' >"$log" 2>&1
    rc=$?
    cat "$log"
    (( rc == 0 )) || fail "the Xvfb cases of $part failed (exit $rc)"
    grep -q 'SKIPPED' "$log" && fail "some Xvfb cases of $part were skipped"
    grep -q '^\[  PASSED  \] [1-9]' "$log" || fail "no Xvfb case of $part ran"
done
echo PASS
