#pragma once
// Dates are mm-dd-yyyy (ten characters), times of day hh:mm:ss (eight).
#include <string>

#include "platform/system/clock.h"

namespace common {

std::string DateText(const platform::LocalTime& t);
std::string TimeText(const platform::LocalTime& t);
inline std::string TodayText() { return DateText(platform::Now()); }
inline std::string NowTimeText() { return TimeText(platform::Now()); }

}  // namespace common
