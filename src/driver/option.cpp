// Option: splitting, the order of the tests, the matching rule and the one
// ordered table of command words.
//
// Adding a command: write its handler (an `int Handler(SearchState* tree)`
// returning an OptionStatus, declared in option_handlers.h) and put it into
// the handler column of its row below. A row whose handler is still null
// answers as an unknown word does, but keeps its place in the testing order,
// so a shortened word always selects the same row whether or not that row is
// built yet.
//
// Where handlers live: every command's handler is in src/driver, in
// option_<area>.cpp by the area it belongs to (board, clock, evaluation,
// files, protocol, search, settings, smp, tools...). A handler reads the
// words of the line and calls a plain function of the subsystem that does
// the work, which takes values, not words. The one exception is a subsystem
// given its own command code (the book command, the EPD command glue): it
// keeps one command file in its own folder. The tools below that run command
// lines of their own reach Option through console/command.h.
#include "driver/option.h"

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "console/input.h"
#include "driver/globals.h"
#include "driver/option_handlers.h"
#include "epd/epd.h"

namespace {

enum class Match {
  kLeading,  // any leading part of the word (OptionMatch)
  kExact,    // the whole word only
  kNotEd,    // a leading part, except the bare "ed"
  kCreate,   // any line whose second word is exactly "create"
  kFen,      // a first word with more than three '/' (a FEN board)
};

enum class Busy {
  kRuns,     // runs during a search too
  kRefused,  // 2 while a search runs
  kStops,    // 3 while a search runs, and the command waits
  kHandler,  // the handler decides (forms that differ)
};

struct OptionRow {
  const char* word;
  Match match;
  Busy busy;
  OptionHandler handler;
};

constexpr Match L = Match::kLeading;
constexpr Match X = Match::kExact;
constexpr Busy R = Busy::kRuns;
constexpr Busy N = Busy::kRefused;
constexpr Busy S = Busy::kStops;
constexpr Busy H = Busy::kHandler;

// Testing order matters: the first row that matches wins ("s" is smpgroup,
// "p" perspath, "r" random, "t" title).
const OptionRow kOptionTable[] = {
    {"accepted", L, R, CommandIgnore},
    {"adaptive", L, R, CommandAdaptive},
    {"alarm", L, R, CommandAlarm},
    {"analyze", L, N, CommandAnalyze},
    {"annotate", L, N, CommandAnnotate},
    {"annotateh", L, N, CommandAnnotate},
    {"annotatet", L, N, CommandAnnotate},
    {"ansi", L, R, CommandAnsi},
    {"batch", L, R, CommandBatch},
    {"beep", L, R, CommandProtocolOnly},
    {"bench", L, N, CommandBench},
    {"bk", L, R, CommandBk},
    {"white", X, N, CommandWhite},
    {"black", X, N, CommandBlack},
    {"bogus", L, R, CommandProtocolOnly},
    {"bookw", X, R, CommandBookw},
    {"book", X, H, CommandBook},
    {"create", Match::kCreate, N, CommandCreate},
    {"channel", L, R, CommandChannel},
    {"cache", L, N, CommandCache},
    {"clock", L, R, CommandClock},
    {"computer", L, R, CommandComputer},
    {"display", L, R, CommandDisplay},
    {"depth", X, R, CommandDepth},
    {"draw", L, R, CommandDraw},
    {"drawscore", L, R, CommandDrawscore},
    {"easy", L, N, CommandEasy},
    {"echo", L, R, CommandIgnore},
    {"title", L, R, CommandIgnore},
    {"edit", Match::kNotEd, N, CommandEdit},
    {"egtb", L, N, CommandEgtb},
    {"end", L, R, CommandEnd},
    {"quit", L, R, CommandEnd},
    {"eot", L, R, CommandIgnore},
    {"evaluation", L, H, CommandEvaluation},
    {"evtest", L, N, CommandEvtest},
    {"exit", L, R, CommandExit},
    {"extensions", L, R, CommandExtensions},
    {"flag", X, R, CommandFlag},
    {"flip", L, N, CommandFlip},
    {"flop", L, N, CommandFlop},
    {"force", L, S, CommandForce},
    {"go", L, N, CommandGo},
    {"move", L, N, CommandGo},
    {"history", L, R, CommandHistory},
    {"hard", L, R, CommandHard},
    {"hash", L, N, CommandHash},
    {"hashp", L, N, CommandHashp},
    {"help", L, R, CommandHelp},
    {"hint", X, R, CommandHint},
    {"ics", L, R, CommandIcs},
    {"input", L, N, CommandInput},
    {"info", L, R, CommandInfo},
    {"kibitz", L, R, CommandKibitz},
    {"learn", L, R, CommandLearn},
    {"level", L, R, CommandLevel},
    {"list", L, R, CommandList},
    {"load", L, N, CommandLoad},
    {"log", L, N, CommandLog},
    {"smpgroup", L, R, CommandSmpgroup},
    {"smpmin", L, R, CommandSmpmin},
    {"smpmt", L, S, CommandMt},
    {"mt", L, S, CommandMt},
    {"smpnice", L, R, CommandSmpnice},
    {"smproot", L, R, CommandSmproot},
    {"mn", L, R, CommandMn},
    {"mode", L, R, CommandMode},
    {"name", L, R, CommandName},
    {"new", L, H, CommandNew},
    {"noise", L, R, CommandNoise},
    {"operator", L, R, CommandOperator},
    {"otime", L, R, CommandOtime},
    {"output", L, R, CommandOutput},
    {"logpath", L, R, CommandLogpath},
    {"perspath", L, R, CommandPerspath},
    {"bookpath", L, R, CommandBookpath},
    {"tbpath", L, R, CommandTbpath},
    {"perf", L, N, CommandPerf},
    {"perft", L, N, CommandPerft},
    {"personality", L, H, CommandPersonality},
    {"pgn", L, R, CommandPgn},
    {"ping", X, R, CommandPing},
    {"playother", X, R, CommandPlayother},
    {"ponder", L, N, CommandPonder},
    {"post", X, R, CommandPost},
    {"nopost", X, R, CommandNopost},
    {"protover", X, R, CommandProtover},
    {"random", L, R, CommandProtocolOnly},
    {"rating", L, R, CommandRating},
    {"reduce", L, R, CommandReduce},
    {"remove", X, N, CommandRemove},
    {"reset", L, N, CommandReset},
    {"read", L, N, CommandRead},
    {"reada", L, N, CommandRead},
    {"rejected", L, R, CommandRejected},
    {"resign", L, R, CommandResign},
    {"result", L, R, CommandResult},
    {"savegame", L, R, CommandSavegame},
    {"savepos", L, R, CommandSavepos},
    {"search", L, N, CommandSearch},
    {"selective", L, R, CommandSelective},
    {"settc", L, N, CommandSettc},
    {"setboard", L, N, CommandSetboard},
    {"(FEN)", Match::kFen, N, CommandFenWord},
    {"score", L, N, CommandScore},
    {"sd", L, R, CommandSd},
    {"show", L, R, CommandShow},
    {"sn", L, R, CommandSn},
    {"speech", L, R, CommandSpeech},
    {"st", X, R, CommandSt},
    {"surplus", L, R, CommandSurplus},
    {"swindle", L, R, CommandSwindle},
    {"tags", L, R, CommandTags},
    {"test", L, N, CommandTest},
    {"time", L, H, CommandTime},
    {"timebook", L, R, CommandTimebook},
    {"timeleft", L, R, CommandTimeleft},
    {"trace", L, R, CommandTrace},
    {"tt", L, R, CommandTt},
    {"undo", X, N, CommandUndo},
    {"usage", L, R, CommandUsage},
    {"variant", L, N, CommandVariant},
    {"whisper", L, R, CommandWhisper},
    {"wild", L, R, CommandWild},
    {"white", L, N, CommandWhite},
    {"xboard", L, R, CommandXboard},
    {"winboard", L, R, CommandXboard},
    {"?", L, R, CommandMoveNow},
};

bool RowMatches(const OptionRow& row) {
  switch (row.match) {
    case Match::kLeading:
      return OptionMatch(row.word, args[0]);
    case Match::kExact:
      return std::strcmp(row.word, args[0]) == 0;
    case Match::kNotEd:
      return std::strcmp(args[0], "ed") != 0 && OptionMatch(row.word, args[0]);
    case Match::kCreate:
      return nargs > 1 && std::strcmp(args[1], "create") == 0;
    case Match::kFen:
      return StrCnt(args[0], '/') > 3;
  }
  return false;
}

}  // namespace

