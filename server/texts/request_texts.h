#pragma once
// The texts of stored messages, request parsing, search and descriptions,
// converted once to code page 866.
#include <string>

#include "common/text_language.h"

namespace server::texts {

struct RequestTextTable {
  std::string noFreeMsgNumber;   // "Нет свободного номера для msg-файла - удалите 99999999.msg"
  std::string fileLower;         // "файл "
  std::string tooLarge;          // " больше MaxFileSize(максимально большого файла)"
  std::string wildcardReason;    // "знаки '*' и '?' в запросах запрещены"
  std::string notFoundHead;      // "Запрошенный файл '"
  std::string notFoundTail;      // "' не был найден в системе"
  std::string letterIgnored;     // "Письмо игнорированно"
  std::string wrongSent;         // "Послано сообщение об ошибке"
  std::string noIndexFile;       // "Файл описания отсутствует"
  std::string areaHead;          // " > Ария : "
  std::string areaUnnamed;       // " без названия "
  std::string areaLog;           // "%LIST: "
  std::string indexNotFound;     // " Файл описания не найден"
};

// The texts in the run's language (common::CurrentLanguage).
const RequestTextTable& RequestTexts();
// Every language's RequestTextTable, with the names of their fields (the table test).
const common::TranslatedTexts<RequestTextTable>& RequestTextSet();

}  // namespace server::texts
