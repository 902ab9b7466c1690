#!/usr/bin/env python3
"""Builds the built-in songs from tools/songs/scores/*.song into resources/Songs/Main.

    tools/songs/build.py                 check every song, write scores, descriptions, list, pictures
    tools/songs/build.py --audio         ... and render melody and backing (FluidSynth, oggenc)
    tools/songs/build.py --audio NAME..  ... audio only for the named folders
"""

import argparse
import csv
import math
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import audio  # noqa: E402
import musicxml  # noqa: E402
import png  # noqa: E402
from notation import NotationError, check, read_song, timeline, unfold  # noqa: E402

ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
SCORES = os.path.join(HERE, "scores")
OUT = os.path.join(ROOT, "resources", "Songs", "Main")
TAIL = 2.0  # seconds of audio after the last measure

RECORDER, BASS, PIANO, DRUMS = 0, 1, 2, 9
CHORD_TONES = {"": (0, 4, 7), "m": (0, 3, 7), "7": (0, 4, 7, 10), "m7": (0, 3, 7, 10), "maj7": (0, 4, 7, 11)}


def write_text(path, text):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path + ".part", "w", encoding="utf-8", newline="\n") as f:
        f.write(text)
    os.replace(path + ".part", path)


def check_levels(songs):
    """Sublevels are unique within a level and count up from 1."""
    seen = {}
    for s in songs:
        key = (s.level, s.sublevel)
        if key in seen:
            raise NotationError(f"{s.folder} and {seen[key]} share level {s.level} sublevel {s.sublevel}")
        seen[key] = s.folder
    for level in sorted({s.level for s in songs}):
        subs = sorted(s.sublevel for s in songs if s.level == level)
        if subs != list(range(1, len(subs) + 1)):
            raise NotationError(f"level {level}: sublevels {subs} do not count up from 1")


def load_songs(folder=SCORES):
    """Every *.song of the folder, checked, in level order."""
    songs = []
    for name in sorted(os.listdir(folder)):
        if name.endswith(".song"):
            song = read_song(os.path.join(folder, name), name[:-5])
            check(song)
            songs.append(song)
    songs.sort(key=lambda s: (s.level, s.sublevel))
    check_levels(songs)
    return songs


def preview_of(song):
    notes, end = timeline(song)
    if song.preview != (0, 0):
        return song.preview
    start = int(notes[0].time)
    return start, int(min(start + 12, math.ceil(end)))


def chord_at(measure, beat, carried):
    symbol = carried
    for start, s in measure.chords:
        if start <= beat:
            symbol = s
    return symbol


def split_symbol(symbol):
    root, alter, _ = musicxml.split_chord(symbol)
    quality = symbol[1:].lstrip("#b")
    return (musicxml.SEMITONES[root] + alter) % 12, CHORD_TONES[quality]


def beat_grid(song):
    """Beat length in quarters and the number of beats of one measure."""
    if song.beat_type == 8 and song.beats % 3 == 0:
        return 1.5, song.beats // 3
    return 4 / song.beat_type, song.beats


def backing_midi(song):
    midi = audio.Midi(song.tempo)
    midi.program(BASS, 32)
    midi.program(PIANO, 0)
    midi.control(PIANO, 7, 90)
    quarter = 60.0 / song.tempo
    beat, count = beat_grid(song)
    clock, carried = 0.0, None
    for position, index in enumerate(unfold(song)):
        measure = song.measures[index]
        counting_in = song.countin and position == 0
        for b in range(count):
            t = clock + b * beat * quarter
            if counting_in:
                midi.note(DRUMS, 37, t, 0.1, 90 if b == 0 else 70)
                continue
            midi.note(DRUMS, 42, t, 0.1, 34)
            if b == 0:
                midi.note(DRUMS, 36, t, 0.2, 56)
            elif count == 4 and b in (1, 3):
                midi.note(DRUMS, 37, t, 0.1, 36)
            symbol = chord_at(measure, b * beat, carried)
            if symbol is None:
                continue
            root, tones = split_symbol(symbol)
            if b == 0 or (count == 4 and b == 2):
                bass = 36 + (root if b == 0 else (root + 7) % 12)
                midi.note(BASS, bass if bass <= 45 else bass - 12, t, beat * quarter * 1.8, 78)
            if count == 3 and b == 0:
                continue  # waltz: bass on one, chords on two and three
            for tone in tones:
                key = 48 + (root + tone) % 12
                midi.note(PIANO, key + 12 if key < 53 else key, t, beat * quarter * 0.55, 44)
        carried = chord_at(measure, song.measure_beats, carried) if not counting_in else carried
        clock += float(song.measure_beats) * quarter
    return midi


