// AreaPassword of freq.cfg protects the area it names however the sysop
// writes the directory (as kelvor.cfg writes it, relative, with "/" or "\",
// native or DOS, in another letter case), on every layout of a home: the
// mailer sends a file of it only with the password, netmail answers it as a
// file that is not there, and the FILES list leaves the area out. A line
// that names no area leaves nothing open: a mailer's request is refused and
// the netmail scan ends before it answers anything, both saying why.
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/blackbox/kelvor/support/netmail_test_home.h"

namespace {

namespace fs = std::filesystem;
using netmail_test::Contains;
using netmail_test::NetmailHome;

// How a home is reached: its KELVOR_HOME and drive variables, the DOS path
// of the home in that layout, the FilePath line's directory, and the host
// path the run finds the home under.
struct Layout {
  std::string name;
  std::map<std::string, std::string> env;
  std::string dosHome;
  std::string filePath;
  std::string hostHome;
};

std::string Backslashed(std::string path) {
  for (char& c : path) {
    if (c == '/') c = '\\';
  }
  return path;
}

class AreaPassword : public ::testing::Test {
 protected:
  void SetUp() override {
    // The area on the disk in a letter case of its own; kelvor.cfg writes
    // it in small letters.
    home_.Write("Areas/Private/secret.zip", "the secret");
    home_.Write("Areas/Private/files.bbs", "SECRET.ZIP   The secret file\r\n");
    fs::create_directory_symlink(home_.Path(), home_.Path("via"));
    const std::string host = home_.Path();
    const std::string parent = fs::path(host).parent_path().string();
    const std::string leaf = fs::path(host).filename().string();
    layouts_ = {
        {"native home", {{"KELVOR_HOME", host}}, "C:" + Backslashed(host), "areas\\private",
         host},
        {"native FilePath", {{"KELVOR_HOME", host}}, "C:" + Backslashed(host),
         host + "/areas/private", host},
        {"home under a drive's root",
         {{"KELVOR_HOME", "D:\\" + leaf}, {"KELVOR_DRIVE_D", parent}}, "D:\\" + leaf,
         "areas\\private", host},
        {"home that is a drive's root", {{"KELVOR_HOME", "D:\\"}, {"KELVOR_DRIVE_D", host}}, "D:",
         "areas\\private", host},
        {"DOS FilePath on a drive", {{"KELVOR_HOME", host}, {"KELVOR_DRIVE_D", host}},
         "C:" + Backslashed(host), "D:\\AREAS\\PRIVATE", host},
        {"home through a link", {{"KELVOR_HOME", host + "/via"}},
         "C:" + Backslashed(host) + "\\via", "areas/private", host + "/via"},
    };
  }

  void Configure(const Layout& layout) {
    home_.Config({"FilePath=" + layout.filePath + " 'Private'", "KvIndex=files.bbs"});
  }

  // The ways a sysop writes the area's directory in freq.cfg.
  std::vector<std::string> Spellings(const Layout& layout) const {
    return {"areas\\private", "areas/Private/", "AREAS\\PRIVATE", home_.Path("areas/private"),
            layout.dosHome + "\\areas\\PRIVATE"};
  }

  blackbox::RunResult Srif(const Layout& layout, const std::string& requests) const {
    return home_.RunSrif(requests, layout.env);
  }

  // A netmail request for `subject`; the replies' attributes after the scan.
  blackbox::RunResult Netmail(const Layout& layout, const std::string& subject) {
    for (const char* d : {"in", "out"}) {
      fs::remove_all(home_.Path(d));
      fs::create_directories(home_.Path(d));
    }
    netmail_test::Request request;
    request.subject = subject;
    home_.Put("0001.msg", request);
    std::map<std::string, std::string> env = layout.env;
    env["KELVOR_FAKE_TIME"] = "2026-12-13 10:00:00";
    return blackbox::Run(blackbox::BuildDir() + "/kelvor", {}, home_.Path(), env);
  }

  std::vector<int> ReplyAttributes() const {
    std::vector<int> attributes;
    for (const std::string& name : home_.Replies()) attributes.push_back(home_.Reply(name).attribute);
    return attributes;
  }

