#pragma once
// Text helpers on code page 866 bytes. Case conversion touches only the
// ASCII letters; trimming removes space characters only, never tabs.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace common {

// A UTF-8 literal of the source converted to code page 866. Convert once and
// keep the result (e.g. in a function-local static or a text table).
std::string Cp(std::string_view utf8);

std::string UpperAscii(std::string_view s);
std::string LowerAscii(std::string_view s);
inline char LowerAsciiChar(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c;
}
std::string TrimBlanks(std::string_view s);
// The same without a copy: a view into `s`.
std::string_view BlanksTrimmed(std::string_view s);
std::string TrimLeftBlanks(std::string_view s);
std::string TrimRightBlanks(std::string_view s);
// The same without a copy: a view into `s`.
std::string_view RightBlanksTrimmed(std::string_view s);
bool EqualsIgnoreAsciiCase(std::string_view a, std::string_view b);
// Whether `word` is one of the blank-separated words of `text` (exactly).
bool HasWord(std::string_view text, std::string_view word);
// A hash of bytes that is the same in every build (FNV-1a), for hash tables
// kept in files.
std::uint32_t StableHash(std::string_view bytes);

// True when `name` may name a file inside a directory and nothing else: not
// empty, no "\", "/" or ":", and no "." at its end (the host has no such
// names; DOS would drop the dot). So "..", "c:x" and "dir\x" are no names.
bool IsBareFileName(std::string_view name);

// True when `text` holds a control byte (below 32, or 127).
bool HasControlByte(std::string_view text);

// Calls `take` with each line of `bytes`: CR LF, a lone CR and a lone LF end
// a line; a last line without an end is given too.
void ForEachLine(std::string_view bytes, const std::function<void(std::string_view)>& take);

// The words of `line`: runs of bytes other than blanks and tabs.
std::vector<std::string_view> Words(std::string_view line);

}  // namespace common
