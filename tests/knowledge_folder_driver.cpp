// A program that keeps its knowledge as GADAK does, for
// knowledge_folder_posix_test to copy where it likes and run:
//   knowledge_folder_driver <data folder> <line>
// chooses the folder beside itself or <data folder>, loads what is there, says
// <line> and saves. Exits with 0 when the save succeeded.
#include <filesystem>

#include "engine/tables.h"
#include "engine/turn.h"
#include "knowledge/executable_folder.h"
#include "knowledge/knowledge_files.h"
#include "knowledge/knowledge_folder.h"
#include "tests/quiet_screen.h"
#include "tests/unremembered_files.h"

int main(int argc, char* argv[]) {
  if (argc != 3) return 2;
  const std::filesystem::path folder =
      gadak::KnowledgeFolder(gadak::ExecutableFolder(), std::filesystem::path(argv[1]));
  gadak::Engine engine;
  gadak::testing::QuietScreen loading;
  gadak::testing::LoadKnowledge(engine, folder, loading, loading);  // nothing there the first time
  gadak::testing::QuietScreen saving;
  gadak::Send(engine, argv[2], saving);
  gadak::MakeKnowledgeFolder(folder);
  return gadak::testing::SaveKnowledge(engine, folder, saving, saving) ? 0 : 1;
}
