#pragma once
// The headers of the stored messages a run left as they were because they
// are not to the robot or were answered before, kept in kelvor.hdr in the
// home for the next run. With KillProcessed off answered requests stay in
// the netmail directory, and every run meets them again: a message whose
// file is still the one it was (the same identity, length and time of its
// last change, which no program can set back) is judged from its kept
// header with one look at its name instead of being opened and read. It
// comes to the same log lines in the same order.
//
// A file changed less than a few seconds before it was read is not kept:
// a change just after the read, in the same tick of the coarse clock of
// change times, would leave its time as it was. The file is only an aid: a
// missing, unreadable or damaged one is ignored and made anew.
//
// Layout, numbers little-endian: "KVHDR\x01\r\n", u32 count, then per
// message: u8 name length, the name, u64 device, u64 inode, u64 length,
// i64 seconds and i64 nanoseconds of the last change, the 72 bytes of the
// sender's and addressee's names as stored, u16 attribute.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files/file.h"

namespace server {

// Its name in the home directory.
inline constexpr std::string_view kSeenHeadersName = "kelvor.hdr";

struct SeenHeader {
  platform::FileStamp stamp;
  std::string_view names;  // fromUserName and toUserName, 36 raw bytes each
  std::uint16_t attribute = 0;
};

class SeenHeaders {
 public:
  // `path`: the file (DOS or native path); empty keeps nothing.
  explicit SeenHeaders(std::string path);

  // The kept header of `name` in `directory`, when the file there is still
  // the one it was read from.
  std::optional<SeenHeader> Find(const platform::HeldDirectory& directory,
                                 std::string_view name);
  // Keeps the header of a message the run left as it was (its 36-byte name
  // fields as stored, and its attribute), read from the file of stamp
  // `stamp` (not kept when that file changed just before).
  void Keep(std::string_view name, const platform::FileStamp& stamp, std::string_view fromName,
            std::string_view toName, std::uint16_t attribute);
  // Writes the file anew when what this run kept differs from it.
  void Save();

 private:
  void Load();

  std::string path_;
  bool loaded_ = false;
  std::optional<platform::MappedFile> file_;
  std::string_view records_;       // the records of the file, when it is sound
  std::vector<std::uint32_t> table_;  // 0 empty, else 1 + where a record starts
  std::string kept_;               // this run's records, in the order met
  std::uint32_t keptCount_ = 0;
};

}  // namespace server
