// The journal of answers: its block format, commits of answer batches, and
// what the next run finishes or drops after a run was cut short.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/files/directory_lock.h"
#include "platform/files/directory_search.h"
#include "platform/files/file.h"
#include "server/netmail/answer_batch.h"
#include "server/journal/answer_journal.h"
#include "server/journal/journal_steps.h"
#include "server/message/msg_header.h"
#include "server/netmail/statistics.h"
#include "tests/server/support/netmail_message_fixture.h"
#include "tests/server/support/netmail_reply_test_support.h"

namespace {

namespace fs = std::filesystem;
using server::JournalStep;
using Kind = server::JournalStep::Kind;

std::vector<JournalStep> SampleSteps() {
  JournalStep publish;
  publish.kind = Kind::Publish;
  publish.path = "/out/.kelvor/7-1/1";
  publish.directory = "/out";
  publish.number = 12;
  publish.size = 345;
  JournalStep put;
  put.kind = Kind::Put;
  put.path = "/home/kelvor.sta";
  put.number = 40;
  put.bytes = std::string("Ivan - 1:2/3\r\n\0\n:9", 19);  // any bytes, separators too
  JournalStep patch;
  patch.kind = Kind::Patch;
  patch.path = "/in/1 2.msg";
  patch.number = 186;
  patch.size = 300;
  patch.device = 2049;
  patch.inode = 18446744073709551615ULL;
  patch.bytes = std::string("\x05\x01", 2);
  JournalStep remove;
  remove.kind = Kind::Remove;
  remove.path = "/in/2.msg";
  return {publish, put, patch, remove};
}

bool SameSteps(const std::vector<JournalStep>& a, const std::vector<JournalStep>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (a[i].kind != b[i].kind || a[i].path != b[i].path || a[i].directory != b[i].directory ||
        a[i].number != b[i].number || a[i].size != b[i].size || a[i].device != b[i].device ||
        a[i].inode != b[i].inode || a[i].bytes != b[i].bytes) {
      return false;
    }
  }
  return true;
}

TEST(JournalBlock, RoundTripAndTheSyncedMark) {
  const std::string block = server::EncodeJournal(SampleSteps());
  const auto decoded = server::DecodeJournal(block);
  ASSERT_TRUE(decoded);
  EXPECT_TRUE(SameSteps(decoded->steps, SampleSteps()));
  EXPECT_FALSE(decoded->synced);
  const auto synced = server::DecodeJournal(block + std::string(server::SyncedMark()));
  ASSERT_TRUE(synced);
  EXPECT_TRUE(synced->synced);
  EXPECT_TRUE(SameSteps(synced->steps, SampleSteps()));
}

// A block cut short anywhere, or with any byte changed, is no block: none of
// its steps was begun before the whole block was written.
TEST(JournalBlock, DamagedBlocksAreRefused) {
  const std::string block = server::EncodeJournal(SampleSteps());
  for (std::size_t length = 0; length < block.size(); ++length) {
    EXPECT_FALSE(server::DecodeJournal(block.substr(0, length))) << "cut at " << length;
  }
  for (std::size_t at = 0; at < block.size(); ++at) {
    std::string changed = block;
    changed[at] = static_cast<char>(changed[at] ^ 0x20);
    EXPECT_FALSE(server::DecodeJournal(changed)) << "byte " << at;
  }
  EXPECT_FALSE(server::DecodeJournal("KELVOR JOURNAL 2\nE00000000\n"));
  EXPECT_TRUE(server::DecodeJournal(server::EncodeJournal({})));
}

// A home with an output directory and an input directory of requests.
class JournalHome : public netmail_test::NetmailFixture {
 protected:
  void SetUp() override {
    NetmailFixture::SetUp();
    fs::create_directories(root_ / "out");
    fs::create_directories(root_ / "in");
  }

  std::string Request(const std::string& name, std::uint16_t attribute = 0) {
    server::MsgHeader h;
    h.fromUserName = std::string("Ivan").append(32, '\0');
    h.toUserName = std::string("Files").append(31, '\0');
    h.subject = std::string("readme.txt").append(62, '\0');
    h.dateTime = std::string(20, ' ');
    h.attribute = attribute;
    const std::string bytes = server::SerializeMsgHeader(h) + std::string(80, 'b') + '\0';
    Write("in/" + name, bytes);
    return Host("in/" + name);
  }

