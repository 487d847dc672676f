// Search, memory and thread settings: node limits, the single root move, the
// two hash tables and their adaptive sizes, the extensions, null-move and
// late-move reductions, swindle mode and the trace depth.
#include "driver/option_settings.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "board/notation.h"
#include "driver/globals.h"
#include "driver/input.h"
#include "driver/option.h"
#include "driver/option_handlers.h"
#include "driver/print.h"
#include "platform/numa.h"
#include "search/hash.h"
#include "search/records.h"
#include "search/search_globals.h"

int adaptive_hash = 0;
int64_t adaptive_hash_min = 0, adaptive_hash_max = 0;
int64_t adaptive_hashp_min = 0, adaptive_hashp_max = 0;

namespace {

int Usage(const char* line) {
  std::printf("%s\n", line);
  std::fflush(stdout);
  return kOptionDone;
}

// The largest n with 2^n <= count, at most 30.
int Log2Floor(int64_t count) {
  int n = 0;
  while (n < 30 && (int64_t{1} << (n + 1)) <= count) n++;
  return n;
}

void PrintExtensions() {
  if (silent) return;
  Print(1, "one-reply extension..................%4.2f\n", onerep_depth * 0.25);
  Print(1, "in-check extension...................%4.2f\n", incheck_depth * 0.25);
  Print(1, "mate thrt extension..................%4.2f\n", mate_depth * 0.25);
}

int ExtensionDepth(const char* word) {
  int depth = static_cast<int>(std::atof(word) * 4.0);
  if (depth < 0) depth = 0;
  if (depth > 4) depth = 4;
  return depth;
}

}  // namespace

int CommandSn(SearchState*) {
  if (nargs < 2) return Usage("usage:  sn <nodes>");
  search_nodes = std::atoi(args[1]);
  Print(128, "search nodes set to %d.\n", search_nodes);
  ponder = 0;
  return kOptionDone;
}

int CommandSearch(SearchState* tree) {
  if (nargs < 2) return Usage("usage:  search <move>");
  char text[kWordSize];
  std::snprintf(text, sizeof text, "%s", args[1]);
  search_move = InputMove(tree, args[1], 0, wtm, 0, 0);
  if (!search_move) search_move = InputMove(tree, text, 0, !wtm, 0, 0);
  if (!search_move) Usage("illegal move.");
  return kOptionDone;
}

int CommandHash(SearchState*) {
  if (nargs > 1) {
    const int64_t size = OptionSize(args[1]);
    if (size < 49152) return Usage("ERROR.  Minimum hash table size is 48K bytes.");
    if (hash_table_size) WinFree(trans_ref);
    trans_ref = nullptr;
    log_hash = Log2Floor(size / static_cast<int64_t>(sizeof(HashBucket)));
    hash_table_size = uint64_t{1} << log_hash;
    cb_trans_ref = sizeof(HashBucket) * hash_table_size + 15;
    trans_ref = static_cast<HashBucket*>(WinMalloc(cb_trans_ref, 0));
    hash_mask = static_cast<int>(hash_table_size - 1);
    for (uint64_t b = 0; b < hash_table_size; b++) {
      for (HashEntry& e : trans_ref[b].entries) {
        e.contents = kEmptyHashContents;
        e.key = 0;
      }
    }
    if (pawn_hash_table)
      for (uint64_t i = 0; i < pawn_hash_table_size; i++) ClearPawnHashEntry(pawn_hash_table[i]);
    shared->blocks[0]->pawn_entry.key = 0;
  }
  Print(128, "hash table memory = %s bytes.\n", PrintKM(hash_table_size * sizeof(HashBucket), 1));
  return kOptionDone;
}

int CommandHashp(SearchState*) {
  if (nargs > 1) {
    const int64_t size = OptionSize(args[1]);
    if (size < 16384) return Usage("ERROR.  Minimum pawn hash table size is 16K bytes.");
    if (pawn_hash_table) WinFree(pawn_hash_table);
    pawn_hash_table = nullptr;
    log_pawn_hash = Log2Floor(size / static_cast<int64_t>(sizeof(PawnHashEntry)));
    pawn_hash_table_size = uint64_t{1} << log_pawn_hash;
    cb_pawn_hash_table = sizeof(PawnHashEntry) * pawn_hash_table_size + 15;
    pawn_hash_table = static_cast<PawnHashEntry*>(WinMalloc(cb_pawn_hash_table, 0));
    pawn_hash_mask = static_cast<int>(pawn_hash_table_size - 1);
    for (uint64_t i = 0; i < pawn_hash_table_size; i++) ClearPawnHashEntry(pawn_hash_table[i]);
    shared->blocks[0]->pawn_entry.key = 0;
  }
  Print(128, "pawn hash table memory = %s bytes.\n",
        PrintKM(pawn_hash_table_size * sizeof(PawnHashEntry), 1));
  return kOptionDone;
}

