#pragma once
// Descriptions of files from the index file (KvIndex) of their directory,
// and the list of file areas.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/files/file.h"
#include "server/areas/description_offsets.h"
#include "server/context/settings.h"
#include "server/context/output.h"
#include "server/context/run_state.h"

namespace server {

// The description of `word` from the index file of file directory
// run.current: the text from column 14 of the matching line, CR, then every
// continuation line (starting with a blank, or empty) and CR. Index files
// are filled by hatchers and uploads: the lines' control bytes are shown as
// "?" (platform::Neutralise), so a description starts no line or kludge of
// a reply. Empty when no
// line matches; "Файл описания отсутствует" CR when there is no index file.
// With several entries of one name the first one describes the file.
std::string DescribeFile(std::string_view word, const Settings& settings, const RunState& run);

// Every description of the index file `indexPath` at once, by name in small
// letters: for each name, what DescribeFile gives for it. Empty when the
// file is not there.
std::unordered_map<std::string, std::string> DescribeAll(const std::string& indexPath);

// The text of an index file without the entries of the names `hidden` gives
// true for (given the name in small letters), each with the continuation
// lines after it. Lines end with CR LF, CR or LF, as when the file is read
// for descriptions; the lines kept are kept byte for byte.
std::string WithoutIndexEntries(std::string_view text,
                                const std::function<bool(std::string_view name)>& hidden);

// DescribeFile for a whole run. A description costs what reading it costs:
// each index file is read through once, on the first description asked of
// its area, for where each name's lines start (DescriptionOffsets), keeping
// no copy of it; every description is then read from its own lines. An
// index file whose stamp (identity, length, time of its last change) is the
// one kept in `keptPath` (kelvor.dsc) from an earlier run is not read
// through at all. An index file changed during the run is read through again.
class FileDescriptions {
 public:
  // `keptPath`: kelvor.dsc in the home (DOS or native path); empty keeps
  // nothing between runs.
  explicit FileDescriptions(std::string keptPath = {});

  std::string Describe(std::string_view word, const Settings& settings, const RunState& run);
  // Keeps where the lines of the index files read through this run start,
  // for the next run (nothing of an index file changed just before it was
  // read: a change in the same tick of the coarse clock of change times
  // would not show).
  void Save(const Settings& settings);
  // How many times this run read an index file through.
  std::size_t IndexFilesReadThrough() const { return readThrough_; }

 private:
  struct Area {
    bool exists = false;
    platform::FileStamp stamp;
    std::optional<OffsetTable> table;  // none: the file is read through for each description
    std::string built;                 // the table, when this run made it
    bool keep = false;                 // whether `built` may serve a later run
  };
  Area& Open(std::size_t entry, const Settings& settings, std::optional<platform::File>& file);
  void Refresh(Area& area, platform::File& file, const platform::FileStamp& stamp);

  KeptOffsets kept_;
  std::unordered_map<std::size_t, Area> areas_;  // by file directory entry
  std::size_t readThrough_ = 0;
};

// Writes the list of file areas: for each file directory CR, " > Ария : "
// area name (" без названия " when empty) logged as "%LIST: " + that text, CR;
// with InsertBBSList the index file through `insertTextFile` (given the DOS
// path) followed by CR, or " Файл описания не найден" CR. Sets run.current to 1.
// The areas `hiddenArea` gives true for (given the 1-based entry: areas a
// requester cannot get without a password) are left out whole.
void ListFileAreas(const Settings& settings, RunState& run, Output& out,
                   const std::function<void(std::string_view)>& write,
                   const std::function<void(const std::string& path)>& insertTextFile,
                   const std::function<bool(int entry)>& hiddenArea = {});

}  // namespace server
