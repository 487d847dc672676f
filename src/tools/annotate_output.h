// The three forms an annotated game is written in: annotated PGN, an HTML
// page with board pictures and a LaTeX document for the chess package. Every
// fixed text of the forms lives here; the annotation command decides what
// is written when.
//
// Text that comes from the game file (tag values, player names) is escaped
// for its form, so that no tag value can end a PGN string, open an HTML tag
// or run a TeX command; moves are escaped for LaTeX ("#" of a mate).
#pragma once

#include <cstdio>
#include <string>

#include "board/position.h"

enum class AnnotateForm { kPgn, kHtml, kTex };

// The tag values of the game being written.
struct AnnotateTags {
  const char* event;
  const char* site;
  const char* date;
  const char* round;
  const char* white;
  const char* white_elo;
  const char* black;
  const char* black_elo;
  const char* result;
  const char* fen;  // the set-up of a game that does not start normally, else ""
};

// Who is annotated: a colour word ("w", "b", "wb" or "bw") or a player name.
struct AnnotateWho {
  const char* color;   // "" with a player
  const char* player;  // "" with a colour
};

// The notes of the header and of the LaTeX game end.
struct AnnotateNotes {
  AnnotateWho who;
  int margin;  // centipawns
  int time;    // centiseconds
};

// The text for `form`: HTML entities, LaTeX escapes, PGN string escapes.
std::string AnnotateEscape(AnnotateForm form, const char* text);

// The FEN of a position (move counters 0 and 1): the set-up tag of a game
// that starts from it, so that the annotated PGN replays.
std::string AnnotateFen(const Position& position, const PlyStatus& status, int wtm);

// The evaluation symbol of a score from the side to move's view: a NAG
// ("$14"), the HTML sign ("+=") or the LaTeX macro ("\wbetter").
const char* AnnotateVtoNAG(int score, int wtm, int html, int tex);

// The time of the notes: seconds with two decimals below one minute, else
// minutes and seconds.
std::string AnnotateTimeText(int centiseconds);

// File header (HTML and LaTeX; annotated PGN has none) and the closing text
// written once after the last game.
void AnnotateHeaderHTML(const char* name, std::FILE* file);
void AnnotateHeaderTeX(std::FILE* file);
void AnnotateFooterHTML(std::FILE* file);
void AnnotateFooterTeX(std::FILE* file);

// A diagram of the position with the side to move.
void AnnotatePositionHTML(const Position& position, int wtm, std::FILE* file);
void AnnotatePositionTeX(const Position& position, int wtm, std::FILE* file);

// The game header: tags (PGN, HTML) or title lines (LaTeX) and the notes.
void AnnotateGameHeader(AnnotateForm form, const AnnotateTags& tags, const AnnotateNotes& notes,
                        const char* version, std::FILE* file);

// Move lines. White's move opens a numbered line; Black's completes it, or
// stands on a numbered line of its own after White's line was ended.
void AnnotateWhiteMove(AnnotateForm form, int number, const char* move, std::FILE* file);
void AnnotateBlackMove(AnnotateForm form, int number, bool own_line, const char* move,
                       std::FILE* file);
// Ends an open move line (and closes White's annotations, both the same text).
void AnnotateEndLine(AnnotateForm form, std::FILE* file);

// One line of the search: depth, score text, variation text, symbol.
void AnnotateLine(AnnotateForm form, int depth, const char* score, const char* variation,
                  const char* nag, std::FILE* file);
// The line of a move suggested in the game file; `moves` is the variation's
// move texts each preceded by a blank.
void AnnotateSuggestedLine(AnnotateForm form, int depth, const char* score, const char* moves,
                           const char* nag, std::FILE* file);
// HTML writes a line break after a move's annotation lines.
void AnnotateLinesDone(AnnotateForm form, std::FILE* file);

// The end of one game: the result, and for LaTeX the final diagram and the
// notes. The document's closing text is the footer's.
void AnnotateGameEnd(AnnotateForm form, const char* result, const Position& position, int wtm,
                     const AnnotateNotes& notes, std::FILE* file);
