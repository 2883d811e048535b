// Where the knowledge files live. The folder is chosen once, at start-up, by
// KnowledgeFolder, and kept for the whole run.
//
// The rule: the user's data folder for an installed copy; otherwise the
// executable's folder when it already holds a knowledge file or this user may
// create files in it (a portable copy, a build folder), and the data folder
// when neither. A program installed for everyone has a folder only the system
// may write; one installed for this user alone has a folder of the user's own
// that uninstalling removes. Saving in either would lose what the user taught.
#pragma once

#include <filesystem>

namespace gadak {

// The file the Windows installer puts beside the program, which marks a copy
// that an uninstaller will take away.
constexpr char kInstalledMark[] = "zainstalowany.txt";

// `data_folder` when `executable_folder` holds kInstalledMark. Otherwise
// `executable_folder` when it holds any of the three knowledge files, or when
// MayCreateFilesIn says so; otherwise `data_folder`, which need not exist yet.
// An empty `executable_folder` (the system did not say) gives `data_folder`.
std::filesystem::path KnowledgeFolder(const std::filesystem::path& executable_folder,
                                      const std::filesystem::path& data_folder);

// Makes `folder` and its missing parents, so that the first save into a new
// data folder can succeed. True when `folder` is a folder afterwards.
bool MakeKnowledgeFolder(const std::filesystem::path& folder);

}  // namespace gadak
