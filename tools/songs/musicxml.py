"""Part-wise MusicXML from a song in the compact notation.

Scores are written for a soprano recorder the usual way: a plain treble clef, one
octave below the sound, so the reader's octave rule brings them back up.
"""

from fractions import Fraction
from xml.sax.saxutils import escape

from notation import SEMITONES

DIVISIONS = 4  # ticks per quarter note: sixteenth notes are the shortest we write
STEP_OF = {v: k for k, v in SEMITONES.items()}
SHARP_ORDER = "FCGDAEB"
KINDS = {"": "major", "m": "minor", "7": "dominant", "m7": "minor-seventh", "maj7": "major-seventh"}


def key_alters(fifths):
    alters = {}
    if fifths > 0:
        for step in SHARP_ORDER[:fifths]:
            alters[step] = 1
    else:
        for step in reversed(SHARP_ORDER[len(SHARP_ORDER) + fifths:]):
            alters[step] = -1
    return alters


def written_pitch(flute_index, alter):
    written = flute_index + 72 - 12
    natural = written - alter
    step = STEP_OF[natural % 12]
    return step, alter, natural // 12 - 1


def split_chord(symbol):
    root = symbol[0]
    rest = symbol[1:]
    alter = 0
    if rest[:1] in ("#", "b"):
        alter = 1 if rest[0] == "#" else -1
        rest = rest[1:]
    return root, alter, KINDS[rest]


def harmony_xml(symbol):
    root, alter, kind = split_chord(symbol)
    alter_xml = f"<root-alter>{alter}</root-alter>" if alter else ""
    return (f"      <harmony><root><root-step>{root}</root-step>{alter_xml}</root>"
            f"<kind>{kind}</kind></harmony>")


def staff_position(flute_index, alter):
    """Diatonic steps above the staff's middle line (written B4) of a sounding recorder note."""
    step, _, octave = written_pitch(flute_index, alter)
    return (octave - 4) * 7 + "CDEFGAB".index(step) - 6


def beat_length(song):
    """Quarter notes beamed together: a beat, or a dotted beat in 6/8, 9/8 and 12/8."""
    if song.beat_type == 8 and song.beats % 3 == 0:
        return Fraction(3, 2)
    return Fraction(4, song.beat_type)


def beams_and_stems(song, measure):
    """Per note of the measure: its stem ("up", "down" or None for a rest) and its beam marks
    [(number, type)]. Eighths and shorter beam within a beat; a group's stems all point away from
    the note farthest from the middle line, as single notes do (middle line and up: down)."""
    notes = measure.notes
    stems = [None if n.is_rest else ("down" if staff_position(n.flute_index, n.alter) >= 0 else "up") for n in notes]
    beams = [[] for _ in notes]
    beat = beat_length(song)
    groups, group, group_beat, clock = [], [], None, Fraction(0)
    for i, n in enumerate(notes):
        start, end = clock, clock + n.beats
        clock = end
        this_beat = start // beat
        short = not n.is_rest and n.type_name in ("eighth", "16th") and end <= (this_beat + 1) * beat
        if short and group and group_beat == this_beat:
            group.append(i)
            continue
        if len(group) > 1:
            groups.append(group)
        group, group_beat = ([i], this_beat) if short else ([], None)
    if len(group) > 1:
        groups.append(group)
    for g in groups:
        far = max(g, key=lambda k: abs(staff_position(notes[k].flute_index, notes[k].alter)))
        stem = "down" if staff_position(notes[far].flute_index, notes[far].alter) >= 0 else "up"
        for k in g:
            stems[k] = stem
        beams[g[0]].append((1, "begin"))
        for k in g[1:-1]:
            beams[k].append((1, "continue"))
        beams[g[-1]].append((1, "end"))
        # Sixteenths: a second beam over each run of them, a hook on a lone one.
        runs, run = [], []
        for k in g:
            if notes[k].type_name == "16th":
                run.append(k)
            else:
                if run:
                    runs.append(run)
                run = []
        if run:
            runs.append(run)
        for r in runs:
            if len(r) == 1:
                beams[r[0]].append((2, "forward hook" if r[0] == g[0] else "backward hook"))
            else:
                beams[r[0]].append((2, "begin"))
                for k in r[1:-1]:
                    beams[k].append((2, "continue"))
                beams[r[-1]].append((2, "end"))
    return stems, beams


