// The index functions of the tables of three to five men, one class template
// per family over the piece types of the table name (1 pawn, 2 knight,
// 3 bishop, 4 rook, 5 queen; White's men first, in non-increasing order):
// T21<a> king and one man against the bare king, T22<a, b> king and one man
// against king and one man, T31<a, b> king and two men against the bare king,
// T32<a, b, c> king and two men against king and one man, T41<a, b, c> king and
// three men against the bare king, T33<a, b, c, d> king and two men against
// king and two men, T42<a, b, c, d> king and three men against king and one
// man. IndCalcW indexes the White-to-move table,
// IndCalcB the Black-to-move one; both have the IndexFunction form.
//
// Each family is written once; the shapes of its members (which side has
// pawns, like or unlike men) are told apart with `if constexpr`. The bodies
// live in one .cpp per family, which instantiates every member.
#pragma once

#include "egtb/index/squares.h"

#define BRAMIK_INDEX_FUNCTIONS                                                         \
  static uint64_t IndCalcW(const PieceSquareList& white, const PieceSquareList& black, \
                           unsigned en_passant, int invert);                           \
  static uint64_t IndCalcB(const PieceSquareList& white, const PieceSquareList& black, \
                           unsigned en_passant, int invert);

template <int a>
struct T21 {
  BRAMIK_INDEX_FUNCTIONS
};

template <int a, int b>
struct T22 {
  BRAMIK_INDEX_FUNCTIONS
};

template <int a, int b>
struct T31 {
  BRAMIK_INDEX_FUNCTIONS
};

template <int a, int b, int c>
struct T32 {
  BRAMIK_INDEX_FUNCTIONS
};

template <int a, int b, int c>
struct T41 {
  BRAMIK_INDEX_FUNCTIONS
};

// With pawns and the same men on both sides (kppkpp, knpknp, ...) a single
// file serves both sides to move: IndCalcBF, in IndCalcB's place, looks a
// Black-to-move position up as White to move with the colours exchanged.
template <int a, int b, int c, int d>
struct T33 {
  BRAMIK_INDEX_FUNCTIONS
  static uint64_t IndCalcBF(const PieceSquareList& white, const PieceSquareList& black,
                            unsigned en_passant, int invert);
};

template <int a, int b, int c, int d>
struct T42 {
  BRAMIK_INDEX_FUNCTIONS
};

#undef BRAMIK_INDEX_FUNCTIONS
