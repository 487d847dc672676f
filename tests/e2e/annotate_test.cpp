// The annotation command through the real binary: its command line and
// errors, the replay of real multi-game files and of set-up games that start
// with Black, suggestions in comments and variations, and the three output
// files, each read back by an outside reader (pgn-extract for the annotated
// PGN, Python's HTML parser for the page) or checked for its structure (the
// LaTeX document). Every search is held to a small depth ("sd"), so that the
// command takes the time of the replay, not of a second per move.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "annotate_fixture.h"
#include "run_engine.h"
#include "support/games.h"

using e2e::EngineInput;
using e2e::EngineRun;
using e2e::FindProgram;
using e2e::Lines;
using e2e::ReadWholeFile;
using e2e::RunEngine;
using e2e::ShellQuote;

using e2e::kFixture;
using e2e::kFixtureGames;

namespace {

EngineRun Annotate(const std::string& pgn, const std::string& line, int depth = 3) {
  EngineInput input;
  input.files = {{"games.pgn", pgn}};
  input.stdin_text = "sd " + std::to_string(depth) + "\n" + line + "\nquit\n";
  input.timeout_seconds = 300;
  return RunEngine(input);
}

// Games and errors as pgn-extract sees them: the games it writes out again
// and what it says on its error stream.
struct Extracted {
  int games = -1;
  std::string errors;
};

Extracted PgnExtract(const EngineRun& run, const std::string& name) {
  Extracted result;
  const std::string program = FindProgram("pgn-extract");
  if (program.empty()) return result;
  const auto dir = run.dir->path();
  const std::string command = "cd " + ShellQuote(dir.string()) + " && " + ShellQuote(program) +
                              " -s -o extracted.pgn " + ShellQuote(name) + " 2>extract.err";
  if (std::system(command.c_str()) != 0) result.errors = "pgn-extract failed; ";
  result.errors += ReadWholeFile(dir / "extract.err");
  const std::string text = ReadWholeFile(dir / "extracted.pgn");
  result.games = 0;
  for (const auto& line : Lines(text)) result.games += line.rfind("[Event ", 0) == 0;
  return result;
}

int Count(const std::string& text, const std::string& what) {
  int n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) n++;
  return n;
}

// The first `count` games of a file of the collection.
std::string RealGames(const std::string& path, int count) {
  const std::string text = ReadWholeFile(path);
  size_t end = 0;
  for (int i = 0; i < count; i++) {
    end = text.find("[Event ", end + 1);
    if (end == std::string::npos) return text;
  }
  return text.substr(0, end);
}

}  // namespace

TEST(Annotate, CommandLineErrorsOpenNothing) {
  const std::string usage = "usage: annotate <file> <color> <moves> <margin> <time> [nmoves]\n";
  const std::string color = "invalid color specification, retry\n";
  struct Case {
    const char* line;
    std::string message;
  };
  const Case cases[] = {
      {"annotate", usage},
      {"annotate games.pgn w 1 0.5", usage},
      {"annotate games.pgn w 1 0.5 0", usage},
      {"annotate games.pgn w 1 0.5 -3", usage},
      {"annotate games.pgn w 1 0.5 1 0", usage},
      {"annotate games.pgn x 1 0.5 1", color},
      {"annotateh games.pgn bb 1 0.5 1", color},
      {"annotate missing.pgn w 1 0.5 1", "unable to open missing.pgn for input\n"},
  };
  for (const Case& c : cases) {
    const auto run = Annotate(kFixture, c.line);
    EXPECT_NE(run.out.find(c.message), std::string::npos) << c.line << "\n" << run.out;
    for (const char* name : {"games.pgn.ann", "games.pgn.html", "games.pgn.tex"})
      EXPECT_FALSE(run.Exists(name)) << c.line;
    EXPECT_EQ(run.exit_code, 0);
  }
  // An output file that cannot be written: a directory stands in its way.
  EngineInput input;
  input.files = {{"games.pgn", kFixture}, {"games.pgn.ann/x", ""}};
  input.stdin_text = "annotate games.pgn w 1 0.5 1\nquit\n";
  const auto run = RunEngine(input);
  EXPECT_NE(run.out.find("unable to open games.pgn.ann for output\n"), std::string::npos)
      << run.out;
}

