// A magic name points at files or areas and asks for the password of what
// it points at (the file's own, the area's), unless it has one of its own;
// the FILES list and the netmail area list (%list) show what a requester
// may get and nothing more. The example home's freq.cfg protects a file.
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/blackbox/kelvor/support/netmail_test_home.h"

namespace {

namespace fs = std::filesystem;
using netmail_test::Contains;
using netmail_test::NetmailHome;

class MagicProtection : public ::testing::Test {
 protected:
  void SetUp() override {
    home_.Config({"InsertBBSList=yes"});
    // A second area, protected as a whole.
    home_.Write("kelvor.cfg", home_.Read("kelvor.cfg") + "FilePath=" + home_.Path("private") +
                                  " 'Private area'\r\n");
    home_.Write("private/secret.zip", "secret");
    home_.Write("private/files.bbs", "SECRET.ZIP   The secret\r\n");
    home_.Write("private/sub/deep.zip", "deep");
    home_.Write("files/named.zip", "named");
    home_.Write("files/files.bbs",
                "README.TXT   Read me first\r\n"
                "NAMED.ZIP    Needs its own password\r\n"
                "             and says so\r\n");
    const std::string h = home_.Path();
    home_.Write("freq.cfg", "AreaPassword " + h + "/private Area1\r\n"
                            "Password named.zip Name1\r\n"
                            "Magic SECRET " + h + "/private/secret.zip\r\n"
                            "Magic NAMED " + h + "/files/named.zip\r\n"
                            "Magic DEEP " + h + "/private/sub/deep.zip\r\n"
                            "Magic LATEST " + h + "/private/*.zip\r\n"
                            "Magic OWN " + h + "/files/named.zip\r\n"
                            "Password OWN Own1\r\n"
                            "Magic OPEN " + h + "/files/readme.txt\r\n"
                            "BadPasswords -1\r\n");
  }

  // The host paths a mailer's request list gets.
  std::string Srif(const std::string& requests) const {
    const blackbox::RunResult r = home_.RunSrif(requests);
    EXPECT_EQ(r.exitCode, 0) << r.out;
    return home_.Read("mailer/1.rsp");
  }

