#!/usr/bin/env bash
# Fails when a file under src/ includes a header of a layer above its own.
#
# Layers, lowest first (a file may include its own layer and those below):
#   platform < board < evaluate < search < book, egtb < driver < tools, epd < main.cpp
# Two shared headers may be included from anywhere: search/records.h (the
# records every layer works on) and driver/print.h (the output sink).
# Every other upward include must be listed in EXCEPTIONS below with the
# reason the lower layer has to reach up, and carry a short comment at the
# include saying the same.
set -euo pipefail
cd "$(dirname "$0")/.."

layer() {
  case "$1" in
    platform/*) echo 0 ;;
    board/*) echo 1 ;;
    evaluate/*) echo 2 ;;
    search/*) echo 3 ;;
    book/* | egtb/*) echo 4 ;;
    driver/*) echo 5 ;;
    tools/* | epd/*) echo 6 ;;
    *) echo 7 ;;
  esac
}

# "including file (glob)  included header (glob)", one pair a line.
EXCEPTIONS=(
  # Move input matches a move against the ponder search's list of replies.
  "src/board/notation.cpp search/search_globals.h"
  # Setting up a position shows it in the game log and forgets the last
  # search's mate score and line.
  "src/board/setboard.cpp driver/format.h"
  "src/board/setboard.cpp driver/log_files.h"
  "src/board/setboard.cpp search/search_globals.h"
  # A rejected position is shown on the board display.
  "src/board/validate.cpp driver/format.h"
  # A changed evaluation makes the stored scores stale; the set-up wipes them.
  "src/evaluate/pre_evaluate.cpp search/hash_probe.h"
  # The search writes its own output lines (times, counts, variations).
  "src/search/iterate.cpp driver/format.h"
  "src/search/iterate.cpp driver/output.h"
  "src/search/root.cpp driver/format.h"
  "src/search/root.cpp driver/output.h"
  "src/search/time_control.cpp driver/format.h"
  # Pondering ends on the game loop's state (force, the input status).
  "src/search/ponder.cpp driver/globals.h"
  # The search asks the book at the root and the tables at its nodes.
  "src/search/iterate.cpp book/book.h"
  "src/search/iterate.cpp egtb/probe.h"
  "src/search/root.cpp egtb/probe.h"
  "src/search/search.cpp egtb/probe.h"
  # The interpreter hands commands to the tools and the EPD commands.
  "src/driver/* tools/*"
  "src/driver/* epd/*"
  # The book command and the EPD glue each keep one command file in their
  # own subsystem.
  "src/book/book_command.cpp driver/*"
  # The PGN reader hands each item over in the command buffer and sets up a
  # FEN tag's position through the command interpreter ("setboard"); book
  # creation reads its items there, shows the board at an illegal move and
  # stamps the book with the program version.
  "src/book/pgn.cpp driver/input.h"
  "src/book/pgn.cpp driver/option.h"
  "src/book/book_create.cpp driver/input.h"
  "src/book/book_create.cpp driver/format.h"
  "src/book/book_create.cpp driver/globals.h"
  # The book's candidate tables show each move's score as the console does.
  "src/book/book.cpp driver/format.h"
  # Learning scales a score by the rating difference "rating" sets.
  "src/book/book_learn.cpp driver/opponents.h"
)

allowed() {
  local file=$1 header=$2 pair f h
  [[ $header == search/records.h || $header == driver/print.h ]] && return 0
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
