// Buffered files on host descriptors, with DOS-style failures.
#include "platform/files/file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <utility>
#include <vector>

#include "platform/files/dos_path.h"
#include "platform/files/runtime_error.h"

namespace platform {

namespace {

constexpr std::size_t kBufferSize = 64 * 1024;
// Most files read are small (messages, index files, templates): the first
// read of a file uses a small buffer, and only a file that fills it gets
// the large one.
constexpr std::size_t kFirstBufferSize = 8 * 1024;

// The first CR or LF of the `size` bytes at `start`; start + size when none.
// Looked for with memchr, a line feed first and then a CR before it, a
// stretch at a time, so a file of lines ended by a lone CR does not make
// every line look through the whole buffer for a line feed.
const char* LineEnd(const char* start, std::size_t size) {
  constexpr std::size_t kStretch = 256;
  for (std::size_t at = 0; at < size; at += kStretch) {
    const char* stretch = start + at;
    const std::size_t length = std::min(kStretch, size - at);
    const auto* lf = static_cast<const char*>(std::memchr(stretch, '\n', length));
    const std::size_t before = lf != nullptr ? static_cast<std::size_t>(lf - stretch) : length;
    if (const void* cr = std::memchr(stretch, '\r', before)) return static_cast<const char*>(cr);
    if (lf != nullptr) return lf;
  }
  return start + size;
}

[[noreturn]] void ThrowNotOpen() {
  throw RuntimeError(err::kBadFileNameOrNumber, {}, 0, "file not open");
}

}  // namespace

// Reads go through a buffer that holds the bytes at [readStart, readStart +
// readSize); writes collect in a buffer that starts at writeStart.
// `position` is the logical position of the next read or write.
struct File::Impl {
  int fd = -1;
  std::string hostPath;
  Mode mode = Mode::Read;
  long long position = 0;
  std::unique_ptr<char[]> readBuffer;  // readCapacity bytes, made on the first read
  std::size_t readCapacity = 0;
  std::size_t readSize = 0;
  long long readStart = 0;
  // Where a read came back short: the end of a file opened for reading or
  // updating, which no other program writes while this one reads it (its
  // own writes through this file forget it).
  long long knownEnd = -1;
  // The length the file had when it was opened for reading (-1: unknown):
  // room to make for reading it whole.
  long long lengthAtOpen = -1;
  std::string writeData;
  long long writeStart = 0;

  ~Impl() {
    if (fd >= 0) {
      try {
        FlushWrites();
      } catch (...) {
        // A failure on the way out cannot be reported.
      }
      ::close(fd);
    }
  }

  void FlushWrites() {
    std::size_t done = 0;
    while (done < writeData.size()) {
      const ssize_t n =
          mode == Mode::Append
              ? ::write(fd, writeData.data() + done, writeData.size() - done)
              : ::pwrite(fd, writeData.data() + done, writeData.size() - done,
                         static_cast<off_t>(writeStart + static_cast<long long>(done)));
      if (n < 0) {
        if (errno == EINTR) continue;
        writeData.clear();
        ThrowFromErrno(hostPath);
      }
      done += static_cast<std::size_t>(n);
    }
    writeData.clear();
  }

  // Makes the read buffer cover `position` when the file has a byte there;
  // false at the end of the file.
  bool FillAtPosition() {
    if (mode == Mode::Write || mode == Mode::Append) {
      throw RuntimeError(err::kBadFileMode, {}, 0, hostPath + ": opened for writing", hostPath);
    }
    if (position >= readStart &&
        position < readStart + static_cast<long long>(readSize)) {
      return true;
    }
    const bool endKept = mode == Mode::Read || mode == Mode::Update;
    if (endKept && knownEnd >= 0 && position >= knownEnd) return false;
    FlushWrites();
    // Not cleared: only the bytes the host gives are ever looked at.
    if (readCapacity < kBufferSize && readSize == readCapacity) {
      // The first read, or the small buffer came back full: grow once.
      readCapacity = readBuffer ? kBufferSize : kFirstBufferSize;
      readBuffer = std::make_unique_for_overwrite<char[]>(readCapacity);
      readSize = 0;
    }
    ssize_t n;
    do {
      n = ::pread(fd, readBuffer.get(), readCapacity, static_cast<off_t>(position));
    } while (n < 0 && errno == EINTR);
    if (n < 0) {
      readSize = 0;
      ThrowFromErrno(hostPath);
    }
    if (static_cast<std::size_t>(n) < readCapacity) knownEnd = position + n;
    if (n == 0) return false;  // nothing was read: the buffer holds what it held
    readSize = static_cast<std::size_t>(n);
    readStart = position;
    return n > 0;
  }

