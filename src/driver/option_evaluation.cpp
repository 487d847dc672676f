// "evaluation", "personality" and "score": the weight table and the
// evaluation as the user sees them. The weights themselves change only
// through SetWeight, which keeps the derived tables in step.
//
// Weights are reached by slot number through eval_packet. Every change is
// followed at once by InitializeEvaluation, so the derived tables never lag
// behind. A value that is not a number, or the wrong number of values, is
// refused with an error line and changes nothing: a half-read personality
// file must not leave a weight at 0.
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "board/material.h"
#include "console/format.h"
#include "console/input.h"
#include "console/number.h"
#include "console/print.h"
#include "driver/globals.h"
#include "driver/option.h"
#include "driver/option_handlers.h"
#include "evaluate/evaluate.h"
#include "evaluate/weights.h"

namespace {

constexpr int kMaxPersonalityDepth = 4;  // nested "personality load" lines
constexpr int kMaxWeight = 32767;
// Counts the personality loads now in progress. PersonalityLoad raises it around its read loop and
// tests it before opening a file, so a file that loads itself is opened four times and the fifth
// attempt is refused.
int personality_depth = 0;

// A weight as a whole word within what a score can hold: larger weights
// would sum past the mate scores (and, many times over, past int) in the
// evaluation.
bool ParseInt(const char* word, int* value) {
  return ReadInt(word, -kMaxWeight, kMaxWeight, value);
}

bool HasDescription(const EvalTerm& term) { return term.description[0] != 0; }

// Writes the line in the form EvaluationSet reads back and leaves it unterminated: EvaluationSave
// adds only a newline, PersonalitySave adds the description first. For an array, StorageIndex maps
// the k-th value of the line to its place in memory, so the two orders need not agree.
void WriteWeightLine(std::FILE* file, int slot, const EvalTerm& term) {
  if (term.size == 0) {
    std::fprintf(file, "evaluation %3d %7d", slot, *term.value);
    return;
  }
  std::fprintf(file, "evaluation %3d ", slot);
  for (int k = 0; k < AbsoluteSize(term); k++)
    std::fprintf(file, "%d ", term.value[StorageIndex(term, k)]);
}

void EvaluationList() {
  for (int i = 0; i < kEvalSlots; i++) {
    const EvalTerm& term = eval_packet[i];
    if (!HasDescription(term)) continue;
    // A described slot without a value is a heading. This test has to come first, because both
    // other branches read through the pointer.
    if (!term.value) {
      std::printf("------------%s\n", term.description);
    } else if (term.size) {
      std::printf("%3d  %s\n", i, term.description);
      DisplayArray(term.value, term.size);
    } else {
      std::printf("%3d  %s %7d\n", i, term.description, *term.value);
    }
  }
  std::printf("\n");
}

void EvaluationSave(const char* name) {
  char filename[kBufferSize + 8];
  std::snprintf(filename, sizeof filename, "%s.bpf", name);
  std::FILE* file = std::fopen(filename, "w");
  if (!file) {
    std::printf("ERROR.  Unable to open %s for writing\n", name);
    return;
  }
  std::printf("saving to file \"%s\"\n", filename);
  for (int i = 0; i < kEvalSlots; i++) {
    const EvalTerm& term = eval_packet[i];
    if (!HasDescription(term) || !term.value) continue;
    WriteWeightLine(file, i, term);
    std::fprintf(file, "\n");
  }
  // When the file is read back with "input", this line ends it and returns reading to standard
  // input.
  std::fprintf(file, "exit");
  std::fclose(file);
}

// Everything is checked before SetWeight is called, so a refused line leaves the weights as they
// were. args[1] is the slot and the values start at args[2].
int EvaluationSet(SearchState* tree) {
  int slot;
  // The order matters: slot is set only if the parse succeeds, and it must be in range before it
  // indexes eval_packet. Headings have no value and are refused here too.
  if (!ParseInt(args[1], &slot) || slot < 0 || slot >= kEvalSlots || !eval_packet[slot].value) {
    // Parsed again only to pick the message: an unused number is shown as a number, a word as it
    // was typed.
    if (ParseInt(args[1], &slot))
      Print(kPrintAll, "ERROR.  evaluation term %d is not defined\n", slot);
    else
      Print(kPrintAll, "ERROR.  evaluation term %s is not defined\n", args[1]);
    return kOptionDone;
  }
  EvalTerm& term = eval_packet[slot];
  const int count = nargs - 2;
  // A size of 0 means a single number; otherwise the line must supply the whole array. For
  // "evaluation 12 50", nargs is 3 and count is 1, which fits only a single-number term.
  if (term.size == 0 ? count != 1 : count != AbsoluteSize(term)) {
    if (term.size == 0)
      std::printf("this eval term requires exactly 1 value.\n");
    else
      std::printf("this eval term (%s [%d]) requires exactly %d values.\n", term.description, slot,
                  AbsoluteSize(term));
    return kOptionDone;
  }
  // Room for 72 values. The count check above ties the number read to the size of the term, so a
  // larger term would need a larger array here.
  int values[64 + 8];
  for (int k = 0; k < count; k++) {
    if (!ParseInt(args[2 + k], &values[k])) {
      int64_t any = 0;
      // The second read, with the full 64-bit range, tells the two errors apart: 40000 is a number
      // outside the limits, while "abc" is no number at all.
      if (ReadInteger(args[2 + k], INT64_MIN, INT64_MAX, &any))
        Print(kPrintAll, "ERROR.  evaluation term %d: %s is outside %d..%d\n", slot, args[2 + k],
              -kMaxWeight, kMaxWeight);
      else
        Print(kPrintAll, "ERROR.  evaluation term %d: \"%s\" is not a number\n", slot, args[2 + k]);
      return kOptionDone;
    }
  }

  // Material is counted (and shown) in units of the piece values: a value
  // below 1 would divide by zero and make captures worthless.
  for (const int* piece : {&pawn_value, &knight_value, &bishop_value, &rook_value, &queen_value}) {
    // Compares addresses rather than slot numbers, so the check still holds if the piece values
    // move to other slots.
    if (term.value == piece && values[0] < 1) {
      Print(kPrintAll, "ERROR.  evaluation term %d: a piece value must be at least 1\n", slot);
      return kOptionDone;
    }
  }

  if (term.size == 0) {
    // Must run before SetWeight, while the term still holds the old value. Arrays are shown once
    // before the change and once after it.
    if (!silent) Print(128, "%s old:%d  new:%d\n", term.description, *term.value, values[0]);
  } else if (!silent) {
    std::printf("%2d  %s\n", slot, term.description);
    std::printf("old:\n");
    DisplayArray(term.value, term.size);
  }
  SetWeight(tree, slot, values);
  if (term.size != 0 && !silent) {
    std::printf("new:\n");
    DisplayArray(term.value, term.size);
  }
  return kOptionDone;
}

// A name with a '/' is used as it stands; any other is placed under personality_path. Only saving
// adds the extension, so what was saved as "foo" is loaded as "foo.bpf".
void PersonalityFileName(char* filename, size_t size, const char* name, bool add_extension) {
  if (std::strchr(name, '/'))
    std::snprintf(filename, size, "%s", name);
  else
    std::snprintf(filename, size, "%s/%s", personality_path, name);
  if (add_extension && !std::strstr(name, ".bpf")) {
    const size_t used = std::strlen(filename);
    // If the name was already cut to fit, used is size - 1 and only the terminating zero is
    // written.
    std::snprintf(filename + used, size - used, ".bpf");
  }
}

void PersonalitySave(const char* name) {
  char filename[PATH_SIZE + kBufferSize + 8];
  PersonalityFileName(filename, sizeof filename, name, true);
  std::FILE* file = std::fopen(filename, "w");
  if (!file) {
    std::printf("ERROR.  Unable to open personality file %s for writing\n", name);
    return;
  }
  std::printf("saving personality to file \"%s\"\n", filename);
  std::fprintf(file, "# Bramik v%s personality file\n", version);
  // The depths are held in quarters: a stored 4 is written as 1.00, a 3 as 0.75.
  std::fprintf(file, "extension/onerep      %4.2f\n", onerep_depth * 0.25);
  std::fprintf(file, "extension/check       %4.2f\n", incheck_depth * 0.25);
  std::fprintf(file, "extension/mate        %4.2f\n", mate_depth * 0.25);
  // Converts the stored depths to the command's own numbers: 16 / 4 - 1 is written as 3.
  std::fprintf(file, "selective             %d %d\n", null_min / 4 - 1, null_max / 4 - 1);
  for (int i = 0; i < kEvalSlots; i++) {
    const EvalTerm& term = eval_packet[i];
    if (!HasDescription(term) || !term.value) continue;
    WriteWeightLine(file, i, term);
    std::fprintf(file, "  -> %s\n", term.description);
  }
  std::fclose(file);
}

// Feeds the file to Option line by line, as if each had been typed. Lines already carried out stay
// in effect when a later one is refused.
void PersonalityLoad(SearchState* tree, const char* name) {
  char filename[PATH_SIZE + kBufferSize + 8];
  PersonalityFileName(filename, sizeof filename, name, false);
  Print(128, "Loading personality file %s\n", filename);
  if (personality_depth >= kMaxPersonalityDepth) {
    Print(kPrintAll, "ERROR.  personality files nested too deeply, %s not loaded\n", filename);
    return;
  }
  std::FILE* file = std::fopen(filename, "r");
  if (!file) {
    // A load that silently did nothing would look like success.
    Print(kPrintAll, "ERROR.  Unable to open personality file %s for reading\n", filename);
    return;
  }
  // Saved rather than simply cleared at the end, so that a nested load returns to its outer load
  // with silent still set.
  const int was_silent = silent;
  silent = 1;
  personality_depth++;
  char line[kBufferSize];
  while (std::fgets(line, sizeof line, file)) {
    char* newline = std::strchr(line, '\n');
    if (newline) {
      *newline = 0;
    } else if (!std::feof(file)) {
      // An over-long line is cut at 511 characters; its rest is not a command.
      int c;
      while ((c = std::fgetc(file)) != EOF && c != '\n') {
      }
    }
    // Drops the description that PersonalitySave appends; otherwise its words would be counted as
    // values and the line refused.
    if (char* description = std::strstr(line, "->")) *description = 0;
    for (char* c = line; *c; c++)
      if (*c == '\r') *c = ' ';
    // Option works on the shared buffer, which a nested load overwrites. Reading into a local line
    // first keeps the two apart.
    std::snprintf(buffer, kBufferSize, "%s", line);
    Option(tree);
  }
  personality_depth--;
  silent = was_silent;
  std::fclose(file);
}

}  // namespace

