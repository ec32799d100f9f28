// Request runs side by side with each other and with a netmail scan.
#include <chrono>
#include <future>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "tests/blackbox/kelvor/support/netmail_test_home.h"

namespace {

using netmail_test::Contains;
using netmail_test::CountOf;
using netmail_test::NetmailHome;

// Request runs side by side with each other and with a netmail scan: the
// day's traffic in kelvor.que and the statistics file count every byte and
// every file of all of them, and no log line is torn.
TEST(FreqConcurrency, TwoRequestRunsAndAScanKeepTheBooksExact) {
  constexpr int kRounds = 4;
  constexpr int kNetmailRequests = 300;
  constexpr int kFilesPerRun = 5;
  for (int round = 0; round < kRounds; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    NetmailHome home;
    // The callers of the mailer are of another net (2:5020/2).
    home.Config({"UseQueue=yes", "MaxDaySize=0", "MaxFileSize=1000", "SendOtherHost=yes"});
    home.Write("kvfreq.tpl", "@reqs@sent\r\n");
    home.PutReadmeRequests(kNetmailRequests);
    for (const char* run : {"a", "b"}) home.PutMailerRequest(run, kFilesPerRun);
    const auto srif = [&](const char* run) {
      return blackbox::Run(blackbox::BuildDir() + "/kelvor",
                           {"--srif", home.Path(std::string("mailer/") + run + ".srf")},
                           home.Path(), {{"KELVOR_HOME", home.Path()}});
    };
    auto scan = std::async(std::launch::async, [&] {
      return blackbox::Run(blackbox::BuildDir() + "/kelvor", {}, home.Path(),
                           {{"KELVOR_HOME", home.Path()}});
    });
    // The request runs start while the scan is at work: after it has read
    // kelvor.que, before it writes it (a scan of 300 requests takes longer
    // than a request run, whose books are written in its middle).
    std::this_thread::sleep_for(std::chrono::milliseconds(20 * (round + 1)));
    auto a = std::async(std::launch::async, [&] { return srif("a"); });
    auto b = std::async(std::launch::async, [&] { return srif("b"); });
    EXPECT_EQ(scan.get().exitCode, 1);
    const blackbox::RunResult ra = a.get(), rb = b.get();
    EXPECT_EQ(ra.exitCode, 0) << ra.out << ra.err;
    EXPECT_EQ(rb.exitCode, 0) << rb.out << rb.err;

    // Every byte: the scan's replies, the files they attach and the files
    // of the two response lists (the two reports are not counted).
    long long expected = 0;
    int scanReplies = 0;
    int reports = 0;
    for (const std::string& name : home.Replies()) {
      const std::string bytes = home.Read("out/" + name);
      if (netmail_test::ParseMessage(bytes).attribute == 401) {
        expected += static_cast<long long>(bytes.size());
        expected += static_cast<long long>(home.Read("files/ReadMe.txt").size());
        ++scanReplies;
      } else {
        ++reports;
      }
    }
    EXPECT_EQ(reports, 2);
    EXPECT_EQ(scanReplies, kNetmailRequests);
    int filesSent = 0;
    for (const char* run : {"a", "b"}) {
      const std::string list = home.Read(std::string("mailer/") + run + ".rsp");
      for (int i = 0; i < kFilesPerRun; ++i) {
        const std::string path = home.Path(std::string("files/") + run + std::to_string(i) + ".bin");
        EXPECT_TRUE(Contains(list, "+" + path + "\r\n")) << list;
        expected += 100 * (i + 1);
        ++filesSent;
      }
    }
    ASSERT_TRUE(home.Exists("kelvor.que"));
    const std::string que = home.Read("kelvor.que");
    EXPECT_EQ(std::stoll(que.substr(que.find('\n') + 1)), expected) << que;
    const std::string stat = home.Read("kelvor.sta");
    EXPECT_EQ(CountOf(stat, "Ivan Petrov - 1:234/99\r\n"), kNetmailRequests) << stat;
    EXPECT_EQ(CountOf(stat, "Sysop - 2:5020/2\r\n"), filesSent) << stat;
    EXPECT_EQ(CountOf(stat, "\r\n"), kNetmailRequests + filesSent + 1) << stat;

    // Every log line whole: a time, a date or the head line at its start;
    // each request run's lines together between its start and end lines.
    const std::string log = home.Log();
    std::vector<std::string> lines;
    for (std::size_t at = 0, end; at < log.size(); at = end + 2) {
      end = log.find("\r\n", at);
      ASSERT_NE(end, std::string::npos) << "a last line without its end";
      lines.push_back(log.substr(at, end - at));
    }
    const std::regex whole(R"(^(\d\d:\d\d:\d\d|\d\d-\d\d-\d{4}/\d\d:\d\d:\d\d |={79}$).*)");
    int runBlocks = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
      EXPECT_TRUE(std::regex_match(lines[i], whole)) << lines[i];
      if (!Contains(lines[i], "запрос файлов через мейлер")) continue;
      ++runBlocks;
      std::size_t j = i + 1;
      for (; j < lines.size() && !Contains(lines[j], "завершил работу"); ++j) {
        EXPECT_FALSE(Contains(lines[j], "письмо")) << "a scan line inside a request run's block";
      }
      EXPECT_LT(j, lines.size());
    }
    EXPECT_EQ(runBlocks, 2);
  }
}

}  // namespace
