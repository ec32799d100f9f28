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
// Characters without a code page 866 byte become "?".
std::string Utf8ToCp866(std::string_view utf8);

// Text from outside (names, subjects) made safe for a terminal: bytes below
// 32 and 127 become "?". Input and output are code page 866.
std::string Neutralise(std::string_view cp866);

}  // namespace platform
