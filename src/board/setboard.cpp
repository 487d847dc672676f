// Position set-up from set-up words, the start position of a game, the
// refusal of positions that cannot be played, and the set-up line written
// back from a position.
//
// Everything here works on the game record shared->blocks[0] and the global
// wtm, on the main thread, while no search runs.
#include "board/setboard.h"

#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "board/attacks.h"
#include "board/bitboard.h"
#include "board/board.h"
#include "board/display.h"
#include "board/masks.h"
#include "console/input.h"
#include "console/log_files.h"
#include "console/print.h"
#include "console/session.h"
#include "search/search_globals.h"  // up: set-up forgets the last search's score and line

char initial_position[INITIAL_POSITION_SIZE] = "";

namespace {

// Position i in this text gives board code i - 6 for i < 14, i - 13 empty
// squares for the digits and the rank separator for '/'.
constexpr char kBoardChars[] = "kqrbnp*PNBRQK*12345678/";

// Set-up words of a stored start position. The board word cannot be longer
// than 71 meaningful characters (64 squares and 7 separators), the others are
// a few characters at most; longer words are cut, never overrun.
constexpr int kBoardWordSize = 80;
constexpr int kFieldWordSize = 16;

struct SetupWords {
  char board[kBoardWordSize];
  char fields[3][kFieldWordSize];
  const char* words[4];
  int count;
};

// Splits `text` (at most `limit` bytes are looked at) at any run of the
// characters of `delimiters`; keeps the first four words, cut to their sizes.
void SplitSetupWords(const char* text, std::size_t limit, const char* delimiters, SetupWords& out) {
  std::memset(out.board, 0, sizeof(out.board));
  std::memset(out.fields, 0, sizeof(out.fields));
  out.words[0] = out.board;
  for (int i = 0; i < 3; i++) out.words[i + 1] = out.fields[i];
  out.count = 0;
  std::size_t pos = 0;
  while (pos < limit && text[pos]) {
    while (pos < limit && text[pos] && std::strchr(delimiters, text[pos])) pos++;
    if (pos >= limit || !text[pos]) break;
    char* word = out.count == 0 ? out.board : out.count <= 3 ? out.fields[out.count - 1] : nullptr;
    const std::size_t size = out.count == 0 ? kBoardWordSize : kFieldWordSize;
    std::size_t length = 0;
    while (pos < limit && text[pos] && !std::strchr(delimiters, text[pos])) {
      if (word && length + 1 < size) word[length++] = text[pos];
      pos++;
    }
    out.count++;
  }
  if (out.count > 4) out.count = 4;
}

void StdoutLine(const char* text) {
  std::printf("%s\n", text);
  std::fflush(stdout);
}

void NormalStartPosition(PlyStatus* status) {
  SearchState* tree = shared->blocks[0];
  Position& p = tree->position;
  static const int8_t back_rank[8] = {rook, knight, bishop, queen, king, bishop, knight, rook};
  std::memset(p.board, 0, sizeof(p.board));
  tree->repetition_count[black] = tree->repetition_count[white] = 0;
  wtm = 1;
  for (int file = 0; file < 8; file++) {
    p.board[Square(file, 0)] = back_rank[file];
    p.board[Square(file, 1)] = pawn;
    p.board[Square(file, 6)] = -pawn;
    p.board[Square(file, 7)] = static_cast<int8_t>(-back_rank[file]);
  }
  status->castle[white] = status->castle[black] = 3;
  status->reversible = 0;
  status->enpassant = 0;
  SetChessBitBoards(status);
}

int FileChar(char c) { return c >= 'a' && c <= 'h' ? c - 'a' : -1; }
int RankChar(char c) { return c >= '1' && c <= '8' ? c - '1' : -1; }

}  // namespace

