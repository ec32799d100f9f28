/*
 * Checks the UTF-8 source texts against the layout in setup::lng and lays them out as numbered
 * code page 866 records of a language file. BuildLanguageFile runs one Builder over the sources in
 * a fixed order: English menu, Russian menu, help, comments and file records. Each pass parses its
 * lines, converts texts with Convert and stores them through Put, the one place that checks record
 * range, length and double use. Errors are collected rather than thrown, so one run lists every
 * problem. Finish hands out records and errors together, and EncodeLanguageFile turns the records
 * into bytes.
 */
#pragma once
// Builds kelvor.lng from the readable texts in lang/ and checks every rule
// of the file on the way: widths of menu labels and hints, help topics of
// eight comment lines that fit the help window, comment records, signature,
// version and language marker, and texts that code page 866 can hold.
// Header-only so that the generator and the tests share one implementation.
//
// Sources (UTF-8; lines starting with "#" and empty lines are ignored):
//   menu_en.txt, menu_ru.txt  "<menu>.<item> | <label> | <hint>" (the label
//                             keeps blanks after the first one)
//   help_<lang>.txt           "[<topic> <setting>]" then up to 8 lines, each
//                             starting with ";" (missing lines become ";")
//   comments_<lang>.txt       "<record> <text>", text starting with ";"
//   file.txt                  "<record> <text>" for records 553, 554, 559
// Help topics and comment lines exist once in a language file; <lang> (en
// or ru) chooses which of the two sets goes into the file.
#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/config_line.h"
#include "platform/text/codepage.h"
#include "setup/context/language_layout.h"

