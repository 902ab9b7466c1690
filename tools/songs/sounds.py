#!/usr/bin/env python3
"""Builds resources/Sounds: recorder note clips, finger-chart notes, end-screen effects,
the unlock sound, button sounds, and menu and credits music.

    tools/songs/sounds.py            everything
    tools/songs/sounds.py notes      only the recorder note clips

Recorder notes are synthesised here.  A note's "Loop" clip holds a whole number of
periods of every partial, its breath noise and its vibrato, and starts on the sample
after the "Start" clip ends, so start then loop then loop again is one unbroken wave.
"""

import math
import os
import random
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import audio  # noqa: E402
from notation import read_song  # noqa: E402
import build  # noqa: E402

ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
SOUNDS = os.path.join(ROOT, "resources", "Sounds")
RATE = audio.RATE
NAMES = ["C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"]

# Partial amplitudes of a soft recorder tone: a strong fundamental, little above it.
PARTIALS = [1.0, 0.16, 0.07, 0.035, 0.015]
START_SECONDS = 0.3
LOOP_SAMPLES = RATE  # one second: whole-hertz partials and a 5 Hz vibrato all fit exactly
VIBRATO_HZ = 5
VOLUME = 0.5


def flute_name(index):
    """The clip name of a recorder note: letter, "#" for a sharp, octave digit from octave 6 up."""
    octave = 5 + index // 12
    return NAMES[index % 12] + (str(octave) if octave >= 6 else "")


def periodic_noise(seed, n):
    """Soft breath noise that repeats every n samples (a one-pole low-pass run round the ring twice)."""
    rnd = random.Random(seed)
    white = [rnd.uniform(-1, 1) for _ in range(n)]
    y, out = 0.0, [0.0] * n
    for lap in range(2):
        for i in range(n):
            y += 0.12 * (white[i] - y)
            if lap:
                out[i] = y
    top = max(abs(v) for v in out) or 1.0
    return [v / top for v in out]


class RecorderTone:
    """A steady recorder tone periodic in LOOP_SAMPLES; sample(n) for any n >= 0."""

    def __init__(self, index):
        midi = 72 + index
        exact = 440.0 * 2 ** ((midi - 69) / 12)
        self.cycles = round(exact * LOOP_SAMPLES / RATE)  # whole periods per loop
        self.noise = periodic_noise(index, LOOP_SAMPLES)
        self.table = []
        two_pi = 2 * math.pi
        for n in range(LOOP_SAMPLES):
            phase = two_pi * self.cycles * n / LOOP_SAMPLES
            tone = sum(a * math.sin((h + 1) * phase) for h, a in enumerate(PARTIALS))
            tremolo = 1.0 + 0.035 * math.sin(two_pi * VIBRATO_HZ * n / LOOP_SAMPLES)
            self.table.append((tone * tremolo + 0.02 * self.noise[n]) / 1.2)

    def sample(self, n):
        return self.table[n % LOOP_SAMPLES]


def attack(n, index):
    """Envelope and chiff of the attack: a quick swell with a short burst of breath."""
    t = n / RATE
    swell = min(1.0, t / 0.035)
    swell = swell * swell * (3 - 2 * swell)
    chiff = 0.25 * math.exp(-t / 0.012) if t < 0.08 else 0.0
    return swell, chiff


def note_clips(index):
    tone = RecorderTone(index)
    length = round(START_SECONDS * RATE)
    start = []
    for n in range(length):
        swell, chiff = attack(n, index)
        start.append(VOLUME * (swell * tone.sample(n) + chiff * tone.noise[(n * 7) % LOOP_SAMPLES]))
    loop = [VOLUME * tone.sample(length + m) for m in range(LOOP_SAMPLES)]
    return start, loop


def finger_chart_clip(index, seconds=1.4, release=0.25):
    tone = RecorderTone(index)
    total, fade = round(seconds * RATE), round(release * RATE)
    out = []
    for n in range(total):
        swell, chiff = attack(n, index)
        tail = min(1.0, (total - n) / fade)
        out.append(VOLUME * tail * (swell * tone.sample(n) + chiff * tone.noise[(n * 7) % LOOP_SAMPLES]))
    return out


def build_notes():
    loopable = os.path.join(SOUNDS, "Flute Notes", "Loopable")
    for index in range(27):
        name = flute_name(index)
        start, loop = note_clips(index)
        audio.encode_ogg(start, os.path.join(loopable, f"{name} Start.ogg"), quality=5)
        audio.encode_ogg(loop, os.path.join(loopable, f"{name} Loop.ogg"), quality=5)
        audio.encode_ogg(finger_chart_clip(index), os.path.join(SOUNDS, "Flute Notes", f"{name}.ogg"), quality=4)
        print(f"note {name}", flush=True)


# ---- effects -------------------------------------------------------------------------------

def bell(freq, seconds, level=0.5):
    """A struck bell: inharmonic partials that die away."""
    partials = [(1.0, 1.0, 1.2), (2.0, 0.5, 0.8), (2.76, 0.3, 0.5), (5.4, 0.12, 0.25)]
    out = []
    for n in range(round(seconds * RATE)):
        t = n / RATE
        v = sum(a * math.exp(-t / d) * math.sin(2 * math.pi * freq * r * t) for r, a, d in partials)
        out.append(level * v * min(1.0, t / 0.002) / 1.9)
    return out


