#!/usr/bin/env bash
# Makes the cross-promotion panel's sample clip from real play: the headless game plays a board
# with two taps that set off combos and takes a picture every 1/20 s; FFmpeg puts the board in
# the middle of a 320x180 frame over a blurred copy of itself and encodes four seconds of it
# (H.264 baseline, 20 fps, no sound), stored as base64 text with the panel's data.
#   scripts/make-promo-clip.sh [GAME_BINARY]      (default build/merge-game; needs ffmpeg)
set -euo pipefail
cd "$(dirname "$0")/.."
game="${1:-build/merge-game}"
[ -x "$game" ] || { echo "no game binary at $game: build first (cmake --build build)" >&2; exit 1; }
command -v ffmpeg >/dev/null || { echo "ffmpeg is needed: apt-get install ffmpeg" >&2; exit 1; }

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
frames=80  # four seconds at 20 fps
{
  echo "wait 0.6"
  echo "press ButtonPlay"
  echo "wait 0.6"
  # The README's combo board; each tap sets off a combo of two merges.
  echo "board 5 1 1 2 4  2 5 4 3 4  3 2 5 5 2  1 2 3 2 4  3 1 2 5 3c"
  for ((i = 0; i < frames; ++i)); do
    [ "$i" -eq 6 ] && echo "tap 0 1"
    [ "$i" -eq 44 ] && echo "tap 0 3"
    echo "wait 0.05"
    printf 'screenshot %s/f%03d.png\n' "$work" "$i"
  done
} > "$work/play.txt"
# A fresh data folder: a first launch, so no panel of our own covers the board.
"$game" --headless --seed 3 --data-dir "$work/data" --script "$work/play.txt" > "$work/log.txt" 2>&1 || {
  cat "$work/log.txt" >&2
  exit 1
}

# The board is the square at (28, 297), 484 wide, of the 540x960 picture.
ffmpeg -hide_banner -loglevel error -y -framerate 20 -i "$work/f%03d.png" -filter_complex \
  "[0]split[a][b];[a]crop=540:304:0:388,scale=320:180,boxblur=8:2,eq=brightness=-0.12[back];[b]crop=484:484:28:297,scale=180:180:flags=lanczos[board];[back][board]overlay=70:0,format=yuv420p" \
  -c:v libx264 -profile:v baseline -crf 30 -g 40 -movflags +faststart -an "$work/clip.mp4"
base64 -w 76 "$work/clip.mp4" > assets/promo/number-tiles.b64
echo "assets/promo/number-tiles.b64: $(wc -c < "$work/clip.mp4") bytes of video, $(wc -c < assets/promo/number-tiles.b64) characters"
