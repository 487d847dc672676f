// Move input and output in algebraic notation.
#include "board/notation.h"

#include <cstdlib>
#include <cstring>

#include "board/attacks.h"
#include "board/board.h"
#include "console/print.h"
#include "search/search_globals.h"  // up: move input can match the ponder list

int output_format = 0;

namespace {

// Promotion letters: position / 2 is the piece type.
constexpr char kPromotionLetters[] = "  PpNnBbRrQqKk";
// Piece letters at the start of a text: a lowercase 'b' is the b-file.
constexpr char kPieceLetters[] = "  PpNnBBRrQqKk";
constexpr char kOutputLetters[] = " PNBRQK";

// Room for every pseudo-legal move of any position (at most about 330).
constexpr int kMaxCandidates = 512;

// Piece type of a letter of `table`, -1 for anything else (the blanks of the
// tables are padding, not letters).
int LetterType(const char* table, char c) {
  if (c == '\0' || c == ' ') return -1;
  const char* hit = std::strchr(table, c);
  return hit ? static_cast<int>(hit - table) / 2 : -1;
}

bool IsFile(char c) { return c >= 'a' && c <= 'h'; }
bool IsRank(char c) { return c >= '1' && c <= '8'; }

// The fields a move text gives; -1 (0 for promote, capture and check) when not
// given. `no_match` is set by a text that can name no move.
struct MoveFields {
  int piece = 0;
  int from_file = -1, from_rank = -1;
  int to_file = -1, to_rank = -1;
  int promote = 0;
  bool exact_promote = false;  // coordinate text: no letter means no promotion
  bool capture = false;
  bool check = false;
  bool no_match = false;
};

// Castling texts, with the check mark allowed for InputMove.
bool CastlingText(const char* text, bool allow_check, MoveFields& f, int wtm) {
  static const char* const king_side[] = {"o-o", "O-O", "0-0", "o-o+", "O-O+", "0-0+"};
  static const char* const queen_side[] = {"o-o-o", "O-O-O", "0-0-0", "o-o-o+", "O-O-O+", "0-0-0+"};
  const int forms = allow_check ? 6 : 3;
  int to_file = -1;
  for (int i = 0; i < forms; i++) {
    if (std::strcmp(text, king_side[i]) == 0) to_file = 6;
    if (std::strcmp(text, queen_side[i]) == 0) to_file = 2;
  }
  if (to_file < 0) return false;
  f.piece = king;
  f.from_file = 4;
  f.to_file = to_file;
  f.from_rank = f.to_rank = wtm ? 0 : 7;
  return true;
}

// Keeps the candidates that agree with every given field and, unless they
// come from the ponder list (legal already), are legal; returns the one left,
// or 0 after the message for none or several.
Move Match(SearchState* tree, const char* shown, const MoveFields& f, int wtm, int silent,
           int ponder_list) {
  Move moves[kMaxCandidates];
  Move* end = moves;
  if (!f.no_match) {
    if (ponder_list) {
      int n = num_ponder_moves < kMaxPonderMoves ? num_ponder_moves : kMaxPonderMoves;
      if (n > kMaxCandidates) n = kMaxCandidates;
      for (int i = 0; i < n; i++) *end++ = ponder_moves[i];
    } else {
      end = GenerateCaptures(tree, 65, wtm, moves);
      end = GenerateNonCaptures(tree, 65, wtm, end);
    }
  }
  int found = 0;
  Move result = 0;
  for (Move* m = moves; m < end; m++) {
    const Move move = *m;
    if (!move) continue;
    if (f.piece && Piece(move) != f.piece) continue;
    if (f.from_file >= 0 && File(From(move)) != f.from_file) continue;
    if (f.capture && !Captured(move)) continue;
    if ((f.promote || f.exact_promote) && Promote(move) != f.promote) continue;
    if (f.from_rank >= 0 && Rank(From(move)) != f.from_rank) continue;
    if (f.to_file >= 0 && File(To(move)) != f.to_file) continue;
    if (f.to_rank >= 0 && Rank(To(move)) != f.to_rank) continue;
    if (!ponder_list) {
      MakeMove(tree, 65, move, wtm);
      bool legal = !Attacked(tree, tree->position.king_square[wtm], wtm ^ 1);
      if (legal && f.check) legal = Attacked(tree, tree->position.king_square[wtm ^ 1], wtm);
      UnmakeMove(tree, 65, move, wtm);
      if (!legal) continue;
    }
    found++;
    result = move;
  }
  if (found == 1) return result;
  if (!silent) {
    if (found > 1)
      Print(kPrintAll, "Illegal move (ambiguous): %s\n", shown);
    else
      Print(kPrintAll, "Illegal move: %s\n", shown);
  }
  return 0;
}

// Cuts a text at '!' and then at '?'. Returns false (after the message) for a
// text too long to be a move, so that nothing below copies more than fits.
bool CutAnnotations(char* text, int silent, bool& empty) {
  if (char* c = std::strchr(text, '!')) *c = 0;
  if (char* c = std::strchr(text, '?')) *c = 0;
  empty = text[0] == 0;
  if (empty) return false;
  if (strnlen(text, kMoveTextSize) >= static_cast<std::size_t>(kMoveTextSize)) {
    if (!silent) Print(kPrintAll, "Illegal move: %.*s\n", kMoveTextSize - 1, text);
    return false;
  }
  return true;
}

}  // namespace

