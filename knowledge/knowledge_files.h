// Saving and loading the three knowledge files "slowa.dat", "zdania.dat" and
// "odpwdz.dat" in `directory`. Both report progress and failures through the
// interfaces they are handed, and stop at the first failure.
#pragma once

#include <filesystem>

#include "engine/tables.h"
#include "knowledge/clock.h"
#include "knowledge/file_layer.h"
#include "knowledge/loaded_files.h"
#include "knowledge/reporting.h"

namespace gadak {

// The names of the three files in their folder: words, sentences, answers.
inline constexpr const char* kKnowledgeFileNames[] = {"slowa.dat", "zdania.dat", "odpwdz.dat"};

// Writes the three files from the tables; the tables stay unchanged. The three
// are replaced as one (see save_journal.h): after a failure or an
// interruption the next load reads either all previous or all new contents.
// When a failure leaves the new files written but not all in place, the
// message says so, and the next load puts them in place. A file whose permission
// bits make it read-only is never replaced. The folder is locked meanwhile;
// a folder another copy of the program holds, or whose lock file cannot be
// made or used, is reported and left alone.
// Before anything is replaced, `loaded` asks through `question` about files
// its tables do not hold (see LoadedFiles::ClearToSave), and afterwards it
// remembers what was written. The first save of a day on `clock` keeps the
// set it replaces as a backup (see backups.h); a backup that cannot be made
// is shown once the save is done, and never stops it. True when all three
// files are on the disk; false once a failure of the save is shown or when
// the user declined.
bool SaveKnowledge(const Engine& engine, LoadedFiles& loaded,
                   const std::filesystem::path& directory, Progress& progress, ErrorBox& errors,
                   Question& question, FileLayer& files = DefaultFileLayer(),
                   Clock& clock = SystemClock());

// When LoadKnowledge builds the indexes: before it returns, or on a second
// thread afterwards, while the tables can already be read and saved (see
// Engine::ReplaceTablesIndexingMeanwhile).
enum class Indexing { kBeforeReturning, kMeanwhile };

// Replaces the tables with the files' contents, as far as they can be read,
// after finishing what a save cut short left to do; a read-only file counts as
// one that cannot be opened. Loading stops at the
// first file that fails; that file and every later one are given a second
// name ending in ".uszkodzony" before any save can replace them, and the
// message says so, or says that a file could not be kept. A file too large
// for memory is refused with a message. `loaded` remembers what was read. A
// folder another copy holds, or whose lock file cannot be used, is reported
// and the tables and `loaded` stay; where no lock file can be made (a missing
// folder, one this user may not write in) the files are read unlocked.
// Afterwards the word table holds at least the empty word, every answer entry
// is whole, and `ostatnie` is 0. False when the folder was busy and nothing
// was read: the files may then hold knowledge these tables lack. Indexing
// meanwhile, running out of memory for the indexes is met by the first wait
// for them instead (Engine::WaitForIndexes), and the tables stay.
bool LoadKnowledge(Engine& engine, LoadedFiles& loaded, const std::filesystem::path& directory,
                   Progress& progress, ErrorBox& errors, FileLayer& files = DefaultFileLayer(),
                   Indexing indexing = Indexing::kBeforeReturning);

}  // namespace gadak
