#!/bin/bash
# Perft rate against Debian's stockfish: the engine's "perft" and stockfish's
# "go perft" on the start position (depth 6) and Kiwipete (depth 5). In each
# round the two programs count at the same time, each pinned to a processor
# of its own, so that both see the machine in the same state (on a shared
# virtual machine the rate of one program moves by a third from minute to
# minute); stockfish counts its tree several times in one process, so that
# its count lasts about as long as the engine's. Each figure is the
# processor time a process used less that of the same process counting
# depth 1, so start-up (and stockfish's hash allocation) drops out.
# Stockfish counts the last ply in bulk; this engine makes every leaf. The
# ratio is the median over the rounds of each round's ratio; the rates are
# medians too, and the spread of the rounds' ratios is printed.
#
#   bench/perft_vs_stockfish.sh [rounds] [engine binary] [stockfish binary] [cpus]
#
# Defaults: 3 rounds, build/release/bramik, /usr/games/stockfish, the first two
# processors this script may run on (taskset -c 2,3 bench/perft_vs_stockfish.sh,
# or give the list); the engine takes the first in odd rounds, the second in
# even ones.
set -euo pipefail

rounds=${1:-3}
here=$(cd "$(dirname "$0")" && pwd)
. "$here/common.sh"
engine=$(realpath "${2:-$here/../build/release/bramik}")
stockfish=${3:-/usr/games/stockfish}
# The first two processors of the list given, or of those this script may use.
cpus=($(expand_cpus "${4:-}" | head -2))
[ ${#cpus[@]} -eq 2 ] || { echo "needs two processors" >&2; exit 1; }
cpu_a=${cpus[0]} cpu_b=${cpus[1]}
require_binary "$engine" "engine (run make release)"
[ -x "$stockfish" ] || { echo "no stockfish at $stockfish (apt-get install stockfish)" >&2; exit 1; }

make_scratch
cd "$scratch"

# name, board fields (side and castling included), depth, leaf count, and how
# many times stockfish counts the tree in one run
positions=(
  "start|rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -|6|119060324|3"
  "kiwipete|r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq -|5|193690690|3"
)

# cpu_of OUT COMMAND...: runs the command, its output to OUT, and prints the
# processor time (user and system) it used, in seconds.
cpu_of() {
  local out=$1 TIMEFORMAT='%3U %3S'
  shift
  { time "$@" >"$out" 2>&1; } 2>"$out.cpu"
  awk '{print $1 + $2}' "$out.cpu"
}

engine_perft() { printf 'setboard %s\nperft %d\nquit\n' "$1" "$2" | taskset -c "$engine_cpu" "$engine"; }
# stockfish_perft FEN DEPTH REPEATS
stockfish_perft() {
  {
    echo "position fen $1 0 1"
    for ((r = 0; r < $3; r++)); do echo "go perft $2"; done
    echo quit
  } | taskset -c "$stockfish_cpu" "$stockfish"
}

# Each prints "seconds leaves" (the leaves of one count).
run_engine() {
  local cpu
  cpu=$(cpu_of engine.out engine_perft "$1" "$2")
  echo "$cpu $(sed -n 's/.*total moves=\([0-9]*\).*/\1/p' engine.out | tail -1)"
}
run_stockfish() {
  local cpu
  cpu=$(cpu_of stockfish.out stockfish_perft "$1" "$2" "$3")
  echo "$cpu $(sed -n 's/^Nodes searched: \([0-9]*\)/\1/p' stockfish.out | tail -1)"
}

results=$scratch/results
for ((round = 1; round <= rounds; round++)); do
  # The two processors change places each round: at the same moment two
  # processors of this machine can differ by a fifth in speed.
  if ((round % 2)); then
    engine_cpu=$cpu_a stockfish_cpu=$cpu_b
  else
    engine_cpu=$cpu_b stockfish_cpu=$cpu_a
  fi
  for entry in "${positions[@]}"; do
    IFS='|' read -r name fen depth expected repeats <<<"$entry"
    read -r engine_base _ < <(run_engine "$fen" 1)
    read -r stockfish_base _ < <(run_stockfish "$fen" 1 "$repeats")
    run_engine "$fen" "$depth" >engine.run &
    run_stockfish "$fen" "$depth" "$repeats" >stockfish.run &
    wait
    read -r engine_full engine_leaves <engine.run
    read -r stockfish_full stockfish_leaves <stockfish.run
    [ "$engine_leaves" = "$expected" ] || { echo "engine $name: $engine_leaves leaves, expected $expected" >&2; exit 1; }
    [ "$stockfish_leaves" = "$expected" ] || { echo "stockfish $name: $stockfish_leaves leaves, expected $expected" >&2; exit 1; }
    awk -v n="$name" -v l="$expected" -v r="$repeats" -v ef="$engine_full" -v eb="$engine_base" \
      -v sf="$stockfish_full" -v sb="$stockfish_base" \
      'BEGIN { print n, l / (ef - eb) / 1e6, r * l / (sf - sb) / 1e6 }' >>"$results"
  done
  echo "round $round of $rounds done" >&2
done

awk "$AWK_MEDIAN"'
  { c = ++count[$1]; engine[$1, c] = $2; fish[$1, c] = $3; ratio[$1, c] = $2 / $3
    if (!($1 in seen)) { seen[$1] = 1; order[++n] = $1 } }
  END {
    printf "%-10s %14s %14s %8s %16s\n", "position", "engine M/s", "stockfish M/s", "ratio", "rounds"
    for (i = 1; i <= n; i++) {
      p = order[i]; k = count[p]
      delete e; delete f; delete r
      for (j = 1; j <= k; j++) {
        e[j] = engine[p, j]; f[j] = fish[p, j]; r[j] = ratio[p, j]
        if (j == 1 || r[j] < lo) lo = r[j]
        if (j == 1 || r[j] > hi) hi = r[j]
      }
      printf "%-10s %14.2f %14.2f %8.3f %7.3f-%.3f\n", p, median(e, k), median(f, k), median(r, k), lo, hi
    }
  }' "$results"