int SetBoard(PlyStatus* status, int nargs, const char* const* args, int special) {
  SearchState* tree = shared->blocks[0];
  Position& p = tree->position;
  auto word = [&](int i) -> const char* { return i < nargs && args && args[i] ? args[i] : ""; };
  bool bad = false;

  // Board, from a8 down to h1.
  int8_t squares[64] = {};
  {
    int rank = 7, file = 0;
    for (const char* c = word(0); *c; c++) {
      const char* hit = std::strchr(kBoardChars, *c);
      if (!hit) break;
      const int i = static_cast<int>(hit - kBoardChars);
      if (i < 14) {
        if (file >= 8) {
          StdoutLine("more than 8 squares on one rank");
          bad = true;
          break;
        }
        squares[Square(file, rank)] = static_cast<int8_t>(i - 6);
        file++;
      } else if (i < 22) {
        if (file + i - 13 > 8) {
          StdoutLine("more than 8 squares on one rank");
          bad = true;
          break;
        }
        file += i - 13;
      } else {
        if (rank == 0) break;
        rank--;
        file = 0;
      }
    }
  }

  // Side to move.
  int side;
  if (word(1)[0] == 'w') {
    side = white;
  } else if (word(1)[0] == 'b') {
    side = black;
  } else {
    StdoutLine("side to move is bad");
    bad = true;
    side = black;
  }

  // Castling. A repeated letter sets its right once.
  int castle[2] = {0, 0};
  if (nargs >= 3 && word(2)[0] && std::strcmp(word(2), "-") != 0) {
    const char* text = word(2);
    for (const char* c = text; *c; c++) {
      if (*c == 'K')
        castle[white] |= 1;
      else if (*c == 'Q')
        castle[white] |= 2;
      else if (*c == 'k')
        castle[black] |= 1;
      else if (*c == 'q')
        castle[black] |= 2;
      else if (text[0] != '-') {
        StdoutLine("castling status is bad.");
        bad = true;
      }
    }
  }

  // En passant target square (-1 for none: a1 is square 0).
  int ep = -1;
  if (nargs >= 4 && word(3)[0] && std::strcmp(word(3), "-") != 0) {
    const char* text = word(3);
    if (FileChar(text[0]) >= 0 && RankChar(text[1]) >= 0) {
      ep = Square(FileChar(text[0]), RankChar(text[1]));
    } else if (text[0] != '-') {
      StdoutLine("enpassant status is bad.");
      bad = true;
    }
  }

  std::memcpy(p.board, squares, sizeof(p.board));
  status->castle[white] = static_cast<int8_t>(castle[white]);
  status->castle[black] = static_cast<int8_t>(castle[black]);
  status->enpassant = 0;
  status->reversible = 0;
  if (ep >= 0) {
    const bool black_pushed = Rank(ep) == 5 && p.board[ep - 8] == -pawn;
    const bool white_pushed = Rank(ep) == 2 && p.board[ep + 8] == pawn;
    if (!black_pushed && !white_pushed) {
      StdoutLine("enpassant status is bad (must be on 3rd/6th rank only.");
      bad = true;
      ep = -1;
    }
  }

  // Every castling right needs its rook at home.
  if (((castle[white] & 2) && p.board[0] != rook) || ((castle[white] & 1) && p.board[7] != rook) ||
      ((castle[black] & 2) && p.board[56] != -rook) ||
      ((castle[black] & 1) && p.board[63] != -rook)) {
    StdoutLine("ERROR-- castling status does not match board position");
    bad = true;
  }
  // A right of a king that is not at home could never be used: the generator
  // would castle a king from an empty e-square. Such rights are dropped.
  if (p.board[4] != king) status->castle[white] = 0;
  if (p.board[60] != -king) status->castle[black] = 0;

  // The en passant square is kept only when the side to move can take on it:
  // the pawn that just advanced must be the opponent's (third rank when Black
  // moves, sixth when White moves), the square passed over and the one the
  // pawn came from must be empty, and a pawn of the side to move must stand
  // beside it. Anything else would make the generators capture a phantom pawn.
  if (ep >= 0) {
    const int file = File(ep);
    const int own = side == white ? pawn : -pawn;
    const int beside_left = side == white ? ep - 9 : ep + 7;
    const int beside_right = side == white ? ep - 7 : ep + 9;
    const int origin = side == white ? ep + 8 : ep - 8;
    const bool right_rank = side == white ? Rank(ep) == 5 : Rank(ep) == 2;
    const bool can_take =
        (file > 0 && p.board[beside_left] == own) || (file < 7 && p.board[beside_right] == own);
    if (right_rank && can_take && p.board[ep] == 0 && p.board[origin] == 0)
      status->enpassant = static_cast<uint8_t>(ep);
  }

  SetChessBitBoards(status);
  wtm = side;
  const int invalid = InvalidPosition(tree);  // reports every reason, also after a marked error
  if (!bad && !invalid) {
    if (log_file) DisplayChessBoard(log_file, p);
    tree->repetition_count[black] = tree->repetition_count[white] = 0;
    status->reversible = 0;
    if (!special) {
      last_mate_score = 0;
      for (int ply = 0; ply < MAXPLY; ply++) tree->killers[ply][0] = tree->killers[ply][1] = 0;
      std::memset(tree->repetition_list, 0, sizeof(tree->repetition_list));
      last_pv.pathl = 0;
      last_pv.path_iteration = 0;
      tree->pv[0].pathl = 0;
      tree->pv[0].path_iteration = 0;
      shared->moves_out_of_book = 0;
    }
    return 1;
  }

  // Refused: never leave the game without a position. The stored start
  // position is tried once; when it is refused too, the normal start is used.
  char shown[128];
  if (special)
    std::snprintf(shown, sizeof(shown), "%.*s", INITIAL_POSITION_SIZE - 1, initial_position);
  else
    std::snprintf(shown, sizeof(shown), "%s", word(0));
  Print(kPrintAll, "bad string = \"%s\"\n", shown);
  bool say = true;
  if (initial_position[0] && !special) {
    SetupWords stored;
    SplitSetupWords(initial_position, INITIAL_POSITION_SIZE - 1, " ;", stored);
    // A refused retry has fallen back and said so itself.
    say = SetBoard(&tree->status[0], stored.count, stored.words, 1) != 0;
  } else {
    NormalStartPosition(&tree->status[0]);
  }
  if (say) Print(kPrintAll, "Illegal position, using normal initial chess position\n");
  return 0;
}

