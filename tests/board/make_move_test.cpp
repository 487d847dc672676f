/*
 * Checks that making and unmaking moves keeps the position, the hash keys, the castling and en
 * passant state and the repetition lists consistent. The main tool is comparison: the
 * incrementally updated position must equal one rebuilt from the bare board and the ply status.
 * MakeMove reads the status at `ply` and leaves the new one at `ply + 1`, while MakeMoveRoot
 * leaves its result at ply 0, so game moves can follow one another. Tests that set no position of
 * their own rely on the fixture providing the start position with empty repetition lists.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "board/board.h"
#include "board/material.h"
#include "board/random.h"
#include "support/engine_fixture.h"

namespace {

#if defined(NDEBUG) && !defined(__SANITIZE_ADDRESS__)
// Every further ply multiplies the number of nodes, and each node costs a full rebuild, so only
// optimised builds without AddressSanitizer go three plies deep.
constexpr int kWalkDepth = 3;
#else
constexpr int kWalkDepth = 2;
#endif

// The generated move from `from` to `to` (with that promotion), or 0.
Move FindMove(SearchState* tree, int ply, int side, const char* from, const char* to,
              int promote = 0) {
  Move list[256];
  Move* end = GenerateCaptures(tree, ply, side, list);
  end = GenerateNonCaptures(tree, ply, side, end);
  // The promotion piece has to match exactly: with the default of 0 a promoting move is never
  // returned, so such a test must name the piece.
  for (Move* m = list; m < end; m++)
    if (From(*m) == Sq(from) && To(*m) == Sq(to) && Promote(*m) == promote) return *m;
  return 0;
}

// The Position that SetChessBitBoards builds from the board and `status` (a
// castled side has no rights left, whatever ply it castled at).
Position Rebuilt(SearchState* tree, PlyStatus status) {
  // SetChessBitBoards writes its result into the tree's own position, so the incremental one is
  // saved here and put back before returning. Otherwise the comparison would be of the rebuild
  // with itself and UnmakeMove would start from the wrong state.
  const Position incremental = tree->position;
  // A side that castled inside the search holds a negative mark, for example -3 after castling at
  // ply 3. `status` is passed by value, so turning the mark into 0 leaves the tree's entry alone.
  for (int side = 0; side < 2; side++)
    if (status.castle[side] < 0) status.castle[side] = 0;
  // Passing the address of a copy matters: given `&tree->status[0]` the call would also empty the
  // repetition lists that Walk is checking.
  SetChessBitBoards(&status);
  const Position rebuilt = tree->position;
  tree->position = incremental;
  return rebuilt;
}

// Walks every pseudo-legal move to `depth`, checking after each MakeMove that
// the incremental Position equals a full rebuild, and after each UnmakeMove
// that everything is bit-identical to before.
void Walk(SearchState* tree, int ply, int depth, int side, uint64_t* checked) {
  Move list[256];
  Move* end = GenerateCaptures(tree, ply, side, list);
  end = GenerateNonCaptures(tree, ply, side, end);
  for (Move* m = list; m < end; m++) {
    // Generation is pseudo-legal, so a move that leaves the king attacked shows up one ply later
    // as a capture of the king. The rest of this node is skipped, and the caller still unmakes the
    // illegal move.
    if (Captured(*m) == king) return;  // the previous move was illegal
    const Position before = tree->position;
    const PlyStatus status_before = tree->status[ply];
    const int count_before = tree->repetition_count[side];
    MakeMove(tree, ply, *m, side);
    ASSERT_TRUE(SamePosition(tree->position, Rebuilt(tree, tree->status[ply + 1])))
        << "after move " << std::hex << *m << " at ply " << std::dec << ply;
    // MakeMove appends the key from before the move to the mover's own list, so it is found at the
    // old count.
    ASSERT_EQ(tree->repetition_list[side][count_before], before.hash_key);
    // The count goes through a pointer because the ASSERT macros return without a value and so
    // need a void function.
    ++*checked;
    if (depth > 1) Walk(tree, ply + 1, depth - 1, side ^ 1, checked);
    UnmakeMove(tree, ply, *m, side);
    ASSERT_TRUE(SamePosition(tree->position, before)) << "after unmaking " << std::hex << *m;
    // The entry at `ply` must survive untouched, since the next sibling move starts from it again.
    ASSERT_EQ(std::memcmp(&tree->status[ply], &status_before, sizeof(PlyStatus)), 0);
    ASSERT_EQ(tree->repetition_count[side], count_before);
  }
}

class MakeMoveTest : public EngineFixture {};

TEST_F(MakeMoveTest, MakeAndUnmakeAgreeWithFullRebuild) {
  // Between them these positions bring castling on both wings, en passant, promotions and captures
  // on rook corners into the walk.
  const char* fens[] = {
      "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -",
      "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq -",
      "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - -",
      "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq -",
      "rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ -",
      "r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - -",
      "rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w KQkq f6",  // en passant at once
      "r3k2r/1P4P1/8/8/8/8/1p4p1/R3K2R b KQkq -",                   // promotions onto rooks
  };
  for (const char* fen : fens) {
    ASSERT_TRUE(SetupFen(fen)) << fen;
    uint64_t checked = 0;
    Walk(tree, 0, kWalkDepth, wtm, &checked);
    // Guards against an empty pass, in which the generator yields nothing and no comparison runs.
    // Depth 2 from the start position already makes 20 + 400 = 420 moves.
    EXPECT_GT(checked, 100u) << fen;
  }
}

TEST_F(MakeMoveTest, EnPassantSquareOnlyWhenAPawnCanTake) {
  Move m = FindMove(tree, 0, white, "e2", "e4");
  ASSERT_NE(m, 0);
  const uint64_t key = tree->position.hash_key;
  MakeMove(tree, 0, m, white);
  // No black pawn stands on d4 or f4, so no square is recorded. A useless square would give the
  // same placement a different key.
  EXPECT_EQ(tree->status[1].enpassant, 0);
  // No en passant term: the same placement rebuilt without a square.
  EXPECT_EQ(tree->position.hash_key, Rebuilt(tree, tree->status[1]).hash_key);
  UnmakeMove(tree, 0, m, white);
  EXPECT_EQ(tree->position.hash_key, key);

  ASSERT_TRUE(SetupFen("4k3/8/8/8/3p4/8/4P3/4K3 w - -"));
  m = FindMove(tree, 0, white, "e2", "e4");
  MakeMove(tree, 0, m, white);
  EXPECT_EQ(tree->status[1].enpassant, Sq("e3"));
  // Rebuilding without the square and then adding its random by XOR shows that the two keys differ
  // by exactly that one term.
  PlyStatus without = tree->status[1];
  without.enpassant = 0;
  EXPECT_EQ(tree->position.hash_key, Rebuilt(tree, without).hash_key ^ enpassant_random[Sq("e3")]);
  // The square is cleared (and its key term removed) by the next move.
  const Move reply = FindMove(tree, 1, black, "e8", "d8");
  MakeMove(tree, 1, reply, black);
  EXPECT_EQ(tree->status[2].enpassant, 0);
  EXPECT_TRUE(SamePosition(tree->position, Rebuilt(tree, tree->status[2])));
}

TEST_F(MakeMoveTest, EnPassantCaptureRemovesThePawnBehind) {
  ASSERT_TRUE(SetupFen("4k3/8/8/3pP3/8/8/8/4K3 w - d6"));
  ASSERT_EQ(tree->status[0].enpassant, Sq("d6"));
  const Position before = tree->position;
  const Move m = FindMove(tree, 0, white, "e5", "d6");
  ASSERT_NE(m, 0);
  // The target square d6 is empty, yet the move has to carry a captured pawn, because the victim
  // stands on d5 and is removed from there.
  EXPECT_EQ(Captured(m), pawn);
  MakeMove(tree, 0, m, white);
  EXPECT_EQ(tree->position.board[Sq("d5")], 0);
  EXPECT_EQ(tree->position.board[Sq("d6")], pawn);
  EXPECT_EQ(tree->position.total_pawns[black], 0);
  // Kings are counted here: four men before the capture, three after it.
  EXPECT_EQ(tree->position.total_all_pieces, 3);
  EXPECT_EQ(tree->position.material_evaluation, before.material_evaluation + 100);
  EXPECT_EQ(tree->status[1].reversible, 0);
  EXPECT_TRUE(SamePosition(tree->position, Rebuilt(tree, tree->status[1])));
  UnmakeMove(tree, 0, m, white);
  EXPECT_TRUE(SamePosition(tree->position, before));
}

TEST_F(MakeMoveTest, PromotionCaptureOnH8TakesTheCastlingRight) {
  ASSERT_TRUE(SetupFen("r3k2r/6P1/8/8/8/8/8/4K3 w kq -"));
  const int material = tree->position.material_evaluation;
  const Move m = FindMove(tree, 0, white, "g7", "h8", queen);
  ASSERT_NE(m, 0);
  EXPECT_EQ(Captured(m), rook);
  MakeMove(tree, 0, m, white);
  // Castling rights are two bits, 1 for the king's side and 2 for the queen's side. Black had 3,
  // and losing the rook on h8 leaves 2 although no black man moved.
  EXPECT_EQ(tree->status[1].castle[black], 2);
  // A queen belongs to both slider sets, so h8 must be set in each.
  EXPECT_TRUE(tree->position.rooks_queens & (Bitboard{1} << 63));
  EXPECT_TRUE(tree->position.bishops_queens & (Bitboard{1} << 63));
  // The score is from White's side: the pawn goes (-100), the queen arrives (+970) and the black
  // rook disappears (+500), a net gain of 1370.
  EXPECT_EQ(tree->position.material_evaluation, material - 100 + 970 + 500);
  EXPECT_EQ(tree->position.total_queens[white], 1);
  EXPECT_EQ(tree->position.total_pawns[white], 0);
  EXPECT_EQ(tree->position.total_rooks[black], 1);
  EXPECT_TRUE(SamePosition(tree->position, Rebuilt(tree, tree->status[1])));
}

TEST_F(MakeMoveTest, CastlingMarksThePlyAndTheRootClearsIt) {
  ASSERT_TRUE(SetupFen("r3k2r/8/8/8/8/8/8/R3K2R w KQkq -"));
  // MakeMove at ply 3 starts from the status stored there, so the root's status is copied up
  // before the move is generated and made.
  tree->status[3] = tree->status[0];
  const Move castle = FindMove(tree, 3, white, "e1", "g1");
  ASSERT_NE(castle, 0);
  MakeMove(tree, 3, castle, white);
  // The mark is the negated ply of castling, which tells a side that has castled in this line from
  // one that merely has no rights.
  EXPECT_EQ(tree->status[4].castle[white], -3);
  EXPECT_EQ(tree->position.board[Sq("f1")], rook);
  EXPECT_EQ(tree->position.board[Sq("h1")], 0);
  EXPECT_TRUE(SamePosition(tree->position, Rebuilt(tree, tree->status[4])));
  UnmakeMove(tree, 3, castle, white);

  // At the root the mark must become a plain 0, as the move is now part of the game and not of a
  // search line.
  MakeMoveRoot(tree, FindMove(tree, 0, white, "e1", "c1"), white);
  EXPECT_EQ(tree->status[0].castle[white], 0);
  EXPECT_EQ(tree->status[0].castle[black], 3);
  EXPECT_EQ(tree->position.board[Sq("d1")], rook);
  EXPECT_TRUE(SamePosition(tree->position, Rebuilt(tree, tree->status[0])));
}

TEST_F(MakeMoveTest, RookAndKingMovesLoseRights) {
  ASSERT_TRUE(SetupFen("r3k2r/8/8/8/8/8/8/R3K2R w KQkq -"));
  MakeMoveRoot(tree, FindMove(tree, 0, white, "h1", "h2"), white);
  // Moving the rook from h1 clears bit 1 and leaves 2; moving the one from a8 clears bit 2 and
  // leaves 1. A king move clears both.
  EXPECT_EQ(tree->status[0].castle[white], 2);
  MakeMoveRoot(tree, FindMove(tree, 0, black, "a8", "a7"), black);
  EXPECT_EQ(tree->status[0].castle[black], 1);
  MakeMoveRoot(tree, FindMove(tree, 0, white, "e1", "d1"), white);
  EXPECT_EQ(tree->status[0].castle[white], 0);
  EXPECT_TRUE(SamePosition(tree->position, Rebuilt(tree, tree->status[0])));
}

TEST_F(MakeMoveTest, KeysIndependentOfMoveOrder) {
  const char* order_a[][2] = {{"g1", "f3"}, {"b8", "c6"}, {"b1", "c3"}, {"g8", "f6"}};
  const char* order_b[][2] = {{"b1", "c3"}, {"g8", "f6"}, {"g1", "f3"}, {"b8", "c6"}};
  uint64_t keys[2];
  for (int run = 0; run < 2; run++) {
    // Each run starts afresh, so the two keys differ only if the order of the same four knight
    // moves leaks into the key.
    SetStartPosition();
    int side = white;
    for (auto& mv : run == 0 ? order_a : order_b) {
      MakeMoveRoot(tree, FindMove(tree, 0, side, mv[0], mv[1]), side);
      side ^= 1;
    }
    keys[run] = tree->position.hash_key;
  }
  EXPECT_EQ(keys[0], keys[1]);
}

TEST_F(MakeMoveTest, RootIrreversibleMoveEmptiesRepetitionLists) {
  MakeMoveRoot(tree, FindMove(tree, 0, white, "g1", "f3"), white);
  MakeMoveRoot(tree, FindMove(tree, 0, black, "g8", "f6"), black);
  // Each side has its own list, fed by its own moves, so two plies leave one entry in each.
  EXPECT_EQ(tree->repetition_count[white], 1);
  EXPECT_EQ(tree->repetition_count[black], 1);
  EXPECT_EQ(tree->status[0].reversible, 2);
  // A pawn move can't be undone, so no earlier position can recur and both lists start again from
  // nothing.
  MakeMoveRoot(tree, FindMove(tree, 0, white, "e2", "e4"), white);
  EXPECT_EQ(tree->repetition_count[white], 0);
  EXPECT_EQ(tree->repetition_count[black], 0);
  EXPECT_EQ(tree->status[0].reversible, 0);
}

// A long run of reversible game moves keeps the newest keys in order and
// always leaves room for a full search line below the root.
TEST_F(MakeMoveTest, RepetitionListNeverOverflows) {
  // Eight plies bring every knight home, so the cycle can be repeated for ever without a capture
  // or pawn move. White moves on even indexes, in step with `side`.
  const char* cycle[][2] = {{"g1", "f3"}, {"g8", "f6"}, {"f3", "g1"}, {"f6", "g8"},
                            {"b1", "c3"}, {"b8", "c6"}, {"c3", "b1"}, {"c6", "b8"}};
  std::vector<uint64_t> history[2];
  int side = white;
  for (int n = 0; n < 1000; n++) {
    const auto& mv = cycle[n % 8];
    // Recorded before the move, as this is the key that MakeMoveRoot stores for the mover.
    history[side].push_back(tree->position.hash_key);
    MakeMoveRoot(tree, FindMove(tree, 0, side, mv[0], mv[1]), side);
    for (int s = 0; s < 2; s++) {
      const int count = tree->repetition_count[s];
      ASSERT_LE(count, kRepetitionRootLimit);
      ASSERT_LE(static_cast<size_t>(count), history[s].size());
      // The newest keys, oldest first, end with the last position of that side.
      for (int i = 0; i < count; i++)
        ASSERT_EQ(tree->repetition_list[s][i], history[s][history[s].size() - count + i]);
      // Old keys may be dropped, but once a side has made this many moves its list has to keep at
      // least 50 of them.
      if (history[s].size() >= static_cast<size_t>(kRepetitionKeep)) {
        ASSERT_GE(count, 50);  // a hundred plies
      }
    }
    side ^= 1;
  }
  // The reversible count saturates rather than wrapping back to 0.
  EXPECT_EQ(tree->status[0].reversible, 255);
}

// A caller that lets a list fill up still never writes past it.
TEST_F(MakeMoveTest, FullRepetitionListIsNotOverrun) {
  // Black's row comes directly before White's, so a key written past the end of a full black list
  // would land on White's first entry. The odd values stored below reveal such a write.
  tree->repetition_count[black] = 128;
  tree->repetition_list[white][0] = 0x1234;
  tree->all_pawns = 0x5678;
  const Move m = FindMove(tree, 0, black, "g8", "f6");
  MakeMove(tree, 0, m, black);
  EXPECT_EQ(tree->repetition_list[white][0], 0x1234u);
  EXPECT_EQ(tree->all_pawns, 0x5678u);
  UnmakeMove(tree, 0, m, black);
  // The count has to return to 128 even though there was no room for the key.
  EXPECT_EQ(tree->repetition_count[black], 128);
}

TEST_F(MakeMoveTest, SetChessBitBoardsClearsRepetitionOnlyForTheGameStatus) {
  MakeMoveRoot(tree, FindMove(tree, 0, white, "g1", "f3"), white);
  ASSERT_EQ(tree->repetition_count[white], 1);
  // The copy has the same contents at a different address, so this shows that the address decides
  // whether the lists are emptied.
  PlyStatus copy = tree->status[0];
  SetChessBitBoards(&copy);
  EXPECT_EQ(tree->repetition_count[white], 1);
  SetChessBitBoards(&tree->status[0]);
  EXPECT_EQ(tree->repetition_count[white], 0);
}

TEST_F(MakeMoveTest, StartPositionRebuild) {
  const Position& p = tree->position;
  EXPECT_EQ(p.material_evaluation, 0);
  EXPECT_EQ(p.total_all_pieces, 32);
  EXPECT_EQ(p.total_pieces[white], 31);
  EXPECT_EQ(p.total_pieces[black], 31);
  EXPECT_EQ(p.total_pawns[white], 8);
  EXPECT_EQ(p.king_square[white], 4);
  EXPECT_EQ(p.king_square[black], 60);
  // The low bytes 0x89 and 0x2c are a1, d1, h1 and c1, d1, f1: the queen's square is in both sets.
  EXPECT_EQ(p.rooks_queens, 0x8900000000000089ULL);
  EXPECT_EQ(p.bishops_queens, 0x2c0000000000002cULL);
  // Full rights: no castle terms; the key is the XOR of the men alone.
  uint64_t key = 0, pawn_key = 0;
  // The sign of a board code gives the colour, positive for White, and `code > 0` serves directly
  // as the side index.
  for (int sq = 0; sq < 64; sq++) {
    const int code = p.board[sq];
    if (!code) continue;
    key ^= randoms[code > 0][code > 0 ? code : -code][sq];
    if (code == pawn || code == -pawn) pawn_key ^= randoms[code > 0][pawn][sq];
  }
  EXPECT_EQ(p.hash_key, key);
  EXPECT_EQ(p.pawn_hash_key, pawn_key);
  // Key terms stand for missing rights, so taking both from White adds both of its castling
  // randoms.
  PlyStatus none = tree->status[0];
  none.castle[white] = 0;
  Position rebuilt = Rebuilt(tree, none);
  EXPECT_EQ(rebuilt.hash_key, key ^ castle_random[white][0] ^ castle_random[white][1]);
}

TEST_F(MakeMoveTest, SyncPieceValuesFollowsTheTunableValues) {
  const int saved = knight_value;
  knight_value = 300;
  SyncPieceValues();
  EXPECT_EQ(piece_values[white][knight], 300);
  EXPECT_EQ(piece_values[black][knight], -300);
  EXPECT_EQ(piece_values[white][king], 40000);
  EXPECT_EQ(piece_values[black][king], -40000);
  EXPECT_EQ(piece_values[white][0], 0);
  // The values are global, so the saved one is restored and synced again for later tests. The
  // checks above are EXPECTs, which carry on after a failure, so this is always reached.
  knight_value = saved;
  SyncPieceValues();
  EXPECT_EQ(piece_values[black][knight], -325);
  EXPECT_EQ(piece_values[white][queen], 970);
}

}  // namespace
