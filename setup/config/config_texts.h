#pragma once
// Fixed texts of the configuration load, writer, forms and list editors, in
// code page 866. Converted once, on first use.
#include <string>

#include "common/text_language.h"

namespace setup::texts {

struct ConfigTexts {
  // Reader reports
  std::string syntaxErrorLine;      // "syntax error in line: (...) "
  std::string syntaxErrorFile;      // "    of file (...) "
  std::string missingEquals;        // "... '=' "
  std::string inLine;               // "... : "
  std::string tabHint;
  std::string unknownVariable;      // "... " (unknown key)
  std::string knownVariable;        // "... " (known key, invalid value)
  std::string assignedValue;        // " ...: "
  std::string sizeOver2Gb;
  std::string maxDaySizeInKb;
  std::string maxFileSizeInKb;
  std::string logLevelRange;
  std::string oldFilePathSyntax;
  std::string tooManyKvNames;
  std::string tooManyKvAddr;
  std::string tooManyIgnoreAddr;
  std::string tooManyIgnoreName;
  std::string tooManyPaths;
  // Debug file header
  std::string debugTitle;
  std::string debugConfigFile;
  std::string debugVariables;
  std::string allRight;
  // Load box and backup search
  std::string readingCfg;
  std::string fileWord;             // "File(...) "
  std::string notFound;             // " not found (...)"
  std::string tryingToFind;
  std::string tryingDots;
  std::string backupNotFound;
  std::string backupFound;
  std::string languageFromInstall;  // status line when the home has no kelvor.lng
  // Writer and exit dialog
  std::string msgPathComment;
  std::string saveChanges;
  std::string cfgWord;
  std::string lockedByOther;
  std::string warningTitle;
  // List editors
  std::string tooManyIncludeDirs;   // "... : "
  std::string includeMaximum;       // " - ... 999"
  std::string includeTooManyBox;    // error box line of the sound overflow path
  std::string cannotEditInclude;
  std::string changeIncludeManually;
  std::string changeIncludeTail;
  std::string deleteTopic;
  std::string deleteFilePath;
  std::string errorTitle;
};

// The texts in the run's language (common::CurrentLanguage).
const ConfigTexts& Texts();
// Every language's ConfigTexts, with the names of their fields (the table test).
const common::TranslatedTexts<ConfigTexts>& ConfigTextSet();

}  // namespace setup::texts
