#!/usr/bin/env python3
"""Localization keys and sheets.

    tools/localization/sheets.py keys     the keys the game asks for: found in the C++ sources,
                                          listed in keys.csv (scenes and templates), and one
                                          "track <folder>" per built-in song
    tools/localization/sheets.py check    checks every sheet in resources/Localization against
                                          those keys and against the English sheet; exit code 1
                                          when something is wrong

A sheet is "resources/Localization/Localization <zone name>.csv": LF line ends and no line end
after the last row, a header "key,<zone name>", then one row per key (a list key on several
rows, in order). The reader below follows the game's own sheet dialect, so what it sees is what
Language::Load sees.
"""

import csv
import io
import os
import re
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
SHEETS = os.path.join(ROOT, "resources", "Localization")
MANIFEST = os.path.join(HERE, "keys.csv")
ZONE_TABLE = os.path.join(ROOT, "framework", "localization", "LanguageZone.h")
SOURCE_DIRS = ["engine", "util", "framework", "music", "sheet", "gameplay", "online", "menus", "app"]
REFERENCE_ZONE = "en-GB"

PLACEHOLDER = re.compile(r"\{(\d+)\}")


# --- the sheet dialect -------------------------------------------------------------------------

def parse_rows(text):
    """Rows of cells, cut at line feeds only; quoted cells may hold commas, quotes and line feeds."""
    rows = []
    lines = text.split("\n")
    i = 0
    while i < len(lines):
        line = lines[i]
        i += 1
        if line == "":
            rows.append([])
            continue
        row, cell = [], ""
        mode = "start"  # start of a cell, plain, quoted, after a closing quote
        while True:
            for c in line:
                if mode == "start":
                    if c == '"':
                        mode = "quoted"
                        continue
                    mode = "plain"
                if mode == "plain":
                    if c == ",":
                        row.append(cell)
                        cell, mode = "", "start"
                    else:
                        cell += c
                elif mode == "quoted":
                    if c == '"':
                        mode = "after"
                    else:
                        cell += c
                else:  # after a closing quote
                    if c == ",":
                        row.append(cell)
                        cell, mode = "", "start"
                    else:
                        cell += c
                        mode = "quoted"
            if mode == "quoted" and i < len(lines):
                cell += "\n"
                line = lines[i]
                i += 1
                continue
            break
        row.append(cell)
        rows.append(row)
    return rows


def quote_cell(text):
    if text == "" or any(c in text for c in ',"\n') or text[0] == '"':
        return '"' + text.replace('"', '""') + '"'
    return text


def write_sheet(path, zone, entries):
    """Writes (key, text) rows whole or not at all."""
    body = "key," + zone + "".join("\n" + key + "," + quote_cell(text) for key, text in entries)
    tmp = path + ".part"
    with open(tmp, "w", encoding="utf-8", newline="") as f:
        f.write(body)
    os.replace(tmp, path)


# --- zones -------------------------------------------------------------------------------------

def read_zones():
    """(zone name, offered) for every row of the zone table in LanguageZone.h."""
    text = open(ZONE_TABLE, encoding="utf-8").read()
    rows = re.findall(r'\{LanguageZone::\w+,\s*"\w+",\s*"([\w-]+)",\s*"[^"]*"(?:\s*"[^"]*")*,\s*(true|false)\}', text)
    return [(name, offered == "true") for name, offered in rows]


def sheet_path(zone):
    return os.path.join(SHEETS, "Localization " + zone + ".csv")


# --- keys the game asks for --------------------------------------------------------------------

class Key:
    def __init__(self, name, kind, placeholders, source):
        self.name, self.kind, self.placeholders, self.sources = name, kind, placeholders, [source]


