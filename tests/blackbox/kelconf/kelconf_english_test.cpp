// kelconf in English (KELVOR_LANG=en, or the home's language.cfg): its
// screens, help and error report hold no Cyrillic letter, a Russian menu
// marker gives way to the English menus, and the Language item keeps the
// choice in language.cfg for both programs.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "tests/blackbox/run_program.h"

namespace {

bool Contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// A Cyrillic letter in UTF-8 (U+0400 to U+04FF: lead bytes 0xD0 to 0xD3).
bool HasCyrillic(const std::string& text) {
  for (unsigned char c : text) {
    if (c >= 0xD0 && c <= 0xD3) return true;
  }
  return false;
}

std::string ReadBuilt(const std::string& name) {
  std::ifstream in(blackbox::BuildDir() + "/" + name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// `lng` with record 559, the menu language marker, holding `marker`.
std::string WithMarker(std::string lng, const std::string& marker) {
  const std::size_t at = 558 * 128;
  lng[at] = static_cast<char>(marker.size());
  lng[at + 1] = 0;
  lng.replace(at + 2, marker.size(), marker);
  return lng;
}

class KelconfEnglishTest : public ::testing::Test {
 protected:
  void SetUp() override {
    home_.Write("kelvor.lng", ReadBuilt("kelvor_en.lng"));
    home_.Write("kelvor.cfg", "Address=2:5020/1\r\n");
  }
  // kelconf with `keys`; the input ends after them, so the run ends in the
  // error trap (exit code 5) with the screen of that moment.
  blackbox::RunResult Run(const std::string& keys,
                          const std::map<std::string, std::string>& env = {{"KELVOR_LANG", "en"}}) {
    return blackbox::Run(blackbox::BuildDir() + "/kelconf", {}, home_.path(), env, &keys, 30);
  }

  blackbox::TempHome home_;
};

TEST_F(KelconfEnglishTest, ScreensHelpAndTheErrorReportHoldNoRussian) {
  struct Case {
    const char* keys;
    const char* shows;
  } cases[] = {
      {"k", "6 Exit"},
      {"s", "Addresses of your system the robot answers for (KvAddr)"},
      {"s1\x1bOP", "Addresses of your system the robot answers"},  // a form and its help
      {"d2\x1bOP", "A directory of files offered for request, one"},
      {"\x1bOP", "No help for this topic available"},
  };
  for (const Case& c : cases) {
    const blackbox::RunResult r = Run(c.keys);
    EXPECT_EQ(r.exitCode, 5) << c.keys;
    EXPECT_FALSE(HasCyrillic(r.out)) << c.keys << "\n" << r.out;
    EXPECT_TRUE(Contains(r.out, c.shows)) << c.keys << "\n" << r.out;
    EXPECT_TRUE(Contains(r.out, "         error description: Input past end of file")) << r.out;
    EXPECT_TRUE(Contains(r.out, "         current code segment:  0")) << r.out;
  }
}

TEST_F(KelconfEnglishTest, TheLoadReportInEnglish) {
  std::filesystem::remove(home_ / "kelvor.cfg");
  const blackbox::RunResult r = Run("");
  EXPECT_FALSE(HasCyrillic(r.out)) << r.out;
  EXPECT_TRUE(Contains(r.out, "File kelvor.cfg not found")) << r.out;
  EXPECT_TRUE(Contains(r.out, "Trying to find: kelvor.bak .......")) << r.out;
}

TEST_F(KelconfEnglishTest, ARussianMenuMarkerGivesWayToTheEnglishMenus) {
  home_.Write("kelvor.lng", WithMarker(ReadBuilt("kelvor_en.lng"), ";language: Russian"));
  const blackbox::RunResult english = Run("k");
  EXPECT_FALSE(HasCyrillic(english.out)) << english.out;
  EXPECT_TRUE(Contains(english.out, "6 Exit")) << english.out;
  // Without the setting the marker holds, as always.
  home_.Write("kelvor.lng", WithMarker(ReadBuilt("kelvor_en.lng"), ";language: Russian"));
  const blackbox::RunResult russian = Run("k", {});
  EXPECT_TRUE(HasCyrillic(russian.out)) << russian.out;
  EXPECT_FALSE(home_.Exists("language.cfg"));
}

TEST_F(KelconfEnglishTest, TheLanguageItemKeepsTheChoiceForBothPrograms) {
  // English menus (the marker of kelvor_en.lng): the item switches to Russian.
  const blackbox::RunResult toRussian = Run("k2", {});
  EXPECT_EQ(toRussian.exitCode, 5);
  ASSERT_TRUE(home_.Exists("language.cfg"));
  EXPECT_TRUE(Contains(home_.Read("language.cfg"), "\r\nLanguage=ru\r\n"));
  EXPECT_TRUE(Contains(toRussian.out, "         описание ошибки: ")) << toRussian.out;

  const blackbox::RunResult toEnglish = Run("k2", {});
  EXPECT_TRUE(Contains(home_.Read("language.cfg"), "\r\nLanguage=en\r\n"));
  EXPECT_TRUE(Contains(toEnglish.out, "         error description: ")) << toEnglish.out;

  // The next start reads it: no variable needed.
  const blackbox::RunResult next = Run("k", {});
  EXPECT_FALSE(HasCyrillic(next.out)) << next.out;
  EXPECT_TRUE(Contains(next.out, "         error description: ")) << next.out;
}

}  // namespace