Move InputMove(SearchState* tree, char* text, int ply, int wtm, int silent, int ponder_list) {
  if (!text) return 0;
  bool empty;
  if (!CutAnnotations(text, silent, empty)) return 0;
  if (IsFile(text[0]) && IsRank(text[1]) && IsFile(text[2]) && IsRank(text[3]))
    return InputMoveICS(tree, text, ply, wtm, silent, ponder_list);

  tree->status[65] = tree->status[ply];
  char work[kMoveTextSize];
  std::strcpy(work, text);
  if (char* c = std::strchr(work, '#')) *c = 0;

  MoveFields f;
  if (!CastlingText(work, true, f, wtm)) {
    char* s = work;
    if (s[0] == 'b' && s[1] == 'b') s[0] = 'B';
    if (char* c = std::strchr(s, '+')) {
      f.check = true;
      *c = 0;
    }
    if (char* c = std::strchr(s, '=')) {
      const int type = LetterType(kPromotionLetters, c[1]);
      if (type < 0)
        f.no_match = true;
      else
        f.promote = type;
      *c = 0;
    } else if (std::size_t n = std::strlen(s); n && LetterType(kPromotionLetters, s[n - 1]) >= 0) {
      f.promote = LetterType(kPromotionLetters, s[n - 1]);
      s[n - 1] = 0;
    }
    std::size_t n = std::strlen(s);
    if (n && IsRank(s[n - 1])) {
      f.to_rank = s[--n] - '1';
      s[n] = 0;
    }
    if (n && IsFile(s[n - 1])) {
      f.to_file = s[--n] - 'a';
      s[n] = 0;
    }
    const int type = LetterType(kPieceLetters, s[0]);
    if (type > 0) {
      f.piece = type;
      s++;
      n--;
    } else {
      f.piece = pawn;
    }
    if (n && s[n - 1] == 'x') {
      f.capture = true;
      s[--n] = 0;
    }
    if (n) {
      if (IsFile(s[0])) {
        f.from_file = s[0] - 'a';
        if (n == 2) {
          if (IsRank(s[1]))
            f.from_rank = s[1] - '1';
          else
            f.no_match = true;
        }
      } else if (IsRank(s[0])) {
        f.from_rank = s[0] - '1';
      } else {
        f.no_match = true;
      }
    }
  }
  return Match(tree, text, f, wtm, silent, ponder_list);
}

