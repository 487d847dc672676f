#include "driver/game_end.h"

#include <bit>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "board/attacks.h"
#include "board/board.h"
#include "board/setboard.h"
#include "book/book_file.h"
#include "book/book_learn.h"
#include "book/book_settings.h"
#include "book/pgn_tags.h"
#include "console/effects.h"
#include "console/log_files.h"
#include "console/print.h"
#include "driver/game_loop.h"
#include "driver/globals.h"
#include "driver/opponents.h"
#include "search/hash.h"
#include "search/output.h"
#include "search/records.h"
#include "search/search_globals.h"

int resign = 9;
int resign_count = 5;
int resign_counter = 0;
int draw_count = 5;
int draw_counter = 0;
int offer_draws = 1;
int draw_offered = 0;
int call_flag = 0;
int accept_draws = 1;

namespace {

// The per-game settings as the user fixed them before the first game.
struct PerGameSettings {
  int kibitz, channel, resign, resign_count, draw_count, learning, accept_draws,
      book_selection_width;
};
PerGameSettings saved = {0, 0, 9, 5, 5, 7, 1, 5};

PerGameSettings Current() {
  return {kibitz,     channel,  resign,       resign_count,
          draw_count, learning, accept_draws, book_selection_width};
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
  OpenGameFilesOrFallBack(n);
}

void SetResult(const char* result) { std::snprintf(pgn_result, kPgnTagSize, "%s", result); }

// A claim line at the console, highlighted.
void Claim(const char* text) {
  Reverse();
  Print(128, "%s\n", text);
  Normal();
}

// A scratch copy of the game record for trial moves, so that counting legal
// moves never disturbs the plies of the game record itself.
SearchState& Scratch() {
  static SearchState scratch;
  return scratch;
}

int CountLegal(SearchState* tree, int ply, int side) {
  Move list[512];  // more than any position's pseudo-legal moves
  Move* end = GenerateCaptures(tree, ply, side, list);
  end = GenerateNonCaptures(tree, ply, side, end);
  int legal = 0;
  for (Move* m = list; m < end; m++) {
    MakeMove(tree, ply, *m, side);
    if (!Attacked(tree, tree->position.king_square[side], side ^ 1)) legal++;
    UnmakeMove(tree, ply, *m, side);
  }
  return legal;
}

int InCheck(const SearchState* tree, int side) {
  return Attacked(tree, tree->position.king_square[side], side ^ 1);
}

// The draw that `side`, to move at `ply` of tree, could claim by rule.
int DrawClaimAt(SearchState* tree, int ply, int side) {
  if (CountLegal(tree, ply, side) == 0) return 0;
  if (tree->status[ply].reversible >= 100) return 2;
  const int n = tree->repetition_count[side] < 128 ? tree->repetition_count[side] : 128;
  int seen = 0;
  for (int i = 0; i < n; i++) seen += tree->repetition_list[side][i] == tree->position.hash_key;
  return seen >= 2 ? 1 : 0;
}

// A front end's result line that refers to the position after the engine's
// move, and whether that move mates; written after the move.
char pending_result[64] = "";
int own_move_mates = 0;
int own_move_side = 1;

}  // namespace

int LegalMoveCount(const SearchState* tree, int side) {
  SearchState& scratch = Scratch();
  scratch = *tree;
  return CountLegal(&scratch, 0, side);
}

int MateImpossible(const Position& p) {
  for (int side = black; side <= white; side++)
    if (Pawns(p, side) || Rooks(p, side) || Queens(p, side)) return 0;
  const Bitboard knights = Knights(p, white) | Knights(p, black);
  const Bitboard bishops = Bishops(p, white) | Bishops(p, black);
  const int minors = std::popcount(knights | bishops);
  if (minors <= 1) return 1;
  if (knights) return 0;
  // Light squares are those with (file + rank) odd.
  constexpr Bitboard kLight = 0x55aa55aa55aa55aaull;
  return (bishops & kLight) == 0 || (bishops & ~kLight) == 0;
}

int InsufficientMaterial(const Position& p) {
  if (p.total_pawns[white] || p.total_pawns[black]) return 0;
  const int w = p.total_pieces[white], b = p.total_pieces[black];
  bool classic = w <= 4 && b <= 4;
  if (!classic && w != 5 && w <= 6 && b != 5 && b <= 6)
    classic = (w == 6 && p.total_bishops[white] == 0 && p.material_evaluation > 0) ||
              (b == 6 && p.total_bishops[black] == 0 && p.material_evaluation < 0);
  // The classic test also passes king and bishop against king and knight,
  // where a mate can still happen; a claim there would be false.
  return classic && MateImpossible(p);
}

