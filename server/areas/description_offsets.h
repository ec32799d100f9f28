#pragma once
// Where the lines of an area's index file (files.bbs) start, by the name
// each line gives, so that a description is found by reading only its own
// lines. The offsets of the index files a run read are kept between runs in
// kelvor.dsc in the home, each with the stamp of its index file (identity,
// length and time of its last change, which no program can set back): a
// later run uses them only while the index file still has that stamp, and
// reads the file through again (keeping no copy of it) otherwise.
//
// An area's offsets are one sorted table of 64-bit entries: the hash of the
// name a line gives (EntryName, see NameHash) in the upper 32 bits, where
// the line starts in the lower ones. Every line giving a name has an entry;
// of the entries of one hash, the one of the first line comes first.
//
// Layout of kelvor.dsc, numbers little-endian:
//   "KVDSC\x01\r\n"
//   the tables of the areas, one after another, 8 bytes an entry
//   A records of 64 bytes: u64 device, u64 inode, u64 length, i64 seconds
//     and i64 nanoseconds of the last change of the index file, u64 where
//     its table starts, u64 entries, u32 length of its path, u32 check of
//     its table
//   P bytes: the paths of the index files as configured, one after another
//   u64 where the records start, u32 A, u32 P, u32 check of the records and
//     paths, "KVD\n"
// A file of any other form is ignored and made anew; a table whose check
// fails is not used.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/files/file.h"

namespace server {

// Its name in the home directory.
inline constexpr std::string_view kDescriptionOffsetsName = "kelvor.dsc";

// The name an index file's line gives: its first 12 columns without blanks,
// in small letters (empty for no name).
std::string EntryName(std::string_view line);
// The hash of such a name, as the tables keep it.
std::uint32_t NameHash(std::string_view entryName);
// The same of the name a line gives, from the line's first bytes (at least
// its name columns, when it has them), without a copy: NameHash(EntryName);
// nothing for a line giving no name.
std::optional<std::uint32_t> HeadNameHash(std::string_view head);

// One area's table: bytes of 8-byte entries, sorted.
class OffsetTable {
 public:
  OffsetTable() = default;
  explicit OffsetTable(std::string_view entries) : entries_(entries) {}

  std::size_t Size() const { return entries_.size() / 8; }
  std::string_view Bytes() const { return entries_; }
  // Calls `take` with where each line giving a name of hash `hash` starts,
  // first line first, until it returns true.
  template <typename Take>
  bool ForEachStart(std::uint32_t hash, Take take) const {
    for (std::size_t i = LowerBound(hash); i < Size(); ++i) {
      const std::uint64_t entry = At(i);
      if (static_cast<std::uint32_t>(entry >> 32) != hash) break;
      if (take(static_cast<std::uint32_t>(entry))) return true;
    }
    return false;
  }

 private:
  std::uint64_t At(std::size_t i) const;
  std::size_t LowerBound(std::uint32_t hash) const;

  std::string_view entries_;
};

// The table of an index file read through from its start: `file` is left
// at its end. Nothing when the file is too long for 32-bit offsets.
std::optional<std::string> BuildOffsetTable(platform::File& file);

// The check of a table, as the records keep it.
std::uint32_t TableCheck(std::string_view entries);

// What kelvor.dsc holds, and what a run writes into it.
class KeptOffsets {
 public:
  // `path`: the file (DOS or native path); empty keeps nothing.
  explicit KeptOffsets(std::string path);

  // The kept table of the index file `indexPath` (as configured) when the
  // file there still has `stamp` and the table its check.
  std::optional<OffsetTable> Find(const std::string& indexPath, const platform::FileStamp& stamp);

  // Writes the file anew: for each of `indexPaths` (in that order, each
  // once), the table `fresh` gives for it (with its stamp), else the one
  // kept for it before. Nothing is written when that is what the file holds.
  struct Fresh {
    platform::FileStamp stamp;
    std::string_view entries;
  };
  void Save(const std::vector<std::string>& indexPaths,
            const std::unordered_map<std::string, Fresh>& fresh);

 private:
  struct Record {
    platform::FileStamp stamp;
    std::string_view entries;
    std::uint32_t check = 0;
  };
  void Load();
  const Record* Kept(const std::string& indexPath) const;

  std::string path_;
  bool loaded_ = false;
  std::optional<platform::MappedFile> file_;
  std::unordered_map<std::string_view, Record> records_;  // by path, views of the file
};

}  // namespace server