namespace kvlng {

namespace lng = setup::lng;

// Records 1 .. 8 * 71 + 8: the last help topic (71) ends the file.
inline constexpr int kRecordCount = 8 * 71 + 8;

struct SourceFile {
  std::string name;  // shown in messages
  std::string text;  // UTF-8
};

// One text per kind of source; help and comments hold whichever language the caller read.
struct Sources {
  SourceFile menuEnglish;
  SourceFile menuRussian;
  SourceFile help;
  SourceFile comments;
  SourceFile fileRecords;
};

// After a build, records has kRecordCount entries; records that no source filled stay empty
// strings, and records are returned even when errors is not empty.
struct BuildResult {
  std::vector<std::string> records;  // code page 866 texts; index 0 is record 1
  std::vector<std::string> errors;   // empty when every rule holds
  bool ok() const { return errors.empty(); }
};

// The help topics of the file and the setting each explains.
inline const std::map<int, std::string>& RequiredTopics() {
  // Built once on first use; the map is ordered, so missing topics are reported in ascending topic
  // order. A setting may explain several topics (0 and 1 both "Heading"), so only the pair of
  // number and setting is checked.
  static const std::map<int, std::string> topics = {
      {0, "Heading"},           {1, "Heading"},          {3, "FaqList"},
      {6, "Debug"},             {7, "OverWriteDebug"},   {8, "ExitOnUnknownVar"},
      {10, "Address"},          {12, "CreateLog"},       {13, "LogLevel"},
      {14, "MaxLogSize"},       {15, "LogName"},         {16, "NetmailIn"},
      {17, "NetmailOut"},       {18, "QueueNetmail"},    {19, "FilePath"},
      {20, "IncludeFilePath"},  {21, "IncludeFilePath"}, {22, "FilePath"},
      {23, "TopicPath"},        {24, "KvAddr"},
      {25, "IgnoreAddr"},       {26, "KvName"},          {27, "IgnoreName"},
      {28, "Origin"},           {29, "Tearline"},        {30, "FaqList"},
      {31, "KvMsg"},            {32, "KvIndex"},         {33, "KvHelp"},
      {34, "KvWrong"},          {35, "KvTopic"},         {36, "KvList"},
      {37, "KvQueueMsg"},       {38, "FileList"},        {39, "IgnoreCase"},
      {40, "InsertBBSList"},    {41, "ReplyWrong"},      {42, "UseMSGID"},
      {43, "KillProcessed"},    {44, "SendOtherHost"},   {45, "LimitList"},
      {46, "AllowGate"},        {47, "MaxFileSize"},     {48, "MaxTopicSize"},
      {49, "UseQueue"},         {50, "AnswerOneTime"},   {51, "AnswerQueue"},
      {52, "MaxDaySize"},       {53, "GenerateStat"},    {54, "StatFile"},
      {55, "InsertBBSList"},    {56, "NextCfg"},         {70, "ServerMode"},
      {71, "TempPath"},
  };
  return topics;
}

namespace detail {

struct Line {
  int number;        // 1-based line number in its source
  std::string text;  // UTF-8, line end removed
};

// Splits at '\n' and drops one trailing '\r', so CRLF files read the same. number counts every
// physical line, skipped ones included, so messages point at the real line. Example:
// "a\r\n\n#x\nb" gives {1,"a"} and {4,"b"}. Only exactly empty lines are skipped; a line of blanks
// is kept. A final newline adds no line, and an empty text gives none.
inline std::vector<Line> ContentLines(const SourceFile& source) {
  std::vector<Line> lines;
  std::size_t start = 0;
  int number = 0;
  const std::string& t = source.text;
  while (start < t.size()) {
    std::size_t end = t.find('\n', start);
    if (end == std::string::npos) end = t.size();
    std::string line = t.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    ++number;
    if (!line.empty() && line[0] != '#') lines.push_back({number, line});
    start = end + 1;
  }
  return lines;
}

// Trims only the space character; tabs stay and are later rejected by Convert.
inline std::string TrimBlanks(std::string_view s) {
  std::size_t b = 0, e = s.size();
  while (b < e && s[b] == ' ') ++b;
  while (e > b && s[e - 1] == ' ') --e;
  return std::string(s.substr(b, e - b));
}

// At most six digits keeps n at or below 999999, well inside int. No sign is accepted, leading
// zeros are ("007" gives 7), and an empty string gives no number.
inline std::optional<int> WholeNumber(std::string_view s) {
  if (s.empty() || s.size() > 6) return std::nullopt;
  int n = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return std::nullopt;
    n = n * 10 + (c - '0');
  }
  return n;
}

// records_ and owner_ run in parallel, index record - 1; owner_ holds the description of whoever
// filled the record, and an empty owner means the record is still free.
class Builder {
 public:
  Builder() : records_(kRecordCount), owner_(kRecordCount) {}

  // Moves the vectors out, so the builder holds nothing afterwards.
  BuildResult Finish() { return {std::move(records_), std::move(errors_)}; }

  // A line of 0 stands for the whole source, giving "menu_en.txt: ..." instead of "menu_en.txt:12:
  // ...".
  void Error(const SourceFile& source, int line, const std::string& what) {
    errors_.push_back(source.name + (line > 0 ? ":" + std::to_string(line) : "") + ": " + what);
  }

  // UTF-8 -> code page 866, with every character checked.
  std::optional<std::string> Convert(const SourceFile& source, const Line& line,
                                     std::string_view utf8) {
    // The round trip finds what the conversion lost: if converting back does not give the input, a
    // character had no code page 866 form or the UTF-8 was broken.
    std::string cp = platform::Utf8ToCp866(utf8);
    if (platform::Cp866ToUtf8(cp) != utf8) {
      Error(source, line.number, "character that code page 866 cannot hold (or broken UTF-8)");
      return std::nullopt;
    }
    // Checked on the converted bytes; bytes from 128 up are code page 866 characters and pass.
    for (unsigned char c : cp) {
      if (c < 32 || c == 127) {
        Error(source, line.number, "control character (tabs included) in a text");
        return std::nullopt;
      }
    }
    return cp;
  }