TEST(Annotate, TimeInDecimalSecondsAndARefusedWordIsNamed) {
  const std::string game = "[Event \"e\"]\n[Result \"*\"]\n\n1. e4 e5 2. Nf3 *\n";
  for (const char* time : {"0.5", ".5"}) {
    const auto run = Annotate(game, std::string("annotate games.pgn w 1 0.5 ") + time);
    ASSERT_TRUE(run.Exists("games.pgn.ann")) << time << "\n" << run.out;
    EXPECT_NE(run.File("games.pgn.ann").find("{search time limit is 0.50}\n"), std::string::npos)
        << time;
  }
  const std::string usage = "usage: annotate <file> <color> <moves> <margin> <time> [nmoves]\n";
  struct Case {
    const char* line;
    const char* error;
  };
  const Case cases[] = {
      {"annotate games.pgn w 1-x 0.5 1",
       "ERROR:  annotate <moves> must be N or N-M, whole move numbers: 1-x\n"},
      {"annotate games.pgn w 1 half 1",
       "ERROR:  annotate <margin> must be pawns, -1000 to 1000: half\n"},
      {"annotate games.pgn w 1 0.5 1e2",
       "ERROR:  annotate <time> must be seconds, 0.01 to 7158278: 1e2\n"},
      {"annotate games.pgn w 1 0.5 0.001",
       "ERROR:  annotate <time> must be seconds, 0.01 to 7158278: 0.001\n"},
      {"annotate games.pgn w 1 0.5 9999999",
       "ERROR:  annotate <time> must be seconds, 0.01 to 7158278: 9999999\n"},
      {"annotate games.pgn w 1 0.5 1 0",
       "ERROR:  annotate <nmoves> must be a whole number other than 0: 0\n"},
  };
  for (const Case& c : cases) {
    const auto run = Annotate(game, c.line);
    EXPECT_NE(run.out.find(std::string(c.error) + usage), std::string::npos) << c.line << "\n"
                                                                             << run.out;
    EXPECT_FALSE(run.Exists("games.pgn.ann")) << c.line;
  }
}

TEST(Annotate, AFileThatCannotBeWrittenIsNotLeftBehind) {
  // The output is a link to a device that takes no data: every write fails.
  EngineInput input;
  input.files = {{"games.pgn", kFixture}};
  input.links = {{"games.pgn.html", "/dev/full"}};
  input.stdin_text = "sd 2\nannotateh games.pgn w 1 0.5 1\nquit\n";
  const auto run = RunEngine(input);
  EXPECT_NE(run.out.find("ERROR.  unable to write games.pgn.html\n"), std::string::npos) << run.out;
  EXPECT_FALSE(std::filesystem::is_symlink(run.Path("games.pgn.html")));
  EXPECT_EQ(run.exit_code, 0);
}

TEST(Annotate, FixtureReplaysEveryGameAndReadsBack) {
  // A negative margin annotates every move of both sides: the played line
  // and the lines of two runs.
  const auto run = Annotate(kFixture, "annotate games.pgn wb 1-999 -1 1 2");
  ASSERT_TRUE(run.Exists("games.pgn.ann")) << run.out;
  const std::string ann = run.File("games.pgn.ann");
  EXPECT_EQ(Count(ann, "[Annotator \"Bramik v22.0 QX\"]"), kFixtureGames) << ann;
  // Tag values keep their quotes escaped.
  EXPECT_NE(ann.find("[Event \"Fixture \\\"one\\\"\"]\n"), std::string::npos) << ann;
  // The set-up game starts from its own position with Black, on a numbered
  // line of its own; the game after it starts from the normal start again.
  EXPECT_NE(ann.find("[FEN \"4k3/8/8/8/8/8/q7/4K3 b - - 0 1\"]\n"), std::string::npos) << ann;
  EXPECT_NE(ann.find("  1.     ...    Qb1+\n"), std::string::npos) << ann;
  EXPECT_NE(ann.find("  1.      c4\n"), std::string::npos) << ann;
  // The comment's move and the variation's are searched as suggestions.
  EXPECT_NE(ann.find("({suggested "), std::string::npos) << ann;
  static const std::regex suggested_g6("\\(\\{suggested \\d+:[^}]*\\} g6 ");
  static const std::regex suggested_ke2("\\(\\{suggested \\d+:[^}]*\\} Ke2 ");
  EXPECT_TRUE(std::regex_search(ann, suggested_g6)) << ann;
  EXPECT_TRUE(std::regex_search(ann, suggested_ke2)) << ann;
  // The illegal 2. Kd3 ends its game once: the words after it are no game.
  const auto bad = ann.find("[Event \"Bad word\"]");
  ASSERT_NE(bad, std::string::npos) << ann;
  const std::string bad_game = ann.substr(bad, ann.find("[Event ", bad + 1) - bad);
  EXPECT_NE(bad_game.find("  1.      d4\n"), std::string::npos) << bad_game;
  EXPECT_NE(bad_game.find("  1.     ...      d5\n"), std::string::npos) << bad_game;
  EXPECT_EQ(bad_game.find("  2."), std::string::npos) << bad_game;
  // Tags the game lacks are not the last game's.
  EXPECT_NE(bad_game.find("[Date \"????.??.??\"]\n[Round \"?\"]\n"), std::string::npos) << bad_game;
  EXPECT_EQ(Count(ann, "[Event "), kFixtureGames);
  // Tag names match exactly: WhiteTeam and BlackFideId are no White or Black.
  EXPECT_NE(ann.find("[White \"Alpha\"]\n[WhiteElo \"\"]\n[Black \"Epsilon\"]\n"),
            std::string::npos)
      << ann;
  const auto extracted = PgnExtract(run, "games.pgn.ann");
  if (extracted.games < 0) GTEST_SKIP() << "needs pgn-extract (Debian package pgn-extract)";
  EXPECT_EQ(extracted.games, kFixtureGames) << extracted.errors << ann;
  EXPECT_EQ(extracted.errors, "") << ann;
}

