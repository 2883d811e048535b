#include "knowledge/knowledge_files.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "engine/code_page.h"
#include "engine/large_pages.h"
#include "knowledge/coding.h"
#include "knowledge/failure_reasons.h"
#include "knowledge/file_messages.h"
#include "knowledge/record_files.h"
#include "knowledge/save_journal.h"

namespace gadak {
namespace {

constexpr std::size_t kWordRecordSize = 1 + kMaxWordLength;
constexpr std::size_t kSentenceRecordSize = 4 * kSlotCount;
constexpr std::size_t kAnswerRecordSize = 4;

constexpr const char* kWordsFile = kKnowledgeFileNames[0];
constexpr const char* kSentencesFile = kKnowledgeFileNames[1];
constexpr const char* kAnswersFile = kKnowledgeFileNames[2];

// The texts shown to the user.
using messages::kSaveCaption;
constexpr std::string_view kCannotCreateWords = "Nie udało się utworzyc pliku z listą słów!"_cp1250;
constexpr std::string_view kCannotCreateSentences =
    "Nie udało się utworzyc pliku z definicją zdań!"_cp1250;
constexpr std::string_view kCannotCreateAnswers =
    "Nie udało się utworzyc pliku z definicją odpowiedzi!"_cp1250;
using messages::kSaving;
using messages::kWriteFailed;
constexpr std::string_view kSavingWords = "Zapisywanie bazy słów ... "_cp1250;
constexpr std::string_view kSavingSentences = "Zapisywanie bazy zdań ... "_cp1250;
constexpr std::string_view kSavingAnswers = "Zapisywanie bazy odpowiedzi ... "_cp1250;
// A second line under kWriteFailed when the new files are written but not all
// in place.
constexpr std::string_view kLeftForLoad =
    "nowa wiedza jest zapisana obok i zostanie wstawiona na miejsce przy następnym wczytaniu"_cp1250;

const std::string_view& kLoadCaption = messages::kReadCaption;
constexpr std::string_view kCannotOpenWords = "Nie udało się otworzyc pliku z listą słów!"_cp1250;
constexpr std::string_view kCannotOpenSentences =
    "Nie udało się otworzyc pliku z definicją zdań!"_cp1250;
constexpr std::string_view kCannotOpenAnswers =
    "Nie udało się otworzyc pliku z definicją odpowiedzi!"_cp1250;
constexpr std::string_view kReadFailed = "Błąd podczas wczytywania pliku!"_cp1250;
constexpr std::string_view kLoading = "Wczytywanie ... "_cp1250;
constexpr std::string_view kLoadingWords = "Wczytywanie bazy słów ... "_cp1250;
constexpr std::string_view kLoadingSentences = "Wczytywanie bazy zdań ... "_cp1250;
constexpr std::string_view kLoadingAnswers = "Wczytywanie bazy odpowiedzi ... "_cp1250;

// Second lines under the messages above.
constexpr std::string_view kFolderBusy =
    "folder wiedzy jest zajęty przez inną kopię GADAKA, spróbuj za chwilę"_cp1250;
// Followed by what keeps the lock file from locking the folder.
constexpr std::string_view kFolderBusyBecause = "folder wiedzy jest zajęty: "_cp1250;
constexpr std::string_view kTooBig = "plik jest zbyt duży"_cp1250;
using reasons::kNoMemory;

using messages::WithLine;

// Holds the one failure a routine reports until the folder is unlocked, so
// that a message box waiting for the user never keeps the other copy out.
class HeldError final : public ErrorBox {
 public:
  void ShowError(std::string_view text, std::string_view caption) override {
    text_ = text;
    caption_ = caption;
    held_ = true;
  }
  void ShowIn(ErrorBox& errors) const {
    if (held_) errors.ShowError(text_, caption_);
  }

