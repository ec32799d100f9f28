// freq.cfg: every key, the defaults, and bad lines named while the rest
// still counts.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/text.h"
#include "platform/files/dos_path.h"
#include "server/config/freq_config.h"
#include "tests/server/support/temp_dir.h"

namespace {

using server::FreqConfig;
using server::FreqConfigProblem;
using server::kNoLimit;

// These areas are numbered from 1 by AreaPasswordOf. The second area is written as a host path,
// the first as a DOS path.
const std::vector<server::PathEntry> kAreas = {{"c:\\fido\\files", "Files"},
                                               {"/srv/fido/Private", "Private"}};

// The overload used here has no directory-completion argument, so relative directories are not
// completed against a home.
FreqConfig Parse(const std::string& text, std::vector<FreqConfigProblem>& problems) {
  return server::ParseFreqConfig(text, kAreas, problems);
}

// Without the file, every field takes its default and no problem is recorded. The default byte
// limit is 5 * 1024 * 1024 = 5242880.
TEST(FreqConfig, DefaultsWithoutTheFile) {
  std::vector<FreqConfigProblem> problems;
  const FreqConfig none = server::ReadFreqConfig("/nonexistent/freq.cfg", kAreas, problems);
  EXPECT_FALSE(none.present);
  EXPECT_TRUE(problems.empty());
  EXPECT_TRUE(none.magic.empty());
  EXPECT_EQ(none.wildcardFiles, 10);
  EXPECT_EQ(none.badPasswords, 3);
  EXPECT_TRUE(none.unprotectedAllowed);
  EXPECT_TRUE(none.report);
  EXPECT_EQ(none.reportTemplate, "kvfreq.tpl");
  const server::SessionLimits limits = none.LimitsFor("2:5020/2");
  EXPECT_EQ(limits.files, 10);
  EXPECT_EQ(limits.bytes, 5 * 1024 * 1024);
  // An empty file is a file: present, every default.
  EXPECT_TRUE(Parse("", problems).present);
  EXPECT_TRUE(problems.empty());
}

// Keys match in any letter case. Magic names, file names in Password lines and ReportTemplate are
// lowercased. A ";" after a blank starts a comment. A value of -1 becomes kNoLimit.
TEST(FreqConfig, EveryKeyWithoutRegardToCase) {
  std::vector<FreqConfigProblem> problems;
  const FreqConfig c = Parse(
      "; a comment line\r\n"
      "MAGIC NodeList /srv/nodelist/nodelist.* /srv/nodelist/nodediff.*\r\n"
      "magic tools c:\\fido\\tools.zip   ; the tools\r\n"
      "Password Secret.ZIP Pa;ss\r\n"
      "\tpassword nodelist NL\r\n"
      "AreaPassword /SRV/fido/private/ priv\r\n"
      "Limit 2:5020/* Files 20 Bytes 1000000\r\n"
      "Limit 2:* bytes -1\r\n"
      "Limit * Files 1\r\n"
      "WildcardFiles 3\r\n"
      "badpasswords -1\r\n"
      "Unprotected REFUSE\r\n"
      "Report no\r\n"
      "ReportTemplate MyFreq.TPL\r\n",
      problems);
  EXPECT_TRUE(problems.empty()) << problems.front().what;
  ASSERT_EQ(c.magic.size(), 2u);
  EXPECT_EQ(c.magic[0].name, "nodelist");
  EXPECT_EQ(c.magic[0].paths,
            (std::vector<std::string>{"/srv/nodelist/nodelist.*", "/srv/nodelist/nodediff.*"}));
  // FindMagic looks up a name in any letter case and returns a pointer into magic. A prefix such
  // as "tool" does not match.
  EXPECT_EQ(c.FindMagic("NODELIST"), &c.magic[0]);
  EXPECT_EQ(c.FindMagic("TOOLS")->paths, std::vector<std::string>{"c:\\fido\\tools.zip"});
  EXPECT_EQ(c.FindMagic("tool"), nullptr);
  ASSERT_NE(c.PasswordOf("secret.zip"), nullptr);
  EXPECT_EQ(*c.PasswordOf("SECRET.zip"), "Pa;ss");  // a ";" inside a word is no comment
  EXPECT_EQ(*c.PasswordOf("NodeList"), "NL");
  EXPECT_EQ(c.PasswordOf("other.zip"), nullptr);
  // Neither area exists: the line names the second by its host path, letter
  // case and a trailing separator not regarded.
  ASSERT_NE(c.AreaPasswordOf(2), nullptr);
  EXPECT_EQ(*c.AreaPasswordOf(2), "priv");
  EXPECT_EQ(c.AreaPasswordOf(1), nullptr);
  EXPECT_EQ(c.unknownAreas, 0);
  EXPECT_EQ(c.wildcardFiles, 3);
  EXPECT_EQ(c.badPasswords, kNoLimit);
  EXPECT_FALSE(c.unprotectedAllowed);
  EXPECT_FALSE(c.report);
  EXPECT_EQ(c.reportTemplate, "myfreq.tpl");
}

// The first rule in file order that matches the address decides. A part the rule leaves out keeps
// its default, so "2:* Bytes 7" gives 10 files, and a value of 0 stays 0.
TEST(FreqConfig, FirstMatchingLimitRuleAndItsDefaults) {
  std::vector<FreqConfigProblem> problems;
  const FreqConfig c = Parse(
      "Limit 2:5020/2.* Files -1 Bytes -1\n"
      "Limit 2:5020/* Files 20 Bytes 1000000\n"
      "Limit 2:* Bytes 7\n"
      "Limit 1:* Files 0\n",
      problems);
  ASSERT_TRUE(problems.empty());
  const struct {
    const char* address;
    std::int64_t files, bytes;
  } cases[] = {
      {"2:5020/2.7", kNoLimit, kNoLimit},
      {"2:5020/2", kNoLimit, kNoLimit},  // the node is its point 0
      {"2:5020/20", 20, 1000000},
      {"2:5020/99", 20, 1000000},
      {"2:5030/1", 10, 7},
      {"1:234/5", 0, 5 * 1024 * 1024},
      {"3:1/1", 10, 5 * 1024 * 1024},  // no rule: the defaults
  };
  // Every address is checked for both parts. The address goes into the message so a failing case
  // can be told apart.
  for (const auto& x : cases) {
    const server::SessionLimits l = c.LimitsFor(x.address);
    EXPECT_EQ(l.files, x.files) << x.address;
    EXPECT_EQ(l.bytes, x.bytes) << x.address;
  }
}

// Rules and addresses compared in the normal form of addresses; for a
// caller of several addresses that proves none, the strictest of their rules.
TEST(FreqConfig, LimitRulesOfNormalAddressesAndTheStrictestOfSeveral) {
  // "2:05020/0002" and "2:5020/002.0" compare equal because leading zeros and point 0 are dropped.
  // For several addresses, each part takes the smallest value, with kNoLimit looser than any
  // number. For example, {2:5020/2, 2:5020/7} gives files min(kNoLimit, 20) = 20 and bytes
  // min(100, kNoLimit) = 100. An address with no rule adds the defaults, and an empty list gives
  // just the defaults.
  std::vector<FreqConfigProblem> problems;
  const FreqConfig c = Parse(
      "Limit 2:05020/0002 Files -1 Bytes 100\n"
      "Limit 2:5020/* Files 20 Bytes -1\n"
      "Limit 1:* Files 3\n",
      problems);
  ASSERT_TRUE(problems.empty());
  EXPECT_EQ(c.LimitsFor("2:5020/002.0").files, kNoLimit);
  EXPECT_EQ(c.LimitsFor("02:5020/2").bytes, 100);
  const struct {
    std::vector<std::string> addresses;
    std::int64_t files, bytes;
  } cases[] = {
      {{"2:5020/2"}, kNoLimit, 100},
      {{"2:5020/2", "2:5020/7"}, 20, 100},                  // each part the smallest
      {{"2:5020/7", "2:5020/2"}, 20, 100},                  // whatever the order
      {{"2:5020/2", "1:2/3"}, 3, 100},
      {{"2:5020/2", "3:1/1"}, 10, 100},                     // no rule: the defaults
      {{"2:5020/7", "3:1/1"}, 10, 5 * 1024 * 1024},
      {{}, 10, 5 * 1024 * 1024},
  };
  for (const auto& x : cases) {
    const server::SessionLimits l = c.StrictestLimitsFor(x.addresses);
    EXPECT_EQ(l.files, x.files) << x.addresses.size();
    EXPECT_EQ(l.bytes, x.bytes) << x.addresses.size();
  }
}

TEST(FreqConfig, BadLinesAreNamedAndTheRestCounts) {
  std::vector<FreqConfigProblem> problems;
  const FreqConfig c = Parse(
      "Magic ok /srv/ok.zip\n"              // 1
      "Magic lonely\n"                      // 2 no path
      "Magic ../up /srv/x\n"                // 3 no bare name
      "Magic OK /srv/again.zip\n"           // 4 repeated
      "Magic *.zip /srv/x\n"                // 5 wildcard name
      "Password only-name\n"                // 6 no secret
      "Password a b c\n"                    // 7 extra word
      "AreaPassword /srv/elsewhere x\n"     // 8 not a FilePath directory
      "Limit * Files ten\n"                 // 9 bad number
      "Limit * Pages 3\n"                   // 10 unknown word
      "Limit * Files\n"                     // 11 odd count
      "WildcardFiles -2\n"                  // 12 below -1
      "BadPasswords 0\n"                    // 13 below 1
      "Unprotected maybe\n"                 // 14
      "Report perhaps\n"                    // 15
      "Frobnicate 1\n"                      // 16 unknown key
      "WildcardFiles 5\n"                   // 17 good
      "Limit\n"                             // 18 nothing
      "Password secret.zip s1\n"            // 19 good
      "Password SECRET.ZIP s2\n",           // 20 repeated
      problems);
  std::vector<long long> lines;
  // Only the line numbers are compared here. The text of each problem is checked below.
  for (const FreqConfigProblem& p : problems) lines.push_back(p.line);
  EXPECT_EQ(lines, (std::vector<long long>{2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 18,
                                           20}));
  EXPECT_EQ(c.magic.size(), 1u);
  EXPECT_EQ(c.FindMagic("ok")->paths.front(), "/srv/ok.zip");
  EXPECT_EQ(c.wildcardFiles, 5);
  EXPECT_EQ(c.badPasswords, 3);
  EXPECT_TRUE(c.unprotectedAllowed);
  EXPECT_TRUE(c.limits.empty());
  EXPECT_EQ(*c.PasswordOf("secret.zip"), "s1");
  EXPECT_EQ(c.unknownAreas, 1);
  EXPECT_TRUE(c.areaPasswords.empty());
  // No problem text ever quotes a password.
  for (const FreqConfigProblem& p : problems) {
    EXPECT_EQ(p.what.find("s2"), std::string::npos) << p.what;
    EXPECT_FALSE(p.what.empty());
  }
}

// An AreaPassword line names an area by what its directory is on the disk,
// however either is written; the run completes a relative one against the
// home as it completes kelvor.cfg's.
TEST(FreqConfig, AreaPasswordNamesTheDirectoryOnTheDisk) {
  // The home holds both areas, a directory that is in no area, and "link", a symbolic link to
  // "Files".
  server_test::TempDir home;
  home.MakeDir("Files/Private");
  home.MakeDir("files2/Soft");
  home.MakeDir("elsewhere");
  std::filesystem::create_directory_symlink(home.Path("Files"), home.Path("link"));
  // Entries 1 and 3 name the same directory. Entry 2 is written as a host path.
  const std::vector<server::PathEntry> areas = {{home.Dos("Files\\Private"), "Private"},
                                                {home.Path("files2/Soft"), "Soft"},
                                                {home.Dos("Files\\Private"), "Again"}};
  // A relative directory gets the home in DOS form plus a backslash in front. An absolute one is
  // passed through unchanged.
  const server::DirectoryCompletion complete = [&](std::string_view d) {
    const std::string directory(d);
    return platform::IsRelativePath(directory) ? home.Dos() + "\\" + directory : directory;
  };
  // A written directory matches when it leads to the same directory on the disk. Letter case,
  // either separator, a trailing separator, "..", a symbolic link and the DOS or host form make no
  // difference. "files" names only the parent of the area, so it does not match.
  const struct {
    std::string written;
    int entry;  // 0: names no area
  } cases[] = {
      {"files\\private", 1},
      {"files/private/", 1},
      {"FILES\\PRIVATE\\", 1},
      {home.Path("files/private"), 1},
      {home.Dos("FILES\\Private"), 1},
      {"link\\private", 1},
      {"files\\..\\files\\private", 1},
      {"files2\\soft", 2},
      {home.Path("FILES2/soft") + "/", 2},
      {"files\\privat", 0},
      {"elsewhere", 0},
      {"files", 0},
      {"Q:\\files\\private", 0},  // a drive that does not exist
  };
  for (const auto& c : cases) {
    std::vector<FreqConfigProblem> problems;
    const FreqConfig f = server::ParseFreqConfig("AreaPassword " + c.written + " pw\n", areas,
                                                 problems, complete);
    if (c.entry == 0) {
      EXPECT_EQ(f.unknownAreas, 1) << c.written;
      EXPECT_TRUE(f.areaPasswords.empty()) << c.written;
      ASSERT_EQ(problems.size(), 1u) << c.written;
      EXPECT_EQ(problems[0].what, common::Cp("каталог не указан в FilePath: ") + c.written);
      continue;
    }
    EXPECT_EQ(f.unknownAreas, 0) << c.written;
    EXPECT_TRUE(problems.empty()) << c.written;
    ASSERT_NE(f.AreaPasswordOf(c.entry), nullptr) << c.written;
    EXPECT_EQ(*f.AreaPasswordOf(c.entry), "pw");
    // 3 - entry is the other one of entries 1 and 2, which must stay unprotected.
    EXPECT_EQ(f.AreaPasswordOf(3 - c.entry) != nullptr, false) << c.written;
    // An area the table holds twice is protected in both of its entries.
    EXPECT_EQ(f.AreaPasswordOf(3) != nullptr, c.entry == 1) << c.written;
  }
  // Two lines for one area: the first counts, the second is named.
  std::vector<FreqConfigProblem> problems;
  // The bad WildcardFiles line between the two AreaPassword lines shows that the repeat is
  // reported with its own line number, 3. The repeat message quotes the directory as written, not
  // the password.
  const FreqConfig f = server::ParseFreqConfig(
      "AreaPassword files\\private one\nWildcardFiles x\nAreaPassword FILES/PRIVATE two\n", areas,
      problems, complete);
  ASSERT_EQ(problems.size(), 2u);
  EXPECT_EQ(problems[0].line, 2);
  EXPECT_EQ(problems[1].line, 3);
  EXPECT_EQ(problems[1].what,
            common::Cp("пароль этой области уже задан выше - строка не учитывается: FILES/PRIVATE"));
  EXPECT_EQ(*f.AreaPasswordOf(1), "one");
}

TEST(FreqConfig, ProblemLineNamesFileLineAndWhat) {
  std::vector<FreqConfigProblem> problems;
  Parse("\n\nFrobnicate 1\n", problems);
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_EQ(server::FreqProblemLine("C:\\HOME\\freq.cfg", problems[0]),
            common::Cp("Ошибка в файле C:\\HOME\\freq.cfg, строка 3: неизвестный ключ Frobnicate"));
}

// Bare CR and bare LF both end a line. Text after Ctrl-Z is never read, so "Frobnicate" records no
// problem.
TEST(FreqConfig, LineEndsAndTheEndOfFileMark) {
  std::vector<FreqConfigProblem> problems;
  const FreqConfig c = Parse("WildcardFiles 4\rReport no\nBadPasswords 2\x1a" "Frobnicate\n", problems);
  EXPECT_TRUE(problems.empty());
  EXPECT_EQ(c.wildcardFiles, 4);
  EXPECT_FALSE(c.report);
  EXPECT_EQ(c.badPasswords, 2);
}

}  // namespace
