#!/usr/bin/env bash
# Regenerates the user guide's pictures (docs/figures/) from the engine: builds sorvanta-docdata,
# recomputes its tables and redraws the pictures whose data or drawing code changed.
# Usage: scripts/make-docs.sh            (regenerate)
#        scripts/make-docs.sh --redraw   (regenerate and redraw every picture)
#        scripts/make-docs.sh --check    (change nothing; fail if the pictures are stale; also a ctest)
set -euo pipefail
source "$(dirname "$0")/common.sh"

ensure_dependencies
[ -f "$build_dir/CMakeCache.txt" ] || configure_build -DSORVANTA_BUILD_TOOLS=ON
cmake --build "$build_dir" --target sorvanta-docdata -j "$jobs"

# Debian's interpreter: matplotlib and the imaging module are installed for it.
/usr/bin/python3 "$root/tools/docdata/make_figures.py" \
  --tool "$build_dir/bin/sorvanta-docdata" --figures "$root/docs/figures" "$@"
