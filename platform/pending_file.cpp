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
  File file;                  // the nameless file, or the one under the temporary name
  std::string temporaryPath;  // the temporary name's DOS path; empty for a nameless file
  bool published = false;

  // A nameless file vanishes with its descriptor; a temporary name is removed.
  ~Impl() {
    if (published || temporaryPath.empty()) return;
    try {
      file.Close();
      DeleteFile(temporaryPath);
    } catch (const RuntimeError&) {
      // Left under the temporary name, which is never taken for a message
      // and is written over by the next file.
    }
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
    int fd = -1;
    int error = ENOENT;
    if (exact) {
      host = *exact;
      fd = ::open(host.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
      error = errno;
    }
    if (fd < 0 && (error == ENOENT || error == ENOTDIR)) {
      host = HostPath(directory);
      fd = ::open(host.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
      error = errno;
    }
    // Errors name the temporary name's place: a missing directory is 76.
    std::string hostHint = host + "/" + std::string(temporaryName);
    if (fd >= 0) {
      f.file = File::Adopt(fd, std::move(hostHint));
      return file;
    }
    if (!NamelessUnsupported(error)) {
      errno = error;
      ThrowFromErrno(hostHint);
    }
  }
  f.temporaryPath = InDirectory(directory, temporaryName);
  f.file = File::Open(f.temporaryPath, File::Mode::Write);
  return file;
}

PendingFile::PendingFile() = default;
PendingFile::PendingFile(PendingFile&&) noexcept = default;
PendingFile& PendingFile::operator=(PendingFile&&) noexcept = default;
PendingFile::~PendingFile() = default;

void PendingFile::Write(std::string_view bytes) { impl_->file.Write(bytes); }

bool PendingFile::Publish(std::string_view path) {
  Impl& f = *impl_;
  if (f.published) throw RuntimeError(err::kBadFileNameOrNumber, {}, 0, "already published");
  if (!f.temporaryPath.empty()) {
    f.file.Close();  // the bytes are on their way before the name appears
    try {
      RenameFile(f.temporaryPath, path);
    } catch (const RuntimeError& error) {
      if (error.number() == err::kFileAlreadyExists) return false;
      throw;
    }
    f.published = true;
    return true;
  }
  f.file.Flush();
  const std::string target = HostPath(path);
  if (!LinkNameless(f.file.Descriptor(), target)) {
    if (errno == EEXIST) return false;
    ThrowFromErrno(target);
  }
  NoteEntry(target, true);
  f.published = true;
  f.file.Close();
  return true;
}

}  // namespace platform
