/*
 * Turns the raw bytes of a stored netmail message into a StoredMessage: header fields are cut from
 * fixed offsets of the 190-byte header, then the body after it is cut at its first NUL, split at
 * CR and sorted into kludge and text lines. ReadStoredMessages passes each .msg file of a
 * directory through ReadStoredMessage and ParseStoredMessage, so one file shorter than 190 bytes
 * throws and ends the whole read.
 */
#include "tests/ftn/stored_message.h"

#include <stdexcept>

#include "tests/ftn/ftn_stack.h"

namespace ftn {

namespace {

// A field with no NUL keeps all `width` bytes; "Ivan\0xx" in a 36-byte field gives "Ivan".
std::string Field(const std::string& bytes, std::size_t offset, std::size_t width) {
  const std::string field = bytes.substr(offset, width);
  return field.substr(0, field.find('\0'));
}

// Little-endian: byte 0x34 followed by byte 0x12 gives 0x1234.
std::uint16_t Word(const std::string& bytes, std::size_t offset) {
  return static_cast<std::uint16_t>(static_cast<unsigned char>(bytes[offset]) |
                                    (static_cast<unsigned char>(bytes[offset + 1]) << 8));
}

// Body lines end with CR; a LF after a CR (soft line ends) is not part of the text.
std::vector<std::string> SplitLines(const std::string& body) {
  std::vector<std::string> lines;
  std::string line;
  for (const char c : body) {
    if (c == '\r') {
      lines.push_back(line);
      line.clear();
    } else if (c != '\n') {
      line += c;
    }
  }
  // A last piece without a CR still counts as a line, but an empty one is dropped, so a body
  // ending in CR gets no extra blank line.
  if (!line.empty()) lines.push_back(line);
  return lines;
}

}  // namespace

std::string StoredMessage::Kludge(const std::string& name) const {
  for (const std::string& k : kludges) {
    // The name must be followed by a blank, so "MSGID:" never matches a kludge such as "MSGID:x";
    // the first match wins.
    if (k.rfind(name + " ", 0) == 0) return k.substr(name.size() + 1);
  }
  return {};
}

StoredMessage ParseStoredMessage(const std::string& bytes) {
  if (bytes.size() < 190) throw std::runtime_error("a stored message is at least 190 bytes");
  StoredMessage m;
  m.fromUserName = Field(bytes, 0, 36);
  m.toUserName = Field(bytes, 36, 36);
  m.subject = Field(bytes, 72, 72);
  m.dateTime = bytes.substr(144, 20);
  m.destNode = Word(bytes, 166);
  m.origNode = Word(bytes, 168);
  m.origNet = Word(bytes, 172);
  m.destNet = Word(bytes, 174);
  m.attribute = Word(bytes, 186);
  m.body = bytes.substr(190);
  // The body ends at its first NUL; bytes after it are ignored.
  m.body = m.body.substr(0, m.body.find('\0'));
  for (const std::string& line : SplitLines(m.body)) {
    if (!line.empty() && line[0] == '\x01') {
      m.kludges.push_back(line.substr(1));
    } else {
      m.lines.push_back(line);
    }
  }
  return m;
}

StoredMessage ReadStoredMessage(const std::filesystem::path& path) {
  return ParseStoredMessage(ReadFile(path));
}

std::vector<StoredMessage> ReadStoredMessages(const std::filesystem::path& directory) {
  std::vector<StoredMessage> messages;
  // Entries come in directory order, unsorted; only files whose extension is exactly ".msg" are
  // read.
  for (const auto& entry : std::filesystem::directory_iterator(directory)) {
    if (entry.path().extension() == ".msg") messages.push_back(ReadStoredMessage(entry.path()));
  }
  return messages;
}

}  // namespace ftn
