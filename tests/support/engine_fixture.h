// Shared set-up of every unit test that needs the engine's tables and a game
// position: allocates `shared` and its main record shared->blocks[0] once per
// process (zeroed, 128-byte aligned), builds the constant tables once in the
// engine's start-up order, and puts the start position on blocks[0] before each
// test.
//
//   #include "support/engine_fixture.h"
//   class MyTest : public EngineFixture {};
//   TEST_F(MyTest, Something) { SetupFen("8/8/..."); ... tree ... }
//
// Tests without a fixture can call InitializeEngineOnce() and
// SetStartPosition() directly. SetupFen is a small test-only reader; LoadBoard
// goes through the engine's SetBoard.
#pragma once

#include <gtest/gtest.h>

#include "support/engine_setup.h"

// The square number of a name such as "e4" (a1 is 0, h8 is 63).
inline int Sq(const char* name) { return (name[0] - 'a') + 8 * (name[1] - '1'); }

// Field-by-field comparison of two positions, naming the first difference
// (padding bytes are not compared).
inline ::testing::AssertionResult SamePosition(const Position& a, const Position& b) {
  for (int side = 0; side < 2; side++)
    for (int type = 0; type < 7; type++)
      if (a.SideBitboards[side].boards[type] != b.SideBitboards[side].boards[type])
        return ::testing::AssertionFailure()
               << "board of side " << side << " type " << type << " differs";
  if (a.rooks_queens != b.rooks_queens)
    return ::testing::AssertionFailure() << "rooks_queens differs";
  if (a.bishops_queens != b.bishops_queens)
    return ::testing::AssertionFailure() << "bishops_queens differs";
  if (a.hash_key != b.hash_key) return ::testing::AssertionFailure() << "hash_key differs";
  if (a.pawn_hash_key != b.pawn_hash_key)
    return ::testing::AssertionFailure() << "pawn_hash_key differs";
  if (a.material_evaluation != b.material_evaluation)
    return ::testing::AssertionFailure()
           << "material_evaluation " << a.material_evaluation << " vs " << b.material_evaluation;
  for (int side = 0; side < 2; side++) {
    if (a.king_square[side] != b.king_square[side])
      return ::testing::AssertionFailure() << "king_square differs";
    if (a.total_pieces[side] != b.total_pieces[side])
      return ::testing::AssertionFailure() << "total_pieces differs";
    if (a.total_pawns[side] != b.total_pawns[side])
      return ::testing::AssertionFailure() << "total_pawns differs";
    if (a.total_knights[side] != b.total_knights[side])
      return ::testing::AssertionFailure() << "total_knights differs";
    if (a.total_bishops[side] != b.total_bishops[side])
      return ::testing::AssertionFailure() << "total_bishops differs";
    if (a.total_rooks[side] != b.total_rooks[side])
      return ::testing::AssertionFailure() << "total_rooks differs";
    if (a.total_queens[side] != b.total_queens[side])
      return ::testing::AssertionFailure() << "total_queens differs";
  }
  if (a.total_all_pieces != b.total_all_pieces)
    return ::testing::AssertionFailure() << "total_all_pieces differs";
  for (int sq = 0; sq < 64; sq++)
    if (a.board[sq] != b.board[sq])
      return ::testing::AssertionFailure() << "board[" << sq << "] differs";
  return ::testing::AssertionSuccess();
}

class EngineFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    SetStartPosition();
    tree = shared->blocks[0];
  }

  SearchState* tree = nullptr;
};
