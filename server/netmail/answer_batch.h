#pragma once
// The answers of a run that are not yet permanent: replies staged whole,
// what they add to the home's books (today's traffic in kelvor.que, the
// requesters of kelvor.usr, the statistics lines) and the marks of the
// requests they answer. Commit makes a batch permanent as one group through
// the journal, with one sync of the disk for the whole group.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files/directory_search.h"
#include "server/journal/answer_journal.h"
#include "server/journal/journal_steps.h"
#include "server/message/reply_message.h"
#include "server/context/output.h"

namespace server {

// The marks of a request, as journal steps. `hostPath` and `identity` name
// the request file as it was read.
JournalStep MarkReceivedStep(const std::string& hostPath, const platform::FileIdentity& identity,
                             std::uint16_t attributeAsRead);
JournalStep QueueMarkStep(const std::string& hostPath, const platform::FileIdentity& identity,
                          std::string_view markedSubject);
JournalStep RemoveRequestStep(const std::string& hostPath,
                              const platform::FileIdentity& identity);
// A whole file written anew (kelvor.que, kelvor.qnt).
JournalStep WholeFileStep(const std::string& hostPath, std::string bytes);
// A whole file put in place by a rename at the host path `hostPath`, taken
// as it is (a mailer's response list): see JournalStep::Kind::Replace.
JournalStep ReplaceFileStep(const std::string& hostPath, std::string bytes);
// A staged reply published under its planned number.
JournalStep PublishStep(const StagedReply& reply);

// Today's traffic in the queue file `queueFile`: its count when it is dated
// `today`, else 0. Read it under the journal's lock to act on it.
std::int64_t TrafficInQueueFile(const std::string& queueFile, const std::string& today);

class AnswerBatch {
 public:
  // Where the books are; an empty path: that book is not kept.
  struct Books {
    std::string queueFile;  // kelvor.que (UseQueue)
    std::string userFile;   // kelvor.usr (UseQueue and AnswerOneTime)
    std::string statFile;   // the statistics file (GenerateStat)
    std::string badPasswordFile = {};  // kelvor.bad (mailer sessions)
  };
  AnswerBatch(AnswerJournal& journal, Books books);

  // What one request adds, handed over whole once its replies are staged,
  // so that a failure in the middle of a request leaves nothing of it here.
  struct Answer {
    std::vector<StagedReply> replies;
    long long traffic = 0;                // bytes for today's traffic
    std::vector<std::string> statLines;   // lines of the statistics file
    std::vector<std::string> userLines;   // lines of kelvor.usr (name, address)
    std::vector<std::string> badPasswordLines;  // lines of kelvor.bad
    std::vector<JournalStep> marks;       // of the request, after everything else
    std::vector<JournalStep> files;       // whole files written
  };
  void Add(Answer answer);
  bool Empty() const { return answers_ == 0; }
  std::size_t Size() const { return answers_; }
  // How many of the answers hold their request file open for its mark.
  std::size_t HeldRequests() const { return heldRequests_; }
  // The statistics lines waiting for the next commit.
  const std::vector<std::string>& PendingStatistics() const { return statLines_; }

  // Makes everything held permanent and empties the batch. Returns today's
  // traffic as the books show it afterwards when a queue file is kept.
  std::optional<std::int64_t> Commit(Output& out);
  // The same under a lock the caller holds (who read the books under it).
  std::optional<std::int64_t> Commit(AnswerJournal::Hold& hold, Output& out);

 private:
  void Clear();

  AnswerJournal& journal_;
  Books books_;
  std::size_t answers_ = 0;
  std::size_t heldRequests_ = 0;
  std::vector<StagedReply> replies_;
  long long traffic_ = 0;
  std::vector<std::string> statLines_;
  std::vector<std::string> userLines_;
  std::vector<std::string> badPasswordLines_;
  std::vector<JournalStep> marks_;
  std::vector<JournalStep> files_;
};

}  // namespace server