  // The unread bytes of the buffer at `position` (after FillAtPosition).
  const char* Cursor() const { return readBuffer.get() + (position - readStart); }
  std::size_t Available() const {
    return static_cast<std::size_t>(readStart + static_cast<long long>(readSize) -
                                    position);
  }

  long long HostLength() const {
    struct stat st {};
    if (::fstat(fd, &st) != 0) return 0;
    return static_cast<long long>(st.st_size);
  }

  // The length of the file once the writes it holds are out, when the host
  // has `hostLength` bytes of it.
  long long LengthWith(long long hostLength) const {
    const long long held = static_cast<long long>(writeData.size());
    if (mode == Mode::Append) return hostLength + held;
    return std::max(hostLength, held == 0 ? 0 : writeStart + held);
  }
};

namespace {

// "nul" in any letter case: the null device in every directory.
bool IsNullDeviceName(std::string_view name) {
  return name.size() == 3 && (name[0] | 0x20) == 'n' && (name[1] | 0x20) == 'u' &&
         (name[2] | 0x20) == 'l';
}

// Opens a file that exists under exactly the name given, as the lookup of
// the name in other letter cases would find it first anyway: -1 when there
// is no such file (the lookup then decides).
int OpenExisting(std::string_view path, int flags, std::string& host) {
  std::optional<std::string> exact = ExactHostPath(path);
  if (!exact) return -1;
  const int fd = ::open(exact->c_str(), flags & ~O_CREAT, 0666);
  if (fd >= 0) {
    host = std::move(*exact);
  } else if (errno != ENOENT && errno != ENOTDIR) {
    ThrowFromErrno(*exact);
  }
  return fd;
}

}  // namespace

File File::Open(std::string_view path, Mode mode, bool exclusiveLock) {
  int flags = O_CLOEXEC;
  switch (mode) {
    case Mode::Read: flags |= O_RDONLY; break;
    case Mode::Write: flags |= O_WRONLY | O_CREAT; break;
    case Mode::Append: flags |= O_WRONLY | O_CREAT | O_APPEND; break;
    case Mode::ReadWrite: flags |= O_RDWR | O_CREAT; break;
    case Mode::Update: flags |= O_RDWR; break;
  }
  std::string host;
  // Files written anew are mostly new: they are looked up first.
  int fd = mode == Mode::Write ? -1 : OpenExisting(path, flags, host);
  bool created = false;
  if (fd < 0) {
    host = platform::HostPath(path);
    if (mode == Mode::Write && !exclusiveLock) {
      fd = ::open(host.c_str(), flags | O_EXCL, 0666);
      created = fd >= 0;
      if (fd < 0 && errno != EEXIST) ThrowFromErrno(host);
    }
    if (fd < 0) fd = ::open(host.c_str(), flags, 0666);
    if (fd < 0) ThrowFromErrno(host);
    if (mode != Mode::Read && mode != Mode::Update) NoteEntry(host, true);
  }
  File file;
  file.impl_ = std::make_unique<Impl>();
  file.impl_->fd = fd;
  file.impl_->hostPath = host;
  file.impl_->mode = mode;

  // A directory opens for reading only, and a new file needs no truncation.
  struct stat st {};
  if (mode != Mode::ReadWrite && mode != Mode::Update && !created) {
    if (::fstat(fd, &st) != 0) ThrowFromErrno(host);
    if (S_ISDIR(st.st_mode)) {
      errno = EISDIR;  // a directory where a file is needed
      ThrowFromErrno(host);
    }
    if (mode == Mode::Read) file.impl_->lengthAtOpen = static_cast<long long>(st.st_size);
  }
  if (exclusiveLock && ::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const int saved = errno;
    if (saved == EWOULDBLOCK) {
      errno = EACCES;
    }
    ThrowFromErrno(host);
  }
  // Truncate only after the lock is ours, so a held file keeps its content.
  // An empty file is left alone: on ext4 a truncation to zero marks the file
  // for an immediate write-back when it is closed (the guard against lost
  // data when a file is replaced by truncating it), and every new reply
  // would then wait on the disk.
  if (mode == Mode::Write && !created && S_ISREG(st.st_mode) && st.st_size > 0 &&
      ::ftruncate(fd, 0) != 0) {
    ThrowFromErrno(host);
  }
  if (mode == Mode::Append) file.impl_->position = static_cast<long long>(st.st_size);
  return file;
}

HeldDirectory::HeldDirectory(std::string_view path) : path_(path) {
  const std::optional<ExistingPath> found = InspectExisting(path);
  if (!found || !found->followed || !S_ISDIR(found->status.st_mode)) {
    throw RuntimeError(err::kPathNotFound, {}, 0, std::string(path) + ": no such directory",
                       found ? found->hostPath : std::string());
  }
  hostPath_ = found->hostPath;
  fd_ = ::open(hostPath_.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  if (fd_ < 0) ThrowFromErrno(hostPath_);
}

namespace {

FileStamp StampOf(const struct stat& st) {
  return {{static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino),
           static_cast<long long>(st.st_size)},
          st.st_ctim.tv_sec,
          st.st_ctim.tv_nsec};
}

}  // namespace

std::optional<FileStamp> HeldDirectory::Stamp(std::string_view name) const {
  if (fd_ < 0 || name.empty() || name.find('/') != std::string_view::npos) return std::nullopt;
  const std::string text(name);
  struct stat st {};
  if (::fstatat(fd_, text.c_str(), &st, 0) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
  return StampOf(st);
}

HeldDirectory::HeldDirectory(HeldDirectory&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)),
      path_(std::move(other.path_)),
      hostPath_(std::move(other.hostPath_)) {}

HeldDirectory& HeldDirectory::operator=(HeldDirectory&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = std::exchange(other.fd_, -1);
    path_ = std::move(other.path_);
    hostPath_ = std::move(other.hostPath_);
  }
  return *this;
}

