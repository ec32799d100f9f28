// Taking one configuration line apart, and reading its value forms.
#include "common/config_line.h"

#include <cmath>
#include <cstdlib>
#include <limits>

#include "common/text.h"

namespace common {

namespace {

void AssignLowered(std::string& out, std::string_view s) {
  out.assign(s);
  for (char& c : out) c = LowerAsciiChar(c);
}

}  // namespace

ConfigLine ParseConfigLine(std::string_view raw) {
  ConfigLine line;
  ParseConfigLine(raw, line);
  return line;
}

void ParseConfigLine(std::string_view raw, ConfigLine& line) {
  line.kind = ConfigLine::Kind::Empty;
  line.text = line.key = line.value = {};
  line.keyLower.clear();
  line.valueLower.clear();
  line.hasTab = false;
  std::string_view text = BlanksTrimmed(raw);
  if (text.empty()) return;
  if (text[0] == ';') {
    line.kind = ConfigLine::Kind::Comment;
    line.text = text;
    return;
  }
  // The text before the first ";" stays as it is, blanks in front of the
  // ";" included: a report quotes the line that way.
  if (const auto semicolon = text.find(';'); semicolon != std::string_view::npos) {
    text = text.substr(0, semicolon);
  }
  line.text = text;
  line.hasTab = text.find('\t') != std::string_view::npos;
  const auto equals = text.find('=');
  if (equals == std::string_view::npos) {
    line.kind = ConfigLine::Kind::NoEquals;
    return;
  }
  line.kind = ConfigLine::Kind::Setting;
  line.key = BlanksTrimmed(text.substr(0, equals));
  line.value = BlanksTrimmed(text.substr(equals + 1));
  AssignLowered(line.keyLower, line.key);
  AssignLowered(line.valueLower, line.value);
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
