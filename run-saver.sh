#!/usr/bin/env bash
# Installs what is missing, builds, and starts the saver: ./run-saver.sh [/s | /c | ...]
# With no argument it starts "/s" (full screen; a key, a click or a mouse move ends it).
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh run
scripts/build.sh build -DZANDORINE_TESTS=OFF -DZANDORINE_BENCH=OFF
exec build/zandrin "${@:-/s}"
