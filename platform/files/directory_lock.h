#pragma once
// An exclusive advisory lock on a directory, held for as long as the object
// lives. Programs that keep their state in one directory take it so that two
// copies never work on that directory at the same time.
#include <optional>
#include <string_view>

namespace platform {

class DirectoryLock {
 public:
  // Locks the directory `path` (DOS or native path) without waiting. A
  // directory that another program holds locked fails with RuntimeError 70
  // (permission denied); a missing one with the error of the path.
  static DirectoryLock Take(std::string_view path);
  // The same, but a directory another program holds gives nullopt.
  static std::optional<DirectoryLock> TryTake(std::string_view path);

  DirectoryLock() = default;
  DirectoryLock(DirectoryLock&& other) noexcept;
  DirectoryLock& operator=(DirectoryLock&& other) noexcept;
  ~DirectoryLock();
  DirectoryLock(const DirectoryLock&) = delete;
  DirectoryLock& operator=(const DirectoryLock&) = delete;

  bool IsHeld() const { return fd_ >= 0; }
  void Release();

 private:
  explicit DirectoryLock(int fd) : fd_(fd) {}
  int fd_ = -1;
};

}  // namespace platform
