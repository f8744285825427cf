#!/usr/bin/env bash
# Draws the claw machine's catch rate by carriage stop, with 95 % intervals (Wilson), from the
# csv of build/claw_study --csv FILE. The picture goes to docs/claw-study.png (or --to DIR).
#
#   build/claw_study 8 4 --csv claw-study.csv && scripts/plot-claw-study.sh claw-study.csv
set -euo pipefail
to=docs
if [ "${1:-}" = "--to" ]; then to=$2; shift 2; fi
if [ $# -ne 1 ]; then
  echo "usage: $0 [--to DIR] CLAW_STUDY_CSV" >&2
  exit 2
fi
command -v gnuplot >/dev/null || { echo "gnuplot is missing: scripts/install-deps.sh installs it" >&2; exit 2; }
mkdir -p "$to"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
python3 - "$1" "$work/rates.dat" <<'PY'
import csv, math, sys
z = 1.959964
def wilson(k, n):
    if n == 0:
        return 0, 0, 0
    p = k / n
    c = (p + z * z / (2 * n)) / (1 + z * z / n)
    h = z * math.sqrt(p * (1 - p) / n + z * z / (4 * n * n)) / (1 + z * z / n)
    return 100 * p, 100 * max(0, c - h), 100 * min(1, c + h)
with open(sys.argv[1]) as f, open(sys.argv[2], "w") as out:
    for row in csv.DictReader(f):
        x = float(row["x"])
        a = wilson(int(row["careful_catches"]), int(row["careful_plays"]))
        b = wilson(int(row["careless_catches"]), int(row["careless_plays"]))
        out.write(f"{x} {a[0]} {a[1]} {a[2]} {b[0]} {b[1]} {b[2]}\n")
PY
gnuplot <<GP
set terminal pngcairo size 800,420 font "DejaVu Sans,11"
set output "$to/claw-study.png"
set title "Claw machine: catches by carriage stop (95 % intervals)"
set xlabel "carriage stop (rig units; the prize chute is left of -1.2)"
set ylabel "catches, %"
set yrange [0:100]
set xrange [-2.5:2.5]
set key top left
set grid ytics
plot "$work/rates.dat" using (\$1-0.03):2:3:4 with yerrorbars lc rgb "#3DD68C" pt 7 title "careful (the claw hangs still)", \
     "$work/rates.dat" using (\$1+0.03):5:6:7 with yerrorbars lc rgb "#E8456B" pt 5 title "careless (catches at once)"
GP
echo "$to/claw-study.png"
