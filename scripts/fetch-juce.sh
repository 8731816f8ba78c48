#!/usr/bin/env bash
# Fetches the JUCE 8.0.6 source tree (Debian trixie's source package "juce",
# 8.0.6+ds-2) into a cache folder outside the sources, once. apt verifies the
# signatures; the machine's own package lists are left untouched.
# Usage: scripts/fetch-juce.sh [DEST]   (default: $SORVANTA_JUCE_DIR, else ~/.cache/sorvanta/juce-8.0.6)
set -euo pipefail

cache=${XDG_CACHE_HOME:-$HOME/.cache}
dest=${1:-${SORVANTA_JUCE_DIR:-$cache/sorvanta/juce-8.0.6}}

patches_dir=$(cd "$(dirname "$0")" && pwd)/juce-patches

# Our fixes to the framework, each applied once and recorded in the tree, so that a tree
# fetched before a patch existed gets it on the next run.
apply_patches() {
  local tree=$1 patch name
  touch "$tree/.sorvanta-patches"
  for patch in "$patches_dir"/*.patch; do
    [ -e "$patch" ] || continue
    name=$(basename "$patch")
    grep -qxF "$name" "$tree/.sorvanta-patches" && continue
    patch --quiet --forward --batch -p1 -d "$tree" < "$patch"
    echo "$name" >> "$tree/.sorvanta-patches"
    echo "JUCE: applied $name"
  done
}

if [ -f "$dest/CMakeLists.txt" ] && [ -f "$dest/.sorvanta-fetched" ]; then
  apply_patches "$dest"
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

orig=$(ls "$tmp"/juce_8.0.6+ds.orig.tar.* | head -n 1)
rm -rf "$dest.partial"
mkdir -p "$dest.partial"
tar -xf "$orig" -C "$dest.partial" --strip-components=1
apply_patches "$dest.partial"
touch "$dest.partial/.sorvanta-fetched"
rm -rf "$dest"
mv "$dest.partial" "$dest"
echo "JUCE 8.0.6 unpacked in $dest"
