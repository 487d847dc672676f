// Probing and storing the transposition table.
//
// The table is shared by every search thread without locks, so an entry can
// be torn: its two words written by different threads. The key word of an
// entry therefore holds the position's key XOR the contents word; a probe
// trusts an entry only when key ^ contents gives back the key it looks for,
// which a torn entry fails. Every writer of either word keeps that relation
// (an emptied entry, contents 0xe000000000000000 and key 0, decodes to a key
// no real position is expected to have). A move read from the table is still
// checked against the board before it is played (NextMove, NextEvasion).
#pragma once

#include <cstdint>

#include "board/random.h"
#include "search/hash.h"
#include "search/records.h"

// HashProbe results.
enum HashResult : int {
  kHashNothing = 0,
  kHashLowerCut = 1,    // the caller returns beta
  kHashUpperCut = 2,    // the caller returns alpha
  kHashExact = 3,       // alpha holds the score
  kHashAvoidNull = 4,   // a null move would not fail high here
  kHashExactTable = 5,  // an endgame-table score; alpha holds it
};

// Bound types stored.
enum HashType : int { kHashMoveOnly = 0, kHashLower = 1, kHashUpper = 2, kHashExactType = 3 };

// Field layout of the contents word.
constexpr uint64_t kHashScoreMask = 0x1ffff;
constexpr int kHashDepthShift = 17;
constexpr uint64_t kHashDepthMask = 0x7fff;
constexpr int kHashMoveShift = 32;
constexpr uint64_t kHashMoveMask = 0x1fffff;
constexpr int kHashThreatShift = 58;
constexpr int kHashTypeShift = 59;
constexpr int kHashAgeShift = 61;
constexpr int kTableDepth = 256;  // depth that marks an endgame-table result

// Looks up tree's position with `wtm` to move; sets hash_move[ply] (0 when no
// entry matches) and, on a match, *threat. May change *alpha (exact results).
int HashProbe(SearchState* tree, int ply, int depth, int wtm, int* alpha, int beta, int* threat);

// Stores a result of `depth` quarter plies for tree's position.
void HashStore(SearchState* tree, int ply, int depth, int wtm, int type, int value, int threat);

// Puts pv[ply].path[ply] into the entry of tree's position without changing a
// stored score.
void HashStorePV(SearchState* tree, int ply, int wtm);

// Every entry keeps its move, depth, threat and age but loses score and bound;
// with `clear_pawn` the pawn hash table is emptied as well.
void ClearHashTableScores(int clear_pawn);

// The key a position is stored under.
inline uint64_t HashKeyOf(const SearchState* tree, int wtm) {
  return wtm ? tree->position.hash_key : ~tree->position.hash_key;
}

// Starts loading the bucket of a key (a bucket may span two cache lines), so
// that the probe a little later finds it in cache.
inline void HashPrefetchKey(uint64_t key) {
  const HashBucket* bucket =
      trans_ref + (static_cast<uint32_t>(key) & static_cast<uint32_t>(hash_mask));
  __builtin_prefetch(bucket);
  __builtin_prefetch(reinterpret_cast<const char*>(bucket) + sizeof(HashBucket) - 1);
}

// The same for tree's position with `wtm` to move.
inline void HashPrefetch(const SearchState* tree, int wtm) {
  HashPrefetchKey(HashKeyOf(tree, wtm));
}

// The key the position after `move` (by `wtm`, at `ply`) is stored under,
// close enough to prefetch its bucket before the move is made: the pieces'
// squares and the en passant square that goes; castling rights, a new en
// passant square and the square of a pawn taken en passant are left out,
// which costs at worst a useless prefetch. A move word from the table may be
// garbage, so its piece codes are masked into the tables.
inline uint64_t ChildKeyGuess(const SearchState* tree, int ply, int wtm, Move move) {
  const int from = From(move), to = To(move);
  const int piece = Piece(move) % 7, captured = Captured(move) % 7, promote = Promote(move) % 7;
  uint64_t key = tree->position.hash_key ^ enpassant_random[tree->status[ply].enpassant & 63];
  key ^= randoms[wtm][piece][from] ^ randoms[wtm][promote ? promote : piece][to] ^
         randoms[wtm ^ 1][captured][to];  // type 0 is all zero
  return wtm ? ~key : key;                // the other side is to move there
}