// The sign of size selects the layout: any negative size prints 64 values as a board, with rank 8
// on top and values[0] at a1; a positive size prints that many values in rows.
void DisplayArray(const int* values, int size) {
  if (size < 0) {
    for (int rank = 7; rank >= 0; rank--) {
      std::printf("    ");
      for (int file = 0; file < 8; file++) std::printf("%3d ", values[rank * 8 + file]);
      std::printf(" | %d\n", rank + 1);
    }
    std::printf("    ---------------------------------\n");
    std::printf("      a   b   c   d   e   f   g   h\n");
    return;
  }
  if (size == 0) return;
  // The first divisor that fits wins: 20 values go in rows of 10, 32 in rows of 16, 24 in rows of
  // 8, and 7 on one short row.
  const int per_line = size % 10 == 0 ? 10 : size % 16 == 0 ? 16 : size % 8 == 0 ? 8 : 16;
  std::printf("    ");
  for (int k = 0; k < size; k++) {
    std::printf("%3d ", values[k]);
    if ((k + 1) % per_line == 0) {
      std::printf("\n");
      if (k + 1 < size) std::printf("    ");
    }
  }
  // A full last row has already ended its line, so only a partial one needs this.
  if (size % per_line) std::printf("\n");
}

int CommandEvaluation(SearchState* tree) {
  // Split again without '/', so that a file name may hold a directory.
  nargs = ReadParse(buffer, args, " \t;=");
  if (nargs == 2 && std::strcmp(args[1], "list") == 0) {
    EvaluationList();
    return kOptionDone;
  }
  if (nargs == 3 && std::strcmp(args[1], "save") == 0) {
    EvaluationSave(args[2]);
    return kOptionDone;
  }
  // Listing and saving only read the weights, so they are handled above and work even when the
  // engine is busy; changing a weight is not allowed then.
  if (OptionBusy()) return kOptionBusy;
  if (nargs < 2) {
    std::printf("usage:  evaluation list|save <filename>|<term> <values>\n");
    return kOptionDone;
  }
  return EvaluationSet(tree);
}

