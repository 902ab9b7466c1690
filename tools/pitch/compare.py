#!/usr/bin/env python3
"""Scores the game's note detection against aubio on recorder takes rendered by FluidSynth.

    compare.py --tovrik-pitch PATH [--takes v1|v2] [--frame-rate N] [--work DIR] [--detail] [--keep]

The takes: the General MIDI recorder (program 75) playing four kinds of material, each at
44.1 and 48 kHz, in three variants. Two sets of takes (--takes):
  v2 (default)  as a recorder sounds: one air column, so at a legato join the previous note
                stops within about 5 ms of the next one's start (the sound font would keep it
                ringing 0.12 to 0.36 s); and each note holds its pitch, its detuning asked for,
                against the sound font's own pitch drift in a note's first 0.5 s (up to 100
                cents in the first 30 ms, 40 cents later), measured per key every 5 ms and
                cancelled by pitch bend.
  v1            the first set: the sound font's samples tuned by one measurement per key,
                0.3 s into the note; legato notes overlap the previous note's release.
  kinds     range    C5 to D7 chromatically up and down, tongued (40 ms gaps)
            melody   diatonic phrases, legato, tongued and with breaths, 0.2 to 0.9 s notes
            fast     runs and arpeggios of 80 to 100 ms notes, legato and tongued
            repeats  the same note three to six times with 40 to 60 ms tonguing gaps
  variants  clean    in tune, no noise, no reverb
            detuned  every note off by up to +-35 cents, no noise, no reverb
            noisy    detuned as above, with room reverb and breath and room noise
Every system is scored on the same frames rule: a reported note outside C5..D7 counts as
none. aubio (aubiopitch from aubio-tools) runs with its default window of 2048 and hop of
256 samples and a silence gate of -40 dB; its time stamp is the start of its newest hop, so
the newest sample it has heard is one hop later.

Scores, over all takes:
  voiced right   frames from 50 ms after a note's start to its end that report that note
  silent voiced  frames away from every note (before its start, or later than its end plus
                 the release: 0.15 s dry, 0.35 s with reverb) that report a note
  never found    notes that never begin to be reported (the note, after a frame without it)
                 between their start and 80 ms after their end (or the next note's start)
  delay          from a note's start to that first report, median and 90th percentile
With --detail also per kind and variant, per rate, per note by how it begins (after silence,
tongued, legato) and by register (the range's ends C5-D5 and C7-D7), the wrong voiced
frames by what was reported instead, and the median attack of the takes' notes (until their
level is within 6 dB of the note's).
"""

import argparse
import math
import os
import statistics
import random
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "songs"))
import audio  # noqa: E402

RECORDER = 74  # General MIDI 75, counted from 0
LOW, HIGH = 72, 98  # C5 .. D7
TOP_SAMPLE = 97  # the sound font's recorder ends at C#7: D7 is C#7 bent up a semitone
RATES = (44100, 48000)
KINDS = ("range", "melody", "fast", "repeats")
VARIANTS = ("clean", "detuned", "noisy")
AUBIO_METHODS = ("yin", "yinfft")
AUBIO_HOP = 256
AUBIO_SILENCE = "-40"
ONSET_AFTER = 0.05
CONTOUR_STEP = 0.005
CONTOUR_WINDOW = 0.010
CONTOUR_LENGTH = 1.0
LEGATO_RELEASE = -7200  # timecents: the sound font's 0.12 to 0.36 s become 2 to 6 ms
FOUND_AFTER_END = 0.08
DIATONIC = [n for n in range(LOW, HIGH + 1) if n % 12 in (0, 2, 4, 5, 7, 9, 11)]


# ---- the material: lists of (midi, start, length) in seconds ----

def take_range(rng):
    notes, t = [], 0.5
    keys = list(range(LOW, HIGH + 1)) + list(range(HIGH - 1, LOW - 1, -1))
    for k in keys:
        notes.append((k, t, 0.26))
        t += 0.30
    return notes


