#!/usr/bin/env python3
"""Build the song packs a maker publishes: a pack tree of content bundles and its "dlclist".

  make_packs.py SOURCE OUT [--date DATE] [--date-of ID=DATE ...] [--stored]

SOURCE holds one folder per pack:

  <pack>/pack.json                 -> <pack>/base     text "packInfo"; sprites "CoverFront"
  <pack>/cover-front.png, cover-back.png                 and "CoverBack" when the images exist
  <pack>/<song>/info.xml           -> <pack>/<song>/info     text "info"
  <pack>/<song>/score.xml          -> <pack>/<song>/content  text "score", and when present:
     melody.(ogg|wav), backing.(ogg|wav) audio, illustration.png texture, melody.mid bytes
  <pack>/<song>/preview.(ogg|wav)  -> <pack>/<song>/preview  audio "preview"

OUT receives "dlclist" and the bundles under "Android/" (the address the game asks for:
<store>/Android/<file id>). Each file's date is DATE (default: the newest modification time
of its sources), unless --date-of gives one for its id; the list's date is the newest file
date. Dates are "YYYY-MM-DDTHH:MM:SS", without fraction or time zone.

Pack and song folder names become ids and paths on players' devices, so they are checked
with the game's rules (letters, digits, space, "_", "-", ".", "(", ")"; no "." or "..").
Every file is written to a temporary file and renamed into place.
"""
import argparse
import datetime
import json
import os
import re
import sys
import tempfile
import zipfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir))
import make_bundle  # noqa: E402  (tools/make_bundle.py)

PLATFORM = "Android"
SAFE_SEGMENT = re.compile(r"^[A-Za-z0-9 _.()-]{1,255}$")
DATE = re.compile(r"^(\d{4})-(\d{2})-(\d{2})T(\d{2}):(\d{2}):(\d{2})$")
AUDIO = (".ogg", ".wav")


def fail(message):
    print("make_packs: " + message, file=sys.stderr)
    sys.exit(1)


def check_name(name, what):
    if not SAFE_SEGMENT.match(name) or name in (".", "..") or name.startswith(".tmp-") or name == "dlclist":
        fail("%s name %r is not a safe file id segment" % (what, name))


def check_date(text):
    m = DATE.match(text)
    if not m:
        fail("date %r is not YYYY-MM-DDTHH:MM:SS" % text)
    try:
        datetime.datetime(*(int(v) for v in m.groups()))
    except ValueError:
        fail("date %r does not exist" % text)
    return text


def mtime_date(paths):
    newest = max(os.path.getmtime(p) for p in paths)
    return datetime.datetime.fromtimestamp(newest, datetime.timezone.utc).strftime("%Y-%m-%dT%H:%M:%S")


def find_audio(folder, stem):
    for ext in AUDIO:
        path = os.path.join(folder, stem + ext)
        if os.path.isfile(path):
            return path
    return None


def png_size(path):
    with open(path, "rb") as f:
        head = f.read(24)
    if len(head) < 24 or head[:8] != b"\x89PNG\r\n\x1a\n":
        fail("%s is not a PNG image" % path)
    return int.from_bytes(head[16:20], "big"), int.from_bytes(head[20:24], "big")


def bundle(assets):
    """assets: list of (name, type, source path, extra manifest fields)."""
    manifest, files = {"assets": []}, {}
    for name, kind, source, extra in assets:
        entry = name + os.path.splitext(source)[1]
        asset = {"name": name, "type": kind, "file": entry}
        asset.update(extra)
        manifest["assets"].append(asset)
        files[entry] = source
    return manifest, files


def sprite(name, path):
    w, h = png_size(path)
    return (name, "sprite", path, {"rect": [0, 0, w, h], "pivot": [0.5, 0.5]})


