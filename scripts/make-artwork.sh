#!/usr/bin/env bash
# Regenerates every picture in resources/images/ from resources/artwork/draw_artwork.py,
# then checks the results with resources/artwork/check_artwork.py.
# Installs the Debian packages the drawing needs when they are missing.
# Usage: scripts/make-artwork.sh            (draw + check)
#        scripts/make-artwork.sh --check    (check only)
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
py=/usr/bin/python3   # Debian's interpreter: the imaging modules are installed for it

packages=(python3 python3-pil python3-numpy fonts-league-spartan)
missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  SUDO=""
  [ "$(id -u)" -eq 0 ] || SUDO="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

if [ "${1:-}" != "--check" ]; then
  "$py" "$root/resources/artwork/draw_artwork.py" "$root/resources/images"
fi
"$py" "$root/resources/artwork/check_artwork.py" "$root/resources/images"