TEST(Annotate, RealGamesReadBackWithTheSameNumberOfGames) {
  for (const char* file : {"Fischer.pgn", "Tal.pgn"}) {
    const std::string path = test_support::GamesFile(file);
    ASSERT_TRUE(test_support::HasGames(path));
    const auto run = Annotate(RealGames(path, 3), "annotate games.pgn w 1-999 0.5 1", 2);
    ASSERT_TRUE(run.Exists("games.pgn.ann")) << file << run.out;
    const std::string ann = run.File("games.pgn.ann");
    EXPECT_EQ(Count(ann, "[Annotator "), 3) << file;
    EXPECT_NE(run.out.find("White(30): "), std::string::npos) << file;
    const auto extracted = PgnExtract(run, "games.pgn.ann");
    if (extracted.games < 0) GTEST_SKIP() << "needs pgn-extract";
    EXPECT_EQ(extracted.games, 3) << file << extracted.errors << ann;
    EXPECT_EQ(extracted.errors, "") << file;
  }
}

TEST(Annotate, PlayerNameChoosesTheSideOrEndsTheCommand) {
  // Alpha is White in game 1, Black in games 2 to 3, White in game 4.
  const auto run = Annotate(kFixture, "annotate games.pgn Alpha 1-999 -1 1");
  const std::string ann = run.File("games.pgn.ann");
  EXPECT_EQ(Count(ann, "{annotating for player Alpha}\n"), kFixtureGames) << ann;
  // No name matches: the first game's header, the message, and the command
  // ends with a complete file.
  const auto none = Annotate(kFixture, "annotateh games.pgn Nobody 1-999 -1 1");
  EXPECT_NE(none.out.find("Player name doesn't match any PGN name tag, retry\n"),
            std::string::npos);
  const std::string html = none.File("games.pgn.html");
  EXPECT_EQ(Count(html, "[Event "), 1);
  EXPECT_EQ(Count(html, "</BODY>\n</HTML>\n"), 1);
  EXPECT_EQ(html.substr(html.size() - 16), "</BODY>\n</HTML>\n");
}

TEST(Annotate, HtmlPageIsWellFormed) {
  const auto run = Annotate(kFixture, "annotateh games.pgn wb 1-999 -1 1");
  ASSERT_TRUE(run.Exists("games.pgn.html")) << run.out;
  const std::string html = run.File("games.pgn.html");
  EXPECT_EQ(html.rfind("<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.0 Transitional//EN\"\n", 0), 0u);
  EXPECT_EQ(Count(html, "<HTML>"), 1);
  EXPECT_EQ(Count(html, "</HTML>"), 1);
  EXPECT_NE(html.find("[Site \"Here &amp; there\"]<br>\n"), std::string::npos);
  const std::string checker = std::string(BRAMIK_SOURCE_DIR) + "/tests/e2e/check_html.py";
  const std::string command = "python3 " + ShellQuote(checker) + " " +
                              ShellQuote(run.Path("games.pgn.html").string()) + " 2>&1";
  std::string report;
  if (std::FILE* pipe = popen(command.c_str(), "r")) {
    char line[512];
    while (std::fgets(line, sizeof line, pipe)) report += line;
    EXPECT_EQ(pclose(pipe), 0) << report;
  }
  // One diagram per annotated move: the checker counts complete boards.
  static const std::regex boards("boards=(\\d+)");
  std::smatch m;
  ASSERT_TRUE(std::regex_search(report, m, boards)) << report;
  EXPECT_EQ(std::stoi(m[1]), Count(html, "<TABLE Border=1"));
  EXPECT_GT(std::stoi(m[1]), 0);
}