CALL = re.compile(r'Language::(Get|TryGet|GetList|TryGetList)\(\s*"((?:[^"\\]|\\.)*)"\s*(\+)?')
HOOK = re.compile(r'(?:GetText|LocalizedText)\(\s*"((?:[^"\\]|\\.)+)"\s*\)')
TABLE_MACRO = re.compile(r'TOVRIK_\w*ERROR\(\s*\w+\s*,\s*"([^"]+)"\s*\)')
KEY_ASSIGN = re.compile(r'\b\w*[kK]ey\s*=\s*"([a-z][^"]*)"\s*;')
STEMS = re.compile(r'kStems\w*\s*=\s*\{([^}]*)\}')


def scan_sources():
    """Keys named in the C++ sources, and the prefixes of keys built at run time."""
    keys, prefixes = {}, {}
    for top in SOURCE_DIRS:
        base = os.path.join(ROOT, top)
        for folder, _, files in os.walk(base):
            for name in sorted(files):
                if not name.endswith((".cpp", ".h")):
                    continue
                path = os.path.join(folder, name)
                rel = os.path.relpath(path, ROOT)
                if rel.startswith(os.path.join("framework", "localization")):
                    continue
                text = open(path, encoding="utf-8", errors="replace").read()

                def line_of(pos):
                    return rel + ":" + str(text.count("\n", 0, pos) + 1)

                for m in CALL.finditer(text):
                    literal = m.group(2)
                    if m.group(3):  # "prefix " + something: a family of keys
                        prefixes.setdefault(literal, []).append(line_of(m.start()))
                        continue
                    kind = "list" if m.group(1) in ("GetList", "TryGetList") else "text"
                    add_key(keys, literal, kind, None, line_of(m.start()))
                for pattern in (HOOK, TABLE_MACRO, KEY_ASSIGN):
                    for m in pattern.finditer(text):
                        if m.group(1).endswith(("-", " ")):  # the start of a key built at run time
                            continue
                        add_key(keys, m.group(1), "text", None, line_of(m.start()))
                # Note names: "note-" + the stem of a naming system, plain, sharp or flat.
                if '"note-"' in text:
                    for m in STEMS.finditer(text):
                        for stem in re.findall(r'"([^"]+)"', m.group(1)):
                            for suffix in ("", "-sharp", "-flat"):
                                add_key(keys, "note-" + stem + suffix, "text", None, line_of(m.start()))
    return keys, prefixes


def add_key(keys, name, kind, placeholders, source):
    if name in keys:
        key = keys[name]
        key.sources.append(source)
        if kind == "list":
            key.kind = "list"
        if placeholders is not None:
            key.placeholders = placeholders
    else:
        keys[name] = Key(name, kind, placeholders, source)


def read_manifest(keys):
    with open(MANIFEST, encoding="utf-8", newline="") as f:
        for n, row in enumerate(csv.DictReader(f), start=2):
            ph = frozenset(PLACEHOLDER.findall(row["placeholders"] or ""))
            add_key(keys, row["key"], row["kind"], ph, "keys.csv:" + str(n))


def song_folders():
    """Folders of the built-in songs: the catalogue's list, else the song tools' title table."""
    folders = []
    listing = os.path.join(ROOT, "resources", "Songs", "Main", "list.txt")
    if os.path.exists(listing):
        folders = [line.strip() for line in open(listing, encoding="utf-8") if line.strip()]
    names = os.path.join(ROOT, "tools", "songs", "track-names.csv")
    if os.path.exists(names):
        with open(names, encoding="utf-8", newline="") as f:
            for row in csv.reader(f):
                if row and row[0] != "folder" and row[0] not in folders:
                    folders.append(row[0])
    return folders


def required_keys():
    keys, prefixes = scan_sources()
    read_manifest(keys)
    if "track " in prefixes:
        for folder in song_folders():
            add_key(keys, "track " + folder, "text", frozenset(), "built-in song " + folder)
    return keys, prefixes


# --- checks ------------------------------------------------------------------------------------

