#!/usr/bin/env bash
# Makes the Debian package from a finished build: the `cmake --install` tree under /usr, with
# binaries stripped, the changelog and lintian overrides Debian packages carry, and
# dependencies computed from the built binaries by dpkg-shlibdeps.
# Usage: scripts/make-deb.sh BUILD_DIR OUT_DIR     (prints the path of the .deb it wrote)
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "$1" && pwd)
out=$2
linux="$root/packaging/linux"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
pkg="$work/pkg"

DESTDIR="$pkg" cmake --install "$build" --prefix /usr >/dev/null

doc="$pkg/usr/share/doc/sorvanta"
gzip -9 -n -c "$linux/changelog" > "$doc/changelog.gz"
install -D -m 644 "$linux/lintian-overrides" "$pkg/usr/share/lintian/overrides/sorvanta"

# Debian's ownership and mode conventions, whatever the build left behind.
find "$pkg" -type d -exec chmod 755 {} +
find "$pkg" -type f -exec chmod 644 {} +
chmod 755 "$pkg"/usr/bin/*

elf_files=()
while IFS= read -r -d '' f; do
  if [ "$(head -c 4 "$f" | od -An -c | tr -d ' ')" = '177ELF' ]; then
    elf_files+=("$f")
  fi
done < <(find "$pkg/usr" -type f -print0 | sort -z)

# As Debian's own packaging tools strip: shared objects down to their dynamic symbols (the
# plug-in entry points stay), programs down to what runs.
for f in "${elf_files[@]}"; do
  case "$f" in
    *.so) strip --remove-section=.comment --remove-section=.note --strip-unneeded "$f" ;;
    *)    strip --remove-section=.comment --remove-section=.note "$f" ;;
  esac
done

# dpkg-shlibdeps reads the package's name from a control file in the folder it runs in.
mkdir -p "$work/shlibs/debian"
printf 'Source: sorvanta\n\nPackage: sorvanta\nArchitecture: any\n' > "$work/shlibs/debian/control"
depends=$(cd "$work/shlibs" && dpkg-shlibdeps -O "${elf_files[@]}" 2>"$work/shlibdeps.log" \
          | sed -n 's/^shlibs:Depends=//p')
if [ -z "$depends" ]; then
  cat "$work/shlibdeps.log" >&2
  echo "make-deb: dpkg-shlibdeps found no dependencies" >&2
  exit 1
fi

arch=$(dpkg --print-architecture)
size=$(du -s -k --apparent-size "$pkg/usr" | cut -f1)
mkdir -p "$pkg/DEBIAN"
sed -e "s|@ARCHITECTURE@|$arch|" -e "s|@INSTALLED_SIZE@|$size|" -e "s|@DEPENDS@|$depends|" \
  "$build/packaging/linux/control.in" > "$pkg/DEBIAN/control"
( cd "$pkg" && find usr -type f -print0 | sort -z | xargs -0 md5sum ) > "$pkg/DEBIAN/md5sums"
chmod 644 "$pkg/DEBIAN/control" "$pkg/DEBIAN/md5sums"

version=$(sed -n 's/^Version: //p' "$pkg/DEBIAN/control")
mkdir -p "$out"
deb="$(cd "$out" && pwd)/sorvanta_${version}_${arch}.deb"
dpkg-deb --root-owner-group -Zxz --build "$pkg" "$deb" >/dev/null
echo "$deb"
