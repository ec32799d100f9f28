// Where the lines of the index files start, kept between runs (kelvor.dsc).
#include "server/areas/description_offsets.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>
#include <unordered_set>
#include <utility>

#include "common/text.h"
#include "platform/files/directory_search.h"
#include "platform/files/runtime_error.h"
#include "server/areas/little_endian.h"
#include "server/areas/stamp_bytes.h"

namespace server {
namespace {

// Compared whole with the file's first bytes, as kEndMark is with its last.
constexpr std::string_view kMagic = "KVDSC\x01\r\n";
constexpr std::string_view kEndMark = "KVD\n";
constexpr std::size_t kNameColumns = 12;
// Records are read at multiples of this size: stamp, table offset (8), entry count (8), path
// length (4), table check (4).
constexpr std::size_t kRecordSize = 64;
// Records offset, record count, path bytes, check, end mark.
constexpr std::size_t kTrailerSize = 8 + 4 + 4 + 4 + 4;
constexpr std::uint64_t kLargestOffset = std::numeric_limits<std::uint32_t>::max();

// A check over 8-byte words (and the bytes after the last whole one).
std::uint32_t WordCheck(std::string_view bytes) {
  // Whole words and then the leftover bytes are folded into 64 bits, and the result is halved to
  // 32; an empty input gives a fixed value.
  std::uint64_t sum = 0x9e3779b97f4a7c15ULL;
  std::size_t at = 0;
  for (; at + 8 <= bytes.size(); at += 8) {
    std::uint64_t word;
    std::memcpy(&word, bytes.data() + at, 8);
    sum = (sum ^ word) * 0x100000001b3ULL;
    sum ^= sum >> 29;
  }
  for (; at < bytes.size(); ++at) sum = (sum ^ static_cast<unsigned char>(bytes[at])) * 31;
  return static_cast<std::uint32_t>(sum ^ (sum >> 32));
}

// Where the table of the index file at `stamp` goes: its record and path.
struct Placed {
  std::string_view path;
  platform::FileStamp stamp;
  std::string_view entries;
};

// The file: head, tables, records, paths and trailer, written to `out`.
void WriteImage(platform::File& out, const std::vector<Placed>& placed) {
  out.Write(kMagic);
  // File offset of the next byte: the tables follow the head back to back, so each record can
  // store where its table starts.
  std::uint64_t at = kMagic.size();
  std::string records;
  std::string paths;
  for (const Placed& p : placed) {
    out.Write(p.entries);
    PutStamp(records, p.stamp);
    PutNumber(records, at, 8);
    PutNumber(records, p.entries.size() / 8, 8);
    PutNumber(records, p.path.size(), 4);
    PutNumber(records, TableCheck(p.entries), 4);
    paths += p.path;
    at += p.entries.size();
  }
  out.Write(records);
  out.Write(paths);
  std::string trailer;
  PutNumber(trailer, at, 8);
  PutNumber(trailer, placed.size(), 4);
  PutNumber(trailer, paths.size(), 4);
  // Covers records and paths together, as Load checks every byte from the records' offset to the
  // trailer.
  PutNumber(trailer, WordCheck(records + paths), 4);
  trailer += kEndMark;
  out.Write(trailer);
}

// The first CR or LF in [p, end); end when there is none. Looked for 8
// bytes at a time: an index file of a million lines is read through here.
const char* LineEndIn(const char* p, const char* end) {
  if constexpr (std::endian::native == std::endian::little) {
    constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
    constexpr std::uint64_t kHigh = 0x8080808080808080ULL;
    for (; end - p >= 8; p += 8) {
      std::uint64_t word;
      std::memcpy(&word, p, 8);
      // XOR zeroes each byte equal to CR (or LF); the test below sets the high bit of each zero
      // byte.
      const std::uint64_t cr = word ^ ('\r' * kOnes);
      const std::uint64_t lf = word ^ ('\n' * kOnes);
      // The lowest byte found is exact (a false one only ever follows it).
      const std::uint64_t found = (((cr - kOnes) & ~cr) | ((lf - kOnes) & ~lf)) & kHigh;
      // On a little-endian machine the first byte is the lowest: a CR at byte 3 sets bit 31, and
      // 31 >> 3 is 3.
      if (found != 0) return p + (std::countr_zero(found) >> 3);
    }
  }
  while (p < end && *p != '\r' && *p != '\n') ++p;
  return p;
}

template <typename Take>
void ForEachLineHead(platform::File& file, Take take) {
  // Calls take(start offset, first 12 bytes) for each line from the file's current position; CR,
  // LF and CR LF each end one line.
  constexpr std::size_t kBlock = 1 << 16;
  std::uint64_t blockAt = static_cast<std::uint64_t>(file.Position());
  std::uint64_t lineStart = blockAt;
  char head[kNameColumns];
  std::size_t headSize = 0;
  bool inLine = false;     // bytes of a line not yet ended were read
  bool afterCr = false;    // the last block ended with a CR ending a line
  for (std::string block = file.Read(kBlock); !block.empty(); block = file.Read(kBlock)) {
    const char* const begin = block.data();
    const char* const end = begin + block.size();
    const char* p = begin;
    // A CR that ended the last block and this LF are one line end.
    if (afterCr && *p == '\n') {
      ++p;
      ++lineStart;
    }
    afterCr = false;
    while (p < end) {
      const char* lineEnd = LineEndIn(p, end);
      const std::size_t room = kNameColumns - headSize;
      const std::size_t count = std::min(room, static_cast<std::size_t>(lineEnd - p));
      std::memcpy(head + headSize, p, count);
      headSize += count;
      inLine = true;
      // The head gathered so far is completed from the next block.
      if (lineEnd == end) break;  // the line goes on in the next block
      take(lineStart, std::string_view(head, headSize));
      headSize = 0;
      inLine = false;
      p = lineEnd + 1;
      // After a CR an LF is skipped too; a CR at the block's end leaves that check to the next
      // block.
      if (*lineEnd == '\r') {
        if (p == end) {
          afterCr = true;
        } else if (*p == '\n') {
          ++p;
        }
      }
      lineStart = blockAt + static_cast<std::uint64_t>(p - begin);
    }
    blockAt += block.size();
    // The block ended exactly at a line end.
    if (p == end) lineStart = blockAt;
  }
  // An unended last line is still reported: for "ab\r\ncd" the calls are (0, "ab") and (4, "cd").
  if (inLine) take(lineStart, std::string_view(head, headSize));
}

}  // namespace

std::string EntryName(std::string_view line) {
  // Takes the first 12 columns, trims the blanks and puts the result in small letters: "
  // Files.TXT  x" gives "files.txt".
  return common::LowerAscii(
      common::BlanksTrimmed(line.substr(0, std::min(line.size(), kNameColumns))));
}

std::optional<std::uint32_t> HeadNameHash(std::string_view head) {
  std::size_t first = 0;
  std::size_t last = std::min(head.size(), kNameColumns);
  while (first < last && head[first] == ' ') ++first;
  while (last > first && head[last - 1] == ' ') --last;
  // An all-space head has no name, and its line stays out of the table.
  if (first == last) return std::nullopt;
  // FNV-1a over the name in small letters, as common::StableHash of it.
  std::uint32_t hash = 2166136261u;
  for (std::size_t i = first; i < last; ++i) {
    hash ^= static_cast<unsigned char>(common::LowerAsciiChar(head[i]));
    hash *= 16777619u;
  }
  return hash;
}

std::uint32_t NameHash(std::string_view entryName) { return HeadNameHash(entryName).value_or(0); }

std::uint32_t TableCheck(std::string_view entries) { return WordCheck(entries); }

std::uint64_t OffsetTable::At(std::size_t i) const {
  return NumberAt(entries_, i * 8, 8);
}

std::size_t OffsetTable::LowerBound(std::uint32_t hash) const {
  // Entries are hash << 32 | offset, sorted, so those of `hash` lie together from the first entry
  // not below this value.
  const std::uint64_t wanted = static_cast<std::uint64_t>(hash) << 32;
  std::size_t low = 0;
  std::size_t high = Size();
  while (low < high) {
    const std::size_t middle = low + (high - low) / 2;
    if (At(middle) < wanted) {
      low = middle + 1;
    } else {
      high = middle;
    }
  }
  return low;
}

std::optional<std::string> BuildOffsetTable(platform::File& file) {
  // Offsets must fit in 32 bits, so a larger file gets no table.
  if (static_cast<std::uint64_t>(file.Length()) > kLargestOffset) return std::nullopt;
  std::vector<std::uint64_t> entries;
  bool fits = true;
  ForEachLineHead(file, [&](std::uint64_t start, std::string_view head) {
    const std::optional<std::uint32_t> hash = HeadNameHash(head);
    if (!hash) return;
    if (start > kLargestOffset) fits = false;  // grew while it was read
    entries.push_back(static_cast<std::uint64_t>(*hash) << 32 | start);
  });
  if (!fits) return std::nullopt;
  std::sort(entries.begin(), entries.end());
  std::string table;
  table.reserve(entries.size() * 8);
  for (const std::uint64_t entry : entries) PutNumber(table, entry, 8);
  return table;
}

KeptOffsets::KeptOffsets(std::string path) : path_(std::move(path)) {}

void KeptOffsets::Load() {
  // Set first, so a missing or damaged file is read once and then taken as empty.
  loaded_ = true;
  if (path_.empty()) return;
  file_ = platform::MappedFile::Open(path_);
  const std::string_view bytes = file_ ? file_->Bytes() : std::string_view();
  // Any failed check leaves records_ empty.
  if (bytes.size() < kMagic.size() + kTrailerSize || bytes.substr(0, kMagic.size()) != kMagic ||
      bytes.substr(bytes.size() - kEndMark.size()) != kEndMark) {
    return;
  }
  const std::size_t trailerAt = bytes.size() - kTrailerSize;
  const std::uint64_t recordsAt = NumberAt(bytes, trailerAt, 8);
  const std::uint64_t count = NumberAt(bytes, trailerAt + 8, 4);
  const std::uint64_t pathBytes = NumberAt(bytes, trailerAt + 12, 4);
  // Requiring recordsAt to be at most trailerAt keeps the subtraction from wrapping; the gap must
  // hold exactly the records and their paths.
  if (recordsAt < kMagic.size() || recordsAt > trailerAt ||
      (trailerAt - recordsAt) != count * kRecordSize + pathBytes) {
    return;
  }
  const std::string_view records = bytes.substr(recordsAt, trailerAt - recordsAt);
  // Here records runs to the trailer, paths included.
  if (WordCheck(records) != NumberAt(bytes, trailerAt + 16, 4)) return;
  std::unordered_map<std::string_view, Record> found;
  // Paths follow the last record, in record order.
  std::size_t pathAt = count * kRecordSize;
  for (std::size_t i = 0; i < count; ++i) {
    const std::size_t r = i * kRecordSize;
    Record record;
    record.stamp = StampAt(records, r);
    const std::uint64_t tableAt = NumberAt(records, r + kStampBytes, 8);
    const std::uint64_t entries = NumberAt(records, r + kStampBytes + 8, 8);
    const std::size_t pathLength = NumberAt(records, r + kStampBytes + 16, 4);
    record.check = static_cast<std::uint32_t>(NumberAt(records, r + kStampBytes + 20, 4));
    // Each table must end by the records, and each path must lie within the bytes left.
    if (tableAt < kMagic.size() || tableAt > recordsAt || entries > (recordsAt - tableAt) / 8 ||
        pathLength > records.size() - pathAt) {
      return;  // damaged: nothing of it is used
    }
    // Tables and path keys view the mapping, so file_ must stay mapped while records_ is used.
    record.entries = bytes.substr(tableAt, entries * 8);
    // A path stored twice keeps its first record.
    found.emplace(records.substr(pathAt, pathLength), record);
    pathAt += pathLength;
  }
  records_ = std::move(found);
}

const KeptOffsets::Record* KeptOffsets::Kept(const std::string& indexPath) const {
  const auto found = records_.find(indexPath);
  return found == records_.end() ? nullptr : &found->second;
}

std::optional<OffsetTable> KeptOffsets::Find(const std::string& indexPath,
                                             const platform::FileStamp& stamp) {
  if (!loaded_) Load();
  const Record* kept = Kept(indexPath);
  // A kept table is used only when the index file's stamp is unchanged and the table bytes still
  // give the stored check.
  if (kept == nullptr || !(kept->stamp == stamp) || TableCheck(kept->entries) != kept->check) {
    return std::nullopt;
  }
  return OffsetTable(kept->entries);
}

void KeptOffsets::Save(const std::vector<std::string>& indexPaths,
                       const std::unordered_map<std::string, Fresh>& fresh) {
  // With no fresh table nothing is written.
  if (path_.empty() || fresh.empty()) return;
  if (!loaded_) Load();
  std::vector<Placed> placed;
  std::unordered_set<std::string_view> done;
  for (const std::string& indexPath : indexPaths) {
    // Repeated paths are written once; kept tables of paths not in indexPaths are dropped.
    if (!done.insert(indexPath).second) continue;
    const auto made = fresh.find(indexPath);
    if (made != fresh.end()) {
      placed.push_back({indexPath, made->second.stamp, made->second.entries});
    } else if (const Record* kept = Kept(indexPath)) {
      placed.push_back({indexPath, kept->stamp, kept->entries});
    }
  }
  std::string temporary = path_;
  // The last character becomes '$': kelvor.dsc is written as kelvor.ds$.
  temporary.back() = '$';
  try {
    {
      platform::File out = platform::File::Open(temporary, platform::File::Mode::Write);
      WriteImage(out, placed);
    }
    platform::ReplaceFile(temporary, path_);
  } catch (const platform::RuntimeError&) {
    // A home that cannot take the file: every run reads the index files.
  }
}

}  // namespace server
