// Clock, time-control, draw and resignation commands.
#include "driver/option_clock.h"

#include <cctype>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "book/book_settings.h"
#include "book/pgn_tags.h"
#include "console/format.h"
#include "console/input.h"
#include "console/log_files.h"
#include "console/number.h"
#include "console/print.h"
#include "driver/game_end.h"
#include "driver/game_loop.h"
#include "driver/globals.h"
#include "driver/option.h"
#include "driver/option_handlers.h"
#include "driver/option_settings.h"
#include "search/hash.h"
#include "search/records.h"
#include "search/search.h"
#include "search/search_globals.h"

namespace {

// Times are limited here so that minutes times 6000 stay an int.
constexpr long kMaxParsedTime = INT_MAX / 6000;
// A draw score short of the mate scores; resignation after at most a
// queen's worth of pawns lost over a run of moves.
constexpr int kMaxDrawScore = 30000;
constexpr int kMaxResign = 100;
constexpr int kMaxResignCount = 1000;
constexpr double kMaxIncrementSeconds = 86400;

int Usage(const char* line) {
  std::printf("%s\n", line);
  std::fflush(stdout);
  return kOptionDone;
}

unsigned NotNegative(int cs) { return cs > 0 ? static_cast<unsigned>(cs) : 0u; }

void PrintMovesToControl() {
  if (shared->clock_sudden_death == 1)
    Print(128, "Sudden-death time control in effect\n");
  else
    Print(128, "%d moves to next time control (Bramik)\n", shared->clock_moves_left);
}

// The log copy of a clock the front end reported, in slow games only.
void LogClock(const char* whose, int cs) {
  if (log_file && shared->time_target > 99) {
    std::fprintf(log_file, "time remaining: %s (%s).\n", DisplayTime(NotNegative(cs)), whose);
    std::fflush(log_file);
  }
}

// The console "time": a whole time control in minutes.
int ConsoleTime() {
  SharedState& s = *shared;
  // Check every number first, so that a bad word changes nothing.
  // Moves and minutes are counts (not negative); minutes stay within what
  // the conversion to centiseconds holds.
  int values[6] = {0, 0, 0, 0, 0, 0};
  for (int i = 1; i < nargs && i < 6; i++) {
    const bool sd_allowed = i == 1 || i == 3;
    const int high = i == 2 || i == 4 ? kMaxParsedTime / 60 : i == 5 ? kMaxParsedTime : 100000;
    if ((sd_allowed && std::strcmp(args[i], "sd") == 0) || ReadInt(args[i], 0, high, &values[i]))
      continue;
    return Usage("usage:  time <moves> <minutes> [<moves> <minutes> [<increment>]]");
  }
  s.clock_moves = 60;
  s.clock_time = 180000;
  s.clock_moves_left = 60;
  s.clock_left = s.clock_left_opponent = 180000;
  s.clock_secondary_moves = 60;
  s.clock_secondary_time = 180000;
  s.clock_increment = 0;
  s.clock_sudden_death = 0;
  // Minutes times 100 until the conversion below; "sd" reads as 0 moves.
  if (nargs > 1 && std::strcmp(args[1], "sd") == 0) {
    s.clock_sudden_death = 1;
    s.clock_moves = 1000;
  }
  if (nargs >= 3) {
    s.clock_moves = values[1];
    s.clock_time = values[2] * 100;
  }
  s.clock_secondary_time = s.clock_time;
  s.clock_secondary_moves = s.clock_moves;
  if (nargs >= 5) {
    if (std::strcmp(args[3], "sd") == 0) {
      s.clock_sudden_death = 2;
      s.clock_secondary_moves = 1000;
    } else {
      s.clock_secondary_moves = values[3];
    }
    s.clock_secondary_time = values[4] * 100;
  }
  if (nargs >= 6) s.clock_increment = values[5] * 100;
  s.clock_left = s.clock_left_opponent = s.clock_time;
  s.clock_moves_left = s.clock_moves;
  switch (s.clock_sudden_death) {
    case 0:
      Print(128, "%d moves/%d minutes primary time control\n", s.clock_moves, s.clock_time / 100);
      Print(128, "%d moves/%d minutes secondary time control\n", s.clock_secondary_moves,
            s.clock_secondary_time / 100);
      break;
    case 1:
      Print(128, " game/%d minutes primary time control\n", s.clock_time / 100);
      break;
    default:
      Print(128, "%d moves/%d minutes primary time control\n", s.clock_moves, s.clock_time / 100);
      Print(128, "game/%d minutes secondary time control\n", s.clock_secondary_time / 100);
      break;
  }
  if (s.clock_increment) Print(128, "increment %d seconds.\n", s.clock_increment / 100);
  s.clock_time *= 60;
  s.clock_left *= 60;
  s.clock_left_opponent *= 60;
  s.clock_secondary_time *= 60;
  s.clock_safety_margin = s.clock_time / 6;
  return kOptionDone;
}

// Sizes both hash tables from the time a move may take at this control.
void AdaptiveHashSizes(SearchState* tree) {
  TimeSet(1);
  const uint32_t seconds = static_cast<uint32_t>(shared->time_target / 100);
  // Sized in 32-bit arithmetic, wrapping as such.
  int64_t size = static_cast<int32_t>((seconds * static_cast<uint32_t>(adaptive_hash)) / 16u * 32u);
  if (size < adaptive_hash_min) size = adaptive_hash_min;
  if (size > adaptive_hash_max) size = adaptive_hash_max;
  std::snprintf(buffer, sizeof buffer, "hash=%lld", static_cast<long long>(size));
  Option(tree);
  const double h = static_cast<double>(hash_table_size * sizeof(HashBucket));
  const double span = static_cast<double>(adaptive_hash_max - adaptive_hash_min);
  // Equal bounds leave nothing to interpolate: the pawn table takes its least size.
  const double r = span > 0 ? (h - static_cast<double>(adaptive_hash_min)) / span : 0.0;
  int64_t pawn_size =
      static_cast<int64_t>(r * static_cast<double>(adaptive_hashp_max - adaptive_hashp_min)) +
      adaptive_hashp_min;
  if (pawn_size < adaptive_hashp_min) pawn_size = adaptive_hashp_min;
  std::snprintf(buffer, sizeof buffer, "hashp=%lld", static_cast<long long>(pawn_size));
  Option(tree);
}

void AgreeDraw() {
  if (xboard) {
    // A front end checks an engine's result line against the rules; an
    // agreement is made in the protocol by offering back.
    Print(kPrintAll, "offer draw\n");
  } else {
    Print(kPrintAll, "1/2-1/2 {Draw agreed}\n");
  }
  std::snprintf(pgn_result, kPgnTagSize, "%s", "1/2-1/2");
}

}  // namespace

