#pragma once
// The day's byte count and its queue: kelvor.que, the ON_QUEUE mark in the
// subject of a waiting request, and the once-a-day list kelvor.usr.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>

#include "platform/files/file.h"

namespace server {

class Output;
struct RunState;

inline constexpr std::string_view kQueueMark = "ON_QUEUE";
inline constexpr std::size_t kQueueMarkPosition = 63;

std::string QueueFilePath(std::string_view pathMain);
std::string UserFilePath(std::string_view pathMain);

// A file of the day (kelvor.que, kelvor.usr, the statistics file) open for
// reading after its first line when that line is `today`; nothing when the
// file is missing or of another day.
std::optional<platform::File> OpenFileOfToday(const std::string& path, const std::string& today);

// True when the 72-byte subject holds " ON_QUEUE", or "ON_QUEUE" at its
// place 63..70 (where a 63-byte subject gets it without a blank before it).
bool IsQueueMarked(std::string_view subject);
// Whether the mark can be written into the subject: its text is shorter
// than 64 bytes.
bool QueueMarkFits(std::string_view subject);
// The subject with the mark written: for a subject text shorter than 64
// bytes, blanks up to position 63 and "ON_QUEUE" at 63..70 (byte 71 kept);
// longer subjects are returned unchanged.
std::string PutQueueMark(std::string_view subject);
// A marked subject without its mark: the text before the mark with the
// padding blanks removed, followed by NULs (72 bytes). Deliberately not a cut
// to the first 12 characters (the length of a DOS name): on this host names
// are longer, and a waiting request for one must be served with the name it
// asked for, as it would have been without the queue.
std::string CutQueuedSubject(std::string_view subject);

// kelvor.que at the start of a run (call only with UseQueue on, under the
// journal's lock): restores run.sizeallmsg from a file dated today; deletes
// a file of another day.
void ReadQueueFile(RunState& run, Output& out);
// Writes kelvor.que with today's date and run.sizeallmsg, unless it is
// dated today already (then every answer is counted in it). Call it under
// the journal's lock.
void WriteQueueFile(RunState& run, Output& out);
// The two lines of kelvor.que.
std::string QueueFileText(std::string_view date, std::int64_t sizeallmsg);
// The count from line 2 of kelvor.que (0 when it holds no number).
std::int64_t ParseQueueCount(std::string_view line);

// The once-a-day list kelvor.usr, read once per run (and again when the day
// changes) so that thousands of requests do not read it thousands of times.
// The run's own additions are kept here; they reach the file with the
// commit of their answers (AnswerBatch).
class RequesterList {
 public:
  explicit RequesterList(std::string_view pathMain);
  // False when the requester (the raw 36-byte name field, or the address)
  // was served today; otherwise notes the requester and returns true. A
  // file of another day counts as an empty list. Names are compared as the
  // file keeps them (BookLine: control bytes but NUL as "?"), addresses in
  // their normal form (common::NormalAddress): "2:5020/0666" and
  // "2:5020/666.0" are the requester 2:5020/666.
  bool RecordOnce(std::string_view rawFromName, std::string_view senderAddress);

 private:
  void Load(const std::string& today);
  std::string path_;
  std::string date_;
  std::unordered_set<std::string> names_;
  std::unordered_set<std::string> addresses_;
};

}  // namespace server
