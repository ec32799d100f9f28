#pragma once
// The names in the topic and file directories, listed once per run (on the
// first lookup) so that a run with thousands of requests and directories does
// not test every path one by one. A lookup gives exactly what a walk over the
// directories in table order (topic directories first, then file
// directories) testing each path for a regular file would give.
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "server/config/settings.h"

namespace server {

enum class RequestKind { NotFound, File, Topic };

struct IndexHit {
  RequestKind kind = RequestKind::NotFound;
  int entry = 1;  // 1-based entry of the topic or file table; 1 when not found
};

class DirectoryIndex {
 public:
  // Keeps references to the tables; nothing is read until the first Find.
  explicit DirectoryIndex(const Settings& settings);

  // The first directory, topic entries before file entries, that holds a
  // regular file named `word` (ASCII letters compared without regard to
  // case). A word with "*" or "?" is matched as a DOS pattern against the
  // names of each directory in the same order. An empty word, ".", "..", a
  // word ending in "." and a word holding "\", "/" or ":" match nothing.
  IndexHit Find(std::string_view word);

  // True when `word` may name a file inside a configured directory at all.
  static bool IsBareName(std::string_view word);

 private:
  void Build();
  const Settings& settings_;
  bool built_ = false;
  // Regular-file names of each directory, lower case: topic entries first.
  std::vector<std::vector<std::string>> names_;
  // Lower-case name -> position in names_ of the first directory holding it.
  std::unordered_map<std::string, std::size_t> first_;
};

}  // namespace server
