#pragma once
// The names of the topic and file directories as one run listed them, kept
// in a file (kelvor.idx in the home directory) for the next run. A
// directory whose stamp (identity and time of its last change) is still
// the one it had when it was listed is not listed again: a thousand
// directories cost a thousand quick looks instead of a thousand listings.
// A listing made within a few seconds of the directory's last change, or
// one that had to follow links (whose targets change without the directory
// changing), is not kept, so that directory is listed again next time. The
// file is only an aid: a missing, unreadable or damaged one is ignored and
// made anew, one that cannot be written is left as it is.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/directory_stamp.h"

namespace server {

// Its name in the home directory.
inline constexpr std::string_view kListingCacheName = "kelvor.idx";

class ListingCache {
 public:
  // `path`: the cache file (DOS or native path); empty keeps no file, and
  // every directory is listed.
  explicit ListingCache(std::string path);

  // Calls `take` with the names of the regular files of `directory` in the
  // order of its listing, as platform::ListRegularFiles gives them. With
  // `kept`, tells whether these names are kept for the next run (so they
  // hold as long as the directory's stamp does): its stamp, else nullopt.
  void ForEachName(const std::string& directory,
                   const std::function<void(std::string_view)>& take,
                   std::optional<platform::DirectoryStamp>* kept = nullptr);

  // Writes the file anew, holding the directories asked for since it was
  // read, when anything changed.
  void Save();

  // How many names, of how many bytes in all, the file holds: what a run
  // on unchanged directories will take.
  std::size_t StoredNames();
  std::size_t StoredNameBytes();

 private:
  struct Record {
    platform::DirectoryStamp stamp;
    std::string names;  // each name: two bytes of length (low first), then the name
  };

  void Load();

  std::string path_;
  bool loaded_ = false;
  bool existed_ = false;  // the file was there when the run began
  bool changed_ = false;
  std::size_t storedNames_ = 0;
  std::size_t storedNameBytes_ = 0;
  std::unordered_map<std::string, Record> stored_;  // by host path, as read
  std::vector<Record> kept_;                         // for the next run
};

}  // namespace server
