// Search, memory and thread settings: node limits, the single root move, the
// two hash tables and their adaptive sizes, the extensions, null-move and
// late-move reductions, swindle mode and the trace depth.
#include "driver/option_settings.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "board/notation.h"
#include "console/input.h"
#include "console/number.h"
#include "console/print.h"
#include "driver/globals.h"
#include "driver/option.h"
#include "driver/option_handlers.h"
#include "platform/numa.h"
#include "platform/platform.h"
#include "search/hash.h"
#include "search/records.h"
#include "search/search_globals.h"

// Carries out the console commands that change search settings and table sizes. Each handler
// checks the words in args against nargs, stores what it accepts in globals, and returns
// kOptionDone whether or not the input was good. Refused input leaves the old setting in place,
// except in CommandSearch, where search_move ends up 0. Depths are held as quarter plies and
// scaled back for printing. The two hash commands obtain and switch to a new table before the old
// one is lost, so a failed allocation changes nothing.
int adaptive_hash = 0;
int64_t adaptive_hash_min = 0, adaptive_hash_max = 0;
int64_t adaptive_hashp_min = 0, adaptive_hashp_max = 0;

namespace {

// Returns kOptionDone so that a handler can print its usage and leave in one statement; bad
// arguments thus count as a handled command, not as an unknown one.
int Usage(const char* line) {
  std::printf("%s\n", line);
  std::fflush(stdout);
  return kOptionDone;
}

// The largest n with 2^n <= count, at most 30.
int Log2Floor(int64_t count) {
  // For 3000 the loop stops at 11, since 2048 fits and 4096 does not. A count of 0 or 1 gives 0.
  int n = 0;
  while (n < 30 && (int64_t{1} << (n + 1)) <= count) n++;
  return n;
}

// The fields hold quarter plies, so a stored 3 is shown as 0.75.
void PrintExtensions() {
  if (silent) return;
  Print(1, "one-reply extension..................%4.2f\n", onerep_depth * 0.25);
  Print(1, "in-check extension...................%4.2f\n", incheck_depth * 0.25);
  Print(1, "mate thrt extension..................%4.2f\n", mate_depth * 0.25);
}

// An extension in plies (0 to 1, quarters count) as quarter plies; -1 when
// the word is no such number.
int ExtensionDepth(const char* word) {
  double plies = 0;
  if (!ReadDecimal(word, -1e9, 1e9, &plies)) return -1;
  int depth = static_cast<int>(plies * 4.0);
  // Numbers out of range are pulled in, not refused: -2 becomes 0 and 3 becomes 4. That leaves -1
  // free to mean a word that is no number.
  if (depth < 0) depth = 0;
  if (depth > 4) depth = 4;
  return depth;
}

// The plies of "selective": -1 (no null move) up to the deepest search.
constexpr int kMaxNullPlies = MAXPLY - 1;

}  // namespace

int CommandSn(SearchState*) {
  int nodes = 0;
  if (nargs < 2 || !ReadInt(args[1], 0, INT_MAX, &nodes)) return Usage("usage:  sn <nodes>");
  // Stored only after the word has passed the range check, so a bad count keeps the previous
  // limit.
  search_nodes = nodes;
  Print(128, "search nodes set to %d.\n", search_nodes);
  // Setting a node limit also switches pondering off.
  ponder = 0;
  return kOptionDone;
}

int CommandSearch(SearchState* tree) {
  if (nargs < 2) return Usage("usage:  search <move>");
  char text[kWordSize];
  // Keeps the word as typed, so the second attempt below does not depend on what the first call
  // does to args[1].
  std::snprintf(text, sizeof text, "%s", args[1]);
  search_move = InputMove(tree, args[1], 0, wtm, 0, 0);
  // A word that is no move for the side to move is tried for the other side. If both fail,
  // search_move stays 0 and any earlier choice is gone.
  if (!search_move) search_move = InputMove(tree, text, 0, !wtm, 0, 0);
  if (!search_move) Usage("illegal move.");
  return kOptionDone;
}

