#!/usr/bin/env python3
"""Build a content bundle: a ZIP archive with a manifest.json naming each asset.

Two ways to say what goes in:

  make_bundle.py OUT.bundle --from DIR
      DIR holds manifest.json and every file it names ("file", or the asset's
      name when "file" is left out).

  make_bundle.py OUT.bundle --asset NAME TYPE FILE [--asset ...]
                 [--sprite NAME FILE X Y W H [PIVOT_X PIVOT_Y]]
      The manifest is written from the arguments; each file is stored under
      its base name.

The archive is written to a temporary file and renamed into place, so OUT is
never left half written.
"""
import argparse
import json
import os
import sys
import tempfile
import zipfile

TYPES = ("text", "bytes", "audio", "texture", "sprite")
MANIFEST = "manifest.json"


def fail(message):
    print("make_bundle: " + message, file=sys.stderr)
    sys.exit(1)


def from_directory(root):
    path = os.path.join(root, MANIFEST)
    try:
        with open(path, encoding="utf-8") as f:
            manifest = json.load(f)
    except (OSError, ValueError) as e:
        fail("cannot read %s: %s" % (path, e))
    assets = manifest.get("assets") if isinstance(manifest, dict) else None
    if not isinstance(assets, list):
        fail('%s has no "assets" list' % path)
    files = {}
    for asset in assets:
        if asset.get("type") not in TYPES:
            fail('asset %r has type %r, not one of %s' % (asset.get("name"), asset.get("type"), ", ".join(TYPES)))
        entry = asset.get("file", asset.get("name"))
        source = os.path.join(root, entry)
        if not os.path.isfile(source):
            fail("asset %r names %s, which does not exist" % (asset.get("name"), source))
        files[entry] = source
    return manifest, files


def from_arguments(args):
    assets, files = [], {}
    for name, kind, source in args.asset or []:
        if kind not in TYPES:
            fail("asset %r has type %r, not one of %s" % (name, kind, ", ".join(TYPES)))
        entry = os.path.basename(source)
        assets.append({"name": name, "type": kind, "file": entry})
        files[entry] = source
    for sprite in args.sprite or []:
        if len(sprite) not in (6, 8):
            fail("--sprite takes NAME FILE X Y W H [PIVOT_X PIVOT_Y]")
        name, source = sprite[0], sprite[1]
        numbers = [float(v) for v in sprite[2:]]
        entry = os.path.basename(source)
        asset = {"name": name, "type": "sprite", "file": entry, "rect": numbers[:4]}
        if len(numbers) == 6:
            asset["pivot"] = numbers[4:]
        assets.append(asset)
        files[entry] = source
    for entry, source in files.items():
        if not os.path.isfile(source):
            fail("%s does not exist" % source)
    return {"assets": assets}, files


def write(out, manifest, files, compression):
    folder = os.path.dirname(os.path.abspath(out))
    fd, temp = tempfile.mkstemp(prefix=".bundle-", dir=folder)
    os.close(fd)
    try:
        with zipfile.ZipFile(temp, "w", compression) as z:
            z.writestr(MANIFEST, json.dumps(manifest, indent=2, ensure_ascii=False))
            for entry, source in files.items():
                z.write(source, entry)
        os.replace(temp, out)
    except BaseException:
        os.unlink(temp)
        raise


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("out")
    parser.add_argument("--from", dest="root")
    parser.add_argument("--asset", nargs=3, action="append", metavar=("NAME", "TYPE", "FILE"))
    parser.add_argument("--sprite", nargs="+", action="append", metavar="ARG")
    parser.add_argument("--stored", action="store_true", help="no compression")
    args = parser.parse_args()
    if args.root and (args.asset or args.sprite):
        fail("give either --from or --asset/--sprite")
    manifest, files = from_directory(args.root) if args.root else from_arguments(args)
    write(args.out, manifest, files, zipfile.ZIP_STORED if args.stored else zipfile.ZIP_DEFLATED)


if __name__ == "__main__":
    main()
