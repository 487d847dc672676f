// Book creation from small collections (filters, illegal moves, set-up
// games, failures that must keep the old book), start books with suggested
// percentages, damaged book files, and the book, learning, list and game-file
// commands.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "run_engine.h"

using e2e::EngineInput;
using e2e::EngineRun;
using e2e::RunEngine;

namespace {

using Files = std::vector<std::pair<std::string, std::string>>;

// Writes `files` into the engine's directory, feeds it `commands`, then "quit". The quit line is
// glued on as it is, so `commands` must end in a newline or be empty; otherwise its last line and
// "quit" would run together. Each call is a fresh engine: a book built in one run reaches the next
// only if the test passes its bytes on in `files`.
EngineRun RunWith(const Files& files, const std::string& commands) {
  EngineInput input;
  input.files = files;
  input.stdin_text = commands + "quit\n";
  return RunEngine(input);
}

// The statistics block a build prints, from "parsed" to "longest cluster".
std::string Statistics(const std::string& out) {
  const auto from = out.find("parsed ");
  const auto to = out.find("time used:  ", from);
  if (from == std::string::npos || to == std::string::npos) return "<none>";
  return out.substr(from, to - from);
}

// Six plies that make five positions: e4 is reached twice, and e5, c5, d4 and d5 once each. e4 has
// one win and one loss, e5 only a loss for Black, c5 only a win for Black, and the d4 game is a
// draw. The counts expected below follow from this, so a changed game or result changes them.
const char kThreeGames[] =
    "[Site \"a\"]\n[Result \"1-0\"]\n\n1. e4 e5 1-0\n\n"
    "[Site \"b\"]\n[Result \"0-1\"]\n\n1. e4 c5 0-1\n\n"
    "[Site \"c\"]\n[Result \"1/2-1/2\"]\n\n1. d4 d5 1/2-1/2\n";

}  // namespace

// The arguments after the file are maxply, minplay and the win/lose percentage. With "60 2" only
// e4, played twice, survives: the four positions seen once are discarded, leaving 1 of 5. With "1"
// only the first ply of each game counts: 3 moves parsed, 3 discarded, and the two e4 games share
// a position, which leaves 2. The deepest line stays at 2 plies under minplay, so that filter does
// not shorten it.
TEST(BookCreate, FiltersByPlayedCountAndWinLoss) {
  struct Case {
    const char* args;
    const char* statistics;
  };
  const Case cases[] = {
      {"60",
       "parsed 6 moves (3 games).\nfound 0 errors during parsing.\ndiscarded 0 moves "
       "(maxply=60).\ndiscarded 0 moves (minplayed=0).\ndiscarded 0 moves (win/lose=0.0%).\n"
       "book contains 5 unique positions.\ndeepest book line was 2 plies.\n"},
      {"60 2",
       "parsed 6 moves (3 games).\nfound 0 errors during parsing.\ndiscarded 0 moves "
       "(maxply=60).\ndiscarded 4 moves (minplayed=2).\ndiscarded 0 moves (win/lose=0.0%).\n"
       "book contains 1 unique positions.\ndeepest book line was 2 plies.\n"},
      // e5 was played only in a game Black lost: 0 wins against 1 loss.
      {"60 0 50",
       "parsed 6 moves (3 games).\nfound 0 errors during parsing.\ndiscarded 0 moves "
       "(maxply=60).\ndiscarded 0 moves (minplayed=0).\ndiscarded 1 moves (win/lose=50.0%).\n"
       "book contains 4 unique positions.\ndeepest book line was 2 plies.\n"},
      {"1",
       "parsed 3 moves (3 games).\nfound 0 errors during parsing.\ndiscarded 3 moves "
       "(maxply=1).\ndiscarded 0 moves (minplayed=0).\ndiscarded 0 moves (win/lose=0.0%).\n"
       "book contains 2 unique positions.\ndeepest book line was 1 plies.\n"},
  };
  for (const Case& c : cases) {
    const auto run =
        RunWith({{"g.pgn", kThreeGames}}, std::string("book create g.pgn ") + c.args + "\n");
    // Only the start of the block is compared, as long as the expected text; the cluster lines
    // that follow are not pinned down.
    EXPECT_EQ(Statistics(run.out).substr(0, std::string(c.statistics).size()), c.statistics)
        << c.args << "\n"
        << run.out;
  }
}

