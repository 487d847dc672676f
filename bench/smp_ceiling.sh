#!/bin/bash
# What eight threads could reach on this machine, next to what they do: each
# round runs the engine's "bench" on one thread, then with N threads, then as
# N independent one-thread processes at once, one pinned to each processor
# of the set. The independent processes share nothing but the machine, so
# their summed nodes per second over one thread is the ceiling the machine
# allows at that moment (on a shared virtual machine it can be far below N);
# the parallel search's speed-up is printed against one thread and against
# that ceiling. Figures are medians over the rounds.
#
#   bench/smp_ceiling.sh [rounds] [threads] [engine binary] [cpu list]
#
# Defaults: 3 rounds, 8 threads, build/release/bramik, the processors this
# script may run on (taskset -c 7-14 bench/smp_ceiling.sh, or give the list).
set -euo pipefail

rounds=${1:-3}
threads=${2:-8}
here=$(cd "$(dirname "$0")" && pwd)
. "$here/common.sh"
engine=$(realpath "${3:-$here/../build/release/bramik}")
require_binary "$engine" "engine (run make release)"
cpu_list=($(expand_cpus "${4:-}"))
[ "${#cpu_list[@]}" -ge "$threads" ] || {
  echo "need $threads processors, have ${#cpu_list[@]}" >&2
  exit 1
}
set_cpus=$(IFS=,; echo "${cpu_list[*]:0:$threads}")

make_scratch
cd "$scratch"

# nps THREADS CPUS: the bench's "Raw nodes per second", run in its own
# directory (its log files land there).
nps() {
  local dir
  dir=$(mktemp -d "$scratch/run.XXXXXX")
  (cd "$dir" && printf 'mt %d\nbench\nquit\n' "$1" | taskset -c "$2" "$engine" 2>&1 |
    awk '/^Raw nodes per second:/ {r = $NF} END {print r + 0}')
}

for ((round = 1; round <= rounds; round++)); do
  one=$(nps 1 "${cpu_list[0]}")
  many=$(nps "$threads" "$set_cpus")
  for ((t = 0; t < threads; t++)); do
    nps 1 "${cpu_list[$t]}" >"independent.$t" &
  done
  wait
  sum=$(cat independent.* | awk '{s += $1} END {print s}')
  echo "$one $many $sum" >>results
  echo "round $round of $rounds: one $one, search $many, independent $sum" >&2
done

awk -v t="$threads" "$AWK_MEDIAN"'
  { n++; one[n] = $1; many[n] = $2; sum[n] = $3
    x[n] = $2 / $1; ceiling[n] = $3 / $1; share[n] = $2 / $3 }
  END {
    printf "%-40s %12.0f\n", "one thread nodes/s (median of " n ")", median(one, n)
    printf "%-40s %12.0f   x %.2f over one thread\n", t " threads, one search", median(many, n), median(x, n)
    printf "%-40s %12.0f   x %.2f over one thread\n", t " independent one-thread processes", median(sum, n), median(ceiling, n)
    printf "%-40s %12.3f\n", "search / independent processes", median(share, n)
  }' results
