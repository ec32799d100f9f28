#pragma once
// Decoding one UTF-8 sequence, for texts in memory and for bytes read one at
// a time from a terminal.
#include <optional>

namespace platform {

// Bytes of the sequence that `lead` starts: 1 to 4, 0 for a byte that
// cannot start one.
inline int Utf8Length(unsigned char lead) {
  if (lead < 0x80) return 1;
  if ((lead & 0xE0) == 0xC0) return 2;
  if ((lead & 0xF0) == 0xE0) return 3;
  if ((lead & 0xF8) == 0xF0) return 4;
  return 0;
}

// The character of the sequence that `lead` starts; `next()` gives each
// further byte (negative when there is none). Nothing for a malformed
// sequence: a wrong or missing continuation byte, an overlong form, a
// surrogate or a value above U+10FFFF.
template <typename Next>
std::optional<char32_t> DecodeUtf8Sequence(unsigned char lead, Next next) {
  const int length = Utf8Length(lead);
  if (length == 0) return std::nullopt;
  static constexpr unsigned char kLeadBits[] = {0, 0x7F, 0x1F, 0x0F, 0x07};
  char32_t c = lead & kLeadBits[length];
  for (int k = 1; k < length; ++k) {
    const int byte = next();
    if (byte < 0 || (byte & 0xC0) != 0x80) return std::nullopt;
    c = (c << 6) | static_cast<char32_t>(byte & 0x3F);
  }
  static constexpr char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
  if (c < kSmallest[length] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return std::nullopt;
  return c;
}

}  // namespace platform
