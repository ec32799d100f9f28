#pragma once
// The road of one stored message: acceptance, the daily limit and the
// once-a-day rule, the request, the reply messages with their accounting,
// and the marking of the request. One MessageRoad serves a whole scan and
// keeps the per-run caches (directory index, templates). What a message's
// road changes outside the request's own reading (replies, the books, the
// marks) is collected as its answer and made permanent with the answers of
// other messages in one commit of the journal.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_set>

#include "platform/files/file.h"
#include "server/config/freq_config.h"
#include "server/context/settings.h"
#include "server/netmail/answer_batch.h"
#include "server/journal/answer_journal.h"
#include "server/netmail/daily_queue.h"
#include "server/areas/directory_index.h"
#include "server/areas/file_description.h"
#include "server/message/output_names.h"
#include "server/netmail/queue_notices.h"
#include "server/message/reply_message.h"
#include "server/netmail/seen_headers.h"
#include "server/reply_text/template_cache.h"
#include "server/context/output.h"
#include "server/context/run_state.h"

namespace server {

class MessageRoad {
 public:
  // `freq`: freq.cfg's magic names and passwords, or null.
  MessageRoad(RunState& run, const Settings& settings, Output& out,
              const FreqConfig* freq = nullptr);

  // `fileName` relative to the input directory: the current directory when
  // the first message is processed, for every message of the road.
  // False when the message was left as it was, with nothing written but
  // lines of the log (not ours, answered before, refused or put off without
  // a reply).
  bool Process(std::string& fileName, const std::string& tearline, std::string& origin,
               std::int32_t& counter);
  // Makes the answers of the messages processed so far permanent.
  void CommitAnswers();
  // Finishes or drops what an interrupted run left in the journal.
  void FinishInterruptedAnswers();
  // kelvor.que at the start and the end of the scan, under the lock of the
  // books (other runs may add to today's traffic meanwhile).
  void ReadQueueFile();
  void WriteQueueFile();

  // After the last message: keeps what is worth keeping for the next run.
  void EndOfMessages();

  // Messages to us met so far with the Received bit set, and without it.
  std::size_t AnsweredSeen() const { return answeredSeen_; }
  std::size_t NewSeen() const { return newSeen_; }

 private:
  struct Letter;
  struct ReplyPlan;

  bool Accept(Letter& letter);
  bool ReadRequest(Letter& letter);
  void KeepHeader(const Letter& letter, const std::optional<SeenHeader>& seen);
  bool PassDailyLimit(Letter& letter, AnswerBatch::Answer& answer);
  bool PassOnceADay(const Letter& letter, AnswerBatch::Answer& answer);
  // False when the request is refused without any reply.
  bool PlanReply(Letter& letter, ReplyPlan& plan);
  bool PlanAnswer(Letter& letter, ReplyPlan& plan);
  bool PlanFileReply(Letter& letter, ReplyPlan& plan);
  bool RefuseOrWrong(Letter& letter, ReplyPlan& plan);
  void CutTopic(const Letter& letter, ReplyPlan& plan);
  void WriteReplies(const Letter& letter, ReplyPlan& plan, const std::string& tearline,
                    const std::string& origin, std::int32_t& counter,
                    AnswerBatch::Answer& answer);
  std::string ReplyText(const Letter& letter, ReplyPlan& plan, int part);
  bool RefuseAttach(Letter& letter, ReplyPlan& plan, const std::string& why);
  void ListAreas(std::string& reply);
  void InsertTopic(const Letter& letter, const ReplyPlan& plan, int part, std::string& reply);
  void MarkAnswered(Letter& letter, AnswerBatch::Answer& answer);
  void HoldForMarks(Letter& letter, AnswerBatch::Answer& answer);

  RunState& run_;
  const Settings& settings_;
  Output& out_;
  const FreqConfig* freq_;
  DirectoryIndex index_;
  TemplateCache templates_;
  RequesterList requesters_;
  QueueNotices queueNotices_;  // notices of requests without room for the queue mark
  OutputNames outputNames_;  // the names in NetmailOut
  AnswerJournal journal_;
  AnswerBatch batch_;
  std::size_t answersPerCommit_;
  std::size_t heldRequestsAllowed_;
  platform::HeldDirectory input_;  // the input directory, held open from the first message
  SeenHeaders seenHeaders_;        // headers of messages left as they were (kelvor.hdr)
  FileDescriptions descriptions_;  // the index files read this run
  std::size_t answeredSeen_ = 0;
  std::size_t newSeen_ = 0;
  // MSGID numbers of every reply of the run (see ReplyEnvelope).
  std::shared_ptr<MsgIdSet> msgIds_ = std::make_shared<MsgIdSet>();
};

}  // namespace server