  static platform::FileIdentity IdentityOf(const std::string& path) {
    return *platform::IdentityOf(path);
  }

  // A reply staged by `journal` with `text`, planned as number.msg.
  server::StagedReply Stage(server::AnswerJournal& journal, const std::string& text,
                            long long number) {
    platform::File file = journal.NewStagedFile();
    server::StagedReply reply;
    reply.stagedPath = file.HostPath();
    file.Write(text);
    file.Close();
    reply.directory = Host("out");
    reply.plannedPath = Host("out") + "/" + std::to_string(number) + ".msg";
    reply.number = number;
    reply.size = static_cast<long long>(text.size());
    return reply;
  }

  server::AnswerBatch::Books Books() const {
    return {Host("kelvor.que"), Host("kelvor.usr"), Host("kelvor.sta")};
  }

  std::vector<std::string> OutMessages() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(root_ / "out")) {
      if (e.path().extension() == ".msg") names.push_back(e.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
  }

  // Files left in the staging area (directories not counted).
  int StagedFiles() const {
    if (!fs::exists(root_ / "out" / ".kelvor")) return 0;
    int n = 0;
    for (const auto& e : fs::recursive_directory_iterator(root_ / "out" / ".kelvor")) {
      n += e.is_regular_file() ? 1 : 0;
    }
    return n;
  }

  reply_test::ScopedEnv time_{"KELVOR_FAKE_TIME", "2026-12-13 10:00:00"};
};

TEST_F(JournalHome, CommitPublishesWritesTheBooksAndMarks) {
  const std::string one = Request("1.msg", 0x0101);
  const std::string two = Request("2.msg");
  const std::string three = Request("3.msg");
  Write("kelvor.que", "12-13-2026\r\n 1000 \r\n");
  Write("kelvor.sta", "12-13-2026\r\nOld - 1:1/1\r\n");
  Write("kelvor.usr", "12-12-2026\r\nyesterday\r\n1:1/1\r\n");
  server::AnswerJournal journal(root_.string(), Host("out"), *out_);
  server::AnswerBatch batch(journal, Books());

  server::AnswerBatch::Answer first;
  first.replies.push_back(Stage(journal, "reply one", 5));
  first.traffic = 100;
  first.statLines = {"Ivan - 1:234/99"};
  first.userLines = {"Ivan", "1:234/99"};
  first.marks.push_back(server::MarkReceivedStep(one, IdentityOf(one), 0x0101));
  batch.Add(first);
  server::AnswerBatch::Answer second;
  second.replies.push_back(Stage(journal, "part 1", 6));
  second.replies.push_back(Stage(journal, "part 2", 7));
  second.traffic = 50;
  second.marks.push_back(server::RemoveRequestStep(two, IdentityOf(two)));
  batch.Add(second);
  server::AnswerBatch::Answer third;
  third.marks.push_back(server::QueueMarkStep(three, IdentityOf(three),
                                              std::string("readme.txt ON_QUEUE").append(53, ' ')));
  batch.Add(third);
  EXPECT_EQ(batch.PendingStatistics(), std::vector<std::string>{"Ivan - 1:234/99"});
  EXPECT_TRUE(OutMessages().empty());  // nothing is seen before the commit

  const auto traffic = batch.Commit(*out_);
  ASSERT_TRUE(traffic);
  EXPECT_EQ(*traffic, 1150);
  EXPECT_TRUE(batch.Empty());
  EXPECT_EQ(OutMessages(), (std::vector<std::string>{"5.msg", "6.msg", "7.msg"}));
  EXPECT_EQ(Read("out/6.msg"), "part 1");
  EXPECT_EQ(Read("kelvor.que"), "12-13-2026\r\n 1150 \r\n");
  EXPECT_EQ(Read("kelvor.sta"), "12-13-2026\r\nOld - 1:1/1\r\nIvan - 1:234/99\r\n");
  EXPECT_EQ(Read("kelvor.usr"), "12-13-2026\r\nIvan\r\n1:234/99\r\n");
  const std::string marked = Read("in/1.msg");
  EXPECT_EQ(static_cast<unsigned char>(marked[186]), 0x05);  // only the Received bit added
  EXPECT_EQ(static_cast<unsigned char>(marked[187]), 0x01);
  EXPECT_FALSE(fs::exists(two));
  EXPECT_EQ(Read("in/3.msg").substr(72, 19), "readme.txt ON_QUEUE");
  EXPECT_EQ(Read("kelvor.jnl"), "");
  EXPECT_EQ(StagedFiles(), 0);
}

