// The daily limit, the queue notices and the once-a-day rule seen from
// outside: kelvor.que, kelvor.usr, the ON_QUEUE mark and the replies.
#include <gtest/gtest.h>

#include <string>

#include "tests/blackbox/kelvor/support/netmail_test_home.h"

namespace {

using namespace netmail_test;

// These are passed as the fake clock. Only the day differs between them, which is what makes the
// queue file and kelvor.usr go stale.
constexpr const char* kToday = "2026-12-13 10:00:00";
constexpr const char* kTomorrow = "2026-12-14 10:00:00";

Request Asking(const std::string& subject) {
  Request r;
  r.subject = subject;
  return r;
}

TEST(NetmailQueue, OverTheLimitWithoutAnswerQueueTheRequestWaits) {
  NetmailHome h;
  h.Config({"UseQueue=yes", "MaxDaySize=1"});
  // Sets up kelvor.que as a date line and then the count of bytes already sent today. Here the
  // count of 5000 is over MaxDaySize=1.
  h.Write("kelvor.que", "12-13-2026\r\n 5000 \r\n");
  h.Put("1.msg", Asking("readme.txt"));
  const std::string before = h.Read("in/1.msg");
  const auto r = h.Run(kToday);
  EXPECT_EQ(r.exitCode, 1);  // the restored count is still today's traffic
  EXPECT_TRUE(h.Replies().empty());
  // Without AnswerQueue, the request file stays exactly as it was, unmarked and without ON_QUEUE.
  EXPECT_EQ(h.Read("in/1.msg"), before);
  const std::string log = h.Log();
  EXPECT_TRUE(Contains(log, " считываем из файла kelvor.que размер посланных ответов:  5000"));
  EXPECT_TRUE(Contains(log, " дневной лимит обработки достигнут\r\n"));
  EXPECT_TRUE(Contains(log, " Лимит по объему достигнут. Игнорируем сообщение \r\n"));
  EXPECT_EQ(h.Read("kelvor.que"), "12-13-2026\r\n 5000 \r\n");
}

TEST(NetmailQueue, NoticeNowAnswerOnAnotherDay) {
  NetmailHome h;
  h.Config({"UseQueue=yes", "MaxDaySize=1", "AnswerQueue=yes"});
  h.Write("kelvor.que", "12-13-2026\r\n 5000 \r\n");
  h.Put("1.msg", Asking("readme.txt"));

  // First run: a queue notice, the request marked ON_QUEUE and left waiting.
  h.Run(kToday);
  // The notice takes the next free number in out, here 2.msg.
  ASSERT_EQ(h.Replies(), std::vector<std::string>{"2.msg"});
  const StoredMessage notice = h.Reply("2.msg");
  EXPECT_EQ(notice.attribute, 385);
  EXPECT_EQ(SubjectText(notice), "readme.txt");
  EXPECT_TRUE(Contains(notice.body, "\x01PID: The Kelvor v5.0\rQueued readme.txt for Ivan Petrov\r"));
  const StoredMessage waiting = h.Input("1.msg");
  EXPECT_EQ(waiting.attribute & 4, 0);
  // The 10-byte name is padded with 53 spaces, so ON_QUEUE starts at byte 63 and the field is
  // checked up to byte 71.
  EXPECT_EQ(waiting.subject.substr(0, 71), "readme.txt" + std::string(53, ' ') + "ON_QUEUE");
  // The notice's own size counts as traffic, so the count grows from 5000 to 5000 plus that size.
  const long long noticeSize = static_cast<long long>(h.Read("out/2.msg").size());
  EXPECT_EQ(h.Read("kelvor.que"), "12-13-2026\r\n " + std::to_string(5000 + noticeSize) + " \r\n");
  std::string log = h.Log();
  EXPECT_TRUE(Contains(log, " Посылаем уведомление о постановке на очередь\r\n"));
  EXPECT_FALSE(Contains(log, ">> письмо обработано"));
  EXPECT_FALSE(h.Exists("kelvor.sta"));

  // Same day again: already waiting, no second notice.
  h.Run(kToday);
  EXPECT_EQ(h.Replies().size(), 1u);
  EXPECT_TRUE(Contains(h.Log(), " письмо 1.msg от 1:234/99 уже стоит на очереди \r\n"));

  // Next day: the old count is dropped and the request is served.
  h.Run(kTomorrow);
  // This relies on Replies() listing the earlier notice first.
  ASSERT_EQ(h.Replies().size(), 2u);
  const StoredMessage answer = h.Reply(h.Replies()[1]);
  EXPECT_EQ(answer.attribute, 401);
  EXPECT_TRUE(Contains(answer.body, "here is readme.txt."));
  EXPECT_EQ(h.Input("1.msg").attribute & 4, 4);
  EXPECT_TRUE(Contains(h.Log(), " Файл kelvor.que устарел - удаляется\r\n"));
  EXPECT_TRUE(Contains(h.Read("kelvor.que"), "12-14-2026\r\n"));
}

// The subject "readme.txt " plus 52 x's fills 63 bytes, so ON_QUEUE is written right after it. The
// second run must still see the mark and send no second notice.
TEST(NetmailQueue, MarkAfterASixtyThreeByteSubjectStillCounts) {
  NetmailHome h;
  h.Config({"UseQueue=yes", "MaxDaySize=1", "AnswerQueue=yes"});
  h.Write("kelvor.que", "12-13-2026\r\n 5000 \r\n");
  h.Put("1.msg", Asking("readme.txt " + std::string(52, 'x')));
  h.Run(kToday);
  h.Run(kToday);
  EXPECT_EQ(h.Replies().size(), 1u);
  EXPECT_EQ(h.Input("1.msg").subject.substr(55, 16), std::string(8, 'x') + "ON_QUEUE");
}

// The count stands at 102400, which is 100 × 1024. At exactly that value the request is still
// answered.
TEST(NetmailQueue, LimitIsExceededOnlyAboveItsValue) {
  NetmailHome h;
  h.Config({"UseQueue=yes", "MaxDaySize=100"});
  h.Write("kelvor.que", "12-13-2026\r\n 102400 \r\n");
  h.Put("1.msg", Asking("readme.txt"));
  h.Run(kToday);
  EXPECT_EQ(h.Replies().size(), 1u);
  EXPECT_FALSE(Contains(h.Log(), "дневной лимит"));
}

// A 250-byte topic with MaxTopicSize=100 is sent in three parts (100, 100 and 50 bytes), and each
// part gets its own notice.
TEST(NetmailQueue, TopicInPartsGetsOneNoticePerPart) {
  NetmailHome h;
  h.Config({"UseQueue=yes", "MaxDaySize=1", "AnswerQueue=yes", "MaxTopicSize=100"});
  h.Write("kelvor.que", "12-13-2026\r\n 5000 \r\n");
  h.Write("topics/faq1", std::string(250, 't'));
  h.Put("1.msg", Asking("faq1"));
  h.Run(kToday);
  const auto replies = h.Replies();
  ASSERT_EQ(replies.size(), 3u);
  for (const std::string& name : replies) {
    EXPECT_TRUE(Contains(h.Reply(name).body, "Queued faq1 for Ivan Petrov\r")) << name;
  }
}

// Even without MaxDaySize, UseQueue=yes writes today's date and the size of the one reply.
TEST(NetmailQueue, NoLimitStillKeepsTheQueueFile) {
  NetmailHome h;
  h.Config({"UseQueue=yes"});
  h.Put("1.msg", Asking("%help"));
  h.Run(kToday);
  ASSERT_EQ(h.Replies().size(), 1u);
  const long long size = static_cast<long long>(h.Read("out/" + h.Replies()[0]).size());
  EXPECT_EQ(h.Read("kelvor.que"), "12-13-2026\r\n " + std::to_string(size) + " \r\n");
}

TEST(NetmailQueue, QueueFileUntouchedWithoutUseQueue) {
  NetmailHome h;
  h.Config();
  h.Write("kelvor.que", "12-12-2026\r\n 5000 \r\n");
  h.Put("1.msg", Asking("%help"));
  h.Run(kToday);
  EXPECT_EQ(h.Read("kelvor.que"), "12-12-2026\r\n 5000 \r\n");
}

// Both requests come from the same requester, so only one is answered. kelvor.usr records the
// date, the name NUL-padded to 36 bytes, and the address.
TEST(NetmailQueue, AnswerOneTimeServesARequesterOncePerDay) {
  NetmailHome h;
  h.Config({"UseQueue=yes", "AnswerOneTime=yes"});
  h.Put("1.msg", Asking("%help"));
  h.Put("2.msg", Asking("readme.txt"));
  h.Run(kToday);
  ASSERT_EQ(h.Replies().size(), 1u);
  std::string raw = "Ivan Petrov";
  raw.resize(36, '\0');
  EXPECT_EQ(h.Read("kelvor.usr"), "12-13-2026\r\n" + raw + "\r\n1:234/99\r\n");
  EXPECT_EQ(CountOf(h.Log(), "пропущено из-за AnswerOneTime"), 1);

  // The skipped request is served on the next day.
  h.Run(kTomorrow);
  EXPECT_EQ(h.Replies().size(), 2u);
  EXPECT_EQ(h.Input("1.msg").attribute & 4, 4);
  EXPECT_EQ(h.Input("2.msg").attribute & 4, 4);
}

}  // namespace