int SetBoardFromText(PlyStatus* status, const char* text, int special) {
  SetupWords words;
  SplitSetupWords(text ? text : "", static_cast<std::size_t>(-1), " \t;=", words);
  return SetBoard(status, words.count, words.words, special);
}

void InitializeChessBoard(PlyStatus* status) {
  if (initial_position[0]) {
    SetupWords stored;
    SplitSetupWords(initial_position, INITIAL_POSITION_SIZE - 1, " ;", stored);
    SetBoard(status, stored.count, stored.words, 1);
  } else {
    NormalStartPosition(status);
  }
}

int InvalidPosition(SearchState* tree) {
  const Position& p = tree->position;
  static const char* const side_names[2] = {"black", "white"};
  int error = 0;
  for (int side : {white, black}) {
    const char* name = side_names[side];
    const int pawns = PopCnt(Pawns(p, side));
    const int knights = PopCnt(Knights(p, side));
    const int bishops = PopCnt(Bishops(p, side));
    const int rooks = PopCnt(Rooks(p, side));
    const int queens = PopCnt(Queens(p, side));
    const int kings = PopCnt(Kings(p, side));
    if (pawns > 8) {
      Print(kPrintAll, "illegal position, too many %s pawns\n", name);
      error = 1;
    }
    if (pawns + knights > 10) {
      Print(kPrintAll, "illegal position, too many %s knights\n", name);
      error = 1;
    }
    if (pawns + bishops > 10) {
      Print(kPrintAll, "illegal position, too many %s bishops\n", name);
      error = 1;
    }
    if (pawns + rooks > 10) {
      Print(kPrintAll, "illegal position, too many %s rooks\n", name);
      error = 1;
    }
    if (pawns + queens > 10) {
      Print(kPrintAll, "illegal position, too many %s queens\n", name);
      error = 1;
    }
    if (kings == 0) {
      Print(kPrintAll, "illegal position, no %s king\n", name);
      error = 1;
    }
    // A second king would leave king_square naming only one of them, so that
    // check tests look at the wrong king.
    if (kings > 1) {
      Print(kPrintAll, "ERROR illegal position, more than one %s king\n", name);
      error = 1;
    }
    if (pawns + knights + bishops + rooks + queens > 15) {
      Print(kPrintAll, "illegal position, too many %s pieces\n", name);
      error = 1;
    }
    if (Pawns(p, side) & (rank_mask[0] | rank_mask[7])) {
      Print(kPrintAll, "illegal position, %s pawns on first/eighth rank(s)\n", name);
      error = 1;
    }
  }
  if (error) return 1;
  if (Attacked(tree, p.king_square[wtm ^ 1], wtm)) {
    Print(kPrintAll, "ERROR side not on move is in check!\n");
    return 1;
  }
  return 0;
}

