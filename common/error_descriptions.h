#pragma once
// The descriptions of run-time error numbers 1..76 (code page 866), in the
// run's language. Numbers without an own entry, and numbers outside 1..76,
// are "Неизвестная ошибка".
#include <string>
#include <vector>

#include "common/text_language.h"

namespace common {

struct ErrorTexts {
  std::vector<std::string> descriptions;  // by error number; [0] the unknown error
  std::string pathLabel;                  // "         файл или каталог: "
};

// Every language's texts, with the names of their fields (the table test).
const TranslatedTexts<ErrorTexts>& ErrorTextSet();

const std::string& ErrorDescription(int number);

// The line both error reports add after their own when the failed call
// named a file or directory: "         файл или каталог: " + its host path
// (code page 866; the path's bytes as they are, like every name the programs
// show).
std::string ErrorPathLine(const std::string& hostPath);

}  // namespace common
