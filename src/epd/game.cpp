// Game records and PGN output.
#include "epd/game.h"

#include <cstdio>
#include <cstring>

#include "epd/san.h"

// Both tables hold null pointers until EPDInitGameTables runs, which must come before any tag
// lookup or PGN output.
const char* pgnstrstrv[kPGNTagCount];
const char* gtimstrv[kGTIMCount];

// Ends of the doubly linked list of open games, both null when none is open.
EPDGame* head_gamptr = nullptr;
EPDGame* tail_gamptr = nullptr;

namespace {

void AppendTagLines(EPDText* t, const EPDGame* game) {
  for (int i = 0; i < kPGNTagCount; i++) {
    EPDTextAppendChar(t, '[');
    EPDTextAppendStr(t, pgnstrstrv[i]);
    EPDTextAppendStr(t, " \"");
    // PGN strings escape their quote and backslash; built piece by piece, a
    // line of any length is written whole.
    for (const char* p = game->tags[i]; *p; p++) {
      if (*p == '"' || *p == '\\') EPDTextAppendChar(t, '\\');
      EPDTextAppendChar(t, *p);
    }
    EPDTextAppendStr(t, "\"]\n");
  }
}

// Places one movetext token: a newline first when it would pass the limit.
void PlaceToken(EPDText* t, size_t* column, const char* token) {
  const size_t n = std::strlen(token);
  // The 1 is the space before the token: at column 10 a three-letter token needs 14 columns. A
  // token longer than the limit still goes out whole, on a line of its own.
  if (*column > 0 && *column + 1 + n > static_cast<size_t>(kPGNLineLimit)) {
    EPDTextAppendChar(t, '\n');
    *column = 0;
  }
  if (*column > 0) {
    EPDTextAppendChar(t, ' ');
    (*column)++;
  }
  EPDTextAppendStr(t, token);
  *column += n;
}

void AppendMoveList(EPDText* t, const EPDGame* game) {
  size_t column = 0;
  if (const EPDPlayedMove* first = game->played_head) {
    // Move numbers grow past 16 bits in a long enough record; count wide.
    long long number = first->env.fmvn;
    int16_t side = first->env.actc;
    char token[32];
    for (const EPDPlayedMove* pm = first; pm; pm = pm->next) {
      if (side == c_w) {
        std::snprintf(token, sizeof token, "%lld.", number++);
        // Only the first move can need a number on Black's side. Starting at move 12 with Black to
        // play gives "12. ... Nf6 13. e4": the number is advanced here too, so White's next move
        // gets 13.
        PlaceToken(t, &column, token);
      } else if (pm == first) {
        std::snprintf(token, sizeof token, "%lld.", number++);
        PlaceToken(t, &column, token);
        PlaceToken(t, &column, "...");
      }
      SAN san;
      EPDSANEncode(&pm->move, san);
      PlaceToken(t, &column, san);
      side = side == c_w ? c_b : c_w;
    }
  }
  // EPDPutGTIM stores any code unchecked, so a value outside the table is replaced here before it
  // is used as an index. A game without moves consists of this marker alone.
  const int16_t gtim = game->gtim >= 0 && game->gtim < kGTIMCount ? game->gtim : gtim_u;
  PlaceToken(t, &column, gtimstrv[gtim]);
  EPDTextAppendChar(t, '\n');
}

}  // namespace

void EPDInitGameTables() {
  // A name's place in this array is also its index in a game's tags, so the order must match every
  // index in use.
  static const char* const kTags[kPGNTagCount] = {"Event", "Site",  "Date",  "Round",
                                                  "White", "Black", "Result"};
  static const char* const kGTIM[kGTIMCount] = {"1-0", "0-1", "1/2-1/2", "*"};
  for (int i = 0; i < kPGNTagCount; i++) pgnstrstrv[i] = kTags[i];
  for (int i = 0; i < kGTIMCount; i++) gtimstrv[i] = kGTIM[i];
}

EPDGame* EPDGameOpen() {
  EPDGame* game = static_cast<EPDGame*>(EPDMemoryGrab(sizeof(EPDGame)));
  // Each tag owns a heap string from the start, so replacing, closing and writing a game need no
  // null test.
  for (int i = 0; i < kPGNTagCount; i++) game->tags[i] = EPDStringGrab("");
  game->setup = nullptr;
  game->gtim = gtim_u;
  game->played_head = game->played_tail = nullptr;
  game->prev = tail_gamptr;
  game->next = nullptr;
  if (tail_gamptr)
    tail_gamptr->next = game;
  else
    head_gamptr = game;
  tail_gamptr = game;
  return game;
}

