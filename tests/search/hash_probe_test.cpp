// The transposition table: probe results, replacement, mate-score handling,
// the score clearing and the key check that catches torn entries.
#include "support/search_fixture.h"

namespace {

constexpr uint64_t kKey = 0x123456789abcdef1ull;

class HashProbeTest : public SearchFixture {
 protected:
  void SetUp() override {
    SearchFixture::SetUp();
    tree->position.hash_key = kKey;  // probes and stores read only the key
  }

  // Stores with the given move recorded the way each bound type takes it.
  void Store(int ply, int depth, int type, int value, Move move, int threat = 0) {
    // The move goes into both current_move and the variation, so callers need not know which of
    // the two a given entry type is read from.
    tree->current_move[ply] = move;
    tree->pv[ply].pathl = static_cast<uint8_t>(ply);
    tree->pv[ply].path[ply] = move;
    HashStore(tree, ply, depth, white, type, value, threat);
  }

  // Probes for White. On a hit alpha may be overwritten with the stored score, so callers set it
  // afresh before each probe.
  int Probe(int ply, int depth, int* alpha, int beta, int* threat = nullptr) {
    int t = 0;
    const int result = HashProbe(tree, ply, depth, white, alpha, beta, threat ? threat : &t);
    return result;
  }

  // The low bits of the key choose the bucket. A key that differs from kKey only above bit 31
  // therefore lands in the same one.
  HashBucket& Bucket() {
    return trans_ref[static_cast<uint32_t>(kKey) & static_cast<uint32_t>(hash_mask)];
  }
  // Entry 0 is the preferred one, so the result is 1 or 2, picked by the key bit just above the
  // index bits. With log_hash at 16 that is bit 16, which is 0 in kKey, giving entry 1.
  int ReplacedSlot(uint64_t key) {
    return 1 + static_cast<int>((static_cast<uint32_t>(key) >> log_hash) & 1);
  }
};

const Move kMoveA = MakeMoveWord(12, 28, pawn);
const Move kMoveB = MakeMoveWord(6, 21, knight);

TEST_F(HashProbeTest, ExactEntryGivesScoreMoveAndThreat) {
  Store(2, 20, kHashExactType, 57, kMoveA, 1);
  int alpha = -100, threat = 0;
  EXPECT_EQ(Probe(2, 20, &alpha, 100, &threat), kHashExact);
  EXPECT_EQ(alpha, 57);
  EXPECT_EQ(tree->hash_move[2], kMoveA);
  EXPECT_EQ(threat, 1);
}

// A lower bound of 80 proves a fail high against beta 50 but says nothing final against beta 90.
// An upper bound of -30 proves a fail low once alpha is -20.
TEST_F(HashProbeTest, BoundsCutOnlyOnTheirSide) {
  Store(2, 20, kHashLower, 80, kMoveA);
  int alpha = -100;
  EXPECT_EQ(Probe(2, 20, &alpha, 50), kHashLowerCut);
  alpha = -100;
  EXPECT_EQ(Probe(2, 20, &alpha, 90), kHashNothing);
  EXPECT_EQ(tree->hash_move[2], kMoveA) << "a lower bound keeps its refutation move";

  // Empties the table so that the lower bound stored above cannot answer the next probe.
  InitializeHashTables();
  Store(2, 20, kHashUpper, -30, kMoveA);
  alpha = -20;
  EXPECT_EQ(Probe(2, 20, &alpha, 100), kHashUpperCut);
  EXPECT_EQ(tree->hash_move[2], 0) << "an upper bound stores no move";
}

TEST_F(HashProbeTest, ShallowEntrySuppliesTheMoveAndMayRuleOutTheNullMove) {
  Store(2, 20, kHashUpper, 10, kMoveA);
  int alpha = 0;
  // Too shallow to cut at depth 24, but deep enough for the null search (24 - 12).
  EXPECT_EQ(Probe(2, 24, &alpha, 100), kHashAvoidNull);
  alpha = 0;
  // The null search would now need depth 40 - 12 = 28, more than the 20 stored, so the entry no
  // longer helps.
  EXPECT_EQ(Probe(2, 40, &alpha, 100), kHashNothing);
}

// A score of 32763 found at ply 3 means mate at ply 5, two plies below the node. Met again at ply
// 5, the same node mates at ply 7, so the probe must return 32768 - 7 = 32761. Negative mate
// scores mirror this.
TEST_F(HashProbeTest, MateScoresAreStoredRelativeToTheNode) {
  Store(3, 8, kHashExactType, 32763, kMoveA);
  int alpha = 0;
  EXPECT_EQ(Probe(5, 8, &alpha, 32768), kHashExact);
  EXPECT_EQ(alpha, 32761);
  InitializeHashTables();
  Store(3, 8, kHashExactType, -32763, kMoveA);
  alpha = -32768;
  EXPECT_EQ(Probe(5, 8, &alpha, 0), kHashExact);
  EXPECT_EQ(alpha, -32761);
}

// An entry of this depth answers even a depth 40 probe, and has its own result code so that the
// caller can tell it from an ordinary exact score.
TEST_F(HashProbeTest, TableDepthMarksAnEndgameTableResult) {
  Store(2, kTableDepth, kHashExactType, 0, 0);
  int alpha = -50;
  EXPECT_EQ(Probe(2, 40, &alpha, 50), kHashExactTable);
}

// Both stores share one table age, so the depth 10 result may not push the depth 20 entry out of
// entry 0.
TEST_F(HashProbeTest, ShallowerStoreOfTheSameSearchGoesToTheReplacedEntry) {
  Store(2, 20, kHashLower, 40, kMoveA);  // entry 0 (it held the empty entry of age 7)
  Store(2, 10, kHashExactType, 60, kMoveB);
  HashEntry& replaced = Bucket().entries[ReplacedSlot(kKey)];
  EXPECT_EQ(replaced.key ^ replaced.contents, kKey);
  // Entry 0's lower bound does not reach beta; entry 1's exact score answers,
  // while the hash move stays entry 0's.
  int alpha = -100;
  EXPECT_EQ(Probe(2, 10, &alpha, 100), kHashExact);
  EXPECT_EQ(alpha, 60);
  EXPECT_EQ(tree->hash_move[2], kMoveA);
}

TEST_F(HashProbeTest, DisplacedEntryMovesToItsOwnReplacedSlot) {
  // Bit 40 lies above the 32 bits that Bucket and ReplacedSlot look at, so only the full key tells
  // the two positions apart.
  const uint64_t other = kKey ^ (uint64_t{1} << 40);  // same bucket, same replaced slot
  shared->table_age = 1;
  tree->position.hash_key = other;
  Store(2, 30, kHashExactType, 11, kMoveB);
  shared->table_age = 2;  // a new search: entry 0 loses its preference
  tree->position.hash_key = kKey;
  Store(2, 4, kHashExactType, 22, kMoveA);
  HashEntry& first = Bucket().entries[0];
  EXPECT_EQ(first.key ^ first.contents, kKey);
  tree->position.hash_key = other;
  int alpha = -100;
  // The older result is still found at its full depth of 30, which shows that it was moved and not
  // overwritten by the depth 4 store.
  EXPECT_EQ(Probe(2, 30, &alpha, 100), kHashExact);
  EXPECT_EQ(alpha, 11);
}

TEST_F(HashProbeTest, KeyWordHoldsKeyXorContents) {
  Store(2, 20, kHashExactType, 5, kMoveA);
  const HashEntry& first = Bucket().entries[0];
  EXPECT_NE(first.key, kKey) << "a plain key would let a torn entry pass";
  EXPECT_EQ(first.key ^ first.contents, kKey);
}

TEST_F(HashProbeTest, TornEntryIsRejected) {
  const uint64_t other = kKey ^ (uint64_t{1} << 40);
  Store(2, 20, kHashExactType, 5, kMoveA);
  const HashEntry mine = Bucket().entries[0];
  // Ages the first entry so that the second store also goes to entry 0, where it is copied from.
  shared->table_age = 2;
  tree->position.hash_key = other;
  Store(2, 20, kHashExactType, -7, kMoveB);
  const HashEntry theirs = Bucket().entries[0];
  // Removes both intact entries; otherwise a probe could succeed through one of them and hide what
  // happens to the mixed entry.
  InitializeHashTables();
  // Half of one write and half of the other, as two racing threads can leave it.
  Bucket().entries[0].contents = theirs.contents;
  // The XOR now gives kKey ^ mine.contents ^ theirs.contents. The two contents differ in score and
  // move, so this matches neither position's key.
  Bucket().entries[0].key = mine.key;
  for (uint64_t key : {kKey, other}) {
    // Neither position may accept the mixture, so both are probed, and alpha and the hash move
    // must come back without a trace of it.
    tree->position.hash_key = key;
    int alpha = -100;
    EXPECT_EQ(Probe(2, 20, &alpha, 100), kHashNothing);
    EXPECT_EQ(tree->hash_move[2], 0);
    EXPECT_EQ(alpha, -100);
  }
}

TEST_F(HashProbeTest, ClearingScoresKeepsTheMoves) {
  Store(2, 20, kHashLower, 300, kMoveA);
  ClearHashTableScores(0);
  int alpha = -100;
  // Before the clearing, the bound of 300 at depth 20 would have cut against beta 100 at depth 4,
  // so getting nothing proves that the score is gone.
  EXPECT_EQ(Probe(2, 4, &alpha, 100), kHashNothing);
  EXPECT_EQ(tree->hash_move[2], kMoveA);
  const HashEntry& first = Bucket().entries[0];
  // The key word is mixed with the contents, so changing the contents requires rewriting the key
  // word too, or the entry could not be found again.
  EXPECT_EQ(first.key ^ first.contents, kKey) << "clearing must keep the key check intact";
}

TEST_F(HashProbeTest, StorePVPlantsAMoveWithoutAScore) {
  tree->pv[3].path[3] = kMoveB;
  HashStorePV(tree, 3, white);
  int alpha = -100;
  // Even a depth 0 probe gets no score from a planted entry, just the move.
  EXPECT_EQ(Probe(3, 0, &alpha, 100), kHashNothing);
  EXPECT_EQ(tree->hash_move[3], kMoveB);

  shared->table_age = 1;
  Store(3, 20, kHashExactType, 42, kMoveA);
  shared->table_age = 3;
  tree->pv[3].path[3] = kMoveB;
  // The position already has an entry, so only its move is exchanged; score 42 and depth 20 stay
  // usable, although the table age has moved from 1 to 3.
  HashStorePV(tree, 3, white);
  alpha = -100;
  EXPECT_EQ(Probe(3, 20, &alpha, 100), kHashExact);
  EXPECT_EQ(alpha, 42) << "the stored score survives";
  EXPECT_EQ(tree->hash_move[3], kMoveB);
}

TEST_F(HashProbeTest, BlackToMoveUsesTheComplementedKey) {
  Store(2, 20, kHashExactType, 9, kMoveA);
  int alpha = -100, threat = 0;
  // Only the side to move differs from the store, so a hit here would hand White's score to Black.
  EXPECT_EQ(HashProbe(tree, 2, 20, black, &alpha, 100, &threat), kHashNothing);
}

}  // namespace
