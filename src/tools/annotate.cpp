// Game annotation. Every search starts from empty tables with a fixed time,
// so the result of a move does not depend on what was searched before it;
// later runs and the searches of single moves get three times the time and
// are held to the depth the first run reached, so that their scores compare
// with the first run's.
#include "tools/annotate.h"

#include <climits>
#include <cstdio>
#include <cstring>
#include <string>

#include "board/board.h"
#include "board/material.h"
#include "board/notation.h"
#include "board/setboard.h"
#include "book/book_file.h"
#include "book/pgn.h"
#include "console/format.h"
#include "console/input.h"
#include "console/log_files.h"
#include "console/number.h"
#include "console/print.h"
#include "console/session.h"
#include "search/hash.h"
#include "search/output.h"
#include "search/records.h"
#include "search/search.h"
#include "search/search_globals.h"
#include "tools/annotate_output.h"

namespace {

constexpr int kMaxRuns = 100;               // the result tables of one move
constexpr double kMaxMarginPawns = 1000.0;  // far past any score of a real position
constexpr int kAnnotateSearch = 4;
constexpr int kNoScore = -999999;  // the played move has no score yet
constexpr const char* kUsage = "usage: annotate <file> <color> <moves> <margin> <time> [nmoves]\n";

struct Settings {
  AnnotateForm form = AnnotateForm::kPgn;
  char color[3] = "";
  char player[128] = "";
  int first_move = 1;
  int last_move = 999;
  int margin = 0;
  int time = 0;
  int nmoves = 1;
};

struct Result {
  int score;
  Variation pv;
};

// What the replay of the file keeps between moves and games.
struct Replay {
  Settings settings;
  std::FILE* in = nullptr;
  std::FILE* out = nullptr;
  int side = 1;                  // the replay's side to move
  bool white_line_open = false;  // White's move line waits for Black's move
  bool black_own_line = false;   // Black's move goes on a numbered line of its own
  bool white_ended = false;      // White's line was ended for annotations
  int saved_depth = 0;
  int run0_depth = 0;  // depth reached by run 0 of the last analysed move
  int fen_tags = 0;    // FEN tags read up to the end of the last game's tags
};

// "N-M" or "N" (from move N to the end): whole move numbers, none negative.
bool ReadMoveRange(const char* word, Settings& s) {
  const char* dash = std::strchr(word, '-');
  if (!dash) return ReadInt(word, 0, INT_MAX, &s.first_move);
  char first[kWordSize];
  const size_t length = static_cast<size_t>(dash - word);
  if (length >= sizeof first) return false;
  std::memcpy(first, word, length);
  first[length] = '\0';
  return ReadInt(first, 0, INT_MAX, &s.first_move) && ReadInt(dash + 1, 0, INT_MAX, &s.last_move);
}

// The longest time a search may get (82 days): the later runs take three
// times it in centiseconds, which must stay an int.
constexpr int kMaxSeconds = 7158278;
static_assert(3LL * kMaxSeconds * 100 <= INT_MAX);

// A word that cannot be read: what it had to be, then the usage line.
bool Refuse(const char* what, const char* word) {
  Print(kPrintAll, "ERROR:  annotate %s: %s\n", what, word);
  return false;
}

bool ReadSettings(Settings& s) {
  const char* word = args[0];
  if (!std::strcmp(word, "annotateh")) s.form = AnnotateForm::kHtml;
  if (!std::strcmp(word, "annotatet")) s.form = AnnotateForm::kTex;
  if (std::strlen(args[2]) <= 2)
    std::snprintf(s.color, sizeof s.color, "%s", args[2]);
  else
    std::snprintf(s.player, sizeof s.player, "%s", args[2]);
  if (!ReadMoveRange(args[3], s))
    return Refuse("<moves> must be N or N-M, whole move numbers", args[3]);
  double margin = 0.0;
  if (!ReadDecimal(args[4], -kMaxMarginPawns, kMaxMarginPawns, &margin))
    return Refuse("<margin> must be pawns, -1000 to 1000", args[4]);
  s.margin = static_cast<int>(margin * pawn_value);
  // Seconds with decimals, as "st" takes them.
  double seconds = 0.0;
  if (ReadDecimal(args[5], 0.0, kMaxSeconds, &seconds)) s.time = static_cast<int>(seconds * 100.0);
  if (s.time <= 0) return Refuse("<time> must be seconds, 0.01 to 7158278", args[5]);
  // Runs are counted into tables of kMaxRuns; no run is no search at all.
  if (nargs > 6 && (!ReadInt(args[6], INT_MIN, INT_MAX, &s.nmoves) || s.nmoves == 0))
    return Refuse("<nmoves> must be a whole number other than 0", args[6]);
  if (s.nmoves > kMaxRuns) s.nmoves = kMaxRuns;
  if (s.nmoves < -kMaxRuns) s.nmoves = -kMaxRuns;
  return true;
}

bool ValidColor(const Settings& s) {
  if (s.player[0]) return true;
  for (const char* c : {"w", "b", "wb", "bw"})
    if (!std::strcmp(s.color, c)) return true;
  return false;
}

AnnotateNotes Notes(const Settings& s) { return {{s.color, s.player}, s.margin, s.time}; }

AnnotateTags Tags(const char* fen) {
  return {pgn_event,     pgn_site,  pgn_date,      pgn_round,  pgn_white,
          pgn_white_elo, pgn_black, pgn_black_elo, pgn_result, fen};
}

// Tag values of a game that lacks some of them are not the last game's.
void ResetTags() {
  std::strcpy(pgn_event, "?");
  std::strcpy(pgn_site, "?");
  std::strcpy(pgn_date, "????.??.??");
  std::strcpy(pgn_round, "?");
  std::strcpy(pgn_white, "?");
  std::strcpy(pgn_white_elo, "");
  std::strcpy(pgn_black, "?");
  std::strcpy(pgn_black_elo, "");
  std::strcpy(pgn_result, "*");
}

void EmptyTables() { InitializeHashTables(); }

// The annotation of a side: 1 White, 0 Black, 2 both; -1 when the game
// names no such player.
int AnnotatedSide(const Settings& s) {
  if (s.player[0]) {
    if (std::strstr(pgn_white, s.player)) return 1;
    if (std::strstr(pgn_black, s.player)) return 0;
    return -1;
  }
  if (!std::strcmp(s.color, "w")) return 1;
  if (!std::strcmp(s.color, "b")) return 0;
  return 2;
}

void RemoveRootMove(Move move) {
  SharedState& s = *shared;
  for (int i = 0; i < s.root_move_count; i++) {
    if (s.root_move_list[i].move != move) continue;
    for (int j = i; j + 1 < s.root_move_count; j++) s.root_move_list[j] = s.root_move_list[j + 1];
    s.root_move_count--;
    return;
  }
}

// One search of the annotation from empty tables.
int Search(int side, int supplied) {
  SearchState* tree = shared->blocks[0];
  tree->status[1] = tree->status[0];
  EmptyTables();
  return Iterate(side, kAnnotateSearch, supplied);
}

void WriteLine(Replay& r, const Result& result) {
  SearchState* tree = shared->blocks[0];
  const AnnotateForm form = r.settings.form;
  AnnotateLine(
      form, result.pv.path_iteration, DisplayEvaluationKibitz(result.score, r.side),
      FormatPV(tree, r.side, result.pv),
      AnnotateVtoNAG(result.score, r.side, form == AnnotateForm::kHtml, form == AnnotateForm::kTex),
      r.out);
}

// White's line is ended before the first annotation or suggestion line.
void EndWhiteLine(Replay& r) {
  if (r.side != 1 || !r.white_line_open) return;
  AnnotateEndLine(r.settings.form, r.out);
  r.white_line_open = false;
  r.white_ended = true;
  r.black_own_line = true;
}

// The runs over all moves, the search of the played move alone and the
// decision whether the move gets annotation lines.
void AnalyseMove(Replay& r, Move played) {
  SearchState* tree = shared->blocks[0];
  SharedState& s = *shared;
  const Settings& set = r.settings;
  static Result runs[kMaxRuns];
  int counted = 0;
  Result played_result{kNoScore, {}};

  last_pv.pathl = last_pv.path_iteration = 0;
  s.thinking = 1;
  // The root moves are generated at ply 1, from the game position's state.
  tree->status[1] = tree->status[0];
  RootMoveList(r.side);
  s.time_fixed = set.time;
  search_depth = r.saved_depth;
  const int limit = set.nmoves < 0 ? -set.nmoves : set.nmoves;
  for (int i = 0; i < limit; i++) {
    Print(kPrintAll, "\n              Searching all legal moves.");
    Print(kPrintAll, "----------------------------------\n");
    runs[i].score = Search(r.side, 1);
    runs[i].pv = tree->pv[0];
    const Move best = runs[i].pv.pathl ? runs[i].pv.path[1] : 0;
    if (best == played) played_result = runs[i];
    RemoveRootMove(best);
    counted = i + 1;
    if (s.root_move_count == 0) break;
    if (set.margin >= 0 && set.nmoves > 0 && played_result.score != kNoScore &&
        runs[i].score < played_result.score + set.margin) {
      counted = i;
      break;
    }
    s.time_fixed = 3 * set.time;
    search_depth = runs[0].pv.path_iteration;
  }
  r.run0_depth = runs[0].pv.path_iteration;

  Print(kPrintAll, "\n              Searching only the move played in game.");
  Print(kPrintAll, "--------------------\n");
  search_move = played;
  s.root_move_list[0] = RootMove{0, played, 0};
  s.root_move_count = 1;
  search_depth = runs[0].pv.path_iteration;
  s.time_fixed = search_depth == r.saved_depth ? set.time : 3 * set.time;
  played_result.score = Search(r.side, 1);
  played_result.pv = tree->pv[0];
  search_depth = r.saved_depth;
  s.time_fixed = set.time;
  search_move = 0;
  s.thinking = 0;

  const Variation& pv = played_result.pv;
  const bool best_is_played = runs[0].pv.pathl && runs[0].pv.path[1] == played;
  if (pv.path_iteration <= 1 || pv.pathl == 0) return;
  if (runs[0].score <= played_result.score + set.margin) return;
  if (best_is_played && set.margin >= 0 && set.nmoves == 1) return;
  EndWhiteLine(r);
  if (set.form == AnnotateForm::kHtml) AnnotatePositionHTML(tree->position, r.side, r.out);
  if (set.form == AnnotateForm::kTex) AnnotatePositionTeX(tree->position, r.side, r.out);
  WriteLine(r, played_result);
  for (int i = 0; i < counted; i++)
    if (!(runs[i].pv.pathl && runs[i].pv.path[1] == played)) WriteLine(r, runs[i]);
  AnnotateLinesDone(set.form, r.out);
}

// The move texts of a variation from the game position, no numbers.
std::string MoveTexts(const Variation& pv, int side) {
  SearchState* tree = shared->blocks[0];
  std::string text;
  int w = side;
  for (int ply = 1; ply <= pv.pathl; ply++) {
    text.append(" ").append(OutputMove(tree, pv.path[ply], ply, w));
    MakeMove(tree, ply, pv.path[ply], w);
    w ^= 1;
  }
  for (int ply = pv.pathl; ply >= 1; ply--) {
    w ^= 1;
    UnmakeMove(tree, ply, pv.path[ply], w);
  }
  return text;
}

// A move that a comment or variation of the game suggests in the position
// before the move just read.
void SearchSuggestion(Replay& r) {
  SearchState* tree = shared->blocks[0];
  SharedState& s = *shared;
  // The word may carry its move number ("12...Nc6"), as a move of the game.
  const Move move = ReadNextMove(tree, buffer, 0, r.side);
  if (move <= 0) return;
  s.thinking = 1;
  Print(kPrintAll, "\n              Searching only the move suggested.");
  Print(kPrintAll, "--------------------\n");
  search_move = move;
  s.time_fixed = 3 * r.settings.time;
  // Before any analysed move the user's own depth limit holds.
  search_depth = r.run0_depth ? r.run0_depth : r.saved_depth;
  tree->status[1] = tree->status[0];
  const int score = Search(r.side, 0);
  const Variation pv = tree->pv[0];
  search_depth = r.saved_depth;
  s.time_fixed = r.settings.time;
  search_move = 0;
  s.thinking = 0;
  if (pv.path_iteration <= 1 || pv.pathl == 0) return;
  EndWhiteLine(r);
  const AnnotateForm form = r.settings.form;
  const std::string moves = MoveTexts(pv, r.side);
  AnnotateSuggestedLine(
      form, pv.path_iteration, DisplayEvaluationKibitz(score, r.side), moves.c_str(),
      AnnotateVtoNAG(score, r.side, form == AnnotateForm::kHtml, form == AnnotateForm::kTex),
      r.out);
}

// Replays and annotates one move (its word in `buffer`); returns the next
// item, or kPgnEnd - 1 when the word was no legal move.
constexpr int kNoMove = kPgnEnd - 1;

int ReplayMove(Replay& r, int annotated_side) {
  SearchState* tree = shared->blocks[0];
  const Settings& set = r.settings;
  std::fflush(r.out);
  const Move move = ReadNextMove(tree, buffer, 0, r.side);
  if (move <= 0) return kNoMove;
  char text[kWordSize];
  std::snprintf(text, sizeof text, "%s", OutputMove(tree, move, 0, r.side));
  const int number = shared->move_number;
  WriteHistoryRecord(2 * (number - 1) + (r.side ? 0 : 1), text);
  Print(kPrintAll, "%s(%d): %s\n", r.side ? "White" : "Black", number, text);
  if (r.side) {
    AnnotateWhiteMove(set.form, number, text, r.out);
    r.white_line_open = true;
    r.white_ended = false;
  } else {
    AnnotateBlackMove(set.form, number, r.black_own_line, text, r.out);
    r.black_own_line = false;
    r.white_line_open = false;
  }
  const bool in_range = set.first_move <= number && number <= set.last_move;
  if (in_range && (annotated_side == 2 || annotated_side == r.side)) AnalyseMove(r, move);

  int item = ReadPGN(r.in, kPgnAnnotate);
  while (item == kPgnSideMove) {
    SearchSuggestion(r);
    item = ReadPGN(r.in, kPgnAnnotate);
  }
  if (r.side && r.white_ended && set.form != AnnotateForm::kTex) AnnotateEndLine(set.form, r.out);
  MakeMoveRoot(tree, move, r.side);
  r.side ^= 1;
  if (r.side) shared->move_number++;
  return item;
}

// The start of a game: the normal start position, unless the FEN tag of
// this game was read already (it ended the last game's moves).
void StartGame(Replay& r) {
  SearchState* tree = shared->blocks[0];
  ponder_move = 0;
  last_pv.pathl = last_pv.path_iteration = 0;
  tree->pv[0].pathl = tree->pv[0].path_iteration = 0;
  if (pgn_fen_tags == r.fen_tags) {
    initial_position[0] = 0;
    InitializeChessBoard(&tree->status[0]);
    shared->move_number = 1;
  }
  tree->status[1] = tree->status[0];
  r.white_line_open = r.white_ended = false;
}

// After the game's tags: the set-up's side to move starts the replay.
void StartMoves(Replay& r) {
  SearchState* tree = shared->blocks[0];
  tree->status[1] = tree->status[0];  // a FEN tag set up ply 0 only
  r.side = wtm;
  r.black_own_line = !r.side;
  r.fen_tags = pgn_fen_tags;
}

bool OpenOutput(Replay& r, const std::string& name) {
  r.out = std::fopen(name.c_str(), "w");
  if (!r.out) {
    Print(kPrintAll, "unable to open %s for output\n", name.c_str());
    return false;
  }
  if (r.settings.form == AnnotateForm::kHtml) AnnotateHeaderHTML(name.c_str(), r.out);
  if (r.settings.form == AnnotateForm::kTex) AnnotateHeaderTeX(r.out);
  return true;
}

// Replays every game of the file; returns when the file or the command ends.
void ReplayFile(Replay& r) {
  const Settings& set = r.settings;
  ReadPGN(nullptr, 0);
  ResetTags();
  r.fen_tags = pgn_fen_tags;
  int item = ReadPGN(r.in, kPgnNormal);
  while (item != kPgnEnd) {
    StartGame(r);
    while (item == kPgnTag) item = ReadPGN(r.in, kPgnNormal);
    if (item == kPgnEnd) break;
    const bool set_up = pgn_fen_tags != r.fen_tags;
    StartMoves(r);
    SearchState* tree = shared->blocks[0];
    const std::string fen = set_up ? AnnotateFen(tree->position, tree->status[0], r.side) : "";
    AnnotateGameHeader(set.form, Tags(fen.c_str()), Notes(set), version, r.out);
    const int annotated_side = AnnotatedSide(set);
    if (annotated_side < 0) {
      Print(kPrintAll, "Player name doesn't match any PGN name tag, retry\n");
      break;
    }
    while (item == kPgnMove) item = ReplayMove(r, annotated_side);
    AnnotateGameEnd(set.form, pgn_result, shared->blocks[0]->position, r.side, Notes(set), r.out);
    // A word that is no move (the result, or a bad one) ends the game: the
    // rest of it up to the next game's tags is skipped. A game ended by the
    // next game's first tag has that tag stored already.
    if (item == kNoMove) {
      ResetTags();
      do item = ReadPGN(r.in, kPgnNormal);
      while (item != kPgnTag && item != kPgnEnd);
    }
  }
  wtm = r.side;
}

}  // namespace