void SetMovesToNextControl() {
  SharedState& s = *shared;
  s.clock_moves_left = s.clock_moves + 1 - s.move_number;
  while (s.clock_moves_left <= 0 && s.clock_secondary_moves > 0)
    s.clock_moves_left += s.clock_secondary_moves;
}

namespace {
int ReadTimeText(const char* text, bool report) {
  long result = 0;
  long part = 0;
  for (const char* c = text; *c; c++) {
    if (*c >= '0' && *c <= '9') {
      part = part * 10 + (*c - '0');
      if (part > kMaxParsedTime) part = kMaxParsedTime;
    } else if (*c == ':') {
      result = result * 60 + part;
      if (result > kMaxParsedTime) result = kMaxParsedTime;
      part = 0;
    } else if (report) {
      Print(kPrintAll, "illegal character in time, please re-enter\n");
    }
  }
  result = result * 60 + part;
  if (result > kMaxParsedTime) result = kMaxParsedTime;
  return static_cast<int>(result);
}

// Whether a clock in minutes (or hours:minutes) of "clock" or "settc" fits
// a clock. Looked at before anything is set, so that a time too large
// changes nothing.
bool ClockMinutesFit(const char* text) { return ReadTimeText(text, false) <= kMaxClock / 6000; }
}  // namespace

int ParseTime(const char* text) { return ReadTimeText(text, true); }

const char* DisplayHHMM(unsigned cs) {
  static char text[32];
  std::snprintf(text, sizeof text, "%3u:%02u", cs / 360000, (cs / 6000) % 60);
  return text;
}

int LevelBaseTime(const char* word, int* centiseconds) {
  long minutes = 0, seconds = 0;
  int digits = 0;
  const char* c = word;
  for (; *c >= '0' && *c <= '9'; c++, digits++)
    minutes = minutes < 1000000 ? minutes * 10 + (*c - '0') : minutes;
  if (!digits) return 0;
  if (*c == ':') {
    c++;
    digits = 0;
    for (; *c >= '0' && *c <= '9'; c++, digits++)
      seconds = seconds < 1000000 ? seconds * 10 + (*c - '0') : seconds;
    if (!digits) return 0;
  }
  if (*c) return 0;
  long total = minutes * 6000 + seconds * 100;
  if (total > INT_MAX / 60) return 0;  // more than the clock holds
  *centiseconds = static_cast<int>(total);
  return 1;
}