HeldDirectory::~HeldDirectory() {
  if (fd_ >= 0) ::close(fd_);
}

File File::OpenIn(const HeldDirectory& directory, std::string_view name, Mode mode) {
  if (mode != Mode::Read && mode != Mode::Update) {
    throw RuntimeError(err::kBadFileMode, {}, 0, "OpenIn: existing files only");
  }
  // A name that is more than a name, or not there exactly, is looked up as
  // Open looks it up.
  const bool bare = directory.Holds() && !name.empty() && name != "." && name != ".." &&
                    name.find_first_of(std::string_view("\\/:\0", 4)) == std::string_view::npos &&
                    !IsNullDeviceName(name);
  if (!bare) return Open(InDirectory(directory.Path(), name), mode);
  std::string host = directory.hostPath_ + "/";
  host += name;
  const int fd = ::openat(directory.fd_, host.c_str() + directory.hostPath_.size() + 1,
                          O_CLOEXEC | (mode == Mode::Read ? O_RDONLY : O_RDWR));
  if (fd < 0) {
    if (errno == ENOENT) return Open(InDirectory(directory.Path(), name), mode);
    ThrowFromErrno(host);
  }
  File file;
  file.impl_ = std::make_unique<Impl>();
  file.impl_->fd = fd;
  file.impl_->hostPath = std::move(host);
  file.impl_->mode = mode;
  struct stat st {};
  if (mode == Mode::Read && (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode))) {
    errno = EISDIR;  // a directory where a file is needed
    ThrowFromErrno(file.impl_->hostPath);
  }
  if (mode == Mode::Read) file.impl_->lengthAtOpen = static_cast<long long>(st.st_size);
  return file;
}

File File::CreateNew(const std::string& hostPath) {
  const int fd = ::open(hostPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) ThrowFromErrno(hostPath);
  File file;
  file.impl_ = std::make_unique<Impl>();
  file.impl_->fd = fd;
  file.impl_->hostPath = hostPath;
  file.impl_->mode = Mode::Write;
  return file;
}

File::File() = default;
File::File(File&&) noexcept = default;
File& File::operator=(File&&) noexcept = default;
File::~File() = default;

void File::ReleaseReadBuffer() {
  if (!impl_) ThrowNotOpen();
  impl_->readBuffer.reset();
  impl_->readCapacity = 0;
  impl_->readSize = 0;
}

bool File::IsOpen() const { return impl_ != nullptr; }

File::Mode File::OpenMode() const {
  if (!impl_) ThrowNotOpen();
  return impl_->mode;
}

void File::Close() {
  if (!impl_) return;
  std::unique_ptr<Impl> impl = std::move(impl_);
  impl->FlushWrites();
}

const std::string& File::HostPath() const {
  static const std::string kNone;
  return impl_ ? impl_->hostPath : kNone;
}