TEST(Annotate, LatexDocumentHasItsStructure) {
  const auto run = Annotate(kFixture, "annotatet games.pgn wb 1-999 -1 1");
  ASSERT_TRUE(run.Exists("games.pgn.tex")) << run.out;
  const std::string tex = run.File("games.pgn.tex");
  EXPECT_EQ(tex.rfind("\\documentclass[12pt,twocolumn]{article}\n", 0), 0u);
  EXPECT_EQ(Count(tex, "\\begin{document}"), 1);
  EXPECT_EQ(Count(tex, "\\end{document}"), 1);
  EXPECT_EQ(tex.substr(tex.size() - 15), "\\end{document}\n");
  for (const char* env : {"mainline", "variation", "diagram", "center", "nochess", "flushright"})
    EXPECT_EQ(Count(tex, std::string("\\begin{") + env + "}"),
              Count(tex, std::string("\\end{") + env + "}"))
        << env;
  EXPECT_EQ(Count(tex, "\\begin{mainline}"), kFixtureGames);
  // Every diagram has eight rank lines of eight squares.
  static const std::regex rank("^   \\{[kqrbnpKQRBNP* ]{8}\\}$");
  int ranks = 0;
  for (const auto& line : Lines(tex)) ranks += std::regex_match(line, rank);
  EXPECT_EQ(ranks, 8 * Count(tex, "\\board\n"));
  // The mate is escaped; no other '#' outside the header's macro arguments.
  EXPECT_NE(tex.find("Qxf7\\#"), std::string::npos);
  const std::string body = tex.substr(tex.find("\\begin{document}"));
  static const std::regex bare_hash("[^\\\\]#");
  EXPECT_FALSE(std::regex_search(body, bare_hash));
  EXPECT_NE(tex.find("\\textbf{\\sc Alpha  -- Beta }\\\\\n{\\em Here \\& there, 2020.01.01}"),
            std::string::npos)
      << tex;
}

TEST(Annotate, OnlyMovesThatLoseMoreThanTheMarginGetLines) {
  // The queens face each other: taking wins, a king move loses the queen.
  const std::string games =
      "[Event \"blunder\"]\n[White \"a\"]\n[Black \"b\"]\n[Result \"*\"]\n"
      "[FEN \"4k3/8/8/3q4/8/8/3Q4/7K w - - 0 1\"]\n\n1. Kg1 Qxd2 *\n\n"
      "[Event \"best\"]\n[White \"a\"]\n[Black \"b\"]\n[Result \"*\"]\n"
      "[FEN \"4k3/8/8/3q4/8/8/3Q4/7K w - - 0 1\"]\n\n1. Qxd5 Kf8 *\n\n"
      "[Event \"forced\"]\n[White \"a\"]\n[Black \"b\"]\n[Result \"*\"]\n"
      "[FEN \"7k/8/8/8/8/8/6q1/7K w - - 0 1\"]\n\n1. Kxg2 *\n";
  const auto run = Annotate(games, "annotate games.pgn w 1-999 0.5 1", 4);
  const std::string ann = run.File("games.pgn.ann");
  const auto first = ann.find("  1.     Kg1\n");
  ASSERT_NE(first, std::string::npos) << ann;
  // The played line and the better alternative, then Black's reply on its
  // own numbered line after the closing line.
  static const std::regex lines(
      "  1\\.     Kg1\\n"
      "                \\(\\{4:-[0-9.]+\\}  1\\. Kg1 Qxd2[^\\n]* \\$19\\)\\n"
      "                \\(\\{4:\\+[0-9.]+\\}  1\\. Qxd5[^\\n]* \\$18\\)\\n"
      "\\n"
      "  1\\.     \\.\\.\\.    Qxd2\\n");
  EXPECT_TRUE(std::regex_search(ann, lines)) << ann;
  // The best move and the only move get nothing.
  EXPECT_NE(ann.find("  1.    Qxd5     Kf8\n"), std::string::npos) << ann;
  EXPECT_NE(ann.find("  1.    Kxg2\n       * \n"), std::string::npos) << ann;
  EXPECT_EQ(Count(ann, "                ({"), 2) << ann;
}

TEST(Annotate, RunsAreHeldToTheTableOfResults) {
  // 218 legal moves and 500 runs asked, none allowed to stop early: 100
  // runs, the size of the table of results. The played move's line (it is
  // not among the best 100) and the 100 others.
  const auto run = Annotate(
      "[Event \"e\"]\n[Result \"*\"]\n"
      "[FEN \"R6R/3Q4/1Q4Q1/4Q3/2Q4Q/Q4Q2/pp1Q4/kBNN1KB1 w - - 0 1\"]\n\n1. Kf2 *\n",
      "annotate games.pgn w 1 -1 1 -500", 2);
  const std::string ann = run.File("games.pgn.ann");
  EXPECT_EQ(Count(ann, "                ({"), 101) << ann;
  EXPECT_EQ(Count(run.out, "Searching all legal moves."), 100);
  EXPECT_EQ(run.exit_code, 0);
}
