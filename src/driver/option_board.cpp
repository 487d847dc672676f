// Position set-up commands, the board editor, going back in the game by
// replaying its history file, and passing a move.
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "board/board.h"
#include "board/display.h"
#include "board/mirror.h"
#include "board/notation.h"
#include "board/setboard.h"
#include "console/input.h"
#include "console/log_files.h"
#include "console/number.h"
#include "console/print.h"
#include "driver/globals.h"
#include "driver/option.h"
#include "driver/option_clock.h"
#include "driver/option_handlers.h"
#include "search/records.h"
#include "search/search_globals.h"

namespace {

int Usage(const char* line) {
  std::printf("%s\n", line);
  std::fflush(stdout);
  return kOptionDone;
}

// The square a two-character word names, or -1.
int SquareOf(const char* word) {
  if (word[0] < 'a' || word[0] > 'h' || word[1] < '1' || word[1] > '8') return -1;
  return Square(word[0] - 'a', word[1] - '1');
}

bool StandardBackRanks(const int8_t* board) {
  static const int8_t kBackRank[8] = {rook, knight, bishop, queen, king, bishop, knight, rook};
  for (int file = 0; file < 8; file++)
    if (board[file] != kBackRank[file] || board[56 + file] != -kBackRank[file]) return false;
  return true;
}

// The end of editing: castling rights from the kings and rooks on their
// squares (none when the first two ranks of both sides are full but not in
// the start array), the rebuilt position, and its check.
void FinishEdit(SearchState* tree) {
  Position& p = tree->position;
  PlyStatus& status = tree->status[0];
  status.enpassant = 0;
  status.castle[white] = status.castle[black] = 0;
  bool full = true;
  for (int rank : {0, 1, 6, 7})
    for (int file = 0; file < 8; file++) full = full && p.board[Square(file, rank)] != 0;
  if (!full || StandardBackRanks(p.board)) {
    if (p.board[4] == king) {
      if (p.board[0] == rook) status.castle[white] |= 2;
      if (p.board[7] == rook) status.castle[white] |= 1;
    }
    if (p.board[60] == -king) {
      if (p.board[56] == -rook) status.castle[black] |= 2;
      if (p.board[63] == -rook) status.castle[black] |= 1;
    }
  }
  SetChessBitBoards(&status);
  if (InvalidPosition(tree)) {
    InitializeChessBoard(&status);
    Print(kPrintAll, "Illegal position, using normal initial chess position\n");
    return;
  }
  if (log_file) DisplayChessBoard(log_file, p);
  shared->move_number = 1;
  tree->repetition_count[0] = tree->repetition_count[1] = 0;
  status.reversible = 0;
  shared->moves_out_of_book = 0;
}

// One placement word of the editor: "e4" a pawn, "Nf3" a piece, "xd4" an
// empty square, all in the colour being edited.
void Place(Position& p, const char* word, int color) {
  static const char kLetters[] = "xXPpNnBbRrQqKk";
  const size_t length = std::strlen(word);
  int type = pawn;
  const char* square_text = word;
  if (length == 3) {
    const char* hit = std::strchr(kLetters, word[0]);
    if (!hit) return;
    type = static_cast<int>(hit - kLetters) / 2;
    square_text = word + 1;
  } else if (length != 2) {
    std::printf("unrecognized piece %s\n", word);
    return;
  }
  const int square = SquareOf(square_text);
  if (square < 0) {
    std::printf("unrecognized square %s\n", word);
    return;
  }
  p.board[square] = static_cast<int8_t>(color == white ? type : -type);
}

int NothingToTakeBack() {
  Print(kPrintAll, "ERROR.  no move to take back\n");
  return kOptionDone;
}
}  // namespace

int CommandSetboard(SearchState* tree) {
  nargs = ReadParse(buffer, args, " \t;=");
  SetUpGame(tree, nargs - 1, args + 1);
  return kOptionDone;
}

int CommandFenWord(SearchState* tree) {
  nargs = ReadParse(buffer, args, " \t;=");
  SetUpGame(tree, nargs, args);
  return kOptionDone;
}

void Edit(SearchState* tree) {
  Position& p = tree->position;
  int color = white;
  for (;;) {
    if (input_stream == stdin && !xboard)
      std::printf(color == white ? "edit(white): " : "edit(black): ");
    std::fflush(stdout);
    // The end of input finishes the edit as "end" would, so the board and the
    // rest of the position agree.
    if (Read(1, buffer) < 0) break;
    nargs = ReadParse(buffer, args, " \t;");
    if (nargs == 0) continue;
    if (xboard) Print(128, "edit.command:%s\n", args[0]);
    const char* word = args[0];
    if (std::strcmp(word, "white") == 0) {
      color = white;
    } else if (std::strcmp(word, "black") == 0) {
      color = black;
    } else if (std::strcmp(word, "#") == 0) {
      for (int8_t& square : p.board) square = 0;
    } else if (std::strcmp(word, "c") == 0) {
      color ^= 1;
    } else if (std::strcmp(word, "end") == 0 || std::strcmp(word, ".") == 0) {
      break;
    } else if (std::strcmp(word, "d") == 0) {
      DisplayChessBoard(stdout, p);
    } else {
      Place(p, word, color);
    }
  }
  FinishEdit(tree);
}

