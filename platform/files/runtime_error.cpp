// Run-time error numbers for failed host calls.
#include "platform/files/runtime_error.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include "platform/files/dos_path.h"

namespace platform {

namespace {

// Builds the message text: number 53, device "C:" and detail "x: No such file" give "run-time
// error 53 on C:: x: No such file"; an empty device or detail drops its part.
std::string Describe(int number, const std::string& device, const std::string& detail) {
  std::string text = "run-time error " + std::to_string(number);
  if (!device.empty()) text += " on " + device;
  if (!detail.empty()) text += ": " + detail;
  return text;
}

// stat follows symbolic links, so a link to a directory counts as one; any stat failure counts as
// no directory.
bool IsExistingDirectory(const std::string& hostPath) {
  struct stat st {};
  return ::stat(hostPath.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Splits at the last '/': "a/b" gives "a", "/x" gives "/", and a bare name gives "." for the
// current directory.
std::string ParentOf(const std::string& hostPath) {
  const auto slash = hostPath.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return hostPath.substr(0, slash);
}

// The drive of a host path as the programs name it: "C:", or "/" for a
// path under no mapped drive.
std::string DeviceOf(const std::string& hostPath) {
  // A relative or empty path reports no device at all.
  if (hostPath.empty() || hostPath[0] != '/') return {};
  const std::string dos = DosForm(hostPath);
  if (dos.size() >= 2 && dos[1] == ':') return dos.substr(0, 2);
  return "/";
}

}  // namespace

RuntimeError::RuntimeError(int number, std::string device, int deviceCode,
                           const std::string& detail, std::string hostPath)
    : std::runtime_error(Describe(number, device, detail)),
      number_(number),
      device_(std::move(device)),
      deviceCode_(deviceCode),
      hostPath_(std::move(hostPath)) {}

// Several errno values share one number, and any errno not listed here becomes device I/O error
// 57.
int ErrorNumberFromErrno(int errnoValue) {
  switch (errnoValue) {
    case ENOENT: return err::kFileNotFound;
    case ENOTDIR: return err::kPathNotFound;
    case EACCES:
    case EPERM:
    case EROFS:
    case EWOULDBLOCK: return err::kPermissionDenied;
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return err::kDiskFull;
    case EEXIST:
    case ENOTEMPTY: return err::kFileAlreadyExists;
    case EIO: return err::kDeviceIoError;
    case ENAMETOOLONG: return err::kBadFileName;
    case EMFILE:
    case ENFILE: return err::kTooManyFiles;
    case EISDIR: return err::kPathFileAccessError;
    case EXDEV: return err::kRenameAcrossDisks;
    case ENOMEM: return err::kOutOfMemory;
    case ENXIO:
    case ENODEV: return err::kDeviceUnavailable;
    case ELOOP: return err::kPathFileAccessError;
    default: return err::kDeviceIoError;
  }
}

void ThrowFromErrno(const std::string& hostPath) {
  // errno is saved first because the stat call below may overwrite it.
  const int saved = errno;
  int number = ErrorNumberFromErrno(saved);
  // A missing name is a missing file only when its directory exists.
  if (saved == ENOENT && !IsExistingDirectory(ParentOf(hostPath))) {
    number = err::kPathNotFound;
  }
  // The raw errno goes out as the device code, and the detail is the host path followed by the
  // system's text for that errno.
  throw RuntimeError(number, DeviceOf(hostPath), saved,
                     hostPath + ": " + std::strerror(saved), hostPath);
}

}  // namespace platform
