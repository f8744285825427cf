#!/usr/bin/env bash
# Draws the balance plots from simulator output folders (merge-game --simulate or --players ...
# --out DIR), one line or bar per folder (named by the folder), with gnuplot. Folders of players
# over days also draw the share reaching the cash-out target by day and the payout against the
# advert revenue; --compare DIR draws the differences written by merge-game --compare A B --out DIR.
# The pictures go to the folder given by --to (default docs/).
#
#   scripts/plot-simulation.sh [--to DIR] simulation/random simulation/greedy simulation/lookahead
#   scripts/plot-simulation.sh [--to DIR] --compare simulation/health-4
set -euo pipefail
to=docs
if [ "${1:-}" = "--to" ]; then to=$2; shift 2; fi
if [ $# -eq 0 ]; then
  echo "usage: $0 [--to DIR] SIMULATION_FOLDER... | $0 [--to DIR] --compare COMPARE_FOLDER" >&2
  exit 2
fi
command -v gnuplot >/dev/null || { echo "gnuplot is missing: scripts/install-deps.sh installs it" >&2; exit 2; }
mkdir -p "$to"
if [ "$1" = "--compare" ]; then
  table="${2:?--compare needs the folder of merge-game --compare}/compare.tsv"
  [ -s "$table" ] || { echo "$table: no differences to draw" >&2; exit 2; }
  gnuplot <<GP
set terminal pngcairo size 800,520 font "DejaVu Sans,11"
set output "$to/sim-compare.png"
set title "Change against the base run, paired by seed (95 % intervals)"
set xlabel "difference, % of the base run's mean"
set grid x
set ytics scale 0
set yrange [*:*] reverse
set offsets graph 0.05, graph 0.05, 0.5, 0.5
set arrow from 0, graph 0 to 0, graph 1 nohead lc rgb "#888888" dt 2
plot "$table" using 2:0:3:4:ytic(1) with xerrorbars lc rgb "#4477aa" lw 2 pt 7 ps 1.3 notitle
GP
  echo "Wrote sim-compare.png in $to"
  exit 0
fi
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
    with open(f"{work}/{name}.earned", "w") as f:
        for c in sorted(earned):
            f.write(f"{c + bin / 2} {earned[c] / n}\n")
    # Coins spent: one bar per folder, its mean with a 95 % interval (most players spend nothing).
    spent = [g["coinsSpent"] for g in games]
    mean = sum(spent) / n
    sd = (sum((x - mean) ** 2 for x in spent) / (n - 1)) ** 0.5 if n > 1 else 0
    with open(f"{work}/spent", "a") as f:
        f.write(f"{len(names) - 1} {mean} {1.96 * sd / n ** 0.5} {name}\n")
    summary_path = os.path.join(folder, "summary.json")
    summary = json.load(open(summary_path)) if os.path.exists(summary_path) else {}
    if "target" in summary:
        with open(f"{work}/{name}.target", "w") as f:
            for d in summary["target"]["shareByDay"]:
                f.write(f"{d['day']} {d['mean']} {d['low']} {d['high']}\n")
        e = summary["per1000PlayersPerDay"]
        with open(f"{work}/money", "a") as f:
            f.write(f"{len(names) - 1} {e['payoutDollars']['mean']} {e['payoutDollars']['low']} {e['payoutDollars']['high']} "
                    f"{e['advertRevenueDollars']['mean']} {e['advertRevenueDollars']['low']} {e['advertRevenueDollars']['high']} {name}\n")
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
gnuplot <<GP
set terminal pngcairo size 800,480 font "DejaVu Sans,11"
set output "$to/sim-coins-spent.png"
set title "Coins spent per game (mean, 95 % interval)"
set ylabel "coins"
set grid y
set yrange [0:*]
set boxwidth 0.6
set style fill solid 0.6
set xrange [-0.6:*]
plot "$work/spent" using 1:2:xtic(4) with boxes lc rgb "#4477aa" notitle, "" using 1:2:3 with yerrorbars lc rgb "#222222" pt 0 notitle
GP
wrote="sim-levels.png, sim-score.png, sim-highest.png, sim-combos.png, sim-coins-earned.png, sim-coins-spent.png"
if [ -s "$work/money" ]; then
  cmd="" sep=""
  for n in $names; do
    [ -f "$work/$n.target" ] || continue
    cmd+="$sep'$work/$n.target' using 1:2:3:4 with yerrorlines lw 2 title '$n'"
    sep=", "
  done
  gnuplot <<GP
set terminal pngcairo size 800,480 font "DejaVu Sans,11"
set output "$to/sim-target-by-day.png"
set title "Players who reached the first cash-out target, by day"
set xlabel "day"
set ylabel "share of players"
set grid
set yrange [0:*]
set key top left
plot $cmd
GP
  gnuplot <<GP
set terminal pngcairo size 800,480 font "DejaVu Sans,11"
set output "$to/sim-payout.png"
set title "Per 1000 players a day: cash earned against advert revenue (95 % intervals)"
set ylabel "US dollars"
set grid y
set yrange [0:*]
set boxwidth 0.35
set style fill solid 0.6
set xrange [-0.6:*]
set key top left
plot "$work/money" using (\$1-0.2):2:xtic(8) with boxes lc rgb "#cc6677" title "cash earned", \
     "" using (\$1-0.2):2:3:4 with yerrorbars lc rgb "#222222" pt 0 notitle, \
     "" using (\$1+0.2):5 with boxes lc rgb "#117733" title "advert revenue", \
     "" using (\$1+0.2):5:6:7 with yerrorbars lc rgb "#222222" pt 0 notitle
GP
  wrote+=", sim-target-by-day.png, sim-payout.png"
fi
echo "Wrote $wrote in $to"