int DecimalSeconds(const char* word, int* centiseconds) {
  // Up to a day of increment: more is no time control, and the centiseconds
  // must stay an int through the sums of the clock.
  double seconds = 0;
  if (*word == '-' || *word == '+' || !ReadDecimal(word, 0, kMaxIncrementSeconds, &seconds))
    return 0;
  *centiseconds = static_cast<int>(seconds * 100.0 + 0.5);
  return 1;
}

int CommandClock(SearchState*) {
  SharedState& s = *shared;
  if ((nargs > 1 && !ClockMinutesFit(args[1])) || (nargs > 2 && !ClockMinutesFit(args[2])))
    return Usage("usage:  clock [<ctime> [<otime>]]");
  if (nargs > 1) s.clock_left = ParseTime(args[1]) * 6000;
  if (s.clock_left <= s.clock_operator_time) {
    Print(kPrintAll, "ERROR:  remaining time less than operator time\n");
    Print(kPrintAll, "ERROR:  resetting operator time to 0:00.\n");
    Print(kPrintAll, "ERROR:  use \"operator n\" command to correct.\n");
    s.clock_operator_time = 0;
  }
  if (nargs > 2) s.clock_left_opponent = ParseTime(args[2]) * 6000;
  Print(128, "time remaining %s (Bramik)", DisplayHHMM(NotNegative(s.clock_left)));
  Print(128, "  %s (opponent).\n", DisplayHHMM(NotNegative(s.clock_left_opponent)));
  PrintMovesToControl();
  return kOptionDone;
}

int CommandSettc(SearchState*) {
  int moves = 0;
  if (nargs < 4 || !ReadInt(args[1], 0, kMaxMoveNumber, &moves) || !ClockMinutesFit(args[2]) ||
      !ClockMinutesFit(args[3]))
    return Usage("usage:  settc <moves> <ctime> <otime>");
  SharedState& s = *shared;
  s.clock_moves_left = moves;
  s.clock_left = ParseTime(args[2]) * 6000;
  s.clock_left_opponent = ParseTime(args[3]) * 6000;
  Print(128, "time remaining: %s (bramik).\n", DisplayTime(NotNegative(s.clock_left)));
  Print(128, "time remaining: %s (opponent).\n", DisplayTime(NotNegative(s.clock_left_opponent)));
  PrintMovesToControl();
  return kOptionDone;
}

int CommandTime(SearchState*) {
  if (xboard || ics) {
    int cs = 0;
    if (nargs < 2 || !ReadInt(args[1], -kMaxClock, kMaxClock, &cs))
      return Usage("usage:  time <time(unit=.01 secs))>");
    shared->clock_left = cs;
    LogClock("bramik", cs);
    return kOptionDone;
  }
  if (OptionBusy()) return kOptionBusy;
  return ConsoleTime();
}

int CommandOtime(SearchState*) {
  int cs = 0;
  if (nargs < 2 || !ReadInt(args[1], -kMaxClock, kMaxClock, &cs))
    return Usage("usage:  otime <time(unit=.01 secs))>");
  shared->clock_left_opponent = cs;
  LogClock("opponent", cs);
  if (call_flag && xboard && shared->clock_left_opponent <= 1) {
    if (shared->engine_side == 1)
      Print(kPrintAll, "1-0 {Black ran out of time}\n");
    else
      Print(kPrintAll, "0-1 {White ran out of time}\n");
  }
  return kOptionDone;
}

int CommandTimeleft(SearchState*) {
  int w = 0, b = 0;
  if (nargs < 3 || !ReadInt(args[1], -kMaxClock / 100, kMaxClock / 100, &w) ||
      !ReadInt(args[2], -kMaxClock / 100, kMaxClock / 100, &b))
    return Usage("usage:  timeleft <wtime> <btime>");
  const long long white_cs = static_cast<long long>(w) * 100,
                  black_cs = static_cast<long long>(b) * 100;
  auto fit = [](long long cs) {
    return static_cast<int>(cs > INT_MAX ? INT_MAX : cs < INT_MIN ? INT_MIN : cs);
  };
  if (shared->engine_side == 1) {
    shared->clock_left = fit(white_cs);
    shared->clock_left_opponent = fit(black_cs);
  } else {
    shared->clock_left = fit(black_cs);
    shared->clock_left_opponent = fit(white_cs);
  }
  if (log_file) {
    std::fprintf(log_file, "time remaining: %s (bramik).\n",
                 DisplayTime(NotNegative(shared->clock_left)));
    std::fprintf(log_file, "time remaining: %s (opponent).\n",
                 DisplayTime(NotNegative(shared->clock_left_opponent)));
    std::fflush(log_file);
  }
  return kOptionDone;
}

