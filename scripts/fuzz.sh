#!/usr/bin/env bash
# A bounded libFuzzer run, built with clang in build-fuzz, on one of the fuzz targets:
#   state: the saved-state and preset file readers in the whole plug-in (restored, saved and
#          restored again);
#   text:  the readers of saved text alone (states and preset files), built over the framework's
#          core, events and data structures only, as CI runs it;
#   audio: the renderer's audio file input (WAV, AIFF, FLAC, Ogg Vorbis, MP3 readers and the
#          damaged-file checks), built over the framework's file and codec modules only.
# Usage: scripts/fuzz.sh [SECONDS] [state|text|audio]   (default: 120 s, state)
# New inputs that reach new code land in build-fuzz/corpus (state), build-fuzz/text-corpus or
# build-fuzz/audio-corpus;
# copy the ones worth keeping into tests/fuzz/corpus or tests/fuzz/audio-corpus, which every
# test run replays. A crash is written to build-fuzz/ as crash-<hash> (audio-crash-<hash>);
# add it to the committed corpus once fixed.
set -euo pipefail
source "$(dirname "$0")/common.sh"

ensure_dependencies
seconds=${1:-120}
target=${2:-state}
dir="$root/build-fuzz"

case "$target" in
  state) fuzzer=tests/fuzz/sorvanta_state_fuzzer; corpus=corpus; seeds="$root/tests/fuzz/corpus"
         options=(-max_len=65536) ;; # a preset file may be as large
  text)  fuzzer=tests/fuzz/sorvanta_saved_text_fuzzer; corpus=text-corpus; seeds="$root/tests/fuzz/corpus"
         options=(-max_len=65536 -timeout=10 -artifact_prefix=text-) ;;
  audio) fuzzer=tests/fuzz/sorvanta_audio_file_fuzzer; corpus=audio-corpus; seeds="$root/tests/fuzz/audio-corpus"
         options=(-max_len=16384 -timeout=20 -artifact_prefix=audio-) ;;
  *) echo "fuzz: unknown target '$target' (state, text or audio)" >&2; exit 2 ;;
esac

# Everything is built with coverage instrumentation (fuzzer-no-link) so that the fuzzer is
# guided by the code under test and the framework's, not only by the entry point.
CC=clang CXX=clang++ cmake -S "$root" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DSORVANTA_FUZZ=ON \
  -DSORVANTA_SANITIZE=address,undefined,fuzzer-no-link \
  -DSORVANTA_BUILD_TESTS=ON -DSORVANTA_BUILD_TOOLS=ON -DSORVANTA_BUILD_BENCHMARKS=OFF >/dev/null
cmake --build "$dir" -j "$jobs" --target "$(basename "$fuzzer")"

mkdir -p "$dir/$corpus"
cd "$dir"
ASAN_OPTIONS=detect_leaks=0 ./"$fuzzer" -max_total_time="$seconds" "${options[@]}" \
  -print_final_stats=1 "$corpus" "$seeds"
