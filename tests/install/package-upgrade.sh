#!/usr/bin/env bash
# The new package installed over the previous release's: apt (or dpkg) must see it as an
# upgrade, replace the files and leave one version installed. The previous package is this
# build's package with the previous release's version, which is what the upgrade decision
# reads; its files are this build's too.
#   With root, apt and no sorvanta installed (a build machine): the real apt into the system,
#   the package removed again afterwards. Otherwise dpkg into a private root and database.
# Usage: package-upgrade.sh PACKAGE_DIR PREVIOUS_VERSION
set -euo pipefail
dir=$1
previous=$2
new_deb=$(ls "$dir"/out/sorvanta_*.deb)
new_version=$(dpkg-deb -f "$new_deb" Version)
arch=$(dpkg-deb -f "$new_deb" Architecture)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() { echo "package-upgrade: $*" >&2; exit 1; }

dpkg --compare-versions "$new_version" gt "$previous" \
  || fail "version $new_version does not sort after $previous: apt would not upgrade"

# The previous release's package: the same tree under the previous version.
dpkg-deb -R "$new_deb" "$work/old"
sed -i "s/^Version: .*/Version: $previous/" "$work/old/DEBIAN/control"
old_deb="$work/sorvanta_${previous}_${arch}.deb"
dpkg-deb --root-owner-group -Zgzip --build "$work/old" "$old_deb" >/dev/null

if [ "$(id -u)" = 0 ] && command -v apt-get >/dev/null && ! dpkg-query -W sorvanta >/dev/null 2>&1; then
  trap 'apt-get remove -y -q sorvanta >/dev/null 2>&1 || true; rm -rf "$work"' EXIT
  export DEBIAN_FRONTEND=noninteractive
  apt-get install -y -q --no-install-recommends "$old_deb" > "$work/install-old.log" 2>&1 \
    || { cat "$work/install-old.log" >&2; fail "apt could not install the $previous package"; }
  [ "$(dpkg-query -W -f '${Version}' sorvanta)" = "$previous" ] || fail "$previous is not what is installed"
  apt-get install -y -q --no-install-recommends "$new_deb" > "$work/install-new.log" 2>&1 \
    || { cat "$work/install-new.log" >&2; fail "apt could not install $new_version over $previous"; }
  grep -q "Unpacking sorvanta ($new_version) over ($previous)" "$work/install-new.log" \
    || { cat "$work/install-new.log" >&2; fail "apt did not upgrade $previous to $new_version"; }
  status=$(dpkg-query -W -f '${Version} ${db:Status-Status}' sorvanta)
  [ "$status" = "$new_version installed" ] || fail "after the upgrade dpkg says: $status"
  [ -f /usr/lib/vst3/Sorvanta.vst3/Contents/$(uname -m)-linux/Sorvanta.so ] || fail "the upgraded VST3 is missing"
  apt-get remove -y -q sorvanta > "$work/remove.log" 2>&1 || { cat "$work/remove.log" >&2; fail "apt could not remove it"; }
  [ ! -e /usr/lib/vst3/Sorvanta.vst3 ] || fail "removing the package left the VST3 behind"
  echo "package-upgrade: apt upgraded sorvanta $previous to $new_version and removed it again"
else
  root="$work/root"
  mkdir -p "$root/var/lib/dpkg/updates" "$root/var/lib/dpkg/info"
  touch "$root/var/lib/dpkg/status"
  quiet_dpkg() { dpkg --root="$root" --admindir="$root/var/lib/dpkg" --force-depends --force-script-chrootless \
                      --force-not-root --log=/dev/null "$@"; }
  quiet_dpkg -i "$old_deb" > "$work/old.log" 2>&1 || { cat "$work/old.log" >&2; fail "dpkg could not install $previous"; }
  quiet_dpkg -i "$new_deb" > "$work/new.log" 2>&1 || { cat "$work/new.log" >&2; fail "dpkg could not install $new_version"; }
  grep -q "Unpacking sorvanta ($new_version) over ($previous)" "$work/new.log" \
    || { cat "$work/new.log" >&2; fail "dpkg did not upgrade $previous to $new_version"; }
  status=$(dpkg-query --admindir="$root/var/lib/dpkg" -W -f '${Version} ${db:Status-Status}' sorvanta)
  [ "$status" = "$new_version installed" ] || fail "after the upgrade dpkg says: $status"
  echo "package-upgrade: dpkg (private root) upgraded sorvanta $previous to $new_version"
fi
