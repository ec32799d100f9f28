// Where the lines of the index files start, kept between runs (kelvor.dsc).
#include "server/areas/description_offsets.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <unordered_set>
#include <utility>

#include "common/text.h"
#include "platform/directory_search.h"
#include "platform/runtime_error.h"
#include "server/areas/little_endian.h"
#include "server/areas/stamp_bytes.h"

namespace server {
namespace {

constexpr std::string_view kMagic = "KVDSC\x01\r\n";
constexpr std::string_view kEndMark = "KVD\n";
constexpr std::size_t kNameColumns = 12;
constexpr std::size_t kRecordSize = 64;
constexpr std::size_t kTrailerSize = 8 + 4 + 4 + 4 + 4;
constexpr std::uint64_t kLargestOffset = std::numeric_limits<std::uint32_t>::max();

// A check over 8-byte words (and the bytes after the last whole one).
std::uint32_t WordCheck(std::string_view bytes) {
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
  PutNumber(trailer, WordCheck(records + paths), 4);
  trailer += kEndMark;
  out.Write(trailer);
}

// Where the next `c` lies in [from, end): end when nowhere.
const char* Next(const char* from, const char* end, char c) {
  const void* found = std::memchr(from, c, static_cast<std::size_t>(end - from));
  return found != nullptr ? static_cast<const char*>(found) : end;
}

// Calls `take` with where each line of `file` from its position on starts
// and its first bytes (up to the name columns), the lines split as
// File::ReadLine splits them (ended by CR LF, a lone CR or a lone LF; a last
// line without an ending counts). The file is read in large blocks, and no
// line is copied.
template <typename Take>
void ForEachLineHead(platform::File& file, Take take) {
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
    if (afterCr && *p == '\n') {
      ++p;
      ++lineStart;
    }
    afterCr = false;
    const char* cr = Next(p, end, '\r');
    const char* lf = Next(p, end, '\n');
    while (p < end) {
      const char* lineEnd = std::min(cr, lf);
      const std::size_t room = kNameColumns - headSize;
      const std::size_t count = std::min(room, static_cast<std::size_t>(lineEnd - p));
      std::memcpy(head + headSize, p, count);
      headSize += count;
      inLine = true;
      if (lineEnd == end) break;  // the line goes on in the next block
      take(lineStart, std::string_view(head, headSize));
      headSize = 0;
      inLine = false;
      p = lineEnd + 1;
      if (*lineEnd == '\r') {
        cr = Next(p, end, '\r');
        if (p == end) {
          afterCr = true;
        } else if (*p == '\n') {
          ++p;
        }
      }
      if (lf < p) lf = Next(p, end, '\n');
      lineStart = blockAt + static_cast<std::uint64_t>(p - begin);
    }
    blockAt += block.size();
    if (p == end) lineStart = blockAt;
  }
  if (inLine) take(lineStart, std::string_view(head, headSize));
}

}  // namespace

std::string EntryName(std::string_view line) {
  return common::LowerAscii(
      common::BlanksTrimmed(line.substr(0, std::min(line.size(), kNameColumns))));
}

std::uint32_t NameHash(std::string_view entryName) { return common::StableHash(entryName); }

std::uint32_t TableCheck(std::string_view entries) { return WordCheck(entries); }

std::uint64_t OffsetTable::At(std::size_t i) const {
  return NumberAt(entries_, i * 8, 8);
}

std::size_t OffsetTable::LowerBound(std::uint32_t hash) const {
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
  if (static_cast<std::uint64_t>(file.Length()) > kLargestOffset) return std::nullopt;
  std::vector<std::uint64_t> entries;
  bool fits = true;
  ForEachLineHead(file, [&](std::uint64_t start, std::string_view head) {
    const std::string name = EntryName(head);
    if (name.empty()) return;
    if (start > kLargestOffset) fits = false;  // grew while it was read
    entries.push_back(static_cast<std::uint64_t>(NameHash(name)) << 32 | start);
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
  loaded_ = true;
  if (path_.empty()) return;
  file_ = platform::MappedFile::Open(path_);
  const std::string_view bytes = file_ ? file_->Bytes() : std::string_view();
  if (bytes.size() < kMagic.size() + kTrailerSize || bytes.substr(0, kMagic.size()) != kMagic ||
      bytes.substr(bytes.size() - kEndMark.size()) != kEndMark) {
    return;
  }
  const std::size_t trailerAt = bytes.size() - kTrailerSize;
  const std::uint64_t recordsAt = NumberAt(bytes, trailerAt, 8);
  const std::uint64_t count = NumberAt(bytes, trailerAt + 8, 4);
  const std::uint64_t pathBytes = NumberAt(bytes, trailerAt + 12, 4);
  if (recordsAt < kMagic.size() || recordsAt > trailerAt ||
      (trailerAt - recordsAt) != count * kRecordSize + pathBytes) {
    return;
  }
  const std::string_view records = bytes.substr(recordsAt, trailerAt - recordsAt);
  if (WordCheck(records) != NumberAt(bytes, trailerAt + 16, 4)) return;
  std::unordered_map<std::string_view, Record> found;
  std::size_t pathAt = count * kRecordSize;
  for (std::size_t i = 0; i < count; ++i) {
    const std::size_t r = i * kRecordSize;
    Record record;
    record.stamp = StampAt(records, r);
    const std::uint64_t tableAt = NumberAt(records, r + kStampBytes, 8);
    const std::uint64_t entries = NumberAt(records, r + kStampBytes + 8, 8);
    const std::size_t pathLength = NumberAt(records, r + kStampBytes + 16, 4);
    record.check = static_cast<std::uint32_t>(NumberAt(records, r + kStampBytes + 20, 4));
    if (tableAt < kMagic.size() || tableAt > recordsAt || entries > (recordsAt - tableAt) / 8 ||
        pathLength > records.size() - pathAt) {
      return;  // damaged: nothing of it is used
    }
    record.entries = bytes.substr(tableAt, entries * 8);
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
  if (kept == nullptr || !(kept->stamp == stamp) || TableCheck(kept->entries) != kept->check) {
    return std::nullopt;
  }
  return OffsetTable(kept->entries);
}

void KeptOffsets::Save(const std::vector<std::string>& indexPaths,
                       const std::unordered_map<std::string, Fresh>& fresh) {
  if (path_.empty() || fresh.empty()) return;
  if (!loaded_) Load();
  std::vector<Placed> placed;
  std::unordered_set<std::string_view> done;
  for (const std::string& indexPath : indexPaths) {
    if (!done.insert(indexPath).second) continue;
    const auto made = fresh.find(indexPath);
    if (made != fresh.end()) {
      placed.push_back({indexPath, made->second.stamp, made->second.entries});
    } else if (const Record* kept = Kept(indexPath)) {
      placed.push_back({indexPath, kept->stamp, kept->entries});
    }
  }
  std::string temporary = path_;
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
