// The IncludeFilePath list file: each line by the line rules, and the whole
// file read into the FilePath table.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "fuzz/fuzz_support.h"
#include "platform/files/runtime_error.h"
#include "server/config/directory_lists.h"

namespace {

void CheckLine(std::string_view raw) {
  const auto line = server::IncludeListLine(raw);
  if (!line) return;
  // An empty entry would end the table in the middle and hide the rest.
  if (line->empty()) std::abort();
  if (line->find('@') != std::string::npos || line->size() > raw.size()) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  std::size_t start = 0;
  while (start <= bytes.size()) {
    const std::size_t end = bytes.find_first_of("\r\n", start);
    CheckLine(bytes.substr(start, end == std::string_view::npos ? end : end - start));
    if (end == std::string_view::npos) break;
    start = end + 1;
  }

  fuzz::ServerRun s;
  s.settings.IncludeFilePath = fuzz::WriteWorkFile("dirs.lst", bytes);
  try {
    server::ReadIncludeFilePath(s.settings, s.out);
  } catch (const platform::RuntimeError& e) {
    if (e.number() != platform::err::kSubscriptOutOfRange) std::abort();
  }
  if (s.settings.FilePath.size() > static_cast<std::size_t>(server::kMaxPathEntries)) {
    std::abort();
  }
  for (const server::PathEntry& entry : s.settings.FilePath) {
    if (entry.directory.empty()) std::abort();
  }
  return 0;
}
