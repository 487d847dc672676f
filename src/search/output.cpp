// Search output: the variation lines, kibitz and post lines. Variation lines
// are held back until a search has passed `noise_nodes`, so that quick
// searches stay quiet; the kibitz text is kept up to date regardless.
#include "search/output.h"

#include <atomic>
#include <cinttypes>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "board/board.h"
#include "board/notation.h"
#include "console/format.h"
#include "console/input.h"
#include "console/print.h"
#include "console/session.h"
#include "platform/clock.h"
#include "search/hash_probe.h"
#include "search/search_globals.h"
#include "search/smp/locks.h"

namespace {

constexpr int kLineSize = 1536;  // 64 numbered moves and the tail fit

// A bounded line builder: `length` is the offset of the terminator, so each Append continues there
// and text that no longer fits is cut.
struct Text {
  char data[kLineSize];
  int length = 0;
  Text() { data[0] = 0; }
  void Append(const char* format, ...) __attribute__((format(printf, 2, 3)));
};

void Text::Append(const char* format, ...) {
  if (length >= kLineSize - 1) return;
  va_list ap;
  va_start(ap, format);
  const int n = std::vsnprintf(data + length, kLineSize - length, format, ap);
  va_end(ap);
  // vsnprintf returns the length it wanted, not what it wrote, so the sum is clamped: at length
  // 1530 a 10-character piece gives 1540 and becomes 1535, the terminator's last place.
  if (n > 0) length = length + n < kLineSize - 1 ? length + n : kLineSize - 1;
}

// Copies as much of `text` as fits, always terminated.
void CopyText(char* to, size_t size, const char* text) {
  const size_t length = std::strlen(text);
  const size_t n = length < size - 1 ? length : size - 1;
  std::memcpy(to, text, n);
  to[n] = 0;
}

// Sets the flag once this record's count is above the limit: with noise_nodes at 200000, node
// 200001 opens the gate. It does not clear it.
void NoiseGate(const SearchState* record) {
  if (!shared->above_noise && record->nodes > static_cast<uint64_t>(shared->noise_nodes))
    shared->above_noise = 1;
}

// Appends the moves of `pv` from ply 1, making each one; returns the side to
// move after them. The caller unmakes plies 1 .. pathl.
int AppendMoves(SearchState* record, int wtm, const Variation& pv, Text& text, int* number) {
  const bool numbers = shared->display_options & 64;
  int side = wtm;
  for (int ply = 1; ply <= pv.pathl; ply++) {
    // White's moves carry a number from ply 2 on; ply 1 got its number from StartText. With Black
    // to move at move 12 the line runs " 12. ... Nf6 13. e4", as `number` rises after each Black
    // move.
    if (numbers && ply >= 2 && side) text.Append(" %d.", *number);
    text.Append(" %s", OutputMove(record, pv.path[ply], ply, side));
    MakeMove(record, ply, pv.path[ply], side);
    side ^= 1;
    if (side) ++*number;
  }
  return side;
}

void UnmakeLine(SearchState* record, int wtm, const Variation& pv) {
  // Starts from the side to move after the line and flips before each step, so each move is taken
  // back for the side that made it: pathl 3 with White first starts at 0 and unmakes for 1, 0, 1.
  int side = (pv.pathl & 1) ? wtm ^ 1 : wtm;
  for (int ply = pv.pathl; ply >= 1; ply--) {
    side ^= 1;
    UnmakeMove(record, ply, pv.path[ply], side);
  }
}

void StartText(int wtm, Text& text) {
  if (shared->display_options & 64) {
    text.Append(" %d.", shared->move_number);
    if (!wtm) text.Append(" ...");
  }
}

}  // namespace

