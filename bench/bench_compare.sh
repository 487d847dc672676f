#!/bin/bash
# One-thread "bench" of an old and a new engine binary. Each round runs the
# two side by side (at the same time, each on its own core), so a change in
# the machine's load hits both alike; the figure is the median over the
# rounds of the per-round ratio new/old of nodes per second. Also checks that
# every run searched the same number of nodes: a speed change must not change
# what the search does.
#
#   bench/bench_compare.sh OLD_BINARY [NEW_BINARY] [rounds]
#
# Build the old binary from main in a scratch directory, for instance:
#   git archive main | tar -x -C /tmp/old && cmake -S /tmp/old -B /tmp/old/b \
#     -DCMAKE_BUILD_TYPE=Release && cmake --build /tmp/old/b --target bramik
# Defaults: NEW_BINARY build/release/bramik, 5 rounds (about 12 seconds each).
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
. "$here/common.sh"
[ $# -ge 1 ] || { echo "usage: $0 OLD_BINARY [NEW_BINARY] [rounds]" >&2; exit 1; }
old=$(realpath "$1")
new=$(realpath "${2:-$here/../build/release/bramik}")
rounds=${3:-5}
for binary in "$old" "$new"; do
  [ -x "$binary" ] || { echo "no engine at $binary" >&2; exit 1; }
done

make_scratch
mkdir "$scratch/old" "$scratch/new"

# Two cores of those this script may use; each run is pinned to one and the
# two swap every round, so neither binary keeps the better core (left to the
# kernel, the placement alone made main against main come out 1.04).
cores=($(expand_cpus | head -2))
[ ${#cores[@]} -eq 2 ] || { echo "needs two processors" >&2; exit 1; }

# run WHO BINARY CORE: prints "nodes nodes_per_second cpu_seconds", the rate from
# the engine's clock (wall time) and the processor time the whole process
# used; each binary runs in its own directory, for the log files. On a
# machine with more running threads than processors the wall-time rate also
# measures how often the process waited for a processor; the rate by
# processor time does not.
run() {
  (
    cd "$scratch/$1"
    TIMEFORMAT=%U
    { time printf 'bench\nquit\n' | taskset -c "$3" "$2" >engine.out 2>&1; } 2>cpu.out
    awk -v cpu="$(cat cpu.out)" '/^Total nodes:/ {n = $NF} /^Raw nodes per second:/ {r = $NF}
                                 END {print n, r, cpu}' engine.out
  )
}

for ((round = 1; round <= rounds; round++)); do
  first=${cores[round % 2]} second=${cores[(round + 1) % 2]}
  run old "$old" "$first" >"$scratch/old.out" &
  run new "$new" "$second" >"$scratch/new.out" &
  wait
  echo "$(cat "$scratch/old.out") $(cat "$scratch/new.out")" >>"$scratch/results"
  echo "round $round of $rounds done" >&2
done

awk "$AWK_MEDIAN"'
  {
    n++; old[n] = $2; new[n] = $5; ratio[n] = $5 / $2; nodes[$1] = 1; nodes[$4] = 1
    cpu_old[n] = $1 / $3; cpu_new[n] = $4 / $6; cpu_ratio[n] = cpu_new[n] / cpu_old[n]
    if (n == 1 || ratio[n] < lo) lo = ratio[n]
    if (n == 1 || ratio[n] > hi) hi = ratio[n]
    if (n == 1 || cpu_ratio[n] < cpu_lo) cpu_lo = cpu_ratio[n]
    if (n == 1 || cpu_ratio[n] > cpu_hi) cpu_hi = cpu_ratio[n]
  }
  END {
    printf "%-30s %14s %14s\n", "", "by wall time", "by CPU time"
    printf "%-30s %14.0f %14.0f\n", "old nodes/s (median of " n ")", median(old, n), median(cpu_old, n)
    printf "%-30s %14.0f %14.0f\n", "new nodes/s", median(new, n), median(cpu_new, n)
    printf "%-30s %14.3f %14.3f\n", "ratio new/old (median)", median(ratio, n), median(cpu_ratio, n)
    printf "%-30s %6.3f-%-7.3f %6.3f-%-7.3f\n", "lowest-highest round", lo, hi, cpu_lo, cpu_hi
    distinct = 0; for (k in nodes) distinct++
    if (distinct != 1) { print "NODE COUNTS DIFFER: the search changed"; exit 1 }
    for (k in nodes) printf "nodes %s in every run\n", k
  }' "$scratch/results"
