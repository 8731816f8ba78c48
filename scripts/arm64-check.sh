#!/usr/bin/env bash
# The plug-in for 64-bit ARM Linux, cross-built here and proven under qemu's user-mode emulator
# the way a user runs it:
#   1. the framework-free signal path and all its tests, from GCC and from clang for arm64,
#      including the long sweeps CI leaves out (scripts/cross-check.sh arm64 arm64-clang);
#   2. the whole plug-in (VST3, LV2, standalone), the renderer and the snapshot tool for arm64,
#      and the arm64 Debian package from them (scripts/package.sh arm64, in build-arm64-plugin/),
#      checked as the test suite checks the amd64 one: lintian, hardening-check, and every
#      dependency found in Debian's arm64 archive (apt's simulated install);
#   3. the arm64 renderer, run from the unpacked package under qemu, renders the demo's input
#      through the arm64 VST3 and LV2 bundles with several settings, and each output must equal
#      the amd64 renderer's through the amd64 bundles bit for bit (32-bit float files). The
#      demo rendered end to end on each machine, its input synthesised there too, is compared
#      as well.
# Not part of CI: the arm64 build of the framework costs well over 20 minutes on two cores, and
# the compiler cache of the native builds does not serve it. Run it by hand after changes to the
# arithmetic, the build flags or the framework patches.
# Usage: scripts/arm64-check.sh [--no-dsp]     (--no-dsp: skip step 1)
set -euo pipefail
trap 'status=$?; echo "arm64-check: failed (exit status $status) at line $LINENO: $BASH_COMMAND" >&2; exit $status' ERR
source "$(dirname "$0")/common.sh"

run_dsp=1
[ "${1:-}" = --no-dsp ] && run_dsp=0
started=$SECONDS
step() { echo "arm64-check: $* ($((SECONDS - started)) s)"; }

"$root/scripts/install-deps.sh" arm64

if [ "$run_dsp" = 1 ]; then
  step "the signal path and its whole suite for arm64, GCC and clang"
  SORVANTA_ARM64_ALL_TESTS=1 "$root/scripts/cross-check.sh" arm64 arm64-clang
fi

step "the native build (renderer and bundles)"
ensure_dependencies
configure_build
cmake --build "$build_dir" --target Sorvanta_All sorvanta-render -j "$jobs"

step "the arm64 build and package"
arm64_build=${SORVANTA_ARM64_BUILD_DIR:-$root/build-arm64-plugin}
deb=$(SORVANTA_ARM64_BUILD_DIR=$arm64_build "$root/scripts/package.sh" arm64 | sed -n 's/^Package: //p')
[ -f "$deb" ] || { echo "arm64-check: the package was not written" >&2; exit 1; }

work=$root/out/arm64-check
rm -rf "$work"
mkdir -p "$work"
pkgroot=$work/root
dpkg-deb -x "$deb" "$pkgroot"

step "package checks: lintian, hardening, dependencies from the archive"
[ "$(dpkg-deb -f "$deb" Architecture)" = arm64 ] || { echo "arm64-check: $deb is not an arm64 package" >&2; exit 1; }
lintian --fail-on error,warning --display-level '>=info' "$deb" | tee "$work/lintian.txt"
if grep -qE '^[EW]: | hardening-' "$work/lintian.txt"; then
  echo "arm64-check: lintian reports errors, warnings or missing hardening" >&2
  exit 1
fi
bash "$root/tests/install/hardening-check.sh" "$pkgroot"
# apt's verdict on installing it here, with arm64 as this machine's second architecture: every
# dependency, an arm64 library, is installed already or comes from Debian's archive.
apt-get install --simulate --no-install-recommends "$deb" > "$work/apt.txt" \
  || { cat "$work/apt.txt" >&2; echo "arm64-check: apt cannot install the package's dependencies" >&2; exit 1; }
grep -q '^Inst sorvanta:arm64 ' "$work/apt.txt" || { cat "$work/apt.txt" >&2; exit 1; }
echo "arm64-check: apt would install it with $(grep -c '^Inst ' "$work/apt.txt") packages"

