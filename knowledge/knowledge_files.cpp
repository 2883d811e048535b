#include "knowledge/knowledge_files.h"

#include <array>
#include <cstdint>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "knowledge/backups.h"
#include "knowledge/failure_reasons.h"
#include "knowledge/file_messages.h"
#include "knowledge/knowledge_lock.h"
#include "knowledge/knowledge_messages.h"
#include "knowledge/knowledge_paths.h"
#include "knowledge/leftovers.h"
#include "knowledge/record_files.h"
#include "knowledge/record_format.h"
#include "knowledge/save_journal.h"
#include "knowledge/table_progress.h"

namespace gadak {
namespace {

using messages::kCannotCreateTable;
using messages::kCannotOpenTable;
using messages::kLoadingTable;
using messages::kReadFailed;
using messages::kSaveCaption;
using messages::kSavingTable;
using messages::kWriteFailed;
using messages::LoadFailure;
using messages::WithLine;
const std::string_view& kLoadCaption = messages::kReadCaption;

// ---- Saving ----

// Creates and fills file `index` (words, sentences, answers), leaving it
// sealed beside its target; false once the failure is shown.
template <typename Write>
bool SaveFile(ReplacingWriter& out, std::size_t index, std::size_t count, Progress& progress,
              ErrorBox& errors, Write write) {
  if (const Status created = out.Create(); !created.ok()) {
    errors.ShowError(WithLine(kCannotCreateTable[index], created.reason()), kSaveCaption);
    return false;
  }
  progress.SetCaption(messages::kSaving);
  StartTable(progress, kSavingTable[index], count);
  if (index == 0) progress.Show();
  Status written = write(out);
  if (written.ok()) written = out.Seal();
  if (!written.ok()) {
    errors.ShowError(WithLine(kWriteFailed, written.reason()), kSaveCaption);
    return false;
  }
  return true;
}

// Puts the three sealed files in place, giving the files they replace second
// names with `release`; false once the failure is shown. `*released` is set to
// those names.
bool PutFilesInPlace(FileLayer& files, const KnowledgePaths& paths,
                     const std::array<ReplacingWriter*, 3>& writers, bool release, ErrorBox& errors,
                     std::vector<std::filesystem::path>* released) {
  PutResult put = PutSavedFilesInPlace(files, paths, writers, release);
  *released = std::move(put.released);
  if (put.outcome == PutInPlace::kNothingPut) {
    errors.ShowError(WithLine(kWriteFailed, put.reason), kSaveCaption);
  } else if (put.outcome == PutInPlace::kLeftForLoad) {
    errors.ShowError(WithLine(kWriteFailed, messages::Joined(put.reason, messages::kLeftForLoad)),
                     kSaveCaption);
  }
  return put.outcome == PutInPlace::kDone;
}

// Writes the three files beside their targets, keeps the day's backup and
// puts them in place; false once the failure is shown. `*backup` is why the
// backup could not be made; `*released` names the second names of the files
// replaced, left for the caller to remove. Every temporary file it made is in
// place, the journal's, or removed by the time it returns.
bool WriteAndPutInPlace(const Engine& engine, FileLayer& files, const KnowledgePaths& paths,
                        Progress& progress, ErrorBox& errors, Clock& clock, Status* backup,
                        std::vector<std::filesystem::path>* released) {
  ReplacingWriter words(files, paths.files[0]);
  ReplacingWriter sentences(files, paths.files[1]);
  ReplacingWriter answers(files, paths.files[2]);
  if (!SaveFile(words, 0, engine.slowa.size(), progress, errors,
                [&](ReplacingWriter& out) { return WriteWords(out, engine.slowa, progress); }) ||
      !SaveFile(
          sentences, 1, engine.zdania.size(), progress, errors,
          [&](ReplacingWriter& out) { return WriteSentences(out, engine.zdania, progress); }) ||
      !SaveFile(answers, 2, engine.odpowiedzi.size(), progress, errors, [&](ReplacingWriter& out) {
        return WriteAnswers(out, engine.odpowiedzi, progress);
      })) {
    return false;
  }
  // Kept once the new files are sealed on the disk, so that a copy which
  // fills the disk cannot cost the save its files, and before the renames
  // take the old files' names away.
  bool backed_up = false;
  *backup = KeepDailyBackup(files, paths.directory,
                            {words.replaced(), sentences.replaced(), answers.replaced()},
                            words.size() + sentences.size() + answers.size(), clock, &backed_up);
  // A backup made now already holds the replaced set by second names.
  return PutFilesInPlace(files, paths, {&words, &sentences, &answers}, !backed_up, errors,
                         released);
}

// ---- Loading ----

// Null when the file is missing, read-only or of unknown size: any of these
// means it cannot be loaded.
std::unique_ptr<ReadableFile> OpenForLoading(FileLayer& files, const std::filesystem::path& path,
                                             std::uint64_t* size) {
  std::unique_ptr<ReadableFile> file;
  if (!files.MayReplace(path).ok() || !files.OpenForReading(path, &file).ok() ||
      !file->Size(size).ok()) {
    return nullptr;
  }
  return file;
}

// Opens file `index` (words, sentences, answers) and hands it to read(file,
// record count); true when it was read whole, else `*failure` says why. The
// first file also brings up the progress window.
template <typename Read>
bool LoadFile(FileLayer& files, const std::filesystem::path& path, std::size_t index,
              std::size_t record_size, Progress& progress, LoadFailure* failure, Read read) {
  std::uint64_t size = 0;
  std::unique_ptr<ReadableFile> file = OpenForLoading(files, path, &size);
  if (file == nullptr) {
    *failure = {kCannotOpenTable[index], {}};
    return false;
  }
  const std::uint64_t count = size / record_size;
  if (index == 0) progress.SetCaption(messages::kLoading);
  StartTable(progress, kLoadingTable[index], count);
  if (index == 0) progress.Show();
  std::string_view reason;
  bool loaded = false;
  if (count > kMaxRecords) {
    reason = messages::kTooBig;
  } else {
    try {
      loaded = read(*file, count) && file->Close().ok();
    } catch (const std::bad_alloc&) {
      reason = reasons::kNoMemory;
    }
  }
  if (!loaded) *failure = {kReadFailed, reason};
  return loaded;
}

// The steps of loading, stopping at the first failure; LoadKnowledge puts
// the tables right on every way out. Returns how many files, in order, were
// read whole.
std::size_t LoadTables(Tables& tables, const std::array<std::filesystem::path, 3>& from,
                       Progress& progress, FileLayer& files, LoadFailure* failure) {
  if (!LoadFile(files, from[0], 0, kWordRecordSize, progress, failure,
                [&](ReadableFile& file, std::uint64_t count) {
                  return ReadWords(file, count, tables.slowa, progress);
                })) {
    if (failure->text == kCannotOpenTable[0]) tables.slowa.resize(1);
    return 0;
  }
  if (!LoadFile(files, from[1], 1, kSentenceRecordSize, progress, failure,
                [&](ReadableFile& file, std::uint64_t count) {
                  return ReadSentences(file, count, tables.zdania, progress);
                })) {
    return 1;
  }
  if (!LoadFile(files, from[2], 2, kAnswerRecordSize, progress, failure,
                [&](ReadableFile& file, std::uint64_t count) {
                  return ReadAnswers(file, count, tables.odpowiedzi, progress);
                })) {
    return 2;
  }
  progress.Close();
  return 3;
}

}  // namespace

bool SaveKnowledge(const Engine& engine, LoadedFiles& loaded,
                   const std::filesystem::path& directory, Progress& progress, ErrorBox& errors,
                   Question& question, FileLayer& files, Clock& clock) {
  loaded.released.Wait();
  HeldError held;
  bool saved = false;
  Status backup;
  std::vector<std::filesystem::path> released;
  const KnowledgePaths paths(directory);
  {
    std::unique_ptr<FolderLock> lock;
    if (FolderBusy(lock, files, directory, Access::kWrite, kCannotCreateTable[0], kSaveCaption,
                   errors)) {
      return false;
    }
    // Asked with the folder held, so that the answer is about the files as
    // they stay until they are replaced.
    if (!loaded.ClearToSave(files, paths, question, held)) {
      lock.reset();
      held.ShowIn(errors);
      return false;
    }
    saved = WriteAndPutInPlace(engine, files, paths, progress, held, clock, &backup, &released);
    RemoveLeftovers(files, paths, released);
    loaded.Saved(files, paths);
    if (saved) progress.Close();
  }
  // Past the lock: the names are this save's own, which no other save makes.
  loaded.released.Remove(files, std::move(released));
  // A failure of the save says more than the backup's, and is shown alone.
  if (saved && !backup.ok()) {
    held.ShowError(WithLine(messages::kBackupMissing, backup.reason()), messages::kBackupCaption);
  }
  held.ShowIn(errors);
  return saved;
}

bool LoadKnowledge(Engine& engine, LoadedFiles& loaded, const std::filesystem::path& directory,
                   Progress& progress, ErrorBox& errors, FileLayer& files, Indexing indexing) {
  loaded.released.Wait();
  HeldError held;
  // Taken out and put back whole, so that a reload reuses what the tables hold
  // and the indexes are rebuilt once, whatever the files held.
  Tables tables = engine.TakeTables();
  bool busy = false;
  const KnowledgePaths paths(directory);
  {
    std::unique_ptr<FolderLock> lock;
    busy =
        FolderBusy(lock, files, directory, Access::kRead, kCannotOpenTable[0], kLoadCaption, held);
    if (!busy) {
      LoadFailure failure;
      const std::size_t whole =
          LoadTables(tables, FinishSavedFiles(files, paths), progress, files, &failure);
      // Before the lock goes, so that no save comes between: every file not
      // read whole is kept before a save could replace it with less.
      const auto kept = loaded.Loaded(files, paths, whole);
      // Only a held folder is cleaned: unheld, another user's save may be
      // writing there.
      if (lock != nullptr) RemoveLeftovers(files, paths);
      if (whole < LoadedFiles::kFiles) {
        held.ShowError(messages::LoadMessage(failure, kept, whole), kLoadCaption);
      }
    }
  }
  // Every way out of loading passes here. The empty word keeps its place, and
  // the sentence said last is forgotten, as a shorter sentence table may no
  // longer hold it.
  if (tables.slowa.empty()) tables.slowa.push_back(slowo{});
  try {
    if (indexing == Indexing::kMeanwhile) {
      engine.ReplaceTablesIndexingMeanwhile(std::move(tables));
    } else {
      engine.ReplaceTables(std::move(tables));
    }
  } catch (const std::bad_alloc&) {
    // The tables fit but their indexes do not, so the tables cannot be used:
    // every file is kept before a save could replace it with nothing.
    const auto kept = loaded.Loaded(files, paths, 0);
    engine.ReplaceTables({{slowo{}}, {}, {}});
    held.ShowError(messages::LoadMessage({kReadFailed, reasons::kNoMemory}, kept, 0), kLoadCaption);
  }
  engine.ostatnie = 0;
  held.ShowIn(errors);
  return !busy;
}

}  // namespace gadak