def note_xml(note, in_key, measure_alters, stem=None, beams=()):
    lines = ["      <note>"]
    if note.is_rest:
        lines.append("        <rest/>")
    else:
        step, alter, octave = written_pitch(note.flute_index, note.alter)
        alter_xml = f"<alter>{alter}</alter>" if alter else ""
        lines.append(f"        <pitch><step>{step}</step>{alter_xml}<octave>{octave}</octave></pitch>")
    lines.append(f"        <duration>{int(note.beats * DIVISIONS)}</duration>")
    if note.tie_stop:
        lines.append('        <tie type="stop"/>')
    if note.tie_start:
        lines.append('        <tie type="start"/>')
    lines.append("        <voice>1</voice>")
    lines.append(f"        <type>{note.type_name}</type>")
    lines.extend(["        <dot/>"] * note.dots)
    if not note.is_rest:
        key = (step, octave)
        expected = measure_alters.get(key, in_key.get(step, 0))
        if alter != expected and not note.tie_stop:
            name = {1: "sharp", -1: "flat", 0: "natural"}[alter]
            lines.append(f"        <accidental>{name}</accidental>")
        measure_alters[key] = alter
    if stem:
        lines.append(f"        <stem>{stem}</stem>")
    for number, kind in beams:
        lines.append(f'        <beam number="{number}">{kind}</beam>')
    if note.tie_start or note.tie_stop:
        lines.append("        <notations>")
        if note.tie_stop:
            lines.append('          <tied type="stop"/>')
        if note.tie_start:
            lines.append('          <tied type="start"/>')
        lines.append("        </notations>")
    lines.append("      </note>")
    return lines


def score_xml(song):
    in_key = key_alters(song.fifths)
    out = ['<?xml version="1.0" encoding="UTF-8" standalone="no"?>',
           '<!DOCTYPE score-partwise PUBLIC "-//Recordare//DTD MusicXML 3.1 Partwise//EN" '
           '"http://www.musicxml.org/dtds/partwise.dtd">',
           '<score-partwise version="3.1">',
           f"  <work><work-title>{escape(song.title)}</work-title></work>",
           "  <identification>",
           f'    <creator type="composer">{escape(song.artist)}</creator>',
           "    <rights>Public domain melody; arrangement by the Tovrik team, free to share</rights>",
           "  </identification>",
           "  <part-list>",
           '    <score-part id="P1"><part-name>Recorder</part-name></score-part>',
           "  </part-list>",
           '  <part id="P1">']
    for number, m in enumerate(song.measures, 1):
        out.append(f'    <measure number="{number}">')
        ending = (f'<ending number="{m.ending_start}" type="start"/>' if m.ending_start else "")
        if m.repeat_forward:
            out.append('      <barline location="left"><bar-style>heavy-light</bar-style>'
                       f'{ending}<repeat direction="forward"/></barline>')
        elif ending:
            out.append(f'      <barline location="left">{ending}</barline>')
        if number == 1:
            out += ["      <attributes>",
                    f"        <divisions>{DIVISIONS}</divisions>",
                    f"        <key><fifths>{song.fifths}</fifths><mode>major</mode></key>",
                    f"        <time><beats>{song.beats}</beats><beat-type>{song.beat_type}</beat-type></time>",
                    "        <clef><sign>G</sign><line>2</line></clef>",
                    "      </attributes>",
                    '      <direction placement="above"><direction-type><metronome>'
                    f"<beat-unit>quarter</beat-unit><per-minute>{song.tempo:g}</per-minute>"
                    f'</metronome></direction-type><sound tempo="{song.tempo:g}"/></direction>']
        chords = dict(m.chords)
        clock, measure_alters = 0, {}
        stems, beams = beams_and_stems(song, m)
        for k, note in enumerate(m.notes):
            if clock in chords:
                out.append(harmony_xml(chords[clock]))
            out += note_xml(note, in_key, measure_alters, stems[k], beams[k])
            clock += note.beats
        number_of_ending = m.ending_start
        if m.ending_stop:
            # the ending that closes here is the last one opened
            number_of_ending = next(x.ending_start for x in reversed(song.measures[:number]) if x.ending_start)
        stop = f'<ending number="{number_of_ending}" type="{m.ending_stop}"/>' if m.ending_stop else ""
        if m.repeat_backward:
            out.append('      <barline location="right"><bar-style>light-heavy</bar-style>'
                       f'{stop}<repeat direction="backward"/></barline>')
        elif number == len(song.measures):
            out.append(f'      <barline location="right"><bar-style>light-heavy</bar-style>{stop}</barline>')
        elif stop:
            out.append(f'      <barline location="right">{stop}</barline>')
        out.append("    </measure>")
    out += ["  </part>", "</score-partwise>", ""]
    return "\n".join(out)


def info_xml(song, preview):
    out = ['<?xml version="1.0" encoding="utf-8"?>', "<song>",
           f"  <name>{escape(song.title)}</name>",
           f"  <artist>{escape(song.artist)}</artist>",
           f"  <level>{song.level}</level>",
           f"  <sublevel>{song.sublevel}</sublevel>",
           f"  <PreviewStartTime>{preview[0]}</PreviewStartTime>",
           f"  <PreviewEndTime>{preview[1]}</PreviewEndTime>"]
    if song.localized:
        out.append("  <LocalizedNames>")
        for zone, title in song.localized.items():
            out.append(f"    <{zone}>{escape(title)}</{zone}>")
        out.append("  </LocalizedNames>")
    out += ["</song>", ""]
    return "\n".join(out)
