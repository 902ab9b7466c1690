"""Compact song notation: a small text file per song, read into measures of notes.

A song file holds "key: value" header lines, then a "melody:" block and a
"chords:" block (each may span several lines; "#" starts a comment).

Header keys: title, artist, level, sublevel, time (e.g. 3/4), key (fifths of the
key signature), tempo (quarter notes per minute), countin (yes: the first measure
is a count-in that the backing clicks through), preview (start and end second),
colors (two hex colours for the illustration), name.<zone> (a localized title).

Melody tokens: a pitch or "r", a length letter, dots, and "~" to tie into the
next note: "Bq", "C6h.", "F#e", "rw", "Gq~".  Pitches use recorder names: a bare
letter is the recorder's lowest octave (B = B5), a digit names octaves 6 and 7.
The length may be left off to repeat the previous one.  "|" ends a measure,
"|:" ends one and opens a repeat, ":|" ends one with a repeat back, ":|:" both.
"[1" and "[2" at the start of a measure open a first or second ending (volta); a first
ending closes with the ":|" that ends it, a second one at the next ending, repeat or the end.

Chords: one group per melody measure, separated by "|"; a group lists chord
symbols ("G", "Em", "D7", "-" for none) that share the measure equally.
"""

import re
from dataclasses import dataclass, field
from fractions import Fraction

LENGTHS = {"w": ("whole", Fraction(4)), "h": ("half", Fraction(2)), "q": ("quarter", Fraction(1)),
           "e": ("eighth", Fraction(1, 2)), "s": ("16th", Fraction(1, 4))}
SEMITONES = {"C": 0, "D": 2, "E": 4, "F": 5, "G": 7, "A": 9, "B": 11}
TOKEN = re.compile(r"^(r|[A-G][#b]?[5-7]?)([whqes]?)(\.*)(~?)$")
CHORD = re.compile(r"^([A-G][#b]?)(m|7|m7|maj7)?$")

# The order in which levels teach notes (recorder note indices): level n allows the first n.
TEACHING_ORDER = [11, 9, 7, 12, 14, 4, 2, 0, 5]
MAX_TEACHING_LEVEL = 9


class NotationError(Exception):
    pass


@dataclass
class Note:
    flute_index: int | None  # recorder note index (MIDI - 72); None for a rest
    alter: int
    type_name: str
    dots: int
    beats: Fraction  # length in quarter notes
    tie_start: bool = False
    tie_stop: bool = False

    @property
    def is_rest(self):
        return self.flute_index is None


@dataclass
class Measure:
    notes: list = field(default_factory=list)
    repeat_forward: bool = False
    repeat_backward: bool = False
    chords: list = field(default_factory=list)  # (start beat within measure, symbol)
    ending_start: int | None = None  # the volta number that begins here
    ending_stop: str | None = None   # "stop" (with a hook) or "discontinue" where one ends


@dataclass
class SongSource:
    folder: str
    title: str
    artist: str
    level: int
    sublevel: int
    beats: int
    beat_type: int
    fifths: int
    tempo: float
    countin: bool
    preview: tuple
    colors: tuple
    localized: dict
    measures: list

    @property
    def measure_beats(self):
        return Fraction(self.beats * 4, self.beat_type)

    def allowed_notes(self):
        """Recorder note indices a player of this song's level has been taught; None: any."""
        if self.level > MAX_TEACHING_LEVEL:
            return None
        return set(TEACHING_ORDER[: self.level])


def parse_pitch(text):
    letter, rest = text[0], text[1:]
    alter = 0
    if rest[:1] == "#":
        alter, rest = 1, rest[1:]
    elif rest[:1] == "b":
        alter, rest = -1, rest[1:]
    octave = int(rest) if rest else 5
    midi = (octave + 1) * 12 + SEMITONES[letter] + alter
    return midi - 72, alter


def dotted(beats, dots):
    total, part = beats, beats
    for _ in range(dots):
        part /= 2
        total += part
    return total


def parse_melody(text, where):
    measures = [Measure()]
    previous_length = "q"
    pending_tie = None
    open_ending = None  # the measure whose volta is still open

    def close_ending(at, kind):
        nonlocal open_ending
        if open_ending is not None:
            at.ending_stop = kind
            open_ending = None

    for token in text.split():
        if token in ("[1", "[2"):
            current = measures[-1]
            if current.notes:
                raise NotationError(f"{where}: '{token}' must open a measure")
            if open_ending is not None and len(measures) > 1:
                close_ending(measures[-2], "discontinue")
            current.ending_start = int(token[1])
            open_ending = current
            continue
        if token in ("|", "|:", ":|", ":|:"):
            current = measures[-1]
            if not current.notes:
                if token == "|:" and len(measures) == 1:
                    current.repeat_forward = True
                    continue
                raise NotationError(f"{where}: empty measure before '{token}'")
            if token in (":|", ":|:"):
                current.repeat_backward = True
                close_ending(current, "stop")
            if token in ("|:", ":|:"):
                close_ending(current, "discontinue")
            measures.append(Measure(repeat_forward=token in ("|:", ":|:")))
            continue
        m = TOKEN.match(token)
        if not m:
            raise NotationError(f"{where}: cannot read '{token}'")
        pitch, length, dots, tie = m.groups()
        length = length or previous_length
        previous_length = length
        type_name, beats = LENGTHS[length]
        if pitch == "r":
            note = Note(None, 0, type_name, len(dots), dotted(beats, len(dots)))
        else:
            index, alter = parse_pitch(pitch)
            note = Note(index, alter, type_name, len(dots), dotted(beats, len(dots)))
        if pending_tie is not None:
            if note.flute_index != pending_tie.flute_index:
                raise NotationError(f"{where}: tie from {pending_tie.flute_index} to '{token}'")
            note.tie_stop = True
        note.tie_start = bool(tie)
        if tie and note.is_rest:
            raise NotationError(f"{where}: a rest cannot be tied ('{token}')")
        pending_tie = note if tie else None
        measures[-1].notes.append(note)
    if pending_tie is not None:
        raise NotationError(f"{where}: the last note opens a tie")
    if not measures[-1].notes:
        measures.pop()
    if measures:
        close_ending(measures[-1], "discontinue")
    return measures


