// Two copies of the server on one home: the second one never scans while the
// first does, with or without a log file, and no request is answered twice.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <future>
#include <string>

#include "tests/blackbox/kelvor/support/hardening_support.h"

namespace {

using netmail_test::Contains;
using netmail_test::NetmailHome;

const char kLockedLog[] =
    "Ошибка в имени лог файла в переменной LogName или он блокрован другой программой";

class HardeningConcurrency : public ::testing::TestWithParam<const char*> {};

TEST_P(HardeningConcurrency, HomeLockedByAnotherCopyEndsTheRunBeforeAnyScan) {
  NetmailHome home;
  home.Config({GetParam()});
  hardening::PutFileRequests(home, 3);
  const int fd = ::open(home.Path().c_str(), O_RDONLY | O_DIRECTORY);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0);

  const blackbox::RunResult locked = home.Run();
  ::close(fd);

  EXPECT_EQ(locked.exitCode, 0);
  EXPECT_TRUE(Contains(locked.out, kLockedLog)) << locked.out;
  EXPECT_TRUE(home.Replies().empty());
  EXPECT_EQ(hardening::MarkedRequests(home), 0);
  EXPECT_EQ(home.Log(), "");

  // Once the other copy has gone, the same home is served normally.
  const blackbox::RunResult after = home.Run();
  EXPECT_EQ(after.exitCode, 1) << after.out;
  EXPECT_EQ(home.Replies().size(), 3u);
}

TEST_P(HardeningConcurrency, TwoServersStartedTogetherAnswerEveryRequestExactlyOnce) {
  constexpr int kRequests = 40;
  constexpr int kRounds = 4;
  for (int round = 0; round < kRounds; ++round) {
    NetmailHome home;
    home.Config({GetParam()});
    hardening::PutFileRequests(home, kRequests);

    auto first = std::async(std::launch::async, [&] { return home.Run(); });
    auto second = std::async(std::launch::async, [&] { return home.Run(); });
    const blackbox::RunResult a = first.get();
    const blackbox::RunResult b = second.get();

    for (const blackbox::RunResult* r : {&a, &b}) {
      // A copy that found the home locked ends as for a locked log; one that
      // came after the other had finished finds every request answered.
      if (r->exitCode == 0) continue;
      EXPECT_EQ(r->exitCode, 1) << r->out << r->err;
      EXPECT_FALSE(Contains(r->out, kLockedLog));
    }
    EXPECT_TRUE(a.exitCode == 1 || b.exitCode == 1);
    const auto answers = hardening::AnswersPerFile(home);
    EXPECT_EQ(answers.size(), static_cast<std::size_t>(kRequests)) << "round " << round;
    for (const auto& [file, count] : answers) EXPECT_EQ(count, 1) << file << " round " << round;
    EXPECT_EQ(hardening::MarkedRequests(home), kRequests);
    EXPECT_TRUE(hardening::BrokenReplies(home).empty());
  }
}

INSTANTIATE_TEST_SUITE_P(LogOnAndOff, HardeningConcurrency,
                         ::testing::Values("CreateLog=yes", "CreateLog=no"));

}  // namespace
