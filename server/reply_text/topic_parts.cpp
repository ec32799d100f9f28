#include "server/reply_text/topic_parts.h"

#include <algorithm>
#include <string>
#include <vector>

#include "platform/files/directory_search.h"
#include "platform/files/file.h"
#include "platform/files/runtime_error.h"
#include "server/context/netmail_path.h"

namespace server {

namespace {

constexpr long long kCopyBlock = 64 * 1024;

// Deletes the files "topic.*" of the temporary directory except parts 1 to
// `keep`, which are about to be written again.
void DeleteOldParts(std::string_view tempPath, int keep) {
  for (const std::string& name : platform::SearchDirectory(JoinPath(tempPath, "topic.*"))) {
    bool kept = false;
    for (int k = 1; k <= keep && !kept; ++k) kept = name == "topic." + std::to_string(k);
    if (!kept) platform::DeleteFile(JoinPath(tempPath, name));
  }
}

void CopyRange(platform::File& from, long long count, platform::File& to) {
  while (count > 0) {
    const std::string block = from.Read(static_cast<std::size_t>(std::min(count, kCopyBlock)));
    if (block.empty()) break;
    to.Write(block);
    count -= static_cast<long long>(block.size());
  }
}

}  // namespace

int TopicPartCount(long long size, std::int64_t maxTopicSize) {
  if (maxTopicSize <= 0 || size <= maxTopicSize) return 1;
  return static_cast<int>((size + maxTopicSize - 1) / maxTopicSize);
}

std::string TopicPartPath(std::string_view tempPath, int part) {
  return JoinPath(tempPath, "topic." + std::to_string(part));
}

int SplitTopic(std::string_view topicPath, std::string_view tempPath, std::int64_t maxTopicSize) {
  platform::File topic = platform::File::Open(topicPath, platform::File::Mode::Read);
  const long long size = topic.Length();
  const int parts = TopicPartCount(size, maxTopicSize);
  DeleteOldParts(tempPath, parts);
  for (int k = 1; k <= parts; ++k) {
    // A part left by the last split is written over and cut to its new
    // length: emptying it first would make the file system write it to the
    // disk at once when it is closed, and deleting it costs a new file.
    platform::File part =
        platform::File::Open(TopicPartPath(tempPath, k), platform::File::Mode::ReadWrite);
    const long long count = k < parts ? maxTopicSize : size - (parts - 1) * maxTopicSize;
    CopyRange(topic, count, part);
    part.Truncate();
    part.Close();
  }
  topic.Close();
  return parts;
}

void DeleteTopicParts(std::string_view tempPath) {
  constexpr std::string_view kPrefix = "topic.";
  std::vector<std::string> names;
  try {
    names = platform::SearchDirectory(JoinPath(tempPath, "topic.*"));
  } catch (const platform::RuntimeError&) {
    return;  // no such directory: no parts in it
  }
  for (const std::string& name : names) {
    const std::string_view number = std::string_view(name).substr(kPrefix.size());
    if (number.empty() || number.find_first_not_of("0123456789") != std::string_view::npos) continue;
    try {
      platform::DeleteFile(JoinPath(tempPath, name));
    } catch (const platform::RuntimeError&) {
      // written over by the next split
    }
  }
}

}  // namespace server