def parse_chords(text, measures, measure_beats, where):
    groups = [g.split() for g in text.split("|")]
    groups = [g for g in groups if g] if text.strip() else []
    if len(groups) != len(measures):
        raise NotationError(f"{where}: {len(groups)} chord groups for {len(measures)} measures")
    for measure, group in zip(measures, groups):
        share = measure_beats / len(group)
        for i, symbol in enumerate(group):
            if symbol == "-":
                continue
            if not CHORD.match(symbol):
                raise NotationError(f"{where}: unknown chord '{symbol}'")
            measure.chords.append((share * i, symbol))


def read_song(path, folder):
    header, blocks, current = {}, {"melody": [], "chords": []}, None
    with open(path, encoding="utf-8") as f:
        for raw in f:
            # A sharp sign inside a note ("F#q") is not a comment: only " #" or a leading "#" is.
            line = re.sub(r"(^|\s)#.*$", "", raw.rstrip())
            if not line.strip():
                continue
            key, sep, value = line.partition(":")
            if sep and key.strip() in blocks and not line.startswith((" ", "\t")):
                current = key.strip()
                if value.strip():
                    blocks[current].append(value)
                continue
            if sep and not line.startswith((" ", "\t")) and re.match(r"^[a-zA-Z.\-]+$", key.strip()):
                header[key.strip()] = value.strip()
                current = None
                continue
            if current is None:
                raise NotationError(f"{path}: text outside a block: {line.strip()}")
            blocks[current].append(line)
    where = str(path)
    try:
        beats, beat_type = (int(x) for x in header["time"].split("/"))
        measures = parse_melody(" ".join(blocks["melody"]), where)
        song = SongSource(
            folder=folder,
            title=header["title"],
            artist=header["artist"],
            level=int(header["level"]),
            sublevel=int(header["sublevel"]),
            beats=beats,
            beat_type=beat_type,
            fifths=int(header.get("key", "0")),
            tempo=float(header["tempo"]),
            countin=header.get("countin", "no") == "yes",
            preview=tuple(int(x) for x in header.get("preview", "0 0").split()),
            colors=tuple(header.get("colors", "#e8a33d #c4472b").split()),
            localized={k[5:]: v for k, v in header.items() if k.startswith("name.")},
            measures=measures,
        )
    except KeyError as missing:
        raise NotationError(f"{where}: header {missing} missing") from None
    parse_chords(" ".join(blocks["chords"]), measures, song.measure_beats, where)
    return song


def unfold(song):
    """Measure indices in playing order, as the game walks them: a stretch between a forward and a
    backward repeat plays twice, and on the second pass the first measure with an ending jumps past
    the backward repeat (the first volta is left out, the second plays)."""
    order, i, start, repeating, end = [], 0, 0, False, -1
    while i < len(song.measures):
        m = song.measures[i]
        if repeating and end < i:
            repeating, start = False, 0
        if not repeating and m.repeat_forward:
            start = i
        if repeating and (m.ending_start is not None or m.ending_stop is not None):
            i = end + 1
            continue
        order.append(i)
        if not repeating and m.repeat_backward:
            repeating, end = True, i
            i = start
            continue
        i += 1
    return order


@dataclass
class TimedNote:
    time: float  # seconds
    duration: float  # seconds, as written (ties merged)
    flute_index: int


def timeline(song):
    """Notes in playing order with ties merged, and the end of the last measure (seconds)."""
    quarter = 60.0 / song.tempo
    clock, notes, tied = Fraction(0), [], None
    for i in unfold(song):
        for n in song.measures[i].notes:
            if not n.is_rest:
                if n.tie_stop and tied is not None:
                    tied[1] += n.beats
                else:
                    tied = [clock, n.beats, n.flute_index]
                if not n.tie_start:
                    notes.append(TimedNote(float(tied[0]) * quarter, float(tied[1]) * quarter, tied[2]))
                    tied = None
            clock += n.beats
    return notes, float(clock) * quarter


def check(song):
    """Every rule a built-in score must keep; raises NotationError naming the first broken one."""
    where = song.folder
    if song.tempo <= 0:
        raise NotationError(f"{where}: tempo must be above zero")
    allowed = song.allowed_notes()
    for number, m in enumerate(song.measures, 1):
        total = sum((n.beats for n in m.notes), Fraction(0))
        if total != song.measure_beats:
            raise NotationError(f"{where}: measure {number} holds {total} quarters, not {song.measure_beats}")
        for n in m.notes:
            if n.is_rest:
                continue
            if not 0 <= n.flute_index <= 26:
                raise NotationError(f"{where}: measure {number}: note {n.flute_index} outside C5..D7")
            if allowed is not None and n.flute_index not in allowed:
                raise NotationError(f"{where}: measure {number}: note {n.flute_index} not taught by level {song.level}")
    if song.countin and any(not n.is_rest for n in song.measures[0].notes[:1]):
        raise NotationError(f"{where}: a count-in measure must begin with a rest")
    if song.measures[0].repeat_forward or song.measures[0].repeat_backward:
        raise NotationError(f"{where}: the first measure carries the tempo; repeat later")
    notes, _ = timeline(song)
    if not notes:
        raise NotationError(f"{where}: no notes")
