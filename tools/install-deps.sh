#!/usr/bin/env bash
# Installs every Debian package the build, the tests and the content tools need.
# Idempotent: when everything is present it does nothing and prints nothing.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build ccache pkg-config git
  clang-16 libclang-rt-16-dev
  libsdl2-dev libsdl2-image-dev
  libfreetype-dev libharfbuzz-dev
  libvorbis-dev libogg-dev libsoundtouch-dev libkissfft-dev
  libcurl4-openssl-dev libzip-dev
  libavformat-dev libavcodec-dev libswscale-dev libswresample-dev libavutil-dev ffmpeg
  nlohmann-json3-dev libpugixml-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  libpng-dev zlib1g-dev
  fonts-dejavu-core fonts-noto-core fonts-noto-cjk
  python3 openssl
  fluidsynth fluid-soundfont-gm vorbis-tools librsvg2-bin sox
  aubio-tools
)

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
fonts() { "$(dirname "${BASH_SOURCE[0]}")/art/install-fonts.sh"; }
if [ ${#missing[@]} -eq 0 ]; then fonts; exit 0; fi

SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get -o DPkg::Lock::Timeout=900 update -qq
$SUDO apt-get -o DPkg::Lock::Timeout=900 install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fonts
