// mm-dd-yyyy dates and hh:mm:ss times.
#include "common/date_time_format.h"

#include <cstdio>
#include <utility>

namespace common {

std::string DateText(const platform::LocalTime& t) {
  char text[32];
  std::snprintf(text, sizeof text, "%02d-%02d-%04d", t.month, t.day, t.year);
  return text;
}

// Every log line starts with the time: it is put together by hand.
std::string TimeText(const platform::LocalTime& t) {
  const auto twoDigits = [](int v) { return v >= 0 && v <= 99; };
  if (!twoDigits(t.hour) || !twoDigits(t.minute) || !twoDigits(t.second)) {
    char text[32];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", t.hour, t.minute, t.second);
    return text;
  }
  std::string text = "00:00:00";
  for (const auto& [at, value] : {std::pair{0, t.hour}, {3, t.minute}, {6, t.second}}) {
    text[static_cast<std::size_t>(at)] = static_cast<char>('0' + value / 10);
    text[static_cast<std::size_t>(at) + 1] = static_cast<char>('0' + value % 10);
  }
  return text;
}

}  // namespace common
