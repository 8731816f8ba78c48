#!/usr/bin/env bash
# A bounded libFuzzer run on the saved-state reader, built with clang in build-fuzz.
# Usage: scripts/fuzz.sh [SECONDS]   (default 120)
# New inputs that reach new code land in build-fuzz/corpus; copy the ones worth keeping into
# tests/fuzz/corpus, which every test run replays. A crash is written to build-fuzz/ as
# crash-<hash>; add it to the corpus once fixed.
set -euo pipefail
source "$(dirname "$0")/common.sh"

ensure_dependencies
seconds=${1:-120}
dir="$root/build-fuzz"

# Everything is built with coverage instrumentation (fuzzer-no-link) so that the fuzzer is
# guided by the state reader and the framework's XML parser, not only by the entry point.
CC=clang CXX=clang++ cmake -S "$root" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DSORVANTA_FUZZ=ON \
  -DSORVANTA_SANITIZE=address,undefined,fuzzer-no-link \
  -DSORVANTA_BUILD_TESTS=ON -DSORVANTA_BUILD_TOOLS=ON -DSORVANTA_BUILD_BENCHMARKS=OFF >/dev/null
cmake --build "$dir" -j "$jobs" --target sorvanta_state_fuzzer

mkdir -p "$dir/corpus"
cd "$dir"
ASAN_OPTIONS=detect_leaks=0 ./tests/fuzz/sorvanta_state_fuzzer -max_total_time="$seconds" -max_len=4096 \
  -print_final_stats=1 corpus "$root/tests/fuzz/corpus"
