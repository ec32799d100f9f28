#include "server/journal/answer_journal.h"

#include <cstdint>
#include <limits>
#include <map>
#include <string>

#include "common/number_format.h"
#include "platform/files/directory_search.h"
#include "platform/files/dos_path.h"
#include "platform/files/durability.h"
#include "platform/files/move_target.h"
#include "platform/system/process.h"
#include "platform/files/runtime_error.h"
#include "server/context/netmail_path.h"
#include "server/texts/road_texts.h"

namespace server {

namespace {

using Kind = JournalStep::Kind;

bool IsMark(const JournalStep& step) {
  return step.kind == Kind::Patch || step.kind == Kind::Remove;
}

std::string MessageName(long long number) { return std::to_string(number) + ".msg"; }

// The directories replies are published into, each listed once a commit.
class PublishTargets {
 public:
  platform::MoveTarget& Of(const std::string& directory) {
    return targets_.try_emplace(directory, directory).first->second;
  }

 private:
  std::map<std::string, platform::MoveTarget> targets_;
};

// Renames the staged reply to number.msg, or to the next free number when
// another program has taken that name. A staged reply that is gone was
// published before: its planned number is returned.
long long Publish(const JournalStep& step, PublishTargets& targets) {
  platform::MoveTarget& target = targets.Of(step.directory);
  long long number = step.number;
  for (;;) {
    switch (target.Move(step.path, MessageName(number))) {
      case platform::MoveResult::Moved: return number;
      case platform::MoveResult::SourceMissing: return step.number;
      case platform::MoveResult::TargetExists: break;
    }
    // As the numbering does: on past 99999999, back to 1 at the very end.
    number = number >= std::numeric_limits<std::int32_t>::max() ? 1 : number + 1;
  }
}

void Put(const JournalStep& step) {
  platform::File file = platform::File::Open(step.path, platform::File::Mode::ReadWrite);
  file.Seek(step.number);
  file.Write(step.bytes);
  file.Truncate();
  file.Close();
}

// A request is changed only while its name still leads to the file that
// was read (a tosser may have put a new message under a freed name).
bool SameRequest(const JournalStep& step) {
  const std::optional<platform::FileIdentity> found = platform::IdentityOf(step.path);
  return found && *found == platform::FileIdentity{step.device, step.inode, step.size};
}

void Patch(const JournalStep& step) {
  if (step.request && step.request->IsOpen()) {
    platform::File& file = *step.request;
    file.Seek(step.number);
    file.Write(step.bytes);
    file.Close();
    return;
  }
  if (!SameRequest(step)) return;
  platform::File file = platform::File::Open(step.path, platform::File::Mode::Update);
  file.Seek(step.number);
  file.Write(step.bytes);
  file.Close();
}

void Remove(const JournalStep& step) {
  if (SameRequest(step)) platform::DeleteFile(step.path);
  if (step.request) step.request->Close();
}

// Where the published replies and the written books are, for the sync that
// puts them on the disk before any request is marked. A replaced file (a
// mailer's response list) is not among them: the mailer reads it in the
// session that waits for it, which a power cut ends anyway.
std::vector<std::string> WrittenPlaces(const std::vector<JournalStep>& steps) {
  std::vector<std::string> places;
  for (const JournalStep& step : steps) {
    if (step.kind == Kind::Publish) places.push_back(step.directory);
    if (step.kind == Kind::Put) places.push_back(step.path);
  }
  return places;
}

// Steps 3 to 5 of a commit; the numbers the replies got.
std::vector<long long> Apply(const std::vector<JournalStep>& steps) {
  std::vector<long long> numbers;
  PublishTargets targets;
  bool written = false;
  const auto writeOut = [&] {
    if (written) return;
    platform::SyncFileSystems(WrittenPlaces(steps));
    written = true;
  };
  for (const JournalStep& step : steps) {
    if (IsMark(step)) writeOut();
    switch (step.kind) {
      case Kind::Publish: numbers.push_back(Publish(step, targets)); break;
      case Kind::Put: Put(step); break;
      case Kind::Patch: Patch(step); break;
      case Kind::Remove: Remove(step); break;
      case Kind::Replace: platform::ReplaceHostFile(step.path, step.bytes); break;
    }
  }
  writeOut();
  return numbers;
}

// Whether every staged reply of the block is still there, whole: then the
// block can be finished even if it never reached the disk.
bool AllStaged(const JournalBlock& block) {
  for (const JournalStep& step : block.steps) {
    if (step.kind != Kind::Publish) continue;
    const std::optional<long long> length = platform::RegularFileLength(step.path);
    if (!length || *length != step.size) return false;
  }
  return true;
}

int PublishCount(const JournalBlock& block) {
  int count = 0;
  for (const JournalStep& step : block.steps) count += step.kind == Kind::Publish ? 1 : 0;
  return count;
}

}  // namespace

AnswerJournal::AnswerJournal(std::string pathMain, std::string netmailOut, Output& out)
    : journalPath_(platform::HostPath(JoinPath(pathMain, kJournalName))),
      netmailOut_(std::move(netmailOut)),
      out_(out) {}

// The staging directories go when empty, so the output directory looks as
// it did before the run.
AnswerJournal::~AnswerJournal() {
  if (stagingDir_.empty()) return;
  try {
    stagingLock_.Release();
    platform::RemoveDirectory(stagingDir_);
    platform::RemoveDirectory(JoinPath(netmailOut_, kStagingName));
  } catch (const platform::RuntimeError&) {
    // Replies left uncommitted: whoever takes the lock next removes them;
    // or another run stages its replies there now.
  }
}

AnswerJournal::Hold AnswerJournal::Lock() {
  Hold hold;
  hold.journal_ = platform::File::Open(journalPath_, platform::File::Mode::ReadWrite);
  hold.journal_.LockWaiting();
  Recover(hold.journal_);
  return hold;
}

void AnswerJournal::Recover(platform::File& journal) {
  const auto& t = texts::Texts();
  journal.Seek(0);
  const std::string bytes = journal.ReadAll();
  const std::optional<JournalBlock> block = DecodeJournal(bytes);
  const bool forward = block && (block->synced || AllStaged(*block));
  if (forward) {
    Apply(block->steps);
    out_.ShowAndLog(t.journalFinished + common::NumberText(static_cast<long long>(PublishCount(*block))));
  }
  if (!bytes.empty()) {
    journal.Seek(0);
    journal.Truncate();
  }
  const bool removed = RemoveAbandonedStaging();
  if (!forward && (removed || !bytes.empty())) out_.ShowAndLog(t.journalUndone);
}

// The staging directories of runs that ended without committing: a live
// run holds the lock of its own. True when replies were removed.
bool AnswerJournal::RemoveAbandonedStaging() {
  const std::string root = JoinPath(netmailOut_, kStagingName);
  if (!platform::IsDirectory(root)) return false;
  bool removed = false;
  for (const std::string& name : platform::SearchDirectory(
           JoinPath(root, "*"), platform::SearchKind::FilesAndDirectories)) {
    const std::string path = JoinPath(root, name);
    try {
      if (!platform::IsDirectory(path)) {
        platform::DeleteFile(path);
        continue;
      }
      const std::optional<platform::DirectoryLock> lock = platform::DirectoryLock::TryTake(path);
      if (!lock) continue;
      for (const std::string& file : platform::SearchDirectory(JoinPath(path, "*"))) {
        platform::DeleteFile(JoinPath(path, file));
        removed = true;
      }
      platform::RemoveDirectory(path);
    } catch (const platform::RuntimeError& error) {
      // Gone meanwhile: a run that ends removes its own, emptied staging
      // directory without the lock (a mailer's request run may end while
      // another run holds it).
      const int number = error.number();
      if (number != platform::err::kFileNotFound && number != platform::err::kPathNotFound) throw;
    }
  }
  return removed;
}

// Made under the lock, so no other run takes the new directory for an
// abandoned one before its lock is held.
void AnswerJournal::OpenStaging(const Hold&) {
  const std::string root = JoinPath(netmailOut_, kStagingName);
  const std::string prefix = std::to_string(platform::ProcessId()) + "-";
  for (int attempt = 1;; ++attempt) {
    const std::string path = JoinPath(root, prefix + std::to_string(attempt));
    try {
      platform::MakeDirectory(root);
      if (!platform::MakeDirectory(path)) continue;
    } catch (const platform::RuntimeError& error) {
      // Another run that ended removed the empty root in between (and yet
      // another may have made it anew before the error was told: then the
      // missing name reads as a missing file, not a missing path).
      const int number = error.number();
      const bool rootGone =
          number == platform::err::kPathNotFound || number == platform::err::kFileNotFound;
      if (!rootGone || attempt > 100) throw;
      continue;
    }
    stagingLock_ = platform::DirectoryLock::Take(path);
    stagingDir_ = path;
    stagingHost_ = platform::HostPath(path);
    return;
  }
}

platform::File AnswerJournal::NewStagedFile() {
  if (stagingDir_.empty()) OpenStaging(Lock());
  return NextStagedFile();
}

platform::File AnswerJournal::NewStagedFile(const Hold& hold) {
  if (stagingDir_.empty()) OpenStaging(hold);
  return NextStagedFile();
}

platform::File AnswerJournal::NextStagedFile() {
  ++staged_;
  return platform::File::CreateNew(stagingHost_ + "/" + std::to_string(staged_));
}

std::vector<long long> AnswerJournal::Commit(const std::vector<JournalStep>& steps,
                                             Hold& hold) {
  if (steps.empty()) return {};
  platform::File& journal = hold.journal_;
  journal.Seek(0);
  journal.Write(EncodeJournal(steps));  // the file is empty: Lock emptied it
  journal.Flush();
  std::vector<std::string> staged{journalPath_};
  if (!stagingDir_.empty()) staged.push_back(stagingDir_);
  platform::SyncFileSystems(staged);
  journal.Write(SyncedMark());
  journal.Flush();
  std::vector<long long> numbers = Apply(steps);
  journal.Seek(0);
  journal.Truncate();
  return numbers;
}

}  // namespace server
