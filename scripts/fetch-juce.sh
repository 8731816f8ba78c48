#!/usr/bin/env bash
# Fetches the JUCE 8.0.6 source tree (Debian trixie's source package "juce",
# 8.0.6+ds-2) into a cache folder outside the sources, once. apt verifies the
# signatures; the machine's own package lists are left untouched.
# Usage: scripts/fetch-juce.sh [DEST]   (default: $SORVANTA_JUCE_DIR, else ~/.cache/sorvanta/juce-8.0.6)
set -euo pipefail

cache=${XDG_CACHE_HOME:-$HOME/.cache}
dest=${1:-${SORVANTA_JUCE_DIR:-$cache/sorvanta/juce-8.0.6}}

patches_dir=${SORVANTA_JUCE_PATCHES:-$(cd "$(dirname "$0")" && pwd)/juce-patches}
# The release archive, kept beside the trees, so a tree can be laid anew without a download.
orig="$(dirname "$dest")/juce_8.0.6+ds.orig.tar.xz"

# Our fixes to the framework are recorded in the tree by the hash of the whole series (a line
# "NAME SHA256" for each patch in order, hashed; cmake/JuceSource.cmake records a fetched tree
# the same way): a tree patched with any other series, an older one or one with a patch edited
# in place, is unpacked afresh and patched again.
series_hash() {
  local patch
  for patch in "$patches_dir"/*.patch; do
    [ -e "$patch" ] || continue
    printf '%s %s\n' "$(basename "$patch")" "$(sha256sum < "$patch" | cut -d' ' -f1)"
  done | sha256sum | cut -d' ' -f1
}

lay_tree() { # lay_tree: unpacks the archive into $dest and applies the series
  local patch
  rm -rf "$dest.partial"
  mkdir -p "$dest.partial"
  tar -xf "$orig" -C "$dest.partial" --strip-components=1
  for patch in "$patches_dir"/*.patch; do
    [ -e "$patch" ] || continue
    if ! patch --quiet --forward --batch -p1 -d "$dest.partial" < "$patch"; then
      echo "fetch-juce: $(basename "$patch") does not apply to the framework tree" >&2
      exit 1
    fi
    echo "JUCE: applied $(basename "$patch")"
  done
  echo "$wanted" > "$dest.partial/.sorvanta-patches"
  touch "$dest.partial/.sorvanta-fetched"
  rm -rf "$dest"
  mv "$dest.partial" "$dest"
}

wanted="series $(series_hash)"
if [ -f "$dest/CMakeLists.txt" ] && [ -f "$dest/.sorvanta-fetched" ] \
   && [ "$(cat "$dest/.sorvanta-patches" 2>/dev/null)" = "$wanted" ]; then
  exit 0
fi
if [ -f "$orig" ]; then
  lay_tree
  echo "JUCE 8.0.6 laid anew in $dest (framework patches changed)"
  exit 0
fi

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
chmod 755 "$tmp"

# Reuse the archive address the machine already trusts.
uri=""
if [ -f /etc/apt/sources.list.d/debian.sources ]; then
  uri=$(sed -n 's/^URIs:[[:space:]]*\([^[:space:]]*\).*/\1/p' /etc/apt/sources.list.d/debian.sources \
        | grep -v security | head -n 1)
fi
if [ -z "$uri" ] && [ -f /etc/apt/sources.list ]; then
  uri=$(awk '$1 == "deb" { for (i = 2; i <= NF; i++) if ($i ~ /:\/\//) { print $i; exit } }' /etc/apt/sources.list)
fi
if [ -z "$uri" ]; then
  echo "fetch-juce: no Debian archive address found in the apt sources" >&2
  exit 1
fi

mkdir -p "$tmp/lists/partial"
cat > "$tmp/src.sources" <<SRC
Types: deb-src
URIs: $uri
Suites: trixie
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
SRC

opts=(-o "Dir::Etc::sourcelist=$tmp/src.sources" -o "Dir::Etc::sourceparts=-" -o "Dir::State::Lists=$tmp/lists")
apt-get "${opts[@]}" update -qq
( cd "$tmp" && apt-get "${opts[@]}" source --download-only -qq juce=8.0.6+ds-2 )

mkdir -p "$(dirname "$orig")"
part=$(mktemp "$orig.XXXXXX")
cp "$(ls "$tmp"/juce_8.0.6+ds.orig.tar.* | head -n 1)" "$part"
chmod 644 "$part"
mv "$part" "$orig"
lay_tree
echo "JUCE 8.0.6 unpacked in $dest"
