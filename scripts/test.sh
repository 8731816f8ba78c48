#!/usr/bin/env bash
# Installs what the build needs, builds everything (plug-in, tools, tests, benchmarks) and runs
# the whole test suite through ctest.
set -euo pipefail
source "$(dirname "$0")/common.sh"

ensure_dependencies
configure_build -DSORVANTA_BUILD_TESTS=ON -DSORVANTA_BUILD_TOOLS=ON -DSORVANTA_BUILD_BENCHMARKS=ON
cmake --build "$build_dir" -j "$jobs"

# Hosted plug-ins must not pick up anything installed in the user's plug-in folders.
export HOME_FOR_TESTS=$(mktemp -d)
trap 'rm -rf "$HOME_FOR_TESTS"' EXIT
HOME="$HOME_FOR_TESTS" ctest --test-dir "$build_dir" --output-on-failure --no-tests=error -j "$jobs" "$@"