int DrawClaim(const SearchState* tree, int side) {
  SearchState& scratch = Scratch();
  scratch = *tree;
  return DrawClaimAt(&scratch, 0, side);
}

void NewGame(int save) {
  SearchState* tree = shared->blocks[0];
  new_game = 0;
  if (save) {
    saved = Current();
    return;
  }
  // Search learning from the finished game, when it left the book and has
  // not learned yet (it learns at most once per game).
  if (shared->moves_out_of_book && (learning & 1))
    LearnBook(tree, wtm, last_search_value, 0, 0, kLearnForce);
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
  // Offers and the result belong to the game that ended: an offer answered
  // in the new game would be one nobody made, and a saved game would carry
  // the old result.
  draw_offer_pending = 0;
  draw_offered = 0;
  SetResult("*");
  pending_result[0] = 0;
  own_move_mates = 0;
}

void ResignOrDraw(SearchState* tree, int value) {
  const Position& p = tree->position;
  const int draw_score = shared->draw_scores[wtm];
  bool offer = false;
  if (!p.total_pawns[white] && !p.total_pawns[black] && value == draw_score) {
    const int w = p.total_pieces[white], b = p.total_pieces[black];
    offer = !(w <= 4 && b <= 4) && w != 5 && w <= 6 && b != 5 && b <= 6 &&
            !(w == 6 && p.total_bishops[white] == 0 && p.material_evaluation > 0) &&
            !(b == 6 && p.total_bishops[black] == 0 && p.material_evaluation < 0) && w == b;
  }
  bool resign_now = false;
  const bool clock_open = shared->clock_increment > 200 || shared->clock_left_opponent > 2999;
  if (clock_open) {
    if (resign != 0) {
      if (value < -32753 || (value >= -32467 && value < -100 * resign)) {
        resign_counter++;
        if (resign_counter >= resign_count) resign_now = true;
      } else {
        resign_counter = 0;
      }
    }
    const int distance = std::abs(std::abs(value) - std::abs(draw_score));
    if (distance <= 1 && shared->moves_out_of_book > 3) {
      draw_counter++;
      if (draw_counter >= draw_count) {
        draw_counter = 0;
        offer = true;
      }
    } else {
      draw_counter = 0;
    }
  }

  if (offer) {
    if (!offer_draws) {
      draw_offered = 0;
      return;
    }
    draw_offered = 1;
    if (xboard) {
      Print(kPrintAll, "offer draw\n");
    } else if (ics) {
      Print(kPrintAll, "\n*draw\n");
    } else {
      Print(128, "\nI offer a draw.\n\n");
      Bell();
      Speak("Drawoffer");
    }
    return;
  }
  if (resign_now) {
    // The lost game teaches the book: -300 when the engine plays White,
    // +300 when it plays Black (White's view).
    LearnBook(tree, wtm, wtm ? -300 : 300, 0, 1, kLearnResult);
    if (xboard) Print(kPrintAll, "tellics resign\n");
    Bell();
    Speak("Resign");
    if (wtm) {
      Print(kPrintAll, "0-1 {White resigns}\n");
      SetResult("0-1");
    } else {
      Print(kPrintAll, "1-0 {Black resigns}\n");
      SetResult("1-0");
    }
    draw_offered = 0;
    return;
  }
  draw_offered = 0;
}

int ClaimDrawAfterOpponentMove(SearchState* tree, int* value) {
  const int mover = wtm;
  const int to_move = wtm ^ 1;
  // A front end that is only replaying moves into the engine (force mode)
  // is not playing it: a result line then would be a claim by nobody.
  const bool tell_front_end = xboard && !force;
  const int claim = DrawClaim(tree, to_move);
  if (claim == 2) {
    Claim("I claim a draw by the 50 move rule.");
    *value = shared->draw_scores[mover];
    if (tell_front_end) Print(kPrintAll, "1/2-1/2 {Drawn by 50-move rule}\n");
    SetResult("1/2-1/2");
    return 1;
  }
  if (claim == 1) {
    Claim("I claim a draw by 3-fold repetition.");
    *value = shared->draw_scores[mover];
    if (tell_front_end) Print(kPrintAll, "1/2-1/2 {Drawn by 3-fold repetition}\n");
    SetResult("1/2-1/2");
    return 1;
  }
  if (InsufficientMaterial(tree->position)) {
    Claim("I claim a draw due to insufficient material.");
    if (tell_front_end) Print(kPrintAll, "1/2-1/2 {Insufficient material}\n");
    SetResult("1/2-1/2");
    return 1;
  }
  return 0;
}

