// The folder's paths, made in one piece, are the very paths a join makes, for
// every way a folder may be spelt.
#include "knowledge/knowledge_paths.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "knowledge/knowledge_files.h"
#include "knowledge/save_journal.h"

namespace gadak {
namespace {

namespace fs = std::filesystem;

// Takes operator/ as the reference for each spelling; the checks are EXPECTs that print the
// folder, so one bad spelling doesn't hide the rest.
TEST(KnowledgePathsTest, EachPathIsTheJoinOfTheFolderAndItsName) {
  // The spellings differ in whether a join adds a separator: "/gadak" gains one, while "/gadak/"
  // and the empty path do not.
  std::vector<fs::path> folders = {"",
                                   "/",
                                   "/gadak",
                                   "/gadak/",
                                   "gadak",
                                   "./gadak/..",
                                   ".",
                                   "a//b",
                                   "a/b//",
                                   "//",
                                   fs::path(u8"/zażółć gęślą"),
                                   fs::path("/dane") / "GADAK"};
#ifdef _WIN32
  // "C:" is relative to the drive's current directory, so a join adds no separator after it.
  for (const char* folder : {"C:", "C:\\", "C:\\gadak", "C:/gadak/", "\\\\serwer\\udzial",
                             "\\\\serwer\\udzial\\gadak", "\\gadak"}) {
    folders.emplace_back(folder);
  }
#endif
  for (const fs::path& folder : folders) {
    const KnowledgePaths paths(folder);
    // u8string() may yield char8_t, which std::string does not accept directly, hence the copy by
    // iterators.
    const std::u8string text = folder.u8string();
    const std::string name = "folder \"" + std::string(text.begin(), text.end()) + "\"";
    EXPECT_EQ(paths.directory.native(), folder.native()) << name;
    for (std::size_t i = 0; i < paths.files.size(); ++i) {
      const fs::path joined = folder / kKnowledgeFileNames[i];
      // native() compares the exact spelling; == compares parsed elements, so it would take "a//b"
      // and "a/b" as equal.
      EXPECT_EQ(paths.files[i].native(), joined.native()) << name;
      EXPECT_EQ(paths.files[i], joined) << name << ": the same parts";
    }
    const fs::path journal = folder / kJournalName;
    EXPECT_EQ(paths.journal.native(), journal.native()) << name;
    // "/gadak/" is expected here as "/gadak"; a journal path without a parent, as from the empty
    // folder, gives ".".
    EXPECT_EQ(paths.folder, journal.has_parent_path() ? journal.parent_path() : ".") << name;
  }
}

}  // namespace
}  // namespace gadak
