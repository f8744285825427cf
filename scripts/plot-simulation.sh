#!/usr/bin/env bash
# Draws the balance plots from simulator output folders (merge-game --simulate ... --out DIR), one
# folder per player (named by the folder), with gnuplot. The pictures go to the folder given by --to (default docs/).
#
#   scripts/plot-simulation.sh [--to DIR] simulation/random simulation/greedy simulation/lookahead
set -euo pipefail
to=docs
if [ "${1:-}" = "--to" ]; then to=$2; shift 2; fi
if [ $# -eq 0 ]; then
  echo "usage: $0 [--to DIR] SIMULATION_FOLDER..." >&2
  exit 2
fi
command -v gnuplot >/dev/null || { echo "gnuplot is missing: scripts/install-deps.sh installs it" >&2; exit 2; }
mkdir -p "$to"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# One table per plot and policy, from the JSON lines.
python3 - "$work" "$@" <<'PY'
import json, os, sys, collections
work, folders = sys.argv[1], sys.argv[2:]
names = []
for folder in folders:
    games = [json.loads(l) for l in open(os.path.join(folder, "games.jsonl")) if l.strip()]
    if not games:
        sys.exit(f"{folder}: no games")
    name = os.path.basename(folder.rstrip("/"))
    names.append(name)
    n = len(games)
    top = max(g["levels"] for g in games)
    with open(f"{work}/{name}.levels", "w") as f:
        for level in range(1, top + 1):
            f.write(f"{level} {sum(1 for g in games if g['levels'] >= level) / n}\n")
    width = 1000
    scores = collections.Counter(g["score"] // width * width for g in games)
    with open(f"{work}/{name}.score", "w") as f:
        for s in sorted(scores):
            f.write(f"{s + width / 2} {scores[s] / n}\n")
    highest = collections.Counter(g["highest"] for g in games)
    with open(f"{work}/{name}.highest", "w") as f:
        for h in sorted(highest):
            f.write(f"{h} {highest[h] / n}\n")
    combos = collections.Counter()
    for g in games:
        for depth, count in g["combos"].items():
            combos[int(depth)] += count
    with open(f"{work}/{name}.combos", "w") as f:
        for d in sorted(combos):
            f.write(f"{d} {combos[d] / n}\n")
    bin = 100
    earned = collections.Counter(g["coinsEarned"] // bin * bin for g in games)
    spent = collections.Counter(g["coinsSpent"] // bin * bin for g in games)
    with open(f"{work}/{name}.earned", "w") as f:
        for c in sorted(earned):
            f.write(f"{c + bin / 2} {earned[c] / n}\n")
    with open(f"{work}/{name}.spent", "w") as f:
        for c in sorted(spent):
            f.write(f"{c + bin / 2} {spent[c] / n}\n")
open(f"{work}/names", "w").write(" ".join(names))
PY
names=$(cat "$work/names")

plot() {  # output, title, xlabel, ylabel, suffix, style, extra settings
  local out=$1 title=$2 xl=$3 yl=$4 suffix=$5 style=$6 extra=${7:-}
  local cmd="" sep=""
  for n in $names; do
    cmd+="$sep'$work/$n.$suffix' using 1:2 $style title '$n'"
    sep=", "
  done
  gnuplot <<GP
set terminal pngcairo size 800,480 font "DejaVu Sans,11"
set output "$to/$out"
set title "$title"
set xlabel "$xl"
set ylabel "$yl"
set grid
set key top right
$extra
plot $cmd
GP
}

plot sim-levels.png "Share of games that complete each level" "level" "share of games" levels "with linespoints lw 2" "set yrange [0:1.05]"
plot sim-score.png "Final score" "score" "share of games" score "with linespoints lw 2"
plot sim-highest.png "Highest number reached" "highest number" "share of games" highest "with linespoints lw 2"
plot sim-combos.png "Merge sequences by combo depth, per game" "combo depth" "sequences per game" combos "with linespoints lw 2" "set logscale y"
plot sim-coins-earned.png "Coins earned per game" "coins" "share of games" earned "with linespoints lw 2"
plot sim-coins-spent.png "Coins spent per game" "coins" "share of games" spent "with linespoints lw 2"
echo "Wrote sim-levels.png, sim-score.png, sim-highest.png, sim-combos.png, sim-coins-earned.png and sim-coins-spent.png in $to"
