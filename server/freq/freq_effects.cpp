// The effects of a mailer request run, made permanent through the journal
// of answers (AnswerJournal, AnswerBatch), as the scan's answers are.
#include "server/freq/freq_effects.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "common/date_time_format.h"
#include "platform/files/directory_search.h"
#include "platform/files/dos_path.h"
#include "server/netmail/answer_batch.h"
#include "server/journal/answer_journal.h"
#include "server/freq/bad_passwords.h"
#include "server/config/configured_files.h"
#include "server/netmail/daily_queue.h"
#include "server/context/netmail_path.h"
#include "server/message/output_names.h"
#include "server/netmail/statistics.h"
#include "server/message/message_list.h"

namespace server {

namespace {

// A tosser such as crashmail keeps 1.msg for itself (its high-water mark).
constexpr std::int32_t kFirstReplyNumber = 2;

class JournalFreqEffects : public FreqEffects {
 public:
  JournalFreqEffects(const std::string& pathMain, const Settings& settings, Output& out)
      : pathMain_(pathMain),
        settings_(settings),
        out_(out),
        journal_(pathMain, settings.NetmailOut, out),
        batch_(journal_, AnswerBatch::Books{
                             settings.UseQueue ? QueueFilePath(pathMain) : std::string(),
                             std::string(),  // a mailer's caller is no netmail requester
                             settings.GenerateStat ? StatFilePath(pathMain, settings.StatFile)
                                                   : std::string(),
                             HomeFile(pathMain, kBadPasswordsName)}) {}

  std::int64_t ReadTodayTraffic() override {
    Lock();
    if (!settings_.UseQueue) return 0;
    return TrafficInQueueFile(QueueFilePath(pathMain_), common::TodayText());
  }

  std::int64_t BadPasswordsToday(const std::vector<std::string>& keys) override {
    Lock();
    return BadPasswordsOfToday(HomeFile(pathMain_, kBadPasswordsName), common::TodayText(), keys);
  }

  void AddBadPasswords(const std::vector<std::string>& keys, std::int64_t count) override {
    for (std::string& line : BadPasswordLines(keys, count)) {
      answer_.badPasswordLines.push_back(std::move(line));
    }
  }

  void AddTraffic(std::int64_t bytes) override { answer_.traffic += bytes; }

  void AddStatisticsLine(std::string_view senderName, std::string_view senderNode) override {
    answer_.statLines.push_back(std::string(senderName) + " - " + std::string(senderNode));
  }

  // The report is staged at once, out of sight of the mail software; the
  // commit publishes it under its number.
  void PublishReport(FreqReport report) override {
    std::int32_t counter = FirstReplyNumber();
    OutputNames names(settings_.NetmailOut);
    Lock();
    ReplyWriter writer(journal_.NewStagedFile(*hold_), report.envelope, report.subject,
                       kAttrTextReply);
    writer.Write(report.text);
    StagedReply staged = writer.Finish(settings_.NetmailOut, counter, out_, &names);
    committed_.reportPath = staged.plannedPath;
    committed_.reportSize = staged.size;
    answer_.replies.push_back(std::move(staged));
  }

  void WriteResponseList(std::string path, std::string bytes) override {
    answer_.files.push_back(ReplaceFileStep(path, std::move(bytes)));
  }

  FreqCommitted Commit() override {
    Lock();
    batch_.Add(std::move(answer_));
    answer_ = {};
    const std::optional<std::int64_t> total = batch_.Commit(*hold_, out_);
    hold_.reset();
    FreqCommitted done = committed_;
    done.todayTraffic = total.value_or(0);
    committed_ = {};
    return done;
  }

 private:
  // The journal's lock of the home's books: whoever took it last before a
  // crash left its commit to be finished here first.
  void Lock() {
    if (!hold_) hold_.emplace(journal_.Lock());
  }

  // One past the highest number in the netmail input directory, as the scan
  // numbers its replies, but never 1.
  std::int32_t FirstReplyNumber() const {
    const std::vector<std::string> names = platform::SearchDirectory(
        JoinPath(settings_.MsgPath, "*.msg"), platform::SearchKind::Files);
    return std::max(kFirstReplyNumber, NextMessageNumber(names));
  }

  std::string pathMain_;
  const Settings& settings_;
  Output& out_;
  AnswerJournal journal_;
  AnswerBatch batch_;
  std::optional<AnswerJournal::Hold> hold_;
  AnswerBatch::Answer answer_;
  FreqCommitted committed_;
};

}  // namespace

std::unique_ptr<FreqEffects> MakeFreqEffects(const std::string& pathMain,
                                             const Settings& settings, Output& out) {
  return std::make_unique<JournalFreqEffects>(pathMain, settings, out);
}

}  // namespace server
