// Where the knowledge files live. The folder is chosen once, at start-up, by
// KnowledgeFolder, and kept for the whole run.
//
// The rule: the executable's folder when it already holds a knowledge file or
// this user may create files in it (a portable copy, a build folder);
// otherwise the user's data folder. An installed program's folder is writable
// only by the system, and saving there would lose everything the user taught.
#pragma once

#include <filesystem>

namespace gadak {

// `executable_folder` when it holds any of the three knowledge files, or when
// MayCreateFilesIn says so; otherwise `data_folder`, which need not exist yet.
// An empty `executable_folder` (the system did not say) gives `data_folder`.
std::filesystem::path KnowledgeFolder(const std::filesystem::path& executable_folder,
                                      const std::filesystem::path& data_folder);

// Makes `folder` and its missing parents, so that the first save into a new
// data folder can succeed. True when `folder` is a folder afterwards.
bool MakeKnowledgeFolder(const std::filesystem::path& folder);

}  // namespace gadak
