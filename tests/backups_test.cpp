// Backups of the knowledge in "kopie": made before the first save of a day,
// pruned by days and by size, never through a link, reported without
// stopping the save, and restored so that the restore itself can be undone.
#include "knowledge/backups.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <system_error>
#include <vector>

#include "knowledge/knowledge_files.h"
#include "tests/disk_files.h"
#include "tests/faulty_files.h"
#include "tests/recording_screen.h"
#include "tests/save_sets.h"
#include "tests/shown_texts.h"
#include "tests/unremembered_files.h"

namespace gadak::testing {
namespace {

// Expected when a save lands but its backup does not. Injected faults must show exactly this text,
// while a link in the way adds its reason through Because, so a change of wording has to be made
// here too.
const ShownError kBackupMissing{
    "Wiedza została zapisana, ale jej poprzednia wersja nie została zachowana jako kopia w "
    "folderze kopie.",
    "Kopia wiedzy"};
// Only a restore shows this one. Its text promises that nothing was restored, and the test that
// expects it also compares the folder's bytes and the list of backups.
const ShownError kCurrentNotKept{
    "Nie udało się zachować obecnej wiedzy jako kopii, więc nic nie zostało przywrócone.",
    "Przywróć kopię"};

// Stands still until a test assigns `day`, so several saves can fall on one day and the next day
// comes without waiting. Backup folders take their names from this day.
struct FixedClock : Clock {
  Day day{2027, 1, 1};
  Day Today() override { return day; }
};

// The three files' bytes, words first.
std::vector<std::string> SetBytes(const std::filesystem::path& folder) {
  // The order follows kFiles, so two results can be compared whole and index i means the same file
  // in both.
  std::vector<std::string> bytes;
  for (const std::string& file : kFiles) bytes.push_back(ReadBytes(folder / file));
  return bytes;
}

// The file itself, as the file layer tells it: a second link shares it.
std::uint64_t Identity(const std::filesystem::path& path) {
  // Equal bytes would not tell a link from a copy; the stamp's file number does. It is comparable
  // only while the file still exists under some name, since a file system may reuse the number of
  // a deleted file.
  FileStamp stamp;
  EXPECT_TRUE(DefaultFileLayer().Stamp(path, &stamp).ok()) << path;
  return stamp.file;
}

// Keeps the order ListBackups gives, which the tests rely on: newest day first, and within a day
// "2027-01-02.2" before "2027-01-02".
std::vector<std::string> BackupNames(const std::filesystem::path& directory) {
  std::vector<std::string> names;
  for (const Backup& backup : ListBackups(DefaultFileLayer(), directory)) {
    names.push_back(backup.name.string());
  }
  return names;
}

// Distinct sets, each a few sentences more than the one before.
Engine SetNumber(int n) {
  // Two fixed lines, then n numbered ones: SetNumber(1) talks three lines and SetNumber(3) five. A
  // different n therefore gives different bytes, and a backup can be matched to the save it came
  // from.
  std::vector<std::string> lines = {"cze\234\346", "jak si\352 masz?"};
  for (int i = 0; i < n; ++i) lines.push_back("zdanie " + std::to_string(i));
  return Talked(Engine(), lines);
}

// GoogleTest builds a new fixture for each test, so each starts with its own folder, the clock on
// its first day and no errors. Within one test `errors` keeps adding up, which is why loops over
// cases clear it before they check it.
class BackupsTest : public ::testing::Test {
 protected:
  // Saves `engine` on `clock`'s day through `files`; true when it landed.
  bool Save(const Engine& engine, FileLayer& files = DefaultFileLayer()) {
    // A new record for each call, so no save knows what an earlier one loaded or wrote; what gets
    // backed up depends on the folder, the clock and the file layer alone.
    LoadedFiles unremembered;
    NoQuestion question;
    return SaveKnowledge(engine, unremembered, dir.path(), progress, errors, question, files,
                         clock);
  }
  // The bytes `engine` saves as, from a folder of their own.
  std::vector<std::string> BytesOf(const Engine& engine) {
    // Saving into an empty folder with separate errors leaves the tested folder, its backups and
    // its error list untouched. The result is what the engine's files should hold, to compare with
    // the folder or with a backup.
    TempDir other;
    RecordingErrors none;
    EXPECT_TRUE(testing::SaveKnowledge(engine, other.path(), progress, none));
    return SetBytes(other.path());
  }
  // Writes a backup folder by hand, each file `bytes`.
  void PlantBackup(const std::string& name, const std::string& bytes) {
    // The backup's size is three times `bytes`, one share per file. The content need not be
    // loadable knowledge, because the tests that plant backups look only at names and sizes.
    std::filesystem::create_directories(dir / "kopie" / name);
    for (const std::string& file : kFiles) WriteBytes(dir / "kopie" / name / file, bytes);
  }

