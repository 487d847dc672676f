// Walks the positions of a tablebase table for the index tests, the full
// enumeration check and the table generator: the men of a table from its
// name, a small independent legality test (the side not to move is not in
// check, pawns on ranks 2-7), and the class of a position under the board's
// symmetries, so that "same index" can be checked against "same position".
#pragma once

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "egtb/index/squares.h"

namespace table_walk {

// White's and Black's men (piece types 1-5, kings not listed) of a table name
// such as "kqpkq", in the name's order.
struct Material {
  std::vector<int> white, black;
  bool pawns() const {
    return std::count(white.begin(), white.end(), 1) + std::count(black.begin(), black.end(), 1) >
           0;
  }
  bool both_pawns() const {
    return std::count(white.begin(), white.end(), 1) > 0 &&
           std::count(black.begin(), black.end(), 1) > 0;
  }
};

inline int TypeOfLetter(char c) {
  switch (c) {
    case 'p':
      return 1;
    case 'n':
      return 2;
    case 'b':
      return 3;
    case 'r':
      return 4;
    case 'q':
      return 5;
    default:
      return 0;
  }
}

inline Material MaterialOf(const char* name) {
  Material m;
  const char* second = std::strchr(name + 1, 'k');
  for (const char* p = name + 1; p < second; p++) m.white.push_back(TypeOfLetter(*p));
  for (const char* p = second + 1; *p; p++) m.black.push_back(TypeOfLetter(*p));
  return m;
}

// A position as the index functions see it: squares of White's and Black's
// men in material order, kings, side to move, en passant square (or 127).
struct Placement {
  int wk = 0, bk = 0;
  int w[3] = {0, 0, 0};
  int b[3] = {0, 0, 0};
  int white_to_move = 1;
  unsigned ep = kNoEnPassant;
};

inline int FileOf(int sq) { return sq & 7; }
inline int RankOf(int sq) { return sq >> 3; }

// 1 when a man of `type` of `white` on `from` attacks `target`, with `occupied`
// the occupied squares (bit per square).
inline bool Attacks(int type, bool white, int from, int target, uint64_t occupied) {
  const int df = FileOf(target) - FileOf(from), dr = RankOf(target) - RankOf(from);
  const int adf = std::abs(df), adr = std::abs(dr);
  switch (type) {
    case 1:
      return adf == 1 && dr == (white ? 1 : -1);
    case 2:
      return (adf == 1 && adr == 2) || (adf == 2 && adr == 1);
    case 6:
      return adf <= 1 && adr <= 1 && (adf | adr);
    default:
      break;
  }
  const bool diagonal = adf == adr && adf != 0, straight = (adf == 0) != (adr == 0);
  if (type == 3 && !diagonal) return false;
  if (type == 4 && !straight) return false;
  if (type == 5 && !diagonal && !straight) return false;
  const int step = (dr > 0 ? 8 : dr < 0 ? -8 : 0) + (df > 0 ? 1 : df < 0 ? -1 : 0);
  for (int sq = from + step; sq != target; sq += step)
    if (occupied >> sq & 1) return false;
  return true;
}

inline uint64_t Occupancy(const Material& m, const Placement& p) {
  uint64_t occ = (1ull << p.wk) | (1ull << p.bk);
  for (size_t i = 0; i < m.white.size(); i++) occ |= 1ull << p.w[i];
  for (size_t i = 0; i < m.black.size(); i++) occ |= 1ull << p.b[i];
  return occ;
}

// 1 when `white_side`'s king stands attacked.
inline bool InCheck(const Material& m, const Placement& p, bool white_side) {
  const uint64_t occ = Occupancy(m, p);
  const int king = white_side ? p.wk : p.bk;
  const std::vector<int>& men = white_side ? m.black : m.white;
  const int* squares = white_side ? p.b : p.w;
  if (Attacks(6, !white_side, white_side ? p.bk : p.wk, king, occ)) return true;
  for (size_t i = 0; i < men.size(); i++)
    if (Attacks(men[i], !white_side, squares[i], king, occ)) return true;
  return false;
}

// The men on distinct squares, pawns on ranks 2-7, the side not to move not in
// check. Kings standing next to each other are caught by the check test.
inline bool Legal(const Material& m, const Placement& p) {
  const int count = 2 + static_cast<int>(m.white.size() + m.black.size());
  if (std::popcount(Occupancy(m, p)) != count) return false;
  for (size_t i = 0; i < m.white.size(); i++)
    if (m.white[i] == 1 && (p.w[i] < 8 || p.w[i] >= 56)) return false;
  for (size_t i = 0; i < m.black.size(); i++)
    if (m.black[i] == 1 && (p.b[i] < 8 || p.b[i] >= 56)) return false;
  return !InCheck(m, p, !p.white_to_move);
}

// The en passant squares the side to move may take on: the opponent's pawn
// just made a double step past it (both squares it crossed free) and a pawn
// of the side to move stands beside it.
inline std::vector<unsigned> EnPassantSquares(const Material& m, const Placement& p) {
  std::vector<unsigned> squares;
  const uint64_t occ = Occupancy(m, p);
  const std::vector<int>& movers = p.white_to_move ? m.white : m.black;
  const std::vector<int>& others = p.white_to_move ? m.black : m.white;
  const int* mover_sq = p.white_to_move ? p.w : p.b;
  const int* other_sq = p.white_to_move ? p.b : p.w;
  for (size_t i = 0; i < others.size(); i++) {
    if (others[i] != 1) continue;
    const int pawn = other_sq[i];
    if (RankOf(pawn) != (p.white_to_move ? 4 : 3)) continue;
    const int ep = pawn + (p.white_to_move ? 8 : -8), origin = pawn + (p.white_to_move ? 16 : -16);
    if ((occ >> ep & 1) || (occ >> origin & 1)) continue;
    bool beside = false;
    for (size_t j = 0; j < movers.size(); j++)
      if (movers[j] == 1 && RankOf(mover_sq[j]) == RankOf(pawn) &&
          std::abs(FileOf(mover_sq[j]) - FileOf(pawn)) == 1)
        beside = true;
    if (beside) squares.push_back(static_cast<unsigned>(ep));
  }
  return squares;
}

inline void ToLists(const Material& m, const Placement& p, PieceSquareList& white,
                    PieceSquareList& black) {
  white.fill(0);
  black.fill(0);
  white[kKingSlot] = static_cast<unsigned>(p.wk);
  black[kKingSlot] = static_cast<unsigned>(p.bk);
  int used[6] = {0, 0, 0, 0, 0, 0};
  for (size_t i = 0; i < m.white.size(); i++)
    white[PieceSlot(m.white[i], used[m.white[i]]++)] = static_cast<unsigned>(p.w[i]);
  std::fill(used, used + 6, 0);
  for (size_t i = 0; i < m.black.size(); i++)
    black[PieceSlot(m.black[i], used[m.black[i]]++)] = static_cast<unsigned>(p.b[i]);
}

// The lists with each side's men in the reverse order: like men must give the
// same index whichever slot each takes.
inline void ToListsReversed(const Material& m, const Placement& p, PieceSquareList& white,
                            PieceSquareList& black) {
  Placement r = p;
  std::reverse(r.w, r.w + m.white.size());
  std::reverse(r.b, r.b + m.black.size());
  Material rm = m;
  std::reverse(rm.white.begin(), rm.white.end());
  std::reverse(rm.black.begin(), rm.black.end());
  ToLists(rm, r, white, black);
}

// Square maps of the board's symmetries: pawn tables keep only the mirror in
// the d/e line, pawnless ones all eight.
inline int MapSquare(int sym, int sq) {
  if (sym & 1) sq ^= 7;
  if (sym & 2) sq ^= 56;
  if (sym & 4) sq = (sq & 7) * 8 + (sq >> 3);
  return sq;
}

// The placement under one symmetry, en passant square included.
inline Placement Mapped(const Placement& p, int sym) {
  Placement q = p;
  q.wk = MapSquare(sym, p.wk);
  q.bk = MapSquare(sym, p.bk);
  for (int i = 0; i < 3; i++) {
    q.w[i] = MapSquare(sym, p.w[i]);
    q.b[i] = MapSquare(sym, p.b[i]);
  }
  if (p.ep != kNoEnPassant) q.ep = static_cast<unsigned>(MapSquare(sym, int(p.ep)));
  return q;
}

// Both kings on one long diagonal: the normalisation leaves the other men as
// they are, so a reflection in that diagonal may change the index.
inline bool KingsOnOneLongDiagonal(const Placement& p) {
  auto main = [](int s) { return (s & 7) == (s >> 3); };
  auto anti = [](int s) { return (s & 7) + (s >> 3) == 7; };
  return (main(p.wk) && main(p.bk)) || (anti(p.wk) && anti(p.bk));
}

// Code of the position under one symmetry: like men sorted, six bits a square.
inline uint64_t Encode(const Material& m, const Placement& p, int sym) {
  auto side = [&](const std::vector<int>& types, const int* squares, uint64_t code) {
    int sq[3] = {0, 0, 0};
    const size_t n = std::min<size_t>(types.size(), 3);
    for (size_t i = 0; i < n; i++) sq[i] = MapSquare(sym, squares[i]);
    // Like men stand next to each other in material order: sort each run.
    for (size_t i = 0; i < n; i++)
      for (size_t j = i + 1; j < n; j++)
        if (types[j] == types[i] && sq[j] < sq[i]) std::swap(sq[i], sq[j]);
    for (size_t i = 0; i < n; i++) code = code * 64 + static_cast<uint64_t>(sq[i]);
    return code;
  };
  // K1 first: the smallest code of a class then has K1 where the
  // normalisation puts it.
  const int k1 = p.white_to_move ? p.wk : p.bk, k2 = p.white_to_move ? p.bk : p.wk;
  uint64_t code =
      static_cast<uint64_t>(MapSquare(sym, k1)) * 64 + static_cast<uint64_t>(MapSquare(sym, k2));
  code = side(m.white, p.w, code);
  code = side(m.black, p.b, code);
  const uint64_t ep = p.ep == kNoEnPassant ? 64 : static_cast<uint64_t>(MapSquare(sym, p.ep));
  return code * 65 + ep;
}

// The smallest code over the symmetries: equal for exactly the images of one
// another.
inline uint64_t ClassOf(const Material& m, const Placement& p) {
  uint64_t best = ~0ull;
  const int symmetries = m.pawns() ? 2 : 8;
  for (int sym = 0; sym < symmetries; sym++) best = std::min(best, Encode(m, p, sym));
  return best;
}

// Calls f(placement) for every legal position of the table with the given side
// to move whose king K1 stands in `k1_squares` and K2 in `k2_squares` (a bit
// per square), each
// unordered set of like men once, en passant variants included.
template <typename F>
void ForEachPosition(const Material& m, int white_to_move, uint64_t k1_squares, F&& f,
                     uint64_t k2_squares = ~0ull) {
  const int nw = static_cast<int>(m.white.size()), nb = static_cast<int>(m.black.size());
  const int n = nw + nb;
  std::vector<int> types(m.white);
  types.insert(types.end(), m.black.begin(), m.black.end());
  Placement p;
  p.white_to_move = white_to_move;
  int sq[5] = {0, 0, 0, 0, 0};
  auto place = [&](auto&& self, int i) -> void {
    if (i == n) {
      for (int j = 0; j < nw; j++) p.w[j] = sq[j];
      for (int j = 0; j < nb; j++) p.b[j] = sq[nw + j];
      p.ep = kNoEnPassant;
      if (!Legal(m, p)) return;
      f(static_cast<const Placement&>(p));
      if (m.both_pawns())
        for (unsigned ep : EnPassantSquares(m, p)) {
          p.ep = ep;
          f(static_cast<const Placement&>(p));
        }
      return;
    }
    const bool pawn = types[i] == 1;
    // Like men of one side next to each other: only increasing squares.
    const bool like_before = i > 0 && i != nw && types[i - 1] == types[i];
    int from = pawn ? 8 : 0;
    if (like_before) from = std::max(from, sq[i - 1] + 1);
    for (int s = from; s < (pawn ? 56 : 64); s++) {
      sq[i] = s;
      self(self, i + 1);
    }
  };
  for (int k1 = 0; k1 < 64; k1++) {
    if (!(k1_squares >> k1 & 1)) continue;
    for (int k2 = 0; k2 < 64; k2++) {
      if (k2 == k1 || !(k2_squares >> k2 & 1)) continue;
      p.wk = white_to_move ? k1 : k2;
      p.bk = white_to_move ? k2 : k1;
      place(place, 0);
    }
  }
}

// A random legal position of the table, any orientation; where both sides
// have pawns, half of those that allow an en passant capture get its square.
template <typename Rng>
Placement RandomPosition(const Material& m, int white_to_move, Rng& rng) {
  Placement p;
  p.white_to_move = white_to_move;
  auto square = [&](int type) {
    return type == 1 ? 8 + static_cast<int>(rng() % 48) : static_cast<int>(rng() % 64);
  };
  do {
    p.wk = square(6);
    p.bk = square(6);
    for (size_t i = 0; i < m.white.size(); i++) p.w[i] = square(m.white[i]);
    for (size_t i = 0; i < m.black.size(); i++) p.b[i] = square(m.black[i]);
    p.ep = kNoEnPassant;
  } while (!Legal(m, p));
  if (m.both_pawns()) {
    const std::vector<unsigned> eps = EnPassantSquares(m, p);
    if (!eps.empty() && rng() % 2) p.ep = eps[rng() % eps.size()];
  }
  return p;
}

// Squares of K1 that the normalisation keeps: files a-d for tables with
// pawns, the triangle a1-d1-d4 for pawnless ones.
inline uint64_t NormalKingSquares(const Material& m) {
  uint64_t squares = 0;
  for (int sq = 0; sq < 64; sq++)
    if (m.pawns() ? FileOf(sq) <= 3 : (FileOf(sq) <= 3 && RankOf(sq) <= FileOf(sq)))
      squares |= 1ull << sq;
  return squares;
}

}  // namespace table_walk
