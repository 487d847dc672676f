// The console status line of a running search: root moves not yet searched,
// and per ply the moves still to try out of those generated.
#include <gtest/gtest.h>

#include <string>

#include "support/engine_fixture.h"

void DisplayTreeState(SearchState* block, int first_ply, int indent, int last_ply);

namespace {

class TreeStateTest : public EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    saved_count = shared->root_move_count;
    saved_display = shared->display_options;
    shared->display_options = 0xcff;
    tree->worker_count = 0;
  }
  void TearDown() override {
    shared->root_move_count = saved_count;
    shared->display_options = saved_display;
  }

  // The move lists of plies 1 .. plies follow each other: ply i holds
  // sizes[i] moves, the first tried[i] of them already taken (zeroed).
  void Lists(int plies, const int* sizes, const int* tried) {
    Move* end = tree->move_list;
    tree->move_list_end[0] = end;
    for (int i = 1; i <= plies; i++) {
      for (int k = 0; k < sizes[i]; k++) end[k] = k < tried[i] ? 0 : 100 + k;
      end += sizes[i];
      tree->move_list_end[i] = end;
    }
  }

  std::string Shown(int last_ply) {
    testing::internal::CaptureStdout();
    DisplayTreeState(tree, 1, 0, last_ply);
    return testing::internal::GetCapturedStdout();
  }

  int saved_count = 0;
  int saved_display = 0;
};

TEST_F(TreeStateTest, RootAndPlies) {
  shared->root_move_count = 3;
  shared->root_move_list[0].status = 256;  // searched in this iteration
  shared->root_move_list[1].status = 128;
  shared->root_move_list[2].status = 0;
  const int sizes[] = {0, 5, 4, 2};
  const int tried[] = {0, 0, 1, 2};
  Lists(3, sizes, tried);
  EXPECT_EQ(Shown(3), "1:2/3  2:3/4  3:0/2  \n");
}

TEST_F(TreeStateTest, EveryEighthPlyBreaksTheLine) {
  shared->root_move_count = 1;
  shared->root_move_list[0].status = 0;
  int sizes[10];
  int tried[10];
  for (int i = 0; i < 10; i++) sizes[i] = 1, tried[i] = 0;
  Lists(9, sizes, tried);
  EXPECT_EQ(Shown(9), "1:1/1  2:1/1  3:1/1  4:1/1  5:1/1  6:1/1  7:1/1  8:1/1  \n9:1/1  \n");
}

}  // namespace
