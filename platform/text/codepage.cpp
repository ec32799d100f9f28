// Code page 866 <-> Unicode. Bytes 0..127 are ASCII; the upper half holds
// Cyrillic letters, box drawing, shades and blocks.
#include "platform/text/codepage.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <utility>

#include "platform/text/utf8.h"

namespace platform {

namespace {

// Indexed by byte minus 0x80; every entry lies between U+0080 and U+FFFF, so its UTF-8 form is two
// or three bytes.
constexpr std::array<char32_t, 128> kUpperHalf = {
    // 0x80..0x9F: А..Я
    0x0410, 0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417,
    0x0418, 0x0419, 0x041A, 0x041B, 0x041C, 0x041D, 0x041E, 0x041F,
    0x0420, 0x0421, 0x0422, 0x0423, 0x0424, 0x0425, 0x0426, 0x0427,
    0x0428, 0x0429, 0x042A, 0x042B, 0x042C, 0x042D, 0x042E, 0x042F,
    // 0xA0..0xAF: а..п
    0x0430, 0x0431, 0x0432, 0x0433, 0x0434, 0x0435, 0x0436, 0x0437,
    0x0438, 0x0439, 0x043A, 0x043B, 0x043C, 0x043D, 0x043E, 0x043F,
    // 0xB0..0xDF: shades, box drawing, blocks
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    // 0xE0..0xEF: р..я
    0x0440, 0x0441, 0x0442, 0x0443, 0x0444, 0x0445, 0x0446, 0x0447,
    0x0448, 0x0449, 0x044A, 0x044B, 0x044C, 0x044D, 0x044E, 0x044F,
    // 0xF0..0xFF
    0x0401, 0x0451, 0x0404, 0x0454, 0x0407, 0x0457, 0x040E, 0x045E,
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x2116, 0x00A4, 0x25A0, 0x00A0,
};

using ReverseTable = std::array<std::pair<char32_t, unsigned char>, 128>;

const ReverseTable& Reverse() {
  // Pairs of code point and byte, sorted by code point and built once on first use, so that
  // UnicodeToCp866 can search them.
  static const ReverseTable table = [] {
    ReverseTable t{};
    for (std::size_t i = 0; i < kUpperHalf.size(); ++i) {
      t[i] = {kUpperHalf[i], static_cast<unsigned char>(0x80 + i)};
    }
    std::sort(t.begin(), t.end());
    return t;
  }();
  return table;
}

// Writes the one to four bytes of a code point; U+0410, for one, becomes 0xD0 0x90.
void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// Decodes one UTF-8 character at `i`, advancing `i`; a malformed sequence
// yields U+FFFD and consumes one byte.
char32_t DecodeUtf8(std::string_view s, std::size_t& i) {
  std::size_t k = i + 1;
  // The lambda hands out the bytes after the lead and -1 past the end, so a sequence cut short by
  // the end of the text fails instead of reading beyond it.
  const auto decoded = DecodeUtf8Sequence(static_cast<unsigned char>(s[i]), [&] {
    return k < s.size() ? static_cast<unsigned char>(s[k++]) : -1;
  });
  // On failure only the bad lead is consumed, so the bytes after it are decoded afresh.
  i = decoded ? k : i + 1;
  return decoded.value_or(0xFFFD);
}

}  // namespace

char32_t Cp866ToUnicode(unsigned char c) {
  return c < 0x80 ? static_cast<char32_t>(c) : kUpperHalf[c - 0x80u];
}

unsigned char UnicodeToCp866(char32_t c) {
  if (c < 0x80) return static_cast<unsigned char>(c);
  const auto& table = Reverse();
  const auto it = std::lower_bound(table.begin(), table.end(),
                                   std::pair<char32_t, unsigned char>{c, 0});
  if (it != table.end() && it->first == c) return it->second;
  // Zero is also the answer for U+0000 itself, which is why Utf8ToCp866 looks at the code point as
  // well.
  return 0;
}

char* Cp866ToUtf8(std::string_view cp866, char* out) {
  // The UTF-8 form of every byte of the upper half (two or three bytes), made once.
  struct Form {
    char bytes[4];
    std::size_t length;
  };
  static const std::array<Form, 128> upper = [] {
    std::array<Form, 128> forms{};
    for (std::size_t i = 0; i < forms.size(); ++i) {
      std::string form;
      AppendUtf8(form, kUpperHalf[i]);
      // copy writes at most four bytes, and the array starts zeroed.
      form.copy(forms[i].bytes, sizeof forms[i].bytes);
      forms[i].length = form.size();
    }
    return forms;
  }();
  char* at = out;
  for (const char ch : cp866) {
    const auto b = static_cast<unsigned char>(ch);
    if (b < 0x80) {
      *at++ = ch;
    } else {
      const Form& form = upper[b - 0x80u];
      std::memcpy(at, form.bytes, 3);  // the unused third byte is overwritten next
      at += form.length;
    }
  }
  return at;
}

std::string Cp866ToUtf8(std::string_view cp866) {
  std::string out(cp866.size() * 3, '\0');  // room for the longest form of every byte
  char* end = Cp866ToUtf8(cp866, out.data());
  out.resize(static_cast<std::size_t>(end - out.data()));
  return out;
}

std::string Utf8ToCp866(std::string_view utf8) {
  std::string out;
  // Each decoded character takes at least one input byte and gives exactly one output byte, so the
  // output is never longer than the input.
  out.reserve(utf8.size());
  std::size_t i = 0;
  while (i < utf8.size()) {
    const char32_t c = DecodeUtf8(utf8, i);
    const unsigned char b = UnicodeToCp866(c);
    // An unmapped character becomes '?', while U+0000 keeps its byte 0.
    out += (b == 0 && c != 0) ? '?' : static_cast<char>(b);
  }
  return out;
}

std::string Neutralise(std::string_view cp866) {
  std::string out;
  AppendNeutralised(out, cp866);
  return out;
}

void AppendNeutralised(std::string& to, std::string_view cp866) {
  // Only the newly appended bytes are rewritten; what `to` held before is left as it was.
  const std::size_t start = to.size();
  to += cp866;
  for (std::size_t i = start; i < to.size(); ++i) to[i] = Neutralised(to[i]);
}

bool HasControlBytes(std::string_view cp866) {
  for (const char c : cp866) {
    // Uses the same test as Neutralised, so the two never disagree on which bytes are control
    // bytes.
    if (Neutralised(c) != c) return true;
  }
  return false;
}

void AppendEscaped(std::string& to, std::string_view cp866) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::size_t start = 0;  // the plain bytes since the last control byte go over as one piece
  for (std::size_t i = 0; i < cp866.size(); ++i) {
    if (Neutralised(cp866[i]) == cp866[i]) continue;
    to.append(cp866.substr(start, i - start));
    const auto b = static_cast<unsigned char>(cp866[i]);
    // Byte 0x7f, for one, becomes the four characters \x7f.
    const char escaped[] = {'\\', 'x', kHex[b >> 4], kHex[b & 15]};
    to.append(escaped, sizeof escaped);
    start = i + 1;
  }
  // The tail after the last control byte, or the whole text when it has none.
  to.append(cp866.substr(start));
}

}  // namespace platform
