/*
 * Draws the board as text on the caller's stream, top rank first, and prints a move's decoded
 * fields through Print.
 */
#include "board/display.h"

#include "console/print.h"

Position display;

void DisplayChessBoard(std::FILE* stream, const Position& position) {
  static const char* const kCells[13] = {"<K>", "<Q>", "<R>", "<B>", "<N>", "<P>", "   ",
                                         "-P-", "-N-", "-B-", "-R-", "-Q-", "-K-"};
  static const char kRule[] = "       +---+---+---+---+---+---+---+---+\n";
  std::fprintf(stream, "\n%s", kRule);
  for (int rank = 7; rank >= 0; rank--) {
    std::fprintf(stream, "   %2d  ", rank + 1);
    for (int file = 0; file < 8; file++) {
      const int code = position.board[rank * 8 + file];
      // Codes -6 to 6 shift to indexes 0 to 12, so -6 picks "<K>"; the range test keeps a corrupt
      // code from reading outside the table.
      const char* cell = code >= -6 && code <= 6 ? kCells[code + 6] : "???";
      // Equal parity of file and rank marks a dark square, as on a1 (0, 0).
      if (code == 0 && (file & 1) == (rank & 1)) cell = " . ";
      std::fprintf(stream, "|%s", cell);
    }
    std::fprintf(stream, "|\n%s", kRule);
  }
  std::fprintf(stream, "         a   b   c   d   e   f   g   h\n\n");
}

void DisplayChessMove(const char* title, Move move) {
  Print(kPrintAll, "%s  piece=%d, from=%d, to=%d, captured=%d, promote=%d\n", title, Piece(move),
        From(move), To(move), Captured(move), Promote(move));
}
