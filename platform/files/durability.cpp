// syncfs per file system.
#include "platform/files/durability.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <set>

#include "platform/files/dos_path.h"
#include "platform/files/runtime_error.h"

namespace platform {

namespace {

// An open descriptor of an existing file or directory, closed on the way out.
class Descriptor {
 public:
  explicit Descriptor(const std::string& host)
      : host_(host), fd_(::open(host.c_str(), O_RDONLY | O_CLOEXEC)) {
    // A failed open throws here, so no Descriptor ever holds a negative descriptor and the
    // destructor never closes one.
    if (fd_ < 0) ThrowFromErrno(host_);
  }
  ~Descriptor() { ::close(fd_); }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int fd() const { return fd_; }
  const std::string& host() const { return host_; }

 private:
  std::string host_;
  int fd_;
};

}  // namespace

// The paths are first made distinct through a set, then each distinct device number from fstat
// gets one syncfs: for "C:\A", "C:\A" and "C:\B" on one disk, two opens and one sync.
void SyncFileSystems(const std::vector<std::string>& paths) {
  std::set<dev_t> synced;
  for (const std::string& path : std::set<std::string>(paths.begin(), paths.end())) {
    const Descriptor d(HostPath(path));
    struct stat st {};
    if (::fstat(d.fd(), &st) != 0) ThrowFromErrno(d.host());
    // Insert fails for a device already synced, so later paths on it are skipped.
    if (!synced.insert(st.st_dev).second) continue;
    if (::syncfs(d.fd()) != 0) ThrowFromErrno(d.host());
  }
}

}  // namespace platform
