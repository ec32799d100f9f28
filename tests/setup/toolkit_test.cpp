// The screen model and the dialog toolkit on the headless back end.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/files/runtime_error.h"
#include "setup/screen/headless_backend.h"
#include "setup/screen/keys.h"
#include "setup/screen/screen.h"
#include "setup/screen/toolkit.h"

namespace setup {
namespace {

using namespace setup::keys;

// Each test gets a Screen drawn on a HeadlessBackend. Keys are scripted with backend.Press, and
// cells are read back from the screen. backend is declared before screen, so it is built first and
// the screen's reference to it is valid.
class ToolkitTest : public ::testing::Test {
 protected:
  HeadlessBackend backend;
  Screen screen{backend};

  // Every cell holds `c` in `fg` on `bg`.
  void Fill(unsigned char c, int fg, int bg) {
    // The colour is set before printing because PrintRepeated writes in the current colour. Each
    // row is started at column 1 and filled with kScreenColumns copies.
    screen.SetColour(fg, bg);
    for (int row = 1; row <= kScreenRows; ++row) {
      screen.Locate(row, 1);
      screen.PrintRepeated(c, kScreenColumns);
    }
  }
  // Row and column are streamed into every failure message so the failing cell is named.
  void ExpectCell(int row, int column, unsigned char c, int fg, int bg) {
    const Cell& cell = screen.At(row, column);
    EXPECT_EQ(cell.character, c) << "row " << row << " column " << column;
    EXPECT_EQ(cell.Foreground(), fg) << "row " << row << " column " << column;
    EXPECT_EQ(cell.Background(), bg) << "row " << row << " column " << column;
  }
};

// Printing "abcde" at row 24, column 78 puts "abc" in columns 78-80, and "de" wraps to row 25,
// column 1. A print that ends exactly at column 80 on row 25 does not scroll. Only PrintLine there
// moves every row up one and leaves row 25 blank.
TEST_F(ToolkitTest, WritesMoveTheCursorWrapPastColumn80AndNeverScrollAtTheEdge) {
  Fill('.', 7, 0);
  screen.Locate(24, 78);
  screen.Print("abcde");
  EXPECT_EQ(screen.TextAt(24, 78, 3), "abc");
  EXPECT_EQ(screen.TextAt(25, 1, 3), "de.");
  screen.Locate(25, 77);
  screen.Print("wxyz");  // up to column 80: no scroll
  EXPECT_EQ(screen.TextAt(25, 77, 4), "wxyz");
  EXPECT_EQ(screen.TextAt(1, 1, 3), "...");
  screen.PrintLine();  // a line end on row 25 scrolls like a terminal
  EXPECT_EQ(screen.TextAt(24, 77, 4), "wxyz");
  EXPECT_EQ(screen.TextAt(25, 1, 3), "   ");
}

// Each position lies one step past an edge: row 0, row 26, column 0 or column 81. Locate must
// throw RuntimeError with kIllegalFunctionCall, and ADD_FAILURE catches a call that returns
// normally. SaveScreen with buffer 7 must also throw.
TEST_F(ToolkitTest, PositionsOutsideTheScreenAreAnIllegalFunctionCall) {
  for (auto [row, column] : std::vector<std::pair<int, int>>{{0, 1}, {26, 1}, {1, 0}, {1, 81}}) {
    try {
      screen.Locate(row, column);
      ADD_FAILURE() << row << "," << column;
    } catch (const platform::RuntimeError& e) {
      EXPECT_EQ(e.number(), platform::err::kIllegalFunctionCall);
    }
  }
  EXPECT_THROW(screen.SaveScreen(7), platform::RuntimeError);
}

// The screen is saved to buffer 1, refilled, saved to buffer 2, and then both buffers are restored
// in turn. Getting 'a' and then 'b' back shows that each buffer holds its own image.
TEST_F(ToolkitTest, ScreenBuffersKeepTheirOwnCopies) {
  Fill('a', 7, 0);
  screen.SaveScreen(1);
  Fill('b', 1, 2);
  screen.SaveScreen(2);
  screen.RestoreScreen(1);
  ExpectCell(5, 5, 'a', 7, 0);
  screen.RestoreScreen(2);
  ExpectCell(5, 5, 'b', 1, 2);
}

// With top row 5, left column 10 and width 20, the frame spans columns 10-29 and rows 5-9, in the
// colour set before the call. The shadow covers column 30 for rows 6-9 and row 10 for columns
// 11-30.
TEST_F(ToolkitTest, WindowHasDoubleFrameInteriorAndShadowOverWhatLiesUnder) {
  Fill(176, 1, 7);
  screen.SetColour(15, 1);
  DrawWindow(screen, 5, 10, 4, 20, 14, 4, "");
  ExpectCell(5, 10, 201, 15, 1);
  ExpectCell(5, 11, 205, 15, 1);
  ExpectCell(5, 29, 187, 15, 1);
  ExpectCell(6, 10, 186, 15, 1);
  ExpectCell(7, 20, ' ', 15, 1);
  ExpectCell(8, 29, 186, 15, 1);
  ExpectCell(9, 10, 200, 15, 1);
  ExpectCell(9, 28, 205, 15, 1);
  ExpectCell(9, 29, 188, 15, 1);
  // Shadow: the pattern stays, in dark grey on black.
  for (int row = 6; row <= 9; ++row) ExpectCell(row, 30, 176, 8, 0);
  for (int column = 11; column <= 30; ++column) ExpectCell(10, column, 176, 8, 0);
  // Beside the shadow nothing changed.
  ExpectCell(5, 30, 176, 1, 7);
  ExpectCell(10, 10, 176, 1, 7);
  ExpectCell(11, 30, 176, 1, 7);
  ExpectCell(6, 31, 176, 1, 7);
  // After DrawWindow the current colour is the last two arguments, 14 on 4, so later prints use
  // that colour rather than the frame colour.
  EXPECT_EQ(screen.Foreground(), 14);
  EXPECT_EQ(screen.Background(), 4);
}

// Each case gives a left column, the title passed in, and the expected text with its starting
// column.
struct TitleCase {
  int left;
  std::string title;
  int column;         // where the shown title starts, 0 for none
  std::string shown;
};

class WindowTitleTest : public ToolkitTest, public ::testing::WithParamInterface<TitleCase> {};

// A width of 80 - left puts the right corner at column 79 in every case, so the top border runs
// from left+1 to 78. Without a title, that whole border keeps the frame code in the window colour.
// Otherwise the shown text is drawn in 14 on 4, with a border code before it. After it comes the
// corner when the text ends at column 78, and the border code otherwise. The cursor is left at row
// 4, column 1.
TEST_P(WindowTitleTest, TitleIsCutAndCentredOnTheScreen) {
  const TitleCase& c = GetParam();
  Fill('.', 7, 0);
  screen.SetColour(7, 1);
  DrawWindow(screen, 3, c.left, 5, 80 - c.left, 14, 4, c.title);
  if (c.column == 0) {
    for (int column = c.left + 1; column < 79; ++column) ExpectCell(3, column, 205, 7, 1);
    return;
  }
  EXPECT_EQ(screen.TextAt(3, c.column, static_cast<int>(c.shown.size())), c.shown);
  EXPECT_EQ(screen.At(3, c.column).Foreground(), 14);
  EXPECT_EQ(screen.At(3, c.column).Background(), 4);
  EXPECT_EQ(screen.At(3, c.column - 1).character, 205);
  const int after = c.column + static_cast<int>(c.shown.size());
  EXPECT_EQ(screen.At(3, after).character, after == 79 ? 187 : 205);
  EXPECT_EQ(screen.Row(), 4);
  EXPECT_EQ(screen.Column(), 1);
}

// The title is centred on the 80-column screen, not on the window. In the last two cases the
// window is too narrow for any title text.
INSTANTIATE_TEST_SUITE_P(
    Titles, WindowTitleTest,
    ::testing::Values(TitleCase{15, " Help ", 37, " Help "},               // (80-6)/2
                      TitleCase{10, "abc", 38, "abc"},                     // 38.5 to even 38
                      TitleCase{10, "abcde", 38, "abcde"},                 // 37.5 to even 38
                      TitleCase{30, "0123456789abcdefghij", 32, "0123456789abcdef"},  // cut to 16
                      TitleCase{37, "abcdef", 39, "ab"},                   // cut to 2
                      TitleCase{40, " Title ", 0, ""},                     // no title at all
                      TitleCase{45, " T ", 0, ""}));

// "Wrong Name" has 10 characters and starts at 40 - 5 = 35. "abc" starts at 40 - 3/2 = 39, using
// integer halving, and the empty text starts at 40. PrintCentered ignores the cursor's column 70
// but keeps its row 17, and it leaves the cursor at the start of row 18.
TEST_F(ToolkitTest, PrintCenteredStartsAt40MinusHalfTheLength) {
  struct Case {
    std::string text;
    int column;
  };
  for (const Case& c : {Case{"Wrong Name", 35}, Case{"abc", 39}, Case{"", 40}}) {
    Fill('.', 7, 0);
    screen.Locate(17, 70);
    screen.SetColour(4, 2);
    PrintCentered(screen, c.text);
    EXPECT_EQ(screen.TextAt(17, c.column, static_cast<int>(c.text.size())), c.text);
    // The cell just before the text must keep the fill, so nothing is written left of the start.
    EXPECT_EQ(screen.At(17, c.column - 1).character, '.');
    EXPECT_EQ(screen.Row(), 18);
    EXPECT_EQ(screen.Column(), 1);
  }
}

// Item i sits on row 5 + i - 1. The first call highlights item 1, 6 cells at row 5, with
// background 2 and the text unchanged. The second call, with previous 1 and current 3, puts row 5
// back to 0 on 7 and highlights row 7. Row 6 is left alone.
TEST_F(ToolkitTest, HighlightRowRecoloursWithoutChangingText) {
  Fill('.', 7, 0);
  screen.SetColour(0, 7);
  for (int row = 5; row <= 7; ++row) {
    screen.Locate(row, 10);
    screen.Print("item " + std::to_string(row));
  }
  HighlightRow(screen, 5, 10, 6, 0, 1);
  ExpectCell(5, 10, 'i', 0, 2);
  ExpectCell(5, 15, '5', 0, 2);
  ExpectCell(5, 16, '.', 7, 0);  // only width cells
  HighlightRow(screen, 5, 10, 6, 1, 3);
  ExpectCell(5, 10, 'i', 0, 7);
  ExpectCell(6, 10, 'i', 0, 7);
  ExpectCell(7, 10, 'i', 0, 2);
  EXPECT_EQ(screen.TextAt(7, 10, 6), "item 7");
}

// DrawSunkenFrame(screen, 5, 10, 1, 20) draws rows 5-7 and columns 10-30. The top and left edges
// are in colour 0, and the bottom and right edges in 15. The top-right corner is 15 and the
// bottom-left corner is 0. The interior and the cells outside keep their fill.
TEST_F(ToolkitTest, SunkenFrameIsBlackTopLeftAndWhiteBottomRight) {
  Fill(' ', 0, 7);
  DrawSunkenFrame(screen, 5, 10, 1, 20);
  ExpectCell(5, 10, 218, 0, 7);
  ExpectCell(5, 11, 196, 0, 7);
  ExpectCell(5, 29, 196, 0, 7);
  ExpectCell(5, 30, 191, 15, 7);
  ExpectCell(6, 10, 179, 0, 7);
  ExpectCell(7, 10, 192, 0, 7);
  ExpectCell(6, 30, 179, 15, 7);
  ExpectCell(7, 11, 196, 15, 7);
  ExpectCell(7, 29, 196, 15, 7);
  ExpectCell(7, 30, 217, 15, 7);
  ExpectCell(6, 20, ' ', 0, 7);
  ExpectCell(8, 10, ' ', 0, 7);
}

struct YesNoCase {
  std::vector<std::string> keys;
  std::string answer;
};

class AskYesNoTest : public ToolkitTest, public ::testing::WithParamInterface<YesNoCase> {};

// Every scripted key must be used up, and the screen must equal the saved image afterwards, with
// BrownShownWhite off. The frame shown just before the 5-tick pause has the chosen button moved
// one column right, so yes is at column 23 and no at 44. The vacated column gets background 4, the
// marker moves to column+1 on colour 6, and row 14 under the button turns blank.
TEST_P(AskYesNoTest, AnswersByLetterOrBySelectedButtonAndRestoresTheScreen) {
  Fill(176, 1, 7);
  const ScreenImage before = screen.Cells();
  for (const auto& key : GetParam().keys) backend.Press(key);
  EXPECT_EQ(AskYesNo(screen, "Save changes ? Y/N"), GetParam().answer);
  EXPECT_EQ(backend.KeysLeft(), 0u);
  EXPECT_TRUE(screen.Cells() == before);
  EXPECT_FALSE(screen.BrownShownWhite());
  EXPECT_EQ(backend.PausedTicks(), 5);
  // Shown just before the pause: the chosen button pressed in.
  const auto& shown = backend.LastShown();
  const int column = GetParam().answer == "y" ? 23 : 44;
  EXPECT_EQ(shown.At(13, column).character, ' ');
  EXPECT_EQ(shown.At(13, column).Background(), 4);
  EXPECT_EQ(shown.At(13, column + 1).character, 16);
  EXPECT_EQ(shown.At(13, column + 1).Background(), 6);
  EXPECT_EQ(shown.At(14, column + 1).character, ' ');
  EXPECT_EQ(shown.At(14, column + 11).character, ' ');
  EXPECT_TRUE(shown.brownShownWhite);
}

// The keys "x", Up and Esc change nothing. Left and Right select yes and no, and Enter then
// answers with the selected button.
INSTANTIATE_TEST_SUITE_P(
    Keys, AskYesNoTest,
    ::testing::Values(YesNoCase{{"y"}, "y"}, YesNoCase{{"Y"}, "y"}, YesNoCase{{"n"}, "n"},
                      YesNoCase{{"N"}, "n"},
                      YesNoCase{{kEnter, kEnter, "n"}, "n"},       // Enter needs a selection
                      YesNoCase{{kLeft, kEnter}, "y"}, YesNoCase{{kRight, kEnter}, "n"},
                      YesNoCase{{kLeft, kRight, kEnter}, "n"},
                      YesNoCase{{kRight, "y"}, "y"},               // letters work at once
                      YesNoCase{{"x", kUp, kEsc, "Y"}, "y"}));

// onKeyRead receives a snapshot at each key read, so the two keys give two snapshots. seen[0] is
// taken before any key, and seen[1] after Left. The box frame spans rows 10-15 and columns 13-66
// in 7 on 4, and its shadow covers column 67 for rows 11-16 and row 16 from column 13. The yes
// button spans columns 23-33 and the no button 44-53, each with shadow codes one column right and
// one row below.
TEST_F(ToolkitTest, YesNoBoxLayoutWhileOpen) {
  Fill(176, 1, 7);
  backend.Press({kLeft, "n"});
  std::vector<HeadlessBackend::Shown> seen;
  backend.onKeyRead = [&](const HeadlessBackend::Shown& s, const std::string&) { seen.push_back(s); };
  AskYesNo(screen, "Prompt");
  ASSERT_EQ(seen.size(), 2u);
  const auto& open = seen[0];
  EXPECT_EQ(open.At(10, 13).character, 218);
  EXPECT_EQ(open.At(10, 14).character, 196);
  EXPECT_EQ(open.At(10, 66).character, 191);
  EXPECT_EQ(open.At(10, 13).Foreground(), 7);
  EXPECT_EQ(open.At(10, 13).Background(), 4);
  EXPECT_EQ(open.At(15, 13).character, 192);
  EXPECT_EQ(open.At(15, 66).character, 217);
  EXPECT_EQ(open.At(11, 37).character, 'P');  // "Prompt" centred: 40 - 3
  for (int row = 11; row <= 15; ++row) EXPECT_EQ(open.At(row, 67).character, 219);
  EXPECT_EQ(open.At(16, 13).character, 219);
  EXPECT_EQ(open.At(16, 67).character, 219);
  EXPECT_EQ(open.At(16, 12).character, 176);
  EXPECT_EQ(open.At(13, 23).character, 16);
  EXPECT_EQ(open.At(13, 33).character, 17);
  EXPECT_EQ(open.At(13, 23).Background(), 7);
  EXPECT_EQ(open.At(13, 34).character, 220);
  EXPECT_EQ(open.At(14, 24).character, 223);
  EXPECT_EQ(open.At(14, 34).character, 223);
  EXPECT_EQ(open.At(13, 44).character, 16);
  EXPECT_EQ(open.At(13, 53).character, 17);
  EXPECT_EQ(open.At(13, 54).character, 220);
  EXPECT_EQ(open.At(14, 54).character, 223);
  EXPECT_TRUE(open.brownShownWhite);
  // After Left the yes button is selected: black on colour 6.
  EXPECT_EQ(seen[1].At(13, 23).Background(), 6);
  EXPECT_EQ(seen[1].At(13, 44).Background(), 7);
}

// ShowWrongName uses the one key "x" and restores the screen. The snapshot taken at that key read
// shows a window on rows 16-18, columns 27-50, with the title from column 37 in 4 on 2. "Wrong
// Name" starts at column 35 on row 17, which matches PrintCentered's 40 - 10/2.
TEST_F(ToolkitTest, WrongNameBoxWaitsForAKeyAndRestores) {
  Fill(176, 1, 7);
  const ScreenImage before = screen.Cells();
  backend.Press("x");
  HeadlessBackend::Shown open;
  backend.onKeyRead = [&](const HeadlessBackend::Shown& s, const std::string&) { open = s; };
  ShowWrongName(screen);
  EXPECT_TRUE(screen.Cells() == before);
  EXPECT_EQ(open.At(16, 27).character, 201);
  EXPECT_EQ(open.At(18, 50).character, 188);
  EXPECT_EQ(open.At(16, 36).character, ' ');
  EXPECT_EQ(open.At(16, 37).character, 'E');
  EXPECT_EQ(open.At(16, 37).Foreground(), 4);
  EXPECT_EQ(open.At(16, 37).Background(), 2);
  std::string text;
  for (int column = 35; column < 45; ++column) text += static_cast<char>(open.At(17, column).character);
  EXPECT_EQ(text, "Wrong Name");
  EXPECT_EQ(open.At(17, 35).Foreground(), 4);
  EXPECT_EQ(open.At(17, 35).Background(), 2);
  EXPECT_EQ(open.At(19, 51).Foreground(), 8);  // shadow corner
}

// Each case gives the item count, the current item before the call, the keys, the expected return
// value and the current item afterwards.
struct PickCase {
  int count;
  int current;
  std::vector<std::string> keys;
  int result;
  int currentAfter;
};

class PickOptionTest : public ToolkitTest, public ::testing::WithParamInterface<PickCase> {};

// Item i is drawn on row 4 + i from column 10. Afterwards only the current item's row has
// background 2, and every other row is back to 7.
TEST_P(PickOptionTest, MovesAroundTheRowsAndAnswers) {
  const PickCase& c = GetParam();
  screen.SetColour(0, 7);
  screen.Clear();
  for (const auto& key : c.keys) backend.Press(key);
  int current = c.current;
  int previous = 0;
  EXPECT_EQ(PickOption(screen, 5, 10, 8, c.count, current, previous), c.result);
  EXPECT_EQ(current, c.currentAfter);
  EXPECT_EQ(backend.KeysLeft(), 0u);
  for (int item = 1; item <= c.count; ++item) {
    EXPECT_EQ(screen.At(4 + item, 10).Background(), item == c.currentAfter ? 2 : 7) << item;
  }
}

// Up from item 1 wraps to the last item, and Down from the last item wraps to 1. Esc returns 0 but
// keeps the moved current item 3. In the last case "x", PgDn and Left are ignored.
INSTANTIATE_TEST_SUITE_P(
    Keys, PickOptionTest,
    ::testing::Values(PickCase{3, 1, {kEnter}, 1, 1}, PickCase{3, 1, {kUp, kEnter}, 3, 3},
                      PickCase{3, 3, {kDown, kEnter}, 1, 1},
                      PickCase{3, 1, {kDown, kDown, kEnter}, 3, 3},
                      PickCase{3, 2, {kDown, kEsc}, 0, 3},
                      PickCase{4, 2, {"x", kPgDn, kLeft, kDown, kEnter}, 3, 3}));

// The topic passed to helpHandler depends on HelpTopicBase and the highlighted item. Base 5 with
// item 1 gives 6, base 15 with item 3 gives 18, and base 38 with item 2 gives 40. Base 15 with
// item 4 gives 71, so the topic is not always base plus item. Esc then ends the pick.
TEST_F(ToolkitTest, PickOptionF1ShowsTheTopicOfTheHighlightedOption) {
  struct Case {
    int base;
    int current;
    int topic;
  };
  for (const Case& c : {Case{5, 1, 6}, Case{15, 4, 71}, Case{15, 3, 18}, Case{38, 2, 40}}) {
    std::vector<int> topics;
    screen.helpHandler = [&](int topic) { topics.push_back(topic); };
    screen.HelpTopicBase = c.base;
    backend.Press({kF1, kEsc});
    int current = c.current;
    int previous = 0;
    PickOption(screen, 5, 10, 8, 4, current, previous);
    EXPECT_EQ(topics, std::vector<int>{c.topic}) << c.base << "/" << c.current;
  }
}

class PickListRowTest : public ToolkitTest, public ::testing::WithParamInterface<PickCase> {};

// Up and Down move within the list, and Enter returns the row, so 5 becomes 7 or 4. Other keys
// return a value and leave current as it was. Down on row 10 of 10 returns 80, Up on row 1 returns
// 72, Esc 27, Ins 82, End 79, Home 71, Del 83, PgUp 73 and PgDn 81. "q" and Left are ignored.
TEST_P(PickListRowTest, AnswersRowsAndScrollKeys) {
  const PickCase& c = GetParam();
  for (const auto& key : c.keys) backend.Press(key);
  int current = c.current;
  int previous = 0;
  EXPECT_EQ(PickListRow(screen, 5, 10, 30, c.count, current, previous), c.result);
  EXPECT_EQ(current, c.currentAfter);
  EXPECT_EQ(backend.KeysLeft(), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, PickListRowTest,
    ::testing::Values(PickCase{10, 10, {kDown}, 80, 10}, PickCase{10, 1, {kUp}, 72, 1},
                      PickCase{10, 5, {kDown, kDown, kEnter}, 7, 7},
                      PickCase{10, 5, {kUp, kEnter}, 4, 4}, PickCase{10, 3, {kEsc}, 27, 3},
                      PickCase{10, 3, {kIns}, 82, 3}, PickCase{10, 3, {kEnd}, 79, 3},
                      PickCase{10, 3, {kHome}, 71, 3}, PickCase{10, 3, {kDel}, 83, 3},
                      PickCase{10, 3, {kPgUp}, 73, 3}, PickCase{10, 3, {kPgDn}, 81, 3},
                      PickCase{10, 3, {"q", kLeft, kEnter}, 3, 3}));

// F1 calls helpHandler only when HelpTopicBase is 999, and then with topic 23 for row 2. With base
// 5 nothing is called. In both cases Enter still returns row 2.
TEST_F(ToolkitTest, PickListRowHelpOnlyForTheTopicList) {
  for (int base : {999, 5}) {
    std::vector<int> topics;
    screen.helpHandler = [&](int topic) { topics.push_back(topic); };
    screen.HelpTopicBase = base;
    backend.Press({kF1, kEnter});
    int current = 2;
    int previous = 0;
    EXPECT_EQ(PickListRow(screen, 5, 10, 30, 10, current, previous), 2);
    EXPECT_EQ(topics, base == 999 ? std::vector<int>{23} : std::vector<int>{});
  }
}

// Only -1 gives "Yes" and only 0 gives "No ", which is padded to three characters. Every other
// value gives the empty text.
TEST(YesNoTextTest, TrueFalseAndAnythingElse) {
  EXPECT_EQ(YesNoText(-1), "Yes");
  EXPECT_EQ(YesNoText(0), "No ");
  EXPECT_EQ(YesNoText(1), "");
  EXPECT_EQ(YesNoText(5), "");
}

// With no scripted keys, WaitKey throws KeyScriptExhausted, and AskYesNo lets it pass through. A
// test that scripts too few keys therefore fails instead of blocking.
TEST_F(ToolkitTest, AnEmptyKeyScriptEndsTheDialogInsteadOfHanging) {
  EXPECT_THROW(screen.WaitKey(), KeyScriptExhausted);
  EXPECT_THROW(AskYesNo(screen, "?"), KeyScriptExhausted);
}

}  // namespace
}  // namespace setup
