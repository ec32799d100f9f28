#pragma once
// Open files of both programs. Paths are DOS or native paths; the name "nul"
// (any case, any directory) is the null device. Failures throw RuntimeError.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// What tells one file from another that later takes its name.
struct FileIdentity {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  long long length = 0;
  bool operator==(const FileIdentity&) const = default;
};

// What tells whether a file is still the one it was: which file it is and
// the time of its last change (of contents or attributes), which no program
// can set back.
struct FileStamp {
  FileIdentity identity;
  std::int64_t changedSeconds = 0;
  std::int64_t changedNanoseconds = 0;
  bool operator==(const FileStamp&) const = default;
};

// A directory held open, so that the names listed in it are opened by one
// lookup in it instead of a walk of their whole path.
class HeldDirectory {
 public:
  HeldDirectory() = default;  // holds nothing
  // `path`: a DOS or native path; throws RuntimeError like CHDIR when it
  // names no directory.
  explicit HeldDirectory(std::string_view path);
  HeldDirectory(HeldDirectory&&) noexcept;
  HeldDirectory& operator=(HeldDirectory&&) noexcept;
  ~HeldDirectory();

  bool Holds() const { return fd_ >= 0; }
  // The stamp of the regular file `name` in it (links followed), by one
  // look at that name; nothing when there is none.
  std::optional<FileStamp> Stamp(std::string_view name) const;
  // The path it was opened for, as given.
  const std::string& Path() const { return path_; }

 private:
  friend class File;
  int fd_ = -1;
  std::string path_;
  std::string hostPath_;
};

class File {
 public:
  enum class Mode {
    Read,       // OPEN FOR INPUT: must exist
    Write,      // OPEN FOR OUTPUT: created or truncated
    Append,     // OPEN FOR APPEND: created when missing
    ReadWrite,  // OPEN FOR BINARY/RANDOM: read and write at positions, created when missing
    Update,     // read and write at positions; must exist
  };
  // `exclusiveLock`: take a non-waiting exclusive flock; a file that another
  // program holds locked fails with RuntimeError 70 (permission denied).
  static File Open(std::string_view path, Mode mode, bool exclusiveLock = false);
  // A new file for writing at exactly the host path `hostPath`, in a
  // directory of this program's own whose names need no lookup; fails when
  // a file of that name exists.
  static File CreateNew(const std::string& hostPath);
  // Open(InDirectory(directory.Path(), name), mode) for Read and Update, with
  // a name found in `directory` exactly as given looked up there alone.
  static File OpenIn(const HeldDirectory& directory, std::string_view name, Mode mode);

  File();
  File(File&&) noexcept;
  File& operator=(File&&) noexcept;
  ~File();

  bool IsOpen() const;
  Mode OpenMode() const;  // of an open file
  void Close();
  // The host path the file was opened on.
  const std::string& HostPath() const;

  // LINE INPUT: the bytes up to CR LF, a lone CR or a lone LF (the ending is
  // not part of the line). Returns false at the end of the file. A final line
  // without an ending is returned too. Lines of any length are read whole
  // unless longer than `maxLength`; the rest of such a line is skipped.
  bool ReadLine(std::string& line, std::size_t maxLength = 1 << 20);
  bool AtEnd();
  // Reads up to `count` bytes at the current position.
  std::string Read(std::size_t count);
  std::string ReadAll();

  void Write(std::string_view bytes);
  // PRINT #: the text followed by CR LF.
  void WriteLine(std::string_view text);
  void Flush();
  // Takes an exclusive flock on the open file, waiting while another
  // program holds it; it is let go when the file is closed.
  void LockWaiting();

  long long Length() const;
  // The stamp of the open file.
  FileStamp Stamp() const;
  // Length(), or nullopt once the file's last name is gone (deleted by
  // another program while this one holds it open).
  std::optional<long long> LengthIfNamed() const;
  long long Position() const;
  void Seek(long long position);
  // Cuts the file at the current position (what was written stays).
  void Truncate();
  // Lets go of what was read ahead, for a file kept open a while only to be
  // written later: a run may hold many such files.
  void ReleaseReadBuffer();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// A whole file mapped into memory for reading: what a program needs of a
// large file it looks into at a few places is read, the rest is not.
class MappedFile {
 public:
  // The file at `path` (DOS or native); nullopt when it is missing, no
  // regular file or cannot be mapped. An empty file maps to empty bytes.
  static std::optional<MappedFile> Open(std::string_view path);

  MappedFile() = default;
  MappedFile(MappedFile&& other) noexcept;
  MappedFile& operator=(MappedFile&& other) noexcept;
  ~MappedFile();
  MappedFile(const MappedFile&) = delete;
  MappedFile& operator=(const MappedFile&) = delete;

  std::string_view Bytes() const { return {static_cast<const char*>(data_), size_}; }

 private:
  void* data_ = nullptr;
  std::size_t size_ = 0;
};

// Whole-file helpers.
std::string ReadWholeFile(std::string_view path);
// Writes under a temporary name in the same directory and renames it into
// place, so the file appears whole or not at all. `durable`: the new file is
// on the disk before the rename and the rename after it, so a power cut
// leaves the old file or the new one, never an empty one.
void WriteFileAtomically(std::string_view path, std::string_view bytes, bool durable = false);
// Files named by host paths that another program of the host gave (a
// mailer's SRIF and the lists it names): every byte of such a path is the
// host's own, so a "\" is part of a name, not a separator, and letter case
// counts (see AbsoluteHostPath).
//
// At most `limit` bytes of the regular file at `hostPath`; nullopt when it
// is missing, cannot be read or is no regular file. It is opened without
// waiting: a FIFO or a device is refused, never waited on.
std::optional<std::string> ReadRegularHostFile(const std::string& hostPath, std::size_t limit);
// Puts `bytes` at `hostPath` as a new file: written under a new name of its
// own in the same directory (made exclusively) and renamed over whatever the
// name held. A symbolic link there is replaced, never followed; a FIFO, a
// device or another file's hard link is never written into.
void ReplaceHostFile(const std::string& hostPath, std::string_view bytes);
// Appends `bytes` to `path` (created when missing) with one write on a file
// opened for appending just for it, and closes it: other programs appending
// to the same file at the same time never cut into these bytes, and a file
// renamed away meanwhile is not written to by a descriptor kept open.
void AppendWhole(std::string_view path, std::string_view bytes);

}  // namespace platform
