#pragma once
// The changes one commit of answers makes, as the journal (kelvor.jnl) keeps
// them. Every step can be done again with the same result, so a commit that
// was cut short is finished by doing all of its steps once more.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files/file.h"

namespace server {

struct JournalStep {
  enum class Kind : char {
    Publish = 'P',  // a staged reply renamed to number.msg in its directory
    Put = 'W',      // bytes written at an offset of a file, the file cut after them
    Patch = 'M',    // bytes written into a request file, if it is still that file
    Remove = 'D',   // a request file deleted, if it is still that file
    // A whole file put in place under its name by renaming a new file over
    // it (a mailer's response list, in a directory of the mailer's): what
    // the name held, a symbolic link or a FIFO, is replaced, never written
    // through.
    Replace = 'R',
  };
  Kind kind = Kind::Put;
  std::string path;       // host path: the staged reply, the file, the request
  std::string directory;  // Publish: host path of the output directory
  long long number = 0;   // Publish: the message number; Put and Patch: the offset
  long long size = 0;     // Publish: the staged file's length; Patch, Remove: the request's
  std::uint64_t device = 0;  // Patch, Remove: the request file's device and inode
  std::uint64_t inode = 0;
  std::string bytes;      // Put, Patch, Replace
  // Patch, Remove: the request file as this run read it, still open (not
  // kept in the journal). A mark goes into that very file, with no lookup
  // of its name; and while it is held, no other file can get its inode.
  std::shared_ptr<platform::File> request;
};

struct JournalBlock {
  std::vector<JournalStep> steps;
  // Set once the staged replies and the block itself were written out to
  // the disk: from then on a staged reply that is gone has been published.
  bool synced = false;
};

// The block as written: a head line, one line per step (each field as its
// length, ":" and its bytes), and an end line with the checksum of all before.
std::string EncodeJournal(const std::vector<JournalStep>& steps);
// The mark appended after the block once it is on the disk.
std::string_view SyncedMark();
// The block in `bytes`; nullopt when there is none or it is damaged (cut
// short, changed, or not ours): such a block was never complete, and none
// of its steps was begun.
std::optional<JournalBlock> DecodeJournal(std::string_view bytes);

}  // namespace server
