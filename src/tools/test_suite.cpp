/*
 * Runs files of test positions: each position is set up through the command interpreter, searched,
 * and the move found is compared with the listed solutions. Test handles files of commands with
 * "title" and "solution" lines and hands a file whose first line has no "title" to TestEPD, which
 * expects one position per line. Both fill the global solution list through AddSolution, let
 * SearchAndJudge search and count, and end with Summary. The position must be on the board before
 * a solution is added, because the move text is read against it, and the list must be emptied for
 * each new position.
 */
#include "tools/test_suite.h"

#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "board/display.h"
#include "board/notation.h"
#include "book/book_file.h"
#include "console/command.h"
#include "console/format.h"
#include "console/input.h"
#include "console/print.h"
#include "platform/clock.h"
#include "search/records.h"
#include "search/search.h"
#include "search/search_globals.h"

namespace {

constexpr int kLineSize = 512;
constexpr int kTitleWidth = 65;  // words of a title line stop once they pass this width
constexpr int kBoxWidth = 69;    // the title line is padded to this width before its "!"

// Sums over all positions of a run; Summary turns them into averages and rates. The time is in
// centiseconds.
struct Totals {
  int right = 0;
  int wrong = 0;
  uint64_t nodes = 0;
  int time = 0;
  float depth = 0;
};

// Reads one line (512 bytes at most), cut at its newline with a carriage
// return turned into a blank. False at the end of the file.
bool ReadLine(std::FILE* file, char* line) {
  // The buffer passed in must hold kLineSize bytes. fgets stores at most 511 characters, so the
  // rest of a longer line is returned by the next call as a line of its own.
  if (!std::fgets(line, kLineSize, file)) return false;
  if (char* newline = std::strchr(line, '\n')) *newline = 0;
  if (char* cr = std::strchr(line, '\r')) *cr = ' ';
  return true;
}

void FileMissing(const char* filename) {
  std::printf("file %s does not exist.\n", filename);
  std::fflush(stdout);
  early_exit = 99;
}

// The book stays off after a test run. A start book that is closed must not
// stay reachable through the name it was opened under.
void CloseBooks() {
  if (!book_file) return;
  std::fclose(book_file);
  book_file = nullptr;
  if (books_file) {
    // The names are compared before the close, since a FILE pointer may not be used once fclose
    // has run.
    if (normal_bs_file == books_file) normal_bs_file = nullptr;
    if (computer_bs_file == books_file) computer_bs_file = nullptr;
    std::fclose(books_file);
    books_file = nullptr;
  }
}

// Prints a boxed title. The width starts at 2 for the "! " and grows by each word and its blank:
// "mate in two" reaches 2 + 5 + 3 + 4 = 14, so 55 blanks follow before the closing mark.
void TitleBox(const char* const* words, int count, bool wrap) {
  const char* bar = "======================================================================\n";
  Print(kPrintAll, "%s", bar);
  Print(kPrintAll, "! ");
  int width = 2;
  int written = 0;
  for (int i = 0; i < count; i++) {
    Print(kPrintAll, "%s ", words[i]);
    width += static_cast<int>(std::strlen(words[i])) + 1;
    written += static_cast<int>(std::strlen(words[i])) + 1;
    // The test comes after the word is printed, so the word that passes the limit is still shown
    // whole and only later ones are dropped.
    if (wrap && written > kTitleWidth) break;
  }
  for (; width < kBoxWidth; width++) std::printf(" ");
  std::fflush(stdout);
  Print(kPrintAll, "!\n");
  Print(kPrintAll, "%s", bar);
}

// Parses one solution word and adds it to the list. The list holds 12 moves;
// further moves are reported and left out.
void AddSolution(SearchState* tree, char* word) {
  // A zero move means the word could not be read as a move in this position. The board is shown to
  // help find the mistake, and the run goes on without that solution.
  const Move move = InputMove(tree, word, 0, wtm, 0, 0);
  if (!move) {
    DisplayChessBoard(stdout, tree->position);
    return;
  }
  if (number_of_solutions >= kMaxSolutions) {
    Print(kPrintAll, "(too many solutions, %s ignored) ", word);
    return;
  }
  solutions[number_of_solutions++] = move;
  Print(kPrintAll, "%d. %s", number_of_solutions, OutputMove(tree, move, 0, wtm));
  Print(kPrintAll, "%s", solution_type == 1 ? "? " : "  ");
}

// Searches the position set up and judges the answer.
void SearchAndJudge(SearchState* tree, Totals& totals) {
  IterateFromScratch();
  totals.nodes += tree->nodes;
  totals.time += ClockDiff(static_cast<uint32_t>(shared->time_now),
                           static_cast<uint32_t>(shared->search_start));
  totals.depth += static_cast<float>(shared->depth_iteration);

  // The first move of the principal variation at the root is the program's answer.
  const Move answer = tree->pv[1].path[1];
  bool listed = false;
  for (int i = 0; i < number_of_solutions; i++) listed = listed || SameMove(solutions[i], answer);
  // Type 0 lists moves to find, type 1 moves to avoid. With an empty list nothing matches, so the
  // answer counts as wrong for type 0 and right for type 1.
  const bool correct = solution_type == 0 ? listed : !listed;
  if (correct)
    totals.right++;
  else
    totals.wrong++;
  Print(kPrintAll, "----------------------> solution %s (%d/%d).\n",
        correct ? "correct" : "incorrect", totals.right, totals.right + totals.wrong);
}

void Summary(const Totals& totals) {
  const int total = totals.right + totals.wrong;
  // Guards the divisions by total. The input and early_exit are still set below when no position
  // was searched.
  if (total > 0) {
    // Keeps the rate below from dividing by zero when the run was too short for the clock.
    const int time = totals.time > 0 ? totals.time : 1;
    Print(kPrintAll, "\n\n\n");
    Print(kPrintAll, "test results summary:\n\n");
    Print(kPrintAll, "total positions searched..........%12d\n", total);
    Print(kPrintAll, "number right......................%12d\n", totals.right);
    Print(kPrintAll, "number wrong......................%12d\n", totals.wrong);
    // Integer division drops the fraction, so the two percentages may not add up to 100: 2 right
    // of 3 gives 66 and 33.
    Print(kPrintAll, "percentage right..................%12d\n", totals.right * 100 / total);
    Print(kPrintAll, "percentage wrong..................%12d\n", totals.wrong * 100 / total);
    Print(kPrintAll, "total nodes searched..............%12" PRIu64 "\n", totals.nodes);
    Print(kPrintAll, "average search depth..............%12.1f\n",
          static_cast<double>(totals.depth / total));
    // The factor 100 converts centiseconds to seconds: 500000 nodes in 250 centiseconds give
    // 200000.
    Print(kPrintAll, "nodes per second..................%12d\n",
          static_cast<int>(totals.nodes * 100 / time));
    Print(kPrintAll, "total time........................%12s\n",
          DisplayTime(static_cast<unsigned>(totals.time > 0 ? totals.time : 0)));
  }
  ReadFromStandardInput();
  early_exit = 99;
}

// Runs `line` as a command line.
void RunCommand(SearchState* tree, const char* line) {
  // The interpreter takes its command from the global buffer, so the line is copied there first.
  std::snprintf(buffer, sizeof buffer, "%s", line);
  InterpretCommand(tree);
}

}  // namespace