// "level <moves> <base> <increment>": a front end's control. The base is read
// in minutes or minutes:seconds and the increment in (decimal) seconds, the
// forms a front end sends for fast games ("level 0 0:10 0.1").
int CommandLevel(SearchState* tree) {
  static const char kUsage[] = "usage:  level <nmoves> <stime> <inc>";
  int moves = 0, base = 0, increment = 0;
  if (nargs < 4 || !ReadInt(args[1], 0, kMaxMoveNumber, &moves) || !LevelBaseTime(args[2], &base) ||
      !DecimalSeconds(args[3], &increment))
    return Usage(kUsage);
  SharedState& s = *shared;
  s.clock_moves = moves;
  s.clock_time = base;
  s.clock_increment = increment;
  if (moves == 0) {
    s.clock_sudden_death = 1;
    s.clock_moves = 1000;
    s.clock_moves_left = 1000;
  } else {
    s.clock_sudden_death = 0;
  }
  s.clock_secondary_moves = s.clock_moves;
  s.clock_moves_left = s.clock_moves;
  s.clock_secondary_time = s.clock_time;
  if (s.clock_sudden_death == 0) {
    Print(128, "%d moves/%d minutes primary time control\n", s.clock_moves, s.clock_time / 6000);
    Print(128, "%d moves/%d minutes secondary time control\n", s.clock_secondary_moves,
          s.clock_secondary_time / 6000);
  } else {
    Print(128, " game/%d minutes primary time control\n", s.clock_time / 6000);
  }
  if (s.clock_increment) Print(128, "increment %d seconds.\n", s.clock_increment / 100);
  s.clock_left = s.clock_left_opponent = s.clock_time;
  if (adaptive_hash) AdaptiveHashSizes(tree);
  return kOptionDone;
}

int CommandOperator(SearchState*) {
  if (nargs < 2) return Usage("usage:  operator <seconds>");
  shared->clock_operator_time = ParseTime(args[1]) * 100;
  Print(128, "reserving %d seconds per move for operator overhead.\n",
        shared->clock_operator_time / 100);
  return kOptionDone;
}

int CommandSurplus(SearchState*) {
  if (nargs == 2) {
    int minutes = 0;
    if (!ReadInt(args[1], 0, kMaxClock / 6000, &minutes)) return Usage("usage:  surplus <minutes>");
    shared->clock_safety_margin = minutes * 6000;
  }
  Print(128, "time surplus set to %s.\n", DisplayTime(NotNegative(shared->clock_safety_margin)));
  return kOptionDone;
}

int CommandTimebook(SearchState*) {
  int factor = 0, span = 0;
  if (nargs < 3 || !ReadInt(args[1], INT_MIN, INT_MAX, &factor) ||
      !ReadInt(args[2], INT_MIN, INT_MAX, &span))
    return Usage("usage:  timebook <percentage> <move span>");
  SharedState& s = *shared;
  s.timebook_factor = factor;
  s.timebook_span = span;
  if (s.timebook_factor < 0 || s.timebook_factor > 500) {
    Print(kPrintAll, "ERROR, factor must be >= 0 and <= 500\n");
    s.timebook_factor = 0;
  }
  if (s.timebook_span < 0 || s.timebook_span > 30) {
    Print(kPrintAll, "ERROR, span must be >= 0 and <= 30\n");
    s.timebook_span = 0;
  }
  return kOptionDone;
}

int CommandUsage(SearchState*) {
  int level = 0;
  if (nargs < 2 || !ReadInt(args[1], INT_MIN, INT_MAX, &level))
    return Usage("usage:  usage <percentage>");
  if (level > 50) level = 50;
  if (level < -50) level = -50;
  usage_level = level;
  Print(128, "time usage up front set to %d percent increase/(-)decrease.\n", usage_level);
  return kOptionDone;
}

