// The listings of the topic and file directories kept between runs.
#include "server/netmail/listing_cache.h"

#include <cstdint>
#include <optional>
#include <utility>

#include "platform/directory_search.h"
#include "platform/file.h"
#include "platform/runtime_error.h"
#include "server/netmail/little_endian.h"

namespace server {
namespace {

constexpr std::string_view kMagic = "KVIDX\x01\r\n";

// The number of names in a list of the stored form; nullopt unless its
// lengths add up.
std::optional<std::size_t> CountNames(std::string_view names) {
  LittleEndianReader r(names);
  std::size_t count = 0;
  for (; r.ok() && !r.AtEnd(); ++count) r.Text(static_cast<std::size_t>(r.Number(2)));
  if (!r.ok()) return std::nullopt;
  return count;
}

void EachStoredName(std::string_view names, const std::function<void(std::string_view)>& take) {
  LittleEndianReader r(names);
  while (!r.AtEnd()) take(r.Text(static_cast<std::size_t>(r.Number(2))));
}

}  // namespace

ListingCache::ListingCache(std::string path) : path_(std::move(path)) {}

void ListingCache::Load() {
  loaded_ = true;
  if (path_.empty()) return;
  std::string bytes;
  try {
    if (!platform::IsRegularFile(path_)) return;
    bytes = platform::ReadWholeFile(path_);
  } catch (const platform::RuntimeError&) {
    return;
  }
  existed_ = true;
  LittleEndianReader r(bytes);
  if (r.Text(kMagic.size()) != kMagic) {
    changed_ = true;  // not ours, or an older form: written anew
    return;
  }
  bool damaged = false;
  while (!damaged && !r.AtEnd()) {
    Record record;
    record.stamp.hostPath = r.Text(static_cast<std::size_t>(r.Number(4)));
    record.stamp.device = r.Number(8);
    record.stamp.inode = r.Number(8);
    record.stamp.changedSeconds = static_cast<std::int64_t>(r.Number(8));
    record.stamp.changedNanoseconds = static_cast<std::int64_t>(r.Number(8));
    record.names = r.Text(static_cast<std::size_t>(r.Number(4)));
    const std::optional<std::size_t> count = r.ok() ? CountNames(record.names) : std::nullopt;
    damaged = !count.has_value();
    if (damaged) break;
    storedNames_ += *count;
    storedNameBytes_ += record.names.size() - 2 * *count;
    std::string key = record.stamp.hostPath;
    stored_.insert_or_assign(std::move(key), std::move(record));
  }
  if (damaged) {
    stored_.clear();  // nothing in a damaged file is trusted
    storedNames_ = storedNameBytes_ = 0;
    changed_ = true;
  }
}

std::size_t ListingCache::StoredNames() {
  if (!loaded_) Load();
  return storedNames_;
}

std::size_t ListingCache::StoredNameBytes() {
  if (!loaded_) Load();
  return storedNameBytes_;
}

void ListingCache::ForEachName(const std::string& directory,
                               const std::function<void(std::string_view)>& take,
                               std::optional<platform::DirectoryStamp>* kept) {
  if (kept != nullptr) kept->reset();
  if (!loaded_) Load();
  const std::optional<platform::DirectoryStamp> stamp =
      path_.empty() ? std::nullopt : platform::StampDirectory(directory);
  if (stamp) {
    const auto found = stored_.find(stamp->hostPath);
    if (found != stored_.end() && found->second.stamp == *stamp) {
      EachStoredName(found->second.names, take);
      if (kept != nullptr) *kept = *stamp;
      kept_.push_back(std::move(found->second));
      stored_.erase(found);
      return;
    }
  }
  bool typesListed = true;
  const std::vector<std::string> names = platform::ListRegularFiles(directory, typesListed);
  for (const std::string& name : names) take(name);
  if (path_.empty()) return;
  changed_ = true;
  // The stamp was taken before the listing: a change during it shows next time.
  if (!stamp || !typesListed || !platform::ChangedLongAgo(*stamp)) return;
  Record record{*stamp, {}};
  for (const std::string& name : names) {
    if (name.size() > 0xFFFF) return;  // no host has such names; keep nothing
    PutNumber(record.names, name.size(), 2);
    record.names += name;
  }
  if (kept != nullptr) *kept = *stamp;
  kept_.push_back(std::move(record));
}

void ListingCache::Save() {
  if (path_.empty() || !loaded_) return;
  if (!changed_ && stored_.empty()) return;  // every stored directory was used as it was
  if (!existed_ && kept_.empty()) return;    // nothing worth keeping, and nothing to drop
  std::string bytes(kMagic);
  for (const Record& record : kept_) {
    PutNumber(bytes, record.stamp.hostPath.size(), 4);
    bytes += record.stamp.hostPath;
    PutNumber(bytes, record.stamp.device, 8);
    PutNumber(bytes, record.stamp.inode, 8);
    PutNumber(bytes, static_cast<std::uint64_t>(record.stamp.changedSeconds), 8);
    PutNumber(bytes, static_cast<std::uint64_t>(record.stamp.changedNanoseconds), 8);
    PutNumber(bytes, record.names.size(), 4);
    bytes += record.names;
  }
  try {
    platform::WriteFileAtomically(path_, bytes);
  } catch (const platform::RuntimeError&) {
    // A home that cannot take the file: every run lists the directories.
  }
}

}  // namespace server
