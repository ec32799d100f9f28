#pragma once
// The language of the programs' own texts. Russian is the default and the
// texts' source: each group of texts builds its Russian form in code, and
// every other language fills the same fields from a table of its own, keyed
// by the fields' names. The language is chosen once at start, from the
// environment variable KELVOR_LANG or else the home's language.cfg, before
// any text is used.
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace common {

inline constexpr std::string_view kDefaultLanguage = "ru";
inline constexpr std::string_view kLanguageVariable = "KELVOR_LANG";
inline constexpr std::string_view kLanguageFileName = "language.cfg";

// The codes of the languages the programs speak, the default first.
std::span<const std::string_view> KnownLanguages();
bool IsKnownLanguage(std::string_view code);

// The language a setting names: "en", "EN" or " en " give "en"; an empty or
// unknown setting gives nothing.
std::optional<std::string> LanguageCode(std::string_view setting);

// The language of language.cfg's bytes: the value of its "Language=" line
// (";" starts a comment line); nothing when it names no known language.
std::optional<std::string> LanguageOfFile(std::string_view bytes);
// The bytes of language.cfg that choose `code`.
std::string LanguageFileText(std::string_view code);

// KELVOR_LANG's value when it names a language, else language.cfg's bytes
// (nullopt: no such file), else the default.
std::string ChooseLanguage(std::string_view variable, const std::optional<std::string>& file);

// The language of a program's start: KELVOR_LANG, else the language.cfg
// of the home (KELVOR_HOME when set, else the current directory).
std::string StartLanguage();

// The language of this run's texts: set once at start by the program's
// entry, before the first text is built; the default until then.
void UseLanguage(std::string_view code);
const std::string& CurrentLanguage();

// One text of a language's table: the name of the field it fills and the
// text, in UTF-8.
struct TextEntry {
  std::string_view key;
  std::string_view utf8;
};

// The table of one group of texts in one language.
struct LanguageTable {
  std::string_view language;
  std::span<const TextEntry> entries;
};

// The text of `key` in `entries`, converted to code page 866.
std::optional<std::string> FindText(std::span<const TextEntry> entries, std::string_view key);

// A field of a group of texts: a string member, or one line of a member
// that is a list of lines.
template <class T>
struct TextField {
  std::string key;
  std::string T::*text = nullptr;
  std::vector<std::string> T::*lines = nullptr;
  std::size_t line = 0;

  std::string& In(T& texts) const { return lines ? (texts.*lines)[line] : texts.*text; }
  const std::string& In(const T& texts) const { return lines ? (texts.*lines)[line] : texts.*text; }
};

// The fields of each non-empty line of `lines` in `texts`, keyed
// "<name>.<line number>".
template <class T>
void AddLineFields(std::vector<TextField<T>>& fields, const T& texts, std::string_view name,
                   std::vector<std::string> T::*lines) {
  const auto& all = texts.*lines;
  for (std::size_t i = 0; i < all.size(); ++i) {
    if (all[i].empty()) continue;
    fields.push_back({std::string(name) + "." + std::to_string(i), nullptr, lines, i});
  }
}

// One group of texts in every language: the default built by `build`, each
// other language the default with every field its table holds replaced.
template <class T>
class TranslatedTexts {
 public:
  TranslatedTexts(const std::function<T()>& build,
                  const std::function<std::vector<TextField<T>>(const T&)>& fields,
                  std::vector<LanguageTable> tables)
      : tables_(std::move(tables)) {
    const T base = build();
    fields_ = fields(base);
    byLanguage_.emplace(std::string(kDefaultLanguage), base);
    for (const LanguageTable& table : tables_) {
      T texts = base;
      for (const TextField<T>& field : fields_) {
        if (auto text = FindText(table.entries, field.key)) field.In(texts) = *text;
      }
      byLanguage_.insert_or_assign(std::string(table.language), std::move(texts));
    }
  }

  // The texts of `language`; the default's for a language without a table.
  const T& In(std::string_view language) const {
    const auto found = byLanguage_.find(std::string(language));
    return found != byLanguage_.end() ? found->second : byLanguage_.at(std::string(kDefaultLanguage));
  }
  const std::vector<TextField<T>>& Fields() const { return fields_; }
  std::span<const LanguageTable> Tables() const { return tables_; }

 private:
  std::vector<LanguageTable> tables_;
  std::vector<TextField<T>> fields_;
  std::map<std::string, T> byLanguage_;
};

// The tables of one group in every language of `languages` (a program's
// registration: one struct per language, a table per group); `group` names
// the group's member.
template <class Tables>
std::vector<LanguageTable> GroupTables(std::span<const Tables> languages,
                                       std::span<const TextEntry> Tables::*group) {
  std::vector<LanguageTable> tables;
  for (const Tables& language : languages) tables.push_back({language.language, language.*group});
  return tables;
}

// True when code page 866 `text` holds a Cyrillic letter (0x80-0xAF,
// 0xE0-0xF1).
bool HasCyrillic(std::string_view text);

// The keys of the fields whose text in `language` holds a Cyrillic letter.
template <class T>
std::vector<std::string> CyrillicTexts(const TranslatedTexts<T>& set, std::string_view language) {
  std::vector<std::string> keys;
  for (const TextField<T>& field : set.Fields()) {
    if (HasCyrillic(field.In(set.In(language)))) keys.push_back(field.key);
  }
  return keys;
}

// What a text of a table breaks against the default's text of its key,
// added to `problems`: an empty text, other "%" words (%s, %1, %LIST), other
// blanks at its start or its end (texts are joined to names and numbers).
void CompareTranslation(std::string_view language, std::string_view key,
                        std::string_view defaultText, std::string_view text,
                        std::vector<std::string>& problems);

// What the tables of `set` lack or break: a field without a text, a key
// that names no field or comes twice, and what CompareTranslation finds.
// Empty when every language is whole.
template <class T>
std::vector<std::string> TranslationProblems(const TranslatedTexts<T>& set) {
  std::vector<std::string> problems;
  const T& base = set.In(kDefaultLanguage);
  for (const LanguageTable& table : set.Tables()) {
    const std::string language(table.language);
    std::map<std::string_view, int> count;
    for (const TextEntry& entry : table.entries) ++count[entry.key];
    for (const TextField<T>& field : set.Fields()) {
      const auto found = count.find(field.key);
      if (found == count.end()) {
        problems.push_back(language + ": no text for " + field.key);
        continue;
      }
      if (found->second > 1) problems.push_back(language + ": " + field.key + " given twice");
      count.erase(found);
      CompareTranslation(language, field.key, field.In(base), *FindText(table.entries, field.key),
                         problems);
    }
    for (const auto& [key, times] : count) {
      problems.push_back(language + ": " + std::string(key) + " names no text");
    }
  }
  return problems;
}

}  // namespace common
