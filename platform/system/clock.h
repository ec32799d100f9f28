#pragma once
// Local date and time, clock ticks and the random generator.
#include <cstdint>

namespace platform {

struct LocalTime {
  int year;    // 4 digits
  int month;   // 1..12
  int day;     // 1..31
  int hour;    // 0..23
  int minute;
  int second;
  int hundredths;  // 0..99
};

// The local time now. Tests may fix it with KELVOR_FAKE_TIME="YYYY-MM-DD hh:mm:ss".
LocalTime Now();

// Clock ticks since midnight, 18.2 a second, as the DOS timer counts.
std::int32_t Ticks();

// RANDOMIZE TIMER / RND: a generator seeded from the clock.
void SeedRandomFromClock();
double Random();  // [0, 1)

}  // namespace platform
