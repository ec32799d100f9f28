#pragma once
// A directory that files of this program's own are moved into one after the
// other under names it chose free (the replies of a commit). As DOS sees
// names, one that exists in any letter case is taken; the directory is
// listed once, at the first move, instead of being looked at for every name.
// A name another program takes in other letter case while the moves go on
// is seen only if the exact name is taken: the host refuses that one itself.
#include <string>
#include <string_view>
#include <unordered_set>

#include "platform/files/directory_search.h"

namespace platform {

class MoveTarget {
 public:
  // `hostDirectory`: the directory's exact host path.
  explicit MoveTarget(std::string hostDirectory);

  // Moves the file at the exact host path `hostFrom` to `name` in the
  // directory, never replacing a file (MoveWithoutReplacing).
  MoveResult Move(const std::string& hostFrom, std::string_view name);

 private:
  void List();
  std::string directory_;
  bool listed_ = false;
  std::unordered_set<std::string> upperNames_;
};

}  // namespace platform
