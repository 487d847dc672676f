// The EPD command glue: the command table, the dispatcher with its parameter
// rule and fault line, and the commands that have no body of their own.
#include <cstdio>
#include <cstring>

#include "epd/commands.h"
#include "epd/epd.h"
#include "epd/kit_startup.h"

// EGInit fills both tables from kCommands in the same order, so one index serves the words, the
// help lines and the command entries alike.
const char* egcommstrv[kEPDCommandCount];
const char* eghelpstrv[kEPDCommandCount];
char tbufv[kEPDMessageSize];
EPDGame* default_gamptr = nullptr;

namespace {

// A body reads its words from the token list: 1 success, 0 failure.
typedef int (*CommandBody)();

// Negative, so it can't be mistaken for a real parameter count.
constexpr int kAnyParameters = -1;

int NoOperation() { return 1; }

// Returning 0 makes EGCommand print its fault line after this message, so the user sees two lines.
int NotImplemented() {
  EGPL("This command is not yet implemented.");
  return 0;
}

struct CommandEntry {
  const char* word;
  int parameters;  // words after the command word; kAnyParameters for any
  const char* help;
  CommandBody body;
};

// An entry's position is the command's index: EGCommand picks the body by it, and EGHelpParagraph
// numbers its texts in the same order. Moving or inserting an entry means moving its help text
// too.
const CommandEntry kCommands[kEPDCommandCount] = {
    {"epdapgn", 1, "Append PGN game to <file>", EGProcessAPGN},
    {"epdbfix", 2, "Fix <file1> data for Bookup input <file2>", EGProcessBFIX},
    {"epdcert", kAnyParameters, "Display certain score for the current position", NoOperation},
    {"epdcics", 2, "Slave to ICS at <hostname> and <portnumber>", NotImplemented},
    {"epdcomm", 1, "Slave to Duplex using <pipefile-basename>", EGProcessCOMM},
    {"epddpgn", 0, "Display game using PGN", EGProcessDPGN},
    {"epddsml", 0, "Display SAN move list", EGProcessDSML},
    {"epddstr", 0, "Display PGN Seven Tag Roster", EGProcessDSTR},
    {"epddtpv", 1, "Display PGN tag pair <tag-name> value", EGProcessDTPV},
    {"epdenum", 3, "Enumerate to <depth> from <file1> to <file2>", EGProcessENUM},
    {"epdhelp", 0, "Display EPD glue command descriptions", EGProcessHELP},
    {"epdlink", 2, "Slave to Argus at <hostname> and <portnumber>", NotImplemented},
    {"epdlpgn", 1, "Load PGN game from <file>", NotImplemented},
    {"epdlrec", 2, "Load EPD record from <file> <line-number>", EGProcessLREC},
    {"epdmore", 1, "Display more help for <command>", EGProcessMORE},
    {"epdnoop", kAnyParameters, "No operation", NoOperation},
    {"epdpfdn", 2, "Normalize EPD data from <file1> to <file2>", EGProcessPFDN},
    {"epdpfdr", 2, "Repair EPD data from <file1> to <file2>", EGProcessPFDR},
    {"epdpfga", 2, "Analyze EPD data from <file1> to <file2>", EGProcessPFGA},
    {"epdpflc", 1, "Locate mating cooks in result <file>", EGProcessPFLC},
    {"epdpfop", 3, "Purge EPD <opcode> from <file1> to <file2>", EGProcessPFOP},
    {"epdscor", 1, "Score benchmark EPD results from <file>", EGProcessSCOR},
    {"epdshow", 0, "Show EPD four fields for the current position", EGProcessSHOW},
    {"epdspgn", 1, "Save PGN game to <file>", EGProcessSPGN},
    {"epdstpv", 2, "Set PGN tag pair <tag-name> to <value>", EGProcessSTPV},
    {"epdtest", 0, "EPD glue developer testing", NotImplemented},
};

// The token count includes the command word, hence the + 1: "epdlrec games 3" gives three tokens
// and agrees with a required 2. A required count above 3 would index past kMessages, so such a
// command needs its message added there first.
bool ParametersAgree(int required) {
  if (required == kAnyParameters || EPDTokenCount() == required + 1) return true;
  static const char* const kMessages[4] = {
      "This command takes no parameters.", "This command takes one parameter.",
      "This command takes two parameters", "This command takes three parameters"};
  EGPL(kMessages[required]);
  return false;
}

}  // namespace

void EGInit() {
  std::fputs("EPD Kit revision date: 1996.04.21\n", stdout);
  std::fflush(stdout);
  EPDInit();
  for (int i = 0; i < kEPDCommandCount; i++) {
    egcommstrv[i] = kCommands[i].word;
    eghelpstrv[i] = kCommands[i].help;
  }
  // Opened after the kit is set up; EGTerm goes the other way and closes this game before it calls
  // EPDTerm.
  default_gamptr = EPDGameOpen();
}

void EGTerm() {
  if (default_gamptr) EPDGameClose(default_gamptr);
  EPDTerm();
}

// The match is exact and case-sensitive. The null test lets a lookup made before EGInit return -1
// instead of comparing against an unfilled slot.
int EGCommandIndex(const char* word) {
  for (int i = 0; i < kEPDCommandCount; i++)
    if (egcommstrv[i] && std::strcmp(egcommstrv[i], word) == 0) return i;
  return -1;
}

// Judges the command word alone, not its parameters, and replaces the current token list while
// doing so.
int EGCommandCheck(const char* line) {
  EPDTokenize(line);
  const char* word = EPDTokenFetch(0);
  return word && EGCommandIndex(word) >= 0 ? 1 : 0;
}

// The tokens made here stay in place for the body, which takes its parameters from them. A wrong
// parameter count leaves result at 0, so the parameter message is followed by the fault line as
// well.
int EGCommand(const char* line) {
  EPDTokenize(line);
  const char* word = EPDTokenFetch(0);
  const int index = word ? EGCommandIndex(word) : -1;
  if (index < 0) {
    EGPL("EG fault: can't locate valid EG command");
    return 0;
  }
  // A limit fault left by earlier work would otherwise fail this command.
  EPDLimitFaultClear();
  const CommandEntry& entry = kCommands[index];
  int result = 0;
  if (ParametersAgree(entry.parameters)) result = entry.body();
  // A limit the command ran into fails it even where the body carried on.
  if (EPDLimitFaultText()) result = 0;
  // The fault is now folded into result; clearing it keeps it from reaching whatever runs next.
  EPDLimitFaultClear();
  if (result == 0) {
    std::snprintf(tbufv, sizeof tbufv, "EG fault: a problem occurred during %s processing\n",
                  egcommstrv[index]);
    std::fputs(tbufv, stdout);
  }
  std::fflush(stdout);
  return result;
}

// Returns what fputc gives, the newline's code or EOF, not the 1 or 0 of a command body.
int EGPL(const char* text) {
  std::fputs(text, stdout);
  return std::fputc('\n', stdout);
}
