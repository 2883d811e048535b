#include "knowledge/knowledge_folder.h"

#include <system_error>

#include "knowledge/folder_access.h"
#include "knowledge/knowledge_files.h"

namespace gadak {
namespace {

bool HoldsKnowledge(const std::filesystem::path& folder) {
  std::error_code error;
  for (const char* name : kKnowledgeFileNames) {
    if (std::filesystem::exists(folder / name, error)) return true;
  }
  return false;
}

}  // namespace

std::filesystem::path KnowledgeFolder(const std::filesystem::path& executable_folder,
                                      const std::filesystem::path& data_folder) {
  // An empty path would mean the current folder, which is nobody's choice.
  if (executable_folder.empty()) return data_folder;
  // The mark wins even over knowledge files found there, so that an installed
  // copy always keeps its knowledge where uninstalling and updating never reach.
  std::error_code error;
  if (std::filesystem::exists(executable_folder / kInstalledMark, error)) return data_folder;
  // Files already beside the executable keep it the place even when it has
  // become read-only: moving away would start the user from nothing.
  if (HoldsKnowledge(executable_folder) || MayCreateFilesIn(executable_folder)) {
    return executable_folder;
  }
  return data_folder;
}

bool MakeKnowledgeFolder(const std::filesystem::path& folder) {
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  return std::filesystem::is_directory(folder, error);
}

}  // namespace gadak
