#!/bin/bash
# Time to depth of the parallel search: a set of middlegame positions, each
# searched to a fixed depth with one thread and with eight, the thread counts
# interleaved position by position and round by round so that a change in the
# machine's load hits both alike. Prints each position's median search time
#  and nodes per second at both counts, and the ratios: time with
# eight threads over time with one (lower is better) and nodes per second with
# eight over one. Figures come from the engine's statistics line after the
# search ("time=" and "n=").
#
#   bench/smp_time_to_depth.sh [rounds] [depth] [engine binary]
#
# Defaults: 3 rounds, depth 14, build/release/bramik. One round takes about
# half a minute with one thread and a few seconds with eight.
set -euo pipefail

rounds=${1:-3}
depth=${2:-14}
here=$(cd "$(dirname "$0")" && pwd)
. "$here/common.sh"
engine=$(realpath "${3:-$here/../build/release/bramik}")
require_binary "$engine" "engine (run make release)"

make_scratch
cd "$scratch"

positions=(
  "r1bqk2r/pp2bppp/2p5/3pP3/P2Q1P2/2N1B3/1PP3PP/R4RK1 b kq"
  "2r2rk1/1bqnbpp1/1p1ppn1p/pP6/N1P1P3/P2B1N1P/1B2QPP1/R2R2K1 b"
  "r3r1k1/ppqb1ppp/8/4p1NQ/8/2P5/PP3PPP/R3R1K1 b"
  "rnbqkb1r/p3pppp/1p6/2ppP3/3N4/2P5/PPP1QPPP/R1B1KB1R w KQkq"
  "r1bq1rk1/pp2ppbp/2np1np1/8/3NP3/2N1BP2/PPPQ2PP/R3KB1R w KQ"
  "r2q1rk1/pb1nbppp/1p2pn2/2pp4/2PP4/1PN1PN2/PB2BPPP/R2Q1RK1 w"
)

for ((round = 1; round <= rounds; round++)); do
  for ((i = 0; i < ${#positions[@]}; i++)); do
    for threads in 1 8; do
      # The statistics line after the search: "time=T  mat=M  n=N ...".
      printf 'mt %d\nsetboard %s\nsd %d\ngo\nquit\n' "$threads" "${positions[i]}" "$depth" |
        "$engine" 2>&1 |
        awk -v p="$i" -v t="$threads" '/^ *time=[0-9.]+ +mat=/ && !done {
               for (k = 1; k <= NF; k++) {
                 if ($k ~ /^time=/) s = substr($k, 6)
                 if ($k ~ /^n=/) n = substr($k, 3)
               }
               done = 1
             }
             END {print p, t, s + 0, n + 0}' >>results
    done
  done
  echo "round $round of $rounds done" >&2
done

awk -v count="${#positions[@]}" "$AWK_MEDIAN"'
  { c = ++runs[$1, $2]; secs[$1, $2, c] = $3; nodes[$1, $2, c] = $4 }
  END {
    printf "%-9s %9s %9s %8s %12s %12s %8s\n", "position", "1 thr (s)", "8 thr (s)", "x time", "1 thr nps", "8 thr nps", "x nps"
    log_time = 0; log_nps = 0; used = 0
    for (p = 0; p < count; p++) {
      for (t = 1; t <= 8; t += 7) {
        delete a; delete b
        for (k = 1; k <= runs[p, t]; k++) { a[k] = secs[p, t, k]; b[k] = secs[p, t, k] > 0 ? nodes[p, t, k] / secs[p, t, k] : 0 }
        s[t] = median(a, runs[p, t]); r[t] = median(b, runs[p, t])
      }
      if (s[1] <= 0 || s[8] <= 0 || r[1] <= 0) { printf "%-9d no figures\n", p + 1; continue }
      printf "%-9d %9.2f %9.2f %8.3f %12.0f %12.0f %8.2f\n", p + 1, s[1], s[8], s[8] / s[1], r[1], r[8], r[8] / r[1]
      log_time += log(s[8] / s[1]); log_nps += log(r[8] / r[1]); used++
    }
    if (used) printf "geometric mean: time to depth x %.3f, nodes per second x %.2f\n", exp(log_time / used), exp(log_nps / used)
  }' results
