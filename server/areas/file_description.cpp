// Descriptions of files from the index files, and the list of file areas.
#include "server/areas/file_description.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "common/text.h"
#include "platform/text/codepage.h"
#include "platform/files/directory_search.h"
#include "platform/files/file.h"
#include "server/context/netmail_path.h"
#include "server/texts/request_texts.h"

namespace server {
namespace {

// Descriptions open with the byte that each of their lines ends with.
constexpr char kCr = '\r';
constexpr std::size_t kNameColumns = 12;
constexpr std::size_t kTextColumn = 13;  // 0-based start of the description

// An empty line also counts as continuation, so a blank line inside a description is kept as an
// empty line plus CR.
bool IsContinuation(std::string_view line) { return line.empty() || line.front() == ' '; }

// The name an entry line gives: its first 12 columns without blanks, in
// small letters (empty for no name).
std::string EntryName(std::string_view line) {
  // For example "FOO.ZIP      Archive" gives "foo.zip": only the first 12 columns count, with
  // blanks trimmed and letters made small.
  return common::LowerAscii(
      common::BlanksTrimmed(line.substr(0, std::min(line.size(), kNameColumns))));
}

// A line with its control bytes shown as "?", then CR.
void AppendLine(std::string& description, std::string_view line) {
  platform::AppendNeutralised(description, line);
  description += kCr;
}

// DescribeAll of an index file known to be there.
std::unordered_map<std::string, std::string> DescriptionsOf(const std::string& indexPath) {
  // All lines are read first and the file is closed, so each entry can look ahead at its
  // continuation lines.
  std::unordered_map<std::string, std::string> all;
  std::vector<std::string> lines;
  {
    platform::File index = platform::File::Open(indexPath, platform::File::Mode::Read);
    std::string line;
    while (index.ReadLine(line)) lines.push_back(std::move(line));
  }
  // Each line is a candidate, as DescribeFile sees it: the first line naming
  // a name describes it, with the continuation lines that follow.
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string_view line = lines[i];
    std::string key = EntryName(line);
    // The first line giving a name wins, so later entries of the same name are skipped.
    if (key.empty() || all.count(key) != 0) continue;
    std::string description;
    // Text starts at 0-based column 13. A line of 13 bytes or fewer still gives an empty first
    // line with its CR.
    AppendLine(description, line.size() > kTextColumn ? line.substr(kTextColumn) : "");
    for (std::size_t j = i + 1; j < lines.size() && IsContinuation(lines[j]); ++j) {
      // Continuation lines are appended whole, leading blank included.
      AppendLine(description, lines[j]);
    }
    all.emplace(std::move(key), std::move(description));
  }
  return all;
}

}  // namespace

std::string DescribeFile(std::string_view word, const Settings& settings, const RunState& run) {
  // This is a fresh FileDescriptions each call, so nothing read here serves a later call.
  return FileDescriptions().Describe(word, settings, run);
}

const FileDescriptions::IndexFile& FileDescriptions::Read(std::size_t entry,
                                                          const Settings& settings) {
  const auto known = files_.find(entry);
  if (known != files_.end()) return known->second;
  // The entry is inserted before the checks, so an area without an index file is remembered too
  // and not probed again.
  IndexFile& file = files_[entry];
  const std::string indexPath = JoinPath(settings.FilePath[entry].directory, settings.KvIndex);
  file.exists = !settings.KvIndex.empty() && platform::IsRegularFile(indexPath);
  if (file.exists) file.descriptions = DescriptionsOf(indexPath);
  return file;
}

std::string FileDescriptions::Describe(std::string_view word, const Settings& settings,
                                       const RunState& run) {
  // run.current is 1-based. A value below 1 wraps here, but the next line rejects it before `i` is
  // used.
  const std::size_t i = static_cast<std::size_t>(run.current - 1);
  if (run.current < 1 || i >= settings.FilePath.size()) return {};
  const IndexFile& index = Read(i, settings);
  if (!index.exists) return texts::RequestTexts().noIndexFile + kCr;
  // The word is trimmed and lowered the same way EntryName builds the keys.
  const std::string key = common::LowerAscii(common::TrimBlanks(word));
  if (key.empty()) return {};
  const auto found = index.descriptions.find(key);
  return found == index.descriptions.end() ? std::string() : found->second;
}

std::string WithoutIndexEntries(std::string_view text,
                                const std::function<bool(std::string_view name)>& hidden) {
  std::string kept;
  kept.reserve(text.size());
  bool dropping = false;
  std::size_t start = 0;
  while (start < text.size()) {
    // When no line end is left, npos is capped to the text's size, so the last line needs no
    // terminator.
    std::size_t end = std::min(text.find_first_of("\r\n", start), text.size());
    const std::string_view line = text.substr(start, end - start);
    // CR LF is taken as one line end. A lone CR or LF, including a CR at the very end, takes one
    // byte.
    if (end < text.size()) end += text.compare(end, 2, "\r\n") == 0 ? 2 : 1;
    // Only name lines set `dropping`. Continuation lines follow the entry before them, and
    // continuation lines before any entry are kept.
    if (!IsContinuation(line)) {
      const std::string name = EntryName(line);
      dropping = !name.empty() && hidden(name);
    }
    if (!dropping) kept.append(text.substr(start, end - start));
    start = end;
  }
  return kept;
}

std::unordered_map<std::string, std::string> DescribeAll(const std::string& indexPath) {
  if (!platform::IsRegularFile(indexPath)) return {};
  return DescriptionsOf(indexPath);
}

void ListFileAreas(const Settings& settings, RunState& run, Output& out,
                   const std::function<void(std::string_view)>& write,
                   const std::function<void(const std::string& path)>& insertTextFile,
                   const std::function<bool(int entry)>& hiddenArea) {
  const texts::RequestTextTable& t = texts::RequestTexts();
  const std::string cr(1, kCr);
  for (std::size_t i = 0; i < settings.FilePath.size(); ++i) {
    const PathEntry& entry = settings.FilePath[i];
    // An empty `hiddenArea` hides nothing.
    if (hiddenArea && hiddenArea(static_cast<int>(i + 1))) continue;
    write(cr);
    const std::string area =
        t.areaHead + (entry.description.empty() ? t.areaUnnamed : entry.description);
    write(area);
    out.ShowAndLog(t.areaLog + area);
    write(cr);
    // Without InsertBBSList, each area gets only its heading.
    if (!settings.InsertBBSList) continue;
    write(cr);
    const std::string indexPath = JoinPath(entry.directory, settings.KvIndex);
    if (!settings.KvIndex.empty() && platform::IsRegularFile(indexPath)) {
      insertTextFile(indexPath);
      write(cr);
    } else {
      write(t.indexNotFound + cr);
    }
  }
  // run.current is reset once all areas are listed, whether or not any were shown.
  run.current = 1;
}

}  // namespace server
