// Descriptions of files from the index files, and the list of file areas.
#include "server/areas/file_description.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "common/text.h"
#include "platform/files/directory_search.h"
#include "platform/files/directory_stamp.h"
#include "platform/files/file.h"
#include "platform/text/codepage.h"
#include "server/context/netmail_path.h"
#include "server/texts/request_texts.h"

namespace server {
namespace {

constexpr char kCr = '\r';
constexpr std::size_t kTextColumn = 13;  // 0-based start of the description

bool IsContinuation(std::string_view line) { return line.empty() || line.front() == ' '; }

// A line with its control bytes shown as "?", then CR.
void AppendLine(std::string& description, std::string_view line) {
  platform::AppendNeutralised(description, line);
  description += kCr;
}

// The description whose entry line `line` was just read from `file`: its
// text from column 14, then the continuation lines that follow it.
std::string DescriptionFrom(platform::File& file, std::string& line) {
  std::string description;
  AppendLine(description, line.size() > kTextColumn ? std::string_view(line).substr(kTextColumn)
                                                    : std::string_view());
  while (file.ReadLine(line) && IsContinuation(line)) AppendLine(description, line);
  return description;
}

// The description of `key` (an entry name) from the lines `table` says give
// its name: the first of them that does.
std::string DescriptionByTable(const OffsetTable& table, platform::File& file,
                               const std::string& key) {
  std::string description;
  std::string line;
  table.ForEachStart(NameHash(key), [&](std::uint32_t start) {
    file.Seek(start);
    if (!file.ReadLine(line) || EntryName(line) != key) return false;
    description = DescriptionFrom(file, line);
    return true;
  });
  return description;
}

// The same, reading the file from its start to the first line giving `key`.
std::string DescriptionByReading(platform::File& file, const std::string& key) {
  std::string line;
  file.Seek(0);
  while (file.ReadLine(line)) {
    if (EntryName(line) == key) return DescriptionFrom(file, line);
  }
  return {};
}

// DescribeAll of an index file known to be there, read as a stream: each
// line is a candidate, as DescribeFile sees it (the first line naming a name
// describes it), and takes the continuation lines that follow it; a
// continuation line may give a name of its own too.
std::unordered_map<std::string, std::string> DescriptionsOf(const std::string& indexPath) {
  std::unordered_map<std::string, std::string> all;
  platform::File index = platform::File::Open(indexPath, platform::File::Mode::Read);
  std::string line;
  std::vector<std::string*> open;  // descriptions still taking continuation lines
  while (index.ReadLine(line)) {
    if (IsContinuation(line)) {
      for (std::string* description : open) AppendLine(*description, line);
    } else {
      open.clear();
    }
    std::string key = EntryName(line);
    if (key.empty()) continue;
    const auto [entry, added] = all.try_emplace(std::move(key));
    if (!added) continue;
    AppendLine(entry->second, line.size() > kTextColumn
                                  ? std::string_view(line).substr(kTextColumn)
                                  : std::string_view());
    open.push_back(&entry->second);
  }
  return all;
}

}  // namespace

std::string DescribeFile(std::string_view word, const Settings& settings, const RunState& run) {
  return FileDescriptions().Describe(word, settings, run);
}

FileDescriptions::FileDescriptions(std::string keptPath) : kept_(std::move(keptPath)) {}

FileDescriptions::Area& FileDescriptions::Open(std::size_t entry, const Settings& settings,
                                               std::optional<platform::File>& file) {
  Area& area = areas_[entry];
  const std::string indexPath = JoinPath(settings.FilePath[entry].directory, settings.KvIndex);
  if (settings.KvIndex.empty() || !platform::IsRegularFile(indexPath)) {
    area = Area();
    return area;
  }
  file.emplace(platform::File::Open(indexPath, platform::File::Mode::Read));
  const platform::FileStamp stamp = file->Stamp();
  if (area.exists && area.stamp == stamp) return area;  // as this run found it before
  area = Area();
  area.exists = true;
  area.stamp = stamp;
  if (std::optional<OffsetTable> table = kept_.Find(indexPath, stamp)) {
    area.table = table;
    return area;
  }
  Refresh(area, *file, stamp);
  return area;
}

void FileDescriptions::Refresh(Area& area, platform::File& file, const platform::FileStamp& stamp) {
  ++readThrough_;
  std::optional<std::string> table = BuildOffsetTable(file);
  if (!table) return;  // too long for the table: read through for each description
  area.built = std::move(*table);
  area.table = OffsetTable(area.built);
  area.keep = platform::LongAgo(stamp.changedSeconds);
}

std::string FileDescriptions::Describe(std::string_view word, const Settings& settings,
                                       const RunState& run) {
  const std::size_t i = static_cast<std::size_t>(run.current - 1);
  if (run.current < 1 || i >= settings.FilePath.size()) return {};
  std::optional<platform::File> file;
  const Area& area = Open(i, settings, file);
  if (!area.exists) return texts::RequestTexts().noIndexFile + kCr;
  const std::string key = common::LowerAscii(common::TrimBlanks(word));
  if (key.empty()) return {};
  return area.table ? DescriptionByTable(*area.table, *file, key)
                    : DescriptionByReading(*file, key);
}

void FileDescriptions::Save(const Settings& settings) {
  std::vector<std::string> paths;
  std::unordered_map<std::string, KeptOffsets::Fresh> fresh;
  if (settings.KvIndex.empty()) return;
  for (std::size_t i = 0; i < settings.FilePath.size(); ++i) {
    paths.push_back(JoinPath(settings.FilePath[i].directory, settings.KvIndex));
    const auto area = areas_.find(i);
    if (area != areas_.end() && area->second.keep) {
      fresh.try_emplace(paths.back(), KeptOffsets::Fresh{area->second.stamp, area->second.built});
    }
  }
  kept_.Save(paths, fresh);
}

std::string WithoutIndexEntries(std::string_view text,
                                const std::function<bool(std::string_view name)>& hidden) {
  std::string kept;
  kept.reserve(text.size());
  bool dropping = false;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = std::min(text.find_first_of("\r\n", start), text.size());
    const std::string_view line = text.substr(start, end - start);
    if (end < text.size()) end += text.compare(end, 2, "\r\n") == 0 ? 2 : 1;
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
    if (hiddenArea && hiddenArea(static_cast<int>(i + 1))) continue;
    write(cr);
    const std::string area =
        t.areaHead + (entry.description.empty() ? t.areaUnnamed : entry.description);
    write(area);
    out.ShowAndLog(t.areaLog + area);
    write(cr);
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
  run.current = 1;
}

}  // namespace server