// Expects current_move[1] to be made on the board, or to be 0 when no move was, and leaves the
// board the same way.
void Output(SearchState* record, int value, int bound) {
  NoiseGate(record);
  if (shared->stop_all) return;
  shared->best_move_depth = shared->depth_iteration;
  const Move move = record->current_move[1];
  RootMove* list = shared->root_move_list;
  if (shared->root_move_count >= 1 && move != list[0].move) {
    for (int i = 1; i < shared->root_move_count; i++) {
      if (list[i].move == move) {
        const RootMove found = list[i];
        // The entries ahead slide down one place in their old order, status and node counts
        // included: A B C D with C best becomes C A B D.
        for (int j = i; j > 0; j--) list[j] = list[j - 1];
        list[0] = found;
        shared->easy_move = 0;
        break;
      }
    }
  }
  shared->time_now = static_cast<int32_t>(ReadClock());
  Variation& pv = record->pv[1];
  const int time = ClockDiff(static_cast<uint32_t>(shared->time_now),
                             static_cast<uint32_t>(shared->search_start));
  if (value < bound) {
    // The root move is made while it is searched; the line is shown from the root.
    if (pv.pathl >= 1 && move) {
      // DisplayPV replays the line from ply 1, so the root move has to come off the board first
      // and go back on for the caller.
      UnmakeMove(record, 1, move, shared->root_side);
      DisplayPV(record, 6, shared->root_side, time, value, pv);
      MakeMove(record, 1, move, shared->root_side);
    } else {
      DisplayPV(record, 6, shared->root_side, time, value, pv);
    }
  } else if (pv.path[1] != move) {
    // At or above the bound the line in pv[1] may belong to another move, so it is cut to this one
    // move; a line that already starts with it is kept.
    pv.path[1] = move;
    pv.pathl = 1;
    pv.path_kind = 0;
    pv.path_iteration = static_cast<uint8_t>(shared->depth_iteration);
  }
  // Copied last, so both copies include any moves DisplayPV added from the table.
  record->pv[0] = pv;
  shared->blocks[0]->pv[0] = pv;
}

// Needs the board at the position `pv` starts from. The line is played out on it and taken back at
// the end; moves added from the table stay in the caller's `pv`.
void DisplayPV(SearchState* record, int level, int wtm, int time, int value, Variation& pv) {
  const int print_level = level == 5 ? 4 : 2;
  NoiseGate(record);
  int s = 0;
  for (int i = 0; i < shared->root_move_count; i++) {
    const unsigned status = shared->root_move_list[i].status;
    if ((status & kRootCostly) && !(status & kRootSearched)) s++;
  }
  Text text;
  StartText(wtm, text);
  int number = shared->move_number;
  int side = AppendMoves(record, wtm, pv, text, &number);
  const bool numbers = shared->display_options & 64;
  if (pv.path_kind == 1) {
    // Extend the line from the table, as far as its moves stay legal and new.
    for (int ply = pv.pathl + 1; ply <= 64; ply++) {
      int alpha = -MATE - 1, threat = 0;
      HashProbe(record, ply, 0, side, &alpha, MATE + 1, &threat);
      const Move move = record->hash_move[ply];
      if (!move || !VerifyMove(record, ply, side, move)) break;
      bool repeated = false;
      // Compares moves, not positions; it keeps table moves that shuttle back and forth from
      // filling the line.
      for (int i = 1; i < ply; i++)
        if (pv.path[i] == move) repeated = true;
      if (repeated) break;
      pv.path[ply] = move;
      pv.pathl = static_cast<uint8_t>(ply);
      if (numbers && ply >= 2 && side) text.Append(" %d.", number);
      text.Append(" %s", OutputMove(record, move, ply, side));
      MakeMove(record, ply, move, side);
      side ^= 1;
      if (side) number++;
    }
    text.Append(" <HT>");
  } else if (pv.path_kind == 2) {
    text.Append(" <EGTB>");
  }
  // Taken before the s= note and before the wrapping below writes terminators into text.data, so
  // the kibitz text stays one line, cut to 511 characters.
  CopyText(shared->kibitz_text, sizeof shared->kibitz_text, text.data);
  if (s > 1 && shared->thread_limit > 1) text.Append(" (s=%d)", s);

  if (shared->above_noise) {
    // Held through Kibitz, so these lines do not mix with the progress line NextRootMove prints
    // under the same lock.
    Lock(shared->lock_output);
    Print(print_level, "               ");
    if (level == 6)
      Print(print_level, "%2i   %s%s   ", shared->depth_iteration,
            DisplayTime(static_cast<unsigned>(time)), DisplayEvaluation(value, wtm));
    else
      Print(print_level, "%2i-> %s%s   ", shared->depth_iteration,
            DisplayTime(static_cast<unsigned>(time)), DisplayEvaluation(value, wtm));
    // Long lines continue under the start of the variation.
    char* rest = text.data[0] == ' ' ? text.data + 1 : text.data;
    // Breaks at the first blank at offset 34 or later, so a piece may run past 34: with 50
    // characters and a blank at 37, 37 are printed and 12 are left for the last line. Text without
    // such a blank is printed whole.
    for (;;) {
      const int length = static_cast<int>(std::strlen(rest));
      if (length <= 34) break;
      char* blank = std::strchr(rest + 34, ' ');
      if (!blank) break;
      *blank = 0;
      Print(print_level, "%s\n", rest);
      Print(print_level, "                                    ");
      rest = blank + 1;
    }
    Print(print_level, "%s\n", rest);
    const int elapsed = ClockDiff(static_cast<uint32_t>(shared->time_now),
                                  static_cast<uint32_t>(shared->search_start));
    Kibitz(level, wtm, shared->depth_iteration, elapsed, value, record->nodes,
           record->tablebase_hits, shared->kibitz_text);
    Unlock(shared->lock_output);
  }
  // Done whether or not anything was printed, because the moves were made either way; pathl now
  // covers the added plies too.
  UnmakeLine(record, wtm, pv);
}

