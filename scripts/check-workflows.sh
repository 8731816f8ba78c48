#!/usr/bin/env bash
# Checks every workflow under .github/workflows against the workflow schema with the
# action-validator package from the npm registry (pinned; npm keeps it in ~/.cache, so later
# runs need no download). Fails on the first invalid file.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
validator="@action-validator/cli@0.6.0"

if ! command -v npx >/dev/null 2>&1; then
  echo "Installing: nodejs npm"
  SUDO=""
  [ "$(id -u)" -eq 0 ] || SUDO="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends nodejs npm >/dev/null
fi

export npm_config_cache=${XDG_CACHE_HOME:-$HOME/.cache}/sorvanta/npm
export npm_config_update_notifier=false
export npm_config_fund=false

shopt -s nullglob
workflows=("$root"/.github/workflows/*.yml "$root"/.github/workflows/*.yaml)
if [ ${#workflows[@]} -eq 0 ]; then
  echo "check-workflows: no workflow files found" >&2
  exit 1
fi
for workflow in "${workflows[@]}"; do
  npx --yes "$validator" "$workflow"
  echo "valid: ${workflow#"$root"/}"
done
