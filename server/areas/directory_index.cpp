// The per-run index of the names in the topic and file directories.
#include "server/areas/directory_index.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "common/text.h"
#include "platform/files/directory_search.h"
#include "platform/files/directory_stamp.h"
#include "platform/files/runtime_error.h"

namespace server {
namespace {

// The stamp of a configured directory; an empty one (no host path) when it
// does not exist. `size` grows by the size of the directory itself.
platform::DirectoryStamp StampOf(const std::string& directory, std::size_t& size) {
  std::uint64_t bytes = 0;
  platform::DirectoryStamp stamp =
      platform::StampDirectory(directory, &bytes).value_or(platform::DirectoryStamp{});
  size += static_cast<std::size_t>(bytes);
  return stamp;
}

// True when the kept index holds exactly these directories, each trusted
// and as it was.
bool StillHolds(const IndexImage& kept, const std::vector<platform::DirectoryStamp>& stamps) {
  if (kept.Directories() != stamps.size()) return false;
  for (std::size_t i = 0; i < stamps.size(); ++i) {
    if (!kept.Trusted(i) || !kept.HasStamp(i, stamps[i])) return false;
  }
  return true;
}

}  // namespace

DirectoryIndex::DirectoryIndex(const Settings& settings, std::string listingCache,
                               std::string nameTable)
    : settings_(settings),
      listingCache_(std::move(listingCache)),
      nameTablePath_(std::move(nameTable)) {}

bool DirectoryIndex::IsBareName(std::string_view word) {
  // A trailing dot names no file on the host (DOS would drop it): such a
  // word would be found by a directory search yet fail to open.
  return common::IsBareFileName(word);
}

void DirectoryIndex::Build() {
  built_ = true;
  std::vector<const PathEntry*> entries;
  for (const auto* table : {&settings_.TopicPath, &settings_.FilePath}) {
    for (const PathEntry& entry : *table) entries.push_back(&entry);
  }
  std::vector<platform::DirectoryStamp> stamps;
  stamps.reserve(entries.size());
  std::size_t directoryBytes = 0;
  for (const PathEntry* entry : entries) {
    stamps.push_back(StampOf(entry->directory, directoryBytes));
  }

  bool existed = false;
  std::optional<IndexImage> kept;
  if (!listingCache_.empty()) {
    existed = platform::IsRegularFile(listingCache_);
    if (existed) kept_ = platform::MappedFile::Open(listingCache_);
    if (kept_) kept = IndexImage::Read(kept_->Bytes());
  }
  if (kept && StillHolds(*kept, stamps)) {
    image_ = *kept;
    return;
  }

  // The directories of the kept index whose names still serve, by host path.
  std::unordered_map<std::string_view, std::size_t> reusable;
  if (kept) {
    for (std::size_t i = 0; i < kept->Directories(); ++i) {
      if (kept->Trusted(i)) reusable.emplace(kept->PathOf(i), i);
    }
  }
  // A directory's own size bounds the names in it, and with them their
  // room in the table.
  const std::size_t keptBytes = kept_ ? kept_->Bytes().size() : 0;
  IndexBuilder builder(entries.size(), std::max(keptBytes, directoryBytes) * 3 / 2);
  bool anyTrusted = false;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    IndexedDirectory directory{stamps[i], false};
    const auto found = reusable.find(stamps[i].hostPath);
    if (found != reusable.end() && kept->HasStamp(found->second, stamps[i])) {
      builder.AddStoredNames(kept->NamesOf(found->second));
      directory.trusted = true;
    } else {
      bool typesListed = true;
      bool whole = true;
      platform::ForEachRegularFile(entries[i]->directory, typesListed, [&](std::string_view name) {
        whole = builder.AddName(name) && whole;
      });
      // A listing made just after a change, or one that had to follow links
      // (whose targets change without the directory changing), is made again
      // next time. The stamp was taken before the listing: a change during it
      // shows next time. A directory that does not exist has nothing to list
      // until its stamp shows it.
      directory.trusted = stamps[i].hostPath.empty() ||
                          (whole && typesListed && platform::ChangedLongAgo(stamps[i]));
    }
    anyTrusted = anyTrusted || directory.trusted;
    builder.EndDirectory(directory);
  }
  made_ = builder.Finish();
  image_ = *IndexImage::Read(made_);
  // No file is made when nothing in it would serve the next run.
  if (listingCache_.empty() || (!existed && !anyTrusted)) return;
  try {
    platform::WriteFileAtomically(listingCache_, made_);
  } catch (const platform::RuntimeError&) {
    // A home that cannot take the file: every run lists the directories.
  }
}

