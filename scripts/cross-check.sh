#!/usr/bin/env bash
# The framework-free signal path (dsp/: the engine and the block driver) and all its tests, built
# by other compilers and runtimes than the main build's. Every engine fingerprint and every
# whole-driver golden session must give the very bits the GCC build gives.
#   clang           Debian's clang and libstdc++, vector and portable kernels as on x86-64 Linux
#   mingw           Windows x86-64 programs from MinGW-w64, run under Wine: the Windows C
#                   runtime's math (tanh, log, pow, exp...), vector kernels with run-time dispatch
#   mingw-portable  the same with plain C++ kernels only, the code MSVC builds
#   arm64           64-bit ARM Linux programs from Debian's GCC cross compiler, run under qemu's
#                   user-mode emulator: NEON for the 128-bit kernels, arm64's C library (tanh,
#                   sin, cos...), its denormal flush, and the compiler's fused multiply-adds kept
#                   out (cmake/FloatingPoint.cmake)
#   arm64-clang     the same from clang, the compiler family of the macOS build's arm64 half
#                   (whose workflow runs these tests natively with Apple clang); by hand and in
#                   scripts/arm64-check.sh, not by default
# Usage: scripts/cross-check.sh [clang|mingw|mingw-portable|arm64|arm64-clang]...
#        (default: clang mingw mingw-portable arm64)
# Under emulation each arm64 test costs tens of times its native time: every fingerprint and
# golden session runs, but three sweeps that check no compiler's arithmetic (the logarithm's and
# tanh's accuracy over millions of arguments, long noise at every sample rate) take three
# quarters of the run there and are left to SORVANTA_ARM64_ALL_TESTS=1 (scripts/arm64-check.sh).
set -euo pipefail
source "$(dirname "$0")/common.sh"

