#!/usr/bin/env bash
# Builds what the package installs and makes the Debian package out/sorvanta_VERSION_ARCH.deb.
# Install it with `sudo apt install ./out/sorvanta_VERSION_ARCH.deb`.
# Usage: scripts/package.sh          this machine's architecture, from build/
#        scripts/package.sh arm64    64-bit ARM, cross-built in build-arm64-plugin/ with Debian's
#                                    cross compiler and arm64 libraries (well over 20 minutes
#                                    cold on two cores: the native builds' cache does not serve it)
set -euo pipefail
trap 'status=$?; echo "package: failed (exit status $status) at line $LINENO: $BASH_COMMAND" >&2; exit $status' ERR
source "$(dirname "$0")/common.sh"

case "${1:-}" in
  "")
    ensure_dependencies
    configure_build -DSORVANTA_HARDENING=ON
    ;;
  arm64)
    "$root/scripts/install-deps.sh" arm64
    "$root/scripts/fetch-juce.sh"
    build_dir=${SORVANTA_ARM64_BUILD_DIR:-$root/build-arm64-plugin}
    configure_build -DSORVANTA_HARDENING=ON -DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchains/aarch64-linux-gnu.cmake" \
      -DSORVANTA_BUILD_TESTS=OFF -DSORVANTA_BUILD_BENCHMARKS=OFF
    ;;
  *)
    echo "usage: $0 [arm64]" >&2
    exit 2
    ;;
esac
cmake --build "$build_dir" --target Sorvanta_All sorvanta-render sorvanta-snapshot sorvanta_desktop_files -j "$jobs"

deb=$("$root/scripts/make-deb.sh" "$build_dir" "$root/out")
echo "Package: $deb"
