// Putting the three knowledge files in place as one: the answers name
// sentences by number and forgetting renumbers them, so a new sentence file
// beside an old answer file would load without a word and answer wrongly.
//
// A save first writes each new file to a temporary file beside the one it
// replaces. Then it writes the journal "gadak.zapis" into the knowledge
// folder, naming the three temporary files and their sizes, and only then
// renames them over their targets, one after the other. The journal goes
// once all three are in place. A journal left behind by a stop between the
// renames is finished by the next load, before anything is read. No journal
// means there is nothing to finish; a damaged journal was never acted on and
// is dropped. A journal the folder's files no longer match is left alone,
// with every file it names, until the next save supersedes it.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "knowledge/file_layer.h"
#include "knowledge/knowledge_paths.h"
#include "knowledge/record_files.h"

namespace gadak {

inline constexpr const char* kJournalName = "gadak.zapis";

// One file the journal puts in place: the name of its temporary file, in the
// folder of the file it replaces, and that file's size in bytes.
struct JournalEntry {
  std::string temporary;  // a file name, UTF-8
  std::uint64_t size = 0;
};
using Journal = std::array<JournalEntry, 3>;  // words, sentences, answers

// The journal's bytes: a mark, the three entries, and a checksum over them
// all, so that a journal cut short or damaged is never taken for one.
std::string JournalBytes(const Journal& journal);

enum class PutInPlace {
  kDone,         // all three files are new, on the disk
  kNothingPut,   // all three files are as before the save
  kLeftForLoad,  // the new files are on the disk; the next load puts them in place
};

struct PutResult {
  PutInPlace outcome;
  std::string reason;  // the file layer's reason for the failure, when there was one
  // For kDone: the second names that hold the replaced files (see
  // released_files.h), for the caller to remove.
  std::vector<std::filesystem::path> released = {};
};

// Puts the three sealed temporary files of `writers` (words, sentences,
// answers) in place over their files in the folder, through the journal.
// Called with the folder locked. A journal an earlier save left unfinished
// is superseded, and its temporary files removed, once the new journal is on
// the disk. With `release`, each replaced file in the knowledge folder is
// given a second name first where a link can be made; a failure of that
// changes nothing else.
PutResult PutSavedFilesInPlace(FileLayer& files, const KnowledgePaths& paths,
                               const std::array<ReplacingWriter*, 3>& writers, bool release);

// Finishes what a journal in the folder says, before the knowledge is read:
// renames the temporary files still there over their targets, or drops a
// damaged journal. Called with the folder locked. Returns the file each table
// must be read from: its file in the folder, or, when a rename cannot be made
// now (another program holds the target open), the temporary file holding its
// new contents; the journal then stays, for the next load or save to finish.
std::array<std::filesystem::path, 3> FinishSavedFiles(FileLayer& files,
                                                      const KnowledgePaths& paths);

// The names of the temporary files that a journal still standing in the
// folder names, which nothing but finishing or superseding it may
// remove; empty when there is no journal. Null when a journal is there that
// cannot be read or made sense of now: what it needs is then unknown.
std::optional<std::vector<std::filesystem::path>> NamedByJournal(FileLayer& files,
                                                                 const KnowledgePaths& paths);

}  // namespace gadak