def melody_midi(song):
    midi = audio.Midi(song.tempo)
    midi.program(RECORDER, 74)  # General MIDI 75: recorder
    notes, _ = timeline(song)
    for n in notes:
        midi.note(RECORDER, n.flute_index + 72, n.time, n.duration * 0.92, 96)
    return midi


def render_audio(song, folder_dir, preview=False):
    """melody.ogg and backing.ogg; with preview, also preview.ogg: both mixed over the preview span."""
    _, end = timeline(song)
    end += TAIL
    frames = round(end * audio.RATE)
    melody = audio.render_midi(melody_midi(song), end, frames, peak=0.8)
    audio.encode_ogg(melody, os.path.join(folder_dir, "melody.ogg"))
    backing = audio.render_midi(backing_midi(song), end, frames, peak=0.6)
    audio.encode_ogg(backing, os.path.join(folder_dir, "backing.ogg"))
    if preview:
        start, stop = preview_of(song)
        first, last = round(start * audio.RATE), min(frames, round(stop * audio.RATE))
        mix = [0.6 * (m + b) for m, b in zip(melody[first:last], backing[first:last])]
        fade = min(len(mix) // 2, int(0.5 * audio.RATE))
        for i in range(fade):
            mix[i] *= i / fade
            mix[-1 - i] *= i / fade
        audio.encode_ogg(mix, os.path.join(folder_dir, "preview.ogg"))


def write_song(song, folder_dir, with_audio=False, pictures=True, preview=False):
    """One song folder as the game reads it: score.xml, info.xml, illustration.png, and the audio."""
    write_text(os.path.join(folder_dir, "score.xml"), musicxml.score_xml(song))
    write_text(os.path.join(folder_dir, "info.xml"), musicxml.info_xml(song, preview_of(song)))
    if pictures:
        png.illustration(os.path.join(folder_dir, "illustration.png"), song.folder, *song.colors)
    if with_audio:
        print(f"rendering {song.folder}", flush=True)
        render_audio(song, folder_dir, preview)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--audio", action="store_true", help="render melody and backing")
    parser.add_argument("--no-pictures", action="store_true")
    parser.add_argument("only", nargs="*", help="folders to render audio for (default: all)")
    args = parser.parse_args()
    try:
        songs = load_songs()
    except NotationError as e:
        print(f"error: {e}", file=sys.stderr)
        return 1
    for song in songs:
        write_song(song, os.path.join(OUT, song.folder), args.audio and (not args.only or song.folder in args.only),
                   not args.no_pictures)
    write_text(os.path.join(OUT, "list.txt"), "".join(s.folder + "\n" for s in songs))
    with open(os.path.join(HERE, "track-names.csv.part"), "w", encoding="utf-8", newline="") as f:
        w = csv.writer(f, lineterminator="\n")
        w.writerow(["folder", "English title"])
        for s in songs:
            w.writerow([s.folder, s.title])
    os.replace(os.path.join(HERE, "track-names.csv.part"), os.path.join(HERE, "track-names.csv"))
    print(f"{len(songs)} songs written to {os.path.relpath(OUT, ROOT)}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
