#pragma once
// What tells whether the list of a directory's names may have changed: the
// directory's identity and the time of its last change as the host keeps
// them. Any name added, removed or renamed in it changes that time.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

struct DirectoryStamp {
  std::string hostPath;
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  std::int64_t changedSeconds = 0;
  std::int64_t changedNanoseconds = 0;
  bool operator==(const DirectoryStamp&) const = default;
};

// The stamp of an existing directory (DOS or native path); nullopt otherwise.
// `size`, when given, receives the size the host gives the directory itself,
// which bounds the length of the names it holds.
std::optional<DirectoryStamp> StampDirectory(std::string_view directory,
                                             std::uint64_t* size = nullptr);
// The same into `stamp`, whose host path keeps its room from one call to the
// next (a run stamps every area directory); false for no directory, `stamp`
// then holding nothing of use.
bool StampDirectory(std::string_view directory, DirectoryStamp& stamp,
                    std::uint64_t* size = nullptr);

// What a DOS or native path names as a directory, for telling whether two
// paths written differently (relative or not, native or DOS, in another
// letter case, through a link) name the same one: the directory on the disk
// (device and inode, links followed) when it exists; else the host path it
// would have, ASCII capitals made small, without trailing separators (the
// path as written, made small, for a drive that does not exist).
struct DirectoryIdentity {
  bool exists = false;
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  std::string missingPath;
  bool operator==(const DirectoryIdentity&) const = default;
};
DirectoryIdentity IdentifyDirectory(std::string_view directory);

// True when the stamp's time lies at least `seconds` before the host's
// clock. Change times are coarse (a clock tick of the kernel), so a change
// made just after a listing can carry the same time as one made just
// before it; a listing is worth keeping only when the last change before it
// is older than that.
bool ChangedLongAgo(const DirectoryStamp& stamp, std::int64_t seconds = 2);
// The same for a time of the host's clock (seconds since 1970).
bool LongAgo(std::int64_t changedSeconds, std::int64_t seconds = 2);

}  // namespace platform
