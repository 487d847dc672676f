// Front-end protocol commands, the chess-server conventions, the opponent's
// particulars and the end of the program.
#include <cctype>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "board/setboard.h"
#include "book/book_file.h"
#include "book/book_learn.h"
#include "book/book_settings.h"
#include "book/pgn_tags.h"
#include "console/input.h"
#include "console/log_files.h"
#include "console/number.h"
#include "console/pings.h"
#include "console/print.h"
#include "driver/game_end.h"
#include "driver/game_loop.h"
#include "driver/globals.h"
#include "driver/opponents.h"
#include "driver/option.h"
#include "driver/option_handlers.h"
#include "search/records.h"
#include "search/search_globals.h"
#include "search/smp/locks.h"

namespace {
constexpr int kMaxRating = 9999;
// Kibitz levels: the low four bits choose the messages, 16 whispers instead.
constexpr int kMaxKibitz = 31;
constexpr int kMaxWhisper = 15;

int Cpus() { return shared->thread_limit > 0 ? shared->thread_limit : 1; }

void Close(std::FILE*& file) {
  if (file) std::fclose(file);
  file = nullptr;
}

int Usage(const char* line) {
  std::printf("%s\n", line);
  std::fflush(stdout);
  return kOptionDone;
}

void Copy(char* to, const char* from, size_t size) { std::snprintf(to, size, "%s", from); }

bool InList(const char (*list)[kOpponentNameSize], const char* name, int* entry = nullptr) {
  for (int i = 0; i < kOpponentListSize; i++) {
    if (list[i][0] && std::strcmp(list[i], name) == 0) {
      if (entry) *entry = i;
      return true;
    }
  }
  return false;
}

// The side named by "white" or "black" is to move; a pass makes it so.
int SetSideToMove(SearchState* tree, int side) {
  // The side given the move must not be able to take the king of the side
  // that has just been in check: no search may start from such a position.
  if (wtm != side && KingInCheck(tree, !side)) {
    Print(kPrintAll, "ERROR.  %s to move could capture the king, side to move unchanged\n",
          side == white ? "White" : "Black");
    return kOptionDone;
  }
  ponder_move = 0;
  last_pv.pathl = 0;
  last_pv.path_iteration = 0;
  if (wtm != side) Pass();
  force = 0;
  return kOptionDone;
}

void PlayingComputer() {
  Print(128, "playing a computer!\n");
  shared->opponent_is_computer = 1;
  book_selection_width = 1;
  usage_level = 0;
}

// A grandmaster or international master: fewer book candidates, an earlier
// resignation and fewer searches before a draw offer, draws accepted, no
// kibitz.
void PlayingTitledPlayer(const char* line, int width, int most_resign, int count) {
  Print(128, "%s", line);
  book_selection_width = width;
  resign = resign < most_resign ? resign : most_resign;
  resign_count = count;
  draw_count = 4;
  accept_draws = 1;
  kibitz = 0;
}
}  // namespace

int CommandIgnore(SearchState*) { return kOptionDone; }

int CommandProtocolOnly(SearchState*) { return xboard; }

int CommandRejected(SearchState*) {
  Print(kPrintAll, "ERROR.  feature %s rejected by xboard\n", nargs > 1 ? args[1] : "");
  return kOptionDone;
}

int CommandBk(SearchState*) {
  std::printf("\t%s\n\n", book_hint);
  std::fflush(stdout);
  return xboard;
}

int CommandWhite(SearchState* tree) { return SetSideToMove(tree, white); }

int CommandBlack(SearchState* tree) { return SetSideToMove(tree, black); }

int CommandPlayother(SearchState*) {
  force = 0;
  return kOptionDone;
}

int CommandPing(SearchState*) {
  int number = 0;
  if (nargs < 2 || !ReadInt(args[1], INT_MIN, INT_MAX, &number)) return Usage("usage:  ping <n>");
  QueuePing(number);
  // While pondering nothing is owed before the answer: it goes out at once.
  if (shared->pondering) AnswerPendingPings();
  return kOptionDone;
}

int CommandHint(SearchState*) {
  if (hint[0]) {
    std::printf("Hint: %s\n", hint);
    std::fflush(stdout);
  }
  return kOptionDone;
}

int CommandResult(SearchState* tree) {
  if (nargs < 2) return kOptionDone;
  const char* result = args[1];
  if (std::strcmp(result, "1-0") != 0 && std::strcmp(result, "0-1") != 0 &&
      std::strcmp(result, "1/2-1/2") != 0)
    return kOptionDone;
  Copy(pgn_result, result, kPgnTagSize);
  // The result teaches the book: +300, -300 or 0 from White's view.
  const int value = result[0] == '1' && result[1] == '-' ? 300 : result[0] == '0' ? -300 : 0;
  LearnBook(tree, wtm, value, 0, 1, kLearnResult);
  return kOptionDone;
}

int CommandComputer(SearchState*) {
  PlayingComputer();
  accept_draws = 1;
  resign = 5;
  resign_counter = 4;
  books_file = computer_bs_file ? computer_bs_file : normal_bs_file;
  return kOptionDone;
}