  TempDir dir;
  FixedClock clock;
  RecordingProgress progress;
  RecordingErrors errors;
};

// Follows four saves over two days. The first finds nothing to replace, so the second, on the same
// day, is the one that makes the day's backup; the third finds that backup and adds none; the
// fourth, a day later, keeps what the third wrote.
TEST_F(BackupsTest, FirstSaveOfADayKeepsTheReplacedSetAsLinksLaterSavesKeepNothing) {
  const Engine a = SetNumber(1), b = SetNumber(2), c = SetNumber(3), d = SetNumber(4);
  ASSERT_TRUE(Save(a));
  EXPECT_TRUE(BackupNames(dir.path()).empty()) << "nothing was there to keep";
  const std::vector<std::string> a_bytes = SetBytes(dir.path());
  std::vector<std::uint64_t> a_files;
  // Taken before the next save, while the names still lead to the files of `a`; afterwards they
  // lead to new ones.
  for (const std::string& file : kFiles) a_files.push_back(Identity(dir / file));

  ASSERT_TRUE(Save(b));
  const std::filesystem::path first = dir / "kopie" / "2027-01-01";
  EXPECT_EQ(SetBytes(first), a_bytes);
  for (std::size_t i = 0; i < 3; ++i) {
    // The very file the save renamed its new one over: no second write.
    EXPECT_EQ(Identity(first / kFiles[i]), a_files[i]) << kFiles[i];
    // The save must put a new file in place of the old name. Writing into the old file would
    // change the backup as well, since both names share it.
    EXPECT_NE(Identity(dir / kFiles[i]), a_files[i]) << kFiles[i] << " was replaced, not written";
  }
  const std::vector<Backup> listed = ListBackups(DefaultFileLayer(), dir.path());
  ASSERT_EQ(listed.size(), 1u);
  EXPECT_EQ(listed[0].size, a_bytes[0].size() + a_bytes[1].size() + a_bytes[2].size());

  ASSERT_TRUE(Save(c));
  EXPECT_EQ(BackupNames(dir.path()), std::vector<std::string>{"2027-01-01"});
  EXPECT_EQ(SetBytes(first), a_bytes) << "a later save of the day keeps nothing";

  clock.day = {2027, 1, 2};
  ASSERT_TRUE(Save(d));
  EXPECT_EQ(BackupNames(dir.path()), (std::vector<std::string>{"2027-01-02", "2027-01-01"}));
  EXPECT_EQ(SetBytes(dir / "kopie" / "2027-01-02"), BytesOf(c));
  EXPECT_EQ(SetBytes(dir.path()), BytesOf(d));
  // The streamed shown[0] is evaluated only when the check fails, that is, when there is at least
  // one error to index.
  EXPECT_TRUE(errors.shown.empty()) << errors.shown[0];
}

// Each day's set twice the one before: the older backups together stay under
// the size rule's limit, and only the days count.
Engine Doubled(int day) { return SetNumber(1 << day); }

// Day 1 has nothing to replace, so days 2 to 10 make nine backups. Seven may stay, days 4 to 10,
// and those of days 2 and 3 are pruned.
TEST_F(BackupsTest, SevenDaysAreKept) {
  for (int day = 1; day <= 10; ++day) {
    clock.day = {2027, 1, day};
    ASSERT_TRUE(Save(Doubled(day)));
  }
  EXPECT_EQ(BackupNames(dir.path()),
            (std::vector<std::string>{"2027-01-10", "2027-01-09", "2027-01-08", "2027-01-07",
                                      "2027-01-06", "2027-01-05", "2027-01-04"}));
  // Each day's backup is the set the day before ended with.
  EXPECT_EQ(SetBytes(dir / "kopie" / "2027-01-04"), BytesOf(Doubled(3)));
  EXPECT_FALSE(std::filesystem::exists(dir / "kopie" / "2027-01-03"));
  EXPECT_TRUE(errors.shown.empty());
}

// The limit is measured against the set just saved, not the one replaced. The last case shows it:
// the replaced set is 9 * file, and a limit of three times that would have left room for the tiny
// planted backups, yet they go.
TEST_F(BackupsTest, BackupsTakeAtMostThreeTimesTheKnowledge) {
  const Engine set = SetNumber(5);
  const std::vector<std::string> bytes = BytesOf(set);
  // Despite its name, the size of all three files of the saved set together; the limit in each
  // case is three times this.
  const std::size_t file = bytes[0].size() + bytes[1].size() + bytes[2].size();
  struct Case {
    std::string name;
    int planted;              // older backups, one a day from 2027-01-01
    std::size_t planted_set;  // the bytes of each of them, over its three files
    std::size_t replaced;     // the bytes of the set the save replaces
    std::vector<std::string> kept;
  };
  // With the limit at 3 * file, the second case fits the new backup and two planted ones of about
  // `file` each. In the third, the new backup takes about `file` and one planted backup nearly all
  // the other 2 * file, so the next older one no longer fits.
  const std::vector<Case> cases = {
      {"small ones: seven days",
       9,
       3,
       file,
       {"2027-01-20", "2027-01-09", "2027-01-08", "2027-01-07", "2027-01-06", "2027-01-05",
        "2027-01-04"}},
      {"each as large as the knowledge: three in all",
       6,
       file,
       file,
       {"2027-01-20", "2027-01-06", "2027-01-05"}},
      {"one just under its share", 3, 2 * file - 3, file, {"2027-01-20", "2027-01-03"}},
      {"the newest alone is too large: it stays, alone", 3, 3, 9 * file, {"2027-01-20"}},
  };
  for (const Case& c : cases) {
    TempDir fresh;
    std::filesystem::remove_all(dir.path());
    std::filesystem::create_directories(dir.path());
    for (int day = 1; day <= c.planted; ++day) {
      // Dividing by three rounds down, so a planted set may be a byte or two smaller than the case
      // says but never larger, and cannot pass the limit by rounding. The name has room for one
      // digit, so at most nine can be planted.
      PlantBackup("2027-01-0" + std::to_string(day), std::string(c.planted_set / 3, 'x'));
    }
    // Filler stands in for the knowledge being replaced: the save keeps these files as they are,
    // so only their size matters here.
    for (const std::string& name : kFiles) WriteBytes(dir / name, std::string(c.replaced / 3, 'y'));
    clock.day = {2027, 1, 20};
    ASSERT_TRUE(Save(set)) << "case: " << c.name;
    EXPECT_EQ(BackupNames(dir.path()), c.kept) << "case: " << c.name;
    EXPECT_TRUE(errors.shown.empty()) << "case: " << c.name;
  }
}

TEST_F(BackupsTest, NothingIsMadeOrRemovedThroughALink) {
  struct Case {
    std::string name;
    std::string link;  // made a link to the outside folder, from the knowledge folder
    bool reported;     // the first save of the day says the backup is missing
  };
  const std::vector<Case> cases = {
      {"kopie is a link", "kopie", true},
      {"today's folder is a link", "kopie/2027-01-20", true},
      {"an old day's folder is a link", "kopie/2027-01-01", false},
  };
  for (const Case& c : cases) {
    TempDir outside;
    // remove_all deletes a link itself and does not follow it, so the link left by the case before
    // is cleared without touching its target.
    std::filesystem::remove_all(dir.path());
    std::filesystem::create_directories(dir / "kopie");
    for (const std::string& name : kFiles) WriteBytes(outside / name, "outside");
    // The link needs this name free. In the other two cases "kopie" stays a real folder and the
    // link lies inside it.
    if (c.link == "kopie") std::filesystem::remove(dir / "kopie");
    std::error_code linked;
    std::filesystem::create_directory_symlink(outside.path(), dir / c.link, linked);
    // Skipping leaves the whole test, not just this case; some systems let only privileged users
    // make symbolic links.
    if (linked) GTEST_SKIP() << "no symbolic link can be made here: " << linked.message();
    clock.day = {2027, 1, 1};
    ASSERT_TRUE(Save(SetNumber(1))) << "case: " << c.name;
    // Only messages from the later saves count. This first save just puts a set in place for day
    // 13 to replace.
    errors.shown.clear();
    // Days enough that an old day's folder would be pruned if it were one.
    for (int day = 13; day <= 20; ++day) {
      // Eight saves, with Doubled(3) on day 13 up to Doubled(10) on day 20. In the last case they
      // make eight backups, so day 13 is pruned, and the link named for day 1, older still, would
      // be pruned as well if it counted as a folder.
      clock.day = {2027, 1, day};
      ASSERT_TRUE(Save(Doubled(day - 10))) << "case: " << c.name;
    }
    EXPECT_EQ(SetBytes(dir.path()), BytesOf(Doubled(10))) << "case: " << c.name;
    std::vector<std::string> outside_names;
    for (const auto& entry : std::filesystem::directory_iterator(outside.path())) {
      outside_names.push_back(entry.path().filename().string());
    }
    std::sort(outside_names.begin(), outside_names.end());
    // Both directions are checked: a backup made through the link would add or overwrite files
    // here, and pruning through it would delete them.
    EXPECT_EQ(outside_names, (std::vector<std::string>{"odpwdz.dat", "slowa.dat", "zdania.dat"}))
        << "case: " << c.name;
    EXPECT_EQ(ReadBytes(outside / "slowa.dat"), "outside") << "case: " << c.name;
    const auto listed = BackupNames(dir.path());
    // For "kopie" there is no slash: find gives npos, adding 1 wraps to 0, and the whole name is
    // used. For "kopie/2027-01-20" the part after the slash remains.
    EXPECT_EQ(std::count(listed.begin(), listed.end(), c.link.substr(c.link.find('/') + 1)), 0)
        << "case: " << c.name << ": a link is no backup";
    if (c.reported) {
      ASSERT_FALSE(errors.shown.empty()) << "case: " << c.name;
      EXPECT_EQ(errors.shown.back(),
                Because(kBackupMissing, "w tym miejscu jest dowiązanie, a nie folder"))
          << "case: " << c.name;
    } else {
      EXPECT_TRUE(errors.shown.empty()) << "case: " << c.name;
      EXPECT_EQ(listed.size(), 7u) << "case: " << c.name;
    }
  }
}

// Each fault stops the backup at a different step: making either folder, keeping a file, or
// syncing at the end. The save's outcome must be the same in all of them.
TEST_F(BackupsTest, AFailedBackupIsReportedOnceAndTheSaveStillLands) {
  struct Case {
    std::string name;
    Fault fault;
  };
  const std::vector<Case> cases = {
      {"kopie cannot be made", {"kopie", Op::kMakeFolder}},
      {"today's folder cannot be made", {"2027-01-02", Op::kMakeFolder}},
      {"the words file cannot be linked or copied", {"slowa.dat", Op::kKeep}},
      {"the answers file cannot be linked or copied", {"odpwdz.dat", Op::kKeep}},
      {"the backup's folder cannot be synced", {"2027-01-02", Op::kSyncFolder}},
  };
  for (const Case& c : cases) {
    std::filesystem::remove_all(dir.path());
    std::filesystem::create_directories(dir.path());
    clock.day = {2027, 1, 1};
    ASSERT_TRUE(Save(SetNumber(1)));
    errors.shown.clear();
    clock.day = {2027, 1, 2};
    // The fault applies to this one save; the retry below goes through the default file layer and
    // succeeds.
    FaultyFiles faulty({c.fault});
    EXPECT_TRUE(Save(SetNumber(2), faulty)) << "case: " << c.name;
    EXPECT_EQ(errors.shown, std::vector<ShownError>{kBackupMissing}) << "case: " << c.name;
    EXPECT_EQ(SetBytes(dir.path()), BytesOf(SetNumber(2))) << "case: " << c.name;
    // A folder left under the day's name could pass for the day's finished backup, and the next
    // save would then keep nothing.
    EXPECT_FALSE(std::filesystem::exists(dir / "kopie" / "2027-01-02"))
        << "case: " << c.name << ": half a backup is removed";
    // The next save of the day tries again.
    errors.shown.clear();
    ASSERT_TRUE(Save(SetNumber(3))) << "case: " << c.name;
    EXPECT_EQ(BackupNames(dir.path()), std::vector<std::string>{"2027-01-02"})
        << "case: " << c.name;
    // The retry keeps the set it replaces, SetNumber(2). SetNumber(1), which the failed backup
    // should have held, is not recovered.
    EXPECT_EQ(SetBytes(dir / "kopie" / "2027-01-02"), BytesOf(SetNumber(2))) << "case: " << c.name;
    EXPECT_TRUE(errors.shown.empty()) << "case: " << c.name;
  }
}

TEST_F(BackupsTest, ARestoreKeepsTheSetItReplacesSoThatItCanBeUndone) {
  const Engine a = SetNumber(1), b = SetNumber(2);
  ASSERT_TRUE(Save(a));
  clock.day = {2027, 1, 2};
  ASSERT_TRUE(Save(b));
  ASSERT_TRUE(Save(SetNumber(3)));
  // This is SetNumber(3), which no backup holds, since the day's backup was already made from `a`.
  // Unless the restore keeps it, it is lost.
  const std::vector<std::string> current = SetBytes(dir.path());

  ASSERT_TRUE(RestoreBackup(DefaultFileLayer(), dir.path(), "2027-01-02", progress, errors, clock));
  EXPECT_EQ(SetBytes(dir.path()), BytesOf(a));
  // Unlike a save, a restore keeps the current set even when the day already has a backup; the
  // name is taken, so the new one gets ".2".
  EXPECT_EQ(BackupNames(dir.path()), (std::vector<std::string>{"2027-01-02.2", "2027-01-02"}));
  EXPECT_EQ(SetBytes(dir / "kopie" / "2027-01-02.2"), current);
  Engine loaded;
  RecordingErrors load_errors;
  ASSERT_TRUE(testing::LoadKnowledge(loaded, dir.path(), progress, load_errors));
  EXPECT_TRUE(SameTables(loaded, a));
  EXPECT_FALSE(progress.visible);

  // Undone, a day later: the restored set is kept in its turn.
  clock.day = {2027, 1, 3};
  ASSERT_TRUE(
      RestoreBackup(DefaultFileLayer(), dir.path(), "2027-01-02.2", progress, errors, clock));
  EXPECT_EQ(SetBytes(dir.path()), current);
  EXPECT_EQ(SetBytes(dir / "kopie" / "2027-01-03"), BytesOf(a));
  EXPECT_TRUE(errors.shown.empty()) << errors.shown[0];
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"gadak.lock", "kopie", "odpwdz.dat", "slowa.dat",
                                             "zdania.dat"}))
      << "no temporary file or journal is left";
}

