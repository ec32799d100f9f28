// Numbers in the STR$ form: a leading blank unless negative.
#include "common/number_format.h"

#include <charconv>
#include <cmath>

namespace common {

std::string NumberText(long long n) {
  return n < 0 ? std::to_string(n) : " " + std::to_string(n);
}

std::string NumberField(long long n) { return NumberText(n) + " "; }

std::string NumberText(double n) {
  if (n == 0.0 || std::isnan(n)) return " 0";
  char buffer[64];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, n);
  std::string digits(buffer, result.ptr);
  const bool negative = digits[0] == '-';
  if (negative) digits.erase(0, 1);
  // ".5" rather than "0.5"; exponents as "E+20".
  if (digits.size() > 1 && digits[0] == '0' && digits[1] == '.') digits.erase(0, 1);
  for (char& c : digits) {
    if (c == 'e') c = 'E';
  }
  return (negative ? "-" : " ") + digits;
}

std::string NumberField(double n) { return NumberText(n) + " "; }

}  // namespace common
