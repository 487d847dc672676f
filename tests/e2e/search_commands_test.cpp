// The commands that set the search limits, pondering and the protocol
// handshake: their confirmations and usage lines at the console.
#include <gtest/gtest.h>

#include <string>

#include "support/e2e_helpers.h"

using e2e::Replies;
using e2e::ReplyTo;
using e2e::RunEngine;

namespace {

const std::string kFeatures =
    "feature ping=1 setboard=1 san=1 time=1 draw=1\n"
    "feature sigint=0 sigterm=0 reuse=1 analyze=1\n"
    "feature myname=\"Bramik-22.0 QX\" name=1\n"
    "feature playother=1 colors=0\n"
    "feature variants=\"normal,nocastle\"\n"
    "feature done=1\n";
const std::string kBogus = "ERROR, bogus xboard protocol version received.\n";

}  // namespace

TEST(SearchCommands, ConfirmationsAndUsageLines) {
  struct Case {
    const char* line;
    std::string reply;
  };
  const Case cases[] = {
      {"sd 5", "search depth set to 5.\n"},
      {"sd", "usage:  sd <depth>\n"},
      {"depth 7", "search depth set to 7.\n"},
      {"depth", "usage:  depth <n>\n"},
      {"st 2.5", "search time set to 2.50.\n"},
      {"st 0.016", "search time set to 0.01.\n"},  // truncated to whole centiseconds
      {"st", "usage:  st <time>\n"},
      {"noise 100", "noise level set to 100.\n"},
      {"no 5", "noise level set to 5.\n"},  // "no" is the shortest form of noise
      {"noise", "usage:  noise <n>\n"},
      {"ponder", "usage:  ponder off|on|<move>\n"},
      {"ponder on", "pondering enabled.\n"},
      {"ponder off", "pondering disabled.\n"},
      {"ponder e4", ""},  // the move to ponder on, quietly
      {"hard", "pondering enabled.\n"},
      {"easy", "pondering disabled.\n"},
      {"e", "pondering disabled.\n"},
      {"post", ""},
      {"nopost", ""},
      {"protover 2", kFeatures},
      {"protover 3", kFeatures},
      {"protover 1", ""},
      {"protover", kBogus},
      {"protover 4", kBogus},
      {"?", ""},  // move now, with no search running
      {"force", "usage:  force <move>\n"},
      {"new", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(ReplyTo(c.line), c.reply) << '"' << c.line << '"';
}

TEST(SearchCommands, ExactWordsTakeNoLeadingPart) {
  // "st", "depth", "post", "nopost" and "protover" are exact: a leading part
  // is no command and is tried as a move.
  for (const char* word : {"dept", "posts", "protove"}) {
    const std::string reply = ReplyTo(word);
    EXPECT_EQ(reply.rfind("Illegal move", 0), 0u) << word << ": " << reply;
  }
}
