#pragma once
// One line of kelvor.cfg taken apart, and the value forms of its keys.
// Shared by the server's reader and the setup's reader so both stay exact.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace common {

// text, key and value are views into the line given to ParseConfigLine and
// hold only while it does; the lowered forms are the line's own.
struct ConfigLine {
  enum class Kind { Empty, Comment, NoEquals, Setting };
  Kind kind = Kind::Empty;
  std::string_view text;   // blanks trimmed, cut at the first ";"
  std::string_view key;    // before the first "=", blanks trimmed, as written
  std::string_view value;  // after the first "=", blanks trimmed, as written
  std::string keyLower;    // A..Z lowered only
  std::string valueLower;  // A..Z lowered only
  bool hasTab = false;     // the line (after the cut) holds a tab character
};

// Trims blanks; empty -> Empty; first char ";" -> Comment; cuts at the first
// ";"; no "=" -> NoEquals; else Setting with key and value split at the first "=".
ConfigLine ParseConfigLine(std::string_view raw);
// The same into `line`, whose lowered forms keep their room from one line of
// a file to the next.
void ParseConfigLine(std::string_view raw, ConfigLine& line);

// yes/no: "yes" -> true, "no" -> false, anything else nullopt (lower-case value).
std::optional<bool> ParseYesNo(std::string_view lower);
// number: a decimal number read from the start of the value (sign, digits,
// fraction, exponent as VAL reads them; a value that does not start with a
// number is 0), rounded to the nearest integer, a half to the even neighbour.
double ParseNumberValue(std::string_view lower);
std::int64_t RoundHalfEven(double v);
inline std::int64_t ParseNumber(std::string_view lower) {
  return RoundHalfEven(ParseNumberValue(lower));
}
// directory: one trailing backslash removed.
std::string DirectoryValue(std::string_view lower);

inline constexpr std::int64_t kMaxKilobytes = 2097151;  // 1FFFFF

}  // namespace common
