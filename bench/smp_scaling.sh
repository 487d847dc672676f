#!/bin/bash
# Parallel-search scaling: runs the engine's "bench" with 1, 2, 4 and 8
# threads, the thread counts interleaved round by round so that a change in
# the machine's load hits every count alike, and prints the median nodes per
# second and bench time of each count with its speed-up over one thread.
#
#   bench/smp_scaling.sh [rounds] [engine binary]
#
# Defaults: 3 rounds, build/release/bramik. Each round takes about a minute
# on an 8-core machine. The engine runs in a scratch directory, so its log
# files land there.
set -euo pipefail

rounds=${1:-3}
here=$(cd "$(dirname "$0")" && pwd)
. "$here/common.sh"
engine=$(realpath "${2:-$here/../build/release/bramik}")
require_binary "$engine" "engine (run make release)"

make_scratch
cd "$scratch"

results=$scratch/results
for ((round = 1; round <= rounds; round++)); do
  for threads in 1 2 4 8; do
    # The bench prints "Total nodes: N", "Raw nodes per second: R" and
    # "Total elapsed time: T" (seconds).
    printf 'mt %d\nbench\nquit\n' "$threads" | "$engine" 2>&1 |
      awk -v t="$threads" '/^Total nodes:/ {n = $NF} /^Raw nodes per second:/ {r = $NF}
                           /^Total elapsed time:/ {s = $NF} END {print t, n, r, s}' >>"$results"
  done
  echo "round $round of $rounds done" >&2
done

sort -k1,1n -k3,3n "$results" | awk "$AWK_MEDIAN"'
  { c = ++count[$1]; nps[$1, c] = $3; secs[$1, c] = $4; nodes[$1, c] = $2 }
  END {
    printf "%7s %14s %8s %10s %8s %14s\n", "threads", "nodes/s", "x nps", "time (s)", "x time", "median nodes"
    for (t = 1; t <= 8; t *= 2) {
      if (!(t in count)) continue
      delete a; delete b; delete n
      for (i = 1; i <= count[t]; i++) { a[i] = nps[t, i]; b[i] = secs[t, i]; n[i] = nodes[t, i] }
      m_nps[t] = median(a, count[t]); m_secs[t] = median(b, count[t])
      printf "%7d %14.0f %8.2f %10.2f %8.2f %14.0f\n", t, m_nps[t], m_nps[t] / m_nps[1], m_secs[t],
             m_secs[1] / m_secs[t], median(n, count[t])
    }
  }'
