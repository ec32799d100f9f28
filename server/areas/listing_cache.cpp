// The listings kept in kelvor.idx, read for a few directories.
#include "server/areas/listing_cache.h"

#include <utility>

#include "platform/files/directory_search.h"
#include "platform/files/directory_stamp.h"

namespace server {

ListingCache::ListingCache(std::string path) : path_(std::move(path)) {}

void ListingCache::Load() {
  loaded_ = true;
  if (path_.empty()) return;
  file_ = platform::MappedFile::Open(path_);
  if (file_) image_ = IndexImage::Read(file_->Bytes());
  if (!image_) return;
  for (std::size_t i = 0; i < image_->Directories(); ++i) {
    // The host path is a view into the mapped file: it lives as long.
    if (image_->Trusted(i) && !image_->PathOf(i).empty()) trusted_.emplace(image_->PathOf(i), i);
  }
}

void ListingCache::ForEachName(const std::string& directory,
                               const std::function<void(std::string_view)>& take) {
  if (!loaded_) Load();
  if (image_) {
    const std::optional<platform::DirectoryStamp> stamp = platform::StampDirectory(directory);
    const auto found = stamp ? trusted_.find(stamp->hostPath) : trusted_.end();
    if (found != trusted_.end() && image_->HasStamp(found->second, *stamp)) {
      server::ForEachName(image_->NamesOf(found->second), take);
      return;
    }
  }
  bool typesListed = true;
  platform::ForEachRegularFile(directory, typesListed, take);
}

}  // namespace server