int CommandPersonality(SearchState* tree) {
  nargs = ReadParse(buffer, args, " \t;=");
  const bool save = nargs > 1 && std::strcmp(args[1], "save") == 0;
  const bool load = nargs > 1 && std::strcmp(args[1], "load") == 0;
  // Only a load is held back when busy, since a save just reads the settings.
  if (load && OptionBusy()) return kOptionBusy;
  if ((!save && !load) || nargs < 3) {
    std::printf("usage:  personality load|save <filename>\n");
    return kOptionDone;
  }
  // The inner Option calls of a load split buffer again: keep the name.
  char name[kWordSize];
  std::snprintf(name, sizeof name, "%s", args[2]);
  if (save)
    PersonalitySave(name);
  else
    PersonalityLoad(tree, name);
  return kOptionDone;
}

int CommandScore(SearchState* tree) {
  const EvaluationTerms t = EvaluateTerms(tree);
  Print(128, "note: scores are for the white side\n");
  Print(128, "material evaluation.................%s\n", DisplayEvaluation(t.material, 1));
  Print(128, "development.........................%s\n", DisplayEvaluation(t.development, 1));
  // No line end here: the next call completes the line with the unscaled score in pawns, so a
  // passed value of 150 appears as (1.50).
  Print(128, "passed pawn evaluation..............%s", DisplayEvaluation(t.scaled_passed, 1));
  Print(128, " (%.2f)\n", t.passed * 0.01);
  Print(128, "passed pawn race evaluation.........%s\n", DisplayEvaluation(t.race, 1));
  Print(128, "knight evaluation...................%s\n", DisplayEvaluation(t.knights, 1));
  Print(128, "bishop evaluation...................%s\n", DisplayEvaluation(t.bishops, 1));
  Print(128, "rook evaluation.....................%s\n", DisplayEvaluation(t.rooks, 1));
  Print(128, "queen evaluation....................%s\n", DisplayEvaluation(t.queens, 1));
  Print(128, "king evaluation.....................%s\n", DisplayEvaluation(t.kings, 1));
  Print(128, "mobility evaluation.................%s\n", DisplayEvaluation(t.mobility, 1));
  Print(128, "combined evaluation.................%s\n", DisplayEvaluation(t.combined, 1));
  Print(128, "total evaluation....................%s\n", DisplayEvaluation(t.total, 1));
  return kOptionDone;
}
