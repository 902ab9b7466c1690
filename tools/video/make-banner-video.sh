#!/usr/bin/env bash
# Makes the main menu's banner video for the sibling app Zantorel: six seconds of slowly moving
# colour behind the app's name, 640x360 at 30 fps, no sound (it plays under the menu music).
#   tools/video/make-banner-video.sh   (writes resources/Videos/Zantorel Banner.mp4)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
out="$root/resources/Videos/Zantorel Banner.mp4"
font=/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf
mkdir -p "$(dirname "$out")"
ffmpeg -hide_banner -loglevel error -y -f lavfi -i "color=c=black:s=640x360:r=30:d=6" \
  -vf "geq=r='70+45*sin(X/53+T*1.047)*cos(Y/41-T*1.047)':g='50+35*sin((X+Y)/70+T*2.094)':b='150+60*cos(X/37-T*1.047)',drawtext=fontfile=$font:text='Zantorel':fontsize=88:fontcolor=white:borderw=5:bordercolor=0x2a1648:x=(w-tw)/2:y=(h-th)/2-10+8*sin(t*2.094)" \
  -an -c:v libx264 -preset slow -crf 30 -g 60 -pix_fmt yuv420p -movflags +faststart "$out.tmp.mp4"
mv "$out.tmp.mp4" "$out"
