// The setup program's built-in texts in every language: whole tables, and
// English texts without a Cyrillic letter.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/text.h"
#include "common/text_language.h"
#include "setup/config/config_texts.h"
#include "setup/menus/ui_texts.h"

namespace {

// Each text group must report no translation problems and no English text with a Cyrillic letter.
// The field counts of 44 and 4 fix the table sizes, so adding or dropping a field also fails here.
TEST(SetupTextTablesTest, EveryGroupIsWholeInEveryLanguage) {
  EXPECT_EQ(common::TranslationProblems(setup::texts::ConfigTextSet()), std::vector<std::string>{});
  EXPECT_EQ(common::TranslationProblems(setup::texts::TrapTextSet()), std::vector<std::string>{});
  EXPECT_EQ(common::CyrillicTexts(setup::texts::ConfigTextSet(), "en"), std::vector<std::string>{});
  EXPECT_EQ(common::CyrillicTexts(setup::texts::TrapTextSet(), "en"), std::vector<std::string>{});
  EXPECT_EQ(setup::texts::ConfigTextSet().Fields().size(), 44u);
  EXPECT_EQ(setup::texts::TrapTextSet().Fields().size(), 4u);
}

// common::UseLanguage sets the language for the run, and Texts() and TrapDevice() follow it at
// each call. The Russian expectations are passed through common::Cp before they are compared.
TEST(SetupTextTablesTest, TheRunsLanguageChoosesTheTexts) {
  common::UseLanguage("en");
  EXPECT_EQ(setup::texts::Texts().notFound, " not found");
  EXPECT_EQ(setup::texts::TrapDevice(), "         error on device: ");
  common::UseLanguage("ru");
  EXPECT_EQ(setup::texts::Texts().notFound, common::Cp(" not found (не найден)"));
  EXPECT_EQ(setup::texts::TrapDevice(), common::Cp("         ошибка на устройстве: "));
}

}  // namespace
