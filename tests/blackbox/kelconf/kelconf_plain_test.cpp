// kelconf without a terminal: keys come from standard input, and what the
// screen holds at the end is written to standard output as plain lines.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "tests/blackbox/run_program.h"

namespace {

using blackbox::FromCp866;

bool Contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

std::string Kelconf() { return blackbox::BuildDir() + "/kelconf"; }

// The text of record `record` of a language file, as the menus show it
// (from the second character on), in UTF-8.
std::string RecordText(const std::string& lng, int record) {
  const std::size_t at = static_cast<std::size_t>(record - 1) * 128;
  const std::size_t length = static_cast<unsigned char>(lng[at]) |
                             (static_cast<std::size_t>(static_cast<unsigned char>(lng[at + 1])) << 8);
  return FromCp866(lng.substr(at + 3, length - 1));
}

class KelconfPlainTest : public ::testing::Test {
 protected:
  void SetUp() override {
    lng_ = ReadBuilt();
    home_.Write("kelvor.lng", lng_);
    home_.Write("kelvor.cfg", kConfig);
  }
  static std::string ReadBuilt() {
    std::string bytes;
    std::FILE* f = std::fopen((blackbox::BuildDir() + "/kelvor.lng").c_str(), "rb");
    if (f == nullptr) return bytes;
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;) bytes.append(buffer, n);
    std::fclose(f);
    return bytes;
  }
  blackbox::RunResult Run(const std::vector<std::string>& args, const std::string& keys) {
    return blackbox::Run(Kelconf(), args, home_.path(), {}, &keys, 30);
  }

  static constexpr const char* kConfig = "Address 2:5020/1\r\n";
  blackbox::TempHome home_;
  std::string lng_;
};

TEST_F(KelconfPlainTest, UsageSwitchPrintsBannerAndUsage) {
  const auto r = blackbox::Run(Kelconf(), {"-a", "/?"}, home_.path());
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.out,
            "                        Orm Kelvor v5.0a Setup Utility\n"
            "                 version of setup utility: 1.1  [06 Apr 2000]\n"
            "\n"
            "                       Usage: kelconf [-c<cfgfile>][-a]\n");
}

// The Linux conventions: --help and -h print what /? prints, --version the
// two title lines; no terminal, no home and no language file are needed, and
// nothing ends in the error trap.
TEST_F(KelconfPlainTest, LinuxHelpAndVersionOnlyPrint) {
  const auto usage = blackbox::Run(Kelconf(), {"/?"}, home_.path());
  ASSERT_EQ(usage.exitCode, 0);
  const std::string title =
      "                        Orm Kelvor v5.0a Setup Utility\n"
      "                 version of setup utility: 1.1  [06 Apr 2000]\n";
  const std::string empty;
  for (const std::map<std::string, std::string>& env :
       {std::map<std::string, std::string>{},
        std::map<std::string, std::string>{{"KELVOR_HOME", (home_ / "nowhere").string()}}}) {
    for (const char* word : {"--help", "-h"}) {
      const auto r = blackbox::Run(Kelconf(), {word}, home_.path(), env, &empty);
      EXPECT_EQ(r.exitCode, 0) << word << r.out;
      // The usage of /?, then what its switches do.
      EXPECT_EQ(r.out, usage.out +
                           "\n"
                           "  -c<cfgfile>  edit <cfgfile> instead of kelvor.cfg\n"
                           "  -a           alternative colours: light grey on black, for "
                           "monochrome\n"
                           "               screens and terminals where the blue desktop is hard "
                           "to read\n")
          << word;
    }
    const auto r = blackbox::Run(Kelconf(), {"--version"}, home_.path(), env, &empty);
    EXPECT_EQ(r.exitCode, 0) << r.out;
    EXPECT_EQ(r.out, title);
  }
  EXPECT_EQ(home_.Read("kelvor.cfg"), kConfig);
  EXPECT_EQ(home_.Read("kelvor.lng"), lng_);
  EXPECT_FALSE(home_.Exists("debug.res"));
}

TEST_F(KelconfPlainTest, EscOnTheBarAndNoEndsWithZeroAndLeavesTheFile) {
  const auto r = Run({}, "\x1bn");
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.out, "");  // the exit dialog clears the screen
  EXPECT_EQ(home_.Read("kelvor.cfg"), kConfig);
}

