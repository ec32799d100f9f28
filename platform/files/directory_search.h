#pragma once
// DIR$-style directory search: the names that match a pattern, in the
// host's directory order (no sorting), as DOS returned them.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files/file.h"

namespace platform {

enum class SearchKind { Files, FilesAndDirectories };

// `pattern` is a DOS or native path whose last component may hold "*" and
// "?" (matched without regard to ASCII case; "*.*" and "*" match every
// name). An empty pattern or one ending in "\" or "/" means every file of
// that directory. Returns bare names (no directory), at most `limit`.
// A directory that does not exist gives an empty list. "." and ".." are
// never returned, nor is a name holding "\" or ":", which a DOS path
// would read as a separator or a drive: no name a search gives leads out
// of its directory when it is joined to it. Entries are regular files (symbolic links followed)
// unless `kind` asks for directories too.
std::vector<std::string> SearchDirectory(std::string_view pattern,
                                         SearchKind kind = SearchKind::Files,
                                         std::size_t limit = SIZE_MAX);
// The same names handed to `take` one by one as the directory is read, so a
// directory of a hundred thousand names needs no list of them all.
void ForEachFound(std::string_view pattern, SearchKind kind,
                  const std::function<void(std::string_view)>& take);

// The regular files of `directory` as SearchDirectory gives them for
// `directory` + "\*", handed to `take` one by one. `typesListed` tells
// whether the listing itself gave every entry's type (false when a link or
// an entry of unknown type had to be looked up, whose target may change
// without the directory changing).
void ForEachRegularFile(std::string_view directory, bool& typesListed,
                        const std::function<void(std::string_view)>& take);

// Case-insensitive DOS wildcard match of one name against one pattern.
bool WildcardMatch(std::string_view pattern, std::string_view name);
// Whether `text` holds a wildcard character ("*" or "?").
bool HasWildcard(std::string_view text);

// True when `path` is an existing directory / regular file (after resolution).
bool IsDirectory(std::string_view path);
bool IsRegularFile(std::string_view path);

// Length in bytes of an existing file; throws RuntimeError 53 when missing.
long long FileLength(std::string_view path);
// The length of `path` when it is a regular file (after resolution), in one
// lookup; nullopt otherwise.
std::optional<long long> RegularFileLength(std::string_view path);
// The same with the host path the file was found under.
struct RegularFile {
  std::string hostPath;
  long long length = 0;
};
std::optional<RegularFile> FindRegularFile(std::string_view path);

// KILL and NAME: throw RuntimeError (53 missing, 58 target exists, 70, ...).
void DeleteFile(std::string_view path);
void RenameFile(std::string_view from, std::string_view to);
// Renames even when the target exists (atomic replace on the host).
void ReplaceFile(std::string_view from, std::string_view to);
// Moves the file at the exact host path `hostFrom` to the exact host path
// `hostTo`, never replacing a file: for files this program made under names
// of its own, moved to a name it chose free (letter case regarded) in a
// directory it has resolved already, so neither path needs a lookup.
enum class MoveResult { Moved, TargetExists, SourceMissing };
MoveResult MoveWithoutReplacing(const std::string& hostFrom, const std::string& hostTo);
// MKDIR: false when the directory exists already; throws RuntimeError for
// anything else that stops it (a file of that name, a missing parent).
bool MakeDirectory(std::string_view path);
// RMDIR of an empty directory; throws RuntimeError otherwise.
void RemoveDirectory(std::string_view path);

// The identity of the regular file `path` (links followed); nullopt when
// there is none.
std::optional<FileIdentity> IdentityOf(std::string_view path);

}  // namespace platform
