// Every place a home can stand (under a drive's root, at a drive's root with
// its directories written absolute or relative, native paths, through a
// symbolic link, in other letter case): a scan and a mailer's request run,
// alone and side by side, answer every request once, keep the books exact,
// keep the home's own files in the home and leave nothing of the server in
// the netmail directories.
#include <future>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/blackbox/kelvor/support/netmail_test_home.h"

namespace {

using netmail_test::CountOf;
using netmail_test::Layout;
using netmail_test::NetmailHome;

class HomeLayoutTest : public ::testing::TestWithParam<Layout> {};

std::string Joined(const std::vector<std::string>& names) {
  std::string text;
  for (const std::string& n : names) text += n + "\n";
  return text;
}

// The netmail and mailer requests of the tests below: `netmail` requests
// for readme.txt from 1:234/99, and a request list of `files` files of
// 100, 200, ... bytes for the mailer's caller 2:5020/2 (mailer/a.srf).
void Prepare(NetmailHome& home, int netmail, int files) {
  home.Config({"UseQueue=yes", "MaxDaySize=0", "MaxFileSize=1000", "SendOtherHost=yes"});
  home.Write("kvfreq.tpl", "@reqs@sent\r\n");
  home.PutReadmeRequests(netmail);
  home.PutMailerRequest("a", files);
}

blackbox::RunResult Scan(const NetmailHome& home) {
  return blackbox::Run(blackbox::BuildDir() + "/kelvor", {}, home.Path(), home.Env());
}

blackbox::RunResult RequestRun(const NetmailHome& home) {
  return blackbox::Run(blackbox::BuildDir() + "/kelvor", {"--srif", home.Path("mailer/a.srf")},
                       home.Path(), home.Env());
}

// What the runs of Prepare(home, netmail, files) must have left: every
// netmail request answered once with its attach, every file of the request
// list in the response list, the day's bytes and the statistics exact, the
// journal and the log in the home and nothing else in the netmail
// directories.
void ExpectBooks(const NetmailHome& home, int netmail, int files) {
  long long expected = 0;
  int scanReplies = 0, reports = 0;
  for (const std::string& name : home.Replies()) {
    const std::string bytes = home.Read("out/" + name);
    if (netmail_test::ParseMessage(bytes).attribute == 401) {
      expected += static_cast<long long>(bytes.size() + home.Read("files/ReadMe.txt").size());
      ++scanReplies;
    } else {
      ++reports;
    }
  }
  EXPECT_EQ(scanReplies, netmail);
  EXPECT_EQ(reports, 1);
  const std::string list = home.Read("mailer/a.rsp");
  for (int i = 0; i < files; ++i) {
    const std::string path = home.Path("files/a" + std::to_string(i) + ".bin");
    EXPECT_NE(list.find("+" + path + "\r\n"), std::string::npos) << list;
    expected += 100 * (i + 1);
  }
  const std::string que = home.Read("kelvor.que");
  ASSERT_NE(que.find('\n'), std::string::npos) << que;
  EXPECT_EQ(std::stoll(que.substr(que.find('\n') + 1)), expected) << que;
  const std::string stat = home.Read("kelvor.sta");
  EXPECT_EQ(CountOf(stat, "Ivan Petrov - 1:234/99\r\n"), netmail) << stat;
  EXPECT_EQ(CountOf(stat, "Sysop - 2:5020/2\r\n"), files) << stat;
  EXPECT_TRUE(home.Exists("kelvor.jnl"));
  EXPECT_TRUE(home.Exists("kv.log"));
  EXPECT_TRUE(home.Strays().empty()) << Joined(home.Strays());
  // Every request marked as answered, once.
  for (int i = 0; i < netmail; ++i) {
    EXPECT_NE(home.Input(std::to_string(1000 + i) + ".msg").attribute & 4, 0) << i;
  }
}

TEST_P(HomeLayoutTest, AScanAndARequestRunOneAfterTheOther) {
  NetmailHome home(GetParam());
  Prepare(home, 6, 3);
  const blackbox::RunResult scan = Scan(home);
  EXPECT_EQ(scan.exitCode, 1) << scan.out << scan.err;
  const blackbox::RunResult freq = RequestRun(home);
  EXPECT_EQ(freq.exitCode, 0) << freq.out << freq.err;
  ExpectBooks(home, 6, 3);
  // A second scan finds every request answered and sends nothing more.
  EXPECT_EQ(Scan(home).exitCode, 1);
  ExpectBooks(home, 6, 3);
}

// Side by side: however the two runs meet, the books count every byte and
// every file of both once.
TEST_P(HomeLayoutTest, ARequestRunAndAScanTogether) {
  NetmailHome home(GetParam());
  Prepare(home, 60, 4);
  auto scan = std::async(std::launch::async, [&] { return Scan(home); });
  const blackbox::RunResult freq = RequestRun(home);
  const blackbox::RunResult scanned = scan.get();
  EXPECT_EQ(scanned.exitCode, 1) << scanned.out << scanned.err;
  EXPECT_EQ(freq.exitCode, 0) << freq.out << freq.err;
  ExpectBooks(home, 60, 4);
}

INSTANTIATE_TEST_SUITE_P(Layouts, HomeLayoutTest,
                         ::testing::ValuesIn(netmail_test::AllLayouts()),
                         [](const ::testing::TestParamInfo<Layout>& param) {
                           return netmail_test::LayoutName(param.param);
                         });

}  // namespace
