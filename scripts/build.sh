#!/usr/bin/env bash
# Installs what the build needs, builds the plug-in in every format this machine supports and
# renders the demo through the built VST3, the way a host loads it.
set -euo pipefail
source "$(dirname "$0")/common.sh"

ensure_dependencies
configure_build
cmake --build "$build_dir" --target Sorvanta_All sorvanta-render -j "$jobs"

mkdir -p "$root/out"
"$build_dir/bin/sorvanta-render" --quiet --force --demo \
  --save-demo-input "$root/out/demo-dry.wav" "$root/out/demo-sorvanta.wav"

artefacts="$build_dir/packaging/Sorvanta_artefacts/Release"
echo
echo "Plug-ins:"
echo "  VST3:       $artefacts/VST3/Sorvanta.vst3"
echo "  LV2:        $artefacts/LV2/Sorvanta.lv2"
echo "  Standalone: $artefacts/Standalone/Sorvanta"
echo "Demo: $root/out/demo-sorvanta.wav (dry input: $root/out/demo-dry.wav)"
echo "Renderer: $build_dir/bin/sorvanta-render --help"