int CommandEdit(SearchState* tree) {
  Edit(tree);
  shared->move_number = 1;
  if (!wtm) {
    wtm = 1;
    Pass();
  }
  ForgetPrediction();
  std::strcpy(buffer, "savepos *");
  Option(tree);
  return kOptionDone;
}

int CommandWild(SearchState* tree) {
  if (nargs < 2) return Usage("usage:  wild <value>");
  int value = 0;
  if (!ReadInt(args[1], INT_MIN, INT_MAX, &value)) return Usage("usage:  wild <value>");
  if (value != 7) return Usage("sorry, only wild7 implemented at present");
  std::strcpy(buffer, "setboard 4k/5ppp/////PPP/3K/ w");
  return Option(tree) == kOptionBusy ? kOptionBusy : kOptionDone;
}

int CommandReset(SearchState* tree) {
  int n = 0;
  if (nargs < 2) return Usage("usage:  reset <movenumber>");
  if (!ReadInt(args[1], 0, kMaxMoveNumber, &n)) return Usage("usage:  reset <movenumber>");
  ponder_move = 0;
  last_mate_score = 0;
  last_pv.pathl = 0;
  last_pv.path_iteration = 0;
  over = 0;
  shared->move_number = n;
  if (n == 0) {
    shared->move_number = 1;
    return kOptionDone;
  }
  shared->root_side = !wtm;
  const int plies = 2 * n - 1 - wtm;
  InitializeChessBoard(&tree->status[0]);
  wtm = 1;
  shared->move_number = 1;
  for (int i = 0; i < plies; i++) {
    char word[kWordSize];
    // The game's records end here: the replay has reached its last position.
    if (!ReadHistoryRecord(i, word, sizeof word)) break;
    if (std::strcmp(word, "pass") != 0) {
      char text[kWordSize];
      std::memcpy(text, word, sizeof text);
      const Move move = InputMove(tree, text, 0, wtm, 0, 0);
      if (!move) {
        std::printf("ERROR!  move %s is illegal\n", word);
        std::fflush(stdout);
        break;
      }
      MakeMoveRoot(tree, move, wtm);
    }
    wtm = !wtm;
    if (wtm) shared->move_number++;
  }
  shared->moves_out_of_book = 0;
  SharedState& s = *shared;
  SetMovesToNextControl();
  std::printf("NOTICE: %d moves to next time control\n", s.clock_moves_left);
  std::fflush(stdout);
  return kOptionDone;
}

int CommandUndo(SearchState* tree) {
  if (wtm && shared->move_number == 1) return NothingToTakeBack();
  // A game set up with Black to move begins with White's pass: there is no
  // move before it to take back.
  char first[kWordSize];
  if (!wtm && shared->move_number == 1 && ReadHistoryRecord(0, first, sizeof first) &&
      std::strcmp(first, "pass") == 0)
    return NothingToTakeBack();
  if (wtm) {
    wtm = 0;
    shared->move_number--;
  } else {
    wtm = 1;
  }
  std::snprintf(buffer, sizeof buffer, "reset %d", shared->move_number);
  return Option(tree);
}

int CommandRemove(SearchState* tree) {
  // Both sides' last moves go: before move 2 there is no pair to take back.
  if (shared->move_number <= 1) return NothingToTakeBack();
  shared->move_number--;
  if (shared->move_number < 0) shared->move_number = 0;
  std::snprintf(buffer, sizeof buffer, "reset %d", shared->move_number);
  return Option(tree);
}

int CommandMn(SearchState*) {
  int number = 0;
  if (nargs < 2 || !ReadInt(args[1], 1, kMaxMoveNumber, &number))
    return Usage("usage:  mn <number>");
  shared->move_number = number;
  Print(128, "move number set to %d\n", shared->move_number);
  return kOptionDone;
}

int CommandFlip(SearchState* tree) {
  if (OptionBusy()) return kOptionBusy;
  MirrorColours(tree);
  return kOptionDone;
}

int CommandFlop(SearchState* tree) {
  if (OptionBusy()) return kOptionBusy;
  MirrorFiles(tree);
  return kOptionDone;
}
