// Removing the temporary files that saves of this program cut short by a kill
// or a power cut left in the knowledge folder, where nothing else ever would.
#pragma once

#include <filesystem>

#include "knowledge/file_layer.h"
#include "knowledge/knowledge_paths.h"

namespace gadak {

// Whether `name` is one that CreateBeside gives a temporary file of a
// knowledge file or of the save journal: that file's name, a dot, 16
// lowercase hex digits and ".tmp".
bool IsLeftoverName(const std::filesystem::path& name);

// Removes every regular file in the folder with a leftover's name, but for
// those a journal still standing names (see save_journal.h); nothing at all
// while a journal stands that cannot be read. Called with the folder locked,
// after the journal was finished or superseded, so that no save of this
// program is writing any of them. Never fails: a file that will not go is
// tried again at the next load or save.
void RemoveLeftovers(FileLayer& files, const KnowledgePaths& paths);

}  // namespace gadak
