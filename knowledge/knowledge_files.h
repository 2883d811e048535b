// Saving and loading the three knowledge files "slowa.dat", "zdania.dat" and
// "odpwdz.dat" in `directory`. Both report progress and failures through the
// interfaces they are handed, and stop at the first failure.
#pragma once

#include <filesystem>

#include "engine/tables.h"
#include "knowledge/file_layer.h"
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
// a folder another copy of the program holds is reported and left alone.
// True when all three files are on the disk; false once a failure is shown.
bool SaveKnowledge(const Engine& engine, const std::filesystem::path& directory, Progress& progress,
                   ErrorBox& errors, FileLayer& files = DefaultFileLayer());

// Replaces the tables with the files' contents, as far as they can be read,
// after finishing what a save cut short left to do; a
// read-only file counts as one that cannot be opened. A file that exists but
// fails to load is given a second name ending in ".uszkodzony" before any
// save can replace it, and the message says so. A file too large for memory
// is refused with a message. A folder another copy holds is reported and the
// tables stay. Afterwards the word table holds at least the empty word, every
// answer entry is whole, and `ostatnie` is 0. False when the folder was busy
// and nothing was read: the files may then hold knowledge these tables lack.
bool LoadKnowledge(Engine& engine, const std::filesystem::path& directory, Progress& progress,
                   ErrorBox& errors, FileLayer& files = DefaultFileLayer());

}  // namespace gadak
