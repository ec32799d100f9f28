#pragma once
// The names of the file directories kept in a table of the home
// (kelvor.ndx) for runs that look up only a few names: a mailer's file
// request. Such a run checks each directory's stamp against the table and
// then finds a name with a few looks into the table, instead of reading and
// arranging every name of every directory. The table holds, for each name
// (letter case not regarded), the first file directory that has it and the
// name as listed. It is written only from listings that kelvor.idx keeps
// (so it never trusts a listing the index would not), and a table whose
// directories or stamps differ from the configuration's now is not used.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files/directory_stamp.h"
#include "platform/files/file.h"
#include "server/context/settings.h"

namespace server {

// Its name in the home directory.
inline constexpr std::string_view kNameTableName = "kelvor.ndx";

class NameTable {
 public:
  // The table at `path` when it was made for `filePath` (the same
  // directories in the same order) and every directory still has the stamp
  // it had then (or is still missing); nullopt otherwise.
  static std::optional<NameTable> OpenCurrent(const std::string& path,
                                              const std::vector<PathEntry>& filePath);

  struct Hit {
    int entry = 0;     // 1-based entry of the file table; 0 when none holds the name
    std::string name;  // the name as listed
  };
  // The first file directory holding `lowerName` (ASCII letters small).
  Hit Find(std::string_view lowerName) const;

  // One directory of a table being written: its stamp when its listing is
  // kept (nullopt for a directory that does not exist), and its names in
  // listing order.
  struct Directory {
    std::optional<platform::DirectoryStamp> stamp;
    std::vector<std::string_view> names;
  };
  // The bytes of a table of `filePath` and its `directories` (one per entry).
  static std::string Make(const std::vector<PathEntry>& filePath,
                          const std::vector<Directory>& directories);

 private:
  platform::MappedFile file_;
  std::size_t slotsAt_ = 0;  // offset of the slot array
  std::uint32_t slotCount_ = 0;
  std::size_t entriesAt_ = 0;
  std::uint32_t entryCount_ = 0;
  std::size_t namesAt_ = 0;
  std::size_t namesSize_ = 0;
};

}  // namespace server
