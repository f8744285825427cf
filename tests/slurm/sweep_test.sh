#!/usr/bin/env bash
# A one-node Slurm cluster on this machine (munged, slurmctld and slurmd with their configuration,
# state, sockets and logs in a fresh temporary folder, on free ports) runs a simulation split
# into four parts as a job array through scripts/slurm-sweep.sh; the joined result must be the
# single run's. Exits 77 (skipped) when Slurm or MUNGE is not installed or the cluster cannot start
# here (it needs root).
#
#   tests/slurm/sweep_test.sh path/to/merge-game
set -uo pipefail
game="$(cd "$(dirname "$1")" && pwd)/$(basename "$1")"
root="$(cd "$(dirname "$0")/../.." && pwd)"
skip() { echo "SKIPPED: $*"; exit 77; }

for tool in munged slurmctld slurmd sbatch scontrol sinfo python3; do
    command -v "$tool" >/dev/null || PATH="$PATH:/usr/sbin" command -v "$tool" >/dev/null || skip "$tool is not installed"
done
export PATH="$PATH:/usr/sbin"
[ "$(id -u)" -eq 0 ] || skip "a Slurm node needs root here"

work="$(mktemp -d "${TMPDIR:-/tmp}/merge-slurm-XXXXXX")"
pids=()
cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null; done
    for pid in "${pids[@]}"; do
        for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
        kill -9 "$pid" 2>/dev/null
    done
    rm -rf "$work"
}
trap cleanup EXIT
# Prints what a daemon said and skips: a cluster that cannot start here is not a failure of the game.
cannot_start() {
    echo "--- $1 log:"; cat "$work/$1.log" 2>/dev/null | tail -20
    skip "$1 did not start"
}

free_port() { python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'; }
wait_for() {  # seconds, command...
    local seconds=$1; shift
    for _ in $(seq $((seconds * 10))); do "$@" >/dev/null 2>&1 && return 0; sleep 0.1; done
    return 1
}

mkdir -p "$work/munge" "$work/state" "$work/spool" "$work/out"
chmod 700 "$work/munge"
head -c 1024 /dev/urandom >"$work/munge/munge.key"
chmod 400 "$work/munge/munge.key"
socket="$work/munge/munge.socket"
munged --key-file "$work/munge/munge.key" --socket "$socket" --pid-file "$work/munge/munged.pid" \
    --log-file "$work/munged.log" --seed-file "$work/munge/munged.seed" --num-threads 2 --force 2>>"$work/munged.log" \
    || cannot_start munged
wait_for 5 test -s "$work/munge/munged.pid" || cannot_start munged
pids+=("$(cat "$work/munge/munged.pid")")

host="$(hostname -s)"
cpus=4
cat >"$work/slurm.conf" <<EOF
ClusterName=merge-test
SlurmctldHost=$host(127.0.0.1)
SlurmctldPort=$(free_port)
SlurmdPort=$(free_port)
SlurmUser=root
SlurmdUser=root
AuthType=auth/munge
CredType=cred/munge
AuthInfo=socket=$socket
StateSaveLocation=$work/state
SlurmdSpoolDir=$work/spool
SlurmctldPidFile=$work/slurmctld.pid
SlurmdPidFile=$work/slurmd.pid
SlurmctldLogFile=$work/slurmctld.log
SlurmdLogFile=$work/slurmd.log
ProctrackType=proctrack/linuxproc
TaskPlugin=task/none
JobAcctGatherType=jobacct_gather/none
AccountingStorageType=accounting_storage/none
JobCompType=jobcomp/none
SwitchType=switch/none
MpiDefault=none
SchedulerType=sched/backfill
SelectType=select/cons_tres
SelectTypeParameters=CR_CPU
ReturnToService=2
SlurmctldTimeout=30
SlurmdTimeout=30
NodeName=$host NodeAddr=127.0.0.1 CPUs=$cpus State=UNKNOWN
PartitionName=merge Nodes=$host Default=YES MaxTime=INFINITE State=UP
EOF
export SLURM_CONF="$work/slurm.conf"

slurmctld -f "$SLURM_CONF" -i 2>>"$work/slurmctld.log" || cannot_start slurmctld
wait_for 10 test -s "$work/slurmctld.pid" || cannot_start slurmctld
pids+=("$(cat "$work/slurmctld.pid")")
slurmd -f "$SLURM_CONF" 2>>"$work/slurmd.log" || cannot_start slurmd
wait_for 10 test -s "$work/slurmd.pid" || cannot_start slurmd
pids+=("$(cat "$work/slurmd.pid")")
idle() { sinfo -h -N -o '%t' | grep -Eq '^(idle|mix)'; }
wait_for 30 idle || { sinfo -N; cannot_start slurmd; }

flags=(--simulate 8 --policy random --seed 3)
"$root/scripts/slurm-sweep.sh" --shards 4 --out "$work/out/sweep" --wait --game "$game" -- "${flags[@]}" >"$work/sweep.txt" 2>&1
status=$?
cat "$work/sweep.txt"
if [ $status -ne 0 ]; then
    for f in "$work"/out/sweep/logs/*; do echo "--- $f"; cat "$f"; done
    echo "--- slurmctld log:"; tail -20 "$work/slurmctld.log"
    echo "FAILED: the sweep did not finish"
    exit 1
fi
"$game" "${flags[@]}" --out "$work/out/whole" >/dev/null || { echo "FAILED: the single run"; exit 1; }

fail=0
cmp "$work/out/sweep/games.jsonl" "$work/out/whole/games.jsonl" || { echo "FAILED: games.jsonl differs"; fail=1; }
python3 - "$work/out/sweep/summary.json" "$work/out/whole/summary.json" <<'EOF' || fail=1
import json, sys
a, b = (json.load(open(p)) for p in sys.argv[1:3])
for s in (a, b):
    for key in ("seconds", "gamesPerSecond"):
        s.pop(key, None)
if a != b:
    print("FAILED: the joined summary differs from the single run's")
    sys.exit(1)
EOF
for i in 0 1 2 3; do
    [ -s "$work/out/sweep/parts/$i/games.jsonl" ] || { echo "FAILED: part $i wrote no games"; fail=1; }
done
[ $fail -eq 0 ] && echo "PASSED: 4 array tasks joined equal the single run"
exit $fail
