#!/usr/bin/env bash
# Runs a balance simulation on a Slurm cluster as a job array: one array task a part of the run
# (merge-game --shard I/N), then a join task, started once every part has finished, that writes the
# whole run's games.jsonl, players.jsonl and summary.json into the output folder.
#
#   scripts/slurm-sweep.sh --shards 16 --out /shared/sim/week [--partition P] [--cpus C] [--time T]
#       [--wait] [--game build/merge-game] -- --players 1000 --days 7 --seed 1 --service-config F
#
# The output folder must be one that every node sees (the parts are written to OUT/parts/I).
# Each part plays with --jobs C (the CPUs Slurm gives its task). --wait stays until the join has
# finished and exits with its status. Prints the two job ids.
set -euo pipefail

usage() {
    sed -n '2,11p' "$0" | sed 's/^# \{0,1\}//' >&2
    exit 2
}

shards="" out="" partition="" cpus=1 time_limit="" wait_for=0
game="$(cd "$(dirname "$0")/.." && pwd)/build/merge-game"
while [ $# -gt 0 ]; do
    case "$1" in
        --shards) shards="${2:-}"; shift 2 ;;
        --out) out="${2:-}"; shift 2 ;;
        --partition) partition="${2:-}"; shift 2 ;;
        --cpus) cpus="${2:-}"; shift 2 ;;
        --time) time_limit="${2:-}"; shift 2 ;;
        --game) game="${2:-}"; shift 2 ;;
        --wait) wait_for=1; shift ;;
        --) shift; break ;;
        *) echo "slurm-sweep: unknown flag '$1'" >&2; usage ;;
    esac
done
[[ "$shards" =~ ^[1-9][0-9]*$ ]] || { echo "slurm-sweep: --shards needs a whole number from 1" >&2; usage; }
[[ "$cpus" =~ ^[1-9][0-9]*$ ]] || { echo "slurm-sweep: --cpus needs a whole number from 1" >&2; usage; }
[ -n "$out" ] || { echo "slurm-sweep: --out needs a folder" >&2; usage; }
[ $# -gt 0 ] || { echo "slurm-sweep: give the simulation's flags after --" >&2; usage; }
for flag in "$@"; do
    case "$flag" in
        --shard|--out|--jobs|--join) echo "slurm-sweep: $flag is set by the sweep itself" >&2; exit 2 ;;
    esac
done
[ -x "$game" ] || { echo "slurm-sweep: no game at $game (build it, or give --game)" >&2; exit 2; }
command -v sbatch >/dev/null || { echo "slurm-sweep: sbatch not found (Debian: apt-get install slurm-client)" >&2; exit 2; }

mkdir -p "$out/parts" "$out/logs"
out="$(cd "$out" && pwd)"
game="$(cd "$(dirname "$game")" && pwd)/$(basename "$game")"
# The simulation's flags, each quoted for the batch scripts.
flags=""
for flag in "$@"; do flags+=" $(printf '%q' "$flag")"; done
common=(--parsable --chdir "$(pwd)")
[ -n "$partition" ] && common+=(--partition "$partition")
[ -n "$time_limit" ] && common+=(--time "$time_limit")

array_id=$(sbatch "${common[@]}" --job-name merge-sim --array "0-$((shards - 1))" --cpus-per-task "$cpus" \
    --output "$out/logs/part-%a.txt" <<EOF
#!/usr/bin/env bash
set -euo pipefail
exec $(printf '%q' "$game")$flags --jobs $cpus --shard "\$SLURM_ARRAY_TASK_ID/$shards" --out "$(printf '%q' "$out")/parts/\$SLURM_ARRAY_TASK_ID"
EOF
)
array_id="${array_id%%;*}"

parts=""
for ((i = 0; i < shards; i++)); do parts+=" $(printf '%q' "$out/parts/$i")"; done
join_flags=(--job-name merge-sim-join --dependency "afterok:$array_id" --kill-on-invalid-dep=yes --output "$out/logs/join.txt")
[ "$wait_for" = 1 ] && join_flags+=(--wait)
set +e
join_id=$(sbatch "${common[@]}" "${join_flags[@]}" <<EOF
#!/usr/bin/env bash
exec $(printf '%q' "$game") --join$parts --out $(printf '%q' "$out")
EOF
)
status=$?
set -e
echo "parts: job $array_id (array 0-$((shards - 1))), join: job ${join_id%%;*}; logs in $out/logs"
if [ "$wait_for" = 1 ]; then
    if [ $status -ne 0 ]; then
        echo "slurm-sweep: the join did not finish (status $status); see $out/logs" >&2
        exit 1
    fi
    cat "$out/logs/join.txt"
fi