// The sets differ widely in size: SetNumber(1) talks 3 lines, Doubled(5) 34 and Doubled(6) 66.
// Restoring the smallest shrinks the size limit just as the largest becomes a backup, so pruning
// has reason to remove everything older, including the source of the restore.
TEST_F(BackupsTest, ARestoreKeepsTheBackupItCameFrom) {
  ASSERT_TRUE(Save(SetNumber(1)));
  clock.day = {2027, 1, 2};
  ASSERT_TRUE(Save(Doubled(5)));
  clock.day = {2027, 1, 3};
  ASSERT_TRUE(Save(Doubled(6)));
  ASSERT_TRUE(RestoreBackup(DefaultFileLayer(), dir.path(), "2027-01-02", progress, errors, clock));
  // The set replaced alone passes three times the small set restored: it
  // stays as the newest, and so does the backup restored from; the rest goes.
  EXPECT_EQ(BackupNames(dir.path()), (std::vector<std::string>{"2027-01-03.2", "2027-01-02"}));
  EXPECT_EQ(SetBytes(dir.path()), BytesOf(SetNumber(1)));
  EXPECT_TRUE(errors.shown.empty());
}

TEST_F(BackupsTest, ARestoreThatCannotKeepTheCurrentSetRestoresNothing) {
  ASSERT_TRUE(Save(SetNumber(1)));
  clock.day = {2027, 1, 2};
  ASSERT_TRUE(Save(SetNumber(2)));
  const std::vector<std::string> current = SetBytes(dir.path());
  struct Case {
    std::string name;
    Fault fault;
    ShownError shown;
  };
  const std::vector<Case> cases = {
      {"the current words cannot be kept", {"slowa.dat", Op::kKeep}, kCurrentNotKept},
      {"the backup's file cannot be read",
       {"zdania.dat", Op::kRead},
       {"Nie udało się przywrócić kopii wiedzy!", "Przywróć kopię"}},
  };
  // The folder is not rebuilt between cases: a failed restore must change nothing, so each case
  // also starts from the state the one before had to preserve.
  for (const Case& c : cases) {
    errors.shown.clear();
    FaultyFiles faulty({c.fault});
    EXPECT_FALSE(RestoreBackup(faulty, dir.path(), "2027-01-02", progress, errors, clock))
        << "case: " << c.name;
    EXPECT_EQ(errors.shown, std::vector<ShownError>{c.shown}) << "case: " << c.name;
    EXPECT_EQ(SetBytes(dir.path()), current) << "case: " << c.name;
    // No "2027-01-02.2" may remain, whether the failure came while keeping the current set or
    // while reading the backup.
    EXPECT_EQ(BackupNames(dir.path()), std::vector<std::string>{"2027-01-02"})
        << "case: " << c.name;
    EXPECT_FALSE(progress.visible) << "case: " << c.name;
  }
  errors.shown.clear();
  // No backup was ever made under this name, so the restore fails with the real file layer too,
  // and the message carries the reason.
  EXPECT_FALSE(
      RestoreBackup(DefaultFileLayer(), dir.path(), "2026-12-31", progress, errors, clock));
  EXPECT_EQ(errors.shown, std::vector<ShownError>{
                              Because({"Nie udało się przywrócić kopii wiedzy!", "Przywróć kopię"},
                                      "tej kopii nie ma już w folderze kopie")});
  EXPECT_EQ(SetBytes(dir.path()), current);
}

}  // namespace
}  // namespace gadak::testing
