#include "driver/new_game.h"

#include <cstdio>
#include <cstring>

#include "board/setboard.h"
#include "book/book_file.h"
#include "driver/game_loop.h"
#include "driver/globals.h"
#include "driver/log_files.h"
#include "driver/print.h"
#include "search/hash.h"
#include "search/records.h"
#include "search/search_globals.h"

// Defined weak: the resignation and draw commands and the book code may
// define them for good.
[[gnu::weak]] int resign = 9;
[[gnu::weak]] int resign_count = 5;
[[gnu::weak]] int resign_counter = 0;
[[gnu::weak]] int draw_count = 5;
[[gnu::weak]] int draw_counter = 0;
[[gnu::weak]] int offer_draws = 1;
[[gnu::weak]] int draw_offered = 0;
[[gnu::weak]] int learning = 7;
[[gnu::weak]] int book_selection_width = 5;

namespace {

// The per-game settings as the user fixed them before the first game.
struct PerGameSettings {
  int kibitz, channel, resign, resign_count, draw_count, learning, accept_draws, book_selection_width;
};
PerGameSettings saved = {0, 0, 9, 5, 5, 7, 1, 5};

PerGameSettings Current() {
  return {kibitz, channel, resign, resign_count, draw_count, learning, accept_draws, book_selection_width};
}

void Restore(const PerGameSettings& s) {
  kibitz = s.kibitz;
  channel = s.channel;
  resign = s.resign;
  resign_count = s.resign_count;
  draw_count = s.draw_count;
  learning = s.learning;
  accept_draws = s.accept_draws;
  book_selection_width = s.book_selection_width;
}

int Cpus() { return shared->thread_limit > 0 ? shared->thread_limit : 1; }

void CloseFile(std::FILE*& file) {
  if (file) std::fclose(file);
  file = nullptr;
}

// The next game's log and history files, under the next number. Older files
// of that number are overwritten, as with any new game.
void OpenNextGameFiles() {
  CloseFile(log_file);
  CloseFile(history_file);
  const int n = InitializeGetLogID();
  if (!SetGameFileNames(n) || !OpenGameFiles()) {
    std::printf("ERROR, unable to open game history file, exiting\n");
    BramikExit(1);
  }
}

}  // namespace

void NewGame(int save) {
  SearchState* tree = shared->blocks[0];
  new_game = 0;
  if (save) {
    saved = Current();
    return;
  }
  // Book learning from the finished game (learning bit 1, moves played out of
  // book) joins here with the book learning code.
  if (ics) std::printf("*whisper Hello from Bramik v%s !\n", version);
  if (xboard) std::printf("tellicsnoalias set 1 Bramik v%s (%d cpus)\n", version, Cpus());
  std::fflush(stdout);

  over = 0;
  shared->moves_out_of_book = 0;
  last_pv.pathl = 0;
  last_pv.path_iteration = 0;
  initial_position[0] = 0;
  learn_positions_count = 0;
  ponder_move = 0;
  last_search_value = 0;

  InitializeChessBoard(&tree->status[0]);
  wtm = 1;

  InitializeHashTables();

  books_file = normal_bs_file;
  force = 0;
  shared->trojan_check = 0;
  shared->opponent_is_computer = 0;
  shared->draw_scores[0] = shared->draw_scores[1] = 0;
  shared->move_number = 1;
  shared->clock_left = shared->clock_time;
  shared->clock_left_opponent = shared->clock_time;
  shared->clock_moves_left = shared->clock_moves;

  if (move_actually_played) OpenNextGameFiles();

  Restore(saved);

  tree->nodes = 0;
  move_actually_played = 0;
  resign_counter = 0;
  draw_counter = 0;
  usage_level = 0;
  predicted = 0;
  shared->best_move_depth = 0;
  tree->fail_highs = 0;
  tree->first_move_fail_highs = 0;
  shared->kibitz_text[0] = 0;
}