void Kibitz(int type, int wtm, int depth, int time, int value, uint64_t nodes, int tb_hits,
            const char* text) {
  // `time` is in hundredths of a second: 1000000 nodes in 250 give 400000. A zero time yields the
  // plain node count instead of a division by zero.
  const unsigned nps =
      static_cast<unsigned>(time ? nodes * 100 / static_cast<uint64_t>(time) : nodes);
  if (shared->puzzling) return;
  char prefix[128];
  if (channel) {
    if (!channel_title[0])
      std::snprintf(prefix, sizeof prefix, "tell %d", channel);
    else
      std::snprintf(prefix, sizeof prefix, "tell %d (%s) ", channel, channel_title);
  } else {
    std::snprintf(prefix, sizeof prefix, "%s", (kibitz & 16) ? "whisper" : "kibitz");
  }
  // The low four bits are the level and 16 picks whisper: 20 means level 4, whispered.
  const int k = kibitz & 15;
  const char* star = ics ? "*" : "";
  switch (type) {
    case 1:
      if (k >= 1) {
        // Here `value` is a count of moves to mate, positive when mating; zero prints nothing.
        if (value > 0) std::printf("%s%s mate in %d moves.\n\n", star, prefix, value);
        if (value < 0) std::printf("%s%s mated in %d moves.\n\n", star, prefix, -value);
      }
      break;
    case 2:
      if (k >= 2) {
        std::printf("%s%s ply=%d; eval=%s; nps=%s; time=%s; egtb=%d\n", star, prefix, depth,
                    DisplayEvaluationKibitz(value, wtm), DisplayKM(nps),
                    DisplayTimeKibitz(static_cast<unsigned>(time)), tb_hits);
        if (k >= 3) std::printf("%s%s %s\n", star, prefix, text);
      }
      break;
    case 3:
      if (k >= 3 && nodes > 5000) std::printf("%s%s %s\n", star, prefix, text);
      break;
    case 4:
      if (k >= 4) std::printf("%s%s %s\n", star, prefix, text);
      break;
    case 5:
      if (k >= 5 && nodes > 5000) {
        std::printf("%s%s d%d-> %s/s %s %s %s ", star, prefix, depth, DisplayKM(nps),
                    DisplayTimeKibitz(static_cast<unsigned>(time)),
                    DisplayEvaluationKibitz(value, wtm), text);
        if (tb_hits) std::printf("egtb=%d", tb_hits);
        std::printf("\n");
      }
      break;
    case 6:
      if (k >= 6 && nodes > 5000)
        std::printf("%s%s d%d+ %s/s %s %s(%s) %s <re-searching>\n", star, prefix, depth,
                    DisplayKM(nps), DisplayTimeKibitz(static_cast<unsigned>(time)), wtm ? ">" : "<",
                    DisplayEvaluationKibitz(value, wtm), text);
      break;
    default:
      break;
  }
  if (post && type >= 2) {
    // A front end takes the score from the engine's own view, the side the
    // search was for; the console shows White's view as everywhere else.
    const int shown = xboard || wtm ? value : -value;
    const size_t length = std::strlen(text);
    const char* line = std::strstr(text, "book") ? text + (length < 10 ? length : 10) : text;
    std::printf("\t%2d  %5d %7d %6" PRIu64 " %s\n", depth, shown, time, nodes, line);
  }
  std::fflush(stdout);
}

// Plays the line on the record's own board and takes it back, so the board must stand where `pv`
// starts.
const char* FormatPV(SearchState* record, int wtm, const Variation& pv) {
  static char result[512];
  Text text;
  StartText(wtm, text);
  int number = shared->move_number;
  AppendMoves(record, wtm, pv, text, &number);
  UnmakeLine(record, wtm, pv);
  CopyText(result, sizeof result, text.data);
  return result;
}
