#include "knowledge/backups.h"

#include <algorithm>
#include <cstdio>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/code_page.h"
#include "knowledge/file_messages.h"
#include "knowledge/knowledge_files.h"
#include "knowledge/knowledge_lock.h"
#include "knowledge/knowledge_messages.h"
#include "knowledge/knowledge_paths.h"
#include "knowledge/leftovers.h"
#include "knowledge/record_files.h"
#include "knowledge/save_journal.h"
#include "knowledge/table_progress.h"

namespace gadak {
namespace {

using messages::WithLine;

constexpr std::string_view kRestoreCaption = "Przywróć kopię"_cp1250;
constexpr std::string_view kCannotRestore = "Nie udało się przywrócić kopii wiedzy!"_cp1250;
constexpr std::string_view kBackupGone = "tej kopii nie ma już w folderze kopie"_cp1250;
constexpr std::string_view kCurrentNotKept =
    "Nie udało się zachować obecnej wiedzy jako kopii, więc nic nie zostało przywrócone."_cp1250;
constexpr std::string_view kRestoring = "Przywracanie ... "_cp1250;
constexpr std::array<std::string_view, 3> kRestoringTable = {
    "Przywracanie bazy słów ... "_cp1250, "Przywracanie bazy zdań ... "_cp1250,
    "Przywracanie bazy odpowiedzi ... "_cp1250};
constexpr std::size_t kCopyBlock = 64 * 1024;

struct Found {
  Backup backup;
  bool whole = false;  // all three files are there
};

std::filesystem::path FolderName(const Day& day, int number) {
  char text[32];
  if (number == 1) {
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", day.year, day.month, day.day);
  } else {
    std::snprintf(text, sizeof text, "%04d-%02d-%02d.%d", day.year, day.month, day.day, number);
  }
  return text;
}

// Null for a name no backup has: anything else in kopie is the user's.
std::optional<Backup> ParseName(const std::filesystem::path& name) {
  std::string text;
  for (const auto unit : name.native()) {
    if (static_cast<unsigned>(unit) > 127) return std::nullopt;
    text += static_cast<char>(unit);
  }
  auto number_at = [&](std::size_t at, std::size_t digits) -> std::optional<int> {
    if (text.size() < at + digits) return std::nullopt;
    int value = 0;
    for (std::size_t i = at; i < at + digits; ++i) {
      if (text[i] < '0' || text[i] > '9') return std::nullopt;
      value = value * 10 + (text[i] - '0');
    }
    return value;
  };
  const auto year = number_at(0, 4), month = number_at(5, 2), day = number_at(8, 2);
  if (!year || !month || !day || text[4] != '-' || text[7] != '-' || *month < 1 || *month > 12 ||
      *day < 1 || *day > 31) {
    return std::nullopt;
  }
  Backup backup{name, {*year, *month, *day}, 1, 0};
  if (text.size() == 10) return backup;
  // ".2" to ".9999", written as FolderName writes it.
  const std::size_t digits = text.size() - 11;
  const auto number = digits >= 1 && digits <= 4 && text[10] == '.' && text[11] != '0'
                          ? number_at(11, digits)
                          : std::nullopt;
  if (!number || *number < 2) return std::nullopt;
  backup.number = *number;
  return backup;
}

// Every folder in `kopie` named as a backup, newest first.
std::vector<Found> Scan(FileLayer& files, const std::filesystem::path& kopie) {
  std::vector<std::filesystem::path> names;
  if (!files.ListFolders(kopie, &names).ok()) return {};
  std::vector<Found> found;
  for (const std::filesystem::path& name : names) {
    const auto backup = ParseName(name);
    if (!backup) continue;
    Found folder{*backup, false};
    // Joined once, as a join allocates and every save scans the backups.
    const std::filesystem::path path = kopie / name;
    std::vector<std::filesystem::path> held;
    if (files.ListFiles(path, &held).ok()) {
      std::size_t present = 0;
      for (const char* file : kKnowledgeFileNames) {
        if (std::find(held.begin(), held.end(), file) == held.end()) continue;
        FileStamp stamp;
        if (!files.Stamp(path / file, &stamp).ok() || !stamp.exists) continue;
        ++present;
        folder.backup.size += stamp.size;
      }
      folder.whole = present == 3;
    }
    found.push_back(folder);
  }
  std::sort(found.begin(), found.end(), [](const Found& a, const Found& b) {
    return a.backup.day != b.backup.day ? a.backup.day > b.backup.day
                                        : a.backup.number > b.backup.number;
  });
  return found;
}

// The first name for a backup of `today` that no folder has.
std::filesystem::path FreeName(const std::vector<Found>& found, const Day& today) {
  for (int number = 1;; ++number) {
    const std::filesystem::path name = FolderName(today, number);
    if (std::none_of(found.begin(), found.end(),
                     [&](const Found& f) { return f.backup.name == name; })) {
      return name;
    }
  }
}

// Unreported, as leftovers are: a backup too many only takes space, and the
// next backup tries again.
void RemoveBackupFolder(FileLayer& files, const std::filesystem::path& folder) {
  for (const char* file : kKnowledgeFileNames) files.Remove(folder / file);
  files.RemoveFolder(folder);
}

// True when all three files are there: a set without one is nothing a load
// could read whole, and is not kept.
Status IsWholeSet(FileLayer& files, const std::array<std::filesystem::path, 3>& replaced,
                  bool* whole) {
  *whole = true;
  for (const std::filesystem::path& path : replaced) {
    FileStamp stamp;
    if (const Status looked = files.Stamp(path, &stamp); !looked.ok()) return looked;
    *whole = *whole && stamp.exists;
  }
  return {};
}

// Keeps the files at `replaced` in the new folder `kopie`/`name`; on a
// failure removes what it made of it.
Status KeepSet(FileLayer& files, const std::filesystem::path& kopie,
               const std::filesystem::path& name,
               const std::array<std::filesystem::path, 3>& replaced) {
  const std::filesystem::path folder = kopie / name;
  if (const Status made = files.MakeFolder(folder); !made.ok()) return made;
  Status kept;
  for (std::size_t i = 0; kept.ok() && i < 3; ++i) {
    kept = files.Keep(replaced[i], folder / kKnowledgeFileNames[i]);
  }
  // The new names must be on the disk before the renames take the old ones
  // away, or a power cut between could lose both.
  if (kept.ok()) kept = files.SyncFolder(folder);
  if (kept.ok()) kept = files.SyncFolder(kopie);
  if (!kept.ok()) RemoveBackupFolder(files, folder);
  return kept;
}

// Removes the backups the rule no longer keeps: newest first, those of the
// latest kBackupDays days while they take together at most kBackupSizeFactor
// times `size`; those named in `kept`, the one just made and the one a
// restore came from, always stay and count first.
void Prune(FileLayer& files, const std::filesystem::path& kopie,
           const std::vector<std::filesystem::path>& kept, std::uint64_t size) {
  std::vector<Found> found = Scan(files, kopie);
  const auto always = [&](const Found& f) {
    return std::find(kept.begin(), kept.end(), f.backup.name) != kept.end();
  };
  std::stable_partition(found.begin(), found.end(), always);
  const std::uint64_t limit = size > std::numeric_limits<std::uint64_t>::max() / kBackupSizeFactor
                                  ? std::numeric_limits<std::uint64_t>::max()
                                  : size * kBackupSizeFactor;
  std::vector<Day> days;
  std::uint64_t total = 0;
  bool full = false;
  for (const Found& f : found) {
    const bool new_day = std::find(days.begin(), days.end(), f.backup.day) == days.end();
    if (!always(f) && f.whole && !full) {
      full =
          (new_day && days.size() >= kBackupDays) || f.backup.size > limit - std::min(limit, total);
    }
    if (!f.whole || (full && !always(f))) {
      RemoveBackupFolder(files, kopie / f.backup.name);
      continue;
    }
    total += f.backup.size;
    if (new_day) days.push_back(f.backup.day);
  }
}

// Keeps the whole set at `replaced` as a new backup of today, named `*made`.
Status KeepAsBackup(FileLayer& files, const std::filesystem::path& kopie,
                    const std::vector<Found>& found,
                    const std::array<std::filesystem::path, 3>& replaced, Clock& clock,
                    std::filesystem::path* made) {
  const std::filesystem::path name = FreeName(found, clock.Today());
  if (const Status kept = KeepSet(files, kopie, name, replaced); !kept.ok()) return kept;
  *made = name;
  return {};
}

// Copies the file at `from` into `out`, advancing `progress` per block.
Status CopyInto(FileLayer& files, const std::filesystem::path& from, ReplacingWriter& out,
                Progress& progress) {
  std::unique_ptr<ReadableFile> in;
  if (const Status opened = files.OpenForReading(from, &in); !opened.ok()) return opened;
  std::vector<char> buffer(kCopyBlock);
  for (;;) {
    std::size_t got = 0;
    if (const Status read = in->Read(buffer.data(), buffer.size(), &got); !read.ok()) return read;
    if (got == 0) return in->Close();
    if (const Status written = out.Append(buffer.data(), got); !written.ok()) return written;
    progress.Advance();
  }
}

// The steps of a restore with the folder held; false once the failure is
// shown.
bool PutBackupInPlace(FileLayer& files, const KnowledgePaths& paths,
                      const std::filesystem::path& name, Progress& progress, ErrorBox& errors,
                      Clock& clock) {
  const std::filesystem::path kopie = paths.directory / kBackupFolderName;
  const std::vector<Backup> backups = ListBackups(files, paths.directory);
  const auto backup =
      std::find_if(backups.begin(), backups.end(), [&](const Backup& b) { return b.name == name; });
  if (backup == backups.end()) {
    errors.ShowError(WithLine(kCannotRestore, kBackupGone), kRestoreCaption);
    return false;
  }
  ReplacingWriter words(files, paths.files[0]);
  ReplacingWriter sentences(files, paths.files[1]);
  ReplacingWriter answers(files, paths.files[2]);
  const std::array<ReplacingWriter*, 3> writers = {&words, &sentences, &answers};
  std::array<std::filesystem::path, 3> replaced;
  progress.SetCaption(kRestoring);
  for (std::size_t i = 0; i < 3; ++i) {
    const std::filesystem::path from = kopie / name / kKnowledgeFileNames[i];
    FileStamp stamp;
    files.Stamp(from, &stamp);
    StartTable(progress, kRestoringTable[i], stamp.size / kCopyBlock + 1);
    if (i == 0) progress.Show();
    Status copied = writers[i]->Create();
    if (copied.ok()) copied = CopyInto(files, from, *writers[i], progress);
    if (copied.ok()) copied = writers[i]->Seal();
    if (!copied.ok()) {
      progress.Close();
      errors.ShowError(WithLine(kCannotRestore, copied.reason()), kRestoreCaption);
      return false;
    }
    replaced[i] = writers[i]->replaced();
  }
  // The set replaced is kept first, so that the restore can be undone.
  std::filesystem::path made;
  bool whole = false;
  Status kept = IsWholeSet(files, replaced, &whole);
  if (kept.ok() && whole)
    kept = KeepAsBackup(files, kopie, Scan(files, kopie), replaced, clock, &made);
  if (!kept.ok()) {
    progress.Close();
    errors.ShowError(WithLine(kCurrentNotKept, kept.reason()), kRestoreCaption);
    return false;
  }
  const PutResult put = PutSavedFilesInPlace(files, paths, writers, false);
  progress.Close();
  if (put.outcome == PutInPlace::kNothingPut) {
    errors.ShowError(WithLine(kCannotRestore, put.reason), kRestoreCaption);
    return false;
  }
  if (put.outcome == PutInPlace::kLeftForLoad) {
    errors.ShowError(
        WithLine(messages::kWriteFailed, messages::Joined(put.reason, messages::kLeftForLoad)),
        kRestoreCaption);
  }
  // The backup restored from stays too: a restore takes nothing from the list
  // the user chose from.
  if (!made.empty()) Prune(files, kopie, {made, name}, backup->size);
  return true;
}

}  // namespace

std::vector<Backup> ListBackups(FileLayer& files, const std::filesystem::path& directory) {
  // Only a folder of its own: a kopie that is a link leads elsewhere.
  std::vector<std::filesystem::path> folders;
  if (!files.ListFolders(directory, &folders).ok() ||
      std::find(folders.begin(), folders.end(), kBackupFolderName) == folders.end()) {
    return {};
  }
  std::vector<Backup> backups;
  for (const Found& f : Scan(files, directory / kBackupFolderName)) {
    if (f.whole) backups.push_back(f.backup);
  }
  return backups;
}

Status KeepDailyBackup(FileLayer& files, const std::filesystem::path& directory,
                       const std::array<std::filesystem::path, 3>& replaced, std::uint64_t size,
                       Clock& clock, bool* kept) {
  *kept = false;
  bool whole = false;
  if (const Status looked = IsWholeSet(files, replaced, &whole); !looked.ok() || !whole) {
    return looked;
  }
  const std::filesystem::path kopie = directory / kBackupFolderName;
  if (const Status made = files.MakeFolder(kopie); !made.ok()) return made;
  const std::vector<Found> found = Scan(files, kopie);
  const Day today = clock.Today();
  if (std::any_of(found.begin(), found.end(),
                  [&](const Found& f) { return f.whole && f.backup.day == today; })) {
    return {};
  }
  std::filesystem::path made;
  if (const Status status = KeepAsBackup(files, kopie, found, replaced, clock, &made);
      !status.ok()) {
    return status;
  }
  *kept = true;
  Prune(files, kopie, {made}, size);
  return {};
}

bool RestoreBackup(FileLayer& files, const std::filesystem::path& directory,
                   const std::filesystem::path& name, Progress& progress, ErrorBox& errors,
                   Clock& clock) {
  HeldError held;
  bool restored = false;
  const KnowledgePaths paths(directory);
  {
    std::unique_ptr<FolderLock> lock;
    if (FolderBusy(lock, files, directory, Access::kWrite, kCannotRestore, kRestoreCaption,
                   errors)) {
      return false;
    }
    restored = PutBackupInPlace(files, paths, name, progress, held, clock);
    RemoveLeftovers(files, paths);
  }
  held.ShowIn(errors);
  return restored;
}

}  // namespace gadak
