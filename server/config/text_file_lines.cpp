#include "server/config/text_file_lines.h"

namespace server {

namespace {
constexpr char kEndOfFileMark = '\x1a';
}  // namespace

TextFileLines::TextFileLines(std::string_view path)
    : file_(platform::File::Open(path, platform::File::Mode::Read)) {}

bool TextFileLines::Next(std::string& line) {
  if (ended_ || !file_.ReadLine(line, kMaxTextLineLength)) return false;
  const std::size_t mark = line.find(kEndOfFileMark);
  if (mark != std::string::npos) {
    ended_ = true;
    line.resize(mark);
    // A Ctrl-Z alone on its last line leaves no line behind.
    if (line.empty()) return false;
  }
  return true;
}

}  // namespace server