TEST_F(JournalHome, ANameTakenMeanwhileGetsTheNextNumberAndALogLine) {
  server::AnswerJournal journal(root_.string(), Host("out"), *out_);
  server::AnswerBatch batch(journal, {});
  server::AnswerBatch::Answer answer;
  answer.replies.push_back(Stage(journal, "mine", 3));
  batch.Add(answer);
  Write("out/3.MSG", "theirs");
  batch.Commit(*out_);
  EXPECT_EQ(Read("out/3.MSG"), "theirs");
  EXPECT_EQ(Read("out/4.msg"), "mine");
  EXPECT_EQ(LogLines(), std::vector<std::string>{reply_test::Cp("Имя ") + Host("out") +
                                                 "/3.msg" + reply_test::Cp(" занято - ответ записан в ") +
                                                 "4.msg"});
}

// What a run killed at each point of its commit leaves is finished by the
// next: the block is written, some of its steps are done, the rest is not.
TEST_F(JournalHome, AnInterruptedCommitIsFinishedOnceByTheNextLock) {
  const std::string one = Request("1.msg");
  std::vector<JournalStep> steps;
  {
    server::AnswerJournal killed(root_.string(), Host("out"), *out_);
    const server::StagedReply a = Stage(killed, "answer a", 8);
    const server::StagedReply b = Stage(killed, "answer b", 9);
    for (const server::StagedReply& r : {a, b}) steps.push_back(server::PublishStep(r));
    steps.push_back(server::WholeFileStep(Host("kelvor.que"), "12-13-2026\r\n 16 \r\n"));
    steps.push_back(server::MarkReceivedStep(one, IdentityOf(one), 0));
    // The run wrote its block, synced and published the first reply; then
    // it was killed (its staging directory stays, unlocked).
    Write("kelvor.jnl", server::EncodeJournal(steps) + std::string(server::SyncedMark()));
    fs::rename(steps[0].path, Host("out/8.msg"));
    fs::rename(Host("out/8.msg"), Host("packed-by-the-tosser"));
    killed.NewStagedFile();  // the staging directory is not removed while files are in it
  }
  for (int run = 0; run < 2; ++run) {
    server::AnswerJournal next(root_.string(), Host("out"), *out_);
    next.Lock();
  }
  // 8.msg is not written again though the tosser took it away.
  EXPECT_EQ(OutMessages(), std::vector<std::string>{"9.msg"});
  EXPECT_EQ(Read("out/9.msg"), "answer b");
  EXPECT_EQ(Read("kelvor.que"), "12-13-2026\r\n 16 \r\n");
  EXPECT_EQ(static_cast<unsigned char>(Read("in/1.msg")[186]), 0x04);
  EXPECT_EQ(Read("kelvor.jnl"), "");
  EXPECT_EQ(StagedFiles(), 0);
  EXPECT_EQ(LogLines(), std::vector<std::string>{
                            reply_test::Cp("Запись ответов прерванного запуска завершена, ответов:  2")});
}

// A block that never reached the disk whole (a staged reply is missing and
// the synced mark is not there) is dropped with the staged replies: the
// requests stay unmarked and are answered by the next scan.
TEST_F(JournalHome, ABlockWhoseRepliesNeverReachedTheDiskIsDropped) {
  const std::string one = Request("1.msg");
  {
    server::AnswerJournal killed(root_.string(), Host("out"), *out_);
    const server::StagedReply a = Stage(killed, "answer a", 8);
    JournalStep s;
    s.kind = Kind::Publish;
    s.path = a.stagedPath;
    s.directory = a.directory;
    s.number = 8;
    s.size = a.size + 1;  // the file on the disk is shorter than the reply was
    Write("kelvor.jnl", server::EncodeJournal(
                            {s, server::MarkReceivedStep(one, IdentityOf(one), 0)}));
    killed.NewStagedFile();
  }
  server::AnswerJournal next(root_.string(), Host("out"), *out_);
  next.Lock();
  EXPECT_TRUE(OutMessages().empty());
  EXPECT_EQ(static_cast<unsigned char>(Read("in/1.msg")[186]), 0x00);
  EXPECT_EQ(StagedFiles(), 0);
  EXPECT_EQ(Read("kelvor.jnl"), "");
  EXPECT_EQ(LogLines(), std::vector<std::string>{reply_test::Cp(
                            "Незаконченные ответы прерванного запуска удалены - запросы будут "
                            "обработаны заново")});
}

