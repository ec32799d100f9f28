#pragma once
// The Russian descriptions of run-time error numbers 1..76 (code page 866).
// Numbers without an own entry, and numbers outside 1..76, are
// "Неизвестная ошибка".
#include <string>

namespace common {

const std::string& ErrorDescription(int number);

// The line both error reports add after their own when the failed call
// named a file or directory: "         файл или каталог: " + its host path
// (code page 866; the path's bytes as they are, like every name the programs
// show).
std::string ErrorPathLine(const std::string& hostPath);

}  // namespace common
