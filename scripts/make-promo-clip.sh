#!/usr/bin/env bash
# Renders the cross-promotion panel's sample clip (a test pattern with the advertised app's
# name, four seconds, no sound) and stores it as base64 text with the panel's data.
set -euo pipefail
cd "$(dirname "$0")/.."
tmp="$(mktemp --suffix=.mp4)"
trap 'rm -f "$tmp"' EXIT
ffmpeg -hide_banner -loglevel error -y -f lavfi \
  -i "testsrc2=s=320x180:r=20:d=4,drawbox=x=0:y=120:w=320:h=60:color=0x161833@0.85:t=fill,drawtext=fontfile=assets/fonts/DejaVuSans-Bold.ttf:text='NUMBER TILES':fontcolor=white:fontsize=28:x=(w-tw)/2:y=136" \
  -c:v libx264 -pix_fmt yuv420p -profile:v baseline -crf 32 -movflags +faststart -an "$tmp"
base64 -w 76 "$tmp" > assets/promo/number-tiles.b64
echo "assets/promo/number-tiles.b64: $(wc -c < assets/promo/number-tiles.b64) characters"
