// Outside programs the kit tests use as black-box oracles: pgn-extract (a
// Debian package the test command installs) and, when npm is present,
// chess.js installed into a scratch directory.
#pragma once

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace outside {

inline std::string Quote(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

// Standard output of a shell command; *status gets its exit status.
inline std::string Capture(const std::string& command, int* status = nullptr) {
  std::string out;
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char buffer[65536];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
    const int rc = pclose(pipe);
    if (status) *status = rc;
  } else if (status) {
    *status = -1;
  }
  return out;
}

// pgn-extract's path ("" when it is not installed); Debian puts it in
// /usr/games, which is not always on PATH.
inline std::string PgnExtract() {
  for (const char* path : {"/usr/games/pgn-extract", "/usr/bin/pgn-extract"})
    if (std::filesystem::exists(path)) return path;
  const std::string found = Capture("command -v pgn-extract 2>/dev/null");
  return found.empty() ? "" : found.substr(0, found.find('\n'));
}

inline void WriteFile(const std::filesystem::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

inline std::filesystem::path ScratchDir(const std::string& name) {
  const auto path = std::filesystem::temp_directory_path() /
                    ("bramik-epd-" + name + "-" + std::to_string(::getpid()));
  std::filesystem::create_directories(path);
  return path;
}

// The moves of the first `max_games` games of a PGN file, as pgn-extract
// writes them in SAN (no comments, variations or NAGs), one vector per game;
// empty when pgn-extract is not installed.
inline std::vector<std::vector<std::string>> PgnExtractGames(const std::string& pgn_path,
                                                             int max_games) {
  std::vector<std::vector<std::string>> games;
  const std::string tool = PgnExtract();
  if (tool.empty()) return games;
  const std::string out =
      Capture(tool + " -s -Wsan --notags -C -N -V -w 100000 " + Quote(pgn_path) + " 2>/dev/null");
  std::istringstream in(out);
  std::vector<std::string> game;
  for (std::string word; in >> word && static_cast<int>(games.size()) < max_games;) {
    if (word == "1-0" || word == "0-1" || word == "1/2-1/2" || word == "*") {
      games.push_back(game);
      game.clear();
    } else if (word.back() != '.') {
      game.push_back(word);
    }
  }
  return games;
}

}  // namespace outside
