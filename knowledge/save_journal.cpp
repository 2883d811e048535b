#include "knowledge/save_journal.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <system_error>
#include <utility>
#include <vector>

#include "knowledge/coding.h"
#include "knowledge/leftovers.h"

namespace gadak {
namespace {

constexpr std::string_view kMark = "GADAK zapis 1\n";
// Far more than three file names take; a larger journal is damage, never
// read into memory.
constexpr std::uint64_t kMaxJournalBytes = 16 * 1024;
constexpr std::size_t kMaxNameBytes = 1024;

std::uint64_t Checksum(std::string_view bytes) {
  // FNV-1a: any cut or changed byte shows, which is all a journal written
  // whole and renamed into place needs.
  std::uint64_t hash = 14695981039346656037ull;
  for (const char c : bytes) hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ull;
  return hash;
}

void PutFixed64(std::string& out, std::uint64_t value) {
  char bytes[8];
  PutFixed32(bytes, static_cast<std::uint32_t>(value));
  PutFixed32(bytes + 4, static_cast<std::uint32_t>(value >> 32));
  out.append(bytes, sizeof bytes);
}

std::uint64_t GetFixed64(const char* bytes) {
  return GetFixed32(bytes) | std::uint64_t{GetFixed32(bytes + 4)} << 32;
}

std::optional<Journal> ParseJournal(std::string_view bytes) {
  if (bytes.size() < kMark.size() + 8 || !bytes.starts_with(kMark)) return std::nullopt;
  const std::string_view body = bytes.substr(0, bytes.size() - 8);
  if (GetFixed64(bytes.data() + body.size()) != Checksum(body)) return std::nullopt;
  Journal journal;
  std::size_t at = kMark.size();
  for (JournalEntry& entry : journal) {
    if (body.size() - at < 12) return std::nullopt;
    entry.size = GetFixed64(body.data() + at);
    const std::uint32_t length = GetFixed32(body.data() + at + 8);
    at += 12;
    if (length > body.size() - at) return std::nullopt;
    entry.temporary.assign(body.data() + at, length);
    at += length;
  }
  if (at != body.size()) return std::nullopt;
  return journal;
}

// Null when there is no journal, or none that can be read whole.
std::optional<std::string> ReadJournal(FileLayer& files, const std::filesystem::path& path) {
  std::unique_ptr<ReadableFile> file;
  std::uint64_t size = 0;
  if (!files.OpenForReading(path, &file).ok() || !file->Size(&size).ok()) return std::nullopt;
  std::string bytes(std::min(size, kMaxJournalBytes + 1), '\0');
  std::size_t got = 0;
  ReadWhole(*file, bytes.data(), bytes.size(), &got);
  bytes.resize(got);
  return bytes;
}

// The name as the journal holds it; empty when it has no UTF-8 form.
std::string NameText(const std::filesystem::path& path) {
  try {
    const std::u8string name = path.filename().u8string();
    return std::string(name.begin(), name.end());
  } catch (const std::system_error&) {
    return {};
  }
}

// A name the journal holds as a path; null when it has none.
std::optional<std::filesystem::path> NameAsPath(const std::string& name) {
  try {
    return std::filesystem::path(std::u8string(name.begin(), name.end()));
  } catch (const std::system_error&) {
    return std::nullopt;
  }
}

// Where a journal's entry lies: the file it replaces and its temporary file.
struct Located {
  std::array<std::filesystem::path, 3> replaced, temporary;
};

// Only a name the file layer could have given a temporary file of `replaced`
// is ever renamed or removed, whatever the journal says: never a path, never
// the file itself or a copy kept beside it.
std::optional<std::filesystem::path> TemporaryOf(const std::filesystem::path& replaced,
                                                 const std::string& name) {
  const std::string own = NameText(replaced);
  if (own.empty() || name.size() > kMaxNameBytes || !name.starts_with(own + ".") ||
      name.substr(own.size()).find(".tmp") == std::string::npos ||
      name.find_first_of(std::string_view("/\\:\0", 4)) != std::string::npos) {
    return std::nullopt;
  }
  const auto path = NameAsPath(name);
  if (!path) return std::nullopt;
  return replaced.parent_path() / *path;
}

std::optional<Located> Locate(FileLayer& files, const KnowledgePaths& paths,
                              const Journal& journal) {
  Located located;
  for (std::size_t i = 0; i < 3; ++i) {
    if (!files.ReplacedFile(paths.files[i], &located.replaced[i]).ok()) {
      return std::nullopt;
    }
    const auto temporary = TemporaryOf(located.replaced[i], journal[i].temporary);
    if (!temporary) return std::nullopt;
    located.temporary[i] = *temporary;
  }
  return located;
}

std::optional<std::uint64_t> SizeOf(FileLayer& files, const std::filesystem::path& path) {
  std::unique_ptr<ReadableFile> file;
  std::uint64_t size = 0;
  if (!files.OpenForReading(path, &file).ok() || !file->Size(&size).ok()) return std::nullopt;
  return size;
}

std::filesystem::path FolderOf(const std::filesystem::path& path) {
  return path.has_parent_path() ? path.parent_path() : ".";
}

// The three files of a save, by reference: their paths are not copied.
using Paths = std::array<const std::filesystem::path*, 3>;

// The folders the files a save replaces lie in, each once. Their temporary
// files lie beside them, in the same folders. A file that is the knowledge
// file itself, not a link's end, lies in the knowledge folder: only the
// others' paths are taken apart.
class Folders {
 public:
  Folders(const KnowledgePaths& paths, const Paths& replaced) {
    for (std::size_t i = 0; i < 3; ++i) {
      const std::filesystem::path* folder = &paths.folder;
      if (replaced[i]->native() != paths.files[i].native()) {
        ends_[i] = FolderOf(*replaced[i]);
        folder = &ends_[i];
      }
      const auto end = folders_.begin() + count_;
      if (std::none_of(folders_.begin(), end, [&](const auto* f) { return *f == *folder; })) {
        folders_[count_++] = folder;
      }
    }
  }
  Folders(const Folders&) = delete;
  Folders& operator=(const Folders&) = delete;

