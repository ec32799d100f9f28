// The configuration reader as a whole: reports, ends of the run, the debug
// channel and DEBUG.RES, and damaged files.
#include <cstdlib>
#include <string>
#include <vector>

#include "common/text.h"
#include "config_fixture.h"
#include "server/config/config_reader.h"

namespace {

using config_test::ConfigFixture;
using Lines = std::vector<std::string>;

// Configuration lines (UTF-8) joined with CR LF, in code page 866.
std::string Cfg(const Lines& lines) {
  // Each line, the last one included, is converted by common::Cp and ends with CR LF, so an empty
  // Lines gives an empty file.
  std::string s;
  for (const auto& l : lines) s += common::Cp(l) + "\r\n";
  return s;
}

// The four head lines of a report about line `n` of kelvor.cfg.
Lines Head(int n) {
  // The expected text must match the reader's output byte for byte, including the two spaces
  // before the number and the blank lines around the report.
  return {"", "синтаксическая ошибка в строке  " + std::to_string(n), "    файла kelvor.cfg", ""};
}

// Joins the parts in the order given, so an expected debug listing can be built from report heads,
// report bodies and the closing lines.
Lines Concat(std::initializer_list<Lines> parts) {
  Lines all;
  for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

// These closing lines appear in every case below where the read returns, and in none where it ends
// the run.
const Lines kAllRight = {"", "Все в порядке"};

// Each test gets the fixture's fresh directory with its own run_, settings_ and output. Tests that
// check several configurations reset all of this by calling TearDown and then SetUp.
class ConfigReader : public ConfigFixture {
 protected:
  // Writes the bytes unchanged as kelvor.cfg, so tests can pass bare CR, LF or Ctrl-Z. The result
  // is read as the exit code when the reader ends the run, and as nullopt when ReadConfig returns.
  std::optional<int> ReadBytes(const std::string& bytes) {
    Write("kelvor.cfg", bytes);
    return Ends([&] { server::ReadConfig("kelvor.cfg", run_, settings_, *out_); });
  }
};

// what only labels a failing case. exit is nullopt when the read must return, and debug is the
// whole expected debug channel.
struct ReportCase {
  const char* what;
  Lines config;
  std::optional<int> exit;
  Lines debug;
};

TEST_F(ConfigReader, ReportsAndEndsAsTheFileAsks) {
  // The Latin "e" of "перeменной" is written as such in these texts.
  const std::vector<ReportCase> cases = {
      {"empty file", {}, std::nullopt, kAllRight},
      {"comments only", {"; one", "   ; two", ""}, std::nullopt, kAllRight},
      {"no equals sign",
       {"; comment", "KvName Robot"},
       std::nullopt,
       Concat({Head(2), {"отсутствует знак '=' ", "в строке: KvName Robot"}, kAllRight})},
      {"no equals sign before a comment",
       {"KvName Robot  ; the robot"},
       std::nullopt,
       Concat({Head(1), {"отсутствует знак '=' ", "в строке: KvName Robot  "}, kAllRight})},
      {"no equals sign with a tab",
       {"KvName\tRobot"},
       std::nullopt,
       Concat({Head(1),
               {"отсутствует знак '=' ", "в строке: KvName\tRobot",
                "Возможно мешает лишний символ табуляции"},
               kAllRight})},
      {"unknown key",
       {"", "Colour = Red"},
       std::nullopt,
       Concat({Head(2), {"неизвестной перeменной colour присвоено значение: red"}, kAllRight})},
      {"tab before the equals sign",
       {"KvName\t= Robot"},
       std::nullopt,
       Concat({Head(1), {"неизвестной перeменной kvname\t присвоено значение: robot"},
               kAllRight})},
      {"bad yes/no value",
       {"UseQueue=Maybe"},
       std::nullopt,
       Concat({Head(1), {"перeменной usequeue присвоено значение: maybe"}, kAllRight})},
      {"day size over 2 GB",
       {"MaxDaySize=3000000"},
       std::nullopt,
       Concat({{"", "Максимальный размер не может быть больше 2Гб ",
                " Maxdaysize измеряется в килобайтах"},
               Head(1),
               {"перeменной maxdaysize присвоено значение: 3000000"},
               kAllRight})},
      {"log level out of range",
       {"LogLevel=7"},
       std::nullopt,
       Concat({{"", "Значение параметра LogLevel должно быть 0,1,2 или 3"},
               Head(1),
               {"перeменной loglevel присвоено значение: 7"},
               kAllRight})},
      {"old FilePath form",
       {"FilePath=c:\\files"},
       std::nullopt,
       Concat({{"", "! обнаружен старый синтаксис параметра FilePath - желательно изменить! "},
               kAllRight})},
      {"unknown key before ExitOnUnknownVar",
       {"Colour=red", "ExitOnUnknownVar=yes"},
       std::nullopt,
       Concat({Head(1), {"неизвестной перeменной colour присвоено значение: red"}, kAllRight})},
      {"unknown key after ExitOnUnknownVar, bad value before it",
       {"ExitOnUnknownVar=yes", "UseQueue=1", "", "; x", "Colour=red", "Debug=maybe"},
       4,
       Concat({Head(2), {"перeменной usequeue присвоено значение: 1"}, Head(5),
               {"неизвестной перeменной colour присвоено значение: red"}})},
      {"no equals sign after ExitOnUnknownVar",
       {"ExitOnUnknownVar=Yes", "just words"},
       4,
       Concat({Head(2), {"отсутствует знак '=' ", "в строке: just words"}})},
      {"eleventh server name",
       {"KvName=1", "KvName=2", "KvName=3", "KvName=4", "KvName=5", "KvName=6", "KvName=7",
        "KvName=8", "KvName=9", "KvName=10", "KvName=11", "Colour=never read"},
       0,
       {"", "имен cервера может быть не более 10"}},
  };
  // All cases share one test body, so the fixture is reset by hand. TearDown comes first so that
  // the previous case's files and settings are gone before SetUp.
  for (const auto& c : cases) {
    TearDown();
    SetUp();
    EXPECT_EQ(ReadBytes(Cfg(c.config)), c.exit) << c.what;
    EXPECT_EQ(DebugLines(), c.debug) << c.what;
  }
}

// The report lines are also echoed to the screen, joined there with plain LF.
TEST_F(ConfigReader, ReportsReachTheScreenToo) {
  ReadBytes(Cfg({"Colour=red"}));
  const std::string screen = Screen();
  EXPECT_NE(screen.find("синтаксическая ошибка в строке  1\n    файла kelvor.cfg\n"),
            std::string::npos)
      << screen;
  EXPECT_NE(screen.find("неизвестной перeменной colour присвоено значение: red"),
            std::string::npos);
  // The closing lines go to the debug channel only.
  EXPECT_EQ(screen.find("Все в порядке"), std::string::npos);
}

// Blanks around the key and the value are dropped, and so is the trailing comment. Keys match in
// any letter case. A repeated KvName adds a second entry instead of replacing the first.
TEST_F(ConfigReader, BlanksAndCommentsAroundKeyAndValueAreRemoved) {
  EXPECT_EQ(ReadBytes(Cfg({"  LogLevel = 2 ; detail", "kvname=Robot", "KvName=Robot"})),
            std::nullopt);
  EXPECT_EQ(settings_.LogLevel, 2);
  EXPECT_EQ(settings_.KvName, (Lines{"Robot", "Robot"}));
  EXPECT_EQ(DebugLines(), kAllRight);
}

// nf1 is the run's debug channel, which the reader has open while it works.
TEST_F(ConfigReader, TheDebugChannelIsClosedAfterReading) {
  ReadBytes(Cfg({"LogLevel=1"}));
  EXPECT_FALSE(run_.nf1.IsOpen());
}

// The first KvName and FilePath lines replace what the tables already held instead of appending to
// it. The quoted part after the directory is not kept in the directory field.
TEST_F(ConfigReader, TablesAreFilledAfreshFromTheirFirstEntry) {
  settings_.KvName = {"left over"};
  settings_.FilePath = {{"c:\\old", ""}};
  ReadBytes(Cfg({"KvName=New", "FilePath=c:\\new 'N'"}));
  EXPECT_EQ(settings_.KvName, (Lines{"New"}));
  ASSERT_EQ(settings_.FilePath.size(), 1u);
  EXPECT_EQ(settings_.FilePath[0].directory, "c:\\new");
}

// KELVOR_HOME is removed so the home line on the screen is always the current-directory form, and
// it is put back afterwards.
TEST_F(ConfigReader, MissingFileEndsTheRunWithItsLines) {
  const char* home = std::getenv("KELVOR_HOME");
  // The value is copied before unsetenv, because the pointer that getenv returned may not stay
  // valid once the variable is removed.
  const std::string saved = home != nullptr ? home : "";
  ::unsetenv("KELVOR_HOME");
  EXPECT_EQ(Ends([&] { server::ReadConfig("NOTHERE.CFG", run_, settings_, *out_); }), 0);
  if (home != nullptr) ::setenv("KELVOR_HOME", saved.c_str(), 1);
  // The traditional line, then where it was looked for and how the home was
  // chosen (here without KELVOR_HOME, in the test's directory).
  const std::string screen = Screen();
  // The directory that was searched begins with "/", so an absolute path is printed.
  EXPECT_TRUE(screen.starts_with("\n Файл NOTHERE.CFG не найден \nИскали файл /")) << screen;
  EXPECT_TRUE(screen.ends_with("/NOTHERE.CFG\nДомашний каталог - текущий каталог (переменная "
                               "KELVOR_HOME не задана)\n"))
      << screen;
  // A missing file writes nothing to the debug channel.
  EXPECT_EQ(ReadFile("nf1.txt"), "");
}

// A table of 1000 entries is accepted whole, and entry 999 holds the last path.
TEST_F(ConfigReader, ThousandthPathIsAcceptedAndTheNextEndsTheRun) {
  std::string cfg;
  for (int i = 1; i <= 1000; ++i) cfg += "TopicPath=c:\\t" + std::to_string(i) + "\r\n";
  EXPECT_EQ(ReadBytes(cfg), std::nullopt);
  EXPECT_EQ(settings_.TopicPath.size(), 1000u);
  EXPECT_EQ(settings_.TopicPath[999].directory, "c:\\t1000");

  // The second read needs a fresh directory and empty settings, so that the table starts from zero
  // again.
  TearDown();
  SetUp();
  // The 1001st TopicPath ends the run with 0, and only the limit message reaches the debug
  // channel.
  EXPECT_EQ(ReadBytes(cfg + "TopicPath=c:\\t1001\r\n"), 0);
  EXPECT_EQ(DebugLines(), (Lines{"", "путей ббс может быть не более 1000"}));
}

// --- DEBUG.RES ----------------------------------------------------------------

class DebugFile : public ConfigReader {
 protected:
  // The fake time is set after the base SetUp, so every test here sees the same clock.
  void SetUp() override {
    ConfigReader::SetUp();
    ::setenv("KELVOR_FAKE_TIME", "2026-03-07 09:05:01", 1);
  }
  // This undoes the steps in the reverse order of SetUp.
  void TearDown() override {
    ::unsetenv("KELVOR_FAKE_TIME");
    ConfigReader::TearDown();
  }
  // The debug file begins with this header. The fake time appears in it as month-day-year, a
  // slash, then the time.
  const Lines kHeader = {std::string(79, '='),
                         "Debug file of Orm Kelvor 5.0 Alpha",
                         "03-07-2026/09:05:01",
                         "Подключенный конфигурационный файл: kelvor.cfg",
                         "Cостояние переменных:",
                         ""};
};

// Lines that come before OverwriteDebug, such as LogLevel and Debug, are not echoed into
// debug.res. Lines after it that contain '=' are echoed lowercased, even after their own report,
// as "colour=red" is. A line with no '=' gets only its report.
TEST_F(DebugFile, HeaderThenEveryLineWithAnEqualsSign) {
  EXPECT_EQ(ReadBytes(Cfg({"LogLevel=1", "Debug=Yes", "OverwriteDebug=yes", "KvName=Robot",
                           "words only", "Colour=Red"})),
            std::nullopt);
  EXPECT_EQ(settings_.Debug, 2);
  EXPECT_EQ(SplitLines(ReadFile("debug.res")),
            Concat({kHeader,
                    {"overwritedebug=yes", "kvname=robot"},
                    Head(5),
                    {"отсутствует знак '=' ", "в строке: words only"},
                    Head(6),
                    {"неизвестной перeменной colour присвоено значение: red", "colour=red"},
                    kAllRight}));
  // Nothing after the reopening reaches the former channel.
  EXPECT_EQ(ReadFile("nf1.txt"), "");
}

// With OverwriteDebug=no, the old content stays in front of the new header.
TEST_F(DebugFile, OverwriteNoAppendsAndOverwriteYesStartsAfresh) {
  Write("debug.res", "old\r\n");
  ReadBytes(Cfg({"Debug=yes", "OverwriteDebug=no"}));
  EXPECT_EQ(SplitLines(ReadFile("debug.res")),
            Concat({{"old"}, kHeader, {"overwritedebug=no"}, kAllRight}));

  // A second read in the same directory, this time with OverwriteDebug=yes, replaces the file
  // whole.
  ReadBytes(Cfg({"Debug=yes", "OverwriteDebug=yes"}));
  EXPECT_EQ(SplitLines(ReadFile("debug.res")), Concat({kHeader, {"overwritedebug=yes"}, kAllRight}));
}

// The file is only written when Debug=yes comes before OverwriteDebug. The report still goes to
// the usual channel.
TEST_F(DebugFile, NotWrittenUnlessDebugComesBeforeOverwriteDebug) {
  const std::vector<Lines> configs = {
      {"OverwriteDebug=yes", "Debug=yes"},
      {"Debug=yes"},
      {"Debug=no", "OverwriteDebug=yes"},
  };
  for (const auto& config : configs) {
    TearDown();
    SetUp();
    ReadBytes(Cfg(config));
    EXPECT_FALSE(std::filesystem::exists(home_ / "debug.res")) << config[0];
    EXPECT_EQ(DebugLines(), kAllRight) << config[0];
  }
}

// --- damaged files -------------------------------------------------------------

TEST_F(ConfigReader, LineEndsOfEveryKindCountAsLines) {
  const std::vector<std::string> configs = {
      "KvName=A\rKvName=B\rColour=x",
      "KvName=A\nKvName=B\nColour=x\n",
      "KvName=A\r\nKvName=B\r\nColour=x",
  };
  for (const auto& config : configs) {
    TearDown();
    SetUp();
    EXPECT_EQ(ReadBytes(config), std::nullopt);
    EXPECT_EQ(settings_.KvName, (Lines{"A", "B"}));
    EXPECT_EQ(DebugLines(),
              Concat({Head(3), {"неизвестной перeменной colour присвоено значение: x"}, kAllRight}));
  }
}

TEST_F(ConfigReader, EachLineIsTakenAfreshWhateverCameBefore) {
  // Lines of every form after one another, long before short: nothing of a
  // line is left over in the reading of the next; the last has no line end.
  const std::string longValue(5000, 'V');
  // The values run from 5000 bytes down to none. "Size=" has an empty value, "=Orphan" has an
  // empty key, and the last line has no line end.
  const std::string config = "Colour = " + longValue + "\r\n" + "Size=\r\n" +
                             "  KVNAME  =  Orm Kelvor  ; the robot\r\n" + "No equals\there\r\n" +
                             "=Orphan\r\n" + "kvname=B";
  EXPECT_EQ(ReadBytes(config), std::nullopt);
  // A KvName value keeps its letter case and its inner space. The reports show keys and values
  // lowercased.
  EXPECT_EQ(settings_.KvName, (Lines{"Orm Kelvor", "B"}));
  EXPECT_EQ(DebugLines(),
            Concat({Head(1),
                    {"неизвестной перeменной colour присвоено значение: " +
                     std::string(5000, 'v')},
                    Head(2),
                    {"неизвестной перeменной size присвоено значение: "},
                    Head(4),
                    {"отсутствует знак '=' ", "в строке: No equals\there",
                     "Возможно мешает лишний символ табуляции"},
                    Head(5),
                    {"неизвестной перeменной  присвоено значение: orphan"},
                    kAllRight}));
}

// 3 << 20 is 3145728 bytes for each of the two long lines.
TEST_F(ConfigReader, LinesOfMegabytesAreCutAndCountedOnce) {
  const std::string huge(3 << 20, 'a');
  EXPECT_EQ(ReadBytes("KvName=" + huge + "\r\n" + huge + "\r\nLogLevel=3"), std::nullopt);
  EXPECT_EQ(settings_.LogLevel, 3);
  ASSERT_EQ(settings_.KvName.size(), 1u);
  EXPECT_LT(settings_.KvName[0].size(), 40000u);
  const Lines debug = DebugLines();
  ASSERT_GE(debug.size(), 2u);
  EXPECT_EQ(debug[1], "синтаксическая ошибка в строке  2");
}

TEST_F(ConfigReader, BinaryGarbageIsReportedNotFatal) {
  // A fixed-seed linear congruential sequence, so that every run feeds the same 20000 bytes.
  std::string garbage;
  unsigned state = 12345;
  for (int i = 0; i < 20000; ++i) {
    state = state * 1103515245u + 12345u;
    // Takes bits 16 to 23 of the state as the next byte.
    const char byte = static_cast<char>((state >> 16) & 0xFF);
    // Ctrl-Z would end the file early (see the test below).
    garbage += byte == '\x1a' ? 'z' : byte;
  }
  // The line after the garbage must still be read as KvName, and the read must finish with the
  // closing lines.
  EXPECT_EQ(ReadBytes(garbage + "\r\nKvName=Robot\r\n"), std::nullopt);
  ASSERT_FALSE(settings_.KvName.empty());
  EXPECT_EQ(settings_.KvName.back(), "Robot");
  const Lines debug = DebugLines();
  ASSERT_GE(debug.size(), 2u);
  EXPECT_EQ(debug.back(), "Все в порядке");
}

// Ctrl-Z ends the file even in the middle of a line. "B" before it is kept, and "Colour" after it
// is never read, whether one Ctrl-Z or several come before it.
TEST_F(ConfigReader, CtrlZEndsTheFileAsOnDos) {
  const std::vector<std::string> configs = {
      "KvName=A\r\nKvName=B\x1a\r\nColour=x\r\n",
      "KvName=A\r\nKvName=B\r\n\x1a",
      "KvName=A\r\nKvName=B\r\n\x1a\x1a\x1a" "Colour=x",
  };
  for (const auto& config : configs) {
    TearDown();
    SetUp();
    EXPECT_EQ(ReadBytes(config), std::nullopt);
    EXPECT_EQ(settings_.KvName, (Lines{"A", "B"}));
    EXPECT_EQ(DebugLines(), kAllRight);
  }
}

// Values are stored as code page 866 bytes, with their letter case kept. Origin gets the " *
// Origin: " prefix added in front.
TEST_F(ConfigReader, CodePage866LettersInValuesAreKeptAsBytes) {
  ReadBytes(Cfg({"Origin=Станция Ёжик", "IgnoreName=Вася ПУПКИН", "KvName=Робот"}));
  EXPECT_EQ(settings_.Origin, " * Origin: " + common::Cp("Станция Ёжик"));
  EXPECT_EQ(settings_.IgnoreName, (Lines{common::Cp("Вася ПУПКИН")}));
  EXPECT_EQ(settings_.KvName, (Lines{common::Cp("Робот")}));
}

}  // namespace
