#!/usr/bin/env bash
# Makes the Debian package from a finished build: the `cmake --install` tree under /usr, with
# binaries stripped, the changelog and lintian overrides Debian packages carry, and
# dependencies computed from the built binaries by dpkg-shlibdeps.
# Usage: scripts/make-deb.sh BUILD_DIR OUT_DIR     (prints the path of the .deb it wrote)
# SORVANTA_DEB_COMPRESSION: xz (default, as Debian ships; a minute or more of CPU on two cores)
# or gzip (seconds; the test suite's choice, since only the contents are checked).
set -euo pipefail
# No step fails in silence: name the command and the line that stopped the script.
trap 'status=$?; echo "make-deb: failed (exit status $status) at line $LINENO: $BASH_COMMAND" >&2; exit $status' ERR

if [ $# -ne 2 ]; then
  echo "usage: $0 BUILD_DIR OUT_DIR" >&2
  exit 2
fi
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

# The package's architecture is the binaries': a cross build (scripts/arm64-check.sh) is packaged
# on a machine of another architecture, with that architecture's binary tools and its libraries'
# records, which dpkg-shlibdeps finds through DEB_HOST_ARCH.
machine=$(readelf -h "${elf_files[0]}" | sed -n 's/^ *Machine: *//p')
case "$machine" in
  *X86-64*) arch=amd64 ;;
  AArch64)  arch=arm64 ;;
  *) echo "make-deb: the binaries are for '$machine', which this script does not package" >&2; exit 1 ;;
esac
strip=strip
if [ "$arch" != "$(dpkg --print-architecture)" ]; then
  strip="$(dpkg-architecture -a "$arch" -qDEB_HOST_GNU_TYPE 2>/dev/null)-strip"
fi
export DEB_HOST_ARCH=$arch

# As Debian's own packaging tools strip: shared objects down to their dynamic symbols (the
# plug-in entry points stay), programs down to what runs.
for f in "${elf_files[@]}"; do
  case "$f" in
    *.so) "$strip" --remove-section=.comment --remove-section=.note --strip-unneeded "$f" ;;
    *)    "$strip" --remove-section=.comment --remove-section=.note "$f" ;;
  esac
done

# dpkg-shlibdeps reads the package's name from a control file in the folder it runs in.
mkdir -p "$work/shlibs/debian"
printf 'Source: sorvanta\n\nPackage: sorvanta\nArchitecture: any\n' > "$work/shlibs/debian/control"
if ! shlibs=$(cd "$work/shlibs" && dpkg-shlibdeps -O "${elf_files[@]}" 2>"$work/shlibdeps.log"); then
  cat "$work/shlibdeps.log" >&2
  echo "make-deb: dpkg-shlibdeps failed" >&2
  exit 1
fi
depends=$(sed -n 's/^shlibs:Depends=//p' <<<"$shlibs")
if [ -z "$depends" ]; then
  cat "$work/shlibdeps.log" >&2
  echo "make-deb: dpkg-shlibdeps found no dependencies" >&2
  exit 1
fi

# Libraries the framework opens at run time (dlopen) instead of linking, so dpkg-shlibdeps
# cannot see them. Each is named here with the package that ships it and what it costs to be
# without it:
#   libX11.so.6, libXext.so.6: Depends. Without them no window opens at all: the standalone
#     app and the snapshot tool cannot start and hosts show no editor.
#   libXcursor.so.1: Recommends. Without it custom mouse cursors fall back to X's core ones.
#   libXinerama.so.1, libXrandr.so.2: Recommends. Without them the window sees one screen
#     of the root window's size instead of each monitor with its own scale.
#   libXss.so.1: Recommends. Without it the screen saver is not held off while the app runs.
# Debian names these packages after the soname, so the names hold on any Debian 12 machine
# whether the libraries are installed or not.
declare -A opened_required=([libX11.so.6]=libx11-6 [libXext.so.6]=libxext6)
declare -A opened_optional=([libXcursor.so.1]=libxcursor1 [libXinerama.so.1]=libxinerama1
                            [libXrandr.so.2]=libxrandr2 [libXss.so.1]=libxss1)

# Any other library name the binaries carry as text, beyond those they link, may be a new run-time
# dependency (a framework update): stop until it is sorted into one of the two lists above.
needed=$(for f in "${elf_files[@]}"; do readelf -d "$f"; done \
         | sed -n 's/.*Shared library: \[\(.*\)\]/\1/p' | sort -u)
carried=$(for f in "${elf_files[@]}"; do strings -a "$f"; done \
          | grep -E '^lib[A-Za-z0-9_+-]+\.so\.[0-9]+$' | sort -u || true)
recommends=""
for soname in $carried; do
  if grep -qxF "$soname" <<<"$needed"; then
    continue
  elif [ -n "${opened_required[$soname]:-}" ]; then
    package=${opened_required[$soname]}
    # dpkg-shlibdeps may already list it, with a version, when something links it too.
    if ! grep -qE "(^|, )$package( |,|$)" <<<"$depends"; then
      depends="$depends, $package"
    fi
  elif [ -n "${opened_optional[$soname]:-}" ]; then
    recommends="${recommends:+$recommends, }${opened_optional[$soname]}"
  else
    echo "make-deb: the binaries name $soname, which they do not link; if they open it at run time," >&2
    echo "make-deb: add it with its package to opened_required or opened_optional in $0" >&2
    exit 1
  fi
done

size=$(du -s -k --apparent-size "$pkg/usr" | cut -f1)
mkdir -p "$pkg/DEBIAN"
sed -e "s|%ARCHITECTURE%|$arch|" -e "s|%INSTALLED_SIZE%|$size|" -e "s|%DEPENDS%|$depends|" \
    -e "s|%RECOMMENDS%|$recommends|" -e '/^Recommends: $/d' \
  "$build/packaging/linux/control.in" > "$pkg/DEBIAN/control"
( cd "$pkg" && find usr -type f -print0 | sort -z | xargs -0 md5sum ) > "$pkg/DEBIAN/md5sums"
chmod 644 "$pkg/DEBIAN/control" "$pkg/DEBIAN/md5sums"

version=$(sed -n 's/^Version: //p' "$pkg/DEBIAN/control")
mkdir -p "$out"
deb="$(cd "$out" && pwd)/sorvanta_${version}_${arch}.deb"
dpkg-deb --root-owner-group -Z"${SORVANTA_DEB_COMPRESSION:-xz}" --build "$pkg" "$deb" >/dev/null
echo "$deb"
