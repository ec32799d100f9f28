#pragma once
// kelvor.lng, the setup program's language file: menu labels and status-line
// hints in English and Russian, the help topics shown by F1 and written into
// the configuration file, its single comment lines, a signature, a version
// and the language marker. Opened once at start-up and held open (read and
// write, by record) for the rest of the run. Layout: language_layout.h.
#include <array>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files/file.h"
#include "setup/context/language_layout.h"

namespace setup {

struct SetupContext;

enum class LanguageFileStatus {
  Good,          // open and checked
  NotFound,      // no file of that name
  Corrupted,     // record 553 is not exactly the signature
  WrongVersion,  // record 554 does not hold version 5
};

// The message shown on a cleared screen for a failed status (code page 866):
// "Language file 'kelvor.lng' not found", "... corrupted or incorrect",
// "Incorrect language file 'kelvor.lng' version ". Empty for Good.
const std::string& LanguageFileMessage(LanguageFileStatus status);

class LanguageFile {
 public:
  LanguageFile();
  LanguageFile(LanguageFile&&) noexcept;
  LanguageFile& operator=(LanguageFile&&) noexcept;
  ~LanguageFile();

  // Opens `path` for reading and writing by record and checks signature and
  // version. The file stays open only when the result is Good. A file that
  // may only be read (permission denied for writing) is opened for reading.
  LanguageFileStatus Open(std::string_view path = "kelvor.lng");
  bool IsOpen() const;

  // The whole stored text of `record` (from 1), first character included.
  // A record lying wholly beyond the end of the file reads as "" (as a DOS
  // random file does). Throws platform::RuntimeError, which reaches the
  // error trap: 59 (bad record length) for a stored length above 126,
  // 62 (input past end) for a record cut off inside its length or text,
  // 63 (bad record number) for a record below 1, 52 when not open.
  std::string ReadLanguageText(int record);

  // Stores `text` (at most 126 bytes, else RuntimeError 59) as record
  // `record`: length, text, zero bytes to the end of the record. On a file
  // opened for reading only, the text is kept for this run only (later
  // reads of the record return it), so the menus still switch.
  void WriteLanguageText(int record, std::string_view text);
  bool IsWritable() const { return writable_; }

  // Called by SwitchLanguage after it has written the new marker and blanked
  // the KelConf pull-down's label area. The menus install it: it should
  // reload the menu texts (LoadMenuTexts) and redraw the open KelConf menu
  // (DrawMenuItems, HighlightMenuItem). May be left empty.
  std::function<void()> onLanguageSwitched;

 private:
  platform::File file_;
  bool writable_ = false;
  std::map<int, std::string> keptForThisRun_;  // records written while read-only
};

// 48 when record 559 holds exactly ";language: Russian", otherwise 0.
int LanguageOffset(LanguageFile& file);

// Labels and hints of the four pull-down menus, each from its record's second
// character on (an empty or one-character record gives ""). Menus are
// counted from 0 here: labels[0] are the KelConf items, labels[3] About.
struct MenuTexts {
  std::array<std::vector<std::string>, lng::kMenuCount> labels;
  std::array<std::vector<std::string>, lng::kMenuCount> hints;
  int languageOffset = 0;

  // menu and item counted from 1, as the menus count them.
  const std::string& Label(int menu, int item) const { return labels[menu - 1][item - 1]; }
  const std::string& Hint(int menu, int item) const { return hints[menu - 1][item - 1]; }
};

// Reads the menu texts with the LanguageOffset worked out afresh from
// record 559.
MenuTexts LoadMenuTexts(LanguageFile& file);

// The eight lines of help topic `topic` (records 8t+1 .. 8t+8), whole, each
// normally starting with ";". This is what the configuration writer copies.
std::array<std::string, lng::kHelpTopicLines> ReadHelpTopic(LanguageFile& file, int topic);

// The same lines as the help window shows them: from the second character on.
std::array<std::string, lng::kHelpTopicLines> ReadHelpWindowLines(LanguageFile& file, int topic);

// Rewrites record 559 with the other marker: ";language: Russian" unless it
// holds exactly that, then ";language: English". Returns the new marker.
std::string ToggleLanguageMarker(LanguageFile& file);

// The language files installed with the programs, in the order they are
// tried when the home has none: share/kelvor/kelvor.lng beside the running
// program (its bin directory's installed data directory), then the one of
// the install prefix the programs were built for.
std::vector<std::string> InstalledLanguageFiles();

// OpenLanguageFile: opens kelvor.lng of the current directory (or `path`)
// into ctx.language. When the current directory has no kelvor.lng, the first
// good one of `installed` is opened instead and its path kept in
// ctx.languageFallback. On any other failure clears the screen (7 on 0),
// prints the message on the first row and ends the program with exit code 2
// (ProgramEnd). Called last by LoadConfiguration.
void OpenLanguageFile(SetupContext& ctx, std::string_view path = "kelvor.lng",
                      const std::vector<std::string>& installed = InstalledLanguageFiles());

// KelConf item 2: the other language marker written, the labels of the
// open KelConf pull-down blanked, then onLanguageSwitched.
void SwitchLanguage(SetupContext& ctx);

}  // namespace setup
