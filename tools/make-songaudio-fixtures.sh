#!/bin/sh
# Test fixtures of the song audio tests: short OGG Vorbis tones standing in for a
# player's song files (melody 440 Hz, backing 220 Hz, mono, 48 kHz).
set -eu
out="$(dirname "$0")/../tests/data/songaudio"
mkdir -p "$out"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
sox -n -r 48000 -c 1 -b 16 "$tmp/melody.wav" synth 0.5 sine 440 vol 0.5
sox -n -r 48000 -c 1 -b 16 "$tmp/backing.wav" synth 0.75 sine 220 vol 0.5
oggenc -Q -q 2 -o "$out/melody.ogg" "$tmp/melody.wav"
oggenc -Q -q 2 -o "$out/backing.ogg" "$tmp/backing.wav"