# The renderer from the package, as installed: under qemu, with Debian's arm64 libraries.
arm64_render() { "$root/scripts/run-arm64.sh" "$pkgroot/usr/bin/sorvanta-render" "$@"; }
native_render() { "$build_dir/bin/sorvanta-render" "$@"; }
native_bundles=$build_dir/packaging/Sorvanta_artefacts/Release
declare -A native_bundle=([vst3]=$native_bundles/VST3/Sorvanta.vst3 [lv2]=$native_bundles/LV2/Sorvanta.lv2)
declare -A arm64_bundle=([vst3]=$pkgroot/usr/lib/vst3/Sorvanta.vst3 [lv2]=$pkgroot/usr/lib/lv2/Sorvanta.lv2)

# Prints how two 32-bit float WAV files differ: samples that differ, the first, the largest gap.
describe_difference() {
  python3 - "$1" "$2" <<'PY'
import array, struct, sys
def samples(path):
    data = open(path, 'rb').read()
    pos = 12
    while pos + 8 <= len(data):
        tag, size = data[pos:pos + 4], struct.unpack('<I', data[pos + 4:pos + 8])[0]
        if tag == b'data':
            values = array.array('f', data[pos + 8:pos + 8 + size])
            if sys.byteorder != 'little':
                values.byteswap()
            return values
        pos += 8 + size + (size & 1)
    sys.exit('no data chunk in ' + path)
a, b = samples(sys.argv[1]), samples(sys.argv[2])
if len(a) != len(b):
    print(f'lengths differ: {len(a)} and {len(b)} values'); sys.exit()
diff = [i for i in range(len(a)) if struct.pack('<f', a[i]) != struct.pack('<f', b[i])]
if not diff:
    print('same samples, other header bytes'); sys.exit()
gap = max(abs(a[i] - b[i]) for i in diff)
print(f'{len(diff)} of {len(a)} values differ, the first at value {diff[0]} '
      f'({a[diff[0]]!r} vs {b[diff[0]]!r}), the largest gap {gap:.3g}')
PY
}

step "renders: the amd64 renderer and bundles, then the arm64 ones under qemu"
native_render --quiet --force --demo --bits 32f --save-demo-input "$work/demo-dry.wav" "$work/demo-amd64.wav"
# The same six settings in each format's own terms: the VST3 parameters read the plug-in's
# texts; an LV2 host sees the continuous controls as ports from 0 to 1.
declare -A settings
settings[vst3]="Model=J60|Model=J60 Voice=2 Depth=80 Vintage=on|Model=CEX Depth=100 Speed=2|Model=CLONE Mix=40|Model=DIMD Voice=3 Depth=70|Model=DIMD Voice=4 Speed=1/4 Sync=on"
settings[lv2]="Model=J60|Model=J60 Voice=2 Depth=0.8 Vintage=on|Model=CEX Depth=1 Speed=1|Model=CLONE Mix=0.4|Model=DIMD Voice=3 Depth=0.7|Model=DIMD Voice=4 Speed=0.5 Sync=on"
failures=0
compare() { # compare NAME NATIVE ARM64
  if cmp -s "$2" "$3"; then
    echo "  same bits: $1"
  else
    echo "  DIFFERENT: $1: $(describe_difference "$2" "$3")"
    failures=$((failures + 1))
  fi
}
for format in vst3 lv2; do
  IFS='|' read -r -a cases <<< "${settings[$format]}"
  for i in "${!cases[@]}"; do
    args=()
    for s in ${cases[$i]}; do args+=(--set "$s"); done
    native_render --quiet --force --bits 32f --plugin "${native_bundle[$format]}" "${args[@]}" \
      "$work/demo-dry.wav" "$work/$format-$i-amd64.wav"
    arm64_render --quiet --force --bits 32f --plugin "${arm64_bundle[$format]}" "${args[@]}" \
      "$work/demo-dry.wav" "$work/$format-$i-arm64.wav"
    compare "$format ${cases[$i]}" "$work/$format-$i-amd64.wav" "$work/$format-$i-arm64.wav"
  done
done
# The demo end to end on each machine: the input synthesised there as well.
arm64_render --quiet --force --demo --bits 32f --plugin "${arm64_bundle[vst3]}" \
  --save-demo-input "$work/demo-dry-arm64.wav" "$work/demo-arm64.wav"
compare "demo input as each machine synthesises it" "$work/demo-dry.wav" "$work/demo-dry-arm64.wav"
compare "demo (vst3, default settings)" "$work/demo-amd64.wav" "$work/demo-arm64.wav"

if [ "$failures" -gt 0 ]; then
  echo "arm64-check: $failures of the arm64 renders differ from the amd64 ones (files in $work)" >&2
  exit 1
fi
step "passed: the arm64 package renders every case bit for bit as the amd64 build"
