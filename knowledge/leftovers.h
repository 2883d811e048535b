// Removing the temporary files that saves of this program cut short by a kill
// or a power cut left in the knowledge folder, where nothing else ever would,
// and the second names a save gives the files it replaces (see
// released_files.h) that a kill left behind.
#pragma once

#include <filesystem>
#include <vector>

#include "knowledge/file_layer.h"
#include "knowledge/knowledge_paths.h"

namespace gadak {

// Whether `name` is one that CreateBeside gives a temporary file of a
// knowledge file or of the save journal: that file's name, a dot, 16
// lowercase hex digits and ".tmp"; or one that ReleasedName makes of a
// knowledge file's temporary file.
bool IsLeftoverName(const std::filesystem::path& name);

// The second name a save gives the file that `temporary` (a temporary file
// CreateBeside made) replaces: `temporary` with ".old" for its ".tmp", a
// name no file had, as no temporary file had that one.
std::filesystem::path ReleasedName(const std::filesystem::path& temporary);

// Removes every regular file in the folder with a leftover's name, but for
// those a journal still standing names (see save_journal.h); nothing at all
// while a journal stands that cannot be read. Called with the folder locked,
// after the journal was finished or superseded, so that no save of this
// program is writing any of them. The paths in `spared` stay. Never fails: a
// file that will not go is tried again at the next load or save.
void RemoveLeftovers(FileLayer& files, const KnowledgePaths& paths,
                     const std::vector<std::filesystem::path>& spared = {});

}  // namespace gadak