void Display2BitBoards(Bitboard a, Bitboard b) {
  for (int rank = 7; rank >= 0; rank--) {
    char line[48];
    int n = 0;
    for (int file = 7; file >= 0; file--) {
      line[n++] = (a >> Square(file, rank)) & 1 ? 'X' : '-';
      line[n++] = ' ';
    }
    for (int i = 0; i < 4; i++) line[n++] = ' ';
    for (int file = 7; file >= 0; file--) {
      line[n++] = (b >> Square(file, rank)) & 1 ? 'X' : '-';
      line[n++] = ' ';
    }
    line[n++] = '\n';
    line[n] = 0;
    std::fputs(line, stdout);
  }
  std::fflush(stdout);
}

void DisplayBitBoard(Bitboard a) {
  for (int rank = 7; rank >= 0; rank--) {
    for (int file = 0; file < 8; file++)
      std::fputs((a >> Square(file, rank)) & 1 ? "X " : "- ", stdout);
    std::fputs("\n", stdout);
  }
  std::fflush(stdout);
}

void DisplayPieceBoards(const int32_t* a, const int32_t* b) {
  std::printf("                 white                      ");
  std::printf("                 black\n");
  for (int rank = 7; rank >= 0; rank--) {
    for (int file = 0; file < 8; file++) std::printf("%4d ", a[Square(file, rank)]);
    std::printf("    ");
    for (int file = 0; file < 8; file++) std::printf("%4d ", b[Square(file, rank)]);
    std::printf("\n");
  }
  std::fflush(stdout);
}

const char* DisplaySQ(int square) {
  static char text[3];
  square &= 63;
  text[0] = static_cast<char>('a' + File(square));
  text[1] = static_cast<char>('1' + Rank(square));
  text[2] = 0;
  return text;
}

// The set-up line of the game position, without "setboard " and newline:
// board ranks 8 to 1, side to move, castling rights, en passant square.
void SetupLine(const SearchState* tree, char* line, size_t size) {
  static const char white_men[] = "PNBRQK";
  static const char black_men[] = "pnbrqk";
  char text[128];
  size_t n = 0;
  for (int rank = 7; rank >= 0; rank--) {
    int empty = 0;
    for (int file = 0; file < 8; file++) {
      const int man = tree->position.board[rank * 8 + file];
      if (man == 0) {
        empty++;
        continue;
      }
      if (empty) text[n++] = static_cast<char>('0' + empty);
      empty = 0;
      text[n++] = man > 0 ? white_men[man - 1] : black_men[-man - 1];
    }
    if (empty) text[n++] = static_cast<char>('0' + empty);
    if (rank > 0) text[n++] = '/';
  }
  text[n++] = ' ';
  text[n++] = wtm ? 'w' : 'b';
  text[n++] = ' ';
  const int white_castle = tree->status[0].castle[white] > 0 ? tree->status[0].castle[white] : 0;
  const int black_castle = tree->status[0].castle[black] > 0 ? tree->status[0].castle[black] : 0;
  if (white_castle & 1) text[n++] = 'K';
  if (white_castle & 2) text[n++] = 'Q';
  if (black_castle & 1) text[n++] = 'k';
  if (black_castle & 2) text[n++] = 'q';
  if (!white_castle && !black_castle) {
    text[n++] = ' ';
    text[n++] = '-';
  }
  const int ep = tree->status[0].enpassant;
  if (ep) {
    text[n++] = ' ';
    text[n++] = static_cast<char>('a' + File(ep));
    text[n++] = static_cast<char>('1' + Rank(ep));
  }
  text[n] = 0;
  const size_t kept = n < size - 1 ? n : size - 1;
  std::memcpy(line, text, kept);
  line[kept] = 0;
}

void Pass() {
  const int due = 2 * (shared->move_number - 1) + (1 - wtm);
  char previous[kWordSize];
  if (due > 0 && ReadHistoryRecord(due - 1, previous, sizeof previous) &&
      std::strcmp(previous, "pass") == 0) {
    if (wtm) shared->move_number--;
  } else {
    WriteHistoryRecord(due, "pass");
    if (!wtm) shared->move_number++;
  }
  wtm = !wtm;
}

void ForgetPrediction() {
  ponder_move = 0;
  last_pv.pathl = 0;
  last_pv.path_iteration = 0;
}

void SetUpGame(SearchState* tree, int nwords, const char* const* words) {
  SetBoard(&tree->status[0], nwords, words, 0);
  shared->move_number = 1;
  if (!wtm) {
    wtm = 1;
    Pass();
  }
  ForgetPrediction();
  over = 0;
  SetupLine(tree, initial_position, INITIAL_POSITION_SIZE);
}
