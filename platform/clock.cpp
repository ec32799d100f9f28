// Local time (or the fixed time of tests), clock ticks and RND.
#include "platform/clock.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <random>

namespace platform {

namespace {

LocalTime HostNow() {
  timespec now{};
  ::clock_gettime(CLOCK_REALTIME, &now);
  std::tm parts{};
  ::localtime_r(&now.tv_sec, &parts);
  return LocalTime{parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday, parts.tm_hour,
                   parts.tm_min,         parts.tm_sec,     static_cast<int>(now.tv_nsec / 10000000)};
}

// KELVOR_FAKE_TIME="YYYY-MM-DD hh:mm:ss"; false when unset or malformed.
bool FakeNow(LocalTime& t) {
  const char* fake = std::getenv("KELVOR_FAKE_TIME");
  if (fake == nullptr) return false;
  t = LocalTime{};
  char extra = 0;
  const int fields = std::sscanf(fake, "%4d-%2d-%2d %2d:%2d:%2d%c", &t.year, &t.month, &t.day,
                                 &t.hour, &t.minute, &t.second, &extra);
  return fields == 6 && t.month >= 1 && t.month <= 12 && t.day >= 1 && t.day <= 31 &&
         t.hour >= 0 && t.hour <= 23 && t.minute >= 0 && t.minute <= 59 && t.second >= 0 &&
         t.second <= 59;
}

std::mt19937& Generator() {
  static std::mt19937 generator(12345u);
  return generator;
}

}  // namespace

LocalTime Now() {
  LocalTime t{};
  if (FakeNow(t)) return t;
  return HostNow();
}

// Ticks always follow the real clock: they measure waits, which a fixed
// time would never end.
std::int32_t Ticks() {
  const LocalTime t = HostNow();
  const double seconds = t.hour * 3600.0 + t.minute * 60.0 + t.second + t.hundredths / 100.0;
  return static_cast<std::int32_t>(seconds * 18.2);
}

void SeedRandomFromClock() {
  timespec now{};
  ::clock_gettime(CLOCK_REALTIME, &now);
  Generator().seed(static_cast<std::mt19937::result_type>(now.tv_sec ^ now.tv_nsec));
}

double Random() {
  std::uniform_real_distribution<double> distribution(0.0, 1.0);
  return distribution(Generator());
}

}  // namespace platform
