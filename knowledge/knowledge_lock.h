// Saving and loading hold the knowledge folder against every other copy of
// the program while they touch its files, and show nothing until it is
// released, so that a message box waiting for the user never keeps the other
// copy out.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "knowledge/file_layer.h"
#include "knowledge/reporting.h"

namespace gadak {

// Holds the one failure a routine reports until the folder is unlocked.
class HeldError final : public ErrorBox {
 public:
  void ShowError(std::string_view text, std::string_view caption) override;
  // Shows the failure held, if any, in `errors`.
  void ShowIn(ErrorBox& errors) const;

 private:
  std::string text_, caption_;
  bool held_ = false;
};

enum class Access { kRead, kWrite };

// Locks `directory` into `*lock`, or shows why it cannot (`text` with the
// reason on its second line); true when the routine must stop. A lock file
// that cannot be used stops both routines. A save never writes unlocked; a
// load reads unlocked where no lock file can be made (a missing folder, one
// this user may not write in).
bool FolderBusy(std::unique_ptr<FolderLock>& lock, FileLayer& files,
                const std::filesystem::path& directory, Access access, std::string_view text,
                std::string_view caption, ErrorBox& errors);

}  // namespace gadak