bool File::ReadLine(std::string& line, std::size_t maxLength) {
  if (!impl_) ThrowNotOpen();
  Impl& f = *impl_;
  line.clear();
  bool any = false;
  while (f.FillAtPosition()) {
    any = true;
    const char* start = f.Cursor();
    const std::size_t available = f.Available();
    const char* end = LineEnd(start, available);
    const std::size_t count = static_cast<std::size_t>(end - start);
    if (line.size() < maxLength) {
      line.append(start, std::min(count, maxLength - line.size()));
    }
    f.position += static_cast<long long>(count);
    if (count == available) continue;  // the line goes on in the next block
    const char ending = *end;
    f.position += 1;
    if (ending == '\r' && f.FillAtPosition() && *f.Cursor() == '\n') f.position += 1;
    return true;
  }
  return any;
}

bool File::AtEnd() {
  if (!impl_) ThrowNotOpen();
  if (impl_->mode == Mode::Write || impl_->mode == Mode::Append) return true;
  return !impl_->FillAtPosition();
}

std::string File::Read(std::size_t count) {
  if (!impl_) ThrowNotOpen();
  Impl& f = *impl_;
  std::string out;
  while (out.size() < count && f.FillAtPosition()) {
    const std::size_t n = std::min(count - out.size(), f.Available());
    out.append(f.Cursor(), n);
    f.position += static_cast<long long>(n);
  }
  return out;
}

std::string File::ReadAll() {
  if (!impl_) ThrowNotOpen();
  const long long length = impl_->lengthAtOpen >= 0 ? impl_->lengthAtOpen : Length();
  const long long remaining = length - Position();
  std::string out;
  if (remaining > 0) out.reserve(static_cast<std::size_t>(remaining));
  while (impl_->FillAtPosition()) {
    out.append(impl_->Cursor(), impl_->Available());
    impl_->position += static_cast<long long>(impl_->Available());
  }
  return out;
}

void File::Write(std::string_view bytes) {
  if (!impl_) ThrowNotOpen();
  Impl& f = *impl_;
  if (f.mode == Mode::Read) throw RuntimeError(err::kBadFileMode, {}, 0, f.hostPath, f.hostPath);
  if (!f.writeData.empty() &&
      f.writeStart + static_cast<long long>(f.writeData.size()) != f.position) {
    f.FlushWrites();
  }
  if (f.writeData.empty()) f.writeStart = f.position;
  f.readSize = 0;  // the bytes read ahead may be overwritten now
  f.knownEnd = -1;
  f.writeData.append(bytes);
  f.position += static_cast<long long>(bytes.size());
  if (f.writeData.size() >= kBufferSize) f.FlushWrites();
}

void File::WriteLine(std::string_view text) {
  Write(text);
  Write("\r\n");
}

void File::Flush() {
  if (!impl_) ThrowNotOpen();
  impl_->FlushWrites();
}

void File::LockWaiting() {
  if (!impl_) ThrowNotOpen();
  int result;
  do {
    result = ::flock(impl_->fd, LOCK_EX);
  } while (result != 0 && errno == EINTR);
  if (result != 0) ThrowFromErrno(impl_->hostPath);
}

long long File::Length() const {
  if (!impl_) ThrowNotOpen();
  return impl_->LengthWith(impl_->HostLength());
}

FileStamp File::Stamp() const {
  if (!impl_) ThrowNotOpen();
  struct stat st {};
  if (::fstat(impl_->fd, &st) != 0) ThrowFromErrno(impl_->hostPath);
  return StampOf(st);
}

std::optional<long long> File::LengthIfNamed() const {
  if (!impl_) ThrowNotOpen();
  struct stat st {};
  if (::fstat(impl_->fd, &st) != 0 || st.st_nlink == 0) return std::nullopt;
  return impl_->LengthWith(static_cast<long long>(st.st_size));
}

long long File::Position() const {
  if (!impl_) ThrowNotOpen();
  return impl_->position;
}

void File::Seek(long long position) {
  if (!impl_) ThrowNotOpen();
  if (position < 0) throw RuntimeError(err::kIllegalFunctionCall, {}, 0, "negative position");
  if (impl_->mode == Mode::Append) impl_->FlushWrites();
  impl_->position = position;
}

void File::Truncate() {
  if (!impl_) ThrowNotOpen();
  Impl& f = *impl_;
  if (f.mode == Mode::Read) throw RuntimeError(err::kBadFileMode, {}, 0, f.hostPath, f.hostPath);
  f.FlushWrites();
  f.readSize = 0;
  f.knownEnd = -1;
  if (::ftruncate(f.fd, static_cast<off_t>(f.position)) != 0) ThrowFromErrno(f.hostPath);
}