def mix_into(target, source, offset_seconds, gain=1.0):
    start = round(offset_seconds * RATE)
    need = start + len(source)
    if need > len(target):
        target.extend([0.0] * (need - len(target)))
    for i, v in enumerate(source):
        target[start + i] += gain * v


def midi_hz(midi):
    return 440.0 * 2 ** ((midi - 69) / 12)


def chime(notes, step, ring):
    out = []
    for i, midi in enumerate(notes):
        mix_into(out, bell(midi_hz(midi), ring), i * step)
    return out


def blip(freq_from, freq_to, seconds, level=0.35):
    out, phase = [], 0.0
    total = round(seconds * RATE)
    for n in range(total):
        f = freq_from + (freq_to - freq_from) * n / total
        phase += 2 * math.pi * f / RATE
        env = math.exp(-n / (0.3 * total)) * min(1.0, n / 40)
        out.append(level * env * math.sin(phase))
    return out


def tick_loop(bpm=480, seconds=1.0):
    """Counting ticks that loop: a whole number of ticks, each a short decaying click."""
    out = [0.0] * round(seconds * RATE)
    step = round(60.0 / bpm * RATE)
    count = len(out) // step
    out = out[:count * step]
    for k in range(count):
        for n in range(min(step, 900)):
            t = n / RATE
            out[k * step + n] += 0.3 * math.exp(-t / 0.006) * math.sin(2 * math.pi * (1800 if k % 2 else 1500) * t)
    return out


def fluid(events, bpm, seconds, programs, peak=0.7):
    """Short MIDI phrases through FluidSynth: events are (channel, key, beat, beats, velocity)."""
    midi = audio.Midi(bpm)
    for channel, program in programs.items():
        midi.program(channel, program)
    q = 60.0 / bpm
    for channel, key, beat, beats, velocity in events:
        midi.note(channel, key, beat * q, beats * q, velocity)
    return audio.render_midi(midi, seconds, round(seconds * RATE), peak=peak, fade=0.3)


def build_effects():
    end = os.path.join(SOUNDS, "Song End Screen")
    audio.encode_ogg(chime([84], 0.1, 1.2), os.path.join(end, "Medal 1 FX.ogg"))
    audio.encode_ogg(chime([84, 88], 0.09, 1.2), os.path.join(end, "Medal 2 FX.ogg"))
    audio.encode_ogg(chime([84, 88, 91], 0.08, 1.4), os.path.join(end, "Medal 3 FX.ogg"))
    audio.encode_ogg(chime([96], 0.1, 1.0), os.path.join(end, "Counting FX END.ogg"))
    audio.encode_ogg(tick_loop(), os.path.join(end, "Counting FX Loop.ogg"))
    victory = [(0, k, b, d, 100) for k, b, d in [(72, 0, 0.5), (76, 0.5, 0.5), (79, 1, 0.5), (84, 1.5, 2.5)]]
    victory += [(1, k, 1.5, 2.5, 70) for k in (60, 64, 67)]
    audio.encode_ogg(fluid(victory, 140, 2.6, {0: 56, 1: 48}), os.path.join(end, "FX Victory.ogg"))
    game_over = [(0, k, b, d, 90) for k, b, d in [(67, 0, 0.9), (66, 1, 0.9), (65, 2, 0.9), (64, 3, 3)]]
    audio.encode_ogg(fluid(game_over, 110, 3.8, {0: 57}), os.path.join(end, "FX Game Over.ogg"))
    training = [(0, k, i * 0.5, 0.5, 90) for i, k in enumerate([72, 74, 76, 79, 76, 79, 84])]
    audio.encode_ogg(fluid(training, 150, 2.2, {0: 12}), os.path.join(end, "FX Training Mode.ogg"))
    unlock = [(0, 72 + k, i * 0.25, 2.0 - i * 0.25, 90) for i, k in enumerate([0, 4, 7, 12, 16, 19, 24])]
    audio.encode_ogg(fluid(unlock, 160, 2.4, {0: 8}), os.path.join(SOUNDS, "Unlock.ogg"))
    buttons = os.path.join(SOUNDS, "Buttons")
    audio.encode_ogg(blip(1400, 900, 0.06), os.path.join(buttons, "Click.ogg"))
    audio.encode_ogg(blip(700, 560, 0.05, 0.25), os.path.join(buttons, "Down.ogg"))
    audio.encode_ogg(blip(620, 820, 0.05, 0.25), os.path.join(buttons, "Up.ogg"))
    print("effects", flush=True)


def build_music():
    """Menu and credits music: two of the built-in tunes arranged for flute and strings."""
    for folder, target, lead in (("minuet-in-g", "Menu", 73), ("greensleeves", "Credits", 73)):
        song = read_song(os.path.join(build.SCORES, folder + ".song"), folder)
        song.countin = False
        midi = build.backing_midi(song)
        midi.program(3, lead)
        notes, end = build.timeline(song)
        for n in notes:
            midi.note(3, n.flute_index + 72, n.time, n.duration * 0.95, 80)
        end += 2.0
        samples = audio.render_midi(midi, end, round(end * RATE), peak=0.6, fade=1.5)
        audio.encode_ogg(samples, os.path.join(SOUNDS, "Music", f"{target}.ogg"))
        print(f"music {target}", flush=True)


def main():
    what = sys.argv[1:] or ["notes", "effects", "music"]
    if "notes" in what:
        build_notes()
    if "effects" in what:
        build_effects()
    if "music" in what:
        build_music()
    return 0


if __name__ == "__main__":
    sys.exit(main())
