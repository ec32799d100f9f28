// Files published whole: nameless files linked into place, or a temporary
// name renamed into place.
#include "platform/pending_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <optional>

#include "platform/directory_search.h"
#include "platform/dos_path.h"
#include "platform/file.h"
#include "platform/runtime_error.h"

namespace platform {

namespace {

constexpr std::size_t kBufferSize = 64 * 1024;

std::string InDirectory(std::string_view directory, std::string_view name) {
  std::string path(directory);
  if (!path.empty() && path.back() != '\\' && path.back() != '/' && path.back() != ':') {
    path += '\\';
  }
  return path + std::string(name);
}

// A nameless file is linked through its /proc/self/fd entry; without /proc
// mounted that is impossible, and the temporary name is used instead.
bool ProcessFilesVisible() {
  static const bool visible = ::access("/proc/self/fd", X_OK) == 0;
  return visible;
}

// Links the nameless file `fd` under `target`. Newer kernels link a file by
// its descriptor for the process that opened it; older ones only for
// privileged processes (ENOENT otherwise), and then the /proc entry of the
// descriptor is linked, which costs a lookup more.
bool LinkNameless(int fd, const std::string& target) {
  static bool byDescriptor = true;  // what this kernel allows, learnt once
  if (byDescriptor) {
    if (::linkat(fd, "", AT_FDCWD, target.c_str(), AT_EMPTY_PATH) == 0) return true;
    if (errno != ENOENT && errno != EPERM) return false;
  }
  char link[64];
  std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
  if (::linkat(AT_FDCWD, link, AT_FDCWD, target.c_str(), AT_SYMLINK_FOLLOW) != 0) return false;
  byDescriptor = false;
  return true;
}

// O_TMPFILE is refused with one of these where the file system (or the
// kernel) cannot make nameless files.
bool NamelessUnsupported(int error) {
  return error == EOPNOTSUPP || error == EISDIR || error == EINVAL;
}

}  // namespace

struct PendingFile::Impl {
  int fd = -1;                 // the nameless file
  File named;                  // or the file under the temporary name
  std::string temporaryPath;   // its DOS path
  std::string hostHint;        // a host path for error reports
  std::string buffer;
  bool published = false;

  ~Impl() {
    if (fd >= 0) ::close(fd);  // a nameless file vanishes with its last descriptor
    if (published || temporaryPath.empty()) return;
    try {
      named.Close();
      DeleteFile(temporaryPath);
    } catch (const RuntimeError&) {
      // Left under the temporary name, which is never taken for a message
      // and is written over by the next file.
    }
  }

  void WriteOut() {
    std::size_t done = 0;
    while (done < buffer.size()) {
      const ssize_t n = ::write(fd, buffer.data() + done, buffer.size() - done);
      if (n < 0) {
        if (errno == EINTR) continue;
        buffer.clear();
        ThrowFromErrno(hostHint);
      }
      done += static_cast<std::size_t>(n);
    }
    buffer.clear();
  }
};

PendingFile PendingFile::Create(std::string_view directory, std::string_view temporaryName,
                                bool nameless) {
  PendingFile file;
  file.impl_ = std::make_unique<Impl>();
  Impl& f = *file.impl_;
  if (nameless && ProcessFilesVisible()) {
    // A directory named exactly as given is the one the lookup would find.
    const std::optional<std::string> exact = ExactHostPath(directory);
    std::string host;
    int error = ENOENT;
    if (exact) {
      host = *exact;
      f.fd = ::open(host.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
      error = errno;
    }
    if (f.fd < 0 && (error == ENOENT || error == ENOTDIR)) {
      host = HostPath(directory);
      f.fd = ::open(host.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
      error = errno;
    }
    f.hostHint = host + "/" + std::string(temporaryName);
    if (f.fd >= 0) return file;
    if (!NamelessUnsupported(error)) {
      errno = error;
      ThrowFromErrno(f.hostHint);
    }
  }
  f.temporaryPath = InDirectory(directory, temporaryName);
  f.named = File::Open(f.temporaryPath, File::Mode::Write);
  return file;
}

PendingFile::PendingFile() = default;
PendingFile::PendingFile(PendingFile&&) noexcept = default;
PendingFile& PendingFile::operator=(PendingFile&&) noexcept = default;
PendingFile::~PendingFile() = default;

void PendingFile::Write(std::string_view bytes) {
  Impl& f = *impl_;
  if (f.fd < 0) {
    f.named.Write(bytes);
    return;
  }
  f.buffer.append(bytes);
  if (f.buffer.size() >= kBufferSize) f.WriteOut();
}

bool PendingFile::Publish(std::string_view path) {
  Impl& f = *impl_;
  if (f.published) throw RuntimeError(err::kBadFileNameOrNumber, {}, 0, "already published");
  if (f.fd < 0) {
    f.named.Close();  // the bytes are on their way before the name appears
    try {
      RenameFile(f.temporaryPath, path);
    } catch (const RuntimeError& error) {
      if (error.number() == err::kFileAlreadyExists) return false;
      throw;
    }
    f.published = true;
    return true;
  }
  f.WriteOut();
  const std::string target = HostPath(path);
  if (!LinkNameless(f.fd, target)) {
    if (errno == EEXIST) return false;
    ThrowFromErrno(target);
  }
  NoteEntry(target, true);
  f.published = true;
  ::close(f.fd);
  f.fd = -1;
  return true;
}

}  // namespace platform
