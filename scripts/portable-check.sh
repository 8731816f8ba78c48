#!/usr/bin/env bash
# The signal path built from plain C++ kernels only: no compiler vector extensions, intrinsics or
# run-time instruction-set dispatch, the code a compiler without them (MSVC) takes. Builds just
# the dsp library and its tests, without the framework, and runs them: they hold the same
# recorded fingerprints as the vector kernels, and so do the whole-driver sessions.
set -euo pipefail
source "$(dirname "$0")/common.sh"

"$root/scripts/install-deps.sh"
dir=${SORVANTA_PORTABLE_BUILD_DIR:-$root/build-portable}
cmake -S "$root" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DSORVANTA_DSP_ONLY=ON \
  -DSORVANTA_PORTABLE_KERNELS=ON -DSORVANTA_BUILD_TESTS=ON -DSORVANTA_BUILD_BENCHMARKS=OFF >/dev/null
cmake --build "$dir" -j "$jobs" --target sorvanta_dsp_tests sorvanta_driver_tests
ctest --test-dir "$dir" --output-on-failure --no-tests=error -j "$jobs"