  NetmailHome home_;
  std::vector<Layout> layouts_;
};

TEST_F(AreaPassword, ProtectsTheAreaHoweverItIsWrittenOnEveryLayout) {
  for (const Layout& layout : layouts_) {
    const std::string area = layout.hostHome + "/Areas/Private";
    Configure(layout);
    // Without the line the area is open: the control of what follows.
    fs::remove(home_.Path("freq.cfg"));
    const blackbox::RunResult open = Srif(layout, "secret.zip\r\n");
    ASSERT_EQ(open.exitCode, 0) << layout.name;
    ASSERT_EQ(home_.Read("mailer/1.rsp"), "+" + area + "/secret.zip\r\n") << layout.name << open.out;
    for (const std::string& written : Spellings(layout)) {
      const std::string what = layout.name + ": " + written;
      home_.Write("freq.cfg", "AreaPassword " + written + " Pw1\r\n");
      // Each spelling starts the caller's day afresh: the passwords missed
      // in the sessions before would count against it (kelvor.bad).
      fs::remove(home_.Path("kelvor.bad"));
      blackbox::RunResult r = Srif(layout, "secret.zip\r\nfiles\r\n");
      ASSERT_EQ(r.exitCode, 0) << what << r.out;
      EXPECT_FALSE(Contains(home_.Log(), "FilePath: ")) << what;
      // Not sent without the password; the FILES list leaves the area out.
      const std::string list = "+" + layout.hostHome + "/kvfiles.lst\r\n";
      EXPECT_EQ(home_.Read("mailer/1.rsp"), list) << what;
      EXPECT_FALSE(Contains(home_.Read("kvfiles.lst"), "secret")) << what;
      EXPECT_FALSE(Contains(home_.Read("kvfiles.lst"), "Private")) << what;
      ASSERT_EQ(Srif(layout, "secret.zip !Pw1\r\n").exitCode, 0) << what;
      EXPECT_EQ(home_.Read("mailer/1.rsp"), "+" + area + "/secret.zip\r\n") << what;
      // Netmail: answered as a file that is not there, unless the subject
      // gives the password.
      r = Netmail(layout, "secret.zip");
      ASSERT_EQ(r.exitCode, 1) << what << r.out;
      EXPECT_EQ(ReplyAttributes(), std::vector<int>{385}) << what;
      ASSERT_EQ(Netmail(layout, "secret.zip !Pw1").exitCode, 1) << what;
      EXPECT_EQ(ReplyAttributes(), std::vector<int>{401}) << what;
      fs::remove(home_.Path("kv.log"));
    }
  }
}

TEST_F(AreaPassword, ALineThatNamesNoAreaLeavesNothingOpen) {
  for (const Layout& layout : layouts_) {
    Configure(layout);
    home_.Write("freq.cfg", "AreaPassword areas\\privat Pw1\r\nMagic README " +
                                home_.Path("files/readme.txt") + "\r\n");
    const blackbox::RunResult mailer = Srif(layout, "secret.zip\r\nreadme\r\n");
    EXPECT_EQ(mailer.exitCode, 4) << layout.name << mailer.out;
    EXPECT_EQ(home_.Read("mailer/1.rsp"), "") << layout.name;
    const std::string stop =
        "AreaPassword в freq.cfg указывает каталог не из FilePath - файлы не посылаются, пока "
        "строка не исправлена";
    EXPECT_TRUE(Contains(mailer.out, stop)) << layout.name << mailer.out;
    EXPECT_TRUE(Contains(home_.Log(), ", строка 1: каталог не указан в FilePath: areas\\privat\r\n"))
        << layout.name << home_.Log();
    EXPECT_TRUE(Contains(home_.Log(), stop + "\r\n")) << layout.name;

    const blackbox::RunResult scan = Netmail(layout, "secret.zip");
    EXPECT_EQ(scan.exitCode, 5) << layout.name << scan.out;
    EXPECT_TRUE(Contains(scan.out, stop)) << layout.name << scan.out;
    EXPECT_TRUE(home_.Replies().empty()) << layout.name;
    // The request waits, unmarked, for the run after the line is mended.
    EXPECT_EQ(home_.Input("0001.msg").attribute & 4, 0) << layout.name;
    home_.Write("freq.cfg", "AreaPassword areas\\private Pw1\r\n");
    const blackbox::RunResult mended = blackbox::Run(
        blackbox::BuildDir() + "/kelvor", {}, home_.Path(), layout.env);
    EXPECT_EQ(mended.exitCode, 1) << layout.name << mended.out;
    EXPECT_EQ(ReplyAttributes(), std::vector<int>{385}) << layout.name;
    fs::remove(home_.Path("kv.log"));
  }
}

}  // namespace