// A damaged journal is dropped; a live run's staging directory is left
// alone while its owner holds it.
TEST_F(JournalHome, DamagedJournalAndLiveStaging) {
  server::AnswerJournal live(root_.string(), Host("out"), *out_);
  const server::StagedReply mine = Stage(live, "in progress", 3);
  Write("kelvor.jnl", "KELVOR JOURNAL 1\nP3:abc");
  server::AnswerJournal other(root_.string(), Host("out"), *out_);
  other.Lock();
  EXPECT_TRUE(fs::exists(mine.stagedPath));
  EXPECT_EQ(Read("kelvor.jnl"), "");
}

// A request whose name now leads to another file (the tosser reused the
// name) is neither marked nor deleted.
TEST_F(JournalHome, MarksOnlyTheFileThatWasRead) {
  const std::string one = Request("1.msg");
  const std::string two = Request("2.msg");
  const JournalStep mark = server::MarkReceivedStep(one, IdentityOf(one), 0);
  const JournalStep remove = server::RemoveRequestStep(two, IdentityOf(two));
  // The files read move away (kept, so their inodes cannot come back under
  // the names) and new ones of the same length take the names.
  fs::rename(one, root_ / "in" / "1.old");
  fs::rename(two, root_ / "in" / "2.old");
  Request("2.msg");
  Request("1.msg");
  server::AnswerJournal journal(root_.string(), Host("out"), *out_);
  server::AnswerBatch batch(journal, {});
  server::AnswerBatch::Answer answer;
  answer.marks = {mark, remove};
  batch.Add(answer);
  batch.Commit(*out_);
  EXPECT_EQ(static_cast<unsigned char>(Read("in/1.msg")[186]), 0x00);
  EXPECT_TRUE(fs::exists(two));
}

// A request the run still holds open is marked in the very file it read,
// whatever its name leads to by now; with its inode held, a file that
// takes the name meanwhile can never pass for it, even when removed.
TEST_F(JournalHome, HeldRequestsAreMarkedInTheFileThatWasRead) {
  const std::string one = Request("1.msg");
  const std::string two = Request("2.msg");
  JournalStep mark = server::MarkReceivedStep(one, IdentityOf(one), 0);
  mark.request = std::make_shared<platform::File>(
      platform::File::Open(one, platform::File::Mode::Update));
  JournalStep remove = server::RemoveRequestStep(two, IdentityOf(two));
  remove.request = std::make_shared<platform::File>(
      platform::File::Open(two, platform::File::Mode::Update));
  fs::remove(one);
  fs::remove(two);
  Request("1.msg");
  Request("2.msg");
  const std::string held = Read("in/1.msg");
  server::AnswerJournal journal(root_.string(), Host("out"), *out_);
  server::AnswerBatch batch(journal, {});
  server::AnswerBatch::Answer answer;
  answer.marks = {mark, remove};
  batch.Add(answer);
  EXPECT_EQ(batch.HeldRequests(), 1u);
  batch.Commit(*out_);
  EXPECT_EQ(Read("in/1.msg"), held);  // the new file is left as it is
  EXPECT_TRUE(fs::exists(two));
  EXPECT_FALSE(mark.request->IsOpen());
  EXPECT_FALSE(remove.request->IsOpen());
}

TEST_F(JournalHome, HeldRequestTakesTheMark) {
  const std::string one = Request("1.msg");
  JournalStep mark = server::MarkReceivedStep(one, IdentityOf(one), 0);
  mark.request = std::make_shared<platform::File>(
      platform::File::Open(one, platform::File::Mode::Update));
  fs::rename(one, root_ / "in" / "1.old");  // the name no longer leads to it
  server::AnswerJournal journal(root_.string(), Host("out"), *out_);
  server::AnswerBatch batch(journal, {});
  server::AnswerBatch::Answer answer;
  answer.marks = {mark};
  batch.Add(answer);
  batch.Commit(*out_);
  EXPECT_EQ(static_cast<unsigned char>(Read("in/1.old")[186]), 0x04);
}

