// Transposition-table probe and store: one depth-preferred entry and two
// always-replaced entries per 48-byte bucket. The words are read and written
// with relaxed atomic accesses (plain moves on this machine) because other
// threads race on them by design; see hash_probe.h for the key check.
#include "search/hash_probe.h"

#include <atomic>

#include "board/masks.h"
#include "search/search.h"

namespace {

struct EntryWords {
  uint64_t contents;
  uint64_t key;  // the real key, decoded
};

// Relaxed access keeps each 64-bit word whole but gives no order between the two words of an
// entry, so a reader can see halves of two different stores.
inline uint64_t LoadWord(uint64_t& word) {
  return std::atomic_ref<uint64_t>(word).load(std::memory_order_relaxed);
}
inline void StoreWord(uint64_t& word, uint64_t value) {
  std::atomic_ref<uint64_t>(word).store(value, std::memory_order_relaxed);
}

// The key word holds key ^ contents, so XOR with the contents just read restores the key. If the
// contents C1 of one store meet the key word K2 ^ C2 of another, the result is K2 ^ C2 ^ C1, which
// equals K2 only when C1 and C2 are the same.
inline EntryWords Load(HashEntry& e) {
  const uint64_t contents = LoadWord(e.contents);
  const uint64_t key = LoadWord(e.key);
  return {contents, key ^ contents};
}

// Both words must be written together: changing the contents alone would make the entry decode to
// a different key.
inline void Store(HashEntry& e, uint64_t key, uint64_t contents) {
  StoreWord(e.contents, contents);
  StoreWord(e.key, key ^ contents);
}

inline HashBucket& BucketOf(uint64_t key) {
  return trans_ref[static_cast<uint32_t>(key) & static_cast<uint32_t>(hash_mask)];
}

// The always-replaced entry of a key: 1 + bit log_hash of its low 32 bits.
inline int ReplacedIndex(uint64_t key) {
  // This is the first key bit above those that pick the bucket. With log_hash 16, bits 0-15 choose
  // the bucket and bit 16 chooses entry 1 or 2.
  return 1 + static_cast<int>((static_cast<uint32_t>(key) >> log_hash) & 1);
}

// The offset keeps the stored field non-negative: a score of -100 is stored as 65436 and comes
// back as -100.
inline int ScoreOf(uint64_t c) { return static_cast<int>(c & kHashScoreMask) - 65536; }
inline int DepthOf(uint64_t c) { return static_cast<int>((c >> kHashDepthShift) & kHashDepthMask); }
inline Move MoveOf(uint64_t c) { return static_cast<Move>((c >> kHashMoveShift) & kHashMoveMask); }
inline int ThreatOf(uint64_t c) { return static_cast<int>((c >> kHashThreatShift) & 1); }
inline int TypeOf(uint64_t c) { return static_cast<int>((c >> kHashTypeShift) & 3); }
inline int AgeOf(uint64_t c) { return static_cast<int>(c >> kHashAgeShift); }

constexpr uint64_t kAgeBits = uint64_t{7} << kHashAgeShift;
constexpr uint64_t kMoveBits = kHashMoveMask << kHashMoveShift;

// Mate scores are kept relative to the node that stores them.
inline int ScoreFromTable(int score, int ply) {
  if (score > kMateBound) return score - ply + 1;
  if (score < -kMateBound) return score + ply - 1;
  return score;
}
// The inverse of ScoreFromTable at the same ply. A mate score v stored at ply 5 goes in as v + 4;
// read at ply 3 it comes out as v + 2, because the mate is two plies nearer the root there.
inline int ScoreToTable(int value, int ply) {
  if (value > kMateBound) return value + ply - 1;
  if (value < -kMateBound) return value - ply + 1;
  return value;
}

// Marks a matching entry as used in the present age, which HashStore consults before replacing
// entry 0. An entry already of that age is not written, sparing the other threads a needless cache
// line transfer.
inline void TouchAge(HashEntry& e, const EntryWords& w, int age) {
  if (AgeOf(w.contents) == age) return;
  Store(e, w.key, (w.contents & ~kAgeBits) | (static_cast<uint64_t>(age) << kHashAgeShift));
}

// The cutoffs an entry of sufficient depth gives; kHashNothing when none.
inline int Cutoff(uint64_t c, int ply, int* alpha, int beta) {
  const int type = TypeOf(c);
  const int score = ScoreFromTable(ScoreOf(c), ply);
  switch (type) {
    case kHashUpper:
      if (score <= *alpha) return kHashUpperCut;
      break;
    case kHashExactType:
      *alpha = score;
      // An exact score is handed back through alpha; an entry at kTableDepth gets its own result
      // code.
      return DepthOf(c) == kTableDepth ? kHashExactTable : kHashExact;
    case kHashLower:
      if (score >= beta) return kHashLowerCut;
      break;
    default:
      break;
  }
  return kHashNothing;
}

// A null move cannot fail high where an upper bound or exact score deep
// enough for the null search lies below beta.
inline bool NullPointless(uint64_t c, int depth, int reduction, int beta) {
  // The bit test accepts both upper bounds and exact scores, as the exact type includes the upper
  // bit.
  return (TypeOf(c) & kHashUpper) && DepthOf(c) >= depth - reduction && ScoreOf(c) < beta;
}

}  // namespace