def collect(source):
    """(id, manifest, files) for every file of every pack, packs and songs in name order."""
    out = []
    packs = sorted(d for d in os.listdir(source) if os.path.isdir(os.path.join(source, d)))
    if not packs:
        fail("%s holds no pack folders" % source)
    for pack in packs:
        check_name(pack, "pack")
        folder = os.path.join(source, pack)
        info = os.path.join(folder, "pack.json")
        if not os.path.isfile(info):
            fail("pack %s has no pack.json" % pack)
        try:
            with open(info, encoding="utf-8") as f:
                description = json.load(f)
        except ValueError as e:
            fail("%s is not JSON: %s" % (info, e))
        if description.get("Id") not in (None, pack):
            fail('%s says "Id": %r, but its folder is %r' % (info, description.get("Id"), pack))
        assets = [("packInfo", "text", info, {})]
        for name, file in (("CoverFront", "cover-front.png"), ("CoverBack", "cover-back.png")):
            path = os.path.join(folder, file)
            if os.path.isfile(path):
                assets.append(sprite(name, path))
        out.append((pack + "/base",) + bundle(assets))
        for song in sorted(d for d in os.listdir(folder) if os.path.isdir(os.path.join(folder, d))):
            check_name(song, "song")
            sfolder = os.path.join(folder, song)
            sid = pack + "/" + song
            for required in ("info.xml", "score.xml"):
                if not os.path.isfile(os.path.join(sfolder, required)):
                    fail("song %s has no %s" % (sid, required))
            out.append((sid + "/info",) + bundle([("info", "text", os.path.join(sfolder, "info.xml"), {})]))
            content = [("score", "text", os.path.join(sfolder, "score.xml"), {})]
            for stem in ("melody", "backing"):
                path = find_audio(sfolder, stem)
                if path:
                    content.append((stem, "audio", path, {}))
            path = os.path.join(sfolder, "illustration.png")
            if os.path.isfile(path):
                png_size(path)
                content.append(("illustration", "texture", path, {}))
            path = os.path.join(sfolder, "melody.mid")
            if os.path.isfile(path):
                content.append(("melody.mid.bytes", "bytes", path, {}))
            out.append((sid + "/content",) + bundle(content))
            path = find_audio(sfolder, "preview")
            if path:
                out.append((sid + "/preview",) + bundle([("preview", "audio", path, {})]))
    return out


def write_text(path, text):
    folder = os.path.dirname(os.path.abspath(path))
    os.makedirs(folder, exist_ok=True)
    fd, temp = tempfile.mkstemp(prefix=".tmp-", dir=folder)
    try:
        with os.fdopen(fd, "w", encoding="utf-8") as f:
            f.write(text)
        os.replace(temp, path)
    except BaseException:
        if os.path.exists(temp):
            os.unlink(temp)
        raise


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("source")
    parser.add_argument("out")
    parser.add_argument("--date", help="the date of every file")
    parser.add_argument("--date-of", action="append", default=[], metavar="ID=DATE", help="the date of one file")
    parser.add_argument("--stored", action="store_true", help="no compression")
    args = parser.parse_args()

    overrides = {}
    for item in args.date_of:
        fid, sep, date = item.partition("=")
        if not sep:
            fail("--date-of takes ID=DATE, not %r" % item)
        overrides[fid] = check_date(date)
    if args.date:
        check_date(args.date)

    files = collect(args.source)
    known = {fid for fid, _, _ in files}
    for fid in overrides:
        if fid not in known:
            fail("--date-of names %r, which is not a file of the packs" % fid)

    compression = zipfile.ZIP_STORED if args.stored else zipfile.ZIP_DEFLATED
    entries = []
    for fid, manifest, sources in files:
        target = os.path.join(args.out, PLATFORM, *fid.split("/"))
        os.makedirs(os.path.dirname(target), exist_ok=True)
        make_bundle.write(target, manifest, sources, compression)
        date = overrides.get(fid) or args.date or mtime_date(sources.values())
        entries.append({"Id": fid, "LastUpdate": date})
    listing = {"LastUpdate": max(e["LastUpdate"] for e in entries), "AssetBundles": entries}
    write_text(os.path.join(args.out, "dlclist"), json.dumps(listing, indent=2) + "\n")


if __name__ == "__main__":
    main()
