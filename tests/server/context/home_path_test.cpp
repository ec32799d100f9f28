// Names of the configuration placed in the home: whatever directory is
// current when a name is used (the scan enters the netmail directory), it
// names the same file, and a home at a drive's root ("D:") joins as "D:\x".
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/files/dos_path.h"
#include "server/context/netmail_path.h"
#include "tests/server/support/startup_test_support.h"

namespace {

struct HomeCase {
  const char* home;
  const char* name;
  const char* expected;
};

TEST(HomePath, NamesArePlacedInTheHomeWhateverTheirForm) {
  const HomeCase cases[] = {
      // Relative names lie in the home, a drive's root included.
      {"D:", "kelvor.jnl", "D:\\kelvor.jnl"},
      {"D:", "in", "D:\\in"},
      {"D:", "netmail\\in", "D:\\netmail\\in"},
      {"D:\\fido", "in", "D:\\fido\\in"},
      {"/srv/fido", "in", "/srv/fido/in"},
      // Drive-relative names: the home on their drive, else the drive's root.
      {"D:", "D:out", "D:\\out"},
      {"D:\\fido", "d:out", "D:\\fido\\out"},
      {"D:\\fido", "D:", "D:\\fido"},
      {"D:\\fido", "E:out", "E:\\out"},
      {"/srv/fido", "E:out", "E:\\out"},
      // Names from a root stay as written.
      {"D:", "D:\\in", "D:\\in"},
      {"D:\\fido", "E:\\mail\\in", "E:\\mail\\in"},
      {"D:\\fido", "\\mail", "\\mail"},
      {"D:", "/srv/in", "/srv/in"},
      // No home, no name: nothing to place.
      {"", "kv.log", "kv.log"},
      {"D:", "", ""},
  };
  for (const HomeCase& c : cases) {
    EXPECT_EQ(server::HomePath(c.home, c.name), c.expected) << c.home << " + " << c.name;
  }
}

// The joined name of a home at a drive's root reaches the file at the root
// even while another directory of that drive is current.
TEST(HomePath, DriveRootHomeIgnoresTheCurrentDirectory) {
  startup_test::TempDir drive;
  drive.MakeDir("in");
  drive.Write("kelvor.jnl", "home");
  drive.Write("in/kelvor.jnl", "stray");
  ::setenv("KELVOR_DRIVE_D", drive.Path().c_str(), 1);
  platform::ChangeDrive("D:");
  platform::ChangeDirectory("D:\\in");
  const std::string joined = server::JoinPath("D:", "kelvor.jnl");
  const std::string placed = server::HomePath("D:", "D:kelvor.jnl");
  EXPECT_EQ(platform::HostPath(joined), drive.Path("kelvor.jnl"));
  EXPECT_EQ(platform::HostPath(placed), drive.Path("kelvor.jnl"));
  platform::ResetCurrentDirectories();
  ::unsetenv("KELVOR_DRIVE_D");
}

}  // namespace