 private:
  std::string text_, caption_;
  bool held_ = false;
};

void StartTable(Progress& progress, std::string_view label, std::uint64_t maximum) {
  progress.SetLabel(label);
  progress.SetPosition(0);
  progress.SetMaximum(static_cast<std::int64_t>(maximum));
}

// ---- Saving ----

void EncodeWord(const slowo& word, char* record) {
  // The bytes past the length go out as they stand, as the format keeps them.
  record[0] = static_cast<char>(word.length);
  std::memcpy(record + 1, word.chars.data(), kMaxWordLength);
}

void EncodeSentence(const Tzdanie& sentence, char* record) {
  for (std::size_t k = 0; k < kSlotCount; ++k) PutFixed32(record + 4 * k, sentence[k]);
}

template <std::size_t kRecordSize, typename Table, typename Encode>
bool WriteRecords(ReplacingWriter& out, const Table& table, Progress& progress, Encode encode) {
  char record[kRecordSize];
  for (const auto& item : table) {
    encode(item, record);
    if (!out.Append(record, kRecordSize)) return false;
    progress.Advance();
  }
  return true;
}

bool WriteAnswers(ReplacingWriter& out, const AnswerTable& table, Progress& progress) {
  for (const AnswerEntry entry : table) {
    // One check for the whole entry: after a failed write the writer refuses
    // the rest, so nothing of the entry is written past the failure.
    bool written = out.AppendFixed32(entry.zdanie);
    written = out.AppendFixed32(static_cast<std::uint32_t>(entry.odp.size())) && written;
    for (std::uint32_t value : entry.odp) written = out.AppendFixed32(value) && written;
    if (!written) return false;
    progress.Advance();
  }
  return true;
}

// Creates and fills one file, leaving it sealed beside its target; false once
// the failure is shown.
template <typename Write>
bool SaveFile(FileLayer& files, ReplacingWriter& out, std::string_view cannot_create,
              std::string_view label, std::size_t count, bool first, Progress& progress,
              ErrorBox& errors, Write write) {
  if (!out.Create()) {
    errors.ShowError(WithLine(cannot_create, files.FailureReason()), kSaveCaption);
    return false;
  }
  progress.SetCaption(kSaving);
  StartTable(progress, label, count);
  if (first) progress.Show();
  if (!write(out) || !out.Seal()) {
    errors.ShowError(WithLine(kWriteFailed, files.FailureReason()), kSaveCaption);
    return false;
  }
  return true;
}

// ---- Loading ----

// Null when the file is missing, read-only or of unknown size: any of these
// means it cannot be loaded.
std::unique_ptr<ReadableFile> OpenForLoading(FileLayer& files, const std::filesystem::path& path,
                                             std::uint64_t* size) {
  if (files.IsReadOnly(path)) return nullptr;
  std::unique_ptr<ReadableFile> file = files.OpenForReading(path);
  if (file == nullptr || !file->Size(size)) return nullptr;
  return file;
}

// The word and sentence records lie in memory as in the file (the sentences'
// numbers on a little-endian host), so the file is read straight into the
// table a chunk at a time, and `settle` then puts each record as the table
// must hold it.
static_assert(sizeof(slowo) == kWordRecordSize && std::is_trivially_copyable_v<slowo>);
static_assert(sizeof(Tzdanie) == kSentenceRecordSize && std::is_trivially_copyable_v<Tzdanie>);

void SettleWord(slowo& word) {
  // A longer length can only come from a damaged file; held as 20, it can
  // never make a reader step past the 20 characters.
  word.length = std::min<std::uint8_t>(word.length, kMaxWordLength);
}

void SettleSentence(Tzdanie& sentence) {
  if constexpr (std::endian::native != std::endian::little) {
    for (std::uint32_t& slot : sentence) slot = GetFixed32(reinterpret_cast<const char*>(&slot));
  }
}

// Small enough to stay in the processor's cache between being cleared and
// being read into, large enough that the file layer is called a few hundred
// times for a million sentences.
constexpr std::size_t kChunkBytes = 256 * 1024;

// Replaces `table` with `count` records; on a failed read it keeps those read
// whole.
template <typename Item, typename Settle>
bool ReadRecords(ReadableFile& file, std::uint64_t count, GrowingTable<Item>& table,
                 Progress& progress, Settle settle) {
  // `count` comes from the file's size, so this is never more than the file holds.
  const std::span<Item> items = table.Fill(count);
  constexpr std::size_t kChunk = kChunkBytes / sizeof(Item);
  for (std::size_t at = 0; at < count;) {
    const std::size_t n = std::min<std::uint64_t>(count - at, kChunk);
    std::size_t got = 0;
    const bool read = ReadWhole(file, reinterpret_cast<char*>(&items[at]), n * sizeof(Item), &got);
    for (const std::size_t end = at + got / sizeof(Item); at < end; ++at) {
      settle(items[at]);
      progress.Advance();
    }
    if (!read) {
      table.resize(at);
      return false;
    }
  }
  return true;
}

// Walks the entries over `records` 4-byte values, of which the first
// `available` are at `values`, calling visit(zdanie, count, values of the
// entry, how many of them are in) for each entry whose sentence and count are
// in. False at the first entry not read whole, and at a count beyond the file.
template <typename Visit>
bool WalkEntries(const char* values, std::uint64_t records, std::uint64_t available, Visit visit) {
  std::uint64_t at = 0;
  while (records > 0) {
    if (records < 2 || available - at < 2) return false;
    const std::uint32_t zdanie = GetFixed32(values + 4 * at);
    const std::uint32_t count = GetFixed32(values + 4 * at + 4);
    at += 2;
    records -= 2;
    // A count beyond what is left is damage: sizing a list from it could ask
    // for gigabytes.
    if (count > records) return false;
    records -= count;
    const std::uint64_t in = std::min<std::uint64_t>(count, available - at);
    visit(zdanie, count, values + 4 * at, in);
    if (in < count) return false;
    at += count;
  }
  return true;
}

// Replaces `table` with the file's entries. An entry the file cuts short is
// reported as a failure and left out, so every entry held is whole. The file is
// read whole first, so that the answers can be counted and their array sized
// once instead of regrown; the table needs at least that much memory anyway.
bool ReadAnswers(ReadableFile& file, std::uint64_t records, AnswerTable& table,
                 Progress& progress) {
  const auto bytes = std::make_unique_for_overwrite<char[]>(records * kAnswerRecordSize);
  AdviseLargePages(bytes.get(), records * kAnswerRecordSize);
  std::size_t got = 0;
  const bool read = ReadWhole(file, bytes.get(), records * kAnswerRecordSize, &got);
  const std::uint64_t available = got / kAnswerRecordSize;

  std::size_t answers = 0;
  WalkEntries(bytes.get(), records, available,
              [&](std::uint32_t, std::uint32_t count, const char*, std::uint64_t in) {
                if (in == count) answers += count;
              });
  // A reload reuses what the table has allocated.
  table.clear();
  table.Reserve(answers);
  std::vector<std::uint32_t> list;
  const bool walked = WalkEntries(
      bytes.get(), records, available,
      [&](std::uint32_t zdanie, std::uint32_t count, const char* values, std::uint64_t in) {
        // As when the values are read one by one: the entry advances once, and
        // once per value whether or not the value could be read.
        for (std::uint64_t i = 0; i <= count; ++i) progress.Advance();
        if (in < count) return;
        list.resize(count);
        for (std::uint32_t i = 0; i < count; ++i) list[i] = GetFixed32(values + 4 * i);
        table.push_back(zdanie, list);
      });
  return read && walked;
}

std::string Joined(std::string_view reason, const std::string& kept) {
  if (reason.empty() || kept.empty()) return std::string(reason) + kept;
  return std::string(reason) + "; " + kept;
}

// A table's indices are 32-bit: a file of more records cannot be loaded.
constexpr std::uint64_t kMaxRecords = UINT32_MAX;

// Why loading stopped: the message and its reason, if any.
struct LoadFailure {
  std::string_view text;
  std::string_view reason;
};

// Opens one file and hands it to read(file, record count); true when it was
// read whole, else `*failure` says why. The first file also brings up the
// progress window.
template <typename Read>
bool LoadFile(FileLayer& files, const std::filesystem::path& path, std::string_view cannot_open,
              std::string_view label, std::size_t record_size, bool first, Progress& progress,
              LoadFailure* failure, Read read) {
  std::uint64_t size = 0;
  std::unique_ptr<ReadableFile> file = OpenForLoading(files, path, &size);
  if (file == nullptr) {
    *failure = {cannot_open, {}};
    return false;
  }
  const std::uint64_t count = size / record_size;
  if (first) progress.SetCaption(kLoading);
  StartTable(progress, label, count);
  if (first) progress.Show();
  std::string_view reason;
  bool loaded = false;
  if (count > kMaxRecords) {
    reason = kTooBig;
  } else {
    try {
      loaded = read(std::move(file), count);
    } catch (const std::bad_alloc&) {
      reason = kNoMemory;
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
  if (!LoadFile(files, from[0], kCannotOpenWords, kLoadingWords, kWordRecordSize,
                /*first=*/true, progress, failure,
                [&](std::unique_ptr<ReadableFile> file, std::uint64_t count) {
                  return ReadRecords(*file, count, tables.slowa, progress, SettleWord) &&
                         file->Close();
                })) {
    if (failure->text == kCannotOpenWords) tables.slowa.resize(1);
    return 0;
  }

  if (!LoadFile(files, from[1], kCannotOpenSentences, kLoadingSentences, kSentenceRecordSize,
                /*first=*/false, progress, failure,
                [&](std::unique_ptr<ReadableFile> file, std::uint64_t count) {
                  return ReadRecords(*file, count, tables.zdania, progress, SettleSentence) &&
                         file->Close();
                })) {
    return 1;
  }

  if (!LoadFile(files, from[2], kCannotOpenAnswers, kLoadingAnswers, kAnswerRecordSize,
                /*first=*/false, progress, failure,
                [&](std::unique_ptr<ReadableFile> file, std::uint64_t count) {
                  return ReadAnswers(*file, count, tables.odpowiedzi, progress) && file->Close();
                })) {
    return 2;
  }
  progress.Close();
  return 3;
}

// The message of a load that stopped at file `whole`: its failure, then what
// became of it and of every file after it.
std::string LoadMessage(const LoadFailure& failure,
                        const std::array<std::string, LoadedFiles::kFiles>& kept,
                        std::size_t whole) {
  std::string message = WithLine(failure.text, Joined(failure.reason, kept[whole]));
  for (std::size_t i = whole + 1; i < kept.size(); ++i) message = WithLine(message, kept[i]);
  return message;
}

enum class Access { kRead, kWrite };

// Locks the folder, or shows why it cannot; true when the routine must stop.
// A lock file that cannot be used stops both routines: going on unlocked
// would let two saves, or a save and a load, mix their files. A save never
// writes unlocked. A load may read where no lock file can be made, in a
// folder that is missing (the first start: there is nothing to read) or that
// this user may not write in, a read-only disc included: no copy of this user
// can save there meanwhile, and what the load reads can never be saved back
// there without the lock.
bool FolderBusy(std::unique_ptr<FolderLock>& lock, FileLayer& files,
                const std::filesystem::path& directory, Access access, std::string_view text,
                std::string_view caption, ErrorBox& errors) {
  LockRefusal refusal;
  lock = files.LockFolder(directory, &refusal);
  if (lock != nullptr) return false;
  switch (refusal.kind) {
    case LockRefusal::Kind::kHeld:
      errors.ShowError(WithLine(text, kFolderBusy), caption);
      return true;
    case LockRefusal::Kind::kUnusable: {
      std::string line = std::string(kFolderBusyBecause).append(refusal.what);
      if (!refusal.cause.empty()) line.append(" (").append(refusal.cause).append(")");
      errors.ShowError(WithLine(text, line), caption);
      return true;
    }
    case LockRefusal::Kind::kCannotCreate:
      // What creating the save's first file would say.
      if (access == Access::kWrite) errors.ShowError(WithLine(text, refusal.cause), caption);
      return access == Access::kWrite;
  }
  return true;
}

}  // namespace

bool SaveKnowledge(const Engine& engine, LoadedFiles& loaded,
                   const std::filesystem::path& directory, Progress& progress, ErrorBox& errors,
                   Question& question, FileLayer& files) {
  HeldError held;
  bool saved = false;
  {
    std::unique_ptr<FolderLock> lock;
    if (FolderBusy(lock, files, directory, Access::kWrite, kCannotCreateWords, kSaveCaption,
                   errors)) {
      return false;
    }
    // Asked with the folder held, so that the answer is about the files as
    // they stay until they are replaced.
    if (!loaded.ClearToSave(files, directory, question, held)) {
      lock.reset();
      held.ShowIn(errors);
      return false;
    }
    ReplacingWriter words(files, directory / kWordsFile);
    ReplacingWriter sentences(files, directory / kSentencesFile);
    ReplacingWriter answers(files, directory / kAnswersFile);
    saved =
        SaveFile(files, words, kCannotCreateWords, kSavingWords, engine.slowa.size(),
                 /*first=*/true, progress, held,
                 [&](ReplacingWriter& out) {
                   return WriteRecords<kWordRecordSize>(out, engine.slowa, progress, EncodeWord);
                 }) &&
        SaveFile(files, sentences, kCannotCreateSentences, kSavingSentences, engine.zdania.size(),
                 /*first=*/false, progress, held,
                 [&](ReplacingWriter& out) {
                   return WriteRecords<kSentenceRecordSize>(out, engine.zdania, progress,
                                                            EncodeSentence);
                 }) &&
        SaveFile(files, answers, kCannotCreateAnswers, kSavingAnswers, engine.odpowiedzi.size(),
                 /*first=*/false, progress, held, [&](ReplacingWriter& out) {
                   return WriteAnswers(out, engine.odpowiedzi, progress);
                 });
    if (saved) {
      const PutResult put = PutSavedFilesInPlace(files, directory, {&words, &sentences, &answers});
      saved = put.outcome == PutInPlace::kDone;
      if (put.outcome == PutInPlace::kNothingPut) {
        held.ShowError(WithLine(kWriteFailed, put.reason), kSaveCaption);
      } else if (put.outcome == PutInPlace::kLeftForLoad) {
        held.ShowError(WithLine(kWriteFailed, Joined(put.reason, std::string(kLeftForLoad))),
                       kSaveCaption);
      }
    }
    loaded.Saved(files, directory);
    if (saved) progress.Close();
  }
  held.ShowIn(errors);
  return saved;
}

bool LoadKnowledge(Engine& engine, LoadedFiles& loaded, const std::filesystem::path& directory,
                   Progress& progress, ErrorBox& errors, FileLayer& files) {
  HeldError held;
  // Taken out and put back whole, so that a reload reuses what the tables hold
  // and the indexes are rebuilt once, whatever the files held.
  Tables tables = engine.TakeTables();
  bool busy = false;
  {
    std::unique_ptr<FolderLock> lock;
    busy = FolderBusy(lock, files, directory, Access::kRead, kCannotOpenWords, kLoadCaption, held);
    if (!busy) {
      LoadFailure failure;
      const std::size_t whole =
          LoadTables(tables, FinishSavedFiles(files, directory), progress, files, &failure);
      // Before the lock goes, so that no save comes between: every file not
      // read whole is kept before a save could replace it with less.
      const auto kept = loaded.Loaded(files, directory, whole);
      if (whole < LoadedFiles::kFiles) {
        held.ShowError(LoadMessage(failure, kept, whole), kLoadCaption);
      }
    }
  }
  // Every way out of loading passes here. The empty word keeps its place, and
  // the sentence said last is forgotten, as a shorter sentence table may no
  // longer hold it.
  if (tables.slowa.empty()) tables.slowa.push_back(slowo{});
  try {
    engine.ReplaceTables(std::move(tables));
  } catch (const std::bad_alloc&) {
    // The tables fit but their indexes do not, so the tables cannot be used:
    // every file is kept before a save could replace it with nothing.
    const auto kept = loaded.Loaded(files, directory, 0);
    engine.ReplaceTables({{slowo{}}, {}, {}});
    held.ShowError(LoadMessage({kReadFailed, kNoMemory}, kept, 0), kLoadCaption);
  }
  engine.ostatnie = 0;
  held.ShowIn(errors);
  return !busy;
}

}  // namespace gadak