void Test(const char* filename) {
  SearchState* tree = shared->blocks[0];
  std::FILE* file = std::fopen(filename, "r");
  if (!file) {
    FileMissing(filename);
    return;
  }
  Print(kPrintAll, "\n");
  char line[kLineSize];
  const bool first = ReadLine(file, line);
  if (!first || !std::strstr(line, "title")) {
    std::fclose(file);
    // TestEPD opens the file again by name and reads from the start, so the line consumed here is
    // not lost to it.
    TestEPD(filename);
    return;
  }
  CloseBooks();
  Totals totals;
  bool have_line = true;
  while (have_line) {
    char words_line[kLineSize];
    // Splitting works on a copy, because a line that is neither title nor solution is passed on
    // whole to the interpreter.
    std::memcpy(words_line, line, sizeof words_line);
    char* words[kMaxWords];
    static char storage[kMaxWords][kWordSize];
    for (int i = 0; i < kMaxWords; i++) words[i] = storage[i];
    const int count = ReadParse(words_line, words, " ;");
    if (count > 0 && !std::strcmp(words[0], "end")) break;
    if (count > 0 && !std::strcmp(words[0], "title")) {
      TitleBox(words + 1, count - 1, true);
    } else if (count > 0 && !std::strcmp(words[0], "solution")) {
      number_of_solutions = 0;
      solution_type = 0;
      Print(kPrintAll, "solution ");
      for (int i = 1; i < count; i++) {
        char* word = words[i];
        const size_t length = std::strlen(word);
        // A mark on any word sets the type for the whole list, and the last marked word decides.
        // The mark is removed before the word is read as a move.
        if (length && word[length - 1] == '?') {
          solution_type = 1;
          word[length - 1] = 0;
        } else if (length && word[length - 1] == '!') {
          solution_type = 0;
          word[length - 1] = 0;
        }
        AddSolution(tree, word);
      }
      Print(kPrintAll, "\n");
      // Each solution line starts a search at once, so the commands that set up its position must
      // stand above it in the file.
      SearchAndJudge(tree, totals);
    } else {
      RunCommand(tree, line);
    }
    have_line = ReadLine(file, line);
  }
  std::fclose(file);
  Summary(totals);
}

