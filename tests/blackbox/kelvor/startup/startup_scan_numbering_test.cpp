// The number the scan starts the replies at: one above the highest stored
// message of the input directory, and 1 again when that would be 99999999;
// the order the scan takes the messages in, and that it takes them all.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <string>
#include <vector>

#include "tests/blackbox/kelvor/support/netmail_test_home.h"

namespace {

using netmail_test::NetmailHome;

TEST(StartupScanNumbering, RepliesAreNumberedAboveTheHighestRequest) {
  const struct {
    std::vector<std::string> requests;
    std::vector<std::string> replies;
  } cases[] = {
      {{"7.msg"}, {"8.msg"}},
      {{"3.msg", "41.msg", "notes.msg"}, {"42.msg", "43.msg", "44.msg"}},
      {{"99999997.msg"}, {"99999998.msg"}},
      // 99999998 + 1 is the highest number there is: the replies start at 1.
      {{"99999998.msg"}, {"1.msg"}},
      {{"99999999.msg"}, {"1.msg"}},
  };
  for (const auto& c : cases) {
    NetmailHome h;
    h.Config();
    netmail_test::Request request;
    request.subject = "%help";
    for (const std::string& name : c.requests) h.Put(name, request);
    EXPECT_EQ(h.Run().exitCode, 1) << c.requests.back();
    EXPECT_EQ(h.Replies(), c.replies) << c.requests.back();
  }
}

// With KillProcessed off answered requests stay. However many have gathered,
// every new one is reached, in ascending message number, and the run says
// once that they pile up.
TEST(StartupScanOrder, NewRequestsAmongThousandsOfAnsweredOnesAreAnsweredInNumberOrder) {
  NetmailHome h;
  h.Config({"KillProcessed=no"});
  netmail_test::Request answered;
  answered.subject = "%help";
  answered.attribute = 4;  // Received
  const std::string stored = netmail_test::BuildMessage(answered);
  const std::vector<std::string> fresh = {"7.msg", "2999.msg", "3500.msg", "zz.msg"};
  int answeredCount = 0;
  for (int number = 1; number <= 3010; ++number) {
    const std::string name = std::to_string(number) + ".msg";
    if (name == "7.msg" || name == "2999.msg") continue;
    h.Write("in/" + name, stored);
    ++answeredCount;
  }
  // Written in an order of their own; each from a sender of its own name.
  for (const std::size_t i : {3u, 1u, 2u, 0u}) {
    netmail_test::Request request;
    request.subject = "%help";
    request.from = "Sender " + fresh[i];
    h.Put(fresh[i], request);
  }

  const auto r = h.Run();
  EXPECT_EQ(r.exitCode, 1);
  const std::vector<std::string> replies = h.Replies();
  ASSERT_EQ(replies, (std::vector<std::string>{"3501.msg", "3502.msg", "3503.msg", "3504.msg"}));
  for (std::size_t i = 0; i < fresh.size(); ++i) {
    EXPECT_EQ(h.Reply(replies[i]).to, "Sender " + fresh[i]) << replies[i];
    EXPECT_EQ(h.Input(fresh[i]).attribute & 4, 4) << fresh[i];
  }
  const std::string log = h.Log();
  EXPECT_EQ(netmail_test::CountOf(log, " уже было обработано\r\n"), answeredCount);
  EXPECT_TRUE(netmail_test::Contains(
      log, "Итого обработано  " + std::to_string(answeredCount + 4) + " файл(а,ов) MSG\r\n"));
  EXPECT_EQ(netmail_test::CountOf(log, "KillProcessed"), 1);
  EXPECT_TRUE(netmail_test::Contains(
      log, " Найдено " + std::to_string(answeredCount) +
               " уже обработанных писем - включите KillProcessed=yes, чтобы они удалялись\r\n"));
  // The note comes after the last message, before the summary.
  EXPECT_LT(log.find("Найден файл zz.msg"), log.find("Найдено"));
  EXPECT_LT(log.find("Найдено"), log.find("Итого обработано"));
}

// A few answered requests among new ones are no reason for the note.
TEST(StartupScanOrder, NoNoteForFewAnsweredRequests) {
  NetmailHome h;
  h.Config();
  netmail_test::Request request;
  request.subject = "%help";
  for (int number = 1; number <= 3; ++number) h.Put(std::to_string(number) + ".msg", request);
  request.attribute = 4;
  for (int number = 4; number <= 10; ++number) h.Put(std::to_string(number) + ".msg", request);
  EXPECT_EQ(h.Run().exitCode, 1);
  EXPECT_EQ(h.Replies().size(), 3u);
  EXPECT_EQ(netmail_test::CountOf(h.Log(), " уже было обработано\r\n"), 7);
  EXPECT_FALSE(netmail_test::Contains(h.Log(), "KillProcessed"));
}

// A run keeps the requests it answered open until their marks are written,
// but never more than half the files the host lets it open: under a small
// limit the rest are marked by name, and every request is answered and marked.
TEST(StartupScanOrder, EveryRequestMarkedUnderASmallLimitOfOpenFiles) {
  NetmailHome h;
  h.Config();
  netmail_test::Request request;
  request.subject = "%help";
  for (int number = 1; number <= 120; ++number) h.Put(std::to_string(number) + ".msg", request);
  rlimit saved{};
  ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &saved), 0);
  rlimit small = saved;
  small.rlim_cur = 64;  // inherited by the server
  ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &small), 0);
  const auto r = h.Run();
  ::setrlimit(RLIMIT_NOFILE, &saved);
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(h.Replies().size(), 120u);
  for (int number = 1; number <= 120; ++number) {
    const std::string name = std::to_string(number) + ".msg";
    EXPECT_EQ(h.Input(name).attribute & 4, 4) << name;
  }
}

}  // namespace