std::optional<MappedFile> MappedFile::Open(std::string_view path) {
  std::optional<std::string> host;
  try {
    host = ResolveExisting(path);
  } catch (const RuntimeError&) {
    return std::nullopt;
  }
  if (!host) return std::nullopt;
  const int fd = ::open(host->c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  struct stat st {};
  MappedFile file;
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
    file.size_ = static_cast<std::size_t>(st.st_size);
    if (file.size_ > 0) {
      void* data = ::mmap(nullptr, file.size_, PROT_READ, MAP_PRIVATE, fd, 0);
      if (data != MAP_FAILED) file.data_ = data;
    }
  }
  ::close(fd);
  if (file.size_ > 0 && file.data_ == nullptr) return std::nullopt;
  if (!S_ISREG(st.st_mode)) return std::nullopt;
  return file;
}

MappedFile::MappedFile(MappedFile&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)), size_(std::exchange(other.size_, 0)) {}

MappedFile& MappedFile::operator=(MappedFile&& other) noexcept {
  if (this != &other) {
    if (data_ != nullptr) ::munmap(data_, size_);
    data_ = std::exchange(other.data_, nullptr);
    size_ = std::exchange(other.size_, 0);
  }
  return *this;
}

MappedFile::~MappedFile() {
  if (data_ != nullptr) ::munmap(data_, size_);
}

void AppendWhole(std::string_view path, std::string_view bytes) {
  File file = File::Open(path, File::Mode::Append);
  file.Write(bytes);
  file.Close();  // one write of the whole buffer (the buffer takes any size)
}

std::string ReadWholeFile(std::string_view path) {
  File file = File::Open(path, File::Mode::Read);
  std::string bytes = file.ReadAll();
  file.Close();
  return bytes;
}

namespace {

// Writes `bytes` under a new name of its own in the directory of the host
// path `host` (made exclusively: nothing that name held is opened) and
// renames it over `host`.
void ReplaceAtHost(const std::string& host, std::string_view bytes, bool durable) {
  if (host == "/dev/null") return;  // never replace the device itself
  const auto slash = host.find_last_of('/');
  const std::string directory = slash == std::string::npos ? "." : host.substr(0, slash + 1);
  std::string temp = directory + ".kelvor-XXXXXX";
  const int fd = ::mkstemp(temp.data());
  if (fd < 0) ThrowFromErrno(host);
  const mode_t mask = ::umask(0);
  ::umask(mask);
  ::fchmod(fd, static_cast<mode_t>(0666 & ~mask));
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      const int saved = errno;
      ::close(fd);
      ::unlink(temp.c_str());
      errno = saved;
      ThrowFromErrno(host);
    }
    done += static_cast<std::size_t>(n);
  }
  if ((durable && ::fsync(fd) != 0) || ::close(fd) != 0 ||
      ::rename(temp.c_str(), host.c_str()) != 0) {
    const int saved = errno;
    ::unlink(temp.c_str());
    errno = saved;
    ThrowFromErrno(host);
  }
  if (!durable) return;
  const int dir = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir < 0 || ::fsync(dir) != 0) {
    const int saved = errno;
    if (dir >= 0) ::close(dir);
    errno = saved;
    ThrowFromErrno(directory);
  }
  ::close(dir);
}

}  // namespace

void WriteFileAtomically(std::string_view path, std::string_view bytes, bool durable) {
  ReplaceAtHost(HostPath(path), bytes, durable);
}

void ReplaceHostFile(const std::string& hostPath, std::string_view bytes) {
  ReplaceAtHost(hostPath, bytes, false);
}

std::optional<std::string> ReadRegularHostFile(const std::string& hostPath, std::size_t limit) {
  // O_NONBLOCK: opening a FIFO for reading would wait for a writer.
  const int fd = ::open(hostPath.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return std::nullopt;
  }
  std::string bytes(std::min<std::size_t>(limit, static_cast<std::size_t>(st.st_size)), '\0');
  std::size_t done = 0;
  while (done < limit) {
    if (done == bytes.size()) bytes.resize(std::min(limit, bytes.size() * 2 + 4096));
    const ssize_t n = ::read(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      ::close(fd);
      return std::nullopt;
    }
    if (n == 0) break;
    done += static_cast<std::size_t>(n);
  }
  ::close(fd);
  bytes.resize(done);
  return bytes;
}

}  // namespace platform