"$root/scripts/install-deps.sh" cross
kinds=("$@")
[ ${#kinds[@]} -gt 0 ] || kinds=(clang mingw mingw-portable arm64)

cache=${XDG_CACHE_HOME:-$HOME/.cache}/sorvanta
mingw_toolchain=$root/cmake/toolchains/mingw-w64.cmake
arm64_toolchain=$root/cmake/toolchains/aarch64-linux-gnu.cmake
export SORVANTA_WINEPREFIX=${SORVANTA_WINEPREFIX:-$cache/wine}
test_targets=(sorvanta_dsp_tests sorvanta_driver_tests)
slow_under_emulation='NaturalLog\.IsCorrectlyRounded|Saturation\.TanhIsAtLeastAsAccurate|EngineAtRate\.LongNoise'

# GoogleTest for a cross compiler, from Debian's source copy, once per toolchain.
# Usage: ensure_cross_googletest PREFIX TOOLCHAIN [CMAKE ARGUMENTS...]
ensure_cross_googletest() {
  local prefix=$1 toolchain=$2 work
  shift 2
  [ -f "$prefix/.built" ] && return 0
  work=$(mktemp -d)
  cmake -S /usr/src/googletest -B "$work" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_CROSSCOMPILING_EMULATOR= \
    -DBUILD_GMOCK=OFF -DCMAKE_INSTALL_PREFIX="$prefix" "$@" >/dev/null
  cmake --build "$work" -j "$jobs" >/dev/null
  cmake --install "$work" >/dev/null
  rm -rf "$work"
  touch "$prefix/.built"
}

# The Wine prefix, made once and waited for: parallel first starts in a new prefix can race.
# Then one wineserver kept running for the whole check (so this runs once per check): by
# default each program's server lingers a few seconds and exits, and a program started while it
# shuts down loses its connection ("wine client error: recvmsg: Connection reset by peer"),
# which fails a run that passed.
# The server and Wine's services are stopped when the check ends.
wine_server_started=0
ensure_wine_prefix() {
  [ "$wine_server_started" = 0 ] || return 0
  if [ ! -f "$SORVANTA_WINEPREFIX/system.reg" ]; then
    mkdir -p "$SORVANTA_WINEPREFIX"
    WINEPREFIX=$SORVANTA_WINEPREFIX WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" \
      /usr/lib/wine/wine64 wineboot --init >/dev/null 2>&1 || true
  fi
  # A server still running in the prefix (the new prefix's, or one an interrupted check left
  # persistent) is stopped, so that waiting for it ends.
  WINEPREFIX=$SORVANTA_WINEPREFIX /usr/lib/wine/wineserver -k 2>/dev/null || true
  WINEPREFIX=$SORVANTA_WINEPREFIX /usr/lib/wine/wineserver -w || true
  [ -f "$SORVANTA_WINEPREFIX/system.reg" ] || { echo "cross-check: could not make the Wine prefix" >&2; exit 1; }
  WINEPREFIX=$SORVANTA_WINEPREFIX /usr/lib/wine/wineserver -p </dev/null >/dev/null 2>&1 || true
  wine_server_started=1
  trap 'WINEPREFIX=$SORVANTA_WINEPREFIX /usr/lib/wine/wineserver -k 2>/dev/null || true' EXIT
  # Wine's own services start with the first program and live as long as the server; started
  # here, they hold no test's output pipe open.
  WINEPREFIX=$SORVANTA_WINEPREFIX WINEDEBUG=-all /usr/lib/wine/wine64 wineboot </dev/null >/dev/null 2>&1 || true
}

# Runs each test program once under Wine (ctest would start Wine once per test, seconds each).
# A run that Wine itself broke (its client lost the server) is run once more; a test failure is not.
run_under_wine() {
  local dir=$1 target exe log rc
  log=$(mktemp)
  for target in "${test_targets[@]}"; do
    exe=$(find "$dir/tests" -name "$target.exe" -print -quit)
    [ -n "$exe" ] || { echo "cross-check: $target.exe was not built" >&2; exit 1; }
    for attempt in 1 2; do
      echo "cross-check: $target.exe under Wine"
      rc=0
      "$root/scripts/wine-run.sh" "$exe" --gtest_brief=1 2>&1 | tee "$log" || rc=$?
      [ "$rc" != 0 ] && [ "$attempt" = 1 ] && grep -q '^wine client error' "$log" && ! grep -q '^\[==========\]' "$log" \
        && { echo "cross-check: Wine lost its server; running $target.exe again"; continue; }
      [ "$rc" = 0 ] || { rm -f "$log"; exit "$rc"; }
      break
    done
  done
  rm -f "$log"
}

for kind in "${kinds[@]}"; do
  started=$SECONDS
  case "$kind" in
    clang)
      dir=$root/build-clang
      CC=clang CXX=clang++ cmake -S "$root" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DSORVANTA_DSP_ONLY=ON \
        -DSORVANTA_BUILD_TESTS=ON -DSORVANTA_BUILD_BENCHMARKS=OFF >/dev/null
      cmake --build "$dir" -j "$jobs"
      ctest --test-dir "$dir" --output-on-failure --no-tests=error -j "$jobs"
      ;;
    mingw|mingw-portable)
      ensure_cross_googletest "$cache/googletest-mingw-w64" "$mingw_toolchain" -Dgtest_disable_pthreads=ON
      ensure_wine_prefix
      portable=OFF
      [ "$kind" = mingw-portable ] && portable=ON
      dir=$root/build-$kind
      # Test discovery waits for ctest, which this check does not use (see run_under_wine).
      cmake -S "$root" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_TOOLCHAIN_FILE="$mingw_toolchain" \
        -DCMAKE_PREFIX_PATH="$cache/googletest-mingw-w64" -DCMAKE_GTEST_DISCOVER_TESTS_DISCOVERY_MODE=PRE_TEST \
        -DSORVANTA_DSP_ONLY=ON -DSORVANTA_PORTABLE_KERNELS=$portable \
        -DSORVANTA_BUILD_TESTS=ON -DSORVANTA_BUILD_BENCHMARKS=OFF >/dev/null
      cmake --build "$dir" -j "$jobs"
      run_under_wine "$dir"
      # The instruction-set symbol checks read the Windows objects with the cross nm; no Wine.
      # The plain kernels compile nothing for another instruction set, so there is nothing to
      # check there; with the vector kernels the check must run, and a skip is a failure.
      if [ "$kind" = mingw ]; then
        symbols_log=$(mktemp)
        ctest --test-dir "$dir" --output-on-failure --no-tests=error -R DspIsaSymbols | tee "$symbols_log"
        if grep -q 'Skipped\|SKIPPED' "$symbols_log"; then
          rm -f "$symbols_log"
          echo "cross-check: the instruction-set symbol check was skipped in the $kind build" >&2
          exit 1
        fi
        rm -f "$symbols_log"
      fi
      ;;
    arm64|arm64-clang)
      # One GoogleTest serves both compilers: they share arm64's C++ library and its ABI.
      ensure_cross_googletest "$cache/googletest-aarch64" "$arm64_toolchain"
      clang=OFF
      [ "$kind" = arm64-clang ] && clang=ON
      dir=$root/build-$kind
      cmake -S "$root" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_TOOLCHAIN_FILE="$arm64_toolchain" \
        -DSORVANTA_CROSS_CLANG=$clang -DCMAKE_PREFIX_PATH="$cache/googletest-aarch64" -DSORVANTA_DSP_ONLY=ON \
        -DSORVANTA_BUILD_TESTS=ON -DSORVANTA_BUILD_BENCHMARKS=OFF >/dev/null
      cmake --build "$dir" -j "$jobs"
      skip=()
      [ "${SORVANTA_ARM64_ALL_TESTS:-0}" = 1 ] || skip=(-E "$slow_under_emulation")
      ctest --test-dir "$dir" --output-on-failure --no-tests=error -j "$jobs" "${skip[@]}"
      ;;
    *)
      echo "cross-check: unknown kind '$kind' (clang, mingw, mingw-portable, arm64 or arm64-clang)" >&2
      exit 2
      ;;
  esac
  echo "cross-check: $kind passed in $((SECONDS - started)) s"
done
