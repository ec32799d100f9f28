// The configuration placed in its home: PathMain, the names and
// directories of the configuration completed against it, freq.cfg of the
// home.
#include "server/config/home_config.h"

#include <string>
#include <vector>

#include "common/text.h"
#include "platform/files/dos_path.h"
#include "platform/system/system_info.h"
#include "server/config/configured_files.h"
#include "server/context/netmail_path.h"

namespace server {

namespace {

}  // namespace

// PathMain: KELVOR_HOME (a host or DOS path) when set, else the current
// directory at start-up; DOS form, no trailing backslash.
std::string HomeDirectory() {
  std::string home = platform::Environment("KELVOR_HOME");
  if (home.empty()) {
    home = platform::CurrentDirectory();
  } else if (home.front() == '/') {
    while (home.size() > 1 && home.back() == '/') home.pop_back();
    home = platform::DosForm(home);
  } else {
    home = platform::AbsoluteDosPath(home);
  }
  while (home.size() > 1 && (home.back() == '\\' || home.back() == '/')) home.pop_back();
  return home;
}

// LogName and FileList completed against PathMain.
void CompleteFileNames(const RunState& run, Settings& settings) {
  const std::string logName = common::TrimBlanks(settings.LogName);
  settings.LogName = HomePath(run.PathMain, logName.empty() ? "kv.log" : settings.LogName);
  settings.FileList = HomePath(run.PathMain, settings.FileList);
}

// A directory of the configuration written without a drive and root
// ("netmail\in", "files/soft") lies in the home, the way LogName does, so
// that a home works wherever it is put; one written drive-relative ("D:in")
// is read once here as at the start, so the directory the scan enters later
// never moves it. Directories with a drive and a root are used as they stand.
void CompleteDirectory(const RunState& run, std::string& directory) {
  directory = HomePath(run.PathMain, directory);
}

void CompleteDirectories(const RunState& run, Settings& settings) {
  for (std::string* d : {&settings.MsgPath, &settings.NetmailOut, &settings.QueueNetmail,
                         &settings.TempPath}) {
    CompleteDirectory(run, *d);
  }
  for (PathEntry& entry : settings.FilePath) CompleteDirectory(run, entry.directory);
  for (PathEntry& entry : settings.TopicPath) CompleteDirectory(run, entry.directory);
}

// The directories of freq.cfg's AreaPassword lines and the paths of its
// magic names are completed as those of kelvor.cfg, so a line names an area
// or a file however the sysop writes it, and a home works wherever it is put.
FreqConfig ReadFreqSettings(const RunState& run, const Settings& settings, Output& out) {
  const std::string path = HomeFile(run.PathMain, kFreqConfigName);
  std::vector<FreqConfigProblem> problems;
  FreqConfig freq = ReadFreqConfig(path, settings.FilePath, problems, [&](std::string_view d) {
    std::string directory(d);
    CompleteDirectory(run, directory);
    return directory;
  });
  for (const FreqConfigProblem& problem : problems) out.ShowAndLog(FreqProblemLine(path, problem));
  // The paths of magic names lie in the home when written without a drive
  // and root, as the directories of kelvor.cfg do.
  for (MagicName& magic : freq.magic) {
    for (std::string& target : magic.paths) CompleteDirectory(run, target);
  }
  return freq;
}

}  // namespace server
