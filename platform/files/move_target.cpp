// Moves into one directory, its names listed once.
#include "platform/files/move_target.h"

#include <dirent.h>

#include <utility>

#include "platform/files/dos_path.h"

namespace platform {

namespace {

std::string Upper(std::string_view name) {
  std::string upper(name);
  for (char& c : upper) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return upper;
}

}  // namespace

MoveTarget::MoveTarget(std::string hostDirectory) : directory_(std::move(hostDirectory)) {}

// A directory that cannot be listed holds no names: the moves then find out
// for themselves (the host refuses a taken exact name; a missing directory
// fails the move).
void MoveTarget::List() {
  listed_ = true;
  ForgetListing(directory_);  // MoveWithoutReplacing then keeps no list of it up to date
  DIR* dir = ::opendir(directory_.c_str());
  if (dir == nullptr) return;
  while (const dirent* entry = ::readdir(dir)) upperNames_.insert(Upper(entry->d_name));
  ::closedir(dir);
}

MoveResult MoveTarget::Move(const std::string& hostFrom, std::string_view name) {
  if (!listed_) List();
  std::string upper = Upper(name);
  if (upperNames_.contains(upper)) return MoveResult::TargetExists;
  std::string target = directory_;
  if (target != "/") target += '/';
  target += name;
  const MoveResult result = MoveWithoutReplacing(hostFrom, target);
  if (result != MoveResult::SourceMissing) upperNames_.insert(std::move(upper));
  return result;
}

}  // namespace platform