TEST_F(KelconfPlainTest, InputThatEndsReachesTheErrorTrapWithFive) {
  const auto r = Run({}, "k");
  EXPECT_EQ(r.exitCode, 5);
  EXPECT_TRUE(Contains(r.out, "         ошибка на устройстве: ")) << r.out;
  EXPECT_TRUE(Contains(r.out, "         описание ошибки: ")) << r.out;
  EXPECT_TRUE(Contains(r.out, "         код ошибки с последнего устройства:  0")) << r.out;
  EXPECT_TRUE(Contains(r.out, "         текущий сегмент кода:  0")) << r.out;
  // The screen at the end (the report is written over it from the cursor):
  // the KelConf menu was open.
  EXPECT_TRUE(Contains(r.out, RecordText(lng_, 462))) << r.out;  // its last item
  // Standard error says why: the input was no terminal.
  EXPECT_EQ(r.err,
            "kelconf needs a terminal of at least 80 columns and 25 rows: its input is no "
            "terminal (cron, a pipe) and ended\n");
}

// Input that is a terminal's never ends this way; one that the keys reach
// whole says nothing on standard error.
TEST_F(KelconfPlainTest, InputThatLastsSaysNothingOfTerminals) {
  const auto r = Run({}, "\x1bn");
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.err, "");
}

TEST_F(KelconfPlainTest, KeysOfStandardInputReachTheUsageBox) {
  home_.Write("OTHER.CFG", kConfig);
  // Each way ends in the Usage box of the KelConf menu; then the input ends.
  const std::vector<std::string> ways = {
      "k3",
      "k\x1b[B\x1b[B\r",                       // arrows as a terminal sends them
      "\x1b[B\x1bOB\x1bOB\n",                   // Down opens; application mode; LF is Enter
      "\x1b[C\x1b[D\x1b[B\x1b[A\x1b[A\x1b[A\x1b[A\r",  // over System and back; Up wraps
  };
  for (const std::string& keys : ways) {
    const auto r = Run({"-cother.cfg"}, keys);
    EXPECT_EQ(r.exitCode, 5);
    EXPECT_TRUE(Contains(r.out, "Processing file: 'OTHER.CFG'")) << r.out;
  }
}

TEST_F(KelconfPlainTest, LanguageFileFailuresEndWithTwo) {
  struct Case {
    std::string name;
    int record;         // 0: no file at all
    std::string text;
    std::string message;
  };
  const std::vector<Case> cases = {
      {"missing", 0, "", "Language file 'kelvor.lng' not found"},
      {"signature", 553, ";Orm Kelvor Setup ", "Language file 'kelvor.lng' corrupted or incorrect"},
      {"version", 554, ";Kelvor language v: 4", "Incorrect language file 'kelvor.lng' version"},
  };
  for (const Case& c : cases) {
    blackbox::TempHome home;
    home.Write("kelvor.cfg", kConfig);
    if (c.record != 0) {
      std::string bytes = lng_;
      const std::size_t at = static_cast<std::size_t>(c.record - 1) * 128;
      bytes[at] = static_cast<char>(c.text.size());
      bytes[at + 1] = 0;
      bytes.replace(at + 2, c.text.size(), c.text);
      home.Write("kelvor.lng", bytes);
    }
    const std::string none;
    const auto r = blackbox::Run(Kelconf(), {}, home.path(), {}, &none, 30);
    EXPECT_EQ(r.exitCode, 2) << c.name;
    EXPECT_EQ(r.out.substr(0, r.out.find_last_not_of(" \n") + 1), c.message) << c.name;
  }
}

TEST_F(KelconfPlainTest, BrokenMenuRecordIsReportedNotShown) {
  struct Case {
    std::string name;
    std::string bytes;
  };
  std::string tooLong = lng_;
  tooLong[456 * 128] = static_cast<char>(200);  // record 457 claims 200 bytes
  std::string truncated = lng_.substr(0, 558 * 128 + 5);  // ends inside the marker record
  for (const Case& c : {Case{"length above 126", tooLong}, Case{"cut short", truncated}}) {
    home_.Write("kelvor.lng", c.bytes);
    const auto r = Run({}, "");
    EXPECT_EQ(r.exitCode, 5) << c.name;
    EXPECT_TRUE(Contains(r.out, "         описание ошибки: ")) << c.name << r.out;
  }
}

}  // namespace

// Started from another directory with KELVOR_HOME, kelconf edits the home's
// configuration: it finds kelvor.lng and kelvor.cfg there and saves there.
TEST_F(KelconfPlainTest, KelvorHomeNamesTheDirectoryItWorksIn) {
  blackbox::TempHome elsewhere;
  const std::string keys = "\x1by";
  const auto r = blackbox::Run(Kelconf(), {}, elsewhere.path(),
                               {{"KELVOR_HOME", home_.path().string()}}, &keys, 30);
  EXPECT_EQ(r.exitCode, 0) << r.out;
  EXPECT_TRUE(home_.Exists("kelvor.bak"));
  EXPECT_NE(home_.Read("kelvor.cfg"), kConfig);
  EXPECT_FALSE(elsewhere.Exists("kelvor.cfg"));
}
