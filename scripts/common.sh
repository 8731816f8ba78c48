# Shared by the build and test scripts: dependencies, the framework and the configured build.
# shellcheck shell=bash

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build_dir=${SORVANTA_BUILD_DIR:-$root/build}

# Compiler cache: paths below the checkout are hashed relative to it, so clones share hits.
export CCACHE_BASEDIR="$root"
export CCACHE_NOHASHDIR=1
export CCACHE_SLOPPINESS=${CCACHE_SLOPPINESS:-include_file_mtime,include_file_ctime,time_macros}

jobs=${SORVANTA_JOBS:-$(nproc 2>/dev/null || echo 2)}

ensure_dependencies() {
  "$root/scripts/install-deps.sh"
  "$root/scripts/fetch-juce.sh"
}

configure_build() {
  cmake -S "$root" -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release "$@" >/dev/null
}
