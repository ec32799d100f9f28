#include "server/journal/answer_journal.h"

#include <cstdint>
#include <limits>
#include <map>
#include <string>
#include <string_view>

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

// The directory a host path names its file in (with its last "/").
std::string_view DirectoryOf(const std::string& host) {
  const std::string::size_type slash = host.find_last_of('/');
  return slash == std::string::npos ? std::string_view(".")
                                    : std::string_view(host).substr(0, slash + 1);
}

// Adds `place` unless it is the last one added: a group's replies go into
// one directory and its requests lie in another, one after the other.
void AddPlace(std::vector<std::string>& places, std::string_view place) {
  if (places.empty() || places.back() != place) places.emplace_back(place);
}

// Where the published replies, the written books and the marked requests
// are, for the sync that puts them on the disk before the journal forgets
// them. A replaced file (a mailer's response list) is not among them: the
// mailer reads it in the session that waits for it, which a power cut ends
// anyway.
std::vector<std::string> WrittenPlaces(const std::vector<JournalStep>& steps) {
  std::vector<std::string> places;
  for (const JournalStep& step : steps) {
    if (step.kind == Kind::Publish) AddPlace(places, step.directory);
    if (step.kind == Kind::Put) AddPlace(places, step.path);
    if (IsMark(step)) AddPlace(places, DirectoryOf(step.path));
  }
  return places;
}

// A mailer's response list that cannot be put in place (its name is a
// directory, its directory is gone) when the block is done again: the
// session that waited for it has ended, so the step is dropped with a log
// line instead of stopping every later run. Steps that keep the robot's own
// files and replies are done again until they succeed.
bool Droppable(const JournalStep& step) { return step.kind == Kind::Replace; }

// Steps 3 to 5 of a commit: the replies renamed, the books written and the
// requests marked, all written out to the disk. A mark may reach the disk
// before its reply's rename: the block, on the disk since step 2, finishes
// the rename after a power cut. Returns the numbers the replies got. Given
// `dropped` (the block of an interrupted commit done again), a droppable step
// that fails is left out and its path added there.
std::vector<long long> Apply(const std::vector<JournalStep>& steps,
                             std::vector<std::string>* dropped = nullptr) {
  std::vector<long long> numbers;
  PublishTargets targets;
  for (const JournalStep& step : steps) {
    switch (step.kind) {
      case Kind::Publish: numbers.push_back(Publish(step, targets)); break;
      case Kind::Put: Put(step); break;
      case Kind::Patch: Patch(step); break;
      case Kind::Remove: Remove(step); break;
      case Kind::Replace:
        try {
          platform::ReplaceHostFile(step.path, step.bytes);
        } catch (const platform::RuntimeError&) {
          if (dropped == nullptr || !Droppable(step)) throw;
          dropped->push_back(step.path);
        }
        break;
    }
  }
  platform::SyncFileSystems(WrittenPlaces(steps));
  return numbers;
}

// The mark that the block is on the disk: the file lengthened past it. A
// change of length is kept in order with the renames that follow it, which
// bytes written are not (a file system writes those out when it likes).
void MarkSynced(platform::File& journal) {
  journal.Seek(journal.Position() + static_cast<long long>(SyncedMark().size()));
  journal.Truncate();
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
    std::vector<std::string> dropped;
    Apply(block->steps, &dropped);
    for (const std::string& path : dropped) out_.ShowAndLog(t.journalStepDropped + path);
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
  MarkSynced(journal);
  std::vector<long long> numbers = Apply(steps);
  // Only now, with everything the block does on the disk, may it go.
  journal.Seek(0);
  journal.Truncate();
  return numbers;
}

}  // namespace server
