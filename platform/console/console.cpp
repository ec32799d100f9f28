// The server's console: ANSI screen on a terminal, plain UTF-8 lines elsewhere.
#include "platform/console/console.h"

#include <cstdlib>
#include <string>

#include "platform/text/codepage.h"
#include "platform/system/process.h"

namespace platform {

namespace {

// DOS colour order (black, blue, green, cyan, red, magenta, brown, grey)
// onto the ANSI order (black, red, green, yellow, blue, magenta, cyan, white).
constexpr int kAnsiOfDos[8] = {0, 4, 2, 6, 1, 5, 3, 7};

bool TerminalUsable() {
  const char* term = std::getenv("TERM");
  return term != nullptr && *term != '\0' && std::string(term) != "dumb";
}

int Clamp(int value, int low, int high) {
  return value < low ? low : (value > high ? high : value);
}

}  // namespace

Console::Console(std::FILE* out, bool terminal) : out_(out), terminal_(terminal) {}

Console& Console::Standard() {
  static Console console(stdout, StdoutIsTerminal() && TerminalUsable());
  return console;
}

void Console::Clear() {
  row_ = 1;
  column_ = 1;
  if (!terminal_) return;
  std::fputs("\x1b[2J\x1b[H", out_);
}

void Console::SetColour(int foreground, int background) {
  if (!terminal_) return;
  const int fg = Clamp(foreground, 0, 15);
  const int bg = Clamp(background, 0, 15) & 7;
  const int fgCode = (fg < 8 ? 30 : 90) + kAnsiOfDos[fg & 7];
  const int bgCode = 40 + kAnsiOfDos[bg];
  std::fprintf(out_, "\x1b[0;%d;%dm", fgCode, bgCode);
}

void Console::Locate(int row, int column) {
  row_ = Clamp(row, 1, 25);
  column_ = Clamp(column, 1, 80);
  if (!terminal_) return;
  std::fprintf(out_, "\x1b[%d;%dH", row_, column_);
}

void Console::SetScrollWindow(int top, int bottom) {
  windowTop_ = Clamp(top, 1, 25);
  windowBottom_ = Clamp(bottom, windowTop_, 25);
  row_ = windowTop_;
  column_ = 1;
  if (!terminal_) return;
  // DECSTBM moves the cursor home; VIEW PRINT leaves it at the window's top.
  std::fprintf(out_, "\x1b[%d;%dr\x1b[%d;1H", windowTop_, windowBottom_, windowTop_);
}

void Console::Put(std::string_view cp866, bool neutralise) {
  // Converted a piece at a time on the stack: every line of the run passes
  // here, and none of them needs memory of its own.
  constexpr std::size_t kPiece = 256;
  char piece[kPiece];
  char utf8[kPiece * 3];
  for (std::size_t at = 0; at < cp866.size(); at += kPiece) {
    std::string_view part = cp866.substr(at, kPiece);
    if (neutralise) {
      for (std::size_t i = 0; i < part.size(); ++i) piece[i] = Neutralised(part[i]);
      part = std::string_view(piece, part.size());
    }
    const char* end = Cp866ToUtf8(part, utf8);
    std::fwrite(utf8, 1, static_cast<std::size_t>(end - utf8), out_);
  }
  column_ += static_cast<int>(cp866.size());
}

void Console::Print(std::string_view cp866) { Put(cp866, false); }

void Console::PrintLine(std::string_view cp866) {
  Print(cp866);
  std::fputc('\n', out_);
  column_ = 1;
  if (row_ < windowBottom_) ++row_;
}

void Console::PrintOutside(std::string_view cp866) { Put(cp866, true); }

void Console::Flush() { std::fflush(out_); }

}  // namespace platform
