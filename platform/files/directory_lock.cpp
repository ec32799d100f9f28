// Directory locks through flock on a descriptor of the directory itself, so
// that no lock file is left behind when a program is killed.
#include "platform/files/directory_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <utility>

#include "platform/files/dos_path.h"
#include "platform/files/runtime_error.h"

namespace platform {

namespace {

// An open descriptor of the directory `host`, or -1 with errno set when
// another program holds its lock (EWOULDBLOCK) or it cannot be opened.
int LockedDescriptor(const std::string& host) {
  const int fd = ::open(host.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return -1;
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const int saved = errno;
    ::close(fd);
    errno = saved;
    return -1;
  }
  return fd;
}

}  // namespace

DirectoryLock DirectoryLock::Take(std::string_view path) {
  const std::string host = HostPath(path);
  const int fd = LockedDescriptor(host);
  if (fd < 0) {
    if (errno == EWOULDBLOCK) errno = EACCES;
    ThrowFromErrno(host);
  }
  return DirectoryLock(fd);
}

std::optional<DirectoryLock> DirectoryLock::TryTake(std::string_view path) {
  const std::string host = HostPath(path);
  const int fd = LockedDescriptor(host);
  if (fd >= 0) return DirectoryLock(fd);
  if (errno == EWOULDBLOCK) return std::nullopt;
  ThrowFromErrno(host);
}

DirectoryLock::DirectoryLock(DirectoryLock&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)) {}

DirectoryLock& DirectoryLock::operator=(DirectoryLock&& other) noexcept {
  if (this != &other) {
    Release();
    fd_ = std::exchange(other.fd_, -1);
  }
  return *this;
}

DirectoryLock::~DirectoryLock() { Release(); }

void DirectoryLock::Release() {
  if (fd_ >= 0) {
    ::close(fd_);  // closing the last descriptor lets the lock go
    fd_ = -1;
  }
}

}  // namespace platform
