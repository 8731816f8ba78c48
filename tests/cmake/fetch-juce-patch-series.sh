#!/usr/bin/env bash
# scripts/fetch-juce.sh keeps a cached framework tree in step with the patch series: a stand-in
# release archive and series in a scratch folder (nothing is downloaded), then the series is
# left alone, a patch edited in place, a patch added, and a tree recorded the old way (by names).
# Usage: fetch-juce-patch-series.sh WORK_DIR
set -euo pipefail
work=$1
fetch="$(cd "$(dirname "$0")/../.." && pwd)/scripts/fetch-juce.sh"
rm -rf "$work"
mkdir -p "$work/cache" "$work/patches" "$work/src/juce-8.0.6/modules"
printf 'project(JUCE)\n' > "$work/src/juce-8.0.6/CMakeLists.txt"
printf 'one\ntwo\nthree\n' > "$work/src/juce-8.0.6/modules/file.txt"
tar -cJf "$work/cache/juce_8.0.6+ds.orig.tar.xz" -C "$work/src" juce-8.0.6
tree="$work/cache/tree"
failures=0

series_patch() { # series_patch NAME FROM TO: a patch of modules/file.txt's second line
  cat > "$work/patches/$1" <<PATCH
--- a/modules/file.txt
+++ b/modules/file.txt
@@ -1,3 +1,3 @@
 one
-$2
+$3
 three
PATCH
}

check() { # check CASE EXPECTED-FILE-CONTENTS
  local got
  got=$(tr '\n' ' ' < "$tree/modules/file.txt")
  if [ "$got" != "$2" ]; then
    echo "FAIL [$1]: file.txt reads '$got', expected '$2'" >&2
    failures=$((failures + 1))
  fi
}

fetch_tree() { SORVANTA_JUCE_PATCHES="$work/patches" bash "$fetch" "$tree" > "$work/log" 2>&1 || { cat "$work/log" >&2; exit 1; }; }

series_patch 0001-second-line.patch two TWO
fetch_tree
check first-fetch "one TWO three "

touch "$tree/built-here"
fetch_tree
check unchanged-series "one TWO three "
if [ ! -e "$tree/built-here" ]; then
  echo "FAIL [unchanged-series]: the tree was laid anew although no patch changed" >&2
  failures=$((failures + 1))
fi

series_patch 0001-second-line.patch two deux
fetch_tree
check edited-patch "one deux three "

cat > "$work/patches/0002-third-line.patch" <<'PATCH'
--- a/modules/file.txt
+++ b/modules/file.txt
@@ -2,2 +2,2 @@
 deux
-three
+trois
PATCH
fetch_tree
check added-patch "one deux trois "

# A tree patched by an earlier version of the script, which listed the patch names it applied.
printf '0001-second-line.patch\n0002-third-line.patch\n' > "$tree/.sorvanta-patches"
printf 'one\nTWO\nthree\n' > "$tree/modules/file.txt"
fetch_tree
check names-only-record "one deux trois "

echo "fetch-juce cases: $((5 - failures)) of 5 as expected"
[ $failures -eq 0 ]
