#!/usr/bin/env bash
# Checking builds, each in a build folder of its own:
#   build-asan: the whole test suite under AddressSanitizer and UndefinedBehaviorSanitizer;
#   build-tsan: the concurrency tests under ThreadSanitizer;
#   build-asan-dsp: the framework-free signal path (engine and driver) and all its tests under
#     AddressSanitizer and UndefinedBehaviorSanitizer, a few minutes even with no compiler cache.
# Usage: scripts/sanitize.sh [asan|tsan|dsp]...   (default: asan and tsan)
set -euo pipefail
source "$(dirname "$0")/common.sh"

ensure_dependencies
kinds=("$@")
[ ${#kinds[@]} -gt 0 ] || kinds=(asan tsan)

home_for_tests=$(mktemp -d)
trap 'rm -rf "$home_for_tests"' EXIT

for kind in "${kinds[@]}"; do
  case "$kind" in
    asan)
      dir="$root/build-asan"
      cmake -S "$root" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DSORVANTA_SANITIZE=address,undefined \
        -DSORVANTA_BUILD_TESTS=ON -DSORVANTA_BUILD_TOOLS=ON -DSORVANTA_BUILD_BENCHMARKS=OFF >/dev/null
      cmake --build "$dir" -j "$jobs"
      # Leak checking stays off: the hosted plug-in's libraries (fontconfig, X11) keep caches
      # for the life of the process, which would bury real findings.
      HOME="$home_for_tests" ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 \
        UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
        ctest --test-dir "$dir" --output-on-failure --no-tests=error -j "$jobs"
      ;;
    dsp)
      dir="$root/build-asan-dsp"
      cmake -S "$root" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DSORVANTA_DSP_ONLY=ON \
        -DSORVANTA_SANITIZE=address,undefined -DSORVANTA_BUILD_TESTS=ON -DSORVANTA_BUILD_BENCHMARKS=OFF >/dev/null
      cmake --build "$dir" -j "$jobs"
      ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
        ctest --test-dir "$dir" --output-on-failure --no-tests=error -j "$jobs"
      ;;
    tsan)
      dir="$root/build-tsan"
      cmake -S "$root" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DSORVANTA_SANITIZE=thread \
        -DSORVANTA_BUILD_TESTS=ON -DSORVANTA_BUILD_TOOLS=ON -DSORVANTA_BUILD_BENCHMARKS=OFF >/dev/null
      cmake --build "$dir" -j "$jobs" --target sorvanta_concurrency_tests
      HOME="$home_for_tests" TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1 \
        "$dir/tests/concurrency/sorvanta_concurrency_tests"
      ;;
    *)
      echo "sanitize: unknown kind '$kind' (asan, tsan or dsp)" >&2
      exit 2
      ;;
  esac
done
