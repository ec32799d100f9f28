#pragma once
// Failures of platform calls, carried as the run-time error numbers of the
// DOS-era run-time environment (53 file not found, 76 path not found, ...),
// so that the error traps of both programs report them the way they always did.
#include <stdexcept>
#include <string>

namespace platform {

namespace err {
inline constexpr int kIllegalFunctionCall = 5;
inline constexpr int kOverflow = 6;
inline constexpr int kOutOfMemory = 7;
inline constexpr int kSubscriptOutOfRange = 9;
inline constexpr int kInternalError = 51;
inline constexpr int kBadFileNameOrNumber = 52;
inline constexpr int kFileNotFound = 53;
inline constexpr int kBadFileMode = 54;
inline constexpr int kFileAlreadyOpen = 55;
inline constexpr int kDeviceIoError = 57;
inline constexpr int kFileAlreadyExists = 58;
inline constexpr int kDiskFull = 61;
inline constexpr int kInputPastEnd = 62;
inline constexpr int kBadFileName = 64;
inline constexpr int kTooManyFiles = 67;
inline constexpr int kDeviceUnavailable = 68;
inline constexpr int kPermissionDenied = 70;
inline constexpr int kDiskNotReady = 71;
inline constexpr int kRenameAcrossDisks = 74;
inline constexpr int kPathFileAccessError = 75;
inline constexpr int kPathNotFound = 76;
}  // namespace err

// A failed platform call. `number` is the run-time error number (1..76),
// `device` the device involved (a drive such as "C:", empty when none),
// `deviceCode` the numeric code of that device error (0 when none) and
// `hostPath` the host path of the file or directory the call was about
// (empty when the call named none), for the error reports.
class RuntimeError : public std::runtime_error {
 public:
  RuntimeError(int number, std::string device = {}, int deviceCode = 0,
               const std::string& detail = {}, std::string hostPath = {});
  int number() const { return number_; }
  const std::string& device() const { return device_; }
  int deviceCode() const { return deviceCode_; }
  const std::string& hostPath() const { return hostPath_; }

 private:
  int number_;
  std::string device_;
  int deviceCode_;
  std::string hostPath_;
};

// Maps an errno value of a failed host call onto a run-time error number.
int ErrorNumberFromErrno(int errnoValue);

// Throws RuntimeError for the current errno; `hostPath` names what failed.
[[noreturn]] void ThrowFromErrno(const std::string& hostPath);

}  // namespace platform
