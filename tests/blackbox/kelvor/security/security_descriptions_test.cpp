// Descriptions come from files.bbs, which remote hatchers and uploads fill:
// whatever control bytes they hold (^A, ESC, a lone CR), the text inserted
// from files.bbs follows the rule of requests' bytes: no control byte
// starts a line, no lone CR ends one. The replies (@desc, %list with
// InsertBBSList) hold only the robot's own kludge lines, and the mailer's
// FILES list only plain lines.
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "tests/blackbox/kelvor/support/netmail_test_home.h"

namespace {

using netmail_test::Contains;
using netmail_test::NetmailHome;

// An index file as a hatcher would leave it: a description that is a
// kludge, a continuation line with a lone CR and a kludge after it, a
// description with an ESC sequence and a lone CR.
const std::string kHostileIndex =
    "README.TXT   \x01INTL 9:9/9 9:9/9\r\n"
    "             second \x01line\r\x01" "FMPT 7\r\n"
    "OTHER.ZIP    Fine\rone\x1b[2J\x7f\r\n";

bool IsControl(char c) {
  const auto b = static_cast<unsigned char>(c);
  return b < 32 || b == 127;
}

// The lines of a reply's text (CR ends them) that break the rule: a kludge
// line that is not the robot's own (those come first), or a control byte
// anywhere else.
std::vector<std::string> ForeignLines(std::string_view body) {
  static constexpr std::string_view kOwn[] = {"\x01INTL ", "\x01" "FMPT ", "\x01TOPT ",
                                              "\x01MSGID: ", "\x01PID: "};
  if (!body.empty() && body.back() == '\0') body.remove_suffix(1);
  std::vector<std::string> foreign;
  bool kludges = true;
  std::size_t start = 0;
  while (start < body.size()) {
    std::size_t end = body.find('\r', start);
    if (end == std::string_view::npos) end = body.size();
    std::string_view line = body.substr(start, end - start);
    start = end + 1;
    if (kludges && !line.empty() && line[0] == '\x01') {
      bool own = false;
      for (std::string_view k : kOwn) own = own || line.starts_with(k);
      if (own && line.find("9:9/9") == std::string_view::npos) line.remove_prefix(1);
    } else {
      kludges = false;
    }
    for (const char c : line) {
      if (IsControl(c)) {
        foreign.emplace_back(line);
        break;
      }
    }
  }
  return foreign;
}

class HostileDescriptions : public ::testing::Test {
 protected:
  void SetUp() override {
    home_.Config({"InsertBBSList=yes"});
    home_.Write("files/files.bbs", kHostileIndex);
    home_.Write("files/other.zip", "other");
  }

  NetmailHome home_;
};

TEST_F(HostileDescriptions, NetmailRepliesHoldOnlyTheRobotsKludges) {
  const char* subjects[] = {"readme.txt", "%list", "other.zip"};
  for (int i = 0; i < 3; ++i) {
    home_.Put("000" + std::to_string(i + 1) + ".msg",
              netmail_test::RequestFrom(static_cast<std::uint16_t>(100 + i), subjects[i]));
  }
  const blackbox::RunResult run = home_.Run();
  ASSERT_EQ(run.exitCode, 1) << run.out;
  std::vector<std::string> bodies;
  for (const std::string& name : home_.Replies()) {
    const netmail_test::StoredMessage m = home_.Reply(name);
    EXPECT_EQ(ForeignLines(m.body), std::vector<std::string>{}) << m.body;
    bodies.push_back(m.body);
  }
  ASSERT_EQ(bodies.size(), 3u);
  const auto anyHolds = [&](const std::string& part) {
    for (const std::string& b : bodies) {
      if (Contains(b, part)) return true;
    }
    return false;
  };
  // The descriptions are still there, their control bytes shown as "?".
  EXPECT_TRUE(anyHolds("\r?INTL 9:9/9 9:9/9\r             second ?line\r"));  // @desc
  EXPECT_TRUE(anyHolds("\rFine\r"));  // ReadLine ends a line at a lone CR
  EXPECT_TRUE(anyHolds("README.TXT   ?INTL 9:9/9 9:9/9 \r             second ?line??FMPT 7 \r"
                       "OTHER.ZIP    Fine?one?[2J? \r"));  // %list
}

TEST_F(HostileDescriptions, TheFilesListHoldsOnlyPlainLines) {
  const blackbox::RunResult r = home_.RunSrif("files\r\n");
  ASSERT_EQ(r.exitCode, 0) << r.out;
  ASSERT_EQ(home_.Read("mailer/1.rsp"), "+" + home_.Path("kvfiles.lst") + "\r\n");
  const std::string list = home_.Read("kvfiles.lst");
  std::size_t start = 0;
  while (start < list.size()) {
    const std::size_t end = list.find("\r\n", start);
    ASSERT_NE(end, std::string::npos) << list;
    const std::string line = list.substr(start, end - start);
    for (const char c : line) EXPECT_FALSE(IsControl(c)) << line;
    start = end + 2;
  }
  EXPECT_TRUE(Contains(list, "ReadMe.txt   ?INTL 9:9/9 9:9/9\r\n             second ?line\r\n"))
      << list;
}

}  // namespace
