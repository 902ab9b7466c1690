#!/usr/bin/env bash
# Copies the interface font (DejaVu Sans) and the Simplified Chinese fallback (Noto Sans CJK)
# from the system's font packages into resources/Fonts/, with their licences. The font files
# are not kept in git (the CJK collection alone is about 19 MB). Idempotent and quiet.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
dest="$here/resources/Fonts"
mkdir -p "$dest"

copy() {  # source, target name
  local src="$1" dst="$dest/$2"
  if [ ! -f "$src" ]; then
    echo "install-fonts: missing $src (install the font packages first)" >&2
    return 1
  fi
  if [ ! -f "$dst" ] || ! cmp -s "$src" "$dst"; then
    cp "$src" "$dst.tmp" && mv "$dst.tmp" "$dst"
  fi
}

status=0
copy /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf DejaVuSans.ttf || status=1
copy /usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf DejaVuSans-Bold.ttf || status=1
# Prefer the single Simplified Chinese face when the system has it; else the collection.
sc=/usr/share/fonts/opentype/noto/NotoSansCJKsc-Regular.otf
if [ -f "$sc" ]; then
  copy "$sc" NotoSansCJK.otf || status=1
else
  copy /usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc NotoSansCJK.ttc || status=1
fi
copy /usr/share/doc/fonts-dejavu-core/copyright LICENSE-DejaVu.txt || status=1
copy /usr/share/doc/fonts-noto-cjk/copyright LICENSE-NotoSansCJK.txt || status=1
exit $status