void Annotate() {
  nargs = ReadParse(buffer, args, " \t;");
  Replay r;
  if (nargs < 6 || !ReadSettings(r.settings)) {
    std::printf("%s", kUsage);
    std::fflush(stdout);
    return;
  }
  Settings& set = r.settings;
  if (!ValidColor(set)) {
    Print(kPrintAll, "invalid color specification, retry\n");
    return;
  }
  const std::string in_name = args[1];
  r.in = std::fopen(in_name.c_str(), "r");
  if (!r.in) {
    Print(kPrintAll, "unable to open %s for input\n", in_name.c_str());
    return;
  }
  static const char* const kExtension[] = {".ann", ".html", ".tex"};
  const std::string out_name = in_name + kExtension[static_cast<int>(set.form)];
  if (!OpenOutput(r, out_name)) {
    std::fclose(r.in);
    return;
  }

  r.saved_depth = search_depth;
  const int saved_swindle = swindle_mode;
  std::FILE* const saved_book = book_file;
  std::FILE* const saved_start_book = books_file;
  annotate_mode = 1;
  swindle_mode = 0;
  ponder = 0;
  // The annotation asks the search about every move; a book move is no
  // answer.
  book_file = books_file = nullptr;

  ReplayFile(r);

  if (set.form == AnnotateForm::kHtml) AnnotateFooterHTML(r.out);
  if (set.form == AnnotateForm::kTex) AnnotateFooterTeX(r.out);
  const bool written = !std::ferror(r.out);
  if (std::fclose(r.out) != 0 || !written) {
    Print(kPrintAll, "ERROR.  unable to write %s\n", out_name.c_str());
    std::remove(out_name.c_str());
  }
  std::fclose(r.in);
  shared->time_fixed = 0;
  annotate_mode = 0;
  swindle_mode = saved_swindle;
  search_depth = r.saved_depth;
  book_file = saved_book;
  books_file = saved_start_book;
}
