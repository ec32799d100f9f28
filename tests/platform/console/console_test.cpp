#include "platform/console/console.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

// A console writing to a temporary file, and what it wrote.
class ConsoleTest : public ::testing::Test {
 protected:
  void SetUp() override { file_ = std::tmpfile(); }
  void TearDown() override { std::fclose(file_); }

  std::string Written() {
    std::fflush(file_);
    std::rewind(file_);
    std::string text;
    int c;
    while ((c = std::fgetc(file_)) != EOF) text += static_cast<char>(c);
    return text;
  }

  // Everything the server does to a screen in one run.
  void UseEverything(platform::Console& console) {
    console.Clear();
    console.SetColour(platform::kYellow, platform::kBlue);
    console.Locate(3, 10);
    console.Print("\x8f\xe0\xa8");  // "При"
    console.PrintLine(" 1");
    console.SetScrollWindow(5, 24);
    console.PrintOutside("name\x1b[2J\x07");
    console.PrintLine();
    console.Flush();
  }

  std::FILE* file_ = nullptr;
};

TEST_F(ConsoleTest, PlainModeWritesUtf8LinesWithoutEscapes) {
  platform::Console console(file_, false);
  UseEverything(console);
  EXPECT_EQ(Written(), "При 1\nname?[2J?\n");
  EXPECT_FALSE(console.IsTerminal());
}

TEST_F(ConsoleTest, TerminalModeDrawsWithAnsiSequences) {
  platform::Console console(file_, true);
  UseEverything(console);
  EXPECT_EQ(Written(),
            "\x1b[2J\x1b[H"         // clear and home
            "\x1b[0;93;44m"         // yellow (bright brown) on blue
            "\x1b[3;10H"            // row 3, column 10
            "При 1\n"
            "\x1b[5;24r\x1b[5;1H"   // scrolling window, cursor at its top
            "name?[2J?\n");
}

// Text from outside: printable ASCII goes out as it is, control bytes and
// DEL become "?", the upper half of code page 866 becomes UTF-8.
TEST_F(ConsoleTest, OutsideTextIsNeutralisedAndConverted) {
  struct Case {
    std::string cp866;
    std::string shown;
  } cases[] = {
      {"Plain 0~ text", "Plain 0~ text"},
      // longer than the piece converted at a time, a Cyrillic letter and a
      // control byte on either side of the piece's end
      {std::string(255, 'a') + "\x8f\x01\x8f", std::string(255, 'a') + "П?П"},
      {std::string(600, '\xa8'), [] {
         std::string s;
         for (int i = 0; i < 600; ++i) s += "и";
         return s;
       }()},
      {"tab\there", "tab?here"},
      {"del\x7f", "del?"},
      {"\x1f\x20", "? "},
      {"\xff.", "\xc2\xa0."},        // byte 255: a non-breaking space
      {"\x8f\xe0\xa8\x01", "При?"},
  };
  for (const Case& c : cases) {
    std::FILE* file = std::tmpfile();
    platform::Console console(file, false);
    console.PrintOutside(c.cp866);
    console.Flush();
    std::rewind(file);
    std::string shown;
    int ch;
    while ((ch = std::fgetc(file)) != EOF) shown += static_cast<char>(ch);
    std::fclose(file);
    EXPECT_EQ(shown, c.shown) << c.cp866;
  }
}

TEST_F(ConsoleTest, ColoursFollowTheDosOrder) {
  platform::Console console(file_, true);
  struct Case {
    int foreground;
    int background;
    const char* sgr;
  } cases[] = {
      {platform::kBlack, platform::kLightGray, "\x1b[0;30;47m"},
      {platform::kRed, platform::kCyan, "\x1b[0;31;46m"},
      {platform::kBrown, platform::kMagenta, "\x1b[0;33;45m"},
      {platform::kLightGreen, platform::kRed, "\x1b[0;92;41m"},
      {platform::kWhite, platform::kYellow, "\x1b[0;97;43m"},  // bright backgrounds lose brightness
  };
  std::string expected;
  for (const auto& c : cases) {
    console.SetColour(c.foreground, c.background);
    expected += c.sgr;
  }
  EXPECT_EQ(Written(), expected);
}

TEST_F(ConsoleTest, RowFollowsLinesWithinTheWindow) {
  platform::Console console(file_, false);
  console.SetScrollWindow(20, 22);
  EXPECT_EQ(console.Row(), 20);
  for (int i = 0; i < 5; ++i) console.PrintLine("x");
  EXPECT_EQ(console.Row(), 22);  // the window scrolls; the cursor stays on its last row
  console.Locate(2, 1);
  EXPECT_EQ(console.Row(), 2);
}

}  // namespace
