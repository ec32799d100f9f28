// The per-run index of the names in the topic and file directories.
#include "server/netmail/directory_index.h"

#include "common/text.h"
#include "platform/directory_search.h"
#include "server/netmail/netmail_path.h"

namespace server {
namespace {

bool HasWildcard(std::string_view word) {
  return word.find_first_of("*?") != std::string_view::npos;
}

}  // namespace

DirectoryIndex::DirectoryIndex(const Settings& settings) : settings_(settings) {}

bool DirectoryIndex::IsBareName(std::string_view word) {
  // A trailing dot names no file on the host (DOS would drop it): such a
  // word would be found by a directory search yet fail to open.
  return !word.empty() && word.back() != '.' &&
         word.find_first_of("\\/:") == std::string_view::npos;
}

void DirectoryIndex::Build() {
  built_ = true;
  for (const auto* table : {&settings_.TopicPath, &settings_.FilePath}) {
    for (const PathEntry& entry : *table) {
      std::vector<std::string> names = platform::SearchDirectory(JoinPath(entry.directory, ""));
      for (std::string& name : names) name = common::LowerAscii(name);
      for (const std::string& name : names) first_.emplace(name, names_.size());
      names_.push_back(std::move(names));
    }
  }
}

IndexHit DirectoryIndex::Find(std::string_view word) {
  if (!IsBareName(word)) return {};
  if (!built_) Build();
  std::size_t position = names_.size();
  if (HasWildcard(word)) {
    for (std::size_t i = 0; i < names_.size() && position == names_.size(); ++i) {
      for (const std::string& name : names_[i]) {
        if (platform::WildcardMatch(word, name)) {
          position = i;
          break;
        }
      }
    }
  } else {
    const auto found = first_.find(common::LowerAscii(word));
    if (found != first_.end()) position = found->second;
  }
  if (position == names_.size()) return {};
  const std::size_t topics = settings_.TopicPath.size();
  if (position < topics) return {RequestKind::Topic, static_cast<int>(position) + 1};
  return {RequestKind::File, static_cast<int>(position - topics) + 1};
}

}  // namespace server
