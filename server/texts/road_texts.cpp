#include "server/texts/road_texts.h"

#include "common/text.h"

namespace server::texts {

namespace {

NetmailTexts Build() {
  using common::Cp;
  NetmailTexts t;
  t.letter = Cp("письмо ");
  t.from = Cp(" от ");
  t.to = Cp(" к ");
  t.notOursScreen = Cp(" не к нашей системе");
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
  t.otherNetReason = Cp("запросы с другого региона запрещены");
  t.because = Cp("так как ");
  t.viaGate = Cp(" игнорирован т.к. пришел через гейт ");
  t.gateReason = Cp("запросы через гейт запрещены");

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

  t.queueStale = Cp(" Файл kelvor.que устарел - удаляется");
  t.queueRestored = Cp(" считываем из файла kelvor.que размер посланных ответов: ");
  t.queueWriting = Cp("записываем файл KELVOR.QUE");
  t.limitReached = Cp("дневной лимит обработки достигнут");
  t.limitIgnore = Cp("Лимит по объему достигнут. Игнорируем сообщение ");
  t.alreadyQueued = Cp(" уже стоит на очереди ");
  t.queueNotice = Cp("Посылаем уведомление о постановке на очередь");
  t.oneTimeSkipped = Cp(" пропущено из-за AnswerOneTime");

  t.journalFinished = Cp("Запись ответов прерванного запуска завершена, ответов: ");
  t.journalUndone =
      Cp("Незаконченные ответы прерванного запуска удалены - запросы будут обработаны заново");
  t.journalStepDropped = Cp("Список ответа мейлера записать не удалось, шаг отброшен: ");
  t.nameTaken = Cp("Имя ");
  t.replyMovedTo = Cp(" занято - ответ записан в ");

  t.information = Cp("информация:");
  t.traffic = Cp("Траффик: ");
  t.trafficToday = Cp("Траффик сегодня: ");
  t.requestedToday = Cp("Запрашивали сегодня файлы:");
  return t;
}

}  // namespace

const NetmailTexts& Texts() {
  static const NetmailTexts texts = Build();
  return texts;
}

}  // namespace server::texts
