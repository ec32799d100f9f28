/*
 * Checks that DirectoryLock::Take refuses a second taker of a held directory with
 * kPermissionDenied, that moving a lock carries the hold to the new object, that Release lets a
 * new taker in, and that a missing path or a plain file is refused.
 */
#include "platform/files/directory_lock.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "platform/files/runtime_error.h"
#include "tests/platform/test_support.h"

namespace {

// Gives the error number of a failed Take, or 0 when it succeeded; the lock returned is a
// temporary discarded within the statement.
int ErrorOfTake(const std::string& path) {
  try {
    platform::DirectoryLock::Take(path);
  } catch (const platform::RuntimeError& e) {
    return e.number();
  }
  return 0;
}

TEST(DirectoryLock, SecondTakerIsRefusedUntilTheFirstLetsGo) {
  platform_test::TempTree dir;
  platform::DirectoryLock first = platform::DirectoryLock::Take(dir.Host(""));
  EXPECT_TRUE(first.IsHeld());
  EXPECT_EQ(ErrorOfTake(dir.Host("")), platform::err::kPermissionDenied);

  platform::DirectoryLock moved = std::move(first);
  EXPECT_FALSE(first.IsHeld());
  EXPECT_EQ(ErrorOfTake(dir.Host("")), platform::err::kPermissionDenied);

  moved.Release();
  EXPECT_EQ(ErrorOfTake(dir.Host("")), 0);
}

TEST(DirectoryLock, MissingDirectoryOrPlainFileFails) {
  platform_test::TempTree dir;
  dir.Dir("sub");
  dir.File("file.txt");
  EXPECT_NE(ErrorOfTake(dir.Host("missing")), 0);
  EXPECT_NE(ErrorOfTake(dir.Host("file.txt")), 0);
  EXPECT_EQ(ErrorOfTake(dir.Host("sub")), 0);
}

}  // namespace
