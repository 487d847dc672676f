/*
 * Looks positions up in the endgame tables and prints the line of best play they give. EGTBProbe
 * turns the men into a material key, finds the table, has its index function number the position
 * and passes the value read to TbValueToScore. EGTBPV calls it after each legal move, plays the
 * best one and repeats, working on the caller's tree and taking all its moves back before
 * printing. It does nothing until EGTB_setup is set.
 */
#include "egtb/probe.h"

#include <bit>
#include <cstdio>
#include <cstring>
#include <string>

#include "board/attacks.h"
#include "board/board.h"
#include "board/notation.h"
#include "egtb/cache.h"
#include "egtb/descriptors.h"

char tb_path[PATH_SIZE] = "./TB";

int EGTB_setup = 0;
int EGTBlimit = 0;

namespace {

constexpr int kMaxLineMoves = 1023;
constexpr int kLineWidth = 72;
constexpr int kFirstCut = 64;  // a long line is cut at the first blank from here (0-based)
constexpr int kLastCut = 79;

// One side's men into its list, highest square first within a type, and
// their counts into the material key.
void ListMen(const Position& p, int engine_side, PieceSquareList* list, int* counts) {
  // counts receives the full number of men of a type, while the list has room for the three
  // highest squares only.
  for (int type = pawn; type <= queen; type++) {
    Bitboard men = Boards(p, engine_side, type);
    counts[type - 1] = std::popcount(men);
    for (int n = 0; men && n < 3; n++) {
      const int square = 63 - std::countl_zero(men);
      (*list)[PieceSlot(type, n)] = static_cast<unsigned>(square);
      men &= ~(Bitboard{1} << square);
    }
  }
}

}  // namespace

bool TbValueToScore(int value, int draw, int* score) {
  if (value == 0) {
    *score = draw;
    return true;
  }
  // Table values count moves and scores count plies. Mate in 1 is 32766 and stays 32766, mate in 2
  // is 32765 and becomes 32764, and mate in 149 becomes 32470.
  if (value >= 32767 - kTbLongestMate && value <= 32766) {  // mates in 32767 - value
    *score = 2 * value - 32766;
    return true;
  }
  if (value >= -32766 && value <= -32766 + kTbLongestMate) {  // mated after value + 32766
    *score = 2 * value + 32764;
    return true;
  }
  return false;
}

int EGTBProbe(SearchState* tree, int ply, int wtm, int* score) {
  const Position& p = tree->position;
  PieceSquareList lists[2];  // the men of White, of Black
  int counts[kTbCounters];
  ListMen(p, white, &lists[0], counts);
  ListMen(p, black, &lists[1], counts + 5);
  int id = IDescFindFromCounters(counts);
  if (id == 0) return 0;
  lists[0][kKingSlot] = static_cast<unsigned>(p.king_square[white]);
  lists[1][kKingSlot] = static_cast<unsigned>(p.king_square[black]);
  // A negative id: the table holds this material with the colours exchanged.
  int side, invert = 0;
  const PieceSquareList* first = &lists[0];
  const PieceSquareList* second = &lists[1];
  if (id > 0) {
    side = wtm ? 0 : 1;
  } else {
    // Side 0 is the table's first colour to move. With colours exchanged that colour is Black, so
    // White to move reads side 1, and the two lists swap places as well.
    id = -id;
    side = wtm ? 1 : 0;
    first = &lists[1];
    second = &lists[0];
    invert = 1;
  }
  if (!FRegisteredFun(id, side)) return 0;
  const IndexFunction index_function = PfnIndCalcFun(id, side);
  if (!index_function) return 0;
  // Status holds 0 for no en passant square, which the index functions expect as kNoEnPassant.
  const unsigned ep = tree->status[ply].enpassant ? tree->status[ply].enpassant : kNoEnPassant;
  const uint64_t index = index_function(*first, *second, ep, invert);
  const int value = L_TbtProbeTable(id, side, index);
  if (value == kTbNoValue) return 0;
  return TbValueToScore(value, shared->draw_scores[wtm], score) ? 1 : 0;
}

