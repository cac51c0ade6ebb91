#!/usr/bin/env bash
# The README's test command: installs what is missing, builds everything and
# runs every test through ctest, first with GCC, then with Clang; then runs
# each libFuzzer target for a few seconds (FUZZ_SECONDS, default 5). Safe
# to run again.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup-deps.sh

BUILD_DIR=${BUILD_DIR:-build}
cmake -S . -B "$BUILD_DIR" -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$BUILD_DIR" -j"$(nproc)"

export QT_QPA_PLATFORM=offscreen
ctest --test-dir "$BUILD_DIR" --output-on-failure -j"$(nproc)" --timeout 600

# The same with Clang, whose build also holds the fuzz targets (ctest
# replays their seed inputs); then each target fuzzes briefly.
CLANG_BUILD_DIR=${CLANG_BUILD_DIR:-build-clang}
CC=clang CXX=clang++ cmake -S . -B "$CLANG_BUILD_DIR" -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$CLANG_BUILD_DIR" -j"$(nproc)"
ctest --test-dir "$CLANG_BUILD_DIR" --output-on-failure -j"$(nproc)" --timeout 600
FUZZ_BUILD_DIR="$CLANG_BUILD_DIR" bash scripts/fuzz.sh "${FUZZ_SECONDS:-5}"
