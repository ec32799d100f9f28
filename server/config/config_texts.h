#pragma once
// The texts of the configuration reader and the directory lists, code page 866.
#include <string>

#include "common/text_language.h"

namespace server::config_texts {

struct Texts {
  // Configuration file not found: " Файл " + name + " не найден ".
  std::string fileWord, notFound;
  // The report of a line that breaks the syntax or names an unknown key.
  std::string syntaxErrorInLine, ofFile, missingEquals, inLine, tabHint;
  std::string unknownVariable, variable, assignedValue;
  // Value errors.
  std::string sizeOver2Gb, maxDaySizeInKb, maxFileSizeInKb, logLevelRange;
  // List overflows.
  std::string tooManyKvName, tooManyKvAddr, tooManyIgnoreAddr, tooManyIgnoreName;
  std::string tooManyPaths;
  std::string oldFilePathSyntax;
  // DEBUG.RES.
  std::string debugTitle, connectedConfig, variablesState, allRight;
  // IncludeFilePath.
  std::string includeProcessing, includeNotFound, onlyExplicitFilePath;
  std::string tooManyDirectoriesInFile, maximum1000;
  // freq.cfg: "Ошибка в файле " path ", строка " n ": " and what is wrong.
  std::string freqErrorInFile, freqLine, freqUnknownKey, freqMissingValue, freqExtraWords;
  std::string freqBadNumber, freqExpectYesNo, freqExpectAllowRefuse, freqNotFilePath;
  std::string freqBadName, freqNameRepeated, freqUnknownWord, freqUnreadable;
  std::string freqAreaRepeated;
  // A run that serves files while an AreaPassword line names no area.
  std::string freqUnknownAreaStop;
};

// The texts in the run's language (common::CurrentLanguage).
const Texts& Get();
// Every language's Texts, with the names of their fields (the table test).
const common::TranslatedTexts<Texts>& ConfigTextSet();

}  // namespace server::config_texts
