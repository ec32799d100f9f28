#pragma once
// The listings of the topic and file directories as the last scan kept them
// in kelvor.idx (see index_file.h), for code that needs the names of a few
// directories as listed: a directory whose stamp is still the one kept, and
// whose listing was trusted, is not listed again. It only reads the file;
// the index of a scan (DirectoryIndex) writes it.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/files/file.h"
#include "server/areas/index_file.h"

namespace server {

class ListingCache {
 public:
  // `path`: kelvor.idx (DOS or native path); empty lists every directory.
  explicit ListingCache(std::string path);

  // Calls `take` with the names of the regular files of `directory` as
  // listed, in the order of its listing.
  void ForEachName(const std::string& directory,
                   const std::function<void(std::string_view)>& take);

 private:
  void Load();

  std::string path_;
  bool loaded_ = false;
  std::optional<platform::MappedFile> file_;
  std::optional<IndexImage> image_;
  std::unordered_map<std::string_view, std::size_t> trusted_;  // by host path
};

}  // namespace server
