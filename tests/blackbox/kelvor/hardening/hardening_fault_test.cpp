// Faults while replies are written: an output directory that refuses new
// files, a disk that fills up, and a server killed in the middle of a run.
// No half-written reply ever shows under a *.msg name, no request is marked
// or deleted without its answer, and the next sound run answers what is left.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <ostream>
#include <string>

#include "tests/blackbox/kelvor/support/hardening_support.h"

namespace {

using netmail_test::Contains;
using netmail_test::NetmailHome;

struct FaultCase {
  const char* name;
  // Breaks the home before the run; the run is started with `limits`.
  std::function<void(const NetmailHome&)> breakHome;
  const char* limits;
  // Repairs the home after the failed run.
  std::function<void(const NetmailHome&)> repair;
  bool unprivileged;  // run as a user whom permissions stop (root writes anywhere)
};

// Names the case in test listings instead of its bytes.
void PrintTo(const FaultCase& c, std::ostream* os) { *os << c.name; }

const char kNoLimits[] = ":";

void Nothing(const NetmailHome&) {}

void MakeOutputReadOnly(const NetmailHome& home) {
  hardening::OpenToEveryone(home);
  ::chmod(home.Path("out").c_str(), 0555);
}
void MakeOutputWritable(const NetmailHome& home) { ::chmod(home.Path("out").c_str(), 0755); }

// A reply text of 200 KB, which a file size limit of 32 KB cuts short.
void BigReplyTemplate(const NetmailHome& home) {
  home.Write("kvmsg.tpl", "Hello @name, here is @file.\r\n" +
                              std::string(200 * 1024, 'x') + "\r\n");
}

class HardeningFault : public ::testing::TestWithParam<FaultCase> {};

TEST_P(HardeningFault, FailedReplyLeavesTheRequestForTheNextRun) {
  const FaultCase& c = GetParam();
  for (const char* killProcessed : {"KillProcessed=no", "KillProcessed=yes"}) {
    SCOPED_TRACE(killProcessed);
    NetmailHome home;
    home.Config({killProcessed});
    hardening::PutFileRequests(home, 2);
    c.breakHome(home);
    const std::string runner = c.unprivileged ? hardening::UnprivilegedRunner() : std::string();
    if (!runner.empty() && !hardening::RunnerCanStartServer(home, runner)) {
      GTEST_SKIP() << "the user nobody cannot reach the built server";
    }

    const blackbox::RunResult failed = hardening::RunWithLimits(home, c.limits, runner);
    c.repair(home);
    EXPECT_EQ(failed.exitCode, 5) << failed.out << failed.err;
    // The error report and the abnormal end line, not the normal one.
    EXPECT_TRUE(Contains(home.Log(), "код ошибки")) << home.Log();
    EXPECT_TRUE(Contains(home.Log(), "завершил работу")) << home.Log();
    EXPECT_FALSE(Contains(home.Log(), "успешно")) << home.Log();
    // ... with the place that failed, on the screen and in the log.
    const std::string place = "         файл или каталог: " + home.Path();
    EXPECT_TRUE(Contains(home.Log(), place)) << home.Log();
    EXPECT_TRUE(Contains(failed.out, place)) << failed.out;
    EXPECT_TRUE(home.Replies().empty());
    EXPECT_TRUE(home.Exists("in/0001.msg") && home.Exists("in/0002.msg"));
    EXPECT_EQ(hardening::MarkedRequests(home), 0);

    const blackbox::RunResult repaired = home.Run();
    EXPECT_EQ(repaired.exitCode, 1) << repaired.out;
    const auto answers = hardening::AnswersPerFile(home);
    EXPECT_EQ(answers.size(), 2u);
    for (const auto& [file, count] : answers) EXPECT_EQ(count, 1) << file;
    EXPECT_TRUE(hardening::BrokenReplies(home).empty());
    EXPECT_FALSE(home.Exists("out/kelvor.$rp"));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Faults, HardeningFault,
    ::testing::Values(
        FaultCase{"OutputReadOnly", MakeOutputReadOnly, kNoLimits, MakeOutputWritable, true},
        FaultCase{"DiskFull", BigReplyTemplate, "ulimit -f 64; trap '' XFSZ", Nothing, false}),
    [](const auto& param) { return std::string(param.param.name); });

// Replies are written without a name and linked into place, so something
// in the way of the temporary name of file systems that need one does not
// stop them, and is left as it was.
TEST(HardeningFault, ThingInTheWayOfTheTemporaryNameDoesNotMatter) {
  NetmailHome home;
  home.Config({});
  hardening::PutFileRequests(home, 2);
  std::filesystem::create_directories(home.Path("out/kelvor.$rp"));
  const blackbox::RunResult run = home.Run();
  EXPECT_EQ(run.exitCode, 1) << run.out << run.err;
  EXPECT_EQ(hardening::AnswersPerFile(home).size(), 2u);
  EXPECT_TRUE(hardening::BrokenReplies(home).empty());
  EXPECT_EQ(hardening::MarkedRequests(home), 2);
  EXPECT_TRUE(std::filesystem::is_directory(home.Path("out/kelvor.$rp")));
}

// The server is killed each time a file it writes reaches a size limit: the
// log grows line by line, so every limit kills it at another point of the
// run. After each kill a sound run answers the rest: every request answered,
// at most the one in flight twice, and no broken reply.
TEST(HardeningKill, KilledAtEveryLogLineThenRunAgain) {
  constexpr int kRequests = 30;
  int kills = 0;
  for (int blocks = 1; blocks < 200; ++blocks) {
    NetmailHome home;
    home.Config({"LogLevel=3", "MaxLogSize=100000000"});
    hardening::PutFileRequests(home, kRequests);
    const blackbox::RunResult killed =
        hardening::RunWithLimits(home, "ulimit -c 0; ulimit -f " + std::to_string(blocks));
    if (killed.exitCode != 128 + SIGXFSZ) {
      EXPECT_EQ(killed.exitCode, 1) << killed.out << killed.err;
      break;  // the whole run fitted under the limit
    }
    ++kills;
    const blackbox::RunResult after = home.Run();
    EXPECT_TRUE(after.exitCode == 0 || after.exitCode == 1) << after.out;

    const auto answers = hardening::AnswersPerFile(home);
    EXPECT_EQ(answers.size(), static_cast<std::size_t>(kRequests)) << blocks << " blocks";
    int doubled = 0;
    for (const auto& [file, count] : answers) {
      EXPECT_LE(count, 2) << file;
      if (count > 1) ++doubled;
    }
    EXPECT_LE(doubled, 1) << blocks << " blocks";
    EXPECT_TRUE(hardening::BrokenReplies(home).empty()) << blocks << " blocks";
    EXPECT_EQ(hardening::MarkedRequests(home), kRequests);
  }
  EXPECT_GT(kills, 3);
  RecordProperty("kills", kills);
}

}  // namespace
