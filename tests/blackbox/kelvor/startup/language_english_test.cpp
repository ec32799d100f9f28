// Both programs in English: the English example home (examples/home-en,
// whose language.cfg chooses English) and KELVOR_LANG=en. Nothing the
// programs show, log or write of their own holds a Cyrillic letter; the log
// keeps the layout of the Russian one line by line; without the setting the
// programs speak Russian.
#include <filesystem>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/blackbox/run_program.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kTime = "2026-12-13 10:00:00";

// A Cyrillic letter in code page 866 bytes (0x80-0xAF, 0xE0-0xF1).
bool HasCyrillicCp866(const std::string& bytes) {
  for (unsigned char c : bytes) {
    if ((c >= 0x80 && c <= 0xAF) || (c >= 0xE0 && c <= 0xF1)) return true;
  }
  return false;
}

// A Cyrillic letter in UTF-8 (U+0400 to U+04FF: lead bytes 0xD0 to 0xD3).
bool HasCyrillicUtf8(const std::string& text) {
  for (unsigned char c : text) {
    if (c >= 0xD0 && c <= 0xD3) return true;
  }
  return false;
}

bool Contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// A copy of an example home (examples/<name>) in a temporary directory.
class ExampleHome {
 public:
  explicit ExampleHome(const std::string& name) {
    fs::copy(fs::path(blackbox::SourceDir()) / "examples" / name, work_ / "home",
             fs::copy_options::recursive);
  }
  fs::path Path() const { return work_ / "home"; }
  std::string Read(const std::string& relative) const { return work_.Read("home/" + relative); }
  void Write(const std::string& relative, const std::string& bytes) const {
    work_.Write("home/" + relative, bytes);
  }

  blackbox::RunResult Kelvor(const std::vector<std::string>& args,
                             std::map<std::string, std::string> env = {}) const {
    env["KELVOR_HOME"] = Path().string();
    env["KELVOR_FAKE_TIME"] = kTime;
    return blackbox::Run(blackbox::BuildDir() + "/kelvor", args, "/", env);
  }

  // The texts of the replies in netmail/out (code page 866, without their
  // binary headers), by file name.
  std::map<std::string, std::string> ReplyTexts() const {
    std::map<std::string, std::string> texts;
    for (const auto& entry : fs::directory_iterator(Path() / "netmail" / "out")) {
      if (entry.path().extension() != ".msg") continue;
      const std::string msg = Read("netmail/out/" + entry.path().filename().string());
      // from, to and subject (36 + 36 + 72 bytes), then the text after the
      // 190-byte header.
      texts[entry.path().filename().string()] = msg.substr(0, 144) + msg.substr(190);
    }
    return texts;
  }

  // A mailer's request of `requests` from 2:5020/1 in a protected session;
  // the response list is mailer/1.rsp.
  blackbox::RunResult Srif(const std::string& requests,
                           std::map<std::string, std::string> env = {}) const {
    fs::create_directories(Path() / "mailer");
    const std::string dir = (Path() / "mailer").string();
    Write("mailer/1.req", requests);
    Write("mailer/1.srf", "Sysop John Smith\nAKA 2:5020/1@fidonet\nBaud 115200\nTime -1\n"
                          "RequestList " + dir + "/1.req\nResponseList " + dir + "/1.rsp\n"
                          "RemoteStatus PROTECTED\nSystemStatus LISTED\nSessionType OTHER\n");
    return Kelvor({"--srif", dir + "/1.srf"}, std::move(env));
  }

 private:
  blackbox::TempHome work_;
};

TEST(EnglishHome, ScreenLogAndRepliesHoldNoRussian) {
  ExampleHome home("home-en");
  const blackbox::RunResult r = home.Kelvor({});
  ASSERT_EQ(r.exitCode, 1) << r.out;
  EXPECT_FALSE(HasCyrillicUtf8(r.out)) << r.out;
  EXPECT_TRUE(Contains(r.out, "Processed in all  9 MSG file(s)")) << r.out;
  const std::string log = home.Read("kv.log");
  EXPECT_FALSE(HasCyrillicCp866(log)) << log;
  EXPECT_TRUE(Contains(log, "The requested file 'nothere.zip' was not found on this system")) << log;
  EXPECT_TRUE(Contains(log, "--==-->  Orm Kelvor finished successfully")) << log;
  const auto replies = home.ReplyTexts();
  ASSERT_EQ(replies.size(), 11u);
  std::string all;
  for (const auto& [name, text] : replies) {
    EXPECT_FALSE(HasCyrillicCp866(text)) << name << "\n" << text;
    all += text;
  }
  // The built-in texts of the replies: %ver and %stat, the parts of a topic.
  EXPECT_TRUE(Contains(all, "\rinformation:\rAddress: 2:5020/9999\rTraffic: ")) << all;
  EXPECT_TRUE(Contains(all, "\rFiles requested today:\r")) << all;
  EXPECT_TRUE(Contains(all, "FAQ topic: history.txt   Part 1 of 3\r")) << all;
}

