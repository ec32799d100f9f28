#pragma once
// Lines of a DOS text file (the configuration, the directory list): CR LF,
// lone CR or lone LF end a line; a Ctrl-Z (byte 26) marks the end of the
// file, as DOS editors and COPY leave it; lines are cut at a sane length so
// a damaged file cannot make the reader hold megabytes per line.
#include <cstddef>
#include <string>
#include <string_view>

#include "platform/files/file.h"

namespace server {

inline constexpr std::size_t kMaxTextLineLength = 32767;

class TextFileLines {
 public:
  // Opens `path` for reading; failures throw platform::RuntimeError.
  explicit TextFileLines(std::string_view path);
  // The next line; false at the end of the file or after a Ctrl-Z.
  bool Next(std::string& line);
  void Close() { file_.Close(); }

 private:
  platform::File file_;
  bool ended_ = false;
};

}  // namespace server
