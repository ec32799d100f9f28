// The robot's books and what strangers may put into them: one line a
// field whatever it holds, the day's bad passwords of mailer callers, the
// queue notices of requests without room for the mark, and a mailer's
// response list put in place by the journal without writing through a link.
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "platform/files/file.h"
#include "server/netmail/answer_batch.h"
#include "server/journal/answer_journal.h"
#include "server/freq/bad_passwords.h"
#include "server/netmail/book_lines.h"
#include "server/journal/journal_steps.h"
#include "server/netmail/queue_notices.h"
#include "tests/server/support/netmail_message_fixture.h"

namespace {

namespace fs = std::filesystem;

TEST(BookLines, OneLineWhateverTheFieldsHold) {
  const struct {
    std::string fields;
    std::string line;
  } cases[] = {
      {"Ivan Petrov - 1:234/99", "Ivan Petrov - 1:234/99"},
      {"X\r\n1:234/77\r\n", "X??1:234/77??"},
      {"a\rb\nc\x01" "d\x1b[2J\x7f", "a?b?c?d?[2J?"},
      {std::string("Ivan\0\0\0", 7), std::string("Ivan\0\0\0", 7)},  // a name field's padding
      {std::string("Ivan\0\r\n", 7), std::string("Ivan\0??", 7)},
      {"\xa8\xa2\xa0\xad \xff", "\xa8\xa2\xa0\xad \xff"},  // code page 866 letters stay
  };
  for (const auto& c : cases) {
    EXPECT_EQ(server::BookLine(c.fields), c.line) << c.fields;
  }
  EXPECT_EQ(server::BookLines({"a\r\nb", "", "c"}), "a??b\r\n\r\nc\r\n");
}

TEST(BadPasswordBook, KeysOfProtectedAndUnprotectedCallers) {
  server::Srif srif;
  for (const char* aka : {"2:5020/2.7", "1:2/3", "2:5020/2.7"}) {
    srif.akas.push_back(*server::ParseFtnAddress(aka));
  }
  srif.callerId = "192.0.2.1";
  srif.protectedSession = true;
  EXPECT_EQ(server::BadPasswordKeys(srif), (std::vector<std::string>{"2:5020/2.7", "1:2/3"}));
  srif.protectedSession = false;
  EXPECT_EQ(server::BadPasswordKeys(srif),
            (std::vector<std::string>{"2:5020/2.7 unprotected", "1:2/3 unprotected",
                                      "callerid 192.0.2.1"}));
  srif.callerId.clear();
  srif.akas.clear();
  for (int i = 1; i <= 20; ++i) srif.akas.push_back({2, 5020, static_cast<std::uint16_t>(i), 0});
  EXPECT_EQ(server::BadPasswordKeys(srif).size(), server::kMaxBadPasswordAkas);
}

class BookFiles : public netmail_test::NetmailFixture {};

TEST_F(BookFiles, BadPasswordsOfTheDayAreTheMostOfAnyKey) {
  const std::vector<std::string> keys = {"2:5020/2 unprotected", "callerid 192.0.2.1"};
  EXPECT_EQ(server::BadPasswordsOfToday(Host("kelvor.bad"), "12-13-2026", keys), 0);
  Write("kelvor.bad", "12-13-2026\r\n" +
                          server::BookLines(server::BadPasswordLines(keys, 2)) +
                          "1 callerid 192.0.2.1\r\n"
                          "5 2:5020/2\r\n"                  // the protected node: apart
                          "7 callerid 192.0.2.10\r\n"       // another host
                          "x callerid 192.0.2.1\r\n"        // no count
                          "-4 callerid 192.0.2.1\r\n"
                          "3\r\n");
  EXPECT_EQ(server::BadPasswordsOfToday(Host("kelvor.bad"), "12-13-2026", keys), 3);
  EXPECT_EQ(server::BadPasswordsOfToday(Host("kelvor.bad"), "12-13-2026", {"2:5020/2"}), 5);
  EXPECT_EQ(server::BadPasswordsOfToday(Host("kelvor.bad"), "12-13-2026", {}), 0);
  // Another day's book counts nothing.
  EXPECT_EQ(server::BadPasswordsOfToday(Host("kelvor.bad"), "12-14-2026", keys), 0);
}

// A request is told once while its file is the one that was told; a file
// changed since (marked answered at last, or a new message under the name)
// is another request, and its entry goes when the book is read again.
TEST_F(BookFiles, QueueNoticesKnowARequestByItsFile) {
  Dir("in");
  Write("in/1.msg", "request one");
  Write("in/2.msg", "request two");
  const platform::HeldDirectory input(Host("in"));
  const platform::FileStamp one = *input.Stamp("1.msg");
  const platform::FileStamp two = *input.Stamp("2.msg");
  const std::string book = Host("kelvor.qnt");

  server::QueueNotices notices(book);
  EXPECT_FALSE(notices.Notified(input, "1.msg", one));
  notices.Note("1.msg", one);
  const server::JournalStep step = notices.Note("2.msg", two);
  EXPECT_TRUE(notices.Notified(input, "1.msg", one));
  EXPECT_FALSE(notices.Notified(input, "2.msg", one));  // the name and the file go together
  EXPECT_EQ(step.kind, server::JournalStep::Kind::Put);
  EXPECT_EQ(step.path, book);
  Write("kelvor.qnt", step.bytes);

  // The next run reads them back.
  server::QueueNotices next(book);
  EXPECT_TRUE(next.Notified(input, "1.msg", one));
  EXPECT_TRUE(next.Notified(input, "2.msg", two));

  // 1.msg changes (a mark); 2.msg is replaced by another file.
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  {
    platform::File file = platform::File::Open(Host("in/1.msg"), platform::File::Mode::Update);
    file.Write("R");
  }
  fs::remove(root_ / "in/2.msg");
  Write("in/2.msg", "request two");
  const platform::HeldDirectory again(Host("in"));
  server::QueueNotices later(book);
  EXPECT_FALSE(later.Notified(again, "1.msg", *again.Stamp("1.msg")));
  EXPECT_FALSE(later.Notified(again, "2.msg", *again.Stamp("2.msg")));
  // What the book is written with now holds only the new entry.
  const server::JournalStep rewritten = later.Note("2.msg", *again.Stamp("2.msg"));
  EXPECT_EQ(std::count(rewritten.bytes.begin(), rewritten.bytes.end(), '\n'), 1);
  EXPECT_NE(rewritten.bytes.find(" 2.msg\r\n"), std::string::npos);
}

// A damaged book is an aid lost, not an error: it is made anew.
TEST_F(BookFiles, DamagedQueueNoticesAreForgotten) {
  Dir("in");
  Write("in/1.msg", "request one");
  const platform::HeldDirectory input(Host("in"));
  Write("kelvor.qnt", "garbage\r\n1 2 3\r\n\r\n1 2 3 4 5\r\nx 2 3 4 5 1.msg\r\n");
  server::QueueNotices notices(Host("kelvor.qnt"));
  EXPECT_FALSE(notices.Notified(input, "1.msg", *input.Stamp("1.msg")));
}

// The response list is put in place by a rename, in a commit and when a
// block left by a killed run is finished: a link in its place is replaced,
// its target kept.
TEST_F(BookFiles, ResponseListStepReplacesALink) {
  Dir("out");
  Dir("mailer");
  Write("victim.txt", "precious");
  for (const bool recovered : {false, true}) {
    const std::string list = Host(recovered ? "mailer/b.rsp" : "mailer/a.rsp");
    ASSERT_EQ(::symlink(Host("victim.txt").c_str(), list.c_str()), 0);
    const std::vector<server::JournalStep> steps = {server::ReplaceFileStep(list, "+/x\r\n")};
    server::AnswerJournal journal(root_.string(), Host("out"), *out_);
    if (recovered) {
      const auto block = server::DecodeJournal(server::EncodeJournal(steps));
      ASSERT_TRUE(block);
      ASSERT_EQ(block->steps.at(0).kind, server::JournalStep::Kind::Replace);
      Write("kelvor.jnl", server::EncodeJournal(steps) + std::string(server::SyncedMark()));
      journal.Lock();
    } else {
      server::AnswerJournal::Hold hold = journal.Lock();
      journal.Commit(steps, hold);
    }
    EXPECT_EQ(Read("victim.txt"), "precious") << recovered;
    EXPECT_FALSE(fs::is_symlink(list)) << recovered;
    EXPECT_EQ(Read(recovered ? "mailer/b.rsp" : "mailer/a.rsp"), "+/x\r\n") << recovered;
  }
}

}  // namespace