def read_sheet(zone, problems):
    """{key: [texts in row order]}, or None when the sheet cannot be used."""
    path = sheet_path(zone)
    where = os.path.relpath(path, ROOT)
    if not os.path.exists(path):
        problems.append(where + ": missing")
        return None
    data = open(path, "rb").read()
    try:
        text = data.decode("utf-8")
    except UnicodeDecodeError as e:
        problems.append(f"{where}: not UTF-8 ({e})")
        return None
    if text.startswith("\ufeff"):
        problems.append(where + ": starts with a byte-order mark")
    if "\r" in text:
        problems.append(where + ": holds a carriage return (line ends must be LF only)")
    rows = parse_rows(text)
    if not rows or rows[0] != ["key", zone]:
        problems.append(f"{where}: header must be key,{zone}")
        return None
    entries = {}
    for n, row in enumerate(rows[1:], start=1):
        if not row:
            problems.append(f"{where}: row {n} is empty (no line end after the last row)")
            continue
        if len(row) != 2:
            problems.append(f"{where}: row {n} ({row[0]}) has {len(row)} cells, not 2 (quote texts with commas)")
            continue
        key, value = row
        if value.strip() == "":
            problems.append(f"{where}: row {n} ({key}) has an empty text")
        elif value != value.strip():
            problems.append(f"{where}: row {n} ({key}) starts or ends with white space")
        entries.setdefault(key, []).append(value)
    return entries


def placeholders(texts):
    found = set()
    for t in texts:
        found.update(PLACEHOLDER.findall(t))
    return frozenset(found)


def show(ph):
    return " ".join("{" + p + "}" for p in sorted(ph, key=int)) or "none"


def check(quiet=False):
    problems, notes = [], []
    keys, _ = required_keys()
    zones = [name for name, _ in read_zones()]
    sheets = {z: read_sheet(z, problems) for z in zones}
    reference = sheets.get(REFERENCE_ZONE)
    if reference is None:
        problems.append(REFERENCE_ZONE + " sheet unusable: nothing to compare with")
    else:
        for key in keys.values():
            texts = reference.get(key.name)
            if texts is None:
                continue
            if key.placeholders is not None and placeholders(texts) != key.placeholders:
                problems.append(f"{REFERENCE_ZONE}: {key.name} has placeholders {show(placeholders(texts))}, "
                                f"the game fills {show(key.placeholders)}")
    for zone, entries in sheets.items():
        if entries is None:
            continue
        for key in keys.values():
            texts = entries.get(key.name)
            if texts is None:
                problems.append(f"{zone}: {key.name} is missing (asked for by {key.sources[0]})")
            elif key.kind == "text" and len(texts) != 1:
                problems.append(f"{zone}: {key.name} stands on {len(texts)} rows; it must be on one")
        if reference is None:
            continue
        for name, texts in entries.items():
            ref = reference.get(name)
            if ref is None:
                if name not in keys:
                    notes.append(f"{zone}: {name} is not asked for by the game")
                continue
            if zone != REFERENCE_ZONE and placeholders(texts) != placeholders(ref):
                problems.append(f"{zone}: {name} has placeholders {show(placeholders(texts))}, "
                                f"{REFERENCE_ZONE} has {show(placeholders(ref))}")
    if not quiet:
        for n in notes:
            print("note: " + n)
    for p in problems:
        print("error: " + p)
    if not quiet:
        print(f"{len(zones)} sheets, {len(keys)} keys, {len(problems)} problems")
    return 1 if problems else 0


def list_keys():
    keys, prefixes = required_keys()
    out = csv.writer(sys.stdout, lineterminator="\n")
    out.writerow(["key", "kind", "placeholders", "asked for by"])
    for key in sorted(keys.values(), key=lambda k: k.name):
        ph = "" if key.placeholders is None else show(key.placeholders).replace("none", "")
        out.writerow([key.name, key.kind, ph, " ".join(key.sources)])
    for prefix, where in sorted(prefixes.items()):
        out.writerow([prefix + "*", "family", "", " ".join(where)])
    return 0


def main(argv):
    if len(argv) >= 2 and argv[1] == "keys":
        return list_keys()
    if len(argv) >= 2 and argv[1] == "check":
        return check(quiet="--quiet" in argv)
    print(__doc__.strip())
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))
