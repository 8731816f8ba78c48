#!/usr/bin/env bash
# Makes the Debian package from a finished build: the `cmake --install` tree under /usr, with
# binaries stripped, the changelog and lintian overrides Debian packages carry, and
# dependencies computed from the built binaries by dpkg-shlibdeps.
# Usage: scripts/make-deb.sh BUILD_DIR OUT_DIR     (prints the path of the .deb it wrote)
# SORVANTA_DEB_COMPRESSION: xz (default, as Debian ships; a minute or more of CPU on two cores)
# or gzip (seconds; the test suite's choice, since only the contents are checked).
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

# The framework opens the X11 libraries at run time instead of linking them, so
# dpkg-shlibdeps cannot see them: the library names the binaries carry as text, beyond those
# they link, are resolved to the packages that ship them here.
needed=$(for f in "${elf_files[@]}"; do readelf -d "$f" | sed -n 's/.*Shared library: \[\(.*\)\]/\1/p'; done | sort -u)
opened=$(for f in "${elf_files[@]}"; do strings -a "$f"; done \
         | grep -E '^lib[A-Za-z0-9_+-]+\.so\.[0-9]+$' | sort -u | grep -vxF -f <(echo "$needed") || true)
paths=()
for soname in $opened; do
  path=$(ldconfig -p | awk -v n="$soname" '$1 == n { print $NF; exit }')
  if [ -z "$path" ]; then
    echo "make-deb: the binaries open $soname, which is not installed here" >&2
    exit 1
  fi
  paths+=("$(realpath "$path")")
done
if [ ${#paths[@]} -gt 0 ]; then
  for package in $(dpkg -S "${paths[@]}" | cut -d: -f1 | sort -u); do
    depends="$depends, $package"
  done
fi

arch=$(dpkg --print-architecture)
size=$(du -s -k --apparent-size "$pkg/usr" | cut -f1)
mkdir -p "$pkg/DEBIAN"
sed -e "s|%ARCHITECTURE%|$arch|" -e "s|%INSTALLED_SIZE%|$size|" -e "s|%DEPENDS%|$depends|" \
  "$build/packaging/linux/control.in" > "$pkg/DEBIAN/control"
( cd "$pkg" && find usr -type f -print0 | sort -z | xargs -0 md5sum ) > "$pkg/DEBIAN/md5sums"
chmod 644 "$pkg/DEBIAN/control" "$pkg/DEBIAN/md5sums"

version=$(sed -n 's/^Version: //p' "$pkg/DEBIAN/control")
mkdir -p "$out"
deb="$(cd "$out" && pwd)/sorvanta_${version}_${arch}.deb"
dpkg-deb --root-owner-group -Z"${SORVANTA_DEB_COMPRESSION:-xz}" --build "$pkg" "$deb" >/dev/null
echo "$deb"
