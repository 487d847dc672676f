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

# run WHO BINARY: prints "nodes nodes_per_second" (each in its own directory,
# for the log files).
run() {
  (cd "$scratch/$1" && printf 'bench\nquit\n' | "$2" 2>&1 |
    awk '/^Total nodes:/ {n = $NF} /^Raw nodes per second:/ {r = $NF} END {print n, r}')
}

for ((round = 1; round <= rounds; round++)); do
  run old "$old" >"$scratch/old.out" &
  run new "$new" >"$scratch/new.out" &
  wait
  echo "$(cat "$scratch/old.out") $(cat "$scratch/new.out")" >>"$scratch/results"
  echo "round $round of $rounds done" >&2
done

awk "$AWK_MEDIAN"'
  {
    n++; old[n] = $2; new[n] = $4; ratio[n] = $4 / $2; nodes[$1] = 1; nodes[$3] = 1
    if (n == 1 || ratio[n] < lo) lo = ratio[n]
    if (n == 1 || ratio[n] > hi) hi = ratio[n]
  }
  END {
    printf "old   %12.0f nodes/s (median of %d runs)\n", median(old, n), n
    printf "new   %12.0f nodes/s\n", median(new, n)
    printf "ratio new/old %.3f (median of the per-round ratios; lowest %.3f, highest %.3f)\n",
           median(ratio, n), lo, hi
    distinct = 0; for (k in nodes) distinct++
    if (distinct != 1) { print "NODE COUNTS DIFFER: the search changed"; exit 1 }
    for (k in nodes) printf "nodes %s in every run\n", k
  }' "$scratch/results"
