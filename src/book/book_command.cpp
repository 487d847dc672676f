/*
 * Turns the words of one command line into an action on the opening book: it dispatches on
 * args[1], then creates a book, closes or reopens the book files, or changes a choice setting.
 * Numeric arguments go through ReadInt or ReadDecimal before any setting or file is touched, so a
 * refused one ends in a usage line with the old state kept. The settings are globals of the book
 * module and take effect at once, with no step to commit them.
 */
#include "book/book_command.h"

#include <climits>
#include <cstring>

#include "book/book_create.h"
#include "book/book_file.h"
#include "book/book_settings.h"
#include "console/number.h"
#include "console/print.h"

namespace {

// Largest win/lose percentage "book create" takes; far above any useful one.
constexpr double kMaxWinLosePercent = 1e6;

// "<binfile> create <pgn-filename> maxply [minplay] [win/lose %]": the
// numbers are read here so a bad one leaves the old book as it is.
void Create(SearchState* tree, int nargs, char** args) {
  BookCreateLimits limits;
  // The nargs tests come first so that no missing word is read. The two optional limits keep their
  // default 0 when absent: "book create games.pgn 40" gives maxply 40, and with minplay 0 and
  // percentage 0 the merge drops no move for too few games or wins.
  if (nargs < 4 || !ReadInt(args[3], 0, INT_MAX, &limits.maxply) ||
      (nargs > 4 && !ReadInt(args[4], 0, INT_MAX, &limits.minplay)) ||
      (nargs > 5 && !ReadDecimal(args[5], 0.0, kMaxWinLosePercent, &limits.win_lose_percent))) {
    Print(kPrintAll, "usage:  <binfile> create <pgn-filename> ");
    Print(kPrintAll, "maxply [minplay] [win/lose %%]\n");
    return;
  }
  BookCreate(tree, args[0], args[2], limits);
}

}  // namespace

void BookUp(SearchState* tree, int nargs, char** args) {
  const char* sub = nargs > 1 ? args[1] : "";
  if (std::strcmp(sub, "create") == 0) {
    Create(tree, nargs, args);
  } else if (std::strcmp(sub, "off") == 0) {
    CloseBookFiles();
    Print(kPrintAll, "book file disabled.\n");
  } else if (std::strcmp(sub, "on") == 0) {
    // Only book_file is tested here. When book.bin could not be opened, the start books may still
    // be open, so they are closed before the reopening; their handles would be lost otherwise.
    if (book_file) return;
    // The same opening as at start-up: update access when it can be had,
    // the version check, and the start books.
    CloseBookFiles();
    OpenBookFiles();
    Print(kPrintAll, "book file enabled.\n");
  } else if (std::strcmp(sub, "mask") == 0) {
    if (nargs < 4 || (std::strcmp(args[2], "accept") != 0 && std::strcmp(args[2], "reject") != 0)) {
      Print(kPrintAll, "usage:  book mask accept|reject value\n");
      return;
    }
    const int mask = BookMask(args[3]);
    if (std::strcmp(args[2], "accept") == 0) {
      // The named mask is replaced, not extended, and its bits leave the other mask, so no mark is
      // both accepted and rejected. With "?!" rejected (0x0a), accepting "!" (0x08) leaves 0x02 in
      // the reject mask.
      book_accept_mask = mask;
      book_reject_mask &= ~mask;
    } else {
      book_reject_mask = mask;
      book_accept_mask &= ~mask;
    }
  } else if (std::strcmp(sub, "random") == 0) {
    int value = 0;
    if (nargs < 3 || !ReadInt(args[2], INT_MIN, INT_MAX, &value)) {
      Print(kPrintAll, "usage:  book random <n>\n");
      return;
    }
    book_random = value;
    if (book_random == 0)
      Print(kPrintAll, "play best book line after search.\n");
    else if (book_random == 1)
      Print(kPrintAll, "choose from book moves randomly (using weights.)\n");
    else
      Print(kPrintAll, "valid options are 0-1.\n");
  } else if (std::strcmp(sub, "trigger") == 0) {
    int value = 0;
    // The lower bound 0 refuses negative counts; value is copied to the setting only after the
    // test.
    if (nargs < 3 || !ReadInt(args[2], 0, INT_MAX, &value)) {
      Print(kPrintAll, "usage:  book trigger <n>\n");
      return;
    }
    book_search_trigger = value;
    Print(kPrintAll, "search book moves if the most popular was not played\n");
    Print(kPrintAll, "at least %d times.\n", book_search_trigger);
  } else if (std::strcmp(sub, "width") == 0) {
    int value = 0;
    if (nargs < 3 || !ReadInt(args[2], 0, INT_MAX, &value)) {
      Print(kPrintAll, "usage:  book width <n>\n");
      return;
    }
    book_selection_width = value;
    Print(kPrintAll, "choose from %d best moves.\n", book_selection_width);
  } else {
    Print(kPrintAll, "usage:  book [option] [filename] [maxply] [minplay]\n");
  }
}
