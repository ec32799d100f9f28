#pragma once
// The server's command line: one text, upper-cased, switches found by a
// plain substring search anywhere in it. The Linux switches --help, -h and
// --version count only as whole words.
#include <optional>
#include <string>
#include <string_view>

namespace server {

struct CommandLine {
  bool help = false;        // /?
  std::string configName;   // after -C (blanks skipped) up to the next blank; empty when not given
  std::optional<int> screenMode;  // /SCR: the number in the two characters after it
  bool noCheck = false;     // /NOCHECK
  bool noShowAll = false;   // /NOSHOWALL
  bool usage = false;       // --help or -h: the help text, nothing else
  bool version = false;     // --version: the version line, nothing else
};

// `text` is the whole command line as one text (code page 866).
CommandLine ParseCommandLine(std::string_view text);

// The /SCR values the server accepts: 0, 8, 9 and 12.
bool IsValidScreenMode(int mode);

}  // namespace server