// An illegal move ends its own game, and the moves before it still count: 3 from the first game,
// e4 and e5 from the second, d4 from the third, 6 in all. Nc6 and d5, which follow the bad words,
// are not counted. The word "exit" in a game is taken as a move, not as a command.
TEST(BookCreate, IllegalMovesAreReportedAndTheOtherGamesBuilt) {
  const char pgn[] =
      "[Site \"a\"]\n[Result \"1-0\"]\n\n1. e4 e5 2. Nf3 1-0\n\n"
      "[Site \"b\"]\n\n1. e4 e5 2. Qxf7 Nc6 *\n\n"
      "[Site \"c\"]\n\n1. d4 exit d5 *\n";
  const auto run = RunWith({{"g.pgn", pgn}}, "book create g.pgn 60\n");
  // Lines are counted from 1 through the whole file, blank and tag lines included, so editing the
  // games above moves the expected numbers 8 and 12.
  EXPECT_NE(run.out.find("ERROR!  move 2: Qxf7 is illegal (line 8)\n"), std::string::npos)
      << run.out;
  EXPECT_NE(run.out.find("ERROR!  move 1: exit is illegal (line 12)\n"), std::string::npos);
  EXPECT_NE(run.out.find("parsed 6 moves (3 games).\nfound 2 errors during parsing.\n"),
            std::string::npos);
  EXPECT_TRUE(std::filesystem::exists(run.Path("book.bin")));
}

TEST(BookCreate, AGameWithItsOwnPositionKeepsItsSideToMove) {
  // The FEN game starts with Black; the next game starts from the normal
  // start again (Nf3 exists only there).
  const char pgn[] =
      "[Site \"f\"]\n[FEN \"4k3/8/8/8/8/8/4P3/4K3 b - - 0 1\"]\n[SetUp \"1\"]\n\n"
      "1... Kd7 2. e4 Ke6 *\n\n"
      "[Site \"n\"]\n\n1. Nf3 *\n";
  const auto run = RunWith({{"g.pgn", pgn}}, "book create g.pgn 60\nsavepos\n");
  // Kd7, e4, Ke6 and Nf3 make the 4 moves. If Black's turn were lost, Kd7 would be an error; if
  // the FEN board carried over, Nf3 would be one.
  EXPECT_NE(run.out.find("parsed 4 moves (2 games).\nfound 0 errors during parsing.\n"),
            std::string::npos)
      << run.out;
  EXPECT_NE(run.out.find("book contains 4 unique positions.\n"), std::string::npos);
  // The game board is the normal start afterwards.
  EXPECT_NE(run.out.find("setboard rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq\n"),
            std::string::npos);
}

TEST(BookCreate, AFailedBuildKeepsTheOldBook) {
  // The old book is plain text, not a valid book, because it only has to come back byte for byte.
  const std::string old_book = "an old book and what it learned";
  struct Case {
    const char* command;
    const char* message;
  };
  const Case cases[] = {
      {"book create missing.pgn 60", "file missing.pgn does not exist.\n"},
      {"book create empty.pgn 60",
       "end-of-file reached\nS  <done>\nERROR - empty input PGN file\n"},
      {"book create tags.pgn 60", "S  <done>\nERROR - empty input PGN file\n"},
      {"book create", "usage:  <binfile> create <pgn-filename> maxply [minplay] [win/lose %]\n"},
  };
  for (const Case& c : cases) {
    // missing.pgn is left out on purpose, while tags.pgn has a tag but no moves and must count as
    // empty input.
    const auto run =
        RunWith({{"book.bin", old_book}, {"empty.pgn", ""}, {"tags.pgn", "[Site \"x\"]\n"}},
                std::string(c.command) + "\n");
    EXPECT_NE(run.out.find(c.message), std::string::npos) << c.command << "\n" << run.out;
    EXPECT_EQ(run.File("book.bin"), old_book) << c.command;
    // A failed build must not leave its temporary file behind either.
    EXPECT_FALSE(std::filesystem::exists(run.Path("book.bin.tmp"))) << c.command;
    EXPECT_EQ(run.exit_code, 0);
  }
}

