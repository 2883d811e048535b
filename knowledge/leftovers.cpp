#include "knowledge/leftovers.h"

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "knowledge/knowledge_files.h"
#include "knowledge/save_journal.h"

namespace gadak {
namespace {

constexpr std::string_view kSuffix = ".tmp";
// Of a released file: as long as a temporary file's, and without ".tmp", so
// that no journal's check ever takes it for one (see save_journal.cpp).
constexpr std::string_view kReleasedSuffix = ".old";
static_assert(kReleasedSuffix.size() == kSuffix.size());
constexpr std::size_t kDigits = 16;

bool IsLowerHex(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); }

bool IsLeftoverText(std::string_view name) {
  const std::string_view saved[] = {kKnowledgeFileNames[0], kKnowledgeFileNames[1],
                                    kKnowledgeFileNames[2], kJournalName};
  for (const std::string_view own : saved) {
    const bool released = own != kJournalName && name.ends_with(kReleasedSuffix);
    if (name.size() != own.size() + 1 + kDigits + kSuffix.size() || !name.starts_with(own) ||
        name[own.size()] != '.' || !(released || name.ends_with(kSuffix))) {
      continue;
    }
    const std::string_view digits = name.substr(own.size() + 1, kDigits);
    return std::all_of(digits.begin(), digits.end(), IsLowerHex);
  }
  return false;
}

}  // namespace

bool IsLeftoverName(const std::filesystem::path& name) {
  // The knowledge files' own names are shorter than any leftover's: told
  // apart before a unit is copied.
  if (name.native().size() < 1 + kDigits + kSuffix.size()) return false;
  // Such a name is ASCII whole, in the system's own units on every system.
  std::string text;
  for (const auto unit : name.native()) {
    if (static_cast<unsigned>(unit) > 127) return false;
    text += static_cast<char>(unit);
  }
  return IsLeftoverText(text);
}

std::filesystem::path ReleasedName(const std::filesystem::path& temporary) {
  std::filesystem::path name = temporary;
  name.replace_extension(kReleasedSuffix);
  return name;
}

void RemoveLeftovers(FileLayer& files, const KnowledgePaths& paths,
                     const std::vector<std::filesystem::path>& spared) {
  // Each failure here is left unreported: a leftover only takes space, no
  // knowledge is at stake, and there is nothing the user could do about it
  // that the next load or save will not try again.
  const auto needed = NamedByJournal(files, paths);
  if (!needed) return;
  std::vector<std::filesystem::path> names;
  if (!files.ListFiles(paths.directory, &names).ok()) return;
  for (const std::filesystem::path& name : names) {
    // Most names are the knowledge files' own: joined only for a leftover,
    // as a join allocates and a folder is listed at every load and save.
    if (!IsLeftoverName(name) || std::find(needed->begin(), needed->end(), name) != needed->end()) {
      continue;
    }
    const std::filesystem::path path = paths.directory / name;
    if (std::find(spared.begin(), spared.end(), path) == spared.end()) files.Remove(path);
  }
}

}  // namespace gadak
