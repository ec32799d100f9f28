#pragma once
// The index of the names in the topic and file directories as one block of
// bytes, which is also its file (kelvor.idx in the home directory): a run
// whose directories are all as the file says uses the file as it is, mapped
// into memory, without listing a directory or hashing a name.
//
// The block holds one hash table over all names, and, in the order of the
// directory tables (topic entries first), each directory's names and stamp
// (identity and time of its last change). Layout, numbers little-endian:
//   "KVIDX\x03\r\n" (3: made only from listings that hold no name with
//   "\" or ":"; an index of an earlier kind is made again)
//   u32 directories D, u32 table slots S (a power of two), u32 name bytes N,
//   u32 path bytes P, u32 check of the directory records and paths
//   N bytes: the names as listed, each one byte of length and its bytes,
//     directory after directory
//   S u32: the table over the names with ASCII letters of either case taken
//     alike, 0 for an empty slot, else 1 + where the first name of that
//     spelling starts in the name area (the one of the first directory
//     holding it)
//   D records of 40 bytes: u64 device, u64 inode, i64 seconds and
//     i64 nanoseconds of the last change, u32 end of the directory's names
//     in the name area, u16 path length, u8 trusted (its names may serve a
//     later run while its stamp holds), one zero byte
//   P bytes: the host paths of the directories, one after another (empty
//     for a directory that did not exist)
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files/directory_stamp.h"

namespace server {

// Its name in the home directory.
inline constexpr std::string_view kListingCacheName = "kelvor.idx";

// One directory of the tables as the index holds it. A directory that did
// not exist has an empty stamp (no host path).
struct IndexedDirectory {
  platform::DirectoryStamp stamp;
  bool trusted = false;
};

// A view of a sound block; the bytes stay where they are.
class IndexImage {
 public:
  // Nothing unless `bytes` is one whole block of this layout.
  static std::optional<IndexImage> Read(std::string_view bytes);

  std::size_t Directories() const { return directories_; }
  IndexedDirectory Directory(std::size_t i) const;
  // What Directory(i) holds, told without copying it: whether the names
  // may serve a later run, and whether `stamp` is the stamp.
  bool Trusted(std::size_t i) const;
  bool HasStamp(std::size_t i, const platform::DirectoryStamp& stamp) const;
  // The host path of directory i, as a view of the block.
  std::string_view PathOf(std::size_t i) const;
  // The names of directory i as they are stored (see ForEachName).
  std::string_view NamesOf(std::size_t i) const;
  // Where a name is held: its directory and the name as listed.
  struct Hit {
    std::size_t directory;
    std::string_view name;
  };
  // The first directory holding `name` (ASCII letters of either case taken
  // alike); directory Directories() when none does.
  Hit Find(std::string_view name) const;
  // The name as listed in directory i that is `name` (either case), or
  // nothing.
  std::optional<std::string_view> NameIn(std::size_t i, std::string_view name) const;
  // The first directory holding a name that matches the DOS pattern, or
  // Directories().
  std::size_t FindMatch(std::string_view pattern) const;

 private:
  std::uint32_t EndOf(std::size_t i) const;
  std::size_t DirectoryHolding(std::uint32_t offset) const;

  std::string_view bytes_;
  std::size_t directories_ = 0;
  std::size_t slots_ = 0;
  std::string_view names_;
  std::size_t table_ = 0;    // where the table starts
  std::size_t records_ = 0;  // where the directory records start
  std::size_t paths_ = 0;    // where the paths start
  std::vector<std::size_t> pathStarts_;  // where each directory's path starts
};

// The first name of a stored name area (or part of one), in stored order,
// for which `wanted` is true; nothing when none is. No name after it is
// looked at.
template <typename Wanted>
std::optional<std::string_view> FirstName(std::string_view stored, Wanted wanted) {
  std::size_t at = 0;
  while (at < stored.size()) {
    const std::size_t length = static_cast<unsigned char>(stored[at]);
    if (length > stored.size() - at - 1) break;
    const std::string_view name = stored.substr(at + 1, length);
    if (wanted(name)) return name;
    at += 1 + length;
  }
  return std::nullopt;
}

// Calls `take` with every name of a stored name area (or part of one).
template <typename Take>
void ForEachName(std::string_view stored, Take take) {
  FirstName(stored, [&take](std::string_view name) {
    take(name);
    return false;
  });
}

// Makes a block: directories in table order, each after its names.
class IndexBuilder {
 public:
  // `directories`, and `bytes`, a bound of the block's size as far as one is
  // known: the room is made at once, so the block is never moved.
  IndexBuilder(std::size_t directories, std::size_t bytes);

  // A name of the directory being added, as listed. False when the name is
  // too long for the block (no host has such names).
  bool AddName(std::string_view name);
  // Names as IndexImage::NamesOf gives them.
  void AddStoredNames(std::string_view stored);
  // Ends the directory whose names were added.
  void EndDirectory(const IndexedDirectory& directory);

  // The block, with its table.
  std::string Finish();

 private:
  std::string block_;  // the header's room, then the names; the table at the end
  std::string records_;
  std::string paths_;
  std::size_t directories_ = 0;
  std::size_t nameCount_ = 0;
};

}  // namespace server
