// The SRIF a mailer writes for a file request, read whatever it holds:
// addresses only from AKA lines, each in its normal form, every value
// bounded and free of control bytes, the mailer's paths kept byte for byte,
// and the caller's name fit for a message header.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "common/ftn_address.h"
#include "common/text.h"
#include "platform/files/dos_path.h"
#include "server/freq/freq_answer.h"
#include "server/freq/srif.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const server::Srif s = server::ParseSrif(bytes);
  if (s.akas.size() > server::kMaxSrifAkas) std::abort();
  for (const server::FtnAddress& aka : s.akas) {
    // An address reads back as itself, and holds only digits, ":", "/", ".".
    const std::string text = aka.Text();
    const auto again = server::ParseFtnAddress(text);
    if (!again || again->Text() != text) std::abort();
    if (text.find_first_not_of("0123456789:/.") != std::string::npos) std::abort();
    if (common::NormalAddress(text) != text) std::abort();
  }
  // A path is the host's: every byte stays ("\\" is part of a name), and a
  // relative one is only put after a directory.
  for (const std::string* path : {&s.requestList, &s.responseList}) {
    if (path->empty()) continue;
    if (bytes.find(*path) == std::string_view::npos) std::abort();
    const std::string absolute = platform::AbsoluteHostPath(*path);
    if (absolute.front() != '/' || !absolute.ends_with(*path)) std::abort();
  }
  if (s.sysop.size() > server::kMaxSysopName || s.callerId.size() > server::kMaxSysopName) {
    std::abort();
  }
  for (const std::string* value : {&s.sysop, &s.requestList, &s.responseList, &s.callerId}) {
    if (value->size() > server::kMaxSrifLine || common::HasControlByte(*value)) std::abort();
    if (!value->empty() && (value->front() == ' ' || value->back() == ' ')) std::abort();
  }
  const server::SrifFault fault = server::CheckSrif(s);
  if ((fault == server::SrifFault::None) !=
      (!s.akas.empty() && !s.requestList.empty() && !s.responseList.empty() &&
       s.requestList != s.responseList)) {
    std::abort();
  }
  const std::string name = server::CallerName(s.sysop);
  if (name.empty() || name.size() > 35 || common::HasControlByte(name)) std::abort();
  return 0;
}
