// Constant bitboard tables built at start-up that move making, move generation
// and above all the evaluation test against. Per-side tables are Black first.
#pragma once

#include <cstdint>

#include "board/position.h"

extern Bitboard set_mask[65];
extern Bitboard clear_mask[65];
extern Bitboard rank_mask[8];
extern Bitboard file_mask[8];
extern Bitboard mask_clear_entry;
extern Bitboard mask_pawn_duo[64];
extern Bitboard mask_pawn_protected[2][64];
extern Bitboard mask_kr_trapped[2][3];
extern Bitboard mask_qr_trapped[2][3];
extern Bitboard mask_abc, mask_abcd, mask_efgh, mask_fgh;
extern Bitboard virgin_center_pawns;
extern Bitboard not_rook_pawns;
extern Bitboard mask_pawn_isolated[64];
extern Bitboard mask_pawn_passed[2][64];
extern Bitboard mask_hidden_left[2][8];
extern Bitboard mask_hidden_right[2][8];
extern Bitboard mask_no_pattacks[2][64];
extern Bitboard mask_eptest[64];
extern Bitboard dark_squares, light_squares;
extern Bitboard mask_advance_2_w, mask_advance_2_b;
extern Bitboard mask_left_edge, mask_right_edge, mask_not_edge;
extern uint8_t islands[256];
extern Bitboard pawn_race[2][2][64];

void InitializeMasks();
void InitializePawnMasks();
void InitializePieceMasks();
