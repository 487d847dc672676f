/*
 * Holds the default weights and builds what depends on them before main starts. The scalar and
 * vector weights have their values in their definitions, while the square tables are copied in
 * from diagrams laid out as a board is drawn. InitializeDefaults then fills eval_packet with the
 * addresses of the live weights, so a write through a slot changes the weight itself.
 * InitializeEvaluation comes last: it mirrors the White halves into the Black ones and recomputes
 * king_safety, and it has to run again after a weight changes.
 */
#include "evaluate/weights.h"

#include <cstring>

int bad_trade = 90;
int wtm_bonus = 5;

int pawns_blocked = 2;
int pawn_duo = 2;
int pawn_weak[9] = {0, 10, 20, 30, 40, 50, 60, 70, 80};
// Eight files allow at most four islands, hence indices 0 to 4. The first count with a non-zero
// entry is three.
int pawn_islands[5] = {0, 0, 0, 15, 30};
int pawn_can_promote = 525;
// One table of eight with no Black half, so InitializeEvaluation does not mirror it.
int won_kp_ending[8] = {100, 100, 80, 60, 40, 20, 10, 0};
int split_passed = 50;
int outside_passed = 100;
int pval[2][64];
// The empty first row is Black's, filled later from White's. White's index is the rank counted
// from 0, so 200 at index 6 belongs to the seventh rank; index 0 and 7 are zero because no pawn
// stands there.
int connected_passed_pawn_value[2][8] = {{}, {0, 0, 20, 40, 80, 140, 200, 0}};
int hidden_passed_pawn_value = 40;
int passed_pawn_value[2][8] = {{}, {0, 12, 20, 48, 72, 120, 150, 0}};
int blockading_passed_pawn_value[2][8] = {{}, {0, 6, 10, 24, 36, 60, 75, 0}};
// The value levels off: index 4 and above all give 11.
int doubled_pawn_value[9] = {0, 0, 5, 8, 11, 11, 11, 11, 11};
int supported_passer[2][8] = {{}, {0, 0, 0, 20, 40, 60, 100, 0}};

// Indexed by distance, 0 to 7. Entry 0 is only a filler, since two pieces cannot share a square.
int king_tropism_n[8] = {0, 3, 3, 2, 1, 0, 0, 0};
int nval[64];
int outpost[2][64];

int slider_with_wing_pawns = 36;
int bishop_trapped = 174;
int king_tropism_b[8] = {0, 2, 2, 1, 0, 0, 0, 0};
int mobility_score_b[4] = {1, 2, 3, 5};

int rook_on_7th = 24;
int rook_connected_7th_rank = 10;
int rook_trapped = 40;
int rook_behind_passed_pawn = 24;
int rook_half_open_file = 10;
// Row 0 is all zero, and rows 3 to 8 are alike. The second index is symmetrical, with the largest
// values in the middle.
int rook_open_file[9][8] = {{0, 0, 0, 0, 0, 0, 0, 0},         {20, 27, 35, 40, 40, 35, 27, 20},
                            {13, 18, 23, 26, 26, 23, 18, 13}, {10, 13, 17, 20, 20, 17, 13, 10},
                            {10, 13, 17, 20, 20, 17, 13, 10}, {10, 13, 17, 20, 20, 17, 13, 10},
                            {10, 13, 17, 20, 20, 17, 13, 10}, {10, 13, 17, 20, 20, 17, 13, 10},
                            {10, 13, 17, 20, 20, 17, 13, 10}};
int rook_reaches_open_file = 16;
int king_tropism_r[8] = {0, 4, 3, 2, 1, 1, 1, 1};
int mobility_score_r[4] = {1, 2, 3, 4};

int queen_rook_on_7th_rank = 50;
int queen_offside = 30;
int king_tropism_q[8] = {0, 6, 5, 4, 3, 2, 2, 2};
int qval[64];

int king_king_tropism = 10;
int king_safety_mate_threat = 600;
int kval_n[2][64];
int kval_k[2][64];
int kval_q[2][64];
int open_file[8] = {6, 5, 4, 4, 4, 4, 5, 6};
int half_open_file[8] = {4, 4, 3, 3, 3, 3, 4, 4};
// Rises evenly by 7 a step and supplies the rows of king_safety. A new value has no effect on that
// table until InitializeKingSafety runs.
int safety_vector[16] = {0, 7, 14, 21, 28, 35, 42, 49, 56, 63, 70, 77, 84, 91, 98, 105};
// Supplies the columns of king_safety. It grows by 1 a step up to index 5 and then ever faster, so
// a high index weighs far more than several low ones: index 5 gives 5, index 10 gives 65.
int tropism_vector[16] = {0, 1, 2, 3, 4, 5, 11, 20, 32, 47, 65, 86, 110, 137, 167, 200};

