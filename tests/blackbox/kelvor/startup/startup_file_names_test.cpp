// LogName and FileList as the start-up completes them: a name without a
// drive lies in the home directory; a name with a drive letter, or a native
// name (whose "/" is its drive), is used as it stands.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/blackbox/kelvor/support/netmail_test_home.h"

namespace {

using netmail_test::Contains;
using netmail_test::NetmailHome;

blackbox::RunResult RunWithDriveD(const NetmailHome& h) {
  return blackbox::Run(blackbox::BuildDir() + "/kelvor", {}, h.Path(),
                       {{"KELVOR_HOME", h.Path()},
                        {"KELVOR_DRIVE_D", h.Path("d")},
                        {"KELVOR_FAKE_TIME", "2026-12-13 10:00:00"}});
}

TEST(StartupFileNames, LogNameIsCompletedOnlyWithoutADrive) {
  const struct {
    const char* what;
    std::string logName;  // relative to the home, or a marker for a native name
    bool native;
    std::string lands;    // where the log lands, relative to the home
  } cases[] = {
      {"not set", "", false, "kv.log"},
      {"plain name", "server.log", false, "server.log"},
      {"name in a subdirectory", "logs\\server.log", false, "logs/server.log"},
      {"drive without a path", "D:server.log", false, "d/server.log"},
      {"drive with a path", "D:\\logs\\server.log", false, "d/logs/server.log"},
      {"native name", "logs/native.log", true, "logs/native.log"},
  };
  for (const auto& c : cases) {
    NetmailHome h;
    std::filesystem::create_directories(h.Path("d/logs"));
    std::filesystem::create_directories(h.Path("logs"));
    std::vector<std::string> changes;
    if (!c.logName.empty()) {
      changes.push_back("LogName=" + (c.native ? h.Path(c.logName) : c.logName));
    }
    h.Config(changes);
    const auto r = RunWithDriveD(h);
    EXPECT_EQ(r.exitCode, 0) << c.what << "\n" << r.out;
    ASSERT_TRUE(h.Exists(c.lands)) << c.what;
    EXPECT_TRUE(Contains(netmail_test::FromCp866(h.Read(c.lands)),
                         "--==-->  Orm Kelvor завершил работу успешно"))
        << c.what;
  }
}

TEST(StartupFileNames, NativeFileListIsAttachedFromWhereItIs) {
  NetmailHome h;
  h.Write("lists/all.txt", "all the files\r\n");
  h.Config({"FileList=" + h.Path("lists/all.txt")});
  netmail_test::Request request;
  request.subject = "%list";
  h.Put("1.msg", request);
  EXPECT_EQ(h.Run().exitCode, 1);
  ASSERT_EQ(h.Replies().size(), 1u);
  EXPECT_EQ(netmail_test::SubjectText(h.Reply(h.Replies()[0])), h.Path("lists/all.txt"));
}

}  // namespace