// Both books are built in the same run before "go". In the games e4 was played twice and d4 once,
// so popularity alone would not favour d4; the {play 100} in the start book has to.
TEST(BookCreate, StartBookPercentagesDecideTheChoice) {
  // book.bin knows e4 and d4; the start book suggests only d4, so d4 is the
  // one move that can be played.
  const auto run =
      RunWith({{"g.pgn", kThreeGames}, {"s.pgn", "[Site \"s\"]\n\n1. d4 {play 100} *\n"}},
              "book create g.pgn 60\nbooks create s.pgn 10\nsd 1\nponder off\ngo\n");
  EXPECT_TRUE(std::filesystem::exists(run.Path("books.bin")));
  EXPECT_NE(run.out.find("               book moves {d4}\n"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("White(1): d4 \n"), std::string::npos) << run.out;
}

TEST(BookFiles, DamagedBooksMeanNoBookHere) {
  // A real small book, then its first cluster's count made absurd, and a book
  // whose clusters are cut off.
  const auto built = RunWith({{"g.pgn", kThreeGames}}, "book create g.pgn 60\n");
  const std::string book = built.File("book.bin");
  // The file opens with 32768 index entries of 4 bytes, 131072 bytes in all. Past that there must
  // be a cluster with its count and more, or the edits below would have nothing to damage.
  ASSERT_GT(book.size(), 131072u + 8);
  // Every cluster's count made absurd.
  auto with_counts = [&](uint32_t count) {
    // Each index entry is a file offset, lowest byte first, of a cluster that begins with a 4-byte
    // count. Offsets are read from the intact `book` and only the copy is written, so one edit
    // cannot disturb the next lookup.
    std::string damaged = book;
    for (int bucket = 0; bucket < 32768; bucket++) {
      uint32_t entry = 0;
      for (int i = 0; i < 4; i++)
        entry |= static_cast<uint32_t>(static_cast<unsigned char>(book[4 * bucket + i])) << (8 * i);
      // All bits set marks a bucket without a cluster; used as an offset it would write outside
      // the string.
      if (entry == 0xffffffffu) continue;
      for (int i = 0; i < 4; i++) damaged[entry + i] = static_cast<char>(count >> (8 * i));
    }
    return damaged;
  };
  const std::string huge = with_counts(0x7fffffffu);
  // Read as a signed 32-bit number this is -2, so a check against an upper limit alone would let
  // it through.
  const std::string negative = with_counts(0xfffffffeu);
  const std::string above_buffer = with_counts(8001);
  // Keeps the index, the first 6 bytes of the cluster area (the first count and 2 bytes more) and
  // the file's last 4 bytes. The index still holds the old offsets, so later clusters lie past the
  // end.
  std::string truncated = book.substr(0, 131072 + 6) + book.substr(book.size() - 4);
  for (const std::string& damaged : {huge, negative, above_buffer, truncated}) {
    const auto run = RunWith({{"book.bin", damaged}}, "sd 2\nponder off\ngo\n");
    // The engine has to drop the book and still find a move by searching, so both the missing book
    // line and the printed move are checked.
    EXPECT_EQ(run.out.find("book moves {"), std::string::npos) << run.out;
    EXPECT_TRUE(
        std::regex_search(run.out, std::regex("White\\(1\\): [a-hNBRQKO][a-h1-8x=+#O-]* \n")))
        << run.out;
    EXPECT_EQ(run.exit_code, 0);
  }
}

// Each row starts a new engine without files and looks for its text anywhere in the output; two
// rows with the same commands check two different parts of it. For "learn", bit 0 is book learning
// and bit 1 result learning: 9 is binary 1001, so only the first is on, while -2 ends in 10, so
// only the second is.
TEST(BookCommands, SettingsAndTheirMessages) {
  struct Case {
    const char* commands;
    const char* output;
  };
  const Case cases[] = {
      {"bookw\n",
       "frequency (freq)..............1.00\nstatic evaluation (eval)......0.10\n"
       "learning (learn)..............1.00\n"},
      {"bookw eval 0.5\nbookw\n", "static evaluation (eval)......0.50\n"},
      {"learn 0\n", "book learning disabled\nresult learning disabled\n"},
      {"learn 3\n", "book learning enabled\nresult learning enabled\n"},
      // Any number: its two lowest bits tell (7 is the default).
      {"learn 7\n", "book learning enabled\nresult learning enabled\n"},
      {"learn 4\n", "book learning disabled\nresult learning disabled\n"},
      {"learn 9\n", "book learning enabled\nresult learning disabled\n"},
      {"learn -2\n", "book learning disabled\nresult learning enabled\n"},
      {"learn x\n", "usage:  learn clear|<n>\n"},
      {"learn clear\n", "ERROR!  book.bin is not open for writing, nothing cleared.\n"},
      {"show\n", "usage:  show book\n"},
      {"show book\nshow b\n", "show book statistics\n"},
      {"show book\nshow b\n", "don't show book statistics\n"},
      {"book random 0\n", "play best book line after search.\n"},
      {"book random 1\n", "choose from book moves randomly (using weights.)\n"},
      {"book random 2\n", "valid options are 0-1.\n"},
      {"book random\n", "usage:  book random <n>\n"},
      {"book width 3\n", "choose from 3 best moves.\n"},
      {"book trigger 9\n",
       "search book moves if the most popular was not played\nat least 9 "
       "times.\n"},
      {"book mask\n", "usage:  book mask accept|reject value\n"},
      {"book mask both ?\n", "usage:  book mask accept|reject value\n"},
      {"book nonsense\n", "usage:  book [option] [filename] [maxply] [minplay]\n"},
      {"book off\n", "book file disabled.\n"},
      {"book off\nbook on\n", "book file enabled.\n"},
      {"list GM +alpha +beta -beta\nlist GM\n",
       "alpha added to GM list.\nbeta added to GM list.\nbeta removed from GM list.\n"},
      {"list GM +alpha +beta -beta\nlist GM\n", "GM List:\nalpha\n"},
      {"list C +comp +comp\n",
       "comp added to C list.\nWarning: comp is already in C list.\n"
       "comp added to C list.\n"},
      {"list GM alpha\n", "error, name must be preceeded by +/- flag.\n"},
      {"list SP +opp book missing\n", "ERROR  book file ./missing.bin can not be opened\n"},
  };
  for (const Case& c : cases) {
    const auto run = RunWith({}, c.commands);
    EXPECT_NE(run.out.find(c.output), std::string::npos) << c.commands << "\n" << run.out;
  }
  // "learn 3 4" and "bookw eval 0.5" print nothing of their own.
  const auto quiet = RunWith({}, "learn 3 4\nbookw eval 0.5\n");
  EXPECT_EQ(quiet.out.find("learning"), std::string::npos);
  EXPECT_EQ(quiet.out.find("static evaluation"), std::string::npos);
  // As an rc file or a personality file says it.
  for (const char* file : {"bramik.rc", "p.bpf"}) {
    // One command serves both passes. In the first, p.bpf does not exist, so the message can only
    // come from the rc file; in the second it comes from the personality file.
    const auto seven = RunWith({{file, "learn 7\n"}}, "personality load p.bpf\n");
    EXPECT_NE(seven.out.find("book learning enabled\nresult learning enabled\n"), std::string::npos)
        << file << seven.out;
    EXPECT_EQ(seven.out.find("usage:  learn"), std::string::npos) << file << seven.out;
  }
  // An unknown list name prints the usage line and changes nothing.
  const auto usage = RunWith({}, "list XY +a\n");
  EXPECT_NE(usage.out.find("usage:  list"), std::string::npos) << usage.out;
  EXPECT_EQ(usage.out.find("added"), std::string::npos);
}

TEST(BookCommands, SpecialPlayersKeepTheirFiles) {
  // The two files need only exist, as their content "x" is no book or personality. The list shows
  // the names with "./" and the extension added.
  const auto run = RunWith({{"fast.bin", "x"}, {"aggressive.bpf", "x"}},
                           "list SP +opp book fast personality aggressive\nlist SP\n");
  EXPECT_NE(run.out.find("SP List:\nopp  book=./fast.bin  personality=./aggressive.bpf\n"),
            std::string::npos)
      << run.out;
  // Names and paths that would not fit are refused.
  const auto long_name = RunWith({}, "list GM +" + std::string(200, 'n') + "\nlist GM\n");
  EXPECT_NE(long_name.out.find("is too long for the GM list"), std::string::npos) << long_name.out;
  EXPECT_NE(long_name.out.find("GM List:\n"), std::string::npos);
  const auto long_path = RunWith({}, "list SP +opp book " + std::string(200, 'b') + "\n");
  EXPECT_NE(long_path.out.find("ERROR  book file name"), std::string::npos) << long_path.out;
}

TEST(BookCommands, LearnClearZeroesTheLearnedValues) {
  const auto built = RunWith({{"g.pgn", kThreeGames}}, "book create g.pgn 60\n");
  std::string book = built.File("book.bin");
  // A learned value of 1.5 (0x3fc00000) in the first record.
  const size_t learn = 131072 + 4 + 12;
  book[learn] = 0;
  book[learn + 1] = 0;
  book[learn + 2] = '\xc0';
  book[learn + 3] = '\x3f';
  const auto run = RunWith({{"book.bin", book}}, "learn c\n");
  // Comparing the whole file with the fresh build shows that the value is zeroed and that no other
  // byte changed.
  EXPECT_EQ(run.File("book.bin"), built.File("book.bin"));
}

TEST(GameFiles, PgnTagsAreSetShownAndEscaped) {
  const auto run = RunWith({},
                           "pgn Event Club Match 7\npgn Round 3\npgn White A \"B\" C\\D\npgn Site\n"
                           "tags\n");
  // A value of several words keeps a blank after its last word, hence "Club Match 7 ", while the
  // single word "3" has none. "pgn Site" without a value gets the usage line and leaves the tag at
  // "?".
  EXPECT_NE(run.out.find("[Event \"Club Match 7 \"]\n[Site \"?\"]\n"), std::string::npos)
      << run.out;
  EXPECT_NE(run.out.find("[Round \"3\"]\n[White \"A \\\"B\\\" C\\\\D \"]\n"), std::string::npos)
      << run.out;
  EXPECT_NE(run.out.find("usage:  pgn <tag> <value>\n"), std::string::npos);
}

TEST(GameFiles, SavedGamesReadBackWithTheirTags) {
  // A game saved with an escaped tag reads back into the same tag value.
  const auto run = RunWith({}, "sd 1\nponder off\npgn White A \"B\"\ne4\nsavegame g.pgn\n");
  const std::string pgn = run.File("g.pgn");
  EXPECT_NE(pgn.find("[White \"A \\\"B\\\" \"]\n"), std::string::npos) << pgn;
  const auto back = RunWith({{"g.pgn", pgn}}, "read g.pgn\ntags\n");
  EXPECT_NE(back.out.find("White(1): e4 "), std::string::npos) << back.out;
  // The value must match the first save exactly; a reader that kept the backslashes would have
  // them escaped again here.
  EXPECT_NE(back.out.find("[White \"A \\\"B\\\" \"]\n"), std::string::npos) << back.out;
}

TEST(GameFiles, ReadTakesControlCharactersAsBlanks) {
  // The literal is split after \x0b and \x0c because a hex escape takes in every hex digit that
  // follows: joined, "\x0be5" would be one character instead of a control character and e5. The
  // text also glues move numbers and a {x} comment to the moves, which must still come apart.
  const auto run = RunWith({{"g.pgn",
                             "1.e4\x0b"
                             "e5\x0c"
                             "2.Nf3\r\nNc6\r\n3.Bb5{x}a6\x0b\n"}},
                           "read g.pgn\nsavepos\n");
  EXPECT_NE(run.out.find("e4 e5 Nf3 Nc6 Bb5 a6 "), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("setboard r1bqkbnr/1ppp1ppp/p1n5/1B2p3/4P3/5N2/PPPP1PPP/RNBQK2R w KQkq\n"),
            std::string::npos)
      << run.out;
}

TEST(GameFiles, ReadSetsUpAFenGame) {
  const auto run =
      RunWith({{"g.pgn", "[FEN \"4k3/8/8/8/8/8/4P3/4K3 b - - 0 1\"]\n\n1... Kd7 2. e4 *\n"}},
              "read g.pgn\nsavepos\n");
  // Black is to move after Kd7 and e4. The two blanks before "-" are how an empty castling field
  // is printed.
  EXPECT_NE(run.out.find("setboard 8/3k4/8/8/4P3/8/8/4K3 b  -\n"), std::string::npos) << run.out;
}

TEST(GameFiles, AFenTagIsOnlyEverAPosition) {
  // The tag's value is set-up words, never a command line: "create" once
  // made a book named setboard.bin from the file the tag named.
  const auto run = RunWith({{"g.pgn", "[FEN \"create src.pgn 10\"]\n\n1. e4 *\n"},
                            {"src.pgn", "[Result \"1-0\"]\n\n1. e4 e5 1-0\n"}},
                           "read g.pgn\nsavepos\n");
  EXPECT_FALSE(run.Exists("setboard.bin"));
  // The first word that is no position is named, and the game then goes on from the normal start,
  // where e4 is legal.
  EXPECT_NE(run.out.find("bad string = \"create\"\n"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("setboard rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq\n"),
            std::string::npos)
      << run.out;
}

TEST(GameFiles, LoadSetsUpATitledPosition) {
  const char file[] =
      "title first\nsetboard 8/8/8/8/8/8/8/K6k w -\n"
      "title second one\nsome text\nsetboard 4k3/8/8/8/8/8/4P3/4K3 w -\n";
  // The word "one" picks the second title, "second one", and the text line before its setboard is
  // passed over. "savepos" comes straight after that load, so the two refused loads that follow
  // are checked by their messages alone.
  const auto run =
      RunWith({{"t.txt", file}}, "load t.txt one\nsavepos\nload t.txt\nload none.txt x\n");
  EXPECT_NE(run.out.find("setboard 4k3/8/8/8/8/8/4P3/4K3 w  -\n"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("usage:  load <filename> <title>\n"), std::string::npos);
  EXPECT_NE(run.out.find("file does not exist.\n"), std::string::npos);
}

TEST(BookCreate, AWidthBelowOneIsOutOfBook) {
  // Without an "!" move no candidate is left: the engine searches instead.
  const auto run = RunWith({{"g.pgn", kThreeGames}},
                           "book create g.pgn 60\nbook width 0\nsd 1\nponder off\ngo\n");
  EXPECT_NE(run.out.find("choose from 0 best moves.\n"), std::string::npos);
  EXPECT_EQ(run.out.find("               book   0.0s"), std::string::npos) << run.out;
  // No castling, check or promotion is possible on White's first move, so the pattern needs no O,
  // + or =.
  EXPECT_TRUE(std::regex_search(run.out, std::regex("White\\(1\\): [a-hNBRQK][a-h1-8x]+ \n")))
      << run.out;
}