int development_thematic = 12;
int blocked_center_pawn = 12;
int development_losing_castle = 20;
int development_not_castled = 20;

// Zero until InitializeKingSafety fills it. Values written here directly are lost at the next
// rebuild.
int king_safety[16][16];

// Static storage starts as zero, so numbers that InitializeEvalPacket leaves out, such as 8 and 9,
// keep an empty description and a null value.
EvalTerm eval_packet[kEvalSlots];

namespace {

// Default square tables as they are shown and entered: rank 8 first, files a
// to h. Diagram index i is square i ^ 56.
constexpr int kPvalDiagram[64] = {0,  0,  0,  0,   0,   0,  0,  0,   //
                                  70, 70, 70, 70,  70,  70, 70, 70,  //
                                  10, 10, 10, 30,  30,  10, 10, 10,  //
                                  6,  6,  6,  16,  16,  6,  6,  6,   //
                                  3,  3,  3,  13,  13,  3,  3,  3,   //
                                  1,  1,  1,  10,  10,  1,  1,  1,   //
                                  0,  0,  0,  -12, -12, 0,  0,  0,   //
                                  0,  0,  0,  0,   0,   0,  0,  0};

// The rows read the same from top and bottom. That matters because nval is a single table with no
// mirrored Black half.
constexpr int kNvalDiagram[64] = {-60, -29, -29, -29, -29, -29, -29, -60,  //
                                  -30, -24, -10, -10, -10, -10, -24, -30,  //
                                  -30, -6,  -6,  -6,  -6,  -6,  -6,  -30,  //
                                  -30, -6,  -2,  0,   0,   -2,  -6,  -30,  //
                                  -30, -6,  -2,  0,   0,   -2,  -6,  -30,  //
                                  -30, -6,  -6,  -6,  -6,  -6,  -6,  -30,  //
                                  -30, -24, -10, -10, -10, -10, -24, -30,  //
                                  -60, -29, -29, -29, -29, -29, -29, -60};

// Non-zero only on ranks 4 to 6 for White, which become ranks 5 to 3 in the Black half. The values
// are not symmetrical by rank: White has 20 on d4 and 24 on d5, Black 20 on d5 and 24 on d4.
constexpr int kOutpostDiagram[64] = {0, 0, 0,  0,  0,  0,  0, 0,  //
                                     0, 0, 0,  0,  0,  0,  0, 0,  //
                                     0, 0, 10, 24, 24, 10, 0, 0,  //
                                     0, 5, 10, 24, 24, 10, 5, 0,  //
                                     0, 5, 10, 20, 20, 10, 5, 0,  //
                                     0, 0, 0,  0,  0,  0,  0, 0,  //
                                     0, 0, 0,  0,  0,  0,  0, 0,  //
                                     0, 0, 0,  0,  0,  0,  0, 0};

// Symmetrical from top to bottom like kNvalDiagram, and for the same reason: qval has no Black
// half.
constexpr int kQvalDiagram[64] = {-20, -20, 0,  0,  0,  0,  -20, -20,  //
                                  -20, 0,   8,  8,  8,  8,  0,   -20,  //
                                  0,   8,   8,  12, 12, 8,  8,   0,    //
                                  0,   8,   12, 16, 16, 12, 8,   0,    //
                                  0,   8,   12, 16, 16, 12, 8,   0,    //
                                  0,   8,   8,  12, 12, 8,  8,   0,    //
                                  -20, 0,   8,  8,  8,  8,  0,   -20,  //
                                  -20, -20, 0,  0,  0,  0,  -20, -20};

constexpr int kKvalNDiagram[64] = {-40, -40, -40, -40, -40, -40, -40, -40,  //
                                   -40, -10, -10, -10, -10, -10, -10, -40,  //
                                   -40, -10, 60,  60,  60,  60,  -10, -40,  //
                                   -40, -10, 60,  60,  60,  60,  -10, -40,  //
                                   -40, -10, 40,  40,  40,  40,  -10, -40,  //
                                   -40, -10, 20,  20,  20,  20,  -10, -40,  //
                                   -40, -10, -10, -10, -10, -10, -10, -40,  //
                                   -40, -40, -40, -40, -40, -40, -40, -40};

// Low on files a to c and high towards e to h, so the king is drawn to that wing.
constexpr int kKvalKDiagram[64] = {-60, -40, -20, -20, -20, -20, -20, -20,  //
                                   -60, -40, -20, 20,  40,  40,  40,  40,   //
                                   -60, -40, -20, 20,  60,  60,  60,  40,   //
                                   -60, -40, -20, 20,  60,  60,  60,  40,   //
                                   -60, -40, -20, 20,  40,  40,  40,  40,   //
                                   -60, -40, -20, 20,  20,  20,  20,  20,   //
                                   -60, -40, -20, 0,   0,   0,   0,   0,    //
                                   -60, -40, -20, -20, -20, -20, -20, -20};

// The left-to-right mirror image of kKvalKDiagram. Nothing in the code ties the two together, so a
// change to one needs the matching change in the other to keep the wings equal.
constexpr int kKvalQDiagram[64] = {-20, -20, -20, -20, -20, -20, -40, -60,  //
                                   40,  40,  40,  40,  20,  -20, -40, -60,  //
                                   40,  60,  60,  60,  20,  -20, -40, -60,  //
                                   40,  60,  60,  60,  20,  -20, -40, -60,  //
                                   40,  40,  40,  40,  20,  -20, -40, -60,  //
                                   20,  20,  20,  20,  20,  -20, -40, -60,  //
                                   0,   0,   0,   0,   0,   -20, -40, -60,  //
                                   -20, -20, -20, -20, -20, -20, -40, -60};

// The exclusive or with 56 flips the rank and keeps the file. Square e2 is 12 and reads diagram
// entry 52, which is -12 in kPvalDiagram. The two arrays must not overlap, because entries are
// read after others have been written.
void FromDiagram(int* table, const int* diagram) {
  for (int sq = 0; sq < 64; sq++) table[sq] = diagram[sq ^ 56];
}

// The description may have at most 32 characters. It is copied without its terminator over 32
// blanks, so a short text stays padded and the zero at index 32 ends it; the group headers use the
// full 32.
void Slot(int number, const char* description, int size, int* value) {
  EvalTerm& term = eval_packet[number];
  std::memset(term.description, ' ', 32);
  term.description[32] = 0;
  std::memcpy(term.description, description, std::strlen(description));
  term.size = size;
  // Only the address is kept, so the weight must live as long as the packet; the globals here do.
  term.value = value;
}

// A header has size 0 just like a single int, so the null value is what tells them apart. Check it
// before writing through a slot, because SetWeight does not.
void Header(int number, const char* description) { Slot(number, description, 0, nullptr); }

// Slot numbers are an interface: commands and SetWeight address weights by them. Add new weights
// in the gaps instead of renumbering.
void InitializeEvalPacket() {
  Header(0, "raw piece values----------------");
  // Slots 1 to 5 have to remain the piece values, because SetWeight recounts the material for
  // exactly that range.
  Slot(1, "pawn value", 0, &pawn_value);
  Slot(2, "knight value", 0, &knight_value);
  Slot(3, "bishop value", 0, &bishop_value);
  Slot(4, "rook value", 0, &rook_value);
  Slot(5, "queen value", 0, &queen_value);
  Slot(6, "bad trade bonus/penalty", 0, &bad_trade);
  Slot(7, "wtm bonus", 0, &wtm_bonus);

  Header(10, "pawn evaluation-----------------");
  Slot(11, "center pawn blocked", 0, &pawns_blocked);
  Slot(12, "pawn duo", 0, &pawn_duo);
  Slot(13, "pawn weak [n]", 9, pawn_weak);
  Slot(14, "pawn islands [0-4]", 5, pawn_islands);
  Slot(15, "pawn can promote", 0, &pawn_can_promote);
  Slot(16, "won kp ending", 8, won_kp_ending);
  Slot(17, "split passed pawn bonus", 0, &split_passed);
  Slot(18, "outside passed pawn", 0, &outside_passed);
  // The minus sign marks a square table, so value k goes to k ^ 56: the first value entered lands
  // on a8, square 56. Only the White half is published; the Black half is overwritten at each
  // rebuild.
  Slot(19, "pawn piece/square table", -64, pval[white]);
  Slot(20, "connected passed pawn [rank]", 8, connected_passed_pawn_value[white]);
  Slot(21, "hidden passed pawn [rank]", 0, &hidden_passed_pawn_value);
  Slot(22, "passed pawn [rank]", 8, passed_pawn_value[white]);
  Slot(23, "blockading a passed pawn [rank]", 8, blockading_passed_pawn_value[white]);
  Slot(24, "doubled pawn [n]", 9, doubled_pawn_value);
  Slot(25, "supported passed pawn [rank]", 8, supported_passer[white]);

  Header(30, "knight scoring------------------");
  Slot(31, "king tropism [distance]", 8, king_tropism_n);
  Slot(32, "knight piece/square table", -64, nval);
  Slot(33, "outpost [square]", -64, outpost[white]);

  Header(40, "bishop scoring------------------");
  Slot(41, "bishop over knight endgame", 0, &slider_with_wing_pawns);
  Slot(42, "bishop trapped", 0, &bishop_trapped);
  Slot(43, "king tropism [distance]", 8, king_tropism_b);
  Slot(44, "bishop mobility/square table", 4, mobility_score_b);

  Header(50, "rook scoring--------------------");
  Slot(51, "rook on 7th", 0, &rook_on_7th);
  Slot(52, "rook connected 7th rank", 0, &rook_connected_7th_rank);
  Slot(53, "rook trapped", 0, &rook_trapped);
  Slot(54, "rook behind passed pawn", 0, &rook_behind_passed_pawn);
  Slot(55, "rook half open file", 0, &rook_half_open_file);
  // The two dimensions are published as one run of 72, row by row. Value k = 19 is row 2, column
  // 3, which holds 26.
  Slot(56, "rook open file [9][8]", 72, &rook_open_file[0][0]);
  Slot(57, "rook reaches open file", 0, &rook_reaches_open_file);
  Slot(58, "king tropism [distance]", 8, king_tropism_r);
  Slot(59, "rook mobility/square table", 4, mobility_score_r);

  Header(60, "queen scoring-------------------");
  Slot(61, "queen rook on 7th rank", 0, &queen_rook_on_7th_rank);
  Slot(62, "queen offside", 0, &queen_offside);
  Slot(63, "king tropism [distance]", 8, king_tropism_q);
  Slot(64, "queen piece/square table", -64, qval);

  Header(70, "king scoring--------------------");
  Slot(71, "king king tropism (endgame)", 0, &king_king_tropism);
  Slot(72, "king safety trojan horse threat", 0, &king_safety_mate_threat);
  Slot(73, "king piece/square normal", -64, kval_n[white]);
  Slot(74, "king piece/square kside pawns", -64, kval_k[white]);
  Slot(75, "king piece/square qside pawns", -64, kval_q[white]);
  Slot(76, "king safe open file [file]", 8, open_file);
  Slot(77, "king safe half-open file [file]", 8, half_open_file);
  Slot(78, "king safety pawn-shield vector", 16, safety_vector);
  Slot(79, "king safety tropism vector", 16, tropism_vector);

  Header(80, "development scoring-------------");
  Slot(81, "development thematic", 0, &development_thematic);
  Slot(82, "development blocked center pawn", 0, &blocked_center_pawn);
  Slot(83, "development losing castle rights", 0, &development_losing_castle);
  Slot(84, "development not castled", 0, &development_not_castled);
}

// The square tables start from their diagrams and everything derived is
// consistent before main runs, so every user of the evaluation (tests
// included) sees the defaults without depending on start-up order.
bool InitializeDefaults() {
  // The diagrams have to be copied before InitializeEvaluation, or it would mirror White halves
  // that are still zero.
  FromDiagram(pval[white], kPvalDiagram);
  FromDiagram(nval, kNvalDiagram);
  FromDiagram(outpost[white], kOutpostDiagram);
  FromDiagram(qval, kQvalDiagram);
  FromDiagram(kval_n[white], kKvalNDiagram);
  FromDiagram(kval_k[white], kKvalKDiagram);
  FromDiagram(kval_q[white], kKvalQDiagram);
  InitializeEvalPacket();
  InitializeEvaluation();
  return true;
}

// Exists for the call in its initializer; the value itself is not needed. The weights above have
// constant initializers, so they already hold their defaults when this runs.
[[maybe_unused]] const bool defaults_ready = InitializeDefaults();

}  // namespace

