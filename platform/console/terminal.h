#pragma once
// The setup program's terminal. Interactive mode (standard input and output
// are terminals, TERM set and not "dumb"): an 80x25 screen of code page 866
// cells drawn through ncurses at the top-left of the terminal, with 16
// foreground and 8 background colours, keys read as the DOS key codes of
// the setup program, a clear message on a terminal smaller than 80x25 and a
// redraw after every resize. Plain mode (no terminal): nothing is drawn and
// keys are read as bytes from standard input; its end raises RuntimeError 62.
#include <array>
#include <memory>
#include <string>

namespace platform {

// One screen cell: a code page 866 character and a DOS colour attribute
// (foreground 0..15 in the low nibble, background 0..7 above it).
struct TerminalCell {
  unsigned char character = ' ';
  unsigned char attribute = 0x07;
};

inline constexpr int kTerminalRows = 25;
inline constexpr int kTerminalColumns = 80;
using TerminalImage = std::array<TerminalCell, kTerminalRows * kTerminalColumns>;

struct TerminalFrame {
  TerminalImage cells;
  int cursorRow = 1;     // 1..25
  int cursorColumn = 1;  // 1..80
  bool cursorVisible = false;
  bool brownShownWhite = false;  // colour 6 drawn white (palette change)
};

class Terminal {
 public:
  Terminal();
  ~Terminal();  // leaves screen mode
  Terminal(const Terminal&) = delete;
  Terminal& operator=(const Terminal&) = delete;

  // Whether this process runs on an interactive terminal (see above).
  static bool Interactive();

  // Enters screen mode (interactive) or plain mode; with `screenMode`
  // false always plain mode (nothing is drawn).
  void Start(bool screenMode = true);
  // Leaves screen mode; the terminal is as it was before Start.
  void Stop();
  bool IsInteractive() const;

  // Shows a frame; only cells that changed since the last one are drawn.
  void Show(const TerminalFrame& frame);

  // A key as the setup program codes it: one character, or character 0 and
  // the scan code. timeoutMs < 0 waits; otherwise an empty text when no key
  // came within the time. Typed Cyrillic letters arrive as code page 866.
  std::string ReadKey(int timeoutMs);
  // Throws away keys already typed.
  void DiscardTypedKeys();
  void Pause(int milliseconds);
  // Waits up to `milliseconds` for a key; a key ends the wait early and is
  // thrown away. Plain mode: no wait (nobody reads the screen).
  void PauseForKey(int milliseconds);

  // Out of screen mode for an interactive shell, and back (redrawn whole).
  void Suspend();
  void Resume();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// Writes the characters of the screen as plain UTF-8 lines to standard
// output: rows 1 to the last one that is not blank (at least `rows` rows),
// trailing blanks cut. What stays visible after leaving screen mode (the end
// of the program, the command shell), as the text screen kept it.
void PrintScreenText(const TerminalImage& cells, int rows = 0);

// The DOS screen glyph of a code page 866 byte: the Unicode character shown
// in a text-mode cell (bytes below 32 and 127 show their symbols).
char32_t ScreenGlyph(unsigned char cp866);

}  // namespace platform