def take_melody(rng):
    notes, t = [], 0.5
    i = rng.randrange(len(DIATONIC) // 3)
    for _phrase in range(8):
        for _ in range(rng.randint(5, 9)):
            i = max(0, min(len(DIATONIC) - 1, i + rng.choice((-2, -1, -1, 1, 1, 2, 3, -3))))
            length = rng.choice((0.2, 0.3, 0.3, 0.45, 0.6, 0.9))
            gap = rng.choice((0.0, 0.0, 0.04, 0.04, 0.06, 0.15))
            if notes and notes[-1][0] == DIATONIC[i] and notes[-1][1] + notes[-1][2] >= t:
                t += 0.04  # the same note again is tongued
            notes.append((DIATONIC[i], t, length))
            t += length + gap
        t += rng.choice((0.4, 0.7))
    return notes


def take_fast(rng):
    notes, t = [], 0.5
    for run in range(10):
        start = rng.randrange(len(DIATONIC) - 8)
        if run % 2 == 0:  # a scale up or down
            idx = [start + j for j in range(8)]
            if rng.random() < 0.5:
                idx.reverse()
        else:  # an arpeggio
            idx = [start, start + 2, start + 4, start + 7, start + 4, start + 2, start]
            idx = [min(j, len(DIATONIC) - 1) for j in idx]
        tongued = run % 3 == 2
        for j in idx:
            length = rng.choice((0.08, 0.09, 0.1))
            notes.append((DIATONIC[j], t, length))
            t += length + (0.025 if tongued else 0.0)
        t += 0.5
    return notes


def take_repeats(rng):
    notes, t = [], 0.5
    keys = [LOW, 74, 76, 79, 81, 83, 84, 86, 88, 91, 93, 96, 98]
    rng.shuffle(keys)
    for k in keys:
        length = rng.choice((0.15, 0.2, 0.3))
        gap = rng.choice((0.04, 0.05, 0.06))
        for _ in range(rng.randint(3, 6)):
            notes.append((k, t, length))
            t += length + gap
        t += 0.5
    return notes


MATERIAL = {"range": take_range, "melody": take_melody, "fast": take_fast, "repeats": take_repeats}


# ---- rendering ----

def run(cmd, **kw):
    return subprocess.run(cmd, check=True, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True, **kw)


def estimate_cents(samples, rate, key):
    """How far the steady tone in samples lies from key, in cents: the lag with the least
    squared difference, searched in 1-cent steps within 80 cents, then a parabola."""
    f0 = 440.0 * 2 ** ((key - 69) / 12.0)
    n = len(samples) - int(rate / f0 * 1.1) - 2

    def diff(cents):
        lag = rate / (f0 * 2 ** (cents / 1200.0))
        k = int(lag)
        fr = lag - k
        total = 0.0
        for i in range(n):
            a = samples[i + k] * (1.0 - fr) + samples[i + k + 1] * fr
            total += (samples[i] - a) ** 2
        return total
    scores = [diff(c) for c in range(-80, 81)]
    best = min(range(len(scores)), key=scores.__getitem__)
    delta = 0.0
    if 0 < best < len(scores) - 1:
        a, b, c = scores[best - 1], scores[best], scores[best + 1]
        if a - 2 * b + c > 0:
            delta = 0.5 * (a - c) / (a - 2 * b + c)
    return best - 80 + delta


def render_keys(length, gap):
    """Every key the sound font's recorder has a sample for, one after another, dry, at 48 kHz:
    each `length` seconds long, the first at 0.2 s and each next one `gap` seconds later.
    Returns the mono samples, the rate and the keys."""
    rate, midi, t = 48000, audio.Midi(120), 0.2
    midi.program(0, RECORDER)
    keys = list(range(LOW, TOP_SAMPLE + 1))
    for key in keys:
        midi.note(0, key, t, length, 100)
        t += gap
    with tempfile.TemporaryDirectory() as tmp:
        mid, raw, mono = (os.path.join(tmp, n) for n in ("t.mid", "raw.wav", "mono.wav"))
        midi.write(mid, t)
        run(["fluidsynth", "-ni", "-q", "-g", "0.5", "-C", "0", "-R", "0", "-F", raw, "-r", str(rate),
             audio.SOUND_FONT, mid])
        run(["sox", raw, "-b", "16", mono, "remix", "-"])
        return audio.read_wav_mono(mono), rate, keys


def calibrate(work):
    """The sound font's own tuning of each recorder key, in cents (its samples are not all in
    tune), so that a take's notes sound at the key plus the detuning asked for."""
    cache = os.path.join(work, "tuning.txt")
    if os.path.exists(cache):
        with open(cache) as f:
            return {int(k): float(c) for k, c in (line.split() for line in f if line.strip())}
    x, rate, keys = render_keys(0.6, 0.8)
    tuning = {}
    for i, key in enumerate(keys):
        start = int((0.2 + 0.8 * i + 0.3) * rate)
        tuning[key] = estimate_cents(x[start:start + 1200], rate, key)
    tuning[HIGH] = tuning[TOP_SAMPLE] - 100.0 * (HIGH - TOP_SAMPLE)
    with open(cache, "w") as f:
        for key in range(LOW, HIGH + 1):
            f.write(f"{key} {tuning[key]:.1f}\n")
    return tuning


def pitch_contours(work):
    """The sound font's own pitch of each recorder key, in cents, every CONTOUR_STEP seconds of
    a note from its start to CONTOUR_LENGTH: index j holds the pitch around j steps in. A full
    search 0.1 s in, where every key is steady, then followed step by step both ways."""
    cache = os.path.join(work, "contours.txt")
    if os.path.exists(cache):
        with open(cache) as f:
            return {int(k): [float(c) for c in cs] for k, *cs in (line.split() for line in f if line.strip())}
    gap = 1.5
    x, rate, keys = render_keys(CONTOUR_LENGTH + 0.05, gap)
    width = int(CONTOUR_WINDOW * rate)
    steps = int(round(CONTOUR_LENGTH / CONTOUR_STEP))

    def score(seg, f0, cents):
        lag = rate / (f0 * 2 ** (cents / 1200.0))
        k = int(lag)
        fr = lag - k
        return sum((p - q * (1.0 - fr) - r * fr) ** 2
                   for p, q, r in zip(seg[:width], seg[k:k + width], seg[k + 1:k + 1 + width]))

    contours = {}
    for i, key in enumerate(keys):
        f0 = 440.0 * 2 ** ((key - 69) / 12.0)
        start = 0.2 + gap * i
        # A window centred on step j, so that a bend sent at step j fits the sound heard then.
        segs = [x[int((start + j * CONTOUR_STEP - CONTOUR_WINDOW / 2) * rate):][:width + int(rate / f0 * 1.2) + 2]
                for j in range(steps)]

        def estimate(j, near):
            scores = {c: score(segs[j], f0, c) for c in range(int(near) - 12, int(near) + 13)}
            best = min(scores, key=scores.get)
            if best - 1 in scores and best + 1 in scores:
                a, b, c = scores[best - 1], scores[best], scores[best + 1]
                if a - 2 * b + c > 0:
                    return best + 0.5 * (a - c) / (a - 2 * b + c)
            return float(best)
        j0 = int(0.1 / CONTOUR_STEP)
        cs = [0.0] * steps
        cs[j0] = estimate(j0, min(range(-90, 91, 3), key=lambda c: score(segs[j0], f0, c)))
        for j in range(j0 + 1, steps):
            cs[j] = estimate(j, cs[j - 1])
        for j in range(j0 - 1, 0, -1):
            cs[j] = estimate(j, cs[j + 1])
        cs[0] = cs[1]  # the window at the very start is half silence
        contours[key] = cs
    contours[HIGH] = [c - 100.0 * (HIGH - TOP_SAMPLE) for c in contours[TOP_SAMPLE]]
    with open(cache + ".part", "w") as f:
        for key in range(LOW, HIGH + 1):
            f.write(f"{key} " + " ".join(f"{c:.1f}" for c in contours[key]) + "\n")
    os.replace(cache + ".part", cache)
    return contours


def release_offset(midi, timecents, seconds):
    """The channel's volume release time shifted by timecents (SoundFont NRPN of generator 38,
    which FluidSynth scales by 2)."""
    data = max(0, min(16383, 8192 + round(timecents / 2)))
    for number, value in ((99, 120), (98, 38), (38, data & 0x7F), (6, data >> 7)):
        midi.control(0, number, value, seconds)


def render_take(path, notes, rate, variant, rng, tuning, takes):
    detune = variant != "clean"
    midi = audio.Midi(120)
    midi.program(0, RECORDER)
    previous_end = None
    for key, start, length in notes:
        cents = rng.uniform(-35.0, 35.0) if detune else 0.0
        velocity = rng.randint(70, 120)
        if takes == "v1":
            midi.bend(0, cents - tuning[key], start)
        else:
            contour = tuning[key]
            for j in range(int(length / CONTOUR_STEP) + 1):
                midi.bend(0, cents - contour[min(j, len(contour) - 1)], start + j * CONTOUR_STEP)
            if previous_end is not None and abs(previous_end - start) < 0.001:
                # Legato: the previous note's release, which starts here, lasts 2 to 6 ms.
                release_offset(midi, LEGATO_RELEASE, start)
                release_offset(midi, 0, start + 0.02)
        midi.note(0, min(key, TOP_SAMPLE), start, length, velocity)
        previous_end = start + length
    end = notes[-1][1] + notes[-1][2] + 1.0
    with tempfile.TemporaryDirectory() as tmp:
        mid, raw, mono = (os.path.join(tmp, n) for n in ("t.mid", "raw.wav", "mono.wav"))
        midi.write(mid, end)
        reverb = "1" if variant == "noisy" else "0"
        run(["fluidsynth", "-ni", "-q", "-g", "0.5", "-C", "0", "-R", reverb, "-F", raw, "-r", str(rate),
             audio.SOUND_FONT, mid])
        # Mono, and as loud as a recorder half a metre from a phone: peaks about -12 dBFS.
        run(["sox", raw, "-b", "16", mono, "remix", "-", "gain", "-n", "-12", "trim", "0", f"{end:.3f}"])
        if variant == "noisy":
            hiss, hum = os.path.join(tmp, "hiss.wav"), os.path.join(tmp, "hum.wav")
            # Breath and room noise about 30 dB under the notes, and mains hum.
            synth = ["sox", "-R", "-n", "-r", str(rate), "-c", "1", "-b", "16"]
            run(synth + [hiss, "synth", f"{end:.3f}", "pinknoise", "vol", "0.02"])
            run(synth + [hum, "synth", f"{end:.3f}", "sine", "50", "sine", "150", "remix", "-", "vol", "0.004"])
            run(["sox", "-m", "-v", "1", mono, "-v", "1", hiss, "-v", "1", hum, "-b", "16", path])
        else:
            shutil.copyfile(mono, path)


# ---- the systems ----

def in_range(note):
    return note if LOW <= note <= HIGH else 0


def frames_tovrik(binary, wav, frame_rate=None):
    out = run([binary] + (["--frame-rate", str(frame_rate)] if frame_rate else []) + [wav]).stdout
    frames = []
    for line in out.splitlines():
        t, n = line.split()
        frames.append((float(t), in_range(int(n))))
    return frames


def frames_aubio(method, wav, rate):
    out = run(["aubiopitch", "-i", wav, "-p", method, "-u", "midi", "-s", AUBIO_SILENCE,
               "-H", str(AUBIO_HOP)]).stdout
    frames = []
    for line in out.splitlines():
        t, m = line.split()
        m = float(m)
        frames.append((float(t) + AUBIO_HOP / rate, in_range(int(m + 0.5)) if m > 0 else 0))
    return frames


# ---- scoring ----

WRONG = ("none", "previous note", "a semitone or tone off", "octave off", "other")


def wrong_kind(reported, key, previous):
    if reported == 0:
        return "none"
    if reported == previous:
        return "previous note"
    if abs(reported - key) <= 2:
        return "a semitone or tone off"
    if abs(reported - key) % 12 == 0:
        return "octave off"
    return "other"


def onset_kind(notes, i):
    """How note i begins: after silence (or a breath of more than 0.1 s), tongued, or legato."""
    if i == 0:
        return "after silence"
    gap = notes[i][1] - (notes[i - 1][1] + notes[i - 1][2])
    return "after silence" if gap > 0.1 else "tongued" if gap > 0.01 else "legato"


def register(key):
    return "C5-D5" if key <= LOW + 2 else "C7-D7" if key >= HIGH - 2 else "D#5-B6"


class Score:
    def __init__(self):
        self.voiced = self.right = self.silent = self.false = 0
        self.notes = self.missed = self.missed_long = 0
        self.delays = []
        self.missed_list = []
        self.wrong = {w: 0 for w in WRONG}

    def add(self, frames, notes, release, take, only=None):
        """only: the indices of the notes to score (their silent frames are not scored)."""
        for i, (key, start, length) in enumerate(notes):
            if only is not None and i not in only:
                continue
            end = start + length
            for t, n in frames:
                if start + ONSET_AFTER <= t <= end:
                    self.voiced += 1
                    self.right += n == key
                    if n != key:
                        self.wrong[wrong_kind(n, key, notes[i - 1][0] if i > 0 else None)] += 1
            # The first frame reporting the note after one that did not.
            until = end + FOUND_AFTER_END
            if i + 1 < len(notes):
                until = min(until, notes[i + 1][1] + (0.03 if notes[i + 1][0] != key else 0.0))
            found = None
            for k, (t, n) in enumerate(frames):
                if t < start - 0.01 or t > until:
                    continue
                if n == key and (k == 0 or frames[k - 1][1] != key):
                    found = t
                    break
            self.notes += 1
            if found is None:
                self.missed += 1
                self.missed_long += length >= 0.08 - 1e-9
                self.missed_list.append(f"{take} {key} at {start:.2f}s ({length * 1000:.0f} ms)")
            else:
                self.delays.append(max(0.0, found - start))
        if only is not None:
            return
        spans = [(s, s + l + release) for _, s, l in notes]
        j = 0
        for t, n in frames:
            while j < len(spans) and spans[j][1] < t:
                j += 1
            inside = any(s <= t <= e for s, e in spans[max(0, j - 3):j + 3])
            if not inside:
                self.silent += 1
                self.false += n != 0

    def row(self, name):
        d = sorted(self.delays)

        def pct(p):
            return d[min(len(d) - 1, int(p * len(d)))] * 1000 if d else float("nan")
        silent = f"{100.0 * self.false / self.silent:5.2f} %" if self.silent else "      -"
        return (f"| {name:<15} | {100.0 * self.right / max(1, self.voiced):6.2f} % | "
                f"{silent} | {self.missed:3d} of {self.notes} "
                f"({self.missed_long:3d} of 80 ms or more) | {pct(0.5):5.0f} ms | {pct(0.9):5.0f} ms |")


def attack_times(wav, notes, rate):
    """Per note, how long from its start until the level (5 ms windows, 1 ms apart) comes within
    6 dB of the note's level 40 to 60 ms in, after its lowest point in the first 20 ms (where a
    legato join's previous note has stopped): the sound font's attack, the part of a delay
    that no listener can avoid."""
    x = audio.read_wav_mono(wav)
    width = int(0.005 * rate)

    def level(t):
        seg = x[int(t * rate):int(t * rate) + width]
        return 10.0 * math.log10(sum(v * v for v in seg) / max(1, len(seg)) + 1e-12)
    times = []
    for _key, start, _length in notes:
        target = max(level(start + d) for d in (0.04, 0.05, 0.06)) - 6.0
        lowest = min(range(20), key=lambda ms: level(start + ms / 1000.0))
        times.append(next((ms / 1000.0 for ms in range(lowest, 60) if level(start + ms / 1000.0) >= target), 0.06))
    return times


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--tovrik-pitch", required=True)
    ap.add_argument("--work", help="folder for the takes (default: a temporary one)")
    ap.add_argument("--detail", action="store_true", help="per kind and variant, and the notes never found")
    ap.add_argument("--keep", action="store_true", help="keep the rendered takes")
    ap.add_argument("--only", choices=("tovrik",), help="score only the game")
    ap.add_argument("--takes", choices=("v1", "v2"), default="v2", help="the set of takes (default v2)")
    ap.add_argument("--frame-rate", type=int, help="run tovrik-pitch at this many frames a second "
                    "(the game runs at 60): at 1000 the delays show how much of them is the wait for a frame")
    args = ap.parse_args()

    work = args.work or tempfile.mkdtemp(prefix="pitch-compare-")
    os.makedirs(work, exist_ok=True)
    systems = ["tovrik-pitch"] + ([] if args.only else [f"aubio {m}" for m in AUBIO_METHODS])
    totals = {s: Score() for s in systems}
    parts = {}
    attacks = {}
    takes = 0
    tuning = calibrate(work) if args.takes == "v1" else pitch_contours(work)
    try:
        for kind_no, kind in enumerate(KINDS):
            for variant_no, variant in enumerate(VARIANTS):
                for rate in RATES:
                    seed = 1000 * kind_no + 10 * variant_no + (rate == 48000)
                    rng = random.Random(seed)
                    notes = MATERIAL[kind](rng)
                    name = f"{kind}-{variant}-{rate}"
                    wav = os.path.join(work, f"{args.takes}-{name}.wav")
                    if not os.path.exists(wav):
                        render_take(wav, notes, rate, variant, rng, tuning, args.takes)
                    takes += 1
                    release = 0.35 if variant == "noisy" else 0.15
                    for s in systems:
                        if s == "tovrik-pitch":
                            frames = frames_tovrik(args.tovrik_pitch, wav, args.frame_rate)
                            if args.detail:
                                for i, a in enumerate(attack_times(wav, notes, rate)):
                                    attacks.setdefault(onset_kind(notes, i), []).append(a)
                        else:
                            frames = frames_aubio(s.split()[1], wav, rate)
                        totals[s].add(frames, notes, release, name)
                        parts.setdefault((s, kind, variant), Score()).add(frames, notes, release, name)
                        parts.setdefault((s, "rate", f"{rate / 1000:g} kHz"), Score()).add(frames, notes, release, name)
                        for group in (onset_kind, lambda ns, i: register(ns[i][0])):
                            labels = {}
                            for i in range(len(notes)):
                                labels.setdefault(group(notes, i), set()).add(i)
                            for label, only in labels.items():
                                parts.setdefault((s, "notes", label), Score()).add(frames, notes, release, name, only)
    finally:
        if not args.keep and not args.work:
            shutil.rmtree(work, ignore_errors=True)

    notes = totals[systems[0]].notes
    print(f"{takes} takes ({args.takes}), {notes} notes (FluidSynth General MIDI recorder; 44.1 and 48 kHz; "
          "clean, detuned by up to 35 cents, noisy with reverb)")
    print()
    print("| system          | voiced right | silent voiced | never found | median delay | p90 delay |")
    print("|---|---|---|---|---|---|")
    for s in systems:
        print(totals[s].row(s))
    if args.detail:
        print()
        print("| kind, variant   | voiced right | silent voiced | never found | median delay | p90 delay |")
        print("|---|---|---|---|---|---|")
        for s in systems:
            for kind in KINDS:
                for variant in VARIANTS:
                    print(parts[(s, kind, variant)].row(f"{s.split()[-1][:6]} {kind[:6]} {variant[:5]}"))
        print()
        print("| rate, or notes by onset and register | voiced right | silent voiced | never found | median delay | p90 delay |")
        print("|---|---|---|---|---|---|")
        for s in systems:
            for group, label in sorted(k[1:] for k in parts if k[0] == s and k[1] in ("rate", "notes")):
                print(parts[(s, group, label)].row(f"{s.split()[-1][:6]} {label}"))
        print()
        every = [a for v in attacks.values() for a in v]
        print(f"Attack (from a note's start until its level is within 6 dB of the note's): median "
              f"{1000 * statistics.median(every):.0f} ms; " +
              ", ".join(f"{k} {1000 * statistics.median(v):.0f} ms" for k, v in sorted(attacks.items())))
        print()
        print("| wrong voiced frames | " + " | ".join(WRONG) + " |")
        print("|---|" + "---|" * len(WRONG))
        for s in systems:
            print(f"| {s} | " + " | ".join(str(totals[s].wrong[w]) for w in WRONG) + " |")
        for s in systems:
            if totals[s].missed_list:
                print(f"\n{s}: never found")
                for m in totals[s].missed_list:
                    print("  " + m)


if __name__ == "__main__":
    main()
