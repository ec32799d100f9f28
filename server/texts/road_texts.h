#pragma once
// The texts of the road of one message, the replies, topics, the queue and
// the statistics, converted once to code page 866.
#include <string>

#include "common/text_language.h"

namespace server::texts {

struct NetmailTexts {
  // Acceptance.
  std::string letter;           // "письмо "
  std::string from;             // " от "
  std::string to;               // " к "
  std::string notOursScreen;    // " не к нашей системе"
  std::string notOursLog;       // " не к нашей системе - имя не совпадает "
  std::string alreadyAnswered;  // " уже было обработано"
  std::string inFile;           // "В файле "
  std::string noIntl;           // " не найден клудж INTL - письмо игнорированно"
  std::string noIntlOrMsgid;    // " не найден клудж INTL или MSGID - письмо игнорированно"
  std::string addressMismatch;  // "не к нашей системе - адресс не совпадает (возможно в конфигурации стоит адрес.0"
  std::string foundFile;        // "Найден файл "
  std::string fileWord;         // "Файл "
  std::string fromAddress;      // " с адреса "
  std::string ignored;          // " игнорирован"
  std::string sameNet;          // " внутрихостовый"
  std::string otherNetReason;   // "запросы с другого региона запрещены"
  std::string because;          // "так как "
  std::string viaGate;          // " игнорирован т.к. пришел через гейт "
  std::string gateReason;       // "запросы через гейт запрещены"
  // Requests and replies.
  std::string fileWordLower;    // "файл "
  std::string tooLarge;         // " больше MaxFileSize(максимально большого файла)"
  std::string topicTooLarge;    // " больше MaxTopicSize - будет порезан"
  std::string pathTooLongHead;  // "путь к файлу "
  std::string pathTooLongTail;  // " не помещается в тему письма (более 71 байта) - файл не послан"
  std::string pathSplitTail;    // a path the tosser would cut at a blank or a comma
  std::string processed;        // ">> письмо обработано - послан файл: "
  std::string inLetter;         // " в письме "
  std::string badRequest;       // "запрос был составлен неправильно"
  std::string part;             // "Часть "
  std::string of;               // " из "
  std::string noDescription;    // "Описание отсутствует"
  std::string fileListFrom;     // " ФайлЛист от : "
  std::string forbiddenByte;    // "Найден запрещенный символ - удален"
  std::string slowInsert;       // " Файл слишком велик - обработка будет слишком долгой"
  std::string progress;         // "обработано: "
  // Configured files.
  std::string missingKvMsg, missingKvTopic, missingFaqList, missingKvHelp;
  std::string missingKvIndex, inDirectory, withoutDescription;
  std::string indexFile, indexOverLimit;
  std::string missingKvWrong, missingKvList, missingKvQueueMsg;
  std::string pathHead, pathTooLong;
  // Queue and limits.
  std::string queueStale;       // " Файл kelvor.que устарел - удаляется"
  std::string queueRestored;    // " считываем из файла kelvor.que размер посланных ответов: "
  std::string queueWriting;     // "записываем файл KELVOR.QUE"
  std::string limitReached;     // "дневной лимит обработки достигнут"
  std::string limitIgnore;      // "Лимит по объему достигнут. Игнорируем сообщение "
  std::string alreadyQueued;    // " уже стоит на очереди "
  std::string queueNotice;      // "Посылаем уведомление о постановке на очередь"
  std::string oneTimeSkipped;   // " пропущено из-за AnswerOneTime"
  // The journal of answers (kelvor.jnl).
  std::string journalFinished;  // "Запись ответов прерванного запуска завершена, ответов: "
  std::string journalUndone;
  std::string journalStepDropped;  // "Список ответа мейлера записать не удалось, шаг отброшен: "    // "Незаконченные ответы прерванного запуска удалены - запросы будут обработаны заново"
  std::string nameTaken;        // "Имя "
  std::string replyMovedTo;     // " занято - ответ записан в "
  // Statistics.
  std::string information;      // "информация:"
  std::string traffic;          // "Траффик: "
  std::string trafficToday;     // "Траффик сегодня: "
  std::string requestedToday;   // "Запрашивали сегодня файлы:"
};

// The texts in the run's language (common::CurrentLanguage).
const NetmailTexts& Texts();
// Every language's NetmailTexts, with the names of their fields (the table test).
const common::TranslatedTexts<NetmailTexts>& NetmailTextSet();

}  // namespace server::texts
