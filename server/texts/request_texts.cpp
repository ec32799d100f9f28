// The texts of stored messages, request parsing, search and descriptions.
#include "server/texts/request_texts.h"

#include "common/text.h"
#include "common/text_language.h"
#include "server/texts/languages.h"

namespace server::texts {
namespace {

// Builds the default-language table field by field, passing each literal through Cp. It is not
// called here but is handed to the TranslatedTexts set below as its builder.
RequestTextTable Make() {
  using common::Cp;
  RequestTextTable t;
  t.noFreeMsgNumber = Cp("Нет свободного номера для msg-файла - удалите 99999999.msg");
  t.fileLower = Cp("файл ");
  t.tooLarge = Cp(" больше MaxFileSize(максимально большого файла)");
  t.wildcardReason = Cp("знаки '*' и '?' в запросах запрещены");
  t.notFoundHead = Cp("Запрошенный файл '");
  t.notFoundTail = Cp("' не был найден в системе");
  t.letterIgnored = Cp("Письмо игнорированно");
  t.wrongSent = Cp("Послано сообщение об ошибке");
  t.noIndexFile = Cp("Файл описания отсутствует");
  t.areaHead = Cp(" > Ария : ");
  t.areaUnnamed = Cp(" без названия ");
  t.areaLog = Cp("%LIST: ");
  t.indexNotFound = Cp(" Файл описания не найден");
  return t;
}

}  // namespace

// Pairs each key, spelled exactly as the member it points to, with that member's pointer, so the
// set can reach every text by name; the keys are the names the language tables use (languages.h),
// and a member missing from this list is not named to the set.
std::vector<common::TextField<RequestTextTable>> RequestTextTableFields(const RequestTextTable& /*texts*/) {
  std::vector<common::TextField<RequestTextTable>> fields = {
      {"noFreeMsgNumber", &RequestTextTable::noFreeMsgNumber},
      {"fileLower", &RequestTextTable::fileLower},
      {"tooLarge", &RequestTextTable::tooLarge},
      {"wildcardReason", &RequestTextTable::wildcardReason},
      {"notFoundHead", &RequestTextTable::notFoundHead},
      {"notFoundTail", &RequestTextTable::notFoundTail},
      {"letterIgnored", &RequestTextTable::letterIgnored},
      {"wrongSent", &RequestTextTable::wrongSent},
      {"noIndexFile", &RequestTextTable::noIndexFile},
      {"areaHead", &RequestTextTable::areaHead},
      {"areaUnnamed", &RequestTextTable::areaUnnamed},
      {"areaLog", &RequestTextTable::areaLog},
      {"indexNotFound", &RequestTextTable::indexNotFound},
  };
  return fields;
}

const common::TranslatedTexts<RequestTextTable>& RequestTextSet() {
  // The function-local static is built on the first call and then kept, from the default builder,
  // the field list and every language's request tables.
  static const common::TranslatedTexts<RequestTextTable> set(Make, RequestTextTableFields,
                                                 TablesOf(&ServerTables::request));
  return set;
}

// Looks the table up in the language current at each call, not at first use.
const RequestTextTable& RequestTexts() { return RequestTextSet().In(common::CurrentLanguage()); }

}  // namespace server::texts
