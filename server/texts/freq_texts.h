#pragma once
// The texts of mailer file requests (SRIF), their passwords, limits and
// status report, converted once to code page 866.
#include <string>

#include "common/text_language.h"

namespace server::texts {

struct FreqTextTable {
  // The run.
  std::string startLine;        // " --==-->  Orm Kelvor: запрос файлов через мейлер"
  std::string srifFile;         // "Файл SRIF: "
  std::string caller;           // "Звонит: "
  std::string protectedSession; // ", сессия с паролем"
  std::string openSession;      // ", сессия без пароля"
  std::string srifUnreadable;   // "Не удалось прочитать файл SRIF "
  std::string srifNoAka;        // "В файле SRIF нет ни одного адреса AKA - запрос отклонен"
  std::string srifNoRequest;    // "В файле SRIF нет RequestList - запрос отклонен"
  std::string srifNoResponse;   // "В файле SRIF нет ResponseList - запрос отклонен"
  std::string srifSameLists;    // "В файле SRIF RequestList и ResponseList совпадают - запрос отклонен"
  std::string srifBadAkas;      // "Строк AKA без адреса в файле SRIF: "
  std::string requestUnreadable;  // "Не удалось прочитать список запроса "
  std::string tooManyLines;     // "Строк в запросе больше 256 - не рассмотрено: "
  std::string ignoredAddress;     // "Запрос с адреса "
  std::string ignoredAddressTail; // " игнорирован (IgnoreAddr)"
  std::string ignoredName;        // "Запрос от "
  std::string ignoredNameTail;    // " игнорирован (IgnoreName)"
  std::string otherNetRefused;    // "Запрос отклонен, так как запросы с другого региона запрещены (SendOtherHost)"
  std::string badPasswordsToday;  // "Неверных паролей с этих адресов за сегодня: "
  std::string reportNowhere;      // "Отчет не послан: ни один адрес звонящего не годится для ответа (SendOtherHost)"
  std::string unprotectedRefused;  // "Сессия без пароля - запросы не обслуживаются (Unprotected refuse)"
  std::string faqOnly;          // "Режим Faq Server only - файлы не посылаются"
  std::string limits;           // "Лимит сессии: файлов "
  std::string limitsBytes;      // ", байт "
  std::string noLimit;          // "без ограничения"
  std::string requested;        // "Запрошено: "
  std::string sent;             // ">> файл отдан мейлеру: "
  std::string bytesWord;        // " байт"
  std::string passwordWrong;    // "неверный пароль к файлу '"
  std::string passwordMissing;  // "не указан пароль к файлу '"
  std::string quoteEnd;         // "'"
  std::string badPasswordsLimit;  // "слишком много неверных паролей - остальные имена отклонены"
  std::string notBareName;      // "имя вне файловых областей: "
  std::string filesLimit;       // "лимит файлов за сессию"
  std::string bytesLimit;       // "лимит байт за сессию"
  std::string dayLimit;         // "дневной лимит обработки достигнут"
  std::string notSentHead;      // "файл "
  std::string notSentTail;      // " не послан: "
  std::string tooLarge;          // "больше MaxFileSize(максимально большого файла)"
  std::string blankInPath;      // "путь к файлу содержит пробел - мейлер не сможет его послать"
  std::string wildcardCap;      // "по маске найдено больше файлов, чем WildcardFiles: послано не более "
  std::string total;            // "Итого отдано мейлеру:"
  std::string filesWord;        // " файл(а,ов),"
  std::string reportSent;       // ">> отчет о запросе послан в письме "
  std::string noReportTemplate; // "Не найден шаблон отчета ReportTemplate: "
  std::string noReportAddress;  // "Адрес Address не годится для отчета - отчет не послан"
  std::string filesListMade;    // "Список файлов FILES составлен заново: "
  // The status report.
  std::string reportSubject;    // "Отчет о запросе файлов"
  std::string itemSent;         // "послан"
  std::string itemAgain;        // "уже послан по строке выше": the same file named again
  std::string itemNotFound;     // "не найден"
  std::string itemRefused;      // "не послан: "
  std::string itemMatches;      // "найдено файлов: "
  std::string itemsCut;         // " ... не показано строк отчета: "
  std::string totalFiles;       // "Послано файлов: "
  std::string totalBytes;       // ", байт: "
  // The FILES list.
  std::string filesListHead;    // "Список файлов "
  std::string magicNames;       // "Магические имена:"
};

// The texts in the run's language (common::CurrentLanguage).
const FreqTextTable& FreqTexts();
// Every language's FreqTextTable, with the names of their fields (the table test).
const common::TranslatedTexts<FreqTextTable>& FreqTextSet();

}  // namespace server::texts
