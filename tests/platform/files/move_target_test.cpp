#include "platform/files/move_target.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "tests/platform/test_support.h"

namespace {

using platform::MoveResult;
using platform::MoveTarget;
using platform_test::TempTree;

class MoveTargetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    tree_.File("out/1.MSG", "theirs");
    tree_.File("staged/a", "a");
    tree_.File("staged/b", "b");
    tree_.File("staged/c", "c");
  }
  std::string Staged(const char* name) const { return tree_.Host(std::string("staged/") + name); }
  TempTree tree_;
};

// Names taken before the first move count in any letter case; a name taken
// exactly after the listing is refused by the host; a name once moved to is
// taken for the next move; a source that is gone is told apart.
TEST_F(MoveTargetTest, TakenNamesInAnyCaseAreNeverReplaced) {
  MoveTarget target(tree_.Host("out"));
  EXPECT_EQ(target.Move(Staged("a"), "1.msg"), MoveResult::TargetExists);
  EXPECT_EQ(target.Move(Staged("a"), "2.msg"), MoveResult::Moved);
  EXPECT_EQ(target.Move(Staged("b"), "2.MSG"), MoveResult::TargetExists);
  tree_.File("out/3.msg", "late");
  EXPECT_EQ(target.Move(Staged("b"), "3.msg"), MoveResult::TargetExists);
  EXPECT_EQ(target.Move(Staged("b"), "3.msg"), MoveResult::TargetExists);
  EXPECT_EQ(target.Move(Staged("b"), "4.msg"), MoveResult::Moved);
  EXPECT_EQ(target.Move(Staged("gone"), "5.msg"), MoveResult::SourceMissing);
  EXPECT_EQ(target.Move(Staged("c"), "5.msg"), MoveResult::Moved);

  EXPECT_EQ(tree_.Read("out/1.MSG"), "theirs");
  EXPECT_EQ(tree_.Read("out/2.msg"), "a");
  EXPECT_EQ(tree_.Read("out/3.msg"), "late");
  EXPECT_EQ(tree_.Read("out/4.msg"), "b");
  EXPECT_EQ(tree_.Read("out/5.msg"), "c");
  EXPECT_FALSE(std::filesystem::exists(tree_.Host("staged/a")));
}

}  // namespace
