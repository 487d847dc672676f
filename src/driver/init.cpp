/*
 * Builds the start-up state in order: lookup tables, root position, files, hash tables, split
 * blocks, then evaluation. The caller must have set up shared and its block 0, which is read
 * first.
 */
#include "driver/init.h"

#include <cstdio>
#include <cstring>

#include "board/attacks.h"
#include "board/bitboard.h"
#include "board/masks.h"
#include "board/random.h"
#include "board/setboard.h"
#include "book/book_file.h"
#include "console/log_files.h"
#include "console/print.h"
#include "epd/epd.h"
#include "evaluate/weights.h"
#include "platform/numa.h"
#include "search/hash.h"
#include "search/records.h"

void Initialize() {
  SearchState* tree = shared->blocks[0];
  InitializeSharedData();
  InitializeZeroMasks();
  InitializeMagic();
  InitializeSMP();
  InitializeMasks();
  InitializeRandomHash();
  InitializeAttackBoards();
  InitializePawnMasks();
  InitializePieceMasks();

  InitializeChessBoard(&tree->status[0]);
  std::memset(tree->killers, 0, sizeof tree->killers);
  std::memset(tree->repetition_list, 0, sizeof tree->repetition_list);

  // Files are opened untranslated everywhere on this platform: nothing to set.
  EGInit();
  OpenBookFiles();

  const int n = InitializeGetLogID();
  OpenGameFilesOrExit(n);

  AllocateHashTables();

  // Block 0 already holds the root position, so allocation starts at 1 and includes
  // BLOCKS_PER_THREAD itself.
  for (int block = 1; block <= BLOCKS_PER_THREAD; block++) {
    SearchState* split = static_cast<SearchState*>(WinMalloc(sizeof(SearchState), 0));
    // All ones is neither null nor the address of a real block.
    split->parent = reinterpret_cast<SearchState*>(~uintptr_t{0});
    split->in_use = 0;
    split->lock = 0;
    shared->blocks[block] = split;
  }
  shared->table_age = 0;
  shared->threads_ready += 1;

  InitializeHashTables();
  // A log of 20 gives 1048576 - 1 = 1048575, the twenty low bits set.
  hash_mask = static_cast<int>((uint64_t{1} << log_hash) - 1);
  pawn_hash_mask = static_cast<int>((uint64_t{1} << log_pawn_hash) - 1);

  InitializeEvaluation();
}
