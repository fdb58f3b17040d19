#!/usr/bin/env bash
# Builds the settings-file and WAVE-image fuzzers with clang (libFuzzer, address and undefined-behaviour
# sanitizers) into build-fuzz/ and runs it for a bounded time.
#   scripts/fuzz.sh [SECONDS]      (default 30)
# Exits non-zero when the build fails or the fuzzer finds a crash.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-30}
out=build-fuzz
mkdir -p "$out/corpus" "$out/tmp"
# The fuzzer's scratch settings directory goes here, not into the system's /tmp.
export TMPDIR="$PWD/$out/tmp"

clang=${CLANGXX:-clang++}
sources=(
    platform/kernel/profile_fuzz.cpp
    platform/kernel/profile.cpp
    platform/kernel/profile_cache.cpp
    platform/kernel/lock_snapshot.cpp
    platform/kernel/profile_text.cpp
    platform/kernel/settings_directory.cpp
    platform/kernel/settings_file.cpp
    platform/kernel/settings_temporary.cpp
    platform/kernel/settings_trust.cpp
    platform/kernel/ansi_case.cpp
)
"$clang" -std=c++20 -g -O1 -Wall -Wextra -fsanitize=fuzzer,address,undefined \
    -fno-sanitize-recover=undefined -Iplatform/include -Iplatform \
    "${sources[@]}" -o "$out/profile_fuzz"

# A few seeds that reach the interesting shapes quickly.
printf '[ScreenSaver.Zandorine]\r\nLine1=15\r\nColour1=255 255 255\r\n; note\r\n' \
    >"$out/corpus/crlf.ini"
printf '[a]\nx = 1\n[A]\nx=2\n\n[b]\n=y\nz\n[c' >"$out/corpus/lf.ini"
printf '\357\273\277[ScreenSaver.Zandorine]\rLine1=15\rSound=1\r' >"$out/corpus/bom-cr.ini"

"$out/profile_fuzz" -max_total_time="$seconds" -max_len=4096 -timeout=10 \
    -artifact_prefix="$out/" "$out/corpus"

# The WAVE image reader behind sndPlaySound gets a shorter run of its own.
"$clang" -std=c++20 -g -O1 -Wall -Wextra -fsanitize=fuzzer,address,undefined \
    -fno-sanitize-recover=undefined -Iplatform/include -Iplatform \
    platform/sound/wave_image_fuzz.cpp platform/sound/wave_image.cpp -o "$out/wave_fuzz"
mkdir -p "$out/wave_corpus"
cp resources/*.wav "$out/wave_corpus/"
"$out/wave_fuzz" -max_total_time="$(( (seconds + 1) / 2 ))" -max_len=8192 -timeout=10 \
    -artifact_prefix="$out/wave-" "$out/wave_corpus"
