"""Part-wise MusicXML from a song in the compact notation.

Scores are written for a soprano recorder the usual way: a plain treble clef, one
octave below the sound, so the reader's octave rule brings them back up.
"""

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


def note_xml(note, in_key, measure_alters):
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
        if m.repeat_forward:
            out.append('      <barline location="left"><bar-style>heavy-light</bar-style>'
                       '<repeat direction="forward"/></barline>')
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
        for note in m.notes:
            if clock in chords:
                out.append(harmony_xml(chords[clock]))
            out += note_xml(note, in_key, measure_alters)
            clock += note.beats
        if m.repeat_backward:
            out.append('      <barline location="right"><bar-style>light-heavy</bar-style>'
                       '<repeat direction="backward"/></barline>')
        elif number == len(song.measures):
            out.append('      <barline location="right"><bar-style>light-heavy</bar-style></barline>')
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
