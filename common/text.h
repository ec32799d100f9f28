#pragma once
// Text helpers on code page 866 bytes. Case conversion touches only the
// ASCII letters; trimming removes space characters only, never tabs.
#include <string>
#include <string_view>

namespace common {

// A UTF-8 literal of the source converted to code page 866. Convert once and
// keep the result (e.g. in a function-local static or a text table).
std::string Cp(std::string_view utf8);

std::string UpperAscii(std::string_view s);
std::string LowerAscii(std::string_view s);
std::string TrimBlanks(std::string_view s);
// The same without a copy: a view into `s`.
std::string_view BlanksTrimmed(std::string_view s);
std::string TrimLeftBlanks(std::string_view s);
std::string TrimRightBlanks(std::string_view s);
bool EqualsIgnoreAsciiCase(std::string_view a, std::string_view b);
// Whether `word` is one of the blank-separated words of `text` (exactly).
bool HasWord(std::string_view text, std::string_view word);

}  // namespace common