Move InputMoveICS(SearchState* tree, char* text, int ply, int wtm, int silent, int ponder_list) {
  if (!text) return 0;
  bool empty;
  if (!CutAnnotations(text, silent, empty)) return 0;
  tree->status[65] = tree->status[ply];
  MoveFields f;
  if (!CastlingText(text, false, f, wtm)) {
    if (IsFile(text[0]) && IsRank(text[1]) && IsFile(text[2]) && IsRank(text[3])) {
      f.from_file = text[0] - 'a';
      f.from_rank = text[1] - '1';
      f.to_file = text[2] - 'a';
      f.to_rank = text[3] - '1';
      f.exact_promote = true;
      // A check or mate mark after the squares is ignored: the long form that
      // OutputMove writes for a checking pawn move (g2g3+) must read back.
      const char c = text[4];
      if (c != 0 && c != ' ' && c != '+' && c != '#') {
        const int type = LetterType(kPromotionLetters, c == '=' ? text[5] : c);
        if (type < 0)
          f.no_match = true;
        else
          f.promote = type;
      }
    } else {
      f.no_match = true;
    }
  }
  return Match(tree, text, f, wtm, silent, ponder_list);
}

int OutputGood(SearchState* tree, char* text, int ply, int wtm) {
  return Piece(InputMove(tree, text, ply, wtm, 1, 0));
}

char* OutputMove(SearchState* tree, Move move, int ply, int wtm) {
  static char text_move[16];
  if (!move) {
    std::strcpy(text_move, "null");
    return text_move;
  }
  const int from = From(move), to = To(move), piece = Piece(move);
  if (piece == king && std::abs(from - to) == 2) {
    std::strcpy(text_move, to == 2 || to == 58 ? "O-O-O" : "O-O");
  } else {
    // Long form, and `rest`: the part after the from-square.
    char long_form[16];
    int n = 0;
    if (piece != pawn) long_form[n++] = kOutputLetters[piece];
    long_form[n++] = static_cast<char>('a' + File(from));
    long_form[n++] = static_cast<char>('1' + Rank(from));
    const char* rest = long_form + n;
    if (Captured(move)) long_form[n++] = 'x';
    long_form[n++] = static_cast<char>('a' + File(to));
    long_form[n++] = static_cast<char>('1' + Rank(to));
    if (Promote(move)) {
      long_form[n++] = '=';
      long_form[n++] = kOutputLetters[Promote(move)];
    }
    long_form[n] = 0;
    std::strcpy(text_move, long_form);
    if (output_format <= 0) {
      char tries[3][16];
      int count = 0;
      const char letter = kOutputLetters[piece];
      const char file = static_cast<char>('a' + File(from));
      const char rank = static_cast<char>('1' + Rank(from));
      if (piece == pawn) {
        if (!Captured(move)) std::strcpy(tries[count++], rest);
        tries[count][0] = file;
        std::strcpy(tries[count++] + 1, rest);
      } else {
        tries[count][0] = letter;
        std::strcpy(tries[count++] + 1, rest);
        tries[count][0] = letter;
        tries[count][1] = file;
        std::strcpy(tries[count++] + 2, rest);
        tries[count][0] = letter;
        tries[count][1] = rank;
        std::strcpy(tries[count++] + 2, rest);
      }
      const Move mask = (1 << 21) - 1;
      for (int i = 0; i < count; i++) {
        char trial[16];
        std::strcpy(trial, tries[i]);
        // The text must name this very move, not merely one move.
        if ((InputMove(tree, trial, ply, wtm, 1, 0) & mask) == (move & mask)) {
          std::strcpy(text_move, tries[i]);
          break;
        }
      }
    }
  }

  // Check and mate marks. The evasion generator yields only legal replies
  // (king steps to safe squares, no pinned men), so none left is mate.
  tree->status[65] = tree->status[ply];
  MakeMove(tree, 65, move, wtm);
  if (Attacked(tree, tree->position.king_square[wtm ^ 1], wtm)) {
    Move* list = tree->move_list + 4800;
    Move* end = GenerateCheckEvasions(tree, 66, wtm ^ 1, list);
    std::strcat(text_move, end == list ? "#" : "+");
  }
  UnmakeMove(tree, 65, move, wtm);
  return text_move;
}

char* OutputMoveICS(Move move) {
  static char text[8];
  text[0] = static_cast<char>('a' + File(From(move)));
  text[1] = static_cast<char>('1' + Rank(From(move)));
  text[2] = static_cast<char>('a' + File(To(move)));
  text[3] = static_cast<char>('1' + Rank(To(move)));
  text[4] = Promote(move) ? kOutputLetters[Promote(move)] : 0;
  text[5] = 0;
  return text;
}
