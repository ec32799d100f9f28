#pragma once
// Reading a stored netmail message (*.msg, the 190-byte FTS-0001 header and
// a NUL-terminated body) the way a test looks at it: the header fields, the
// kludge lines and the text lines.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace ftn {

struct StoredMessage {
  std::string fromUserName;  // bytes before the first NUL of the field
  std::string toUserName;
  std::string subject;
  std::string dateTime;  // all 20 bytes
  std::uint16_t origNode = 0, destNode = 0, origNet = 0, destNet = 0;
  std::uint16_t attribute = 0;
  std::vector<std::string> kludges;  // lines that start with byte 1, without it
  std::vector<std::string> lines;    // the other lines of the body, without CR
  std::string body;                  // the body up to its NUL, as stored

  // The value of the first kludge named `name` ("INTL", "MSGID:"...), or
  // empty when there is none.
  std::string Kludge(const std::string& name) const;
};

StoredMessage ParseStoredMessage(const std::string& bytes);
StoredMessage ReadStoredMessage(const std::filesystem::path& path);

// Every *.msg file of `directory`, read.
std::vector<StoredMessage> ReadStoredMessages(const std::filesystem::path& directory);

}  // namespace ftn
