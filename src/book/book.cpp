// Book move choice at the root. The start book in use and book.bin are
// merged; every root move the book knows gets its counts, learned value and
// a static evaluation; weak moves are screened out; the rest are valued,
// sorted, and then either the one forced by an annotation is played, the
// best few are searched briefly, or one is drawn at random with a chance
// that grows with its value (or its suggested percentage).
//
// Book runs on the main thread between searches only; it shares the one
// cluster buffer with the other readers of book files.
#include "book/book.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "board/board.h"
#include "board/notation.h"
#include "board/random.h"
#include "book/book_file.h"
#include "book/book_record.h"
#include "book/book_settings.h"
#include "console/format.h"
#include "console/print.h"
#include "evaluate/evaluate.h"
#include "platform/clock.h"
#include "search/search.h"
#include "search/search_globals.h"
#include "search/smp/locks.h"

long book_learn_seekto = -1;
int book_learn_nmoves = 0;
BookKey book_learn_key = 0;

namespace {

// A root list never holds more moves than this; the tables of one call are
// sized for it.
constexpr int kMaxBookMoves = 256;
constexpr int kMaxGenerated = 512;  // pseudo-legal moves of any position, with room
constexpr int kMaxBookOut = 6;      // moves out of book after which the book is not asked
constexpr int kBadLearn = -79;      // learned centipawns that mark a move as bad
constexpr int kGoodLearn = 99;      // learned centipawns that mark a move as good
constexpr int kBookSearchFloor = -50;
constexpr uint32_t kMarks = 0x1f;  // the annotation bits
constexpr const char* kIndent = "               ";

struct BookMove {
  Move move;
  BookKey key;
  int status;
  int played;
  int percent;
  int learn;  // centipawns, the root side's view
  int evaluation;
  float value;
};

BookRecord start_moves[kMaxBookMoves];

uint64_t MoveKey(SearchState* tree, int ply, Move move, int side) {
  const uint64_t before = tree->position.hash_key;
  MakeMove(tree, ply, move, side);
  const BookKey key = BookKeyOf(before, tree->position.hash_key, wtm_random[side]);
  UnmakeMove(tree, ply, move, side);
  return key;
}

int WonBit(int wtm) { return wtm ? kBookWhiteWon : kBookBlackWon; }
int Share(int played, int total) { return played * 100 / (total < 1 ? 1 : total); }

const char* Mark(int status) {
  if (status & kBookBlunder) return "??";
  if (status & kBookMistake) return "?";
  if (status & kBookEqual) return "=";
  if (status & kBookGood) return "!";
  if (status & kBookBrilliant) return "!!";
  return "";
}
// The two-character mark of the tables.
const char* TableMark(int status) {
  if (!(status & kMarks)) return "  ";
  if (status & kBookBlunder) return "??";
  if (status & kBookMistake) return "? ";
  if (status & kBookEqual) return "= ";
  if (status & kBookGood) return "! ";
  return "!!";
}

bool Meets(int status, int mask) { return (status & mask) != 0; }

// Whether the tables show the move as playable ("P" column).
const char* Playable(const BookMove& m, int wtm, bool with_extras) {
  if (Meets(m.status, book_accept_mask)) return Meets(m.status, book_reject_mask) ? "  N" : "  Y";
  if (Meets(m.status, book_reject_mask)) return "  N";
  if (with_extras && (m.percent || (m.status & (kBookGood | kBookBrilliant)))) return "  Y";
  return m.status & WonBit(wtm) ? "  Y" : "  N";
}

void ShowTable(SearchState* tree, const BookMove* moves, int n, int total, int wtm, bool first) {
  if (first) {
    Print(128, "  after screening, the following moves can be played\n");
    Print(128, "  move     played    %%  score    learn    sortv   P%%  P\n");
  } else {
    Print(128, "  move     played    %%  score     sortv  P%%  P\n");
  }
  for (int i = 0; i < n; i++) {
    const BookMove& m = moves[i];
    Print(128, "%6s", OutputMove(tree, m.move, 1, wtm));
    Print(128, "%s", TableMark(m.status));
    Print(128, "   %6d", m.played);
    Print(128, "  %3d", Share(m.played, total));
    Print(128, "%s", DisplayEvaluation(m.evaluation, wtm));
    if (first) Print(128, "%9.2f", m.learn * 0.01);
    Print(128, " %9.1f", m.value);
    Print(128, " %3d", m.percent);
    Print(128, "%s\n", Playable(m, wtm, first));
  }
}

void PrintMoveList(SearchState* tree, const char* title, const BookMove* moves, int n, int wtm) {
  Print(128, "%s%s {", kIndent, title);
  for (int i = 0; i < n; i++)
    Print(128, "%s%s", i ? ", " : "", OutputMove(tree, moves[i].move, 1, wtm));
  Print(128, "}\n");
}

void SetBookPV(SearchState* tree, Move move) {
  tree->pv[1].path[1] = move;
  tree->pv[1].pathl = 1;
  tree->pv[1].path_iteration = 0;
}

// Keeps the moves whose status has a bit of `bits`, in order; their count.
int Keep(BookMove* moves, int n, int bits) {
  int kept = 0;
  for (int i = 0; i < n; i++)
    if (moves[i].status & bits) moves[kept++] = moves[i];
  return kept;
}

// A short search over the moves the book left; its own line stands. A stop
// the user typed during it (move now, a command) stays set for the caller;
// only the book search's own time limit is forgotten.
int BookSearch(SearchState* tree, int wtm, bool* user_stop) {
  SharedState& s = *shared;
  last_pv.path_iteration = 0;
  s.book_searching = 1;
  const int value = Iterate(wtm, think, 1);
  s.book_searching = 0;
  tree->pv[1] = tree->pv[0];
  *user_stop = s.stop_all && !s.stop_by_time;
  if (!*user_stop) StoreRelaxed(s.stop_all, 0);
  return value;
}

}  // namespace