int CommandName(SearchState* tree) {
  if (nargs < 2) return Usage("usage:  name <name>");
  char engine[kPgnTagSize];
  std::snprintf(engine, sizeof engine, "Bramik %s", version);
  if (wtm) {
    Copy(pgn_white, args[1], kPgnTagSize);
    Copy(pgn_black, engine, kPgnTagSize);
  } else {
    Copy(pgn_black, args[1], kPgnTagSize);
    Copy(pgn_white, engine, kPgnTagSize);
  }
  Print(128, "Bramik %s vs %s\n", version, args[1]);
  char name[kOpponentNameSize];
  Copy(name, args[1], sizeof name);
  for (char* c = name; *c; c++)
    *c = static_cast<char>(std::tolower(static_cast<unsigned char>(*c)));
  if (mode != 1) {
    if (InList(AK_list, name)) kibitz = 4;
    if (InList(C_list, name)) PlayingComputer();
    if (InList(GM_list, name)) PlayingTitledPlayer("playing a GM!\n", 3, 6, 4);
    if (InList(IM_list, name)) PlayingTitledPlayer("playing an IM!\n", 4, 9, 5);
    int k = 0;
    if (InList(SP_list, name, &k)) {
      Print(128, "playing a special player!\n");
      if (SP_opening_filename[k][0]) {
        if (std::FILE* book = std::fopen(SP_opening_filename[k], "rb"))
          books_file = book;
        else
          Print(kPrintAll, "Error!  unable to open %s for player %s.\n", SP_opening_filename[k],
                SP_list[k]);
      }
      if (SP_personality_filename[k][0]) {
        std::snprintf(buffer, sizeof buffer, "personality load %s\n", SP_personality_filename[k]);
        Option(tree);
      }
    }
  }
  std::printf("tellicsnoalias kibitz Hello from Bramik v%s! (%d cpus)\n", version, Cpus());
  std::fflush(stdout);
  return kOptionDone;
}

int CommandRating(SearchState*) {
  int engine = 0, opponent = 0;
  if (nargs < 3 || !ReadInt(args[1], 0, kMaxRating, &engine) ||
      !ReadInt(args[2], 0, kMaxRating, &opponent))
    return Usage("usage:  rating <bramik> <opponent>");
  bramik_rating = engine;
  opponent_rating = opponent;
  if (bramik_rating == 0 && opponent_rating == 0) {
    bramik_rating = 2500;
    opponent_rating = 2300;
  }
  if (shared->opponent_is_computer) {
    abs_draw_score = 1;
  } else {
    const int d = bramik_rating - opponent_rating;
    abs_draw_score = d < 0 ? 20 : d < 100 ? 1 : d < 300 ? -20 : d < 500 ? -30 : -50;
  }
  if (log_file) {
    std::fprintf(log_file, "Bramik's rating: %d.\n", bramik_rating);
    std::fprintf(log_file, "opponent's rating: %d.\n", opponent_rating);
    std::fflush(log_file);
  }
  return kOptionDone;
}

int CommandIcs(SearchState*) {
  ics = 1;
  shared->display_options &= 0xfdf;
  return kOptionDone;
}

int CommandChannel(SearchState*) {
  nargs = ReadParse(buffer, args, " \t;");
  int n = 0;
  if (nargs < 2 || !ReadInt(args[1], 0, INT_MAX, &n)) return Usage("usage:  channel <n> [title]");
  if (n) channel = n;
  if (nargs > 2) {
    char title[kChannelTitleSize];
    size_t length = 0;
    for (const char* c = args[2]; *c && length < sizeof title - 1; c++)
      if (*c != '*') title[length++] = *c;
    title[length] = 0;
    std::memcpy(channel_title, title, length + 1);
  }
  return kOptionDone;
}

int CommandKibitz(SearchState*) {
  int level = 0;
  if (nargs < 2 || !ReadInt(args[1], 0, kMaxKibitz, &level)) return Usage("usage:  kibitz <level>");
  kibitz = level;
  return kOptionDone;
}

int CommandWhisper(SearchState*) {
  int level = 0;
  if (nargs < 2 || !ReadInt(args[1], 0, kMaxWhisper, &level))
    return Usage("usage:  whisper <level>");
  kibitz = level + 16;
  return kOptionDone;
}

// A front end names the variant of the coming game; the engine plays only
// normal chess (and the same without castling), so it reports the line and
// waits for "go" like after any other set-up command.
int CommandVariant(SearchState*) {
  std::printf("command=[%s]\n", buffer);
  std::fflush(stdout);
  return kOptionDone;
}

int CommandXboard(SearchState*) {
  if (xboard) return kOptionDone;
  // A front end sends the interrupt signal for its own purposes.
  std::signal(SIGINT, SIG_IGN);
  xboard = 1;
  shared->display_options &= 0xf40;
  ansi = 0;
  std::printf("\n");
  std::printf("tellicsnoalias set 1 Bramik v%s (%d cpus)\n", version, Cpus());
  std::printf("tellicsnoalias kibitz Hello from Bramik v%s! (%d cpus)\n", version, Cpus());
  std::fflush(stdout);
  return kOptionDone;
}

int CommandEnd(SearchState* tree) {
  // Worker threads may be polling both flags.
  StoreRelaxed(shared->stop_all, 1);
  StoreRelaxed(shared->threads_quit, 1);
  int value = last_search_value;
  if (shared->engine_side == 0) value = -value;
  last_search_value = value;
  // Forced search learning from the stored scores, when moves were played
  // out of book.
  if (shared->moves_out_of_book) LearnBook(tree, wtm, value, 0, 0, kLearnForce);
  if (normal_bs_file == books_file) normal_bs_file = nullptr;
  if (computer_bs_file == books_file) computer_bs_file = nullptr;
  Close(book_file);
  Close(books_file);
  Close(history_file);
  Close(log_file);
  BramikExit(0);
}
