// The operating system's file layer keeps the same promises on every system
// it is built for; these tests run on Linux and, cross-built, under Wine.
#include "knowledge/file_layer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "tests/disk_files.h"
#include "tests/shown_texts.h"

namespace gadak {
namespace {

using namespace gadak::testing;
namespace fs = std::filesystem;

// Drives the system's default file layer against real files, folders, links and devices, each test
// in its own TempDir. Replace and ReadThrough go through the layer as a save and a load would,
// while fs calls, ReadBytes and WriteBytes look at or prepare the disk without it, so that the
// layer is not its own witness. All tests share this one reference and leave nothing in it for
// each other: the locks and open files they obtain belong to local unique_ptrs.
FileLayer& files = DefaultFileLayer();

// Reasons come as CP1250 bytes and the expected texts here are UTF-8, so they can be compared only
// after this conversion.
std::string Reason(const Status& status) { return Cp1250ToUtf8(status.reason()); }

// Writes `bytes` beside `target` and puts them in its place, as a save does.
void Replace(const fs::path& target, const std::string& bytes) {
  fs::path created;
  std::unique_ptr<WritableFile> file;
  const Status made = files.CreateBeside(target, &file, &created);
  // A failed ASSERT returns from Replace alone, which has to be void for that; the calling test
  // carries on with the failure recorded.
  ASSERT_TRUE(made.ok()) << Reason(made);
  EXPECT_EQ(created.parent_path(), target.parent_path());
  // rfind with position 0 can match only at the start, so it makes a prefix test.
  EXPECT_EQ(created.filename().u8string().rfind(target.filename().u8string(), 0), 0u)
      << "the temporary name starts with the target's";
  // The braced list makes all five calls, left to right, before the loop looks at the first
  // result. The order matters: the bytes are synced and the file closed before the rename gives
  // them the target's name, and the folder is synced last, because the rename is a change to the
  // folder.
  for (const Status step :
       {file->Write(bytes.data(), bytes.size()), file->Sync(), file->Close(),
        files.Rename(created, target), files.SyncFolder(target.parent_path())}) {
    ASSERT_TRUE(step.ok()) << Reason(step);
  }
}

std::string ReadThrough(const fs::path& path) {
  std::unique_ptr<ReadableFile> file;
  const Status opened = files.OpenForReading(path, &file);
  EXPECT_TRUE(opened.ok()) << Reason(opened);
  // The function returns a value, so it cannot use ASSERT; without this return the null file would
  // be dereferenced below.
  if (!opened.ok()) return {};
  std::uint64_t size = 0;
  EXPECT_TRUE(file->Size(&size).ok());
  // One byte more than Size reports, so that a file longer than its stated size shows up in the
  // result. For 7 bytes the buffer holds 8, the read gives 7 and the string is cut to 7.
  std::string bytes(static_cast<std::size_t>(size) + 1, '\0');
  std::size_t got = 0;
  EXPECT_TRUE(file->Read(bytes.data(), bytes.size(), &got).ok());
  bytes.resize(got);
  EXPECT_TRUE(file->Close().ok());
  return bytes;
}

// Whether something at `path` may be replaced, and if not, why.
struct Replaceable {
  bool may;
  std::string reason;
  // Compares the reason too, so a reason left on a file that may be replaced fails the test.
  friend bool operator==(const Replaceable&, const Replaceable&) = default;
};
// GoogleTest prints a mismatch through this operator instead of dumping raw bytes.
std::ostream& operator<<(std::ostream& out, const Replaceable& r) {
  return out << (r.may ? "may be replaced" : "may not be replaced: \"" + r.reason + "\"");
}
Replaceable MayReplace(const fs::path& path) {
  const Status status = files.MayReplace(path);
  return {status.ok(), Reason(status)};
}

// The order is that of directory_iterator, which is unspecified; the one comparison made with it
// expects a single name.
std::vector<std::string> Names(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) {
    names.push_back(entry.path().filename().string());
  }
  return names;
}

TEST(FileLayerTest, ReplacesAFileInAFolderWithPolishLettersAndLeavesNothingBehind) {
  TempDir dir;
  const fs::path folder = dir.path() / fs::path(u8"Wiedza żółć ĄĘŚ");
  fs::create_directory(folder);
  const fs::path target = folder / "slowa.dat";
  // The explicit length keeps the leading zero byte. CR LF and 0x1A are bytes that Windows text
  // mode would alter or take for the end of the file.
  const std::string binary("\0\x01\xFF\x8C\r\n\x1A", 7);

  Replace(target, binary);
  EXPECT_EQ(ReadThrough(target), binary);
  // Now the target exists already, and the new content is shorter, 6 bytes over 7, so a leftover
  // tail would show.
  Replace(target, "second");
  EXPECT_EQ(ReadThrough(target), "second");
  EXPECT_EQ(Names(folder), std::vector<std::string>{"slowa.dat"});
}

TEST(FileLayerTest, ReadOnlyFilesFoldersAndDevicesAreNeverToBeReplaced) {
  TempDir dir;
  const fs::path file = dir / "slowa.dat";
  WriteBytes(file, "old");
  // Only what is refused says why: a file that may be written was once
  // answered with "brak uprawnień" all the same, for a later failure to show.
  EXPECT_EQ(MayReplace(file), (Replaceable{true, ""}));
  EXPECT_EQ(MayReplace(dir / "missing.dat"), (Replaceable{true, ""}));
  MakeReadOnly(file);
  EXPECT_EQ(MayReplace(file), (Replaceable{false, "brak uprawnień"}));
  EXPECT_EQ(MayReplace(dir.path()), (Replaceable{false, "w tym miejscu jest folder"}));
  // Windows can refuse to delete a read-only file, so the write bit is back before the folder is
  // cleaned up.
  fs::permissions(file, fs::perms::owner_write, fs::perm_options::add);

  // Each system's null device; elsewhere the name is missing, or, under
  // Wine, reaches the same Linux device. Nothing denies it: it is no file.
  int devices = 0;
  for (const char* device : {"/dev/null", "NUL"}) {
    std::unique_ptr<ReadableFile> opened;
    EXPECT_FALSE(files.OpenForReading(device, &opened).ok()) << device;
    const Replaceable replaceable = MayReplace(device);
    if (!replaceable.may) {
      ++devices;
      EXPECT_EQ(replaceable.reason, "") << device;
    }
  }
  // Without this the loop would also pass if both names were taken for missing files.
  EXPECT_GE(devices, 1);
}

TEST(FileLayerTest, FailuresSayWhy) {
  TempDir dir;
  std::unique_ptr<ReadableFile> opened;
  EXPECT_EQ(Reason(files.OpenForReading(dir / "missing.dat", &opened)),
            "nie ma takiego pliku lub folderu");
  EXPECT_EQ(opened, nullptr);
  EXPECT_EQ(Reason(files.OpenForReading(dir.path(), &opened)), "w tym miejscu jest folder");
  EXPECT_EQ(opened, nullptr);
  fs::path created;
  std::unique_ptr<WritableFile> made;
  EXPECT_EQ(Reason(files.CreateBeside(dir / "missing" / "slowa.dat", &made, &created)),
            "nie ma takiego pliku lub folderu");
  EXPECT_EQ(made, nullptr);
}

TEST(FileLayerTest, AFolderIsHeldByOneLockAtATime) {
  TempDir dir;
  LockRefusal refusal;
  auto first = files.LockFolder(dir.path(), &refusal);
  ASSERT_NE(first, nullptr) << Cp1250ToUtf8(refusal.cause);
  // Refused even within one process, which classic POSIX record locks would not do.
  EXPECT_EQ(files.LockFolder(dir.path(), &refusal), nullptr);
  EXPECT_EQ(refusal.kind, LockRefusal::Kind::kHeld);
  // The lock lasts as long as its object; destroying it frees the folder for the next call.
  first.reset();
  EXPECT_NE(files.LockFolder(dir.path(), &refusal), nullptr);
}

TEST(FileLayerTest, ALockThatCannotBeTakenSaysWhy) {
  TempDir dir;
  const fs::path folder_lock = dir / "folder";
  fs::create_directories(folder_lock / "gadak.lock");
  struct Case {
    std::string name;
    fs::path folder;
    LockRefusal::Kind kind;
    std::string what, cause;
  };
  const std::vector<Case> cases = {
      {"a folder named gadak.lock", folder_lock, LockRefusal::Kind::kUnusable,
       "gadak.lock jest folderem, a nie plikiem", ""},
      {"a missing folder", dir / "missing", LockRefusal::Kind::kCannotCreate, "",
       "nie ma takiego pliku lub folderu"},
  };
  for (const Case& c : cases) {
    // A fresh refusal for each case, so that no text from the one before can satisfy a check.
    LockRefusal refusal;
    EXPECT_EQ(files.LockFolder(c.folder, &refusal), nullptr) << "case: " << c.name;
    EXPECT_EQ(refusal.kind, c.kind) << "case: " << c.name;
    EXPECT_EQ(Cp1250ToUtf8(refusal.what), c.what) << "case: " << c.name;
    EXPECT_EQ(Cp1250ToUtf8(refusal.cause), c.cause) << "case: " << c.name;
  }
  // A refused lock leaves the disk as it was: the folder in its way stays, and the missing folder
  // is not made.
  EXPECT_TRUE(fs::is_directory(folder_lock / "gadak.lock"));
  EXPECT_FALSE(fs::exists(dir / "missing"));
}

TEST(FileLayerTest, AKeptFileOutlivesTheReplacementOfTheOriginal) {
  TempDir dir;
  const fs::path file = dir / "zdania.dat";
  const fs::path kept = dir / "zdania.dat.uszkodzony";
  WriteBytes(file, "damaged");
  const Status first = files.Keep(file, kept);
  ASSERT_TRUE(first.ok()) << Reason(first);
  EXPECT_TRUE(files.Keep(file, kept).ok()) << "already kept";
  // The rename gives the name to a new file, while the kept name still leads to the old one.
  // Writing into the old file in place would change both.
  Replace(file, "whole");
  EXPECT_EQ(ReadBytes(kept), "damaged");
  EXPECT_EQ(ReadBytes(file), "whole");
  EXPECT_FALSE(files.Keep(file, kept).ok()) << "the kept name belongs to another file now";
  EXPECT_FALSE(files.Keep(dir.path(), dir / "folder.uszkodzony").ok());
}

// Folders are made, listed and removed as themselves: never through a link
// or in place of a file.
TEST(FileLayerTest, FoldersAreMadeListedAndRemovedNeverThroughALink) {
  TempDir dir;
  TempDir outside;
  const Status made = files.MakeFolder(dir / "kopie");
  ASSERT_TRUE(made.ok()) << Reason(made);
  EXPECT_TRUE(fs::is_directory(dir / "kopie"));
  EXPECT_TRUE(files.MakeFolder(dir / "kopie").ok()) << "already there";
  WriteBytes(dir / "plik", "x");
  EXPECT_EQ(Reason(files.MakeFolder(dir / "plik")), "w tym miejscu jest plik, a nie folder");
  EXPECT_EQ(Reason(files.MakeFolder(dir / "brak" / "kopie")), "nie ma takiego pliku lub folderu");
  // Windows may not let an ordinary user make symbolic links; the error code then skips the link
  // checks instead of throwing.
  std::error_code linked;
  fs::create_directory_symlink(outside.path(), dir / "link", linked);
  if (!linked) {
    EXPECT_EQ(Reason(files.MakeFolder(dir / "link")),
              "w tym miejscu jest dowiązanie, a nie folder");
    fs::create_directory_symlink(outside / "missing", dir / "dangling");
    EXPECT_EQ(Reason(files.MakeFolder(dir / "dangling")),
              "w tym miejscu jest dowiązanie, a nie folder");
    EXPECT_FALSE(fs::exists(outside / "missing")) << "nothing made where the link leads";
  }

  std::vector<fs::path> names;
  ASSERT_TRUE(files.ListFolders(dir.path(), &names).ok());
  EXPECT_EQ(names, std::vector<fs::path>{"kopie"}) << "no file, no link, no . or ..";
  // The same vector is passed again, so the listing must replace "kopie" rather than add to it.
  ASSERT_TRUE(files.ListFiles(dir.path(), &names).ok());
  EXPECT_EQ(names, std::vector<fs::path>{"plik"});

  WriteBytes(dir / "kopie" / "slowa.dat", "x");
  EXPECT_FALSE(files.RemoveFolder(dir / "kopie").ok()) << "it holds a file";
  EXPECT_TRUE(fs::exists(dir / "kopie" / "slowa.dat"));
  ASSERT_TRUE(files.Remove(dir / "kopie" / "slowa.dat").ok());
  const Status removed = files.RemoveFolder(dir / "kopie");
  EXPECT_TRUE(removed.ok()) << Reason(removed);
  EXPECT_FALSE(fs::exists(dir / "kopie"));
  EXPECT_TRUE(files.RemoveFolder(dir / "kopie").ok()) << "gone already";
}

TEST(FileLayerTest, AStampChangesWhenTheFileIsReplacedAndOnlyThen) {
  TempDir dir;
  const fs::path file = dir / "slowa.dat";
  const auto stamp = [](const fs::path& path) {
    FileStamp taken;
    const Status looked = files.Stamp(path, &taken);
    EXPECT_TRUE(looked.ok()) << Reason(looked);
    return taken;
  };
  // A missing file is no failure: the stamp succeeds and equals a default one.
  EXPECT_EQ(stamp(file), FileStamp{}) << "missing";
  EXPECT_EQ(stamp(dir / "no-folder" / "slowa.dat"), FileStamp{}) << "missing with its folder";
  Replace(file, "first");
  const FileStamp first = stamp(file);
  EXPECT_TRUE(first.exists);
  EXPECT_EQ(first.size, 5u);
  EXPECT_EQ(stamp(file), first) << "looked at twice";
  ASSERT_TRUE(files.Keep(file, dir / "slowa.dat.kopia").ok());
  // On Linux a new hard link updates the inode's change time, so the stamp cannot depend on that.
  EXPECT_EQ(stamp(file), first) << "a second name leaves the file as it was";
  EXPECT_EQ(stamp(dir / "slowa.dat.kopia"), first) << "the same file";

  // Another save of the same bytes: only the file's identity tells.
  Replace(file, "first");
  // The replacement was created while the first file still existed, so on one volume the two
  // cannot share an identity, though both hold the same 5 bytes.
  const FileStamp second = stamp(file);
  EXPECT_NE(second, first);
  EXPECT_EQ(second.size, first.size);
  EXPECT_NE(second.file, first.file);
  EXPECT_EQ(second.volume, first.volume);
}

}  // namespace
}  // namespace gadak
