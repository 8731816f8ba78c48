#!/usr/bin/env bash
# Runs a Windows program under Wine in the project's own Wine prefix, quietly. The prefix is made
# by scripts/cross-check.sh before any test runs (first starts in a new prefix can race).
set -euo pipefail
export WINEDEBUG=-all
export WINEPREFIX=${SORVANTA_WINEPREFIX:-${XDG_CACHE_HOME:-$HOME/.cache}/sorvanta/wine}
exec /usr/lib/wine/wine64 "$@"
