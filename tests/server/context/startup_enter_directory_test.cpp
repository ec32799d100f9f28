// Entering a configured directory: the first character of the path is
// always its drive, so a directory written without "X:" is looked for on
// the drive of its first letter, never under the current directory.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "common/text.h"
#include "platform/files/dos_path.h"
#include "platform/files/runtime_error.h"
#include "server/context/path_checks.h"
#include "tests/server/support/startup_test_support.h"

namespace {

// The error number entering `path` throws, 0 when it can be entered.
int EnterError(const std::string& path) {
  try {
    server::EnterDirectory(path);
  } catch (const platform::RuntimeError& e) {
    return e.number();
  }
  return 0;
}

class EnterDirectoryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mail\in exists both under the current directory and under drive M.
    current.MakeDir("mail/in");
    driveM.MakeDir("mail/in");
    platform::ChangeDrive(current.Dos());
    platform::ChangeDirectory(current.Dos());
  }
  void TearDown() override { ::unsetenv("KELVOR_DRIVE_M"); }

  startup_test::TempDir current;
  startup_test::TempDir driveM;
};

TEST_F(EnterDirectoryTest, ADirectoryWithoutItsDriveIsLookedForOnTheDriveOfItsFirstLetter) {
  ::unsetenv("KELVOR_DRIVE_M");
  EXPECT_EQ(EnterError("mail\\in"), platform::err::kDeviceUnavailable);
  EXPECT_EQ(platform::CurrentDirectory(), current.Dos());

  ::setenv("KELVOR_DRIVE_M", driveM.path().c_str(), 1);
  EXPECT_EQ(EnterError("mail\\in"), 0);
  EXPECT_EQ(platform::CurrentDrive(), "M:");
  EXPECT_TRUE(common::EqualsIgnoreAsciiCase(platform::CurrentDirectory(), "M:\\MAIL\\IN"))
      << platform::CurrentDirectory();
  EXPECT_EQ(EnterError("mail\\out"), platform::err::kPathNotFound);
}

}  // namespace