  void Put(const SourceFile& source, const Line& line, int record, const std::string& cp866,
           const std::string& what) {
    // Checks run in the order range, length, double use; the first that fails is reported and the
    // record stays untouched.
    if (record < 1 || static_cast<std::size_t>(record) > records_.size()) {
      Error(source, line.number, "record " + std::to_string(record) + " outside the file");
      return;
    }
    // Lengths count code page 866 bytes, one per character, including the ";" that callers put in
    // front.
    if (cp866.size() > static_cast<std::size_t>(lng::kMaxTextLength)) {
      Error(source, line.number,
            what + " longer than " + std::to_string(lng::kMaxTextLength) + " bytes");
      return;
    }
    std::string& owner = owner_[record - 1];
    // The first writer keeps the record, and the message names both claimants.
    if (!owner.empty()) {
      Error(source, line.number,
            "record " + std::to_string(record) + " given twice (" + owner + " and " + what + ")");
      return;
    }
    owner = what;
    records_[record - 1] = cp866;
  }

  void Menu(const SourceFile& source, int offset);
  void Help(const SourceFile& source);
  void Comments(const SourceFile& source);
  void FileRecords(const SourceFile& source);

 private:
  void CloseTopic(const SourceFile& source, int topic, int headerLine,
                  std::vector<std::string>& lines);

