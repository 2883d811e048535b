// The folder rule on any system: a folder this user may write is used.
#include "knowledge/knowledge_folder.h"

#include <gtest/gtest.h>

#include <string>

#include "knowledge/folder_access.h"
#include "knowledge_support.h"

namespace gadak {
namespace {

using testing::TempDir;
namespace fs = std::filesystem;

TEST(KnowledgeFolderTest, AWritableFolderIsUsedAndTheCheckLeavesNoTrace) {
  TempDir executable;
  TempDir data;
  EXPECT_TRUE(MayCreateFilesIn(executable.path()));
  EXPECT_TRUE(fs::is_empty(executable.path()));
  EXPECT_EQ(KnowledgeFolder(executable.path(), data / "GADAK"), executable.path());
  EXPECT_FALSE(MayCreateFilesIn(executable / "missing"));
  testing::WriteBytes(executable / "slowa.dat", "x");
  EXPECT_FALSE(MayCreateFilesIn(executable / "slowa.dat")) << "a file is no folder";
  EXPECT_EQ(KnowledgeFolder(executable.path(), data / "GADAK"), executable.path());
}

TEST(KnowledgeFolderTest, AFileInTheWayOfTheDataFolderIsReported) {
  TempDir home;
  testing::WriteBytes(home / "GADAK", "not a folder");
  EXPECT_FALSE(MakeKnowledgeFolder(home / "GADAK"));
  EXPECT_FALSE(MakeKnowledgeFolder(home / "GADAK" / "below"));
  EXPECT_TRUE(MakeKnowledgeFolder(home.path())) << "an existing folder is fine";
}

}  // namespace
}  // namespace gadak