void EPDGameClose(EPDGame* game) {
  if (!game) return;
  // The game is unlinked from its neighbours, or from the list ends, before its memory goes.
  if (game->prev)
    game->prev->next = game->next;
  else if (head_gamptr == game)
    head_gamptr = game->next;
  if (game->next)
    game->next->prev = game->prev;
  else if (tail_gamptr == game)
    tail_gamptr = game->prev;
  for (int i = 0; i < kPGNTagCount; i++) EPDMemoryFree(game->tags[i]);
  if (game->setup) EPDMemoryFree(game->setup);
  EPDPlayedMove* pm = game->played_tail;
  while (pm) {
    // The link is read before the node that holds it is freed.
    EPDPlayedMove* prev = pm->prev;
    EPDMemoryFree(pm);
    pm = prev;
  }
  EPDMemoryFree(game);
}

// Call this before the move is played: the environment and board saved with it are the current
// ones, and the move list takes the first move's number and side from them.
void EPDGameAppendMove(EPDGame* game, const EPDMove* m) {
  EPDPlayedMove* pm = static_cast<EPDPlayedMove*>(EPDMemoryGrab(sizeof(EPDPlayedMove)));
  pm->move = *m;
  pm->env = ese;
  EPDPackBoard(EPDboard, pm->board);
  pm->prev = game->played_tail;
  pm->next = nullptr;
  if (game->played_tail)
    game->played_tail->next = pm;
  else
    game->played_head = pm;
  game->played_tail = pm;
}

int16_t EPDGetGTIM(const EPDGame* game) { return game->gtim; }

void EPDPutGTIM(EPDGame* game, int16_t code) { game->gtim = code; }

const char* EPDPGNFetchTagName(int16_t i) { return pgnstrstrv[i]; }

int16_t EPDPGNFetchTagIndex(const char* name) {
  for (int16_t i = 0; i < kPGNTagCount; i++)
    if (std::strcmp(pgnstrstrv[i], name) == 0) return i;
  return -1;
}

const char* EPDPGNGetSTR(const EPDGame* game, int16_t i) { return game->tags[i]; }

void EPDPGNPutSTR(EPDGame* game, int16_t i, const char* text) {
  // The copy is made before the old string is freed, so text may be the pointer EPDPGNGetSTR
  // returned for this same tag. Such pointers end with the replacement.
  char* copy = EPDStringGrab(text);
  EPDMemoryFree(game->tags[i]);
  game->tags[i] = copy;
}

// A null fen removes the setup, and EPDPGNHistory then writes no FEN or SetUp tag.
void EPDPGNPutSetUp(EPDGame* game, const char* fen) {
  char* copy = fen ? EPDStringGrab(fen) : nullptr;
  if (game->setup) EPDMemoryFree(game->setup);
  game->setup = copy;
}

char* EPDPGNGenSTR(const EPDGame* game) {
  EPDText t;
  AppendTagLines(&t, game);
  return EPDTextRelease(&t);
}

char* EPDMoveList(const EPDGame* game) {
  EPDText t;
  AppendMoveList(&t, game);
  return EPDTextRelease(&t);
}

char* EPDPGNHistory(const EPDGame* game) {
  EPDText t;
  AppendTagLines(&t, game);
  // In the engine's own PGN form (its "savegame"): FEN first, then SetUp.
  if (game->setup) {
    EPDTextAppendStr(&t, "[FEN \"");
    EPDTextAppendStr(&t, game->setup);
    EPDTextAppendStr(&t, "\"]\n[SetUp \"1\"]\n");
  }
  // PGN needs an empty line between tags and moves; the one after the moves separates this game
  // from a following one.
  EPDTextAppendChar(&t, '\n');
  AppendMoveList(&t, game);
  EPDTextAppendChar(&t, '\n');
  return EPDTextRelease(&t);
}

void EPDCopyOutPTP(EPDGame* game, EPDRecord* epd) {
  if (!epd) return;
  EPDOperation* eop = EPDLocateEOPCode(epd, epdso_ptp);
  if (!eop) return;
  // Operands are read in pairs of tag name and value. With Event, Test, Foo, x, Site, the Event
  // tag becomes Test, the unknown Foo is skipped and the final Site, having no value, is ignored.
  // If a name repeats, its last value stays.
  for (const EPDOperand* name = eop->head_eov; name && name->next; name = name->next->next) {
    const int16_t i = name->text ? EPDPGNFetchTagIndex(name->text) : -1;
    if (i >= 0 && name->next->text) EPDPGNPutSTR(game, i, name->next->text);
  }
}