  auto begin() const { return folders_.begin(); }
  auto end() const { return folders_.begin() + count_; }

 private:
  std::array<std::filesystem::path, 3> ends_;  // the folders of links' ends
  std::array<const std::filesystem::path*, 3> folders_{};
  std::size_t count_ = 0;
};

// Syncs each of `folders` but `except`, all of them even after one fails;
// the first failure.
Status SyncFolders(FileLayer& files, const Folders& folders,
                   const std::filesystem::path& except = {}) {
  Status all;
  for (const std::filesystem::path* folder : folders) {
    if (*folder == except) continue;
    const Status status = files.SyncFolder(*folder);
    if (all.ok()) all = status;
  }
  return all;
}

}  // namespace

std::string JournalBytes(const Journal& journal) {
  std::string bytes(kMark);
  for (const JournalEntry& entry : journal) {
    PutFixed64(bytes, entry.size);
    char length[4];
    PutFixed32(length, static_cast<std::uint32_t>(entry.temporary.size()));
    bytes.append(length, sizeof length);
    bytes += entry.temporary;
  }
  PutFixed64(bytes, Checksum(bytes));
  return bytes;
}

PutResult PutSavedFilesInPlace(FileLayer& files, const KnowledgePaths& paths,
                               const std::array<ReplacingWriter*, 3>& writers, bool release) {
  const std::filesystem::path& journal_path = paths.journal;
  const std::filesystem::path& folder = paths.folder;
  // The temporary files of a save whose renames could not all be made: they
  // hold the knowledge until the new journal replaces the old one.
  std::vector<std::filesystem::path> superseded;
  if (const auto old_bytes = ReadJournal(files, journal_path)) {
    if (const auto old = ParseJournal(*old_bytes)) {
      if (const auto located = Locate(files, paths, *old)) {
        superseded.assign(located->temporary.begin(), located->temporary.end());
      }
    }
  }

  Journal journal;
  Paths temporaries, replaced;
  for (std::size_t i = 0; i < 3; ++i) {
    temporaries[i] = &writers[i]->temporary();
    replaced[i] = &writers[i]->replaced();
    journal[i] = {NameText(*temporaries[i]), writers[i]->size()};
    if (journal[i].temporary.empty()) return {PutInPlace::kNothingPut, {}};
  }
  const Folders folders(paths, replaced);
  // The temporary files must be on the disk before the journal names them;
  // those in the journal's folder are synced with it below.
  if (const Status synced = SyncFolders(files, folders, folder); !synced.ok()) {
    return {PutInPlace::kNothingPut, std::string(synced.reason())};
  }
  {
    ReplacingWriter out(files, journal_path);
    const std::string bytes = JournalBytes(journal);
    Status written = out.Create();
    if (written.ok()) written = out.Append(bytes.data(), bytes.size());
    if (written.ok()) written = out.Seal();
    if (written.ok()) written = files.Rename(out.temporary(), out.replaced());
    if (!written.ok()) return {PutInPlace::kNothingPut, std::string(written.reason())};
    out.HandOver();
  }
  // From here on the temporary files are the journal's.
  for (ReplacingWriter* writer : writers) writer->HandOver();
  if (const Status synced = files.SyncFolder(folder); !synced.ok()) {
    // The journal may not be on the disk yet, so no file may be put in place.
    return {PutInPlace::kLeftForLoad, std::string(synced.reason())};
  }
  for (const std::filesystem::path& old : superseded) files.Remove(old);

  // Linked once only the renames are left, so that a save that puts nothing
  // in place leaves no second name behind; a link lost to a power cut held
  // nothing needed, as from here the journal only ever puts the new set in
  // place. A file at the end of a link lies elsewhere, where no load looks
  // for leftovers, and is let go of by its rename.
  std::vector<std::filesystem::path> released;
  for (std::size_t i = 0; release && i < 3; ++i) {
    if (replaced[i]->native() != paths.files[i].native()) continue;
    std::filesystem::path name = ReleasedName(*temporaries[i]);
    if (files.Link(*replaced[i], name).ok()) released.push_back(std::move(name));
  }

  Status all;
  for (std::size_t i = 0; i < 3; ++i) {
    // The rest are renamed even after one fails: the fewer left to the
    // journal, the fewer the next load must finish.
    const Status renamed = files.Rename(*temporaries[i], *replaced[i]);
    if (all.ok()) all = renamed;
  }
  const Status synced = SyncFolders(files, folders);
  if (all.ok()) all = synced;
  if (!all.ok()) return {PutInPlace::kLeftForLoad, std::string(all.reason())};
  // A journal that will not go is finished by the next load, which finds
  // every file in place.
  files.Remove(journal_path);
  return {PutInPlace::kDone, {}, std::move(released)};
}

std::array<std::filesystem::path, 3> FinishSavedFiles(FileLayer& files,
                                                      const KnowledgePaths& paths) {
  std::array<std::filesystem::path, 3> sources = paths.files;
  const std::filesystem::path& journal_path = paths.journal;
  const std::optional<std::string> bytes = ReadJournal(files, journal_path);
  if (!bytes) return sources;

  const std::optional<Journal> journal = ParseJournal(*bytes);
  const std::optional<Located> located = journal ? Locate(files, paths, *journal) : std::nullopt;
  if (!located) {
    // Damaged, or naming files no save makes: it was never renamed into
    // place whole, so no rename of it ever began.
    files.Remove(journal_path);
    return sources;
  }
  // Each file's temporary file is still there with its contents (to be
  // renamed), or gone with the file replaced in its stead (renamed before
  // the stop). A file that cannot be opened now cannot show which.
  std::array<bool, 3> pending{};
  bool describes = true;
  bool confirmed = true;
  for (std::size_t i = 0; describes && i < 3; ++i) {
    const std::uint64_t size = (*journal)[i].size;
    if (const auto temporary = SizeOf(files, located->temporary[i])) {
      pending[i] = describes = *temporary == size;
    } else if (const auto replaced = SizeOf(files, located->replaced[i])) {
      describes = *replaced == size;
    } else {
      confirmed = false;
    }
  }
  if (!describes) {
    // Its files were changed by other hands since, or cannot be read as they
    // are now: nothing is renamed or removed, and the files are read as they
    // stand. The next save supersedes the journal.
    return sources;
  }

  bool finished = confirmed;
  for (std::size_t i = 0; i < 3; ++i) {
    if (pending[i] && !files.Rename(located->temporary[i], located->replaced[i]).ok()) {
      sources[i] = located->temporary[i];
      finished = false;
    }
  }
  // The journal goes only once every rename is on the disk.
  const Paths replaced = {&located->replaced[0], &located->replaced[1], &located->replaced[2]};
  if (SyncFolders(files, Folders(paths, replaced)).ok() && finished) files.Remove(journal_path);
  return sources;
}

std::optional<std::vector<std::filesystem::path>> NamedByJournal(FileLayer& files,
                                                                 const KnowledgePaths& paths) {
  const std::filesystem::path& journal_path = paths.journal;
  FileStamp stamp;
  if (!files.Stamp(journal_path, &stamp).ok()) return std::nullopt;
  if (!stamp.exists) return std::vector<std::filesystem::path>();
  const std::optional<std::string> bytes = ReadJournal(files, journal_path);
  const std::optional<Journal> journal = bytes ? ParseJournal(*bytes) : std::nullopt;
  if (!journal) return std::nullopt;
  std::vector<std::filesystem::path> names;
  for (const JournalEntry& entry : *journal) {
    if (const auto name = NameAsPath(entry.temporary)) names.push_back(*name);
  }
  return names;
}

}  // namespace gadak
