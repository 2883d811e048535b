// Earlier knowledge kept beside the files, in "kopie/RRRR-MM-DD/", so that a
// mistaken forget or a day of teaching the wrong file can be undone.
//
// Before the first save of a day replaces the three files, the set it
// replaces is kept in a folder named for that day. It is kept as second links
// to the very files the save renames its new ones over, which costs no
// writing where the file system has links; a copy is made only where it has
// none. That is safe only because no save ever writes into a knowledge file
// in place: each writes a new file beside it and renames it over (see
// record_files.h), so the kept link still holds the old contents.
//
// A restore puts a kept set back, and keeps the set it replaces the same way,
// in today's folder or, when today already has one, in "RRRR-MM-DD.2" and
// on, so that it can be undone.
//
// What stays after each backup: the backups of the seven latest days, and of
// those only as many, newest first, as take together at most three times the
// size of the knowledge in place; the newest always stays, and after a
// restore the backup it came from. A folder without all three files is no
// backup and goes.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <vector>

#include "knowledge/clock.h"
#include "knowledge/file_layer.h"
#include "knowledge/reporting.h"

namespace gadak {

inline constexpr const char* kBackupFolderName = "kopie";
inline constexpr std::size_t kBackupDays = 7;
inline constexpr std::uint64_t kBackupSizeFactor = 3;

struct Backup {
  std::filesystem::path name;  // the folder's name in kopie
  Day day;
  int number = 1;          // 1 for the day's own folder, 2 and on for later ones
  std::uint64_t size = 0;  // of its three files, in bytes
};

// The backups in `directory`'s kopie that hold all three files, newest first;
// empty when there are none, and when kopie is a link or cannot be read.
std::vector<Backup> ListBackups(FileLayer& files, const std::filesystem::path& directory);

// Called by a save with the folder locked, once its new files are sealed and
// before they are renamed over `replaced` (the words, sentences and answers
// files the renames go over). When today has no backup yet and all three
// files are there, keeps them in a new one, then removes the backups the
// rule no longer keeps, `size` being the size of the new knowledge; `*kept`
// says whether it kept them. A failure comes back with the reason; whatever
// was made of the new backup is removed, and the save goes on.
Status KeepDailyBackup(FileLayer& files, const std::filesystem::path& directory,
                       const std::array<std::filesystem::path, 3>& replaced, std::uint64_t size,
                       Clock& clock, bool* kept);

// Puts the backup `name` of `directory`'s kopie in place of the three files,
// as one (see save_journal.h), with the folder locked; the set it replaces is
// kept first as a backup of today, and without that nothing is restored. The
// progress window shows the copying. True when the backup's files are in
// place, or written beside and put in place by the next load; false once a
// failure is shown.
bool RestoreBackup(FileLayer& files, const std::filesystem::path& directory,
                   const std::filesystem::path& name, Progress& progress, ErrorBox& errors,
                   Clock& clock = SystemClock());

}  // namespace gadak
