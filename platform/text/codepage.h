#pragma once
// Code page 866 <-> UTF-8. Everything inside the programs is code page 866;
// terminals and standard output get UTF-8.
#include <string>
#include <string_view>

namespace platform {

char32_t Cp866ToUnicode(unsigned char c);
// 0 when the code point has no code page 866 byte.
unsigned char UnicodeToCp866(char32_t c);

std::string Cp866ToUtf8(std::string_view cp866);
// The same written at `out`, which has room for three bytes for every byte of
// `cp866`; returns the end of what was written.
char* Cp866ToUtf8(std::string_view cp866, char* out);
// Characters without a code page 866 byte become "?".
std::string Utf8ToCp866(std::string_view utf8);

// Text from outside (names, subjects, request words) made safe for a
// terminal and for a reply: bytes below 32 and 127 become "?", so such text
// can never start a line, a kludge or a second message, nor move a cursor.
// Byte 255 stays: in code page 866 it is a printable character (a
// non-breaking space), and no FidoNet software gives it a meaning. Input and
// output are code page 866. The one rule for both uses.
inline char Neutralised(char cp866) {
  const auto b = static_cast<unsigned char>(cp866);
  return (b < 32 || b == 127) ? '?' : cp866;
}
std::string Neutralise(std::string_view cp866);
// The same appended to `to`.
void AppendNeutralised(std::string& to, std::string_view cp866);

// The log's form of the same rule: the log keeps what the bytes were, but a
// terminal that shows it must not obey them, so each byte below 32 and 127
// is written as "\x" and two small hexadecimal digits ("\x1b" for ESC,
// "\x0d" for CR); every other byte (code page 866 letters, 255) stays.
bool HasControlBytes(std::string_view cp866);
void AppendEscaped(std::string& to, std::string_view cp866);

}  // namespace platform