int CommandAdaptive(SearchState*) {
  if (nargs != 6) return Usage("usage:  adaptive NPS min max");
  double rate = std::atof(args[1]);
  if (std::strpbrk(args[1], "Kk")) rate *= 1000;
  if (std::strpbrk(args[1], "Mm")) rate *= 1000000;
  if (rate < 0) rate = 0;
  if (rate > 2147483647.0) rate = 2147483647.0;
  adaptive_hash = static_cast<int>(rate);
  adaptive_hash_min = OptionSize(args[2]);
  adaptive_hash_max = OptionSize(args[3]);
  adaptive_hashp_min = OptionSize(args[4]);
  adaptive_hashp_max = OptionSize(args[5]);
  Print(128, "adaptive estimated NPS =  %s\n", PrintKM(static_cast<uint64_t>(adaptive_hash), 0));
  Print(128, "adaptive minimum hsize =  %s\n",
        PrintKM(static_cast<uint64_t>(adaptive_hash_min), 1));
  Print(128, "adaptive maximum hsize =  %s\n",
        PrintKM(static_cast<uint64_t>(adaptive_hash_max), 1));
  Print(128, "adaptive minimum psize =  %s\n",
        PrintKM(static_cast<uint64_t>(adaptive_hashp_min), 1));
  Print(128, "adaptive maximum psize =  %s\n",
        PrintKM(static_cast<uint64_t>(adaptive_hashp_max), 1));
  return kOptionDone;
}

int CommandExtensions(SearchState*) {
  if (nargs > 1) {
    const char* value = nargs > 2 ? args[2] : "";
    if (OptionMatch("check", args[1]))
      incheck_depth = ExtensionDepth(value);
    else if (OptionMatch("onerep", args[1]))
      onerep_depth = ExtensionDepth(value);
    else if (OptionMatch("mate", args[1]))
      mate_depth = ExtensionDepth(value);
  }
  PrintExtensions();
  return kOptionDone;
}

int CommandSelective(SearchState*) {
  if (nargs >= 3) {
    null_min = std::atoi(args[1]) * 4 + 4;
    null_max = std::atoi(args[2]) * 4 + 4;
  } else {
    Print(128, "usage: selective min max\n");
  }
  if (!silent) {
    if (null_min == 0 && null_max == 0)
      Print(128, "null move disabled.\n");
    else
      Print(128, "null depth set to %d/%d (min/max)\n", null_min / 4 - 1, null_max / 4 - 1);
  }
  return kOptionDone;
}

int CommandReduce(SearchState*) {
  if (nargs < 3) {
    std::printf("usage:  reduce option value\n");
    std::printf("current values are:\n");
    std::printf("reduce mindepth %3.1f\n", reduce_min_depth * 0.25);
    std::printf("reduce value    %3.1f\n", reduce_value * 0.25);
    std::fflush(stdout);
    return kOptionDone;
  }
  if (OptionMatch("mindepth", args[1]))
    reduce_min_depth = 4 * static_cast<int>(std::atof(args[2]));
  else if (OptionMatch("value", args[1]))
    reduce_value = std::atoi(args[2]);
  Print(128, "current values are:\n");
  Print(128, "reduce mindepth %3.1f\n", reduce_min_depth * 0.25);
  Print(128, "reduce value    %3.1f\n", reduce_value * 0.25);
  return kOptionDone;
}

int CommandSwindle(SearchState*) {
  if (nargs > 1 && std::strcmp(args[1], "on") == 0)
    swindle_mode = 1;
  else if (nargs > 1 && std::strcmp(args[1], "off") == 0)
    swindle_mode = 0;
  else
    Usage("usage:  swindle on|off");
  return kOptionDone;
}

int CommandTrace(SearchState*) {
  std::printf("Sorry, but I can't display traces unless compiled with -DTRACE\n");
  if (nargs < 2) return Usage("usage:  trace <depth>");
  trace_level = std::atoi(args[1]);
  std::printf("trace=%d\n", trace_level);
  std::fflush(stdout);
  return kOptionDone;
}
