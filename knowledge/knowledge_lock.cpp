#include "knowledge/knowledge_lock.h"

#include "engine/code_page.h"
#include "knowledge/file_messages.h"

namespace gadak {
namespace {

// Second lines under the first message of a save or a load.
constexpr std::string_view kFolderBusy =
    "folder wiedzy jest zajęty przez inną kopię GADAKA, spróbuj za chwilę"_cp1250;
// Followed by what keeps the lock file from locking the folder.
constexpr std::string_view kFolderBusyBecause = "folder wiedzy jest zajęty: "_cp1250;

using messages::WithLine;

}  // namespace

void HeldError::ShowError(std::string_view text, std::string_view caption) {
  text_ = text;
  caption_ = caption;
  held_ = true;
}

void HeldError::ShowIn(ErrorBox& errors) const {
  if (held_) errors.ShowError(text_, caption_);
}

// Going on unlocked past a lock file that cannot be used would let two saves,
// or a save and a load, mix their files. A load may read where no lock file
// can be made, in a folder that is missing (the first start: there is nothing
// to read) or that this user may not write in, a read-only disc included: no
// copy of this user can save there meanwhile, and what the load reads can
// never be saved back there without the lock.
bool FolderBusy(std::unique_ptr<FolderLock>& lock, FileLayer& files,
                const std::filesystem::path& directory, Access access, std::string_view text,
                std::string_view caption, ErrorBox& errors) {
  LockRefusal refusal;
  lock = files.LockFolder(directory, &refusal);
  if (lock != nullptr) return false;
  switch (refusal.kind) {
    case LockRefusal::Kind::kHeld:
      errors.ShowError(WithLine(text, kFolderBusy), caption);
      return true;
    case LockRefusal::Kind::kUnusable: {
      std::string line = std::string(kFolderBusyBecause).append(refusal.what);
      if (!refusal.cause.empty()) line.append(" (").append(refusal.cause).append(")");
      errors.ShowError(WithLine(text, line), caption);
      return true;
    }
    case LockRefusal::Kind::kCannotCreate:
      // What creating the save's first file would say.
      if (access == Access::kWrite) errors.ShowError(WithLine(text, refusal.cause), caption);
      return access == Access::kWrite;
  }
  return true;
}

}  // namespace gadak
