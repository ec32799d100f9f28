// Directory locks through flock on a descriptor of the directory itself, so
// that no lock file is left behind when a program is killed.
#include "platform/directory_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <utility>

#include "platform/dos_path.h"
#include "platform/runtime_error.h"

namespace platform {

DirectoryLock DirectoryLock::Take(std::string_view path) {
  const std::string host = HostPath(path);
  const int fd = ::open(host.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) ThrowFromErrno(host);
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const int saved = errno;
    ::close(fd);
    errno = saved == EWOULDBLOCK ? EACCES : saved;
    ThrowFromErrno(host);
  }
  return DirectoryLock(fd);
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