// The interactive check of the time allocation. Its answers come through the
// engine's own input, so that lines already read ahead are not lost.
int CommandTt(SearchState* tree) {
  int t = 0;
  do {
    TimeSet(1);
    std::printf("time used? ");
    std::fflush(stdout);
    if (Read(1, buffer) < 0) break;
    nargs = ReadParse(buffer, args, " \t");
    if (nargs < 1 || !ReadInt(args[0], -kMaxClock, kMaxClock, &t)) {
      std::printf("usage:  <centiseconds used>, 0 for the target, negative to end\n");
      continue;
    }
    if (t == 0) t = shared->time_target;
    TimeAdjust(t, 1);
    TimeAdjust(t, 0);
    std::strcpy(buffer, "clock");
    Option(tree);
    shared->move_number++;
  } while (t >= 0);
  return kOptionDone;
}

int CommandFlag(SearchState*) {
  if (nargs < 2) return Usage("usage:  flag on|off");
  if (std::strcmp(args[1], "on") == 0)
    call_flag = 1;
  else if (std::strcmp(args[1], "off") == 0)
    call_flag = 0;
  Print(128, call_flag ? "end game on time forfeits\n" : "ignore time forfeits\n");
  return kOptionDone;
}

int CommandDraw(SearchState*) {
  if (nargs < 2) {
    draw_offer_pending = 1;
    if (draw_offered) AgreeDraw();
    return kOptionDone;
  }
  const char* word = args[1];
  if (std::strcmp(word, "accept") == 0) {
    accept_draws = 1;
    Print(128, "accept draw offers\n");
  } else if (std::strcmp(word, "decline") == 0) {
    accept_draws = 0;
    Print(128, "decline draw offers\n");
  } else if (std::strcmp(word, "offer") == 0) {
    offer_draws = 1;
    Print(128, "offer draws\n");
  } else if (std::strcmp(word, "nooffer") == 0) {
    offer_draws = 0;
    Print(128, "do not offer draws\n");
  } else {
    Print(128, "usage: draw accept|decline|offer|nooffer\n");
  }
  return kOptionDone;
}

int CommandDrawscore(SearchState*) {
  if (nargs > 2) return Usage("usage:  drawscore <n>");
  if (nargs == 2) {
    int score = 0;
    if (!ReadInt(args[1], -kMaxDrawScore, kMaxDrawScore, &score))
      return Usage("usage:  drawscore <n>");
    abs_draw_score = score;
  }
  Print(128, "draw score set to %7.2f pawns.\n", abs_draw_score * 0.01);
  return kOptionDone;
}

int CommandResign(SearchState*) {
  if (nargs < 2) {
    if (shared->engine_side == 1) {
      Print(kPrintAll, "result 1-0\n");
      std::snprintf(pgn_result, kPgnTagSize, "%s", "1-0");
    } else {
      Print(kPrintAll, "result 0-1\n");
      std::snprintf(pgn_result, kPgnTagSize, "%s", "0-1");
    }
    return kOptionDone;
  }
  int threshold = 0, count = resign_count;
  if (!ReadInt(args[1], 0, kMaxResign, &threshold) ||
      (nargs == 3 && !ReadInt(args[2], 1, kMaxResignCount, &count)))
    return Usage("usage:  resign <pawns> [<moves>]");
  resign = threshold;
  resign_count = count;
  if (resign)
    Print(128, "resign after %d consecutive moves with score < %d.\n", resign_count, -resign);
  else
    Print(128, "disabled resignations.\n");
  return kOptionDone;
}

int CommandMode(SearchState*) {
  auto normal = [] {
    mode = 0;
    book_weight_freq = 1.0f;
    book_weight_eval = 0.5f;
    book_weight_learn = 1.0f;
  };
  if (nargs > 1) {
    if (std::strcmp(args[1], "tournament") == 0) {
      mode = 1;
      std::printf("use 'settc' command if a game is restarted after bramik\n");
      std::printf("has been terminated for any reason.\n");
    } else if (std::strcmp(args[1], "normal") == 0) {
      normal();
    } else if (std::strcmp(args[1], "match") == 0) {
      mode = 0;
      book_weight_freq = 0.2f;
      book_weight_eval = 0.1f;
      book_weight_learn = 1.0f;
    } else {
      std::printf("usage:  mode normal|tournament\n");
      normal();
    }
  }
  std::printf(mode == 1 ? "tournament mode.\n" : "normal mode.\n");
  std::fflush(stdout);
  return kOptionDone;
}
