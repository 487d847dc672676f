// The annotated page and document as their readers show them: headless
// Chromium renders the HTML page with the board pictures of bitmaps/, and
// pdflatex typesets the LaTeX document with the chess package of Debian's
// texlive-games. These need large packages, so they run under their own
// make target (make test-render), not in make test.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <regex>
#include <string>

#include "annotate_fixture.h"
#include "run_engine.h"

using e2e::EngineInput;
using e2e::EngineRun;
using e2e::FindProgram;
using e2e::ReadWholeFile;
using e2e::RunEngine;
using e2e::ShellQuote;

namespace {

EngineRun Annotate(const std::string& line) {
  EngineInput input;
  input.files = {{"games.pgn", e2e::kFixture}};
  input.stdin_text = "sd 3\n" + line + "\nquit\n";
  input.timeout_seconds = 300;
  return RunEngine(input);
}

int RunIn(const EngineRun& run, const std::string& command) {
  return std::system(("cd " + ShellQuote(run.dir->path().string()) + " && " + command).c_str());
}

}  // namespace

TEST(AnnotateRender, ChromiumShowsTheHtmlPageWithItsBoards) {
  const std::string chromium = FindProgram("chromium");
  if (chromium.empty()) GTEST_SKIP() << "needs chromium (Debian package chromium)";
  const auto run = Annotate("annotateh games.pgn wb 1-3 -1 1");
  ASSERT_TRUE(run.Exists("games.pgn.html")) << run.out;
  // The page names its pictures under bitmaps/ beside it.
  std::filesystem::copy(std::string(BRAMIK_SOURCE_DIR) + "/bitmaps", run.Path("bitmaps"));
  const std::string page = "file://" + run.Path("games.pgn.html").string();
  const std::string script =
      ShellQuote(chromium) +
      " --headless --no-sandbox --disable-gpu --hide-scrollbars --user-data-dir=profile"
      " --window-size=600,4000 --screenshot=page.png " +
      ShellQuote(page) + " >chromium.log 2>&1";
  ASSERT_EQ(RunIn(run, script), 0) << ReadWholeFile(run.Path("chromium.log"));
  ASSERT_TRUE(run.Exists("page.png"));
  const std::string png = run.File("page.png");
  EXPECT_EQ(png.substr(1, 3), "PNG");
  // A page of text alone compresses to a few kilobytes; the boards add more.
  EXPECT_GT(png.size(), 10000u);
  for (const char* square : {"w", "b"})
    for (const char* man :
         {"sq", "wk", "wq", "wr", "wb", "wn", "wp", "bk", "bq", "br", "bb", "bn", "bp"}) {
      const std::string name = std::string("bitmaps/") + square + man + ".gif";
      const std::string gif = run.File(name);
      EXPECT_EQ(gif.substr(0, 6), "GIF89a") << name;
    }
}

namespace {

// Typesets the run's games.pgn.tex with pdflatex into games.pgn.pdf; the exit
// code of pdflatex.
int Typeset(const EngineRun& run, const std::string& pdflatex) {
  // Stand-ins beside the document: bdfchess is in no Debian package (the
  // chess package defines the symbols it would add), a4wide only sets the
  // page, and the chess package's old way of loading its language file is
  // refused by today's babel, so "english" loads babel as it expects.
  e2e::WriteWholeFile(run.Path("bdfchess.sty"), "\\ProvidesPackage{bdfchess}\n");
  e2e::WriteWholeFile(run.Path("a4wide.sty"), "\\ProvidesPackage{a4wide}\n");
  e2e::WriteWholeFile(run.Path("english.sty"),
                      "\\RequirePackage[english]{babel}\n\\providecommand\\resetat{}\n");
  return RunIn(run, ShellQuote(pdflatex) +
                        " -interaction=nonstopmode -halt-on-error games.pgn.tex"
                        " >pdflatex.out 2>&1");
}

}  // namespace

TEST(AnnotateRender, PdflatexTypesetsTheDocument) {
  const std::string pdflatex = FindProgram("pdflatex");
  if (pdflatex.empty()) GTEST_SKIP() << "needs pdflatex (Debian package texlive-latex-base)";
  const auto run = Annotate("annotatet games.pgn wb 1-999 -1 1");
  ASSERT_TRUE(run.Exists("games.pgn.tex")) << run.out;
  const int code = Typeset(run, pdflatex);
  EXPECT_EQ(code, 0) << ReadWholeFile(run.Path("pdflatex.out"));
  ASSERT_TRUE(run.Exists("games.pgn.pdf")) << ReadWholeFile(run.Path("pdflatex.out"));
  EXPECT_EQ(run.File("games.pgn.pdf").substr(0, 5), "%PDF-");
  const std::string log = run.File("games.pgn.log");
  EXPECT_EQ(log.find("! "), std::string::npos) << log;
}

TEST(AnnotateRender, TheTypesetLabelsReadAsWritten) {
  const std::string pdflatex = FindProgram("pdflatex");
  const std::string mutool = FindProgram("mutool");
  if (pdflatex.empty() || mutool.empty())
    GTEST_SKIP() << "needs pdflatex and mutool (Debian packages texlive-latex-base, mupdf-tools)";
  const auto run = Annotate("annotatet games.pgn wb 1-999 -1 1");
  ASSERT_TRUE(run.Exists("games.pgn.tex")) << run.out;
  ASSERT_EQ(Typeset(run, pdflatex), 0) << ReadWholeFile(run.Path("pdflatex.out"));
  ASSERT_EQ(RunIn(run, ShellQuote(mutool) + " draw -F txt -o page.txt games.pgn.pdf 2>/dev/null"),
            0);
  // The text as read, its lines joined: a label may end a line.
  std::string text;
  for (const auto& line : e2e::Lines(run.File("page.txt"))) text += line + " ";
  // Each label of the document, "{depth:score}" or "{suggested
  // depth:score}", reads in the page as it stands between the braces.
  const std::string tex = run.File("games.pgn.tex");
  static const std::regex label("\\\\\\{((suggested )?\\d+:[^\\\\]+)\\\\\\}");
  int labels = 0, suggested = 0;
  std::string missing;
  for (auto it = std::sregex_iterator(tex.begin(), tex.end(), label); it != std::sregex_iterator();
       ++it, labels++) {
    const std::string written = "{" + (*it)[1].str() + "}";
    suggested += (*it)[2].matched;
    if (text.find(written) == std::string::npos) missing += written + " ";
  }
  EXPECT_EQ(missing, "") << text;
  EXPECT_GT(labels, suggested);
  EXPECT_GT(suggested, 0) << tex;
  // The chess notation's signs for ':' and '-' stay out of the labels.
  EXPECT_EQ(text.find(". . .,"), std::string::npos) << text;
}
