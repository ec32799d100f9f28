#pragma once
// FAQ topics larger than MaxTopicSize cut into the part files topic.1 ..
// topic.m of the TempPath directory.
#include <cstdint>
#include <string>
#include <string_view>

namespace server {

// The number of parts of a topic of `size` bytes: 1 when it fits, and also
// when `maxTopicSize` is 0 or less (not set: the topic goes whole).
int TopicPartCount(long long size, std::int64_t maxTopicSize);

// The path of part file `part` ("topic." + number) in `tempPath`.
std::string TopicPartPath(std::string_view tempPath, int part);

// Deletes every "topic.*" file of `tempPath`, then writes the parts of the
// topic at `topicPath`: consecutive byte ranges of `maxTopicSize` bytes, the
// last one holding the rest. Returns the part count. Copies in blocks, so
// memory stays bounded whatever the topic's size.
int SplitTopic(std::string_view topicPath, std::string_view tempPath, std::int64_t maxTopicSize);

// Deletes the part files ("topic." and a number) of `tempPath` once their
// replies are written, so that no part outlives its run. A part that cannot
// be deleted is left for the next split to write over.
void DeleteTopicParts(std::string_view tempPath);

}  // namespace server
