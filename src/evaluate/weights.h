// The tunable weights of the evaluation and the tables derived from them.
//
// Every weight is a plain global with a built-in default. `eval_packet`
// publishes them by slot number to the "evaluation" and "personality"
// commands; after any change InitializeEvaluation rebuilds what is derived
// (the Black halves of the per-side tables, the move-making piece values and
// the king-safety table), so the search only ever reads consistent tables.
//
// Per-side tables are Black first; only the White half is tunable.
#pragma once

#include "board/material.h"  // pawn_value .. queen_value, piece_values
#include "search/records.h"

// One slot of eval_packet. An empty slot has an empty description; a group
// header has a description and no value.
struct EvalTerm {
  char description[33];  // padded with blanks to 32 characters
  int size;              // 0 one int, n > 0 an array of n, -64 a square table
  int* value;            // the weight, or its first element (White half)
};

// The number of values of a slot, and where its k-th value (in the order the
// commands read and write them: arrays in order, square tables rank 8 first)
// is stored.
inline int AbsoluteSize(const EvalTerm& term) { return term.size < 0 ? -term.size : term.size; }
inline int StorageIndex(const EvalTerm& term, int k) { return term.size < 0 ? (k ^ 56) : k; }

constexpr int kEvalSlots = 256;
extern EvalTerm eval_packet[kEvalSlots];

// Material and general.
extern int bad_trade;
extern int wtm_bonus;

// Pawns.
extern int pawns_blocked;  // listed and saved, read by no term
extern int pawn_duo;
extern int pawn_weak[9];
extern int pawn_islands[5];
extern int pawn_can_promote;
extern int won_kp_ending[8];
extern int split_passed;
extern int outside_passed;
extern int pval[2][64];
extern int connected_passed_pawn_value[2][8];
extern int hidden_passed_pawn_value;
extern int passed_pawn_value[2][8];
extern int blockading_passed_pawn_value[2][8];
extern int doubled_pawn_value[9];
extern int supported_passer[2][8];

// Knights.
extern int king_tropism_n[8];
extern int nval[64];
extern int outpost[2][64];

// Bishops.
extern int slider_with_wing_pawns;
extern int bishop_trapped;
extern int king_tropism_b[8];
extern int mobility_score_b[4];

// Rooks.
extern int rook_on_7th;
extern int rook_connected_7th_rank;
extern int rook_trapped;
extern int rook_behind_passed_pawn;
extern int rook_half_open_file;
extern int rook_open_file[9][8];
extern int rook_reaches_open_file;
extern int king_tropism_r[8];
extern int mobility_score_r[4];

// Queens.
extern int queen_rook_on_7th_rank;
extern int queen_offside;
extern int king_tropism_q[8];
extern int qval[64];

// Kings.
extern int king_king_tropism;
extern int king_safety_mate_threat;
extern int kval_n[2][64];
extern int kval_k[2][64];
extern int kval_q[2][64];
extern int open_file[8];
extern int half_open_file[8];
extern int safety_vector[16];
extern int tropism_vector[16];

// Development.
extern int development_thematic;
extern int blocked_center_pawn;
extern int development_losing_castle;
extern int development_not_castled;

// Derived: row = shelter defects, column = enemy tropism.
extern int king_safety[16][16];

// Rebuilds every derived table from the weights.
void InitializeEvaluation();
// Rebuilds king_safety alone from safety_vector and tropism_vector.
void InitializeKingSafety();

// Gives slot `slot` (one with a value) the values in `values` (one, or
// AbsoluteSize of them in command order), rebuilds the derived tables, keeps
// tree's material count in step with changed piece values and forgets the
// pawn structures scored with the old weights.
void SetWeight(SearchState* tree, int slot, const int* values);
