// Messages left as they were (not to the robot, or answered before) are
// judged from the headers a run kept in kelvor.hdr while their files stay
// as they are: the next run writes the same lines, and a message changed
// since (its Received bit cleared by the sysop's editor, in place) is read
// again and answered.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "tests/blackbox/kelvor/support/netmail_test_home.h"

namespace {

using netmail_test::NetmailHome;

// The log lines of the last run that name a message, without their times.
std::vector<std::string> MessageLines(const std::string& log) {
  const std::size_t run = log.rfind("Orm Kelvor начал работу");
  std::vector<std::string> lines;
  for (std::size_t at = log.find('\n', run); at != std::string::npos && at + 1 < log.size();
       at = log.find('\n', at + 1)) {
    const std::string line = log.substr(at + 1, log.find('\r', at + 1) - at - 1);
    if (line.find("письмо") != std::string::npos) lines.push_back(line.substr(line.find(' ')));
  }
  return lines;
}

TEST(NetmailSeenHeaders, KeptHeadersGiveTheSameLinesUntilTheFileChanges) {
  NetmailHome h;
  h.Config({"KillProcessed=no", "LogLevel=1"});
  netmail_test::Request answered;
  answered.subject = "%help";
  answered.attribute = 4;  // Received
  answered.from = "Old Asker";
  h.Put("1.msg", answered);
  answered.from = "Other Asker";
  h.Put("3.msg", answered);
  netmail_test::Request notOurs;
  notOurs.to = "Sysop";
  h.Put("2.msg", notOurs);
  // Kept only when last changed more than two seconds before a run reads them.
  std::this_thread::sleep_for(std::chrono::milliseconds(3100));

  ASSERT_EQ(h.Run().exitCode, 0);
  const std::vector<std::string> first = MessageLines(h.Log());
  ASSERT_EQ(first.size(), 3u);
  EXPECT_TRUE(h.Exists("kelvor.hdr"));
  ASSERT_EQ(h.Run().exitCode, 0);
  EXPECT_EQ(MessageLines(h.Log()), first);

  // The sysop clears the Received bit of 1.msg in place: the same length.
  std::string bytes = h.Read("in/1.msg");
  bytes[186] = '\0';
  h.Write("in/1.msg", bytes);
  EXPECT_EQ(h.Run().exitCode, 1);
  ASSERT_EQ(h.Replies().size(), 1u);
  EXPECT_EQ(h.Reply(h.Replies()[0]).to, "Old Asker");
  EXPECT_EQ(h.Input("1.msg").attribute & 4, 4);
  const std::vector<std::string> third = MessageLines(h.Log());
  EXPECT_EQ(netmail_test::CountOf(h.Log(), "Other Asker к Files уже было обработано"), 3);
  EXPECT_EQ(third.back(), first.back());  // 3.msg as before
}

}  // namespace