int HashProbe(SearchState* tree, int ply, int depth, int wtm, int* alpha, int beta, int* threat) {
  // Cleared first, so that a miss leaves no move from an earlier node at this ply.
  tree->hash_move[ply] = 0;
  const int pieces = tree->position.total_pieces[wtm];
  const int reduction = depth >= 25 && pieces >= 10 ? null_max : null_min;
  const uint64_t key = HashKeyOf(tree, wtm);
  HashBucket& bucket = BucketOf(key);
  const int age = shared->table_age;
  int result = kHashNothing;

  HashEntry& first = bucket.entries[0];
  const EntryWords w0 = Load(first);
  if (w0.key == key) {
    TouchAge(first, w0, age);
    tree->hash_move[ply] = MoveOf(w0.contents);
    *threat = ThreatOf(w0.contents);
    if (NullPointless(w0.contents, depth, reduction, beta)) result = kHashAvoidNull;
    if (DepthOf(w0.contents) >= depth) {
      const int cut = Cutoff(w0.contents, ply, alpha, beta);
      // This test relies on kHashNothing being zero. Without a cutoff the probe goes on to the
      // second entry, keeping any kHashAvoidNull already found.
      if (cut) return cut;
    }
  }

  HashEntry& other = bucket.entries[ReplacedIndex(key)];
  const EntryWords w1 = Load(other);
  if (w1.key == key) {
    TouchAge(other, w1, age);
    // The move from the depth-preferred entry wins; this one only fills a gap. The threat flag, in
    // contrast, is overwritten by the later match, and stays as the caller set it when neither
    // entry matches.
    if (!tree->hash_move[ply]) tree->hash_move[ply] = MoveOf(w1.contents);
    *threat = ThreatOf(w1.contents);
    if (NullPointless(w1.contents, depth, reduction, beta)) result = kHashAvoidNull;
    if (DepthOf(w1.contents) >= depth) {
      const int cut = Cutoff(w1.contents, ply, alpha, beta);
      if (cut) return cut;
    }
  }
  return result;
}

void HashStore(SearchState* tree, int ply, int depth, int wtm, int type, int value, int threat) {
  Move move = 0;
  if (type == kHashExactType) {
    // The path is read only when it reaches this ply; otherwise the entry is stored without a
    // move. Upper bounds also store move 0.
    if (tree->pv[ply].pathl >= ply) move = tree->pv[ply].path[ply];
  } else if (type == kHashLower) {
    move = tree->current_move[ply];
  }
  const int age = shared->table_age;
  const uint64_t contents = static_cast<uint64_t>(ScoreToTable(value, ply) + 65536) |
                            (static_cast<uint64_t>(depth & kHashDepthMask) << kHashDepthShift) |
                            (static_cast<uint64_t>(move & kHashMoveMask) << kHashMoveShift) |
                            (static_cast<uint64_t>(threat ? 1 : 0) << kHashThreatShift) |
                            (static_cast<uint64_t>(type & 3) << kHashTypeShift) |
                            (static_cast<uint64_t>(age & 7) << kHashAgeShift);
  const uint64_t key = HashKeyOf(tree, wtm);
  HashBucket& bucket = BucketOf(key);
  HashEntry& first = bucket.entries[0];
  const EntryWords w0 = Load(first);
  const int a0 = AgeOf(w0.contents);
  // Entry 0 is kept only against a shallower result, and only while its age is 0 or current.
  // Against a stored depth of 9 from this age, a new depth of 6 goes to the always-replaced entry,
  // while a new 9 takes entry 0.
  if ((a0 == 0 || a0 == age) && depth < DepthOf(w0.contents)) {
    Store(bucket.entries[ReplacedIndex(key)], key, contents);
    return;
  }
  // Entry 0 gives way: it moves to the always-replaced entry of its own key.
  if (w0.key != key) Store(bucket.entries[ReplacedIndex(w0.key)], w0.key, w0.contents);
  Store(first, key, contents);
}

void HashStorePV(SearchState* tree, int ply, int wtm) {
  const uint64_t move_bits = static_cast<uint64_t>(tree->pv[ply].path[ply] & kHashMoveMask)
                             << kHashMoveShift;
  const uint64_t key = HashKeyOf(tree, wtm);
  HashBucket& bucket = BucketOf(key);
  HashEntry& first = bucket.entries[0];
  const EntryWords w0 = Load(first);
  // Only the move bits change, so the score, depth and type already found stay usable. A matching
  // entry 0 of age 0 is passed over, and the move goes to the always-replaced entry instead.
  if (w0.key == key && AgeOf(w0.contents) != 0) {
    Store(first, key, (w0.contents & ~kMoveBits) | move_bits);
    return;
  }
  HashEntry& other = bucket.entries[ReplacedIndex(key)];
  const EntryWords w1 = Load(other);
  if (w1.key == key) {
    Store(other, key, (w1.contents & ~kMoveBits) | move_bits);
    return;
  }
  // With no match, a new entry is made to carry the move: 65536 encodes score 0, and depth and
  // type stay 0.
  Store(other, key,
        move_bits | (static_cast<uint64_t>(shared->table_age & 7) << kHashAgeShift) | 65536);
}

void ClearHashTableScores(int clear_pawn) {
  if (trans_ref) {
    for (uint64_t b = 0; b < hash_table_size; b++) {
      for (HashEntry& e : trans_ref[b].entries) {
        const EntryWords w = Load(e);
        // Going through Store re-encodes the key word for the changed contents, so the entry still
        // matches its position; 65536 is the encoding of score 0.
        Store(e, w.key, (w.contents & mask_clear_entry) | 65536);
      }
    }
  }
  if (clear_pawn && pawn_hash_table)
    for (uint64_t i = 0; i < pawn_hash_table_size; i++) ClearPawnHashEntry(pawn_hash_table[i]);
  // This pawn entry lies outside the table, so clearing the table does not reach it. Its key is
  // reset whatever clear_pawn says.
  if (shared && shared->blocks[0]) shared->blocks[0]->pawn_entry.key = 0;
}
