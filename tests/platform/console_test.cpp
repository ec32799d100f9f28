#include "platform/console.h"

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
