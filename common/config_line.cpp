// Taking one configuration line apart, and reading its value forms.
#include "common/config_line.h"

#include <cmath>
#include <cstdlib>
#include <limits>

#include "common/text.h"

namespace common {

ConfigLine ParseConfigLine(std::string_view raw) {
  ConfigLine line;
  std::string text = TrimBlanks(raw);
  if (text.empty()) return line;
  if (text[0] == ';') {
    line.kind = ConfigLine::Kind::Comment;
    line.text = text;
    return line;
  }
  // The text before the first ";" stays as it is, blanks in front of the
  // ";" included: a report quotes the line that way.
  if (const auto semicolon = text.find(';'); semicolon != std::string::npos) {
    text.resize(semicolon);
  }
  line.text = text;
  line.hasTab = text.find('\t') != std::string::npos;
  const auto equals = text.find('=');
  if (equals == std::string::npos) {
    line.kind = ConfigLine::Kind::NoEquals;
    return line;
  }
  line.kind = ConfigLine::Kind::Setting;
  line.key = TrimBlanks(std::string_view(text).substr(0, equals));
  line.value = TrimBlanks(std::string_view(text).substr(equals + 1));
  line.keyLower = LowerAscii(line.key);
  line.valueLower = LowerAscii(line.value);
  return line;
}

std::optional<bool> ParseYesNo(std::string_view lower) {
  if (lower == "yes") return true;
  if (lower == "no") return false;
  return std::nullopt;
}

// VAL: blanks, tabs and line feeds anywhere are skipped; then an optional
// sign, digits with at most one point, and an exponent ("e" or "d") with an
// optional sign. Reading stops at the first character that does not fit.
double ParseNumberValue(std::string_view lower) {
  std::string number;
  bool point = false;
  bool digits = false;
  bool exponent = false;
  bool exponentDigits = false;
  for (const char c : lower) {
    if (c == ' ' || c == '\t' || c == '\n') continue;
    const char last = number.empty() ? '\0' : number.back();
    if (c >= '0' && c <= '9') {
      number += c;
      (exponent ? exponentDigits : digits) = true;
    } else if ((c == '+' || c == '-') && (number.empty() || last == 'e')) {
      number += c;
    } else if (c == '.' && !point && !exponent) {
      number += c;
      point = true;
    } else if ((c == 'e' || c == 'd') && !exponent && digits) {
      number += 'e';
      exponent = true;
    } else {
      break;
    }
  }
  if (!digits) return 0.0;
  // An exponent letter without digits does not count.
  if (exponent && !exponentDigits) {
    number.erase(number.find('e'));
  }
  return std::strtod(number.c_str(), nullptr);
}

std::int64_t RoundHalfEven(double v) {
  if (std::isnan(v)) return 0;
  const double rounded = std::nearbyint(v);
  constexpr double kHigh = 9.2233720368547748e18;
  if (rounded >= kHigh) return std::numeric_limits<std::int64_t>::max();
  if (rounded <= -kHigh) return std::numeric_limits<std::int64_t>::min();
  return static_cast<std::int64_t>(rounded);
}

std::string DirectoryValue(std::string_view lower) {
  if (!lower.empty() && lower.back() == '\\') lower.remove_suffix(1);
  return std::string(lower);
}

}  // namespace common
