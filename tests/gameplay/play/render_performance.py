#!/usr/bin/env python3
"""Renders a recorder performance for the play-scene test: the General MIDI recorder
(program 75) playing the given notes, with a little noise, as a mono 16-bit WAV.

    render_performance.py OUT.wav NOTES.txt    one "midi start length" line per note (seconds)
"""
import os
import random
import sys

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "..", "..", "tools", "songs"))
import audio  # noqa: E402

RECORDER = 74  # General MIDI 75, counted from 0
NOISE = 0.01


def main():
    out, notes_file = sys.argv[1], sys.argv[2]
    notes = []
    with open(notes_file) as f:
        for line in f:
            if line.strip():
                midi, start, length = line.split()
                notes.append((int(midi), float(start), float(length)))
    end = max(s + l for _, s, l in notes) + 1.0
    midi = audio.Midi(120)
    midi.program(0, RECORDER)
    for key, start, length in notes:
        midi.note(0, key, start, length, 100)
    frames = int(end * audio.RATE)
    samples = audio.render_midi(midi, end, frames, peak=0.7, fade=0.2)
    rng = random.Random(11)
    samples = [s + rng.uniform(-NOISE, NOISE) for s in samples]
    audio.write_wav_mono(out, samples)


if __name__ == "__main__":
    main()