void TestEPD(const char* filename) {
  SearchState* tree = shared->blocks[0];
  std::FILE* file = std::fopen(filename, "r");
  if (!file) {
    FileMissing(filename);
    return;
  }
  CloseBooks();
  Totals totals;
  char line[kLineSize];
  while (ReadLine(file, line)) {
    // The blanks on both sides keep the letters from matching inside another word. "am" is looked
    // for only when there is no "bm".
    char* operation = std::strstr(line, " bm ");
    if (!operation) operation = std::strstr(line, " am ");
    if (!operation) {
      Print(kPrintAll, "Error am/bm field missing, input string follows\n%s\n", line);
      continue;
    }
    char* id = std::strstr(line, "id");
    char title[kLineSize] = "";
    if (id) {
      const char* quote = std::strchr(id, '"');
      if (quote) {
        const char* close = std::strchr(quote + 1, '"');
        // Without a closing quote the title runs to the end of the line.
        const size_t length =
            close ? static_cast<size_t>(close - quote - 1) : std::strlen(quote + 1);
        std::snprintf(title, sizeof title, "%.*s", static_cast<int>(length), quote + 1);
      }
    }
    *operation = 0;                   // the position part ends before "bm"/"am"
    if (id && id > line) id[-1] = 0;  // the move list ends before "id"
    if (id) {
      const char* title_words[1] = {title};
      TitleBox(title_words, 1, false);
    }
    // The line now ends before the operation, so the interpreter sees the position alone. This has
    // to come before AddSolution, which reads the moves on the new board.
    RunCommand(tree, line);

    static char storage[kMaxWords][kWordSize];
    char* words[kMaxWords];
    for (int i = 0; i < kMaxWords; i++) words[i] = storage[i];
    // The blank before the operation was overwritten with a zero, so the text one byte further
    // starts at "bm" or "am". That becomes words[0], and the moves start at index 1.
    const int count = ReadParse(operation + 1, words, " ;");
    solution_type = count > 0 && !std::strcmp(words[0], "am") ? 1 : 0;
    number_of_solutions = 0;
    Print(kPrintAll, "solution ");
    for (int i = 1; i < count; i++) AddSolution(tree, words[i]);
    Print(kPrintAll, "\n");
    SearchAndJudge(tree, totals);
  }
  std::fclose(file);
  Summary(totals);
}