int AnswerDrawOffer(int value) {
  if (!draw_offer_pending) return 0;
  draw_offer_pending = 0;
  const int threshold = shared->move_number > 39 && accept_draws ? abs_draw_score : -300;
  const bool accepted =
      value <= threshold && (shared->clock_increment != 0 || shared->clock_left_opponent > 999);
  if (accepted) {
    if (xboard) {
      // A front end takes a result line from an engine as a claim it checks
      // against the rules, and an agreement is no rule: the protocol accepts
      // an offer by offering back.
      Print(kPrintAll, "tellics draw\n");
      Print(kPrintAll, "offer draw\n");
    } else {
      Print(128, "Draw accepted.\n");
      Bell();
      Speak("Drawaccept");
      Print(kPrintAll, "1/2-1/2 {Draw agreed}\n");
    }
    SetResult("1/2-1/2");
    return 1;
  }
  if (xboard) {
    Print(kPrintAll, "tellics decline\n");
    Print(128, "Decline\n");
  } else {
    Print(kPrintAll, "Draw declined.\n");
  }
  return 0;
}

int AnnounceNoMove(SearchState* tree) {
  if (LegalMoveCount(tree, wtm) > 0) return 0;
  over = 1;
  if (InCheck(tree, wtm)) {
    if (wtm) {
      Print(kPrintAll, "0-1 {Black mates}\n");
      SetResult("0-1");
    } else {
      Print(kPrintAll, "1-0 {White mates}\n");
      SetResult("1-0");
    }
    Speak("Checkmate");
    return 1;
  }
  if (xboard) {
    Print(kPrintAll, "1/2-1/2 {stalemate}\n");
  } else {
    Reverse();
    Print(128, "stalemate\n");
    Speak("Stalemate");
    Normal();
  }
  SetResult("1/2-1/2");
  return 1;
}

void AnnounceMate(SearchState* tree, int value) {
  if (value >= 32469 && value <= 32765) {
    const int n = (32768 - value) / 2;
    Print(128, "\nmate in %d moves.\n\n", n);
    Kibitz(1, wtm, 0, 0, n, tree->nodes, 0, " ");
  } else if (value >= -32766 && value <= -32469) {
    Print(128, "\nmated in %d moves.\n\n", (value + 32768) / 2);
    Kibitz(1, wtm, 0, 0, (-32768 - value) / 2, tree->nodes, 0, " ");
  }
}

void ClaimDrawAfterOwnMove(SearchState* tree, Move move, int* value) {
  pending_result[0] = 0;
  own_move_mates = 0;
  own_move_side = wtm;
  SearchState& scratch = Scratch();
  scratch = *tree;
  MakeMove(&scratch, 0, move, wtm);
  const int opponent = wtm ^ 1;
  if (CountLegal(&scratch, 1, opponent) == 0) {
    own_move_mates = InCheck(&scratch, opponent);
    return;
  }
  const char* line = nullptr;
  const int claim = DrawClaimAt(&scratch, 1, opponent);
  if (claim == 2) {
    Claim("I claim a draw by the 50 move rule after my move.");
    *value = shared->draw_scores[wtm];
    line = "1/2-1/2 {Drawn by 50-move rule}\n";
  } else if (claim == 1) {
    Claim("I claim a draw by 3-fold repetition after my move.");
    *value = shared->draw_scores[wtm];
    line = "1/2-1/2 {Drawn by 3-fold repetition}\n";
  } else if (InsufficientMaterial(scratch.position)) {
    Claim("I claim a draw due to insufficient material after my move.");
    line = "1/2-1/2 {Insufficient material}\n";
  }
  if (line) {
    SetResult("1/2-1/2");
    if (xboard) std::snprintf(pending_result, sizeof pending_result, "%s", line);
  }
}

void AnnounceAfterOwnMove() {
  if (pending_result[0]) {
    Print(kPrintAll, "%s", pending_result);
    pending_result[0] = 0;
  }
  if (own_move_mates) {
    if (own_move_side) {
      Print(kPrintAll, "1-0 {White mates}\n");
      SetResult("1-0");
    } else {
      Print(kPrintAll, "0-1 {Black mates}\n");
      SetResult("0-1");
    }
    own_move_mates = 0;
  }
}

int KingInCheck(const SearchState* tree, int side) { return InCheck(tree, side); }
