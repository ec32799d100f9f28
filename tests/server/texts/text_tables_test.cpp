// Every group of the server's texts in every language: whole tables, and
// English texts without a Cyrillic letter.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/text.h"
#include "common/text_language.h"
#include "server/config/config_texts.h"
#include "server/texts/freq_texts.h"
#include "server/texts/hint_texts.h"
#include "server/texts/request_texts.h"
#include "server/texts/road_texts.h"
#include "server/texts/texts.h"

namespace {

// Whole tables, English without a Cyrillic letter, and at least `atLeast`
// fields, so that a group that lost its fields fails too.
template <class T>
void ExpectWhole(const common::TranslatedTexts<T>& set, const char* group, std::size_t atLeast) {
  SCOPED_TRACE(group);
  EXPECT_EQ(common::TranslationProblems(set), std::vector<std::string>{});
  EXPECT_EQ(common::CyrillicTexts(set, "en"), std::vector<std::string>{});
  EXPECT_GE(set.Fields().size(), atLeast);
}

TEST(ServerTextTablesTest, EveryGroupIsWholeInEveryLanguage) {
  ExpectWhole(server::StartupTextSet(), "startup", 100);
  ExpectWhole(server::texts::NetmailTextSet(), "netmail", 66);
  ExpectWhole(server::texts::RequestTextSet(), "request", 13);
  ExpectWhole(server::texts::FreqTextSet(), "freq", 58);
  ExpectWhole(server::config_texts::ConfigTextSet(), "config", 44);
  ExpectWhole(server::texts::HintTextSet(), "hint", 20);
}

TEST(ServerTextTablesTest, TheDefaultLanguageKeepsTheRussianTexts) {
  common::UseLanguage("ru");
  EXPECT_EQ(server::Texts().logStartLine, common::Cp(" --==-->  Orm Kelvor начал работу"));
  EXPECT_EQ(server::texts::FreqTexts().reportSubject, common::Cp("Отчет о запросе файлов"));
  EXPECT_EQ(server::Texts().help.size(), server::StartupTextSet().In("en").help.size());
}

TEST(ServerTextTablesTest, TheRunsLanguageChoosesTheTexts) {
  common::UseLanguage("en");
  EXPECT_EQ(server::Texts().logStartLine, " --==-->  Orm Kelvor started");
  EXPECT_EQ(server::texts::RequestTexts().notFoundTail, "' was not found on this system");
  EXPECT_EQ(server::config_texts::Get().freqLine, ", line ");
  common::UseLanguage("ru");
  EXPECT_EQ(server::texts::RequestTexts().notFoundTail, common::Cp("' не был найден в системе"));
}

}  // namespace
