#pragma once
// The texts that tell the sysop how the server is called and where it
// looked: the usage errors of the command line, the program's own options
// and environment after the traditional help, the places searched when the
// configuration or the log cannot be had, and the one line a mailer logs
// from a request run that cannot serve. Converted once to code page 866.
#include <string>
#include <vector>

#include "common/text_language.h"

namespace server::texts {

struct HintTextTable {
  // Command line.
  std::string unknownOption;      // "kelvor: неизвестный ключ "
  std::string srifWithoutFile;    // "kelvor: после --srif нужно имя одного файла SRIF"
  std::string helpHint;           // " (список ключей: kelvor --help)"
  std::vector<std::string> ownOptions;  // the second part of the help
  // Where the configuration was looked for.
  std::string searchedFor;        // "Искали файл "
  std::string homeFromVariable;   // "Домашний каталог задан переменной KELVOR_HOME"
  std::string homeIsCurrent;      // "Домашний каталог - текущий каталог (переменная KELVOR_HOME не задана)"
  // Why the log cannot be opened.
  std::string logNoDirectory;     // "Нет каталога для лог-файла: "
  std::string logHeld;            // "Лог-файл занят другой программой: "
  std::string logNoAccess;        // "Лог-файл не открывается (нет доступа или это не файл): "
  std::string homeServed;         // "В этом домашнем каталоге уже работает другая копия Kelvor: "
  // A magic name whose path gives no file.
  std::string magicHead;          // "Магическое имя "
  std::string magicNoFile;        // ": нет файла "
  std::string magicNoDrive;       // ": диск не назначен - "
  std::string magicDriveVariable; // " (KELVOR_DRIVE_" before the letter and ")"
  // A request run that cannot serve: its line on the mailer's log.
  std::string freqNoConfig;       // "kelvor --srif: нет файла конфигурации "
  std::string freqNoLog;          // "kelvor --srif: " before the reason of the log
};

const HintTextTable& HintTexts();

// The texts above in every language, for the check of the tables.
const common::TranslatedTexts<HintTextTable>& HintTextSet();

}  // namespace server::texts