// Combines both vectors as percentages on top of 100, so that the two dangers reinforce each
// other. With safety 28 (q = 4) and tropism 32 (t = 8) it gives 128 * 132 / 100 - 100 = 68, more
// than the sum of 60. If one of them is 0 the result is simply the other, and two zeros give 0.
// The division drops the fraction.
void InitializeKingSafety() {
  for (int q = 0; q < 16; q++)
    for (int t = 0; t < 16; t++)
      king_safety[q][t] = (safety_vector[q] + 100) * (tropism_vector[t] + 100) / 100 - 100;
}

// Reads only the weights and the White halves, so it can be repeated at will without values
// drifting.
void InitializeEvaluation() {
  // A new per-side square table must be listed here, or its Black half stays zero. nval and qval
  // are absent because they have one half only.
  int(*const square_tables[])[64] = {pval, outpost, kval_n, kval_k, kval_q};
  for (auto table : square_tables)
    for (int sq = 0; sq < 64; sq++) table[black][sq] = table[white][sq ^ 56];

  // The same rule holds for per-side tables by rank. Index 7 - r turns the board round: Black's
  // passed_pawn_value[1] takes White's entry 6, which is 150.
  int(*const rank_tables[])[8] = {passed_pawn_value, connected_passed_pawn_value,
                                  blockading_passed_pawn_value, supported_passer};
  for (auto table : rank_tables)
    for (int r = 0; r < 8; r++) table[black][r] = table[white][7 - r];

  SyncPieceValues();
  InitializeKingSafety();
}
