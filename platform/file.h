#pragma once
// Open files of both programs. Paths are DOS or native paths; the name "nul"
// (any case, any directory) is the null device. Failures throw RuntimeError.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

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

  long long Length() const;
  // Length(), or nullopt once the file's last name is gone (deleted by
  // another program while this one holds it open).
  std::optional<long long> LengthIfNamed() const;
  long long Position() const;
  void Seek(long long position);
  // Cuts the file at the current position (what was written stays).
  void Truncate();

 private:
  friend class PendingFile;
  // A file for writing on a descriptor opened another way (a nameless file);
  // it closes the descriptor.
  static File Adopt(int fd, std::string hostPath);
  int Descriptor() const;

  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// Whole-file helpers.
std::string ReadWholeFile(std::string_view path);
// Writes under a temporary name in the same directory and renames it into
// place, so the file appears whole or not at all.
void WriteFileAtomically(std::string_view path, std::string_view bytes);

}  // namespace platform
