// Local time (or the fixed time of tests), clock ticks and RND.
#include "platform/system/clock.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace platform {

namespace {

LocalTime HostNow() {
  timespec now{};
  ::clock_gettime(CLOCK_REALTIME, &now);
  // The local time of the last second asked for: a run asks many times a second.
  static time_t lastSecond = -1;
  static std::tm parts{};
  if (now.tv_sec != lastSecond) {
    ::localtime_r(&now.tv_sec, &parts);
    lastSecond = now.tv_sec;
  }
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

// RND's generator. Reseeded from the clock for every MSGID number (as the
// system always did with RANDOMIZE TIMER), so seeding must cost nothing:
// splitmix64 has a one-word state.
struct SplitMix64 {
  std::uint64_t state = 12345u;
  std::uint64_t Next() {
    std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
};

SplitMix64& Generator() {
  static SplitMix64 generator;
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
  Generator().state = static_cast<std::uint64_t>(now.tv_sec) * 1000000000ull +
                      static_cast<std::uint64_t>(now.tv_nsec);
}

double Random() {
  return static_cast<double>(Generator().Next() >> 11) * 0x1.0p-53;  // 53 random bits
}

}  // namespace platform
