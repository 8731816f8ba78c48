#!/usr/bin/env bash
# Installs the Debian packages the build, the tests, the artwork and the Debian package need
# (with the argument `cross`, also those of scripts/cross-check.sh; with `arm64`, also the
# arm64 libraries a cross build of the whole plug-in links, for scripts/arm64-check.sh).
# Idempotent: does nothing (and touches no package list) when all are present.
set -euo pipefail

packages=(
  g++ make cmake ninja-build pkgconf ccache git patch ca-certificates xz-utils
  libfreetype-dev libfontconfig1-dev libx11-dev libxext-dev libxrandr-dev
  libxinerama-dev libxcursor-dev zlib1g-dev libpng-dev libjpeg-dev libasound2-dev
  libgtest-dev libgmock-dev libbenchmark-dev liblilv-dev lv2-dev
  xvfb xauth x11-apps imagemagick
  fonts-league-spartan python3 python3-pil python3-numpy python3-matplotlib
  clang libclang-rt-14-dev
  libflac-dev libogg-dev libvorbis-dev
  dpkg-dev lintian devscripts desktop-file-utils appstream man-db
  sox libsox-fmt-mp3
)

# `install-deps.sh cross` adds what scripts/cross-check.sh needs: the Windows cross compiler and
# Wine to run its programs, the arm64 cross compiler and qemu's user-mode emulator to run its.
# `install-deps.sh arm64` adds, beside the arm64 compiler and emulator, Debian's arm64 builds of
# the libraries the plug-in, its renderer and the package link (multiarch: the machine takes
# arm64 as a second architecture), and the dynamic loader that runs arm64 programs with them.
arm64_libraries=(
  libc6 libstdc++6 libfreetype-dev libfontconfig1-dev libx11-dev libxext-dev libxrandr-dev
  libxinerama-dev libxcursor-dev zlib1g-dev libpng-dev libjpeg-dev libasound2-dev
  libflac-dev libogg-dev libvorbis-dev
)
case "${1:-}" in
  cross) packages+=(g++-mingw-w64-x86-64-posix wine64 g++-aarch64-linux-gnu qemu-user-static) ;;
  arm64) packages+=(g++-aarch64-linux-gnu qemu-user-static "${arm64_libraries[@]/%/:arm64}") ;;
esac

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "Installing: ${missing[*]}"
SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO="sudo"
export DEBIAN_FRONTEND=noninteractive
# A foreign architecture's packages need it added before the package lists are read.
if [ "${1:-}" = arm64 ] && ! dpkg --print-foreign-architectures | grep -qx arm64; then
  $SUDO dpkg --add-architecture arm64
fi
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
