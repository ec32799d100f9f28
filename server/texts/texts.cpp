/*
 * Holds the default-language texts for the server's start and end. These cover the banner and
 * help, the environment report, log opening and rotation, path checks, the error dump with its
 * region names, and the closing summary. Build fills a StartupTexts, passing Cyrillic and
 * pseudo-graphic literals through C, while some ASCII-only literals are stored as written.
 * RegionNameTable supplies region names at their own numbers, with empty gaps between them.
 * StartupTextsFields names the single-string members and then adds the line lists help and
 * regionNames, so the startup tables of the other languages can be matched field by field. The
 * translated set is built lazily on the first call to StartupTextSet or Texts. Texts returns the
 * table for the current language.
 */
#include "server/texts/texts.h"

#include <utility>

#include "common/text.h"
#include "common/text_language.h"
#include "server/texts/languages.h"

namespace server {

namespace {

// Short alias for common::Cp, which keeps the long tables below readable; it returns Cp's
// conversion of the UTF-8 literal.
std::string C(const char* utf8) { return common::Cp(utf8); }

// Returns a vector indexed by region number rather than a packed list. The numbers run from 1 to
// 8, then by tens from 20 to 280 with 190 skipped. Every slot without a name stays an empty
// string, including 0, 9 to 19 and 190. For example, table[150] holds the name given for 150,
// while table[155] and table[190] are empty.
std::vector<std::string> RegionNameTable() {
  const std::pair<int, std::string> named[] = {
      {1, C("Инициализация")},
      {2, C("Заголовок и создание лога")},
      {3, C("Проверка путей")},
      {4, C("Инициализация очереди")},
      {5, C("Прорисовка экрана")},
      {6, C("Определение имени будущего письма")},
      {7, C("Завершение работы")},
      {8, C("Проверка оборудования")},
      {20, C("Проверка существования файлов описанный в CFG")},
      {30, C("Проверка заголовка письма")},
      {40, C("Создание письма")},
      {50, C("Определение времени работы файлсервера")},
      {60, C("Получение информации о директории mail")},
      {70, C("Определение версии дос")},
      {80, C("Определение существования файла")},
      {90, C("Cчитывание CFG")},
      {100, C("Поиск запрашивамого файла")},
      {110, C("Получение описания файла из files.bbs")},
      {120, C("Получение клуджей")},
      {130, C("Обработка алиасов")},
      {140, C("Обработка %help")},
      {150, C("Обработка лога и вывод в него")},
      {160, C("Hахождение максимума")},
      {170, C("Конвертация даты и времени для письма")},
      {180, C("Определение текущего пути")},
      {200, C("Вывод файла отладки")},
      {210, C("Вывод в файл и на экран")},
      {220, C("Основной процесс обработки письма")},
      {230, C("Вывод PID")},
      {240, C("Запись в файл очереди")},
      {250, C("Определение имени файла")},
      {260, C("Определение случайного MsgId")},
      {270, C("Определение хардваря")},
      {280, C("чтение dir.frq")}};
  // 290 slots make the highest number, 280, a valid index. A number of 290 or more would write
  // past the end, so the size has to grow with the list.
  std::vector<std::string> table(290);
  // The numbers are ints and must not be negative, because the cast to size_t would turn -1 into a
  // huge index. A repeated number would keep only the later name.
  for (const auto& [index, name] : named) table[static_cast<std::size_t>(index)] = name;
  return table;
}

// Fills every text of the default language. The groups, separated by blank lines, follow the order
// in which the program reaches them, from the banner to the closing summary.
StartupTexts Build() {
  StartupTexts t;
  t.badScreenMode = C("Ошибка при установке видеорежима /SCR - допустимые значения 0,8,9,12");
  // The banner texts are plain ASCII and skip C; they stay the same in any conversion.
  t.bannerTitlePrefix = "The Orm Kelvor version 5.0 Alpha /";
  t.bannerDescription = "The programm to process filetopic requests";
  // Each element is one screen line, and the empty entries are blank lines. Adding or removing a
  // line changes the keys that AddLineFields produces for help.
  t.help = {
      C(""),
      C("Это Файл и Фак Сервер в одном флаконе для Fido-подобных сетей."),
      C("Посылает запрашиваемые файлы в письмах или аттчаем."),
      C(""),
      C("Используемые ключи :"),
      C(""),
      C("1. /NOCHECK   - Если у вас возникают конфликты пpогpаммы с менеджеpами памяти"),
      C("2. /NOSHOWALL - Если вы не хотите чтоб на экpан выводилась подробная инфоpмация"),
      C("3. /SCRномер_экранного режима (0,8,9 или 12)"),
      C("              - Hасильное переключение файлсервера в нужный экранный режим"),
      C("4. -Cnnnnn.nnn   ,где nnnnn.nnn - имя другого конфигурационного файла"),
      C("5. /? - эта информация"),
      C(""),
      C(" Ключи 1-4 могут быть использованны одновременно"),
      C(""),
      C("Для большней информации смотрите документацию.")};

  // The env texts go to the screen. Their log counterparts further down repeat some of them with
  // one leading space.
  t.envDosVersion = C("■ Detected DOS version:");
  t.envEmulation = "  - possible emulation";
  t.envHiddenVm = C("■ Checking Hidden Virtual Machine");
  t.envWindowsNt = C("■ Detected Windows NT - Checking Access on \\\\");
  t.envProcessor = C("■ Detected Processor: ");
  t.envDetected = C("■ Detected ");
  t.envWindows = C("■ Detected Windows");
  t.envDetecting = C("■ Detecting XMS ...... EMS ......  HMA......... DPMI server... processed");
  t.envFreeMemory = C("■ Free Memory :");
  // These memory labels hold only ASCII and are assigned without C, like envEmulation and envKb.
  t.envStackMemory = "b   Stack Memory:";
  t.envExpandedMemory = "b    Expanded Memory:";
  t.envKb = "kb";
  t.envNotAvailable = C("Не доступна");
  t.logWindowsNt = C(" ■ Detected Windows NT - Checking Access on \\\\");
  t.logProcessor = C(" ■ Detected Processor: ");
  t.logDetected = C(" ■ Detected ");
  t.logWindows = C(" ■ Detected Windows");
  t.logFreeMemory = C(" ■ free memory :");

  // Two lines shown together when memory checking is switched off; the leading blanks center them
  // as written.
  t.noCheckWarning1 = C("                  Проверка памяти отключена !");
  t.noCheckWarning2 = C("   Будте уверены что памяти достаточно и EMS существует !");

  t.noLogAccess = C("Нет доступа к лог-файлу - возможно ошибка на стадии отладки");
  t.noLogUseDebug = C("Нет доступа к лог-файлу - используем Debug - файл");

  // The rotation texts are fragments. For example, logWillBeRenamed ends with a space for the new
  // name, and logBackupNotOursHead and logBackupNotOursTail enclose a file name.
  t.logOpenFailed = C("Ошибка в имени лог файла в переменной LogName или он блокрован другой программой");
  t.logTooBig = C(" Log-файл слишком велик !");
  t.logOldBackupFound = C(" найден старый лог файл ");
  t.logOldBackupDeleted = C(" удален");
  t.logWillBeRenamed = C(" лог файл будет переименован в ");
  t.logNewStarted = C(" начат новый лог файл ");
  t.logBackupNotOursHead = C(" файл ");
  t.logBackupNotOursTail = C(" не является лог файлом - он не будет удален");
  t.logNotRotated = C(" лог файл не переименован - укажите в LogName другое имя");
  t.logStartLine = C(" --==-->  Orm Kelvor начал работу");
  t.logNoCheck = C(" ключ /NOCHECK обнаружен - проверка памяти отключена");
  t.logNoShowAll = C(" ключ /NOSHOWALL обнаружен - показ чужих писем отключен");
  t.logSettingsRead = C(" Переменные считаны ");
  t.logDebugOn = C(" отладка включена - состояние переменных записано в файл DEBUG.RES");
  t.logCheckStart = C(" Начало проверки переменных");

  t.filePathCount = C("Директорий FilePath считано:");
  t.noFilePath = C(" > не определено ни одного FilePath ");
  t.faqMode = C(" > Kelvor будет работать в режиме Faqserver'a");
  t.noTopicPath = C(" > не определено ни одного TopicPath ");
  t.fileMode = C(" > Kelvor будет работать в режиме Kelvor'a");
  t.nothingToServe = C("Hе задано ни одного FilePath или TopicPath - программа будет завершена");

  t.homeWrong = C(" переменная PathMain установлена неправильно");
  t.homePath = C(" путь ");
  t.homeNotReal = C(" не соответствует действительности");
  // cfgNotFound refers to kelvor.cfg only as text.
  t.cfgNotFound = C("Ошибка определения местонахождения файла kelvor.cfg");
  t.pathCheckError = C(" Ошибка при проверке правильности пути ");
  // pathMaybe opens a quote and pathNotExists closes it, so a path placed between them reads as
  // quoted.
  t.pathMaybe = C("    возможно пути '");
  t.pathNotExists = C("' не существует");
  // Only labelMsgPath has Cyrillic; the other two labels are bare setting names and are not
  // converted.
  t.labelMsgPath = C("NetmailIn (для старой версии MSGPath)");
  t.labelNetmailOut = "NetmailOutPath";
  t.labelQueueNetmail = "NetmailQueuePath";
  t.filePathError = C(" Ошибка при проверке правильности пути FilePath");
  t.topicPathError = C(" Ошибка при проверке правильности пути TopicPath");

  // The error-dump lines share the same indentation so the values after them line up.
  t.errDevice = C("         ошибка на устройстве: ");
  t.errDescription = C("         описание ошибки: ");
  t.errDeviceCode = C("         код ошибки с последнего устройства: ");
  t.errRegion = C("         текущий сегмент кода: ");
  t.errRegionName = C("         назначение сегмента кода: ");
  t.endAbnormal = C(" --==-->  Orm Kelvor завершил работу");
  t.dumpStateHead = C("Состояние переменных при ошибке ==== тип 1=======");
  t.dumpType2 = C("========== тип 2 ==============");
  // regionNames keeps the gaps of RegionNameTable, so a region number can index it directly.
  t.regionNames = RegionNameTable();

  t.variablesChecked = C(" переменные проверены ");
  t.notFoundFiles = C("Не найдены файлы '");
  t.noMsgFound = C("Не найдено ни одного файла MSG - возможно неправильно указан MSGPATH");
  t.maybeEmpty = C("А может просто у вас пустая папка с Netmail");
  t.foundFiles = C("Обнаружено ");
  t.filesMsg = C(" файл(а,ов) MSG");
  t.totalProcessed = C("Итого обработано ");
  t.manyAnsweredHead = C("Найдено");
  t.manyAnsweredTail =
      C(" уже обработанных писем - включите KillProcessed=yes, чтобы они удалялись");
  t.totalSent = C("Итого послано:");
  t.bytes = C(" байт");
  t.workModeLine = C(" > Режим работы: ");
  // The three mode names are ASCII and are stored unconverted.
  t.modeBoth = "File&Faq Server";
  t.modeFaq = "Faq Server only";
  t.modeFile = "File Server only";
  t.workTime = C(" общее время работы файлсервера:");
  t.hours = C("часов");
  t.minutes = C("минут");
  t.seconds = C("секунд");
  t.endNormal = C(" --==-->  Orm Kelvor завершил работу успешно");
  return t;
}

}  // namespace

// Each key is spelled as the member it points to, the name the language tables are keyed by. A new
// single-string member of StartupTexts needs an entry here.
std::vector<common::TextField<StartupTexts>> StartupTextsFields(const StartupTexts& texts) {
  std::vector<common::TextField<StartupTexts>> fields = {
      {"badScreenMode", &StartupTexts::badScreenMode},
      {"bannerTitlePrefix", &StartupTexts::bannerTitlePrefix},
      {"bannerDescription", &StartupTexts::bannerDescription},
      {"envDosVersion", &StartupTexts::envDosVersion},
      {"envEmulation", &StartupTexts::envEmulation},
      {"envHiddenVm", &StartupTexts::envHiddenVm},
      {"envWindowsNt", &StartupTexts::envWindowsNt},
      {"envProcessor", &StartupTexts::envProcessor},
      {"envDetected", &StartupTexts::envDetected},
      {"envWindows", &StartupTexts::envWindows},
      {"envDetecting", &StartupTexts::envDetecting},
      {"envFreeMemory", &StartupTexts::envFreeMemory},
      {"envStackMemory", &StartupTexts::envStackMemory},
      {"envExpandedMemory", &StartupTexts::envExpandedMemory},
      {"envKb", &StartupTexts::envKb},
      {"envNotAvailable", &StartupTexts::envNotAvailable},
      {"logWindowsNt", &StartupTexts::logWindowsNt},
      {"logProcessor", &StartupTexts::logProcessor},
      {"logDetected", &StartupTexts::logDetected},
      {"logWindows", &StartupTexts::logWindows},
      {"logFreeMemory", &StartupTexts::logFreeMemory},
      {"noCheckWarning1", &StartupTexts::noCheckWarning1},
      {"noCheckWarning2", &StartupTexts::noCheckWarning2},
      {"noLogAccess", &StartupTexts::noLogAccess},
      {"noLogUseDebug", &StartupTexts::noLogUseDebug},
      {"logOpenFailed", &StartupTexts::logOpenFailed},
      {"logTooBig", &StartupTexts::logTooBig},
      {"logOldBackupFound", &StartupTexts::logOldBackupFound},
      {"logOldBackupDeleted", &StartupTexts::logOldBackupDeleted},
      {"logWillBeRenamed", &StartupTexts::logWillBeRenamed},
      {"logNewStarted", &StartupTexts::logNewStarted},
      {"logBackupNotOursHead", &StartupTexts::logBackupNotOursHead},
      {"logBackupNotOursTail", &StartupTexts::logBackupNotOursTail},
      {"logNotRotated", &StartupTexts::logNotRotated},
      {"logStartLine", &StartupTexts::logStartLine},
      {"logNoCheck", &StartupTexts::logNoCheck},
      {"logNoShowAll", &StartupTexts::logNoShowAll},
      {"logSettingsRead", &StartupTexts::logSettingsRead},
      {"logDebugOn", &StartupTexts::logDebugOn},
      {"logCheckStart", &StartupTexts::logCheckStart},
      {"filePathCount", &StartupTexts::filePathCount},
      {"noFilePath", &StartupTexts::noFilePath},
      {"faqMode", &StartupTexts::faqMode},
      {"noTopicPath", &StartupTexts::noTopicPath},
      {"fileMode", &StartupTexts::fileMode},
      {"nothingToServe", &StartupTexts::nothingToServe},
      {"homeWrong", &StartupTexts::homeWrong},
      {"homePath", &StartupTexts::homePath},
      {"homeNotReal", &StartupTexts::homeNotReal},
      {"cfgNotFound", &StartupTexts::cfgNotFound},
      {"pathCheckError", &StartupTexts::pathCheckError},
      {"pathMaybe", &StartupTexts::pathMaybe},
      {"pathNotExists", &StartupTexts::pathNotExists},
      {"labelMsgPath", &StartupTexts::labelMsgPath},
      {"labelNetmailOut", &StartupTexts::labelNetmailOut},
      {"labelQueueNetmail", &StartupTexts::labelQueueNetmail},
      {"filePathError", &StartupTexts::filePathError},
      {"topicPathError", &StartupTexts::topicPathError},
      {"errDevice", &StartupTexts::errDevice},
      {"errDescription", &StartupTexts::errDescription},
      {"errDeviceCode", &StartupTexts::errDeviceCode},
      {"errRegion", &StartupTexts::errRegion},
      {"errRegionName", &StartupTexts::errRegionName},
      {"endAbnormal", &StartupTexts::endAbnormal},
      {"dumpStateHead", &StartupTexts::dumpStateHead},
      {"dumpType2", &StartupTexts::dumpType2},
      {"variablesChecked", &StartupTexts::variablesChecked},
      {"notFoundFiles", &StartupTexts::notFoundFiles},
      {"noMsgFound", &StartupTexts::noMsgFound},
      {"maybeEmpty", &StartupTexts::maybeEmpty},
      {"foundFiles", &StartupTexts::foundFiles},
      {"filesMsg", &StartupTexts::filesMsg},
      {"totalProcessed", &StartupTexts::totalProcessed},
      {"manyAnsweredHead", &StartupTexts::manyAnsweredHead},
      {"manyAnsweredTail", &StartupTexts::manyAnsweredTail},
      {"totalSent", &StartupTexts::totalSent},
      {"bytes", &StartupTexts::bytes},
      {"workModeLine", &StartupTexts::workModeLine},
      {"modeBoth", &StartupTexts::modeBoth},
      {"modeFaq", &StartupTexts::modeFaq},
      {"modeFile", &StartupTexts::modeFile},
      {"workTime", &StartupTexts::workTime},
      {"hours", &StartupTexts::hours},
      {"minutes", &StartupTexts::minutes},
      {"seconds", &StartupTexts::seconds},
      {"endNormal", &StartupTexts::endNormal},
  };
  // help and regionNames are vectors, so they are not listed as single members. Instead they are
  // handed, with this table and a base key, to AddLineFields after the fixed list.
  common::AddLineFields(fields, texts, "help", &StartupTexts::help);
  common::AddLineFields(fields, texts, "regionNames", &StartupTexts::regionNames);
  return fields;
}

const common::TranslatedTexts<StartupTexts>& StartupTextSet() {
  // The group member is qualified with texts:: because this file sits in namespace server, not
  // server::texts. Like the other sets, it is built on the first call and kept.
  static const common::TranslatedTexts<StartupTexts> set(Build, StartupTextsFields,
                                                 texts::TablesOf(&texts::ServerTables::startup));
  return set;
}

// This is server::Texts, returning StartupTexts; it is distinct from server::texts::Texts, which
// returns NetmailTexts. The lookup uses the language current at each call.
const StartupTexts& Texts() { return StartupTextSet().In(common::CurrentLanguage()); }

}  // namespace server
