// The game collection of data/games, which the build unpacks into its own
// tree (BRAMIK_GAMES_DIR): one PGN file a player. A test checks that the file
// it reads is there with ASSERT_TRUE(HasGames(path)), so that a build without
// the games fails with the file's name instead of reading nothing.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <system_error>

#ifndef BRAMIK_GAMES_DIR
#error "BRAMIK_GAMES_DIR must name the unpacked game collection"
#endif

namespace test_support {

// The players whose games the collection holds, one file each.
inline constexpr const char* kGamesFiles[] = {"Carlsen.pgn", "Fischer.pgn", "Karpov.pgn",
                                              "Kasparov.pgn", "Tal.pgn"};

inline std::string GamesFile(const std::string& name) {
  return (std::filesystem::path(BRAMIK_GAMES_DIR) / name).string();
}

inline ::testing::AssertionResult HasGames(const std::string& path) {
  std::error_code error;
  const auto size = std::filesystem::file_size(path, error);
  if (!error && size > 0) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << "the games file " << path << " is missing or empty (the build unpacks it from "
         << "data/games/games.tar.xz)";
}

}  // namespace test_support
