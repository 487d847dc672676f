// Positions with a known index, as the index tests and the table-file test
// take them; and the worked six-men positions: first and last entries, the
// diagonal and transposition cases, en passant, one file for both sides. The
// index test checks their numbers; the table-file test plants values at them
// and probes the positions through the whole access path.
#pragma once

#include <cstdint>
#include <vector>

namespace index_examples {

constexpr int W = 0, B = 1;

inline int Sq(const char* name) { return (name[0] - 'a') + 8 * (name[1] - '1'); }

// White's king then its men in the name's order, the same for Black; the en
// passant square or null.
struct Example {
  const char* table;
  int side;
  std::vector<const char*> white, black;
  const char* ep;
  uint64_t index;
};

inline const std::vector<Example>& SixMenExamples() {
  static const std::vector<Example> examples = {
      {"knnknn", W, {"a1", "b1", "d1"}, {"c1", "e1", "f1"}, nullptr, 0},
      // The last entry of krbkrb: the count passes 2^32.
      {"krbkrb", W, {"d4", "f8", "g8"}, {"h8", "e8", "d8"}, nullptr, 5644742399},
      {"krbkrb", B, {"h8", "e8", "d8"}, {"d4", "f8", "g8"}, nullptr, 5644742399},
      // Reflected into a1-d4, then transposed.
      {"kqrkbn", B, {"c3", "h1", "a8"}, {"g6", "e4", "b2"}, nullptr, 3231730184},
      // Both kings on the diagonal: the diagonal mirror has an entry of its own.
      {"knnknn", W, {"b2", "c1", "d1"}, {"g7", "e1", "f1"}, nullptr, 653875175},
      {"knnknn", W, {"b2", "a3", "a4"}, {"g7", "a5", "a6"}, nullptr, 654341375},
      // K1 on the diagonal, K2 above it: transposed.
      {"knnknn", W, {"c3", "c1", "d1"}, {"b7", "e1", "f1"}, nullptr, 1003519858},
      {"knnknn", W, {"c3", "a3", "a4"}, {"g2", "a5", "a6"}, nullptr, 1003519858},
      // With pawns: the other pair's pawns skip only the mover's pawns.
      {"knpkpp", W, {"c1", "f3", "d4"}, {"e8", "a7", "e5"}, nullptr, 483282357},
      // Black to move: reflected to files a-d, the enumeration flips the ranks.
      {"knpkpp", B, {"c1", "f3", "d4"}, {"e8", "a7", "e5"}, nullptr, 643501453},
      // En passant: behind the ordinary part.
      {"kbpknp", W, {"g1", "b3", "e5"}, {"a8", "c6", "d5"}, "d6", 13363409098},
      {"kbpknp", W, {"g1", "b3", "e5"}, {"a8", "c6", "d5"}, nullptr, 877614539},
      {"knpkpp", B, {"c1", "f3", "e4"}, {"e8", "a7", "d4"}, "e3", 4964866891},
      {"knnkpp", W, {"a1", "b1", "d1"}, {"c1", "a2", "b2"}, nullptr, 0},
      // Last entries: the largest count, the end of an en passant part, and a
      // table whose last ordinals belong to no legal position.
      {"krbknp", W, {"d8", "f8", "g8"}, {"h8", "e8", "h7"}, nullptr, 17652988799},
      {"kppkpp", W, {"d8", "f5", "h7"}, {"h8", "g5", "f7"}, "g6", 1917741811},
      {"kqrkpp", W, {"d8", "c8", "b8"}, {"h8", "g7", "h7"}, nullptr, 6616853639},
      // One file for both sides: the colours exchanged and the ranks mirrored.
      {"kppkpp", B, {"c2", "a2", "d4"}, {"f7", "c5", "g6"}, nullptr, 408259871},
      {"kppkpp", W, {"f2", "c4", "g3"}, {"c7", "a7", "d5"}, nullptr, 408259871},
      // Three men against one: the last entries, both kings on the diagonal.
      {"krbnkn", W, {"d4", "f8", "g8", "e8"}, {"h8", "d8"}, nullptr, 5356454121},
      {"krbnkb", B, {"h8", "f8", "e8", "d8"}, {"d4", "g8"}, nullptr, 5882853419},
      {"kqrbkn", W, {"b1", "d1", "h1", "c4"}, {"e7", "f6"}, nullptr, 882868784},
      // Reflected into a1-d4 without a transposition.
      {"kqrbkn", B, {"b1", "d1", "h1", "c4"}, {"e7", "f6"}, nullptr, 4231768781},
      {"kqrbkn", B, {"h1", "a1", "b8", "c8"}, {"d4", "a8"}, nullptr, 5403253860},
      {"knnnkn", B, {"e1", "c2", "b5", "c7"}, {"e3", "h8"}, nullptr, 778845067},
      {"knnnkn", B, {"e1", "c7", "c2", "b5"}, {"e3", "h8"}, nullptr, 778845067},
      // Three men and pawns against one.
      {"krbpkn", W, {"g1", "a1", "d3", "e4"}, {"g8", "f6"}, nullptr, 1031705013},
      {"krbpkn", W, {"g1", "a1", "d3", "e4"}, {"g8", "f6"}, "c6", 1031705013},
      {"krbpkn", B, {"g1", "a1", "d3", "e4"}, {"g8", "f6"}, nullptr, 15798499795},
      {"kbnpkp", W, {"c1", "d3", "f3", "e5"}, {"g8", "d5"}, nullptr, 1252689429},
      {"kbnpkp", W, {"c1", "d3", "f3", "e5"}, {"g8", "d5"}, "d6", 12902733305},
      {"kbnpkp", B, {"c1", "d3", "f3", "e4"}, {"g8", "d4"}, nullptr, 880869225},
      {"kbnpkp", B, {"c1", "d3", "f3", "e4"}, {"g8", "d4"}, "e3", 13663037021},
      {"kpppkp", W, {"a1", "a2", "c5", "h2"}, {"h8", "b5"}, "b6", 1173558371},
      {"kpppkp", W, {"a1", "h2", "a2", "c5"}, {"h8", "b5"}, "b6", 1173558371},
      {"knppkp", B, {"c1", "f3", "d4", "h2"}, {"e8", "e4"}, "d3", 5270008842},
      {"knppkp", B, {"c1", "f3", "h2", "d4"}, {"e8", "e4"}, "d3", 5270008842},
      {"krnnkp", B, {"b1", "h1", "c3", "f3"}, {"e8", "e7"}, nullptr, 1147181437},
      {"kpppkn", W, {"a1", "a2", "b2", "c2"}, {"c1", "b1"}, nullptr, 0},
      // The largest count of all, and its mirror image.
      {"kbnpkb", B, {"h8", "f8", "e8", "h7"}, {"d8", "g8"}, nullptr, 18096479999},
      {"kbnpkb", B, {"a8", "c8", "d8", "a7"}, {"e8", "b8"}, nullptr, 18096479999},
      // Pawns on one side only: the en passant square is not read.
      {"knnkpp", W, {"b1", "c3", "f3"}, {"h8", "a7", "e5"}, nullptr, 208186744},
      {"knnkpp", W, {"b1", "c3", "f3"}, {"h8", "a7", "e5"}, "e6", 208186744},
      {"knnkpp", W, {"b1", "c3", "f3"}, {"h8", "a7", "e5"}, "b3", 208186744},
  };
  return examples;
}

}  // namespace index_examples