int StrCnt(const char* text, char c) {
  int count = 0;
  for (; *text; text++) count += *text == c;
  return count;
}

const char* PrintKM(uint64_t amount, int units) {
  static char text[32];
  const uint64_t big = units ? 1048576 : 1000000;
  const uint64_t small = units ? 1024 : 1000;
  if (amount > big - 1 && amount % big == 0)
    std::snprintf(text, sizeof text, "%4" PRIu64 "M", amount / big);
  else if (amount >= small)
    std::snprintf(text, sizeof text, "%4" PRIu64 "K", amount / small);
  else
    std::snprintf(text, sizeof text, "%5" PRIu64, amount);
  return text;
}

int OptionBusy() { return shared && (shared->thinking || shared->pondering); }

namespace {
// Calls of Option under way: a command that runs further lines (personality
// files, test suites, "name" of a special opponent) calls it again.
int option_depth = 0;

struct OptionDepth {
  OptionDepth() { option_depth++; }
  ~OptionDepth() { option_depth--; }
};
}  // namespace

int Option(SearchState* tree) {
  const OptionDepth depth;
  const char* delimiters = StrCnt(buffer, '/') > 6 ? " \t;=" : " \t;=/";
  nargs = ReadParse(buffer, args, delimiters);
  if (nargs == 0 || args[0][0] == '#') return kOptionDone;

  if (initialized) {
    EPDTokenize(buffer);
    const char* word = EPDTokenFetch(0);
    if (word && EGCommandIndex(word) >= 0) {
      if (OptionBusy()) return kOptionBusy;
      EGCommand(buffer);
      return kOptionDone;
    }
  }

  if (buffer[0] == '!') {
    // A shell command runs only for a line a person typed at the console:
    // never from a command, personality or test-suite file, the command line
    // or the rc file, nor for a front end or chess server, whose lines come
    // from elsewhere and must not choose what the system runs.
    if (xboard || ics || !TypedAtConsole() || option_depth > 1) {
      std::printf("ERROR  shell commands run only when typed at the console\n");
      std::fflush(stdout);
      return kOptionDone;
    }
    std::fflush(stdout);
    if (std::system(buffer + 1) == -1) std::printf("ERROR  unable to run \"%s\"\n", buffer + 1);
    return kOptionDone;
  }

  if (OptionMatch(".", args[0])) {
    if (!xboard) return kOptionUnknown;
    std::printf("stat01: 0 0 0 0 0\n");
    std::fflush(stdout);
    return kOptionDone;
  }

  for (const OptionRow& row : kOptionTable) {
    if (!RowMatches(row)) continue;
    if (!row.handler) return kOptionUnknown;
    if (OptionBusy()) {
      if (row.busy == Busy::kRefused) return kOptionBusy;
      if (row.busy == Busy::kStops) return kOptionStop;
    }
    return row.handler(tree);
  }
  return kOptionUnknown;
}