TEST(EnglishHome, TheMailersRequestAndItsReportHoldNoRussian) {
  ExampleHome home("home-en");
  const blackbox::RunResult r = home.Srif("readme.txt\r\nmissing.zip\r\n");
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  EXPECT_FALSE(HasCyrillicUtf8(r.out)) << r.out;
  EXPECT_TRUE(Contains(home.Read("mailer/1.rsp"), "readme.txt"));
  const std::string log = home.Read("kv.log");
  EXPECT_FALSE(HasCyrillicCp866(log)) << log;
  EXPECT_TRUE(Contains(log, " --==-->  Orm Kelvor: file request through the mailer")) << log;
  EXPECT_TRUE(Contains(log, ">> file handed to the mailer: ")) << log;
  const auto replies = home.ReplyTexts();
  ASSERT_EQ(replies.size(), 1u);
  const std::string& report = replies.begin()->second;
  EXPECT_FALSE(HasCyrillicCp866(report)) << report;
  EXPECT_TRUE(Contains(report, "Report of the file request")) << report;
  EXPECT_TRUE(Contains(report, "missing.zip")) << report;
  EXPECT_TRUE(Contains(report, "not found")) << report;
}

// What stands before the text of a log line: the head line, the date and
// time of a run's first line, or the time of the others.
std::vector<std::string> LogLayout(const std::string& log) {
  static const std::regex dated(R"(^\d\d-\d\d-\d{4}/\d\d:\d\d:\d\d)");
  static const std::regex timed(R"(^\d\d:\d\d:\d\d )");
  std::vector<std::string> layout;
  std::size_t start = 0;
  for (std::size_t end; (end = log.find("\r\n", start)) != std::string::npos; start = end + 2) {
    const std::string line = log.substr(start, end - start);
    std::smatch m;
    if (line == std::string(79, '=')) {
      layout.push_back("head");
    } else if (std::regex_search(line, m, dated) || std::regex_search(line, m, timed)) {
      layout.push_back(m.str());
    } else {
      layout.push_back("other: " + line);
    }
  }
  EXPECT_EQ(start, log.size()) << "the log ends with a whole line";
  return layout;
}

TEST(EnglishHome, TheLogKeepsTheLayoutOfTheRussianOne) {
  ExampleHome russian("home");
  ExampleHome english("home-en");
  ASSERT_EQ(russian.Kelvor({}).exitCode, 1);
  ASSERT_EQ(english.Kelvor({}).exitCode, 1);
  const std::vector<std::string> layout = LogLayout(english.Read("kv.log"));
  EXPECT_EQ(layout, LogLayout(russian.Read("kv.log")));
  ASSERT_GE(layout.size(), 3u);
  EXPECT_EQ(layout[0], "head");
  EXPECT_EQ(layout[1], "12-13-2026/10:00:00");
}

TEST(EnglishHome, HelpAndAnErrorReportInEnglish) {
  ExampleHome home("home");  // Russian home: KELVOR_LANG alone chooses English
  const blackbox::RunResult help = home.Kelvor({"--help"}, {{"KELVOR_LANG", "en"}});
  EXPECT_FALSE(HasCyrillicUtf8(help.out)) << help.out;
  EXPECT_TRUE(Contains(help.out, "5. /? - this information\n")) << help.out;

  fs::remove_all(home.Path() / "netmail" / "out");
  const blackbox::RunResult r = home.Kelvor({}, {{"KELVOR_LANG", "en"}});
  EXPECT_EQ(r.exitCode, 5);
  EXPECT_FALSE(HasCyrillicUtf8(r.out)) << r.out;
  const std::string log = home.Read("kv.log");
  EXPECT_FALSE(HasCyrillicCp866(log)) << log;
  EXPECT_TRUE(Contains(log, "  Error while checking the path NetmailOutPath\r\n")) << log;
  EXPECT_TRUE(Contains(log, "          error description: Path not found\r\n")) << log;
  EXPECT_TRUE(Contains(log, "          purpose of the code segment: Checking paths\r\n")) << log;
  EXPECT_TRUE(Contains(log, "          file or directory: ")) << log;
  EXPECT_TRUE(Contains(log, " --==-->  Orm Kelvor stopped\r\n")) << log;
}

TEST(EnglishHome, TheVariableWinsOverTheHomesLanguage) {
  struct Case {
    const char* home;
    std::map<std::string, std::string> env;
    const char* line;
  } cases[] = {
      {"home-en", {{"KELVOR_LANG", "ru"}}, "--==-->  Orm Kelvor завершил работу успешно"},
      {"home-en", {}, "--==-->  Orm Kelvor finished successfully"},
      {"home", {}, "--==-->  Orm Kelvor завершил работу успешно"},
      {"home", {{"KELVOR_LANG", "EN"}}, "--==-->  Orm Kelvor finished successfully"},
  };
  for (const Case& c : cases) {
    ExampleHome home(c.home);
    ASSERT_EQ(home.Kelvor({}, c.env).exitCode, 1) << c.home;
    EXPECT_TRUE(Contains(blackbox::FromCp866(home.Read("kv.log")), c.line)) << c.home;
  }
}

}  // namespace
