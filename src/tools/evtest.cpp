// The evaluation symmetry test: every position of a file is scored as read,
// mirrored left to right, colour-reversed, and mirrored again; positions
// whose four side-to-move scores differ are reported.
#include "tools/evtest.h"

#include <cstdio>
#include <cstring>

#include "board/display.h"
#include "board/setboard.h"
#include "console/command.h"
#include "console/input.h"
#include "console/print.h"
#include "evaluate/evaluate.h"
#include "search/search_globals.h"

namespace {

int ScorePosition(SearchState* tree) {
  PreEvaluate(tree);
  tree->pawn_entry.key = 0;
  return Evaluate(tree, 0, wtm, -99999, 99999);
}

void RunCommand(SearchState* tree, const char* command) {
  std::snprintf(buffer, kBufferSize, "%s", command);
  InterpretCommand(tree);
}

}  // namespace

void EVTest(const char* filename) {
  std::FILE* file = std::fopen(filename, "r");
  if (!file) {
    std::printf("file %s does not exist.\n", filename);
    return;
  }
  SearchState* tree = shared->blocks[0];
  char line[kBufferSize];
  while (std::fgets(line, sizeof line, file)) {
    char* newline = std::strchr(line, '\n');
    if (newline) {
      *newline = 0;
    } else if (!std::feof(file)) {
      int c;  // the rest of an over-long line belongs to no position
      while ((c = std::fgetc(file)) != EOF && c != '\n') {
      }
    }
    for (char* c = line; *c; c++)
      if (*c == '\r') *c = ' ';
    const int words = ReadParse(line, args, " ;");
    if (words == 0) continue;
    if (std::strcmp(args[0], "end") == 0) break;
    // The interpreter splits args again for the transforms: keep what is reported.
    char name[kWordSize] = "";
    for (int i = 2; i + 1 < words; i++)
      if (std::strcmp(args[i], "id") == 0) {
        std::snprintf(name, sizeof name, "%s", args[i + 1]);
        break;
      }
    char board[kWordSize];
    std::snprintf(board, sizeof board, "%s", args[0]);

    SetBoard(&tree->status[0], words, args, 0);
    for (int ply = 0; ply < 2; ply++)
      tree->status[ply].castle[white] = tree->status[ply].castle[black] = 0;
    shared->root_side = wtm;

    int scores[4];
    scores[0] = ScorePosition(tree);
    std::printf("score=%d\n", scores[0]);
    RunCommand(tree, "flop");
    scores[1] = ScorePosition(tree);
    RunCommand(tree, "flip");
    scores[2] = ScorePosition(tree);
    RunCommand(tree, "flop");
    scores[3] = ScorePosition(tree);
    if (scores[1] != scores[0] || scores[2] != scores[0] || scores[3] != scores[0]) {
      RunCommand(tree, "flip");
      std::printf("FEN = %s\n", board);
      DisplayChessBoard(stdout, tree->position);
      if (name[0]) Print(kPrintAll, "id=%s  ", name);
      Print(kPrintAll, "wtm=%d  score=%d  %d (flop)  %d (flip)  %d (flop)\n", wtm, scores[0],
            scores[1], scores[2], scores[3]);
    }
  }
  std::fclose(file);
  // Commands come from standard input again (a command file that ran
  // "evtest" is closed, the console's pending input kept).
  ReadFromStandardInput();
}
