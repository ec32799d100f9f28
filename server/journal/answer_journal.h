#pragma once
// The journal of answers: the way every change a run makes to files that
// others read (replies in NetmailOut, the marks of requests, kelvor.que,
// kelvor.usr, the statistics, a mailer's response list) becomes permanent
// exactly once, whatever moment the run is killed or the machine stops.
//
// Replies are first written whole into this run's staging directory
// (NetmailOut\.kelvor\<run>), which no mail software looks into. A commit
// then, under the lock of kelvor.jnl in the home:
//   1. writes the block of its steps into kelvor.jnl,
//   2. writes out the staged replies and the block to the disk (one sync
//      per file system for the whole group) and marks the block as synced
//      by lengthening kelvor.jnl past it,
//   3. renames the replies to their n.msg names, writes the books and marks
//      (or deletes) the requests they answer,
//   4. writes those out to the disk again,
//   5. empties kelvor.jnl.
// Every step can be done twice with the same result. Whoever takes the lock
// next finishes a block that a killed run or a power cut left (or, when its
// replies never reached the disk whole, drops it with the run's staging
// directory), so a request is answered once: its replies are never
// published twice (a staged file that is gone was renamed, even if a tosser
// has packed it since), a request is never marked unless the block that
// publishes its replies is on the disk, and the block goes only once all it
// did is on the disk. Of a mailer's response list that cannot be put in
// place when the block is done again, the step is dropped with a log line.
#include <string>
#include <string_view>
#include <vector>

#include "platform/files/directory_lock.h"
#include "platform/files/file.h"
#include "server/journal/journal_steps.h"
#include "server/context/output.h"

namespace server {

inline constexpr std::string_view kJournalName = "kelvor.jnl";
inline constexpr std::string_view kStagingName = ".kelvor";

class AnswerJournal {
 public:
  // `pathMain` holds kelvor.jnl, whose host path is fixed here, once: the
  // run's later changes of directory never lead it to another journal.
  // `netmailOut` (a complete path) is where this run stages and publishes
  // replies.
  AnswerJournal(std::string pathMain, std::string netmailOut, Output& out);
  // Removes the run's staging directory when nothing is left in it.
  ~AnswerJournal();
  AnswerJournal(const AnswerJournal&) = delete;
  AnswerJournal& operator=(const AnswerJournal&) = delete;

  // The lock of the home's books, held while the object lives.
  class Hold {
   public:
    Hold(Hold&&) noexcept = default;
    Hold& operator=(Hold&&) noexcept = default;

   private:
    friend class AnswerJournal;
    Hold() = default;
    platform::File journal_;  // kelvor.jnl, locked
  };
  // Waits for the lock, then finishes or drops what an interrupted commit
  // left (with a log line saying which).
  Hold Lock();

  // A new, empty file in this run's staging directory (made on the first
  // call); its host path is File::HostPath().
  platform::File NewStagedFile();
  // The same for a caller who holds the lock already (and decides what to
  // stage under it, as a mailer's request run does).
  platform::File NewStagedFile(const Hold& hold);

  // Carries out `steps` in the order above (Publish, Put and Replace steps
  // first, then Patch and Remove; two syncs). Returns the number each Publish step's reply
  // got, in order: the planned one unless another program took that name.
  std::vector<long long> Commit(const std::vector<JournalStep>& steps, Hold& hold);

 private:
  void Recover(platform::File& journal);
  bool RemoveAbandonedStaging();
  void OpenStaging(const Hold& hold);
  platform::File NextStagedFile();

  std::string journalPath_;
  std::string netmailOut_;
  Output& out_;
  std::string stagingDir_;   // DOS path of this run's staging directory
  std::string stagingHost_;  // and its host path
  platform::DirectoryLock stagingLock_;
  long long staged_ = 0;
};

}  // namespace server