NameTable::Hit DirectoryIndex::FindFile(std::string_view word) {
  if (!IsBareName(word) || platform::HasWildcard(word)) return {};
  if (!built_ && !nameTablePath_.empty() && !tableTried_) {
    tableTried_ = true;
    nameTable_ = NameTable::OpenCurrent(nameTablePath_, settings_.FilePath);
  }
  if (nameTable_) return nameTable_->Find(common::LowerAscii(word));
  if (!built_) {
    Build();
    if (!nameTablePath_.empty()) WriteNameTable();
  }
  const std::size_t topics = settings_.TopicPath.size();
  IndexImage::Hit hit = image_.Find(word);
  if (hit.directory == image_.Directories()) return {};
  if (hit.directory < topics) {
    // The first holder is a topic directory: the file directories are
    // looked through for the name (rare: a name that is a topic and a file
    // at once).
    hit.directory = image_.Directories();
    for (std::size_t d = topics; d < image_.Directories(); ++d) {
      if (const std::optional<std::string_view> name = image_.NameIn(d, word)) {
        hit = {d, *name};
        break;
      }
    }
    if (hit.directory == image_.Directories()) return {};
  }
  return {static_cast<int>(hit.directory - topics) + 1, std::string(hit.name)};
}

void DirectoryIndex::DropNameTable() {
  nameTable_.reset();
  tableTried_ = true;
}

// The table is made only when every file directory's listing is one that
// kelvor.idx trusts (or the directory does not exist).
void DirectoryIndex::WriteNameTable() {
  const std::size_t topics = settings_.TopicPath.size();
  std::vector<NameTable::Directory> directories(settings_.FilePath.size());
  for (std::size_t i = 0; i < directories.size(); ++i) {
    const IndexedDirectory d = image_.Directory(topics + i);
    if (!d.trusted) return;
    if (!d.stamp.hostPath.empty()) directories[i].stamp = d.stamp;
    ForEachName(image_.NamesOf(topics + i),
                [&](std::string_view name) { directories[i].names.push_back(name); });
  }
  try {
    platform::WriteFileAtomically(nameTablePath_, NameTable::Make(settings_.FilePath, directories));
  } catch (const platform::RuntimeError&) {
    // A home that cannot take the table: the names are arranged every run.
  }
}

void DirectoryIndex::ForEachFileMatch(
    std::string_view pattern, const std::function<bool(int entry, std::string_view name)>& take) {
  if (!IsBareName(pattern)) return;
  if (!built_) Build();
  const std::size_t topics = settings_.TopicPath.size();
  std::unordered_set<std::string> given;
  bool more = true;
  for (std::size_t d = topics; d < image_.Directories() && more; ++d) {
    // Stops at the name after which `take` wants no more.
    FirstName(image_.NamesOf(d), [&](std::string_view name) {
      if (!platform::WildcardMatch(pattern, name)) return false;
      const auto [lower, fresh] = given.insert(common::LowerAscii(name));
      if (fresh) more = take(static_cast<int>(d - topics) + 1, *lower);
      return !more;
    });
  }
}

IndexHit DirectoryIndex::Find(std::string_view word) {
  if (!IsBareName(word)) return {};
  if (!built_) Build();
  const std::size_t position = platform::HasWildcard(word) ? image_.FindMatch(word) : image_.Find(word).directory;
  if (position == image_.Directories()) return {};
  const std::size_t topics = settings_.TopicPath.size();
  if (position < topics) return {RequestKind::Topic, static_cast<int>(position) + 1};
  return {RequestKind::File, static_cast<int>(position - topics) + 1};
}

}  // namespace server