namespace {

// A table of `bytes` for a hash command: null when the size is more than the
// machine has (zeroing it would only end in the system killing the engine)
// or the memory cannot be had; the caller then keeps its old table.
void* TryTable(uint64_t bytes, const char* what) {
  const uint64_t physical = PlatformPhysicalMemory();
  // A physical size of 0 skips the comparison and lets the allocation itself decide.
  void* memory = physical && bytes > physical ? nullptr : WinTryMalloc(bytes, 0);
  if (!memory) {
    Print(kPrintAll, "ERROR.  unable to allocate %s", PrintKM(bytes, 1));
    Print(kPrintAll, " bytes for the %s, the old table is kept.\n", what);
  }
  return memory;
}

// The size word of "hash"/"hashp", or -1 (after the usage line) when it is
// no size.
int64_t TableSize(const char* usage) {
  // Accepted sizes start at 0, so -1 cannot be mistaken for one. The caller must have checked that
  // args[1] exists.
  int64_t size = 0;
  if (ReadSize(args[1], 1024, 1048576, 0, INT64_MAX, &size)) return size;
  Usage(usage);
  return -1;
}

}  // namespace

int CommandHash(SearchState*) {
  if (nargs > 1) {
    const int64_t size = TableSize("usage:  hash <bytes>[K|M]");
    if (size < 0) return kOptionDone;
    if (size < 49152) return Usage("ERROR.  Minimum hash table size is 48K bytes.");
    // Rounds down to a power of two: room for 3000 buckets gives log 11 and 2048 buckets. The cap
    // of 30 in Log2Floor also keeps the mask below within an int.
    const int log = Log2Floor(size / static_cast<int64_t>(sizeof(HashBucket)));
    const uint64_t buckets = uint64_t{1} << log;
    // The 15 extra bytes count in the allocation and in cb_trans_ref, but not in the size printed
    // at the end.
    const uint64_t bytes = sizeof(HashBucket) * buckets + 15;
    auto* table = static_cast<HashBucket*>(TryTable(bytes, "hash table"));
    if (table) {
      // The old table is released only now that its replacement exists, so for a moment both take
      // up memory. A size of 0 means there is nothing to free.
      if (hash_table_size) WinFree(trans_ref);
      trans_ref = table;
      log_hash = log;
      hash_table_size = buckets;
      cb_trans_ref = bytes;
      // Works as an index mask only because the bucket count is a power of two: 2048 buckets give
      // 2047, eleven one bits.
      hash_mask = static_cast<int>(hash_table_size - 1);
      for (uint64_t b = 0; b < hash_table_size; b++) {
        for (HashEntry& e : trans_ref[b].entries) {
          e.contents = kEmptyHashContents;
          e.key = 0;
        }
      }
      // A new main table also empties the pawn table, if there is one, though its size stays the
      // same.
      if (pawn_hash_table)
        for (uint64_t i = 0; i < pawn_hash_table_size; i++) ClearPawnHashEntry(pawn_hash_table[i]);
      // The main record holds a pawn entry of its own outside the table, so its key has to be
      // reset separately.
      shared->blocks[0]->pawn_entry.key = 0;
    }
  }
  Print(128, "hash table memory = %s bytes.\n", PrintKM(hash_table_size * sizeof(HashBucket), 1));
  return kOptionDone;
}

// Follows the same steps as CommandHash for the pawn table, but leaves the main table alone.
// Without an argument it just reports the current size.
int CommandHashp(SearchState*) {
  if (nargs > 1) {
    const int64_t size = TableSize("usage:  hashp <bytes>[K|M]");
    if (size < 0) return kOptionDone;
    if (size < 16384) return Usage("ERROR.  Minimum pawn hash table size is 16K bytes.");
    const int log = Log2Floor(size / static_cast<int64_t>(sizeof(PawnHashEntry)));
    const uint64_t entries = uint64_t{1} << log;
    const uint64_t bytes = sizeof(PawnHashEntry) * entries + 15;
    auto* table = static_cast<PawnHashEntry*>(TryTable(bytes, "pawn hash table"));
    if (table) {
      // Here the pointer itself, not the size, tells whether an old table exists.
      if (pawn_hash_table) WinFree(pawn_hash_table);
      pawn_hash_table = table;
      log_pawn_hash = log;
      pawn_hash_table_size = entries;
      cb_pawn_hash_table = bytes;
      pawn_hash_mask = static_cast<int>(pawn_hash_table_size - 1);
      for (uint64_t i = 0; i < pawn_hash_table_size; i++) ClearPawnHashEntry(pawn_hash_table[i]);
      shared->blocks[0]->pawn_entry.key = 0;
    }
  }
  Print(128, "pawn hash table memory = %s bytes.\n",
        PrintKM(pawn_hash_table_size * sizeof(PawnHashEntry), 1));
  return kOptionDone;
}

