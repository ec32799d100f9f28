/*
 * Holds the default-language texts for the road of one netmail message: acceptance checks,
 * requests and replies, configured files, queue and limits, the answer journal and statistics.
 * Build fills a NetmailTexts with Cp-converted literals. NetmailTextsFields names each member so
 * the translated set can match the netmail tables of the other languages gathered by TablesOf.
 * Texts then hands back the table for the current language. The set is created on the first call
 * to NetmailTextSet or Texts, so the language list and the conversion must be usable by then.
 */
#include "server/texts/road_texts.h"

#include "common/text.h"
#include "common/text_language.h"
#include "server/texts/languages.h"

namespace server::texts {

namespace {

// The blank lines split the assignments into the same sections as the struct's comments. Many
// texts start or end with a space because they are fragments meant to sit between other values on
// one line. For example, letter, from and to each leave room on both sides for what is put between
// them.
NetmailTexts Build() {
  using common::Cp;
  NetmailTexts t;
  t.letter = Cp("письмо ");
  t.from = Cp(" от ");
  t.to = Cp(" к ");
  t.notOursScreen = Cp(" не к нашей системе");
  // Unlike notOursScreen, the log variant adds the reason and ends with a space, so something
  // further can follow it on the log line.
  t.notOursLog = Cp(" не к нашей системе - имя не совпадает ");
  t.alreadyAnswered = Cp(" уже было обработано");
  t.inFile = Cp("В файле ");
  t.noIntl = Cp(" не найден клудж INTL - письмо игнорированно");
  t.noIntlOrMsgid = Cp(" не найден клудж INTL или MSGID - письмо игнорированно");
  t.addressMismatch =
      Cp("не к нашей системе - адресс не совпадает (возможно в конфигурации стоит адрес.0");
  t.foundFile = Cp("Найден файл ");
  t.fileWord = Cp("Файл ");
  t.fromAddress = Cp(" с адреса ");
  t.ignored = Cp(" игнорирован");
  t.sameNet = Cp(" внутрихостовый");
  // otherNetReason and gateReason are bare reasons with no leading space, unlike the fragments
  // around them, so they read after because.
  t.otherNetReason = Cp("запросы с другого региона запрещены");
  t.because = Cp("так как ");
  t.viaGate = Cp(" игнорирован т.к. пришел через гейт ");
  t.gateReason = Cp("запросы через гейт запрещены");

  // fileWordLower and tooLarge repeat texts of RequestTextTable, but they are separate members of
  // a separate table. Changing or translating one does not change the other.
  t.fileWordLower = Cp("файл ");
  t.tooLarge = Cp(" больше MaxFileSize(максимально большого файла)");
  t.topicTooLarge = Cp(" больше MaxTopicSize - будет порезан");
  t.pathTooLongHead = Cp("путь к файлу ");
  t.pathTooLongTail = Cp(" не помещается в тему письма (более 71 байта) - файл не послан");
  t.pathSplitTail = Cp(" содержит пробел, запятую или управляющий символ - файл не послан");
  t.processed = Cp(">> письмо обработано - послан файл: ");
  t.inLetter = Cp(" в письме ");
  t.badRequest = Cp("запрос был составлен неправильно");
  t.part = Cp("Часть ");
  t.of = Cp(" из ");
  t.noDescription = Cp("Описание отсутствует");
  t.fileListFrom = Cp(" ФайлЛист от : ");
  t.forbiddenByte = Cp("Найден запрещенный символ - удален");
  t.slowInsert = Cp(" Файл слишком велик - обработка будет слишком долгой");
  t.progress = Cp("обработано: ");

  // The missing-file texts end in "->" or ": " so that the configured name can be appended
  // directly.
  t.missingKvMsg = Cp("Не найден файл KvMsg->");
  t.missingKvTopic = Cp("Не найден файл KvTopic->");
  t.missingFaqList = Cp("Не найден файл FaqList->");
  t.missingKvHelp = Cp("Не найден файл указанный как KvHelp: ");
  t.missingKvIndex = Cp("Не найден файл указанный как KvIndex: ");
  t.inDirectory = Cp("в ");
  t.withoutDescription = Cp("\\    Файлы будут без описания");
  t.indexFile = Cp("Файл указанный как KvIndex: ");
  t.indexOverLimit = Cp(" Больше 31кб при LimitList");
  t.missingKvWrong = Cp("Не найден файл указанный как KvWrong: ");
  t.missingKvList = Cp("Не найден файл указанный как KvList: ");
  t.missingKvQueueMsg = Cp("Не найден файл указанный как KvQueueMsg: ");
  t.pathHead = Cp("Путь к файлам ");
  t.pathTooLong = Cp("слишком длинный -должен быть не более 58 символов!");

  // Queue texts name kelvor.que in two spellings as literal text; editing one does not touch the
  // file name used by the code that writes the queue.
  t.queueStale = Cp(" Файл kelvor.que устарел - удаляется");
  t.queueRestored = Cp(" считываем из файла kelvor.que размер посланных ответов: ");
  t.queueWriting = Cp("записываем файл KELVOR.QUE");
  t.limitReached = Cp("дневной лимит обработки достигнут");
  t.limitIgnore = Cp("Лимит по объему достигнут. Игнорируем сообщение ");
  t.alreadyQueued = Cp(" уже стоит на очереди ");
  t.queueNotice = Cp("Посылаем уведомление о постановке на очередь");
  t.oneTimeSkipped = Cp(" пропущено из-за AnswerOneTime");

  // The journal texts report the state of the answer journal left by an interrupted run. The
  // counts and names are appended after the trailing spaces.
  t.journalFinished = Cp("Запись ответов прерванного запуска завершена, ответов: ");
  t.journalUndone =
      Cp("Незаконченные ответы прерванного запуска удалены - запросы будут обработаны заново");
  t.journalStepDropped = Cp("Список ответа мейлера записать не удалось, шаг отброшен: ");
  t.nameTaken = Cp("Имя ");
  t.replyMovedTo = Cp(" занято - ответ записан в ");

  // Statistics headings; the traffic and today texts end with a space or a colon for the figures
  // that follow.
  t.information = Cp("информация:");
  t.traffic = Cp("Траффик: ");
  t.trafficToday = Cp("Траффик сегодня: ");
  t.requestedToday = Cp("Запрашивали сегодня файлы:");
  return t;
}

}  // namespace

// Each key is the member's own name, the name the language tables are keyed by. A new member of
// NetmailTexts needs an entry here as well as an assignment in Build.
std::vector<common::TextField<NetmailTexts>> NetmailTextsFields(const NetmailTexts& /*texts*/) {
  std::vector<common::TextField<NetmailTexts>> fields = {
      {"letter", &NetmailTexts::letter},
      {"from", &NetmailTexts::from},
      {"to", &NetmailTexts::to},
      {"notOursScreen", &NetmailTexts::notOursScreen},
      {"notOursLog", &NetmailTexts::notOursLog},
      {"alreadyAnswered", &NetmailTexts::alreadyAnswered},
      {"inFile", &NetmailTexts::inFile},
      {"noIntl", &NetmailTexts::noIntl},
      {"noIntlOrMsgid", &NetmailTexts::noIntlOrMsgid},
      {"addressMismatch", &NetmailTexts::addressMismatch},
      {"foundFile", &NetmailTexts::foundFile},
      {"fileWord", &NetmailTexts::fileWord},
      {"fromAddress", &NetmailTexts::fromAddress},
      {"ignored", &NetmailTexts::ignored},
      {"sameNet", &NetmailTexts::sameNet},
      {"otherNetReason", &NetmailTexts::otherNetReason},
      {"because", &NetmailTexts::because},
      {"viaGate", &NetmailTexts::viaGate},
      {"gateReason", &NetmailTexts::gateReason},
      {"fileWordLower", &NetmailTexts::fileWordLower},
      {"tooLarge", &NetmailTexts::tooLarge},
      {"topicTooLarge", &NetmailTexts::topicTooLarge},
      {"pathTooLongHead", &NetmailTexts::pathTooLongHead},
      {"pathTooLongTail", &NetmailTexts::pathTooLongTail},
      {"pathSplitTail", &NetmailTexts::pathSplitTail},
      {"processed", &NetmailTexts::processed},
      {"inLetter", &NetmailTexts::inLetter},
      {"badRequest", &NetmailTexts::badRequest},
      {"part", &NetmailTexts::part},
      {"of", &NetmailTexts::of},
      {"noDescription", &NetmailTexts::noDescription},
      {"fileListFrom", &NetmailTexts::fileListFrom},
      {"forbiddenByte", &NetmailTexts::forbiddenByte},
      {"slowInsert", &NetmailTexts::slowInsert},
      {"progress", &NetmailTexts::progress},
      {"missingKvMsg", &NetmailTexts::missingKvMsg},
      {"missingKvTopic", &NetmailTexts::missingKvTopic},
      {"missingFaqList", &NetmailTexts::missingFaqList},
      {"missingKvHelp", &NetmailTexts::missingKvHelp},
      {"missingKvIndex", &NetmailTexts::missingKvIndex},
      {"inDirectory", &NetmailTexts::inDirectory},
      {"withoutDescription", &NetmailTexts::withoutDescription},
      {"indexFile", &NetmailTexts::indexFile},
      {"indexOverLimit", &NetmailTexts::indexOverLimit},
      {"missingKvWrong", &NetmailTexts::missingKvWrong},
      {"missingKvList", &NetmailTexts::missingKvList},
      {"missingKvQueueMsg", &NetmailTexts::missingKvQueueMsg},
      {"pathHead", &NetmailTexts::pathHead},
      {"pathTooLong", &NetmailTexts::pathTooLong},
      {"queueStale", &NetmailTexts::queueStale},
      {"queueRestored", &NetmailTexts::queueRestored},
      {"queueWriting", &NetmailTexts::queueWriting},
      {"limitReached", &NetmailTexts::limitReached},
      {"limitIgnore", &NetmailTexts::limitIgnore},
      {"alreadyQueued", &NetmailTexts::alreadyQueued},
      {"queueNotice", &NetmailTexts::queueNotice},
      {"oneTimeSkipped", &NetmailTexts::oneTimeSkipped},
      {"journalFinished", &NetmailTexts::journalFinished},
      {"journalUndone", &NetmailTexts::journalUndone},
      {"journalStepDropped", &NetmailTexts::journalStepDropped},
      {"nameTaken", &NetmailTexts::nameTaken},
      {"replyMovedTo", &NetmailTexts::replyMovedTo},
      {"information", &NetmailTexts::information},
      {"traffic", &NetmailTexts::traffic},
      {"trafficToday", &NetmailTexts::trafficToday},
      {"requestedToday", &NetmailTexts::requestedToday},
  };
  return fields;
}

// Built once on the first call from Build, this field list and the netmail table of every language
// in ServerLanguages.
const common::TranslatedTexts<NetmailTexts>& NetmailTextSet() {
  static const common::TranslatedTexts<NetmailTexts> set(Build, NetmailTextsFields,
                                                 TablesOf(&ServerTables::netmail));
  return set;
}

// This is server::texts::Texts, returning NetmailTexts; server::Texts in texts.cpp returns
// StartupTexts, so callers must use the qualified name. The lookup uses the language current at
// each call.
const NetmailTexts& Texts() { return NetmailTextSet().In(common::CurrentLanguage()); }

}  // namespace server::texts
