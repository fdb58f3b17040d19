#!/usr/bin/env bash
# Installs what is missing, builds a sanitizer build and runs every test, then fuzzes the
# settings-file reader for a bounded time.
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh test
# -O1 with line tables only: half the compile time of -O2 -g on a small machine, and the
# sanitizers' reports still name files and lines.
quick_flags="-O1 -g1 -DNDEBUG"
scripts/build.sh build-test -DZANDORINE_SANITIZE=ON -DZANDORINE_BENCH=OFF \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="$quick_flags" -DCMAKE_C_FLAGS_RELWITHDEBINFO="$quick_flags"
export LSAN_OPTIONS="suppressions=$PWD/scripts/lsan.supp:print_suppressions=0"
status=0
ctest --test-dir build-test --output-on-failure -j"$(nproc)" || status=1
if [ -x scripts/fuzz.sh ]; then
    scripts/fuzz.sh || status=1
fi
exit $status