int CommandAdaptive(SearchState*) {
  static const char kUsage[] = "usage:  adaptive NPS min max";
  // Exactly six words: the command, the rate, then minimum and maximum for the main table and for
  // the pawn table.
  if (nargs != 6) return Usage(kUsage);
  // The rate: a decimal number with an optional unit (K thousands, M millions).
  char number[kWordSize];
  std::snprintf(number, sizeof number, "%s", args[1]);
  double factor = 1;
  size_t length = std::strlen(number);
  // Units are stripped from the end and multiply, so "2.5M" leaves 2.5 with factor 1000000, and
  // "3KK" means three million.
  while (length > 0 && std::strchr("KkMm", number[length - 1])) {
    factor *= number[length - 1] == 'K' || number[length - 1] == 'k' ? 1000.0 : 1000000.0;
    number[--length] = 0;
  }
  double rate = 0;
  int64_t sizes[4];
  // The product is checked as well as the number, because the rate is stored in an int: "3000M" is
  // refused.
  if (!ReadDecimal(number, 0, 1e12, &rate) || rate * factor > INT_MAX) return Usage(kUsage);
  // Sizes stay within what the 32-bit sizing of "level" can ask for.
  for (int i = 0; i < 4; i++)
    if (!ReadSize(args[2 + i], 1024, 1048576, 0, INT_MAX, &sizes[i])) return Usage(kUsage);
  // Each minimum may equal its maximum but not exceed it. Nothing has been stored up to here, so
  // any refusal keeps all five old values.
  if (sizes[0] > sizes[1] || sizes[2] > sizes[3]) return Usage(kUsage);
  adaptive_hash = static_cast<int>(rate * factor);
  adaptive_hash_min = sizes[0];
  adaptive_hash_max = sizes[1];
  adaptive_hashp_min = sizes[2];
  adaptive_hashp_max = sizes[3];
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
    // Points at the setting to change, or is null for an unknown name, so one check and one store
    // serve all three.
    int* extension = OptionMatch("check", args[1])    ? &incheck_depth
                     : OptionMatch("onerep", args[1]) ? &onerep_depth
                     : OptionMatch("mate", args[1])   ? &mate_depth
                                                      : nullptr;
    // A name without a value also yields -1 and so ends in the usage line.
    const int depth = nargs > 2 ? ExtensionDepth(args[2]) : -1;
    if (!extension || depth < 0) return Usage("usage:  extensions check|onerep|mate <plies>");
    *extension = depth;
  }
  PrintExtensions();
  return kOptionDone;
}

int CommandSelective(SearchState*) {
  if (nargs >= 3) {
    int min = 0, max = 0;
    if (!ReadInt(args[1], -1, kMaxNullPlies, &min) || !ReadInt(args[2], -1, kMaxNullPlies, &max)) {
      Print(128, "usage: selective min max\n");
      return kOptionDone;
    }
    // Stored as quarter plies with one ply added, so -1 becomes 0, the value for no null move, and
    // 3 becomes 16. The report below undoes this: 16 / 4 - 1 is 3.
    null_min = min * 4 + 4;
    null_max = max * 4 + 4;
  } else {
    Print(128, "usage: selective min max\n");
  }
  if (!silent) {
    // Both bounds must be 0 for the disabled message; with too few words this reports the
    // unchanged values.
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
  double plies = 0;
  int value = 0;
  if (OptionMatch("mindepth", args[1])) {
    if (!ReadDecimal(args[2], 0, MAXPLY, &plies)) return Usage("usage:  reduce option value");
    // Given in plies, with the fraction dropped before scaling: 2.5 is stored as 8 and shown as
    // 2.0.
    reduce_min_depth = 4 * static_cast<int>(plies);
  } else if (OptionMatch("value", args[1])) {
    if (!ReadInt(args[2], 0, 4 * MAXPLY, &value)) return Usage("usage:  reduce option value");
    // Unlike mindepth, this number is already in quarter plies: 6 is stored as 6 and shown as 1.5.
    reduce_value = value;
  }
  // An option name that matched neither case also arrives here and just lists the current values.
  Print(128, "current values are:\n");
  Print(128, "reduce mindepth %3.1f\n", reduce_min_depth * 0.25);
  Print(128, "reduce value    %3.1f\n", reduce_value * 0.25);
  return kOptionDone;
}

// The word must be exactly "on" or "off"; anything else, or no word, leaves the mode as it was.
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
  // Read into a local first, so a missing or refused depth leaves trace_level unchanged.
  int level = 0;
  if (nargs < 2 || !ReadInt(args[1], 0, MAXPLY, &level)) return Usage("usage:  trace <depth>");
  trace_level = level;
  std::printf("trace=%d\n", trace_level);
  std::fflush(stdout);
  return kOptionDone;
}
