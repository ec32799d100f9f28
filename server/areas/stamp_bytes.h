#pragma once
// The stamp of a file (identity, length, time of its last change) as the
// server's own files keep it: five little-endian numbers of 8 bytes.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/files/file.h"
#include "server/areas/little_endian.h"

namespace server {

inline constexpr std::size_t kStampBytes = 5 * 8;

// Writes `stamp` at `at`; gives the byte after it.
inline char* PutStampAt(char* at, const platform::FileStamp& stamp) {
  at = PutNumberAt(at, stamp.identity.device, 8);
  at = PutNumberAt(at, stamp.identity.inode, 8);
  at = PutNumberAt(at, static_cast<std::uint64_t>(stamp.identity.length), 8);
  at = PutNumberAt(at, static_cast<std::uint64_t>(stamp.changedSeconds), 8);
  return PutNumberAt(at, static_cast<std::uint64_t>(stamp.changedNanoseconds), 8);
}

inline void PutStamp(std::string& out, const platform::FileStamp& stamp) {
  char bytes[kStampBytes];
  PutStampAt(bytes, stamp);
  out.append(bytes, kStampBytes);
}

// The stamp at `at` of `bytes` (numbers past its end read as 0).
inline platform::FileStamp StampAt(std::string_view bytes, std::size_t at) {
  platform::FileStamp stamp;
  stamp.identity.device = NumberAt(bytes, at, 8);
  stamp.identity.inode = NumberAt(bytes, at + 8, 8);
  stamp.identity.length = static_cast<long long>(NumberAt(bytes, at + 16, 8));
  stamp.changedSeconds = static_cast<std::int64_t>(NumberAt(bytes, at + 24, 8));
  stamp.changedNanoseconds = static_cast<std::int64_t>(NumberAt(bytes, at + 32, 8));
  return stamp;
}

}  // namespace server
