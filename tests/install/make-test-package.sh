#!/usr/bin/env bash
# Makes the Debian package from this build into DIR/out and unpacks it into DIR/root.
# Usage: make-test-package.sh BUILD_DIR DIR
set -euo pipefail
build=$1
dir=$2
rm -rf "$dir"
deb=$(SORVANTA_DEB_COMPRESSION=gzip "$(dirname "$0")/../../scripts/make-deb.sh" "$build" "$dir/out")
dpkg-deb -x "$deb" "$dir/root"
echo "$deb"
