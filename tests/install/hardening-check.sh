#!/usr/bin/env bash
# Every program and plug-in the package ships carries Debian's hardening, as hardening-check
# (devscripts) reads it from the stripped binaries: PIE, stack protector, fortified libc
# calls, read-only relocations, immediate binding, stack clash protection.
# Usage: hardening-check.sh UNPACKED_PACKAGE_ROOT
set -euo pipefail
root=$1
binaries=()
while IFS= read -r -d '' f; do
  binaries+=("$f")
done < <(find "$root/usr/bin" "$root/usr/lib" -type f \( -path '*/bin/*' -o -name '*.so' \) -print0 | sort -z)
if [ ${#binaries[@]} -lt 5 ]; then
  echo "expected the three programs and two plug-ins in $root, found: ${binaries[*]}" >&2
  exit 1
fi
# A failed check makes the exit status non-zero. Control-flow protection is left out: Debian 12's
# C library start files carry no indirect-branch property, so no binary linked there can have it
# (see cmake/Hardening.cmake).
hardening-check --nocfprotection "${binaries[@]}"
