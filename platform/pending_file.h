#pragma once
// A file that other programs only ever see whole. It is written without a
// name and linked under its name when complete (O_TMPFILE); where the file
// system cannot make nameless files, it is written under a temporary name in
// the same directory and renamed. A crash in the middle leaves nothing, or
// at worst the temporary name, never half a file under the real name.
#include <memory>
#include <string>
#include <string_view>

namespace platform {

class PendingFile {
 public:
  // Starts a file in `directory` (DOS or native path). `temporaryName` is
  // used only where nameless files are not possible, or when `nameless` is
  // false (tests of that way). Throws RuntimeError as opening
  // `directory\temporaryName` for writing would.
  static PendingFile Create(std::string_view directory, std::string_view temporaryName,
                            bool nameless = true);

  PendingFile();
  PendingFile(PendingFile&&) noexcept;
  PendingFile& operator=(PendingFile&&) noexcept;
  // A file never published is discarded.
  ~PendingFile();

  void Write(std::string_view bytes);

  // Writes out what is still buffered and gives the file the name `path`
  // (DOS or native, in the same directory), never replacing a file: false
  // when that name exists, and the file stays pending for another name.
  // Throws RuntimeError when the bytes cannot be written.
  bool Publish(std::string_view path);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace platform
