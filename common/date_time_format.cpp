// mm-dd-yyyy dates and hh:mm:ss times.
#include "common/date_time_format.h"

#include <cstdio>

namespace common {

namespace {

struct Field {
  int value;
  int width;
};

// Three numbers of fixed width joined by `separator`, as "%0Nd" writes them.
// Every log line starts with a time and every reply holds a date: the usual
// case is put together by hand, a number that does not fit goes to printf.
std::string ThreeFields(Field a, Field b, Field c, char separator) {
  char text[16];
  std::size_t length = 0;
  for (const Field& f : {a, b, c}) {
    int limit = 1;
    for (int i = 0; i < f.width; ++i) limit *= 10;
    if (f.value < 0 || f.value >= limit) {
      char printed[64];
      std::snprintf(printed, sizeof printed, "%0*d%c%0*d%c%0*d", a.width, a.value, separator,
                    b.width, b.value, separator, c.width, c.value);
      return printed;
    }
    if (length > 0) text[length++] = separator;
    length += static_cast<std::size_t>(f.width);
    int v = f.value;
    for (std::size_t i = 1; i <= static_cast<std::size_t>(f.width); ++i, v /= 10) {
      text[length - i] = static_cast<char>('0' + v % 10);
    }
  }
  return std::string(text, length);
}

}  // namespace

std::string DateText(const platform::LocalTime& t) {
  return ThreeFields({t.month, 2}, {t.day, 2}, {t.year, 4}, '-');
}

std::string TimeText(const platform::LocalTime& t) {
  return ThreeFields({t.hour, 2}, {t.minute, 2}, {t.second, 2}, ':');
}

}  // namespace common
