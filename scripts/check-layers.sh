#!/usr/bin/env bash
# Fails when a file under src/ includes a header of a layer above its own.
#
# Layers, lowest first (a file may include its own layer and those below):
#   platform < console < board < evaluate, egtb < search < book < tools, epd
#   < driver < main.cpp
# console holds the services every layer uses: output and the log, the log
# and game files, line input, number reading, the value formatters, the
# session state and the entry to the command interpreter. driver, at the
# top, is the interpreter itself with the command handlers and the game
# loop; it hands the work down to the tools and the EPD commands, and
# installs the interpreter in console for the tools that run command lines.
# One shared header may be included from anywhere: search/records.h (the
# records every layer works on). The output sink, console/print.h, needs no
# such leave: only platform is below it.
# Every other upward include must be listed in EXCEPTIONS below with the
# reason the lower layer has to reach up, and carry a short comment at the
# include saying the same.
set -euo pipefail
cd "$(dirname "$0")/.."

layer() {
  case "$1" in
    platform/*) echo 0 ;;
    console/*) echo 1 ;;
    board/*) echo 2 ;;
    evaluate/* | egtb/*) echo 3 ;;
    search/*) echo 4 ;;
    book/*) echo 5 ;;
    tools/* | epd/*) echo 6 ;;
    driver/*) echo 7 ;;
    *) echo 8 ;;
  esac
}

# "including file (glob)  included header (glob)", one pair a line.
EXCEPTIONS=(
  # Move input matches a move against the ponder search's list of replies.
  "src/board/notation.cpp search/search_globals.h"
  # Setting up a position forgets the last search's mate score, line and
  # expected reply.
  "src/board/setboard.cpp search/search_globals.h"
  # A changed evaluation makes the stored scores stale; the set-up wipes them.
  "src/evaluate/pre_evaluate.cpp search/hash_probe.h"
  # The search asks the book at the root.
  "src/search/iterate.cpp book/book.h"
)

allowed() {
  local file=$1 header=$2 pair f h
  [[ $header == search/records.h ]] && return 0
  for pair in "${EXCEPTIONS[@]}"; do
    f=${pair%% *}
    h=${pair#* }
    # shellcheck disable=SC2053  # the entries are globs
    [[ $file == $f && $header == $h ]] && return 0
  done
  return 1
}

status=0
while IFS= read -r file; do
  own=$(layer "${file#src/}")
  while IFS= read -r header; do
    [[ -f src/$header ]] || continue
    if (($(layer "$header") > own)) && ! allowed "$file" "$header"; then
      echo "$file includes $header, a layer above its own"
      status=1
    fi
  done < <(sed -n 's/^#include "\([^"]*\)".*/\1/p' "$file")
done < <(find src -name '*.h' -o -name '*.cpp' | sort)
exit $status
