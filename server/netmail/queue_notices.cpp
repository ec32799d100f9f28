// Queue notices of requests that cannot carry the queue mark (kelvor.qnt).
#include "server/netmail/queue_notices.h"

#include <algorithm>
#include <charconv>

#include "common/text.h"
#include "platform/files/directory_search.h"
#include "platform/files/dos_path.h"
#include "platform/files/runtime_error.h"
#include "server/netmail/answer_batch.h"
#include "server/netmail/book_lines.h"

namespace server {

namespace {

// The book is the robot's own aid: a larger one is no book of it.
constexpr std::size_t kMaxBookBytes = 1 << 20;
constexpr std::size_t kNumbers = 5;

template <typename Number>
bool ReadNumber(std::string_view word, Number& value) {
  const auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), value);
  return ec == std::errc() && end == word.data() + word.size();
}

// A line of the book; false when it is no entry.
bool ParseEntry(std::string_view line, platform::FileStamp& stamp, std::string& name) {
  std::string_view rest = line;
  std::string_view words[kNumbers];
  for (std::string_view& word : words) {
    const std::size_t blank = rest.find(' ');
    if (blank == std::string_view::npos) return false;
    word = rest.substr(0, blank);
    rest.remove_prefix(blank + 1);
  }
  name = rest;
  return !name.empty() && ReadNumber(words[0], stamp.identity.device) &&
         ReadNumber(words[1], stamp.identity.inode) &&
         ReadNumber(words[2], stamp.identity.length) &&
         ReadNumber(words[3], stamp.changedSeconds) &&
         ReadNumber(words[4], stamp.changedNanoseconds);
}

}  // namespace

QueueNotices::QueueNotices(std::string path) : path_(std::move(path)) {}

// The entries whose request is still there, as it was when it was told.
void QueueNotices::Load(const platform::HeldDirectory& input) {
  loaded_ = true;
  if (!platform::IsRegularFile(path_)) return;
  std::string bytes;
  try {
    platform::File file = platform::File::Open(path_, platform::File::Mode::Read);
    bytes = file.Read(kMaxBookBytes);
  } catch (const platform::RuntimeError&) {
    return;  // an aid that cannot be read: made anew
  }
  common::ForEachLine(bytes, [&](std::string_view line) {
    Entry entry;
    if (!ParseEntry(line, entry.stamp, entry.name)) return;
    const std::optional<platform::FileStamp> now = input.Stamp(entry.name);
    if (now && *now == entry.stamp) entries_.push_back(std::move(entry));
  });
}

bool QueueNotices::Notified(const platform::HeldDirectory& input, std::string_view name,
                            const platform::FileStamp& stamp) {
  if (!loaded_) Load(input);
  return std::any_of(entries_.begin(), entries_.end(), [&](const Entry& entry) {
    return entry.stamp == stamp && entry.name == name;
  });
}

JournalStep QueueNotices::Note(std::string_view name, const platform::FileStamp& stamp) {
  entries_.push_back({stamp, std::string(name)});
  return WholeFileStep(platform::HostPath(path_), Text());
}

// Every entry one line, whatever a name holds (BookLines: control bytes as
// "?"; such a name is not found again, and its entry goes when the book is
// next read).
std::string QueueNotices::Text() const {
  std::vector<std::string> lines;
  lines.reserve(entries_.size());
  for (const Entry& e : entries_) {
    lines.push_back(std::to_string(e.stamp.identity.device) + " " +
                    std::to_string(e.stamp.identity.inode) + " " +
                    std::to_string(e.stamp.identity.length) + " " +
                    std::to_string(e.stamp.changedSeconds) + " " +
                    std::to_string(e.stamp.changedNanoseconds) + " " + e.name);
  }
  return BookLines(lines);
}

}  // namespace server
