#pragma once
// The texts of the server's start-up and run control, in code page 866.
// They are written here once, in UTF-8, and converted on first use.
#include <array>
#include <string>
#include <vector>

#include "common/text_language.h"

namespace server {

struct StartupTexts {
  // Command line, banner and help.
  std::string badScreenMode;
  std::string bannerTitlePrefix;
  std::string bannerDescription;
  std::vector<std::string> help;
  // Environment report.
  std::string envDosVersion;
  std::string envEmulation;
  std::string envHiddenVm;
  std::string envWindowsNt;
  std::string envProcessor;
  std::string envDetected;
  std::string envWindows;
  std::string envDetecting;
  std::string envFreeMemory;
  std::string envStackMemory;
  std::string envExpandedMemory;
  std::string envKb;
  std::string envNotAvailable;
  std::string logWindowsNt;
  std::string logProcessor;
  std::string logDetected;
  std::string logWindows;
  std::string logFreeMemory;
  // Screen layout.
  std::string noCheckWarning1;
  std::string noCheckWarning2;
  // Output channels.
  std::string noLogAccess;
  std::string noLogUseDebug;
  // Log opening.
  std::string logOpenFailed;
  std::string logTooBig;
  std::string logOldBackupFound;
  std::string logOldBackupDeleted;
  std::string logWillBeRenamed;
  std::string logNewStarted;
  std::string logBackupNotOursHead;  // before the backup name
  std::string logBackupNotOursTail;  // after it
  std::string logNotRotated;
  std::string logStartLine;
  std::string logNoCheck;
  std::string logNoShowAll;
  std::string logSettingsRead;
  std::string logDebugOn;
  std::string logCheckStart;
  // Start-up.
  std::string filePathCount;
  std::string noFilePath;
  std::string faqMode;
  std::string noTopicPath;
  std::string fileMode;
  std::string nothingToServe;
  // Path checks.
  std::string homeWrong;
  std::string homePath;
  std::string homeNotReal;
  std::string cfgNotFound;
  std::string pathCheckError;
  std::string pathMaybe;
  std::string pathNotExists;
  std::string labelMsgPath;
  std::string labelNetmailOut;
  std::string labelQueueNetmail;
  std::string filePathError;
  std::string topicPathError;
  // Error trap.
  std::string errDevice;
  std::string errDescription;
  std::string errDeviceCode;
  std::string errRegion;
  std::string errRegionName;
  std::string endAbnormal;
  std::string dumpStateHead;
  std::string dumpType2;
  std::vector<std::string> regionNames;  // by region code / 10
  // Scan driver.
  std::string variablesChecked;
  std::string notFoundFiles;
  std::string noMsgFound;
  std::string maybeEmpty;
  std::string foundFiles;
  std::string filesMsg;
  std::string totalProcessed;
  std::string manyAnsweredHead;
  std::string manyAnsweredTail;
  std::string totalSent;
  std::string bytes;
  std::string workModeLine;
  std::string modeBoth;
  std::string modeFaq;
  std::string modeFile;
  std::string workTime;
  std::string hours;
  std::string minutes;
  std::string seconds;
  std::string endNormal;
};

// The texts in the run's language (common::CurrentLanguage).
const StartupTexts& Texts();
// Every language's StartupTexts, with the names of their fields (the table test).
const common::TranslatedTexts<StartupTexts>& StartupTextSet();

}  // namespace server
