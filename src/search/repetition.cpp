/*
 * Returns 2 when the reversible count passes 99, 1 when the current key stands exactly twice in
 * the side's list, otherwise 0.
 */
#include "search/search.h"

int RepetitionDraw(const SearchState* tree, int ply, int wtm) {
  if (tree->status[ply].reversible > 99) return 2;
  const int n = tree->repetition_count[wtm];
  if (n <= 0) return 0;
  const uint64_t key = tree->position.hash_key;
  int count = 0;
  for (int i = 0; i < n; i++)
    if (tree->repetition_list[wtm][i] == key) count++;
  return count == 2 ? 1 : 0;
}
