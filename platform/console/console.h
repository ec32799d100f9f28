#pragma once
// The server's text console. On a terminal (standard output is a TTY and
// TERM is set and not "dumb") it reproduces the DOS screen with ANSI escape
// sequences: colours, clearing, cursor placement and a scrolling window
// between two rows. Otherwise it writes plain UTF-8 lines and nothing else.
// All text given to it is code page 866.
#include <cstdio>
#include <string_view>

namespace platform {

// DOS colour numbers.
enum Colour : int {
  kBlack = 0, kBlue = 1, kGreen = 2, kCyan = 3, kRed = 4, kMagenta = 5,
  kBrown = 6, kLightGray = 7, kDarkGray = 8, kLightBlue = 9, kLightGreen = 10,
  kLightCyan = 11, kLightRed = 12, kLightMagenta = 13, kYellow = 14, kWhite = 15,
};

class Console {
 public:
  // `out` is where the console writes (stdout in the programs, a temporary
  // file in tests); `terminal` chooses the screen mode or plain lines.
  Console(std::FILE* out, bool terminal);
  // The console of the process: stdout, terminal mode when it is a TTY and
  // TERM is usable.
  static Console& Standard();

  bool IsTerminal() const { return terminal_; }
  void Clear();
  void SetColour(int foreground, int background = kBlack);
  // Cursor placement, rows and columns counted from 1.
  void Locate(int row, int column);
  // Output scrolls between rows `top` and `bottom` (VIEW PRINT).
  void SetScrollWindow(int top, int bottom);
  // PRINT text; (newline): the text, then a line end.
  void Print(std::string_view cp866);
  void PrintLine(std::string_view cp866 = {});
  // PRINT of text from outside: control characters shown neutralised.
  void PrintOutside(std::string_view cp866);
  // The current row of the cursor as far as the console tracks it (1..25).
  int Row() const { return row_; }
  void Flush();

 private:
  // Writes the UTF-8 form of `cp866`, neutralised first when asked.
  void Put(std::string_view cp866, bool neutralise);

  std::FILE* out_;
  bool terminal_;
  int row_ = 1;
  int column_ = 1;
  int windowTop_ = 1;
  int windowBottom_ = 25;
};

}  // namespace platform
