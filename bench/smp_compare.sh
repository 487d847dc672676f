#!/bin/bash
# Parallel "bench" of an old and a new engine binary with the same thread
# count (8 unless given). On a shared machine the nodes per second of one
# run swing by ten per cent and more with the load of others, and a parallel
# search's node count varies from run to run, so each round runs the pair in
# the order old, new, new, old and the figure is the median over the rounds
# of the ratio new/old of the two runs' mean nodes per second. Each round
# also runs the new binary on one thread, so the speed-up of eight threads
# over one (the median over the rounds of each round's ratio) is printed for
# both binaries: the one-thread search is the same in both.
#
#   bench/smp_compare.sh OLD_BINARY [NEW_BINARY] [rounds] [threads]
#
# Defaults: NEW_BINARY build/release/bramik, 5 rounds (about 25 seconds each
# on eight processors), 8 threads. Run it under taskset with as many
# processors as threads, for instance `taskset -c 7-14 bench/smp_compare.sh`.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
. "$here/common.sh"
[ $# -ge 1 ] || { echo "usage: $0 OLD_BINARY [NEW_BINARY] [rounds] [threads]" >&2; exit 1; }
old=$(realpath "$1")
new=$(realpath "${2:-$here/../build/release/bramik}")
rounds=${3:-5}
threads=${4:-8}
require_binary "$old" "old engine"
require_binary "$new" "new engine"

make_scratch
cd "$scratch"

# nps BINARY THREADS: the bench's "Raw nodes per second".
nps() {
  printf 'mt %d\nbench\nquit\n' "$2" | "$1" 2>&1 | awk '/^Raw nodes per second:/ {r = $NF} END {print r + 0}'
}

for ((round = 1; round <= rounds; round++)); do
  a=$(nps "$old" "$threads")
  b=$(nps "$new" "$threads")
  c=$(nps "$new" "$threads")
  d=$(nps "$old" "$threads")
  one=$(nps "$new" 1)
  echo "$a $b $c $d $one" >>results
  echo "round $round of $rounds done" >&2
done

awk -v t="$threads" "$AWK_MEDIAN"'
  {
    n++; old[n] = ($1 + $4) / 2; new[n] = ($2 + $3) / 2; ratio[n] = new[n] / old[n]
    one[n] = $5; x_old[n] = old[n] / $5; x_new[n] = new[n] / $5
    if (n == 1 || ratio[n] < lo) lo = ratio[n]
    if (n == 1 || ratio[n] > hi) hi = ratio[n]
  }
  END {
    printf "%-34s %14.0f\n", "one thread nodes/s (median of " n ")", median(one, n)
    printf "%-34s %14.0f   x %.2f over one thread\n", "old, " t " threads", median(old, n), median(x_old, n)
    printf "%-34s %14.0f   x %.2f over one thread\n", "new, " t " threads", median(new, n), median(x_new, n)
    printf "%-34s %14.3f   (rounds %.3f-%.3f)\n", "ratio new/old (median)", median(ratio, n), lo, hi
  }' results