TEST_F(JournalHome, DailyListsOfAnotherDayOrMissingStartAnew) {
  Write("kelvor.sta", "12-12-2026\r\nOld - 1:1/1\r\n");
  server::AnswerJournal journal(root_.string(), Host("out"), *out_);
  server::AnswerBatch batch(journal, Books());
  server::AnswerBatch::Answer answer;
  answer.statLines = {"A - 1:1/1", "B - 1:1/2"};
  answer.userLines = {"A", "1:1/1"};
  batch.Add(answer);
  EXPECT_FALSE(batch.Commit(*out_));  // no traffic: kelvor.que is not written
  EXPECT_EQ(Read("kelvor.sta"), "12-13-2026\r\nA - 1:1/1\r\nB - 1:1/2\r\n");
  EXPECT_EQ(Read("kelvor.usr"), "12-13-2026\r\nA\r\n1:1/1\r\n");
  EXPECT_FALSE(fs::exists(root_ / "kelvor.que"));
}

// The traffic of other runs (mailer requests) that reached kelvor.que in the
// meantime is kept: the commit adds to the file, not to what the run read.
TEST_F(JournalHome, TrafficAddsToWhatTheQueueFileHoldsNow) {
  server::AnswerJournal journal(root_.string(), Host("out"), *out_);
  server::AnswerBatch batch(journal, Books());
  server::AnswerBatch::Answer answer;
  answer.traffic = 10;
  batch.Add(answer);
  answer.traffic = 5;
  batch.Add(answer);
  Write("kelvor.que", "12-13-2026\r\n 700 \r\n");
  EXPECT_EQ(batch.Commit(*out_), 715);
  Write("kelvor.que", "12-12-2026\r\n 700 \r\n");  // of yesterday: today starts at 0
  batch.Add(answer);
  EXPECT_EQ(batch.Commit(*out_), 5);
  EXPECT_EQ(Read("kelvor.que"), "12-13-2026\r\n 5 \r\n");
}

// "%stat" shows the statistics file as the next commit leaves it.
TEST_F(JournalHome, StatisticsTextShowsLinesNotYetCommitted) {
  const std::string path = Host("kelvor.sta");
  const std::string head = "\rThe Kelvor v5.0 Alpha\r" + reply_test::Cp("информация:") + "\r" +
                           reply_test::Cp("Траффик сегодня: ") + " 1 kb\r\r" +
                           reply_test::Cp("Запрашивали сегодня файлы:") + "\r-------------\r";
  const std::vector<std::string> pending = {"New - 1:2/3"};
  Write("kelvor.sta", "12-13-2026\r\nOld - 1:1/1\r\n");
  EXPECT_EQ(server::StatisticsText(1024, path, pending),
            head + "12-13-2026\rOld - 1:1/1\rNew - 1:2/3\r-------------\r");
  Write("kelvor.sta", "12-12-2026\r\nOld - 1:1/1\r\n");
  EXPECT_EQ(server::StatisticsText(1024, path, pending),
            head + "12-13-2026\rNew - 1:2/3\r-------------\r");
  EXPECT_EQ(server::StatisticsText(1024, path),
            head + "12-12-2026\rOld - 1:1/1\r-------------\r");
}

TEST_F(JournalHome, AttributeMarkSetsOnlyTheReceivedBit) {
  const struct {
    std::uint16_t before;
    std::uint16_t after;
  } cases[] = {{0, 4}, {0x0101, 0x0105}, {4, 4}, {0xFFFF, 0xFFFF}, {0xFFFB, 0xFFFF}};
  for (const auto& c : cases) {
    const JournalStep step = server::MarkReceivedStep("/x", {}, c.before);
    ASSERT_EQ(step.bytes.size(), 2u);
    EXPECT_EQ(step.number, 186);
    const auto word = static_cast<std::uint16_t>(static_cast<unsigned char>(step.bytes[0]) |
                                                 static_cast<unsigned char>(step.bytes[1]) << 8);
    EXPECT_EQ(word, c.after) << c.before;
  }
}

}  // namespace
