#include "knowledge/knowledge_paths.h"

#include <string_view>
#include <utility>

#include "knowledge/knowledge_files.h"
#include "knowledge/save_journal.h"

namespace gadak {
namespace {

// `start` (the folder with the separator a join would add) followed by the
// ASCII `name`: the path `folder / name` is, made in one piece, where a join
// copies the folder and then grows both its text and its list of parts.
std::filesystem::path Joined(const std::filesystem::path& start, std::string_view name) {
  std::filesystem::path::string_type text;
  text.reserve(start.native().size() + name.size());
  text = start.native();
  text.append(name.begin(), name.end());
  return std::filesystem::path(std::move(text));
}

}  // namespace

KnowledgePaths::KnowledgePaths(const std::filesystem::path& given) : directory(given) {
  const std::filesystem::path start = given / "";
  for (std::size_t i = 0; i < files.size(); ++i) files[i] = Joined(start, kKnowledgeFileNames[i]);
  journal = Joined(start, kJournalName);
  folder = journal.has_parent_path() ? journal.parent_path() : ".";
}

}  // namespace gadak
