#pragma once
// The names in the topic and file directories, indexed once per run (on the
// first lookup) so that a run with thousands of requests and directories does
// not test every path one by one; the index is kept in kelvor.idx and used as
// it is by the next run while no directory changed (see index_file.h). A lookup gives exactly what a walk over the
// directories in table order (topic directories first, then file
// directories) testing each path for a regular file would give.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files/file.h"
#include "server/context/settings.h"
#include "server/areas/index_file.h"
#include "server/areas/name_table.h"

namespace server {

enum class RequestKind { NotFound, File, Topic };

struct IndexHit {
  RequestKind kind = RequestKind::NotFound;
  int entry = 1;  // 1-based entry of the topic or file table; 1 when not found
};

class DirectoryIndex {
 public:
  // Keeps references to the tables; nothing is read until the first Find.
  // `listingCache`: the file that keeps the index between runs (kelvor.idx,
  // see index_file.h); empty lists every directory. `nameTable`: the
  // table of the file directories' names (see NameTable) that FindFile
  // answers from while it is current, and that is written anew when it is
  // not; empty keeps none (a run of many lookups arranges every name once
  // anyway).
  explicit DirectoryIndex(const Settings& settings, std::string listingCache = {},
                          std::string nameTable = {});

  // The first directory, topic entries before file entries, that holds a
  // regular file named `word` (ASCII letters compared without regard to
  // case). A word with "*" or "?" is matched as a DOS pattern against the
  // names of each directory in the same order. An empty word, ".", "..", a
  // word ending in "." and a word holding "\", "/" or ":" match nothing.
  IndexHit Find(std::string_view word);

  // The first file directory (the topic directories are not looked at)
  // that holds a regular file named `word`, letter case not regarded: its
  // 1-based entry of the file table (0 when none does, also for a word
  // that is no bare name or holds "*" or "?") and the name as listed.
  NameTable::Hit FindFile(std::string_view word);
  // Stops answering from the name table: a name it gave is gone (removed
  // since its directory was listed, in the same instant), so the
  // directories are looked at again.
  void DropNameTable();
  bool AnswersFromNameTable() const { return nameTable_.has_value(); }

  // Calls `take` with the 1-based file-table entry and the name (small
  // letters) of every regular file of the file directories that matches the
  // DOS pattern `pattern`, in table order and each directory's listing order;
  // a name found in an earlier directory is not given again. Stops when
  // `take` returns false. A pattern that is no bare name matches nothing.
  void ForEachFileMatch(std::string_view pattern,
                        const std::function<bool(int entry, std::string_view name)>& take);

  // True when `word` may name a file inside a configured directory at all.
  static bool IsBareName(std::string_view word);

 private:
  void Build();
  void WriteNameTable();

  const Settings& settings_;
  std::string listingCache_;
  std::string nameTablePath_;
  bool tableTried_ = false;
  std::optional<NameTable> nameTable_;
  bool built_ = false;
  // The index: the kept file as it is when every directory is as it says,
  // else a block made by this run (and written for the next one).
  std::optional<platform::MappedFile> kept_;
  std::string made_;
  IndexImage image_;
};

}  // namespace server
