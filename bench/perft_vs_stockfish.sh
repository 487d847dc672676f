#!/bin/bash
# Perft rate against Debian's stockfish: the engine's "perft" and stockfish's
# "go perft" on the start position (depth 6) and Kiwipete (depth 5), the two
# programs interleaved round by round so that the machine's load hits both
# alike. Each figure is the processor time a process used (not wall time,
# which on a machine with more running threads than processors also counts
# the waits for a processor) less that of the same process counting depth 1,
# so start-up (and stockfish's hash allocation) drops out.
# Stockfish counts the last ply in bulk; this engine makes every leaf. The
# rates are medians over the rounds; "best" is the ratio of the two fastest
# runs, the least disturbed ones on a loaded machine.
#
#   bench/perft_vs_stockfish.sh [rounds] [engine binary] [stockfish binary]
#
# Defaults: 3 rounds, build/release/bramik, /usr/games/stockfish.
set -euo pipefail

rounds=${1:-3}
here=$(cd "$(dirname "$0")" && pwd)
. "$here/common.sh"
engine=$(realpath "${2:-$here/../build/release/bramik}")
stockfish=${3:-/usr/games/stockfish}
require_binary "$engine" "engine (run make release)"
[ -x "$stockfish" ] || { echo "no stockfish at $stockfish (apt-get install stockfish)" >&2; exit 1; }

make_scratch
cd "$scratch"

# name, board fields (side and castling included), depth, leaf count
positions=(
  "start|rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -|6|119060324"
  "kiwipete|r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq -|5|193690690"
)

# cpu_of COMMAND...: runs the command, its output to out.txt, and prints the
# processor time (user and system) it used, in seconds.
cpu_of() {
  local TIMEFORMAT='%3U %3S'
  { time "$@" >out.txt 2>&1; } 2>cpu.txt
  awk '{print $1 + $2}' cpu.txt
}

engine_perft() { printf 'setboard %s\nperft %d\nquit\n' "$1" "$2" | "$engine"; }
stockfish_perft() { printf 'position fen %s 0 1\ngo perft %d\nquit\n' "$1" "$2" | "$stockfish"; }

# run_engine FEN DEPTH: prints "seconds leaves"
run_engine() {
  local cpu
  cpu=$(cpu_of engine_perft "$1" "$2")
  echo "$cpu $(sed -n 's/.*total moves=\([0-9]*\).*/\1/p' out.txt | tail -1)"
}

run_stockfish() {
  local cpu
  cpu=$(cpu_of stockfish_perft "$1" "$2")
  echo "$cpu $(sed -n 's/^Nodes searched: \([0-9]*\)/\1/p' out.txt | tail -1)"
}

results=$scratch/results
for ((round = 1; round <= rounds; round++)); do
  for entry in "${positions[@]}"; do
    IFS='|' read -r name fen depth expected <<<"$entry"
    for program in engine stockfish; do
      read -r base _ < <(run_$program "$fen" 1)
      read -r full leaves < <(run_$program "$fen" "$depth")
      [ "$leaves" = "$expected" ] || { echo "$program $name: $leaves leaves, expected $expected" >&2; exit 1; }
      echo "$name $program $(awk -v a="$full" -v b="$base" 'BEGIN {print a - b}') $leaves" >>"$results"
    done
  done
  echo "round $round of $rounds done" >&2
done

awk "$AWK_MEDIAN"'
  { key = $1 SUBSEP $2; c = ++count[key]; secs[key, c] = $3; leaves[$1] = $4; if (!($1 in seen)) { seen[$1] = 1; order[++n] = $1 } }
  END {
    printf "%-10s %12s %14s %14s %8s %8s\n", "position", "leaves", "engine M/s", "stockfish M/s", "ratio",
           "best"
    for (i = 1; i <= n; i++) {
      p = order[i]
      for (prog = 0; prog < 2; prog++) {
        name = prog ? "stockfish" : "engine"; key = p SUBSEP name
        delete a; fastest = 0
        for (j = 1; j <= count[key]; j++) { a[j] = secs[key, j]; if (!fastest || a[j] < fastest) fastest = a[j] }
        rate[prog] = leaves[p] / median(a, count[key]) / 1e6
        best[prog] = leaves[p] / fastest / 1e6
      }
      printf "%-10s %12d %14.2f %14.2f %8.3f %8.3f\n", p, leaves[p], rate[0], rate[1], rate[0] / rate[1],
             best[0] / best[1]
    }
  }' "$results"
