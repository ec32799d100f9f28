#pragma once
// The queue notices of waiting requests whose subject has no room for the
// queue mark (a subject of 64 bytes or more): such a request is remembered
// in kelvor.qnt in the home once it got its notice, so that it gets one
// notice, as a request with the mark does, and not one a run.
//
// A request is known by the stamp of its file (identity, length and time of
// the last change, platform::FileStamp) under its name in the input
// directory: a file changed since (marked answered at last, or a new
// message under the name) is no longer the request that was told. Entries
// whose file is no longer that one are dropped when the book is read.
//
// A book of text lines (CR LF), one a request:
//   device inode length seconds nanoseconds name
// written whole through the journal of answers, with the notice itself.
#include <string>
#include <string_view>
#include <vector>

#include "platform/files/file.h"
#include "server/journal/journal_steps.h"

namespace server {

inline constexpr std::string_view kQueueNoticesName = "kelvor.qnt";

class QueueNotices {
 public:
  // `path`: the book (DOS or native path).
  explicit QueueNotices(std::string path);

  // Whether the request `name` of `input`, whose file has the stamp
  // `stamp`, got its queue notice.
  bool Notified(const platform::HeldDirectory& input, std::string_view name,
                const platform::FileStamp& stamp);
  // Notes the notice of that request (after Notified): the step that writes
  // the book with it, to commit with the notice.
  JournalStep Note(std::string_view name, const platform::FileStamp& stamp);

 private:
  struct Entry {
    platform::FileStamp stamp;
    std::string name;
  };
  void Load(const platform::HeldDirectory& input);
  std::string Text() const;

  std::string path_;
  bool loaded_ = false;
  std::vector<Entry> entries_;
};

}  // namespace server
