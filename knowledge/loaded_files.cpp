#include "knowledge/loaded_files.h"

#include <string_view>

#include "engine/code_page.h"
#include "knowledge/file_messages.h"
#include "knowledge/knowledge_files.h"

namespace gadak {
namespace {

// The names a file that failed to load keeps beside its own, so that the next
// save cannot replace it with less; and the names the other copy's files keep
// when the user saves both.
constexpr std::string_view kFailedSuffix = ".uszkodzony"_cp1250;
constexpr std::string_view kOtherCopySuffix = ".kopia"_cp1250;
constexpr int kKeptNames = 9;

constexpr std::string_view kKeptAs = "plik zachowano obok jako "_cp1250;
constexpr std::string_view kUnreadKeptAs = "nie wczytano pliku %1: zachowano go obok jako "_cp1250;
constexpr std::string_view kNotKept = "pliku nie zachowano obok: "_cp1250;
constexpr std::string_view kUnreadNotKept =
    "nie wczytano pliku %1 i nie zachowano go obok: "_cp1250;
constexpr std::string_view kNamesTaken = "wszystkie nazwy od %1 do %2 są zajęte"_cp1250;
constexpr std::string_view kNotKeptUnknown = "nie udało się"_cp1250;
constexpr std::string_view kSaveAsks = "; zapis zapyta, zanim go zastąpi"_cp1250;

constexpr std::string_view kQuestionCaption = "Zapisz wiedzę"_cp1250;
constexpr std::string_view kAskUnkept =
    "Tych plików wiedzy nie wczytano i nie udało się ich zachować obok: %1.\n"
    "Zapisać mimo to? To, co jest w nich, zostanie utracone."_cp1250;
constexpr std::string_view kAskChanged =
    "Pliki wiedzy zmieniły się, odkąd to okno je wczytało lub zapisało: "
    "zapisała je inna kopia GADAKA.\n\n"
    "Zastąp: w plikach zostanie tylko wiedza z tego okna.\n"
    "Zachowaj obie: pliki drugiej kopii zostaną zachowane obok (%1), "
    "a wiedza z tego okna zapisana.\n"
    "Anuluj: nic nie zostanie zapisane."_cp1250;
constexpr std::string_view kCannotKeepOther =
    "Nie udało się zachować plików drugiej kopii GADAKA!"_cp1250;

// `text` with each "%1", "%2" put in place by `first`, `second`.
std::string Filled(std::string_view text, std::string_view first, std::string_view second = {}) {
  std::string filled;
  for (std::size_t at = 0; at < text.size(); ++at) {
    if (text[at] == '%' && at + 1 < text.size() && (text[at + 1] == '1' || text[at + 1] == '2')) {
      filled += text[++at] == '1' ? first : second;
    } else {
      filled += text[at];
    }
  }
  return filled;
}

std::filesystem::path WithSuffix(const std::filesystem::path& path, std::string_view suffix,
                                 int n) {
  std::filesystem::path named = path;
  named += std::string(suffix) + (n == 1 ? "" : std::to_string(n));
  return named;
}

std::string NameOf(const std::filesystem::path& path) { return path.filename().string(); }

// How keeping a file that was not read whole ended.
struct Kept {
  bool needed = false;  // it holds something a save could replace
  std::string name;     // the name it was kept as; empty when it was not
  std::string why_not;  // why it was not
};

// Gives the file at `path` the first name of `path` + ".uszkodzony", then with
// 2 to 9, that is free or already that file.
Kept KeepUnread(FileLayer& files, const std::filesystem::path& path) {
  FileStamp stamp;
  // Nothing there, or nothing a save would replace: nothing to keep.
  if (files.Stamp(path, &stamp).ok() && !stamp.exists) return {};
  if (!files.MayReplace(path).ok()) return {};
  for (int n = 1; n <= kKeptNames; ++n) {
    const std::filesystem::path keep = WithSuffix(path, kFailedSuffix, n);
    const Status kept = files.Keep(path, keep);
    if (kept.ok()) {
      files.SyncFolder(path.has_parent_path() ? path.parent_path() : ".");
      return {true, NameOf(keep), {}};
    }
    FileStamp taken;
    const Status looked = files.Stamp(keep, &taken);
    if (!looked.ok() || !taken.exists) {
      const std::string_view reason = looked.ok() ? kept.reason() : looked.reason();
      return {true, {}, std::string(reason.empty() ? kNotKeptUnknown : reason)};
    }
  }
  return {true,
          {},
          Filled(kNamesTaken, NameOf(WithSuffix(path, kFailedSuffix, 1)),
                 NameOf(WithSuffix(path, kFailedSuffix, kKeptNames)))};
}

// The first number whose ".kopia" names are free for all three files; 0 when
// none is.
int FreeCopyNumber(FileLayer& files, const KnowledgePaths& paths) {
  for (int n = 1; n <= kKeptNames; ++n) {
    bool free = true;
    for (const std::filesystem::path& path : paths.files) {
      FileStamp stamp;
      free =
          free && files.Stamp(WithSuffix(path, kOtherCopySuffix, n), &stamp).ok() && !stamp.exists;
    }
    if (free) return n;
  }
  return 0;
}

}  // namespace

std::array<std::string, LoadedFiles::kFiles> LoadedFiles::Loaded(FileLayer& files,
                                                                 const KnowledgePaths& paths,
                                                                 std::size_t whole) {
  std::array<std::string, kFiles> lines;
  seen_ = true;
  for (std::size_t i = 0; i < kFiles; ++i) {
    const std::filesystem::path& path = paths.files[i];
    files_[i] = {};
    // Taken before keeping: a second link leaves the file as it is.
    files.Stamp(path, &files_[i].stamp);
    if (i < whole) continue;
    const Kept kept = KeepUnread(files, path);
    if (!kept.needed) continue;
    files_[i].unkept = kept.name.empty();
    const std::string name = NameOf(path);
    if (i == whole) {
      lines[i] = kept.name.empty() ? std::string(kNotKept) + kept.why_not + std::string(kSaveAsks)
                                   : std::string(kKeptAs) + kept.name;
    } else {
      lines[i] = kept.name.empty()
                     ? Filled(kUnreadNotKept, name) + kept.why_not + std::string(kSaveAsks)
                     : Filled(kUnreadKeptAs, name) + kept.name;
    }
  }
  return lines;
}

bool LoadedFiles::ClearToSave(FileLayer& files, const KnowledgePaths& paths, Question& question,
                              ErrorBox& errors) {
  std::array<FileStamp, kFiles>& now = before_save_;
  if (!seen_) {
    // Nothing to compare with; taken only to tell afterwards what the save replaced.
    for (std::size_t i = 0; i < kFiles; ++i) files.Stamp(paths.files[i], &now[i]);
    return true;
  }
  std::string unkept;
  bool changed = false;
  for (std::size_t i = 0; i < kFiles; ++i) {
    const std::filesystem::path& path = paths.files[i];
    if (const Status looked = files.Stamp(path, &now[i]); !looked.ok()) {
      errors.ShowError(messages::WithLine(messages::kWriteFailed, looked.reason()),
                       messages::kSaveCaption);
      return false;
    }
    // What no save can replace (a folder, a file made read-only) needs no
    // question: the save stops there with its own message.
    if (now[i] != files_[i].stamp && files.MayReplace(path).ok()) {
      changed = true;
    } else if (files_[i].unkept) {
      unkept += (unkept.empty() ? "" : ", ") + NameOf(path);
    }
  }
  if (!unkept.empty() && !question.AskYesNo(Filled(kAskUnkept, unkept), kQuestionCaption)) {
    return false;
  }
  if (!changed) return true;

  const int n = FreeCopyNumber(files, paths);
  std::string names;
  for (const char* name : kKnowledgeFileNames) {
    names +=
        (names.empty() ? "" : ", ") + NameOf(WithSuffix(name, kOtherCopySuffix, n == 0 ? 1 : n));
  }
  switch (question.AskReplace(Filled(kAskChanged, names), kQuestionCaption)) {
    case Question::Answer::kCancel:
      return false;
    case Question::Answer::kReplace:
      return true;
    case Question::Answer::kKeepBoth:
      break;
  }
  for (std::size_t i = 0; i < kFiles; ++i) {
    const std::filesystem::path& path = paths.files[i];
    if (!now[i].exists) continue;
    if (n == 0) {
      errors.ShowError(
          messages::WithLine(kCannotKeepOther,
                             Filled(kNamesTaken, NameOf(WithSuffix(path, kOtherCopySuffix, 1)),
                                    NameOf(WithSuffix(path, kOtherCopySuffix, kKeptNames)))),
          messages::kSaveCaption);
      return false;
    }
    if (const Status kept = files.Keep(path, WithSuffix(path, kOtherCopySuffix, n)); !kept.ok()) {
      errors.ShowError(messages::WithLine(kCannotKeepOther, kept.reason()), messages::kSaveCaption);
      return false;
    }
  }
  // The kept names must outlive a power cut that the save's renames survive.
  files.SyncFolder(paths.directory);
  return true;
}

void LoadedFiles::Saved(FileLayer& files, const KnowledgePaths& paths) {
  for (std::size_t i = 0; i < kFiles; ++i) {
    FileStamp now;
    // A stamp that cannot be taken counts as a replaced file whose stamp is
    // unknown, so the next save asks about it.
    files.Stamp(paths.files[i], &now);
    if (now == before_save_[i]) continue;
    files_[i] = {now, false};
    seen_ = true;
  }
}

}  // namespace gadak