void EGTBPV(SearchState* tree, int wtm) {
  if (!EGTB_setup) return;
  tree->status[1] = tree->status[0];
  if (tree->status[0].castle[white] != 0) return;  // Black's rights are not looked at
  int root_value;
  if (!EGTBProbe(tree, 1, wtm, &root_value)) return;

  const bool numbers = shared->display_options & 64;
  int move_number = shared->move_number;
  std::string text;
  char piece[32];
  if (numbers) {
    std::snprintf(piece, sizeof piece, "%d.", move_number);
    text += piece;
    if (!wtm) text += " ...";
  }
  struct Pass {
    Move move;
    int side;
    uint64_t hash_key, pawn_hash_key;
    PlyStatus status;
  };
  // Being static, the array stays off the stack, but simultaneous calls would share it.
  static Pass passes[kMaxLineMoves + 1];
  int made = 0;
  int side = wtm;
  for (int pass = 1; pass <= kMaxLineMoves; pass++) {
    const uint64_t key = tree->position.hash_key;
    Move moves[256];
    Move* end = GenerateCaptures(tree, 1, side, moves);
    end = GenerateNonCaptures(tree, 1, side, end);
    if (end == moves) break;
    // The start lies one below the lowest score, -32768, so the first known move always replaces
    // it, and the test after the loop can tell that none was found.
    int best_value = -32769, legal = 0;
    Move best = 0;
    bool unique = false;
    for (Move* m = moves; m < end; m++) {
      MakeMove(tree, 1, *m, side);
      if (Attacked(tree, tree->position.king_square[side], side ^ 1)) {
        UnmakeMove(tree, 1, *m, side);
        continue;
      }
      legal++;
      int value = 0;
      bool known = true;
      // Bare kings are a draw without a probe. The score is already from the mover's view, whereas
      // a probe answers for the opponent and is negated.
      if (tree->position.total_all_pieces == 2) {
        value = shared->draw_scores[side];
      } else {
        int v;
        known = EGTBProbe(tree, 2, side ^ 1, &v);
        value = -v;
      }
      UnmakeMove(tree, 1, *m, side);
      if (!known) continue;
      if (value > best_value) {
        best_value = value;
        best = *m;
        // A strictly better move is unique until another equals it: values 5, 9, 9 end with false,
        // and 5, 9, 7 with true.
        unique = true;
      } else if (value == best_value) {
        unique = false;
      }
    }
    if (best_value < -32768) break;
    if (numbers && side == white && pass != 1) {
      std::snprintf(piece, sizeof piece, " %d.", move_number);
      text += piece;
    }
    text += ' ';
    text += OutputMove(tree, best, 1, side);
    if (text.find('#') == std::string::npos && legal > 1 && unique) text += '!';
    passes[made] = {best, side, tree->position.hash_key, tree->position.pawn_hash_key,
                    tree->status[1]};
    passes[made].hash_key = key;
    MakeMove(tree, 1, best, side);
    // Each move is made at ply 1, so the state after it is brought down from ply 2. This lets the
    // line run far longer than the search's plies.
    tree->status[1] = tree->status[2];
    made++;
    // A position met before with the same side to move ends the line.
    bool repeated = false;
    // made already counts this move, whose index is made - 1, so the same side moved at made - 3,
    // made - 5 and so on.
    for (int earlier = made - 3; earlier >= 0; earlier -= 2)
      if (passes[earlier].hash_key == key) repeated = true;
    if (repeated || text.find('#') != std::string::npos) break;
    if (side == black) move_number++;
    side ^= 1;
  }
  // Every move used the same ply 1 slots, so each one's status and keys are put back before it is
  // unmade, last move first.
  for (int i = made - 1; i >= 0; i--) {
    tree->status[1] = passes[i].status;
    tree->save_hash_key[1] = passes[i].hash_key;
    tree->save_pawn_hash_key[1] = passes[i].pawn_hash_key;
    UnmakeMove(tree, 1, passes[i].move, passes[i].side);
  }

  const char* rest = text.c_str();
  while (std::strlen(rest) > static_cast<size_t>(kLineWidth)) {
    const char* cut = nullptr;
    for (int i = kFirstCut; i <= kLastCut && rest[i]; i++)
      if (rest[i] == ' ') {
        cut = rest + i;
        break;
      }
    // Without a blank between the two cut positions the rest is printed as one long line.
    if (!cut) break;
    std::printf("%.*s\n", static_cast<int>(cut - rest), rest);
    rest = cut + 1;
  }
  std::printf("%s\n", rest);
  std::fflush(stdout);
}
