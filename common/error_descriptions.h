#pragma once
// The Russian descriptions of run-time error numbers 1..76 (code page 866).
// Numbers without an own entry, and numbers outside 1..76, are
// "Неизвестная ошибка".
#include <string>

namespace common {

const std::string& ErrorDescription(int number);

}  // namespace common