int RepetitionCheckBook(SearchState* tree, int ply, int wtm) {
  if (tree->status[ply].reversible > 99) return 1;
  // After the root side's move the other side is to move; its own earlier
  // positions are the ones this one can repeat.
  const int side = wtm ^ 1;
  const int n = std::clamp(tree->repetition_count[side], 0, 128);
  for (int i = 0; i < n; i++)
    if (tree->repetition_list[side][i] == tree->position.hash_key) return 1;
  return 0;
}

int Book(SearchState* tree, int wtm, int root_list_done) {
  SharedState& s = *shared;
  // Step 1.
  if (s.moves_out_of_book > kMaxBookOut) return 0;
  if (!book_file) return 0;  // no main book: nothing to merge a start book into
  if (!root_list_done) RootMoveList(wtm);
  const int bucket = BookBucket(tree->position.hash_key);
  const int root_count = std::min(s.root_move_count, kMaxBookMoves);

  // Step 2: the start book's records of the root moves.
  int nstart = 0;
  long offset = 0;
  if (books_file) {
    const int count = BookReadCluster(books_file, bucket, book_buffer, &offset);
    for (int i = 0; count > 0 && i < root_count; i++) {
      const Move move = s.root_move_list[i].move;
      MakeMove(tree, 1, move, wtm);
      const bool repeats = RepetitionCheckBook(tree, 2, wtm);
      UnmakeMove(tree, 1, move, wtm);
      if (repeats) return 0;
      const int found = BookFindKey(book_buffer, count, MoveKey(tree, 1, move, wtm));
      if (found >= 0) start_moves[nstart++] = book_buffer[found];
    }
  }

  // Step 3: the main book's cluster.
  if (!book_file) return 0;
  int count = BookReadCluster(book_file, bucket, book_buffer, &offset);
  book_learn_seekto = offset > 0 ? offset : -1;
  if (count == 0 && nstart == 0) return 0;

  // Step 4: start moves that book.bin does not know join with played 0.
  for (int i = 0; i < nstart && count < kBookBufferSize; i++) {
    if (BookFindKey(book_buffer, count, start_moves[i].key) >= 0) continue;
    book_buffer[count++] = {start_moves[i].key, start_moves[i].status_played & ~kPlayedMask,
                            start_moves[i].learn};
  }

  // Step 5: the root moves the book knows.
  BookMove moves[kMaxBookMoves];
  int n = 0, total_played = 0;
  for (int i = 0; i < root_count; i++) {
    const Move move = s.root_move_list[i].move;
    const uint64_t before = tree->position.hash_key;
    MakeMove(tree, 1, move, wtm);
    if (RepetitionCheckBook(tree, 2, wtm)) {
      UnmakeMove(tree, 1, move, wtm);
      return 0;
    }
    const BookKey key = BookKeyOf(before, tree->position.hash_key, wtm_random[wtm]);
    const int found = BookFindKey(book_buffer, count, key);
    if (found >= 0) {
      const BookRecord& r = book_buffer[found];
      BookMove& m = moves[n++];
      m.move = move;
      m.key = key;
      m.status = static_cast<int>(r.status_played >> kStatusShift);
      m.played = static_cast<int>(r.status_played & kPlayedMask) + (s.puzzling ? 1 : 0);
      m.learn = static_cast<int>(r.learn * 100.0f);
      if (!wtm) m.learn = -m.learn;
      tree->current_move[1] = move;
      const int material = tree->position.material_evaluation;
      m.evaluation = Evaluate(tree, 2, wtm, -99999, 99999) - (wtm ? material : -material);
      m.percent = 0;
      for (int k = 0; k < nstart; k++) {
        if (start_moves[k].key != key) continue;
        m.status |= static_cast<int>(start_moves[k].status_played >> kStatusShift);
        m.percent = std::min<int>(start_moves[k].status_played & kPlayedMask, 127);
        break;
      }
      m.value = 0;
      total_played += m.played;
    }
    UnmakeMove(tree, 1, move, wtm);
  }
  if (n == 0) return 0;

  // Step 6: screening.
  int maxp = -999999;
  for (int i = 0; i < n; i++)
    if (!(moves[i].status & kBookMistake)) maxp = std::max(maxp, moves[i].played);
  const int threshold = maxp / 10;
  for (int i = 0; i < n; i++) {
    BookMove& m = moves[i];
    const bool marked_good = m.status & (kBookGood | kBookBrilliant);
    if (m.learn < kBadLearn && !m.percent && !marked_good) m.status |= kBookMistake;
    if (!(m.status & WonBit(wtm)) && !m.percent && !marked_good) m.status |= kBookMistake;
    if (m.played < threshold && !m.percent && book_random && !marked_good) m.status |= kBookMistake;
    if (m.learn > kGoodLearn && !(m.status & (kBookBlunder | kBookMistake))) m.status |= kBookGood;
    if (m.percent) m.status |= kBookGood;
  }
  book_learn_nmoves = n;

  // Step 7: values.
  int min_learn = 999999, max_learn = -999999, min_eval = 999999, max_eval = -999999;
  for (int i = 0; i < n; i++) {
    if (moves[i].status & kBookMistake) continue;
    min_learn = std::min(min_learn, moves[i].learn);
    max_learn = std::max(max_learn, moves[i].learn);
    min_eval = std::min(min_eval, moves[i].evaluation);
    max_eval = std::max(max_eval, moves[i].evaluation);
  }
  for (int i = 0; i < n; i++) {
    BookMove& m = moves[i];
    double value = 1 + m.played * (1.0 / (maxp + 1)) * book_weight_freq * 1000;
    if (min_learn < max_learn)
      value += (m.learn - min_learn) * (1.0 / (max_learn - min_learn)) * book_weight_learn * 1000;
    if (min_eval < max_eval)
      value += (m.evaluation - min_eval) * (1.0 / std::max(max_eval - min_eval, 50)) *
               book_weight_eval * 1000;
    m.value = static_cast<float>(value);
  }
  // Step 8: annotated moves first.
  bool any_good = false;
  for (int i = 0; i < n; i++)
    any_good = any_good || (moves[i].status & (kBookGood | kBookBrilliant));
  if (any_good) {
    for (int i = 0; i < n; i++) {
      if (moves[i].status & (kBookGood | kBookBrilliant)) moves[i].value += 8000;
      if (!(moves[i].status & (kBookBlunder | kBookMistake))) moves[i].value += 4000;
    }
  }
  // Step 9: by percentage, then value; equal moves keep their order.
  for (bool swapped = true; swapped;) {
    swapped = false;
    for (int i = 0; i + 1 < n; i++) {
      const BookMove& a = moves[i];
      const BookMove& b = moves[i + 1];
      if (a.percent < b.percent || (a.percent == b.percent && a.value < b.value)) {
        std::swap(moves[i], moves[i + 1]);
        swapped = true;
      }
    }
  }
  if (show_book) ShowTable(tree, moves, n, total_played, wtm, true);

  // Step 11: the moves that survive screening.
  bool any_percent = false;
  for (int i = 0; i < n; i++) any_percent = any_percent || moves[i].percent;
  int kept = 0;
  for (int i = 0; i < n; i++) {
    const bool keep =
        any_percent ? moves[i].percent != 0 : !(moves[i].status & (kBookBlunder | kBookMistake));
    if (keep) {
      moves[kept] = moves[i];
      moves[kept++].value = std::trunc(moves[i].value);
    }
  }
  n = kept;

  // Step 12: the kibitz list.
  if (!s.puzzling) {
    s.kibitz_text[0] = 0;
    if (n > 0) {
      size_t length = 0;
      auto append = [&](const char* text) {
        const size_t room = sizeof s.kibitz_text - length;
        const int written = std::snprintf(s.kibitz_text + length, room, "%s", text);
        if (written > 0) length += std::min(static_cast<size_t>(written), room - 1);
      };
      append("book moves (");
      for (int i = 0; i < n; i++) {
        char entry[96];
        std::snprintf(entry, sizeof entry, "%s%s %d%%", i ? ", " : "",
                      OutputMove(tree, moves[i].move, 1, wtm),
                      Share(moves[i].played, total_played));
        append(entry);
      }
      append(")\n");
    }
  }

  // Step 13: the passes.
  bool play_unsearched = false;
  if (s.puzzling) {
    if (n == 0) return 0;
  } else {
    int passed = 0;
    if ((book_accept_mask & kBookBrilliant) && (passed = Keep(moves, n, kBookBrilliant)) > 0) {
      play_unsearched = true;
    } else if ((book_accept_mask & kBookGood) && (passed = Keep(moves, n, kBookGood)) > 0) {
      play_unsearched = true;
    } else if ((book_accept_mask & kBookEqual) && (passed = Keep(moves, n, kBookEqual)) > 0) {
    } else {
      if (n == 0) return 0;
      passed = Keep(moves, n, book_accept_mask);
      if (passed == 0) passed = n;
    }
    n = passed;
  }
  // Step 14.
  PrintMoveList(tree, "book moves", moves, n, wtm);

  // Step 15: the candidates.
  int nbang = 0;
  for (int i = 0; i < n; i++) nbang += (moves[i].status & kBookGood) != 0;
  int nc = std::min(n, book_selection_width);
  nc = std::max(nc, nbang);
  if (show_book) PrintMoveList(tree, "moves considered", moves, nc, wtm);

  // Step 16: suggested percentages become values.
  float total_value = 0;
  int total_percent = 0;
  for (int i = 0; i < nc; i++) {
    if (!moves[i].percent) total_value += moves[i].value;
    total_percent += moves[i].percent;
  }
  if (std::fabs(total_value) < 0.0001f || nc == 0) total_value = 1000.0f;
  const int tp = std::min(total_percent, 99);
  for (int i = 0; i < nc; i++)
    if (moves[i].percent)
      moves[i].value =
          static_cast<float>(total_value * 0.01 * moves[i].percent * 1.0 / (1 + tp * -0.01));
  if (show_book) ShowTable(tree, moves, nc, total_played, wtm, false);

  // Step 18: decide.
  bool search = false;
  bool tournament_puzzle = false;
  if (s.puzzling) {
    tournament_puzzle = mode == 1;
  } else if (nc == 0) {
    return 0;  // a width below 1 leaves nothing to choose from: out of book
  } else {
    search = book_random == 0 || (mode == 1 && moves[nc - 1].played < book_search_trigger);
  }
  if (nc == 0) return 0;
  if (search) {
    if (play_unsearched) {
      SetBookPV(tree, moves[0].move);
      book_learn_key = moves[0].key;
      return 1;
    }
    for (int i = 0; i < nc; i++) s.root_move_list[i] = {0, moves[i].move, 0};
    s.root_move_count = nc;
    bool user_stop = false;
    const int value = BookSearch(tree, wtm, &user_stop);
    // A stopped book search still plays its move: starting a full search
    // now would ignore the stop.
    if (value < kBookSearchFloor && !user_stop) {
      last_pv.path_iteration = 0;
      return 0;
    }
    book_learn_key = 0;
    for (int i = 0; i < nc; i++)
      if (moves[i].move == tree->pv[1].path[1]) book_learn_key = moves[i].key;
    return 1;
  }
  if (tournament_puzzle) {
    RootMoveList(wtm);
    int left = 0;
    for (int i = 0; i < s.root_move_count; i++) {
      bool candidate = false;
      for (int k = 0; k < nc; k++)
        candidate = candidate || moves[k].move == s.root_move_list[i].move;
      if (!candidate) s.root_move_list[left++] = s.root_move_list[i];
    }
    s.root_move_count = left;
    Print(128, "%smoves considered {only non-book moves}\n", kIndent);
    book_learn_seekto = -1;  // the move played is no book move
    if (left >= 2) {
      bool user_stop = false;
      BookSearch(tree, wtm, &user_stop);
      return 1;
    }
    SetBookPV(tree, moves[0].move);
    return 1;
  }

  // R: the weighted random choice.
  uint32_t r = Random32();
  const unsigned k = (ReadClock() / 100) % 13;
  for (unsigned i = 0; i < k; i++) r = Random32();
  const bool by_percent = moves[0].percent != 0;
  auto weight = [&](int i) {
    const double v = moves[i].value;
    return by_percent ? v : v * v;
  };
  int64_t total = 0;
  for (int i = 0; i < nc; i++) total = static_cast<int64_t>(static_cast<double>(total) + weight(i));
  const int64_t m =
      std::llabs(static_cast<int64_t>(static_cast<int32_t>(r))) % std::max<int64_t>(total, 1);
  int chosen = nc - 1;
  int64_t c = m;
  for (int i = 0; i < nc; i++) {
    c = static_cast<int64_t>(static_cast<double>(c) - weight(i));
    if (c < 0) {
      chosen = i;
      break;
    }
  }
  const BookMove& pick = moves[chosen];
  SetBookPV(tree, pick.move);
  Move reply = 0;
  if (mode != 1) {
    MakeMove(tree, 1, pick.move, wtm);
    reply = BookPonderMove(tree, !wtm);
    if (reply) {
      tree->pv[1].path[2] = reply;
      tree->pv[1].pathl = 2;
    }
    UnmakeMove(tree, 1, pick.move, wtm);
  }
  book_learn_key = pick.key;
  Print(128, "%sbook   0.0s    %3d%%   ", kIndent, Share(pick.played, total_played));
  Print(128, " %s", OutputMove(tree, pick.move, 1, wtm));
  Print(128, "%s",
        Mark(pick.status & book_accept_mask & ~(kBookBlackWon | kBookDrawn | kBookWhiteWon)));
  if (reply) {
    MakeMove(tree, 1, pick.move, wtm);
    Print(128, " %s", OutputMove(tree, reply, 2, !wtm));
    UnmakeMove(tree, 1, pick.move, wtm);
  }
  Print(128, "\n");
  return 1;
}

Move BookPonderMove(SearchState* tree, int wtm) {
  long offset = 0;
  const int count =
      BookReadCluster(book_file, BookBucket(tree->position.hash_key), book_buffer, &offset);
  if (count == 0) return 0;
  Move list[kMaxGenerated];
  Move* end = GenerateCaptures(tree, 2, wtm, list);
  end = GenerateNonCaptures(tree, 2, wtm, end);
  Move best = 0;
  int most = -1;
  for (Move* m = list; m < end; m++) {
    const int found = BookFindKey(book_buffer, count, MoveKey(tree, 2, *m, wtm));
    if (found >= 0 && static_cast<int>(book_buffer[found].status_played & kPlayedMask) > most) {
      most = static_cast<int>(book_buffer[found].status_played & kPlayedMask);
      best = *m;
    }
  }
  return best;
}
