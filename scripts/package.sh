#!/usr/bin/env bash
# Builds what the package installs and makes the Debian package out/sorvanta_VERSION_ARCH.deb.
# Install it with `sudo apt install ./out/sorvanta_VERSION_ARCH.deb`.
set -euo pipefail
trap 'status=$?; echo "package: failed (exit status $status) at line $LINENO: $BASH_COMMAND" >&2; exit $status' ERR
source "$(dirname "$0")/common.sh"

ensure_dependencies
configure_build -DSORVANTA_HARDENING=ON
cmake --build "$build_dir" --target Sorvanta_All sorvanta-render sorvanta-snapshot sorvanta_desktop_files -j "$jobs"

deb=$("$root/scripts/make-deb.sh" "$build_dir" "$root/out")
echo "Package: $deb"