  NetmailHome home_;
};

TEST_F(MagicProtection, AMagicNameAsksForThePasswordOfWhatItPointsAt) {
  const std::string secret = "+" + home_.Path("private/secret.zip") + "\r\n";
  const std::string named = "+" + home_.Path("files/named.zip") + "\r\n";
  const struct {
    std::string request;
    std::string sent;
  } cases[] = {
      {"secret", ""},
      {"secret !Wrong", ""},
      {"secret !Area1", secret},
      {"named", ""},
      {"named !Area1", ""},
      {"named !Name1", named},
      {"deep", ""},  // below a protected area's directory
      {"deep !Area1", "+" + home_.Path("private/sub/deep.zip") + "\r\n"},
      {"latest", ""},
      {"latest !Area1", secret},
      {"own !Name1", ""},  // a magic name's own password wins
      {"own !Own1", named},
      {"open", "+" + home_.Path("files/ReadMe.txt") + "\r\n"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Srif(c.request + "\r\n"), c.sent) << c.request;
  }
  EXPECT_TRUE(Contains(home_.Log(), "не указан пароль к файлу 'secret'")) << home_.Log();
  EXPECT_TRUE(Contains(home_.Log(), "неверный пароль к файлу 'named'")) << home_.Log();

  // Netmail: the same magic names, a file attach only with the password.
  const char* subjects[] = {"secret", "secret !Area1", "named", "open"};
  for (int i = 0; i < 4; ++i) {
    home_.Put("000" + std::to_string(i + 1) + ".msg",
              netmail_test::RequestFrom(static_cast<std::uint16_t>(100 + i), subjects[i]));
  }
  ASSERT_EQ(home_.Run().exitCode, 1);
  std::vector<std::string> answers;
  for (const std::string& name : home_.Replies()) {
    const netmail_test::StoredMessage m = home_.Reply(name);
    answers.push_back(std::to_string(m.destNode) + " " + std::to_string(m.attribute) + " " +
                      (m.attribute == 401 ? netmail_test::SubjectText(m) : std::string()));
  }
  std::sort(answers.begin(), answers.end());
  EXPECT_EQ(answers, (std::vector<std::string>{
                         "100 385 ", "101 401 " + home_.Path("private/secret.zip"), "102 385 ",
                         "103 401 " + home_.Path("files/ReadMe.txt")}));
}

TEST_F(MagicProtection, ListsShowWhatARequesterMayGet) {
  ASSERT_EQ(Srif("files\r\n"), "+" + home_.Path("kvfiles.lst") + "\r\n");
  const std::string list = netmail_test::FromCp866(home_.Read("kvfiles.lst"));
  EXPECT_TRUE(Contains(list, "Магические имена: OPEN\r\n")) << list;
  EXPECT_TRUE(Contains(list, "ReadMe.txt   Read me first\r\n")) << list;
  for (const char* hidden : {"SECRET", "NAMED", "DEEP", "LATEST", "OWN", "named.zip", "secret.zip",
                             "private area"}) {
    EXPECT_FALSE(Contains(list, hidden)) << hidden << "\n" << list;
  }

  // %list with InsertBBSList: the open area and its open entries.
  netmail_test::Request r;
  r.subject = "%list";
  home_.Put("0001.msg", r);
  ASSERT_EQ(home_.Run().exitCode, 1);
  ASSERT_EQ(home_.Replies().size(), 1u);
  const std::string text = netmail_test::FromCp866(home_.Reply(home_.Replies()[0]).body);
  EXPECT_TRUE(Contains(text, " > Ария : main files\r\rREADME.TXT   Read me first \r")) << text;
  for (const char* hidden : {"NAMED.ZIP", "and says so", "SECRET.ZIP", "private area"}) {
    EXPECT_FALSE(Contains(text, hidden)) << hidden << "\n" << text;
  }
  // Without freq.cfg the list shows everything.
  fs::remove(home_.Path("freq.cfg"));
  fs::remove_all(home_.Path("out"));
  fs::create_directories(home_.Path("out"));
  home_.Put("0002.msg", r);
  ASSERT_EQ(home_.Run().exitCode, 1);
  ASSERT_EQ(home_.Replies().size(), 1u);
  const std::string open = netmail_test::FromCp866(home_.Reply(home_.Replies()[0]).body);
  for (const char* shown : {"NAMED.ZIP", "and says so", "SECRET.ZIP", "private area"}) {
    EXPECT_TRUE(Contains(open, shown)) << shown << "\n" << open;
  }
}

// The example home's freq.cfg shows a password that protects a file: the
// file by its name, by a pattern and by the magic name that points at it all
// ask for it. Its magic names lie in the home: the copy works as it is, with
// nothing but KELVOR_HOME.
TEST(ExampleFreqCfg, ThePasswordProtectsTheFile) {
  blackbox::TempHome work;
  fs::copy(fs::path(blackbox::SourceDir()) / "examples" / "home", work / "HOME",
           fs::copy_options::recursive);
  const std::string home = (work / "HOME").string();
  fs::create_directories(home + "/mailer");
  const std::string tools = "+" + home + "/files/soft/kvtools.zip\r\n";
  const struct {
    std::string request;
    std::string sent;
  } cases[] = {
      {"kvtools.zip", ""},
      {"kvtools.zip !tools", tools},
      {"KVTOOLS", ""},
      {"KVTOOLS !tools", tools},
      {"kv*.*", ""},
      {"kv*.* !tools", tools},
      {"ABOUT", "+" + home + "/files/soft/readme.txt\r\n+" + home + "/files/docs/request.txt\r\n"},
      {"LATEST", "+" + home + "/files/docs/request.txt\r\n"},
  };
  for (const auto& c : cases) {
    work.Write("HOME/mailer/1.req", c.request + "\r\n");
    work.Write("HOME/mailer/1.srf", "AKA 2:5020/2\nRequestList " + home +
                                        "/mailer/1.req\nResponseList " + home + "/mailer/1.rsp\n");
    const blackbox::RunResult r = blackbox::Run(blackbox::BuildDir() + "/kelvor",
                                                {"--srif", home + "/mailer/1.srf"}, "/",
                                                {{"KELVOR_HOME", home}});
    ASSERT_EQ(r.exitCode, 0) << c.request << r.out;
    EXPECT_EQ(work.Read("HOME/mailer/1.rsp"), c.sent) << c.request;
    EXPECT_FALSE(Contains(r.out, "Магическое имя")) << c.request << r.out;
  }
}

// A magic name whose path gives no file (a drive without its variable, a
// file that is not there) is logged once a run, with the path tried.
TEST(ExampleFreqCfg, MagicTargetNotFoundIsLoggedOnceARun) {
  blackbox::TempHome work;
  fs::copy(fs::path(blackbox::SourceDir()) / "examples" / "home", work / "HOME",
           fs::copy_options::recursive);
  const std::string home = (work / "HOME").string();
  std::string freq = work.Read("HOME/freq.cfg");
  freq += "Magic NODES Q:\\NODELIST\\NODELIST.*\r\nMagic GONE files\\soft\\gone.zip\r\n";
  work.Write("HOME/freq.cfg", freq);
  const blackbox::RunResult r = blackbox::Run(blackbox::BuildDir() + "/kelvor", {"/NOCHECK"}, "/",
                                              {{"KELVOR_HOME", home}});
  ASSERT_EQ(r.exitCode, 1) << r.out;
  const std::string log = blackbox::FromCp866(work.Read("HOME/kv.log"));
  const std::string lines[] = {
      "Магическое имя NODES: диск не назначен - Q:\\NODELIST\\NODELIST.* (KELVOR_DRIVE_Q)\r\n",
      "Магическое имя GONE: нет файла " + home + "/files/soft/gone.zip\r\n",
  };
  for (const std::string& line : lines) {
    const std::size_t at = log.find(line);
    EXPECT_NE(at, std::string::npos) << line << log;
    EXPECT_EQ(log.find(line, at + 1), std::string::npos) << line << log;
  }
  // The example's own magic names all find their files.
  for (const char* name : {"KVTOOLS", "LATEST", "ABOUT"}) {
    EXPECT_FALSE(Contains(log, std::string("Магическое имя ") + name)) << name;
  }
}

}  // namespace