  std::vector<std::string> records_;
  std::vector<std::string> owner_;
  std::vector<std::string> errors_;
};

inline void Builder::Menu(const SourceFile& source, int offset) {
  // An item given twice is caught by Put as a double record, not here; seen only feeds the check
  // for missing items.
  std::map<std::pair<int, int>, bool> seen;
  for (const Line& line : ContentLines(source)) {
    const std::size_t bar1 = line.text.find('|');
    const std::size_t bar2 =
        bar1 == std::string::npos ? std::string::npos : line.text.find('|', bar1 + 1);
    // Exactly two bars are needed, so neither label nor hint can contain '|'.
    if (bar2 == std::string::npos || line.text.find('|', bar2 + 1) != std::string::npos) {
      Error(source, line.number, "expected \"<menu>.<item> | <label> | <hint>\"");
      continue;
    }
    const std::string key = TrimBlanks(std::string_view(line.text).substr(0, bar1));
    const std::size_t dot = key.find('.');
    std::optional<int> menu = dot == std::string::npos ? std::nullopt
                                                       : WholeNumber(key.substr(0, dot));
    std::optional<int> item = dot == std::string::npos ? std::nullopt
                                                       : WholeNumber(key.substr(dot + 1));
    // Example: key "3.12" gives menu 3, item 12, accepted only if 3 <= kMenuCount and 12 <=
    // kMenuItems[2]. Keys without a dot or with non-digits are rejected.
    if (!menu || !item || *menu < 1 || *menu > lng::kMenuCount || *item < 1 ||
        *item > lng::kMenuItems[*menu - 1]) {
      Error(source, line.number, "no menu item \"" + key + "\"");
      continue;
    }
    // Marked before the texts are checked, so a line with a bad label is not also reported as
    // missing.
    seen[{*menu, *item}] = true;
    // The label keeps blanks after the one that follows the bar, so that
    // labels without a key digit can line up with the others.
    std::string label = line.text.substr(bar1 + 1, bar2 - bar1 - 1);
    // Only the blank right after the bar is dropped: "|  Exit |" gives " Exit".
    if (!label.empty() && label[0] == ' ') label.erase(0, 1);
    while (!label.empty() && label.back() == ' ') label.pop_back();
    const std::string hint = TrimBlanks(std::string_view(line.text).substr(bar2 + 1));
    // Both texts are converted before either result is checked, so a line reports conversion
    // errors in label and hint together.
    auto labelCp = Convert(source, line, label);
    auto hintCp = Convert(source, line, hint);
    if (!labelCp || !hintCp) continue;
    const std::size_t width = static_cast<std::size_t>(lng::kLabelWidth[*menu - 1]);
    // Width counts code page 866 bytes, so it equals the characters shown.
    if (labelCp->empty() || labelCp->size() > width) {
      Error(source, line.number,
            "label of item " + key + " must have 1 to " + std::to_string(width) +
                " characters, has " + std::to_string(labelCp->size()));
      continue;
    }
    if (hintCp->empty() || hintCp->size() > static_cast<std::size_t>(lng::kHintWidth)) {
      Error(source, line.number,
            "hint of item " + key + " must have 1 to " + std::to_string(lng::kHintWidth) +
                " characters, has " + std::to_string(hintCp->size()));
      continue;
    }
    // Labels are padded to the width of their box so the highlight bar
    // spans it; the first character of a menu record is never shown.
    labelCp->resize(width, ' ');
    // Both languages use the same bases; the Russian pass adds kRussianOffset, so its records lie
    // apart from the English ones.
    Put(source, line, lng::kLabelBase[*menu - 1] + *item + offset, ";" + *labelCp,
        "label " + key);
    Put(source, line, lng::kHintBase[*menu - 1] + *item + offset, ";" + *hintCp, "hint " + key);
  }
  for (int m = 1; m <= lng::kMenuCount; ++m) {
    for (int i = 1; i <= lng::kMenuItems[m - 1]; ++i) {
      if (!seen.count({m, i})) {
        Error(source, 0, "menu item " + std::to_string(m) + "." + std::to_string(i) + " missing");
      }
    }
  }
}

inline void Builder::CloseTopic(const SourceFile& source, int topic, int headerLine,
                                std::vector<std::string>& lines) {
  // An empty topic is reported but still written as all ";" lines, so it claims its records like
  // any other.
  if (lines.empty()) Error(source, headerLine, "help topic " + std::to_string(topic) + " is empty");
  while (lines.size() < static_cast<std::size_t>(lng::kHelpTopicLines)) lines.push_back(";");
  // Put errors from this call point at the topic's header line.
  const Line at{headerLine, {}};
  for (int i = 0; i < lng::kHelpTopicLines; ++i) {
    // A topic fills kHelpTopicLines consecutive records starting at HelpTopicFirstRecord(topic).
    Put(source, at, lng::HelpTopicFirstRecord(topic) + i, lines[i],
        "help topic " + std::to_string(topic));
  }
  lines.clear();
}

inline void Builder::Help(const SourceFile& source) {
  std::map<int, bool> seen;
  int topic = -1;  // none yet
  int headerLine = 0;
  std::vector<std::string> lines;
  // After a broken header, its lines are ignored until the next header, so one bad header gives
  // one error instead of one per line.
  bool skip = false;  // the current topic's header was broken
  for (const Line& line : ContentLines(source)) {
    // ContentLines never yields an empty text, so the first character always exists.
    if (line.text[0] == '[') {
      // A topic is written only when the next header, or the end of the source, closes it.
      if (topic >= 0) CloseTopic(source, topic, headerLine, lines);
      topic = -1;
      lines.clear();
      skip = true;
      headerLine = line.number;
      const std::size_t close = line.text.find(']');
      const std::size_t blank = line.text.find(' ');
      // The first ']' must be the last character and a blank must come before it. Example: "[13
      // LogLevel]" gives close 12, blank 3, number "13" and setting "LogLevel"; "[13 LogLevel] x"
      // fails.
      if (close != line.text.size() - 1 || blank == std::string::npos || blank > close) {
        Error(source, line.number, "expected \"[<topic> <setting>]\"");
        continue;
      }
      std::optional<int> number = WholeNumber(line.text.substr(1, blank - 1));
      // Everything after the first blank is the setting, so "[13  LogLevel]" yields " LogLevel"
      // and fails the comparison.
      const std::string setting = line.text.substr(blank + 1, close - blank - 1);
      // A header that is not a number and a number with no required topic end in the same message.
      auto required = number ? RequiredTopics().find(*number) : RequiredTopics().end();
      if (required == RequiredTopics().end()) {
        Error(source, line.number, "\"" + line.text + "\" is no help topic of the file");
        continue;
      }
      if (required->second != setting) {
        Error(source, line.number,
              "topic " + std::to_string(*number) + " explains " + required->second + ", not " +
                  setting);
        continue;
      }
      // A second header of the same topic leaves skip set, so its lines are dropped and the first
      // copy is kept.
      if (seen[*number]) {
        Error(source, line.number, "help topic " + std::to_string(*number) + " given twice");
        continue;
      }
      seen[*number] = true;
      topic = *number;
      skip = false;
      continue;
    }
    if (skip) continue;
    if (topic < 0) {
      Error(source, line.number, "help line before the first \"[<topic> <setting>]\"");
      skip = true;
      continue;
    }
    if (line.text[0] != ';') {
      Error(source, line.number, "a help line must start with \";\"");
      continue;
    }
    if (line.text.back() == ' ') {
      Error(source, line.number, "blank at the end of a help line");
      continue;
    }
    auto cp = Convert(source, line, line.text);
    if (!cp) continue;
    // The leading ";" is not shown, so ";Hello" counts as 5 characters against kHelpLineWidth.
    if (cp->size() - 1 > static_cast<std::size_t>(lng::kHelpLineWidth)) {
      Error(source, line.number,
            "help line shows " + std::to_string(cp->size() - 1) + " characters, the window " +
                std::to_string(lng::kHelpLineWidth));
      continue;
    }
    // Surplus lines are reported one by one; the topic is still written with its first
    // kHelpTopicLines lines.
    if (lines.size() == static_cast<std::size_t>(lng::kHelpTopicLines)) {
      Error(source, line.number,
            "help topic " + std::to_string(topic) + " has more than " +
                std::to_string(lng::kHelpTopicLines) + " lines");
      continue;
    }
    lines.push_back(*cp);
  }
  if (topic >= 0) CloseTopic(source, topic, headerLine, lines);
  for (const auto& [number, setting] : RequiredTopics()) {
    // operator[] inserts false for topics never given, which reads as missing.
    if (!seen[number]) {
      Error(source, 0, "help topic " + std::to_string(number) + " (" + setting + ") missing");
    }
  }
}

// "<record> <text>": the record number and the rest of the line.
inline std::optional<std::pair<int, std::string>> NumberedLine(const std::string& text) {
  // Splits at the first blank only, so the text keeps any further blanks; "553 " gives record 553
  // with an empty text.
  const std::size_t blank = text.find(' ');
  if (blank == std::string::npos) return std::nullopt;
  std::optional<int> record = WholeNumber(text.substr(0, blank));
  if (!record) return std::nullopt;
  return std::make_pair(*record, text.substr(blank + 1));
}

inline void Builder::Comments(const SourceFile& source) {
  std::map<int, bool> seen;
  // Comment records are those in the heading range or the list range; any other number is
  // rejected.
  auto wanted = [](int r) {
    return (r >= lng::kFirstHeadingComment && r <= lng::kLastHeadingComment) ||
           (r >= lng::kFirstListComment && r <= lng::kLastListComment);
  };
  for (const Line& line : ContentLines(source)) {
    auto numbered = NumberedLine(line.text);
    if (!numbered) {
      Error(source, line.number, "expected \"<record> <text>\"");
      continue;
    }
    const auto& [record, text] = *numbered;
    if (!wanted(record)) {
      Error(source, line.number, "record " + std::to_string(record) + " is no comment record");
      continue;
    }
    // The empty check comes first so text[0] and text.back() always have a character to read.
    if (text.empty() || text[0] != ';' || text.back() == ' ') {
      Error(source, line.number,
            "a comment line starts with \";\" and ends without a blank");
      continue;
    }
    auto cp = Convert(source, line, text);
    if (!cp) continue;
    // Marked before Put, so a record that Put rejects still counts as given and only its Put error
    // is reported.
    seen[record] = true;
    Put(source, line, record, *cp, "comment " + std::to_string(record));
  }
  // Walks records 1 to kLastListComment and reports every one that wanted accepts but no line
  // gave.
  for (int r = 1; r <= lng::kLastListComment; ++r) {
    if (wanted(r) && !seen[r]) {
      Error(source, 0, "comment record " + std::to_string(r) + " missing");
    }
  }
}

inline void Builder::FileRecords(const SourceFile& source) {
  std::map<int, bool> seen;
  for (const Line& line : ContentLines(source)) {
    auto numbered = NumberedLine(line.text);
    if (!numbered) {
      Error(source, line.number, "expected \"<record> <text>\"");
      continue;
    }
    const auto& [record, text] = *numbered;
    auto cp = Convert(source, line, text);
    if (!cp) continue;
    // The converted text must equal kSignature exactly, blanks included.
    if (record == lng::kSignatureRecord) {
      if (*cp != lng::kSignature) {
        Error(source, line.number,
              std::string("the signature must be exactly \"") + lng::kSignature + "\"");
        continue;
      }
    } else if (record == lng::kVersionRecord) {
      // kVersionColumn is 1-based, hence the - 1; a text shorter than kVersionColumn gives an
      // empty number string. The parsed value is compared as a double with kVersion.
      const std::string number = cp->size() >= static_cast<std::size_t>(lng::kVersionColumn)
                                     ? cp->substr(lng::kVersionColumn - 1)
                                     : std::string();
      if (common::ParseNumberValue(number) != static_cast<double>(lng::kVersion)) {
        Error(source, line.number,
              "the version record must read " + std::to_string(lng::kVersion) +
                  " from its character " + std::to_string(lng::kVersionColumn) + " on");
        continue;
      }
    } else if (record == lng::kMarkerRecord) {
      // Either marker passes here; nothing ties it to the language of the help texts.
      if (*cp != lng::kEnglishMarker && *cp != lng::kRussianMarker) {
        Error(source, line.number,
              std::string("the language marker must be \"") + lng::kEnglishMarker + "\" or \"" +
                  lng::kRussianMarker + "\"");
        continue;
      }
    } else {
      // Only the signature, version and marker records are accepted from this source.
      Error(source, line.number,
            "record " + std::to_string(record) + " does not belong in " + source.name);
      continue;
    }
    seen[record] = true;
    Put(source, line, record, *cp, "record " + std::to_string(record));
  }
  // seen is only set for records that passed their own check, so a wrong signature is also
  // reported as missing.
  for (int r : {lng::kSignatureRecord, lng::kVersionRecord, lng::kMarkerRecord}) {
    if (!seen[r]) Error(source, 0, "record " + std::to_string(r) + " missing");
  }
}

}  // namespace detail

// Checks every source and lays the records out. On any broken rule the
// result carries one message per problem.
inline BuildResult BuildLanguageFile(const Sources& sources) {
  // The order decides which owner a double-record message names first: the earlier pass keeps the
  // record.
  detail::Builder builder;
  builder.Menu(sources.menuEnglish, 0);
  builder.Menu(sources.menuRussian, lng::kRussianOffset);
  builder.Help(sources.help);
  builder.Comments(sources.comments);
  builder.FileRecords(sources.fileRecords);
  return builder.Finish();
}

// The bytes of the file: every record, texts or empty, 128 bytes each.
inline std::string EncodeLanguageFile(const std::vector<std::string>& records) {
  std::string bytes;
  // Reserves kRecordLength bytes for each record.
  bytes.reserve(records.size() * static_cast<std::size_t>(lng::kRecordLength));
  // Empty records are encoded too, so every record number keeps its fixed place in the bytes.
  for (const std::string& text : records) bytes += lng::EncodeRecord(text);
  return bytes;
}

}  // namespace kvlng
