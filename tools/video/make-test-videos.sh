#!/usr/bin/env bash
# Makes the videos the tests and benchmarks play, with Debian's ffmpeg.
#   make-test-videos.sh FFMPEG OUTDIR count|bench
# count: 320x240, 30 fps, 4 s, a key frame every second, a 440 Hz tone. Each frame shows its
#   number in large digits and, for pixel checks, as ten 32-pixel blocks across the top 40 rows
#   (bit i of the number white when set, lowest bit on the left).
# bench: 1280x720 H.264 at 30 fps, 10 s, about 4 Mbit/s of moving noise over a test picture.
set -euo pipefail
ffmpeg="$1"
out="$2"
kind="$3"
mkdir -p "$out"
font=/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf
common=(-hide_banner -loglevel error -y)
case "$kind" in
count)
  "$ffmpeg" "${common[@]}" \
    -f lavfi -i "color=c=gray:s=320x240:r=30:d=4" \
    -f lavfi -i "sine=frequency=440:sample_rate=48000:duration=4" \
    -filter_complex "[0:v]geq=lum='if(lt(Y,40),255*mod(floor(N/pow(2,floor(X/32))),2),lum(X,Y))':cb=128:cr=128,drawtext=fontfile=$font:text='%{frame_num}':fontsize=96:fontcolor=white:x=(w-tw)/2:y=90[v]" \
    -map "[v]" -map 1:a -c:v libx264 -preset veryfast -g 30 -pix_fmt yuv420p \
    -c:a aac -b:a 64k -ac 2 -movflags +faststart "$out/count.mp4.tmp.mp4"
  mv "$out/count.mp4.tmp.mp4" "$out/count.mp4"
  ;;
bench)
  "$ffmpeg" "${common[@]}" \
    -f lavfi -i "testsrc2=s=1280x720:r=30:d=10" \
    -f lavfi -i "sine=frequency=330:sample_rate=48000:duration=10" \
    -vf "noise=alls=12:allf=t" -map 0:v -map 1:a \
    -c:v libx264 -preset veryfast -profile:v high -b:v 4M -maxrate 5M -bufsize 8M -g 60 -pix_fmt yuv420p \
    -c:a aac -b:a 128k -ac 2 -movflags +faststart "$out/bench720.mp4.tmp.mp4"
  mv "$out/bench720.mp4.tmp.mp4" "$out/bench720.mp4"
  ;;
*)
  echo "unknown kind: $kind" >&2
  exit 2
  ;;
esac
