#!/usr/bin/env bash
# Writes the seed inputs of the audio file fuzz target into tests/fuzz/audio-corpus: tiny
# files of each type the renderer reads, made by sox, each behind the byte that names its
# extension for the target (0 .wav, 1 .aif, 2 .flac, 3 .ogg, 4 .mp3, 5 none), and a cut-off
# copy of each. Run once when the target changes; the seeds are committed.
set -euo pipefail
out="$(cd "$(dirname "$0")" && pwd)/audio-corpus"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$out"

seed() { # seed NAME EXTENSION-BYTE FILE
  { printf "\\x$(printf %02x "$2")"; cat "$3"; } > "$out/seed-$1"
  local size half
  size=$(stat -c %s "$3")
  half=$((size / 2))
  { printf "\\x$(printf %02x "$2")"; head -c "$half" "$3"; } > "$out/seed-$1-cut"
}

# 20 ms of a chirp: a few hundred samples, enough for every reader's first frame.
tone=(synth 0.02 sine 300-3000)
sox -n -r 8000 -c 1 -b 16 "$work/mono16.wav" "${tone[@]}"
sox -n -r 8000 -c 2 -b 24 "$work/stereo24.wav" "${tone[@]}"
sox -n -r 8000 -c 2 -e floating-point -b 32 "$work/float.wav" "${tone[@]}"
sox -n -r 8000 -c 1 -b 8 -e unsigned "$work/u8.wav" "${tone[@]}"
sox -n -r 8000 -c 2 -b 16 "$work/stereo16.aiff" "${tone[@]}"
sox -n -r 8000 -c 1 -b 24 "$work/mono24.aiff" "${tone[@]}"
sox -n -r 8000 -c 2 -b 16 "$work/stereo16.flac" "${tone[@]}"
sox -n -r 8000 -c 1 -b 24 "$work/mono24.flac" "${tone[@]}"
sox -n -r 8000 -c 1 "$work/mono.ogg" "${tone[@]}"
sox -n -r 22050 -c 2 "$work/stereo.ogg" "${tone[@]}"
sox -n -r 8000 -c 1 "$work/mono8k.mp3" "${tone[@]}"
sox -n -r 44100 -c 2 "$work/stereo44k.mp3" "${tone[@]}"

seed wav-mono16 0 "$work/mono16.wav"
seed wav-stereo24 0 "$work/stereo24.wav"
seed wav-float 0 "$work/float.wav"
seed wav-u8 0 "$work/u8.wav"
seed aiff-stereo16 1 "$work/stereo16.aiff"
seed aiff-mono24 1 "$work/mono24.aiff"
seed flac-stereo16 2 "$work/stereo16.flac"
seed flac-mono24 2 "$work/mono24.flac"
seed ogg-mono 3 "$work/mono.ogg"
seed ogg-stereo 3 "$work/stereo.ogg"
seed mp3-mono8k 4 "$work/mono8k.mp3"
seed mp3-stereo44k 4 "$work/stereo44k.mp3"
# Contents that disagree with the name, and no name at all.
seed flac-named-wav 0 "$work/stereo16.flac"
seed ogg-named-mp3 4 "$work/mono.ogg"
seed wav-no-extension 5 "$work/mono16.wav"
seed ogg-no-extension 5 "$work/stereo.ogg"
