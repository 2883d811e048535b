// Arbitrary journals beside arbitrary knowledge files and temporary files,
// some of them held open so that their renames fail, handed to the load's
// finishing step. Nothing may crash; nothing but the three knowledge files may
// change, and those only to the temporary files' bytes; the files to read must
// hold the old set or the journal's new set, whole, and the same again once
// nothing is held any more.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "fuzz/fuzz_support.h"
#include "knowledge/save_journal.h"
#include "tests/step_files.h"

using namespace gadak;
using namespace gadak::fuzzing;

namespace {

constexpr std::array<const char*, 3> kNames = {"slowa.dat", "zdania.dat", "odpwdz.dat"};

// Hands out the input's bytes: single bytes, and pieces whose length comes
// first.
class Input {
 public:
  Input(const std::uint8_t* data, std::size_t size)
      : bytes_(reinterpret_cast<const char*>(data), size) {}
  std::uint8_t Byte() {
    if (bytes_.empty()) return 0;
    const auto byte = static_cast<std::uint8_t>(bytes_.front());
    bytes_.remove_prefix(1);
    return byte;
  }
  std::string Piece() {
    const std::size_t n = std::min<std::size_t>(Byte(), bytes_.size());
    std::string piece(bytes_.substr(0, n));
    bytes_.remove_prefix(n);
    return piece;
  }
  std::string Rest() { return std::string(bytes_); }

 private:
  std::string_view bytes_;
};

std::optional<std::string> Held(const testing::MemoryFiles& files,
                                const std::filesystem::path& path) {
  const auto found = files.files.find(path);
  if (found == files.files.end()) return std::nullopt;
  return found->second;
}

// A name the file layer could have given a temporary file of knowledge file
// `i`: the only kind a journal may have renamed.
bool TemporaryName(std::size_t i, const std::string& name) {
  const std::string own = std::string(kNames[i]) + ".";
  return name.size() <= 1024 && name.starts_with(own) &&
         name.find(".tmp", own.size() - 1) != std::string::npos &&
         name.find_first_of(std::string_view("/\\:\0", 4)) == std::string::npos;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Input in(data, size);
  const std::uint8_t flags = in.Byte();
  const bool structured = (flags & 1) != 0;
  const std::uint8_t held = in.Byte();
  testing::MemoryFiles files;
  std::array<std::filesystem::path, 3> targets, temporaries;
  Journal journal;
  bool own_names = structured;
  for (std::size_t i = 0; i < 3; ++i) {
    targets[i] = kDirectory / kNames[i];
    if ((flags >> (1 + i) & 1) != 0) files.files[targets[i]] = in.Piece();
    const std::uint8_t how = in.Byte();
    std::string name = std::string(kNames[i]) + ".tmp";
    if (how % 4 == 1) name = std::string(kNames[(i + 1) % 3]) + ".tmp";
    if (how % 4 == 2) name = in.Piece();
    own_names = own_names && TemporaryName(i, name);
    temporaries[i] = kDirectory / name;
    if ((how & 4) != 0 && !name.empty()) files.files[temporaries[i]] = in.Piece();
    const auto temporary = Held(files, temporaries[i]);
    const auto target = Held(files, targets[i]);
    journal[i].temporary = name;
    journal[i].size = (how & 8) != 0 ? in.Byte()
                      : temporary    ? temporary->size()
                      : target       ? target->size()
                                     : 0;
  }
  files.files[kDirectory / kJournalName] = structured ? JournalBytes(journal) : in.Rest();
  const testing::MemoryFiles before = files;

  // Whether the journal describes the folder, each file being new in its
  // temporary file or, that gone, in its place; a raw journal may be anything.
  std::optional<bool> describes;
  if (structured) {
    bool whole = own_names;
    for (std::size_t i = 0; whole && i < 3; ++i) {
      const auto temporary = Held(before, temporaries[i]);
      const auto target = Held(before, targets[i]);
      if (temporary)
        whole = temporary->size() == journal[i].size;
      else if (target)
        whole = target->size() == journal[i].size;
    }
    describes = whole;
  }

  testing::StepFiles holding(files);
  holding.at_step = [&](std::size_t, const std::string& step) {
    for (std::size_t i = 0; i < 3; ++i) {
      if ((held >> i & 1) != 0 && step.ends_with(std::string(" over ") + kNames[i])) {
        return testing::StepFiles::Action::kFail;
      }
    }
    return testing::StepFiles::Action::kGo;
  };
  // The same folder for every input: its paths are made once.
  static const KnowledgePaths paths(kDirectory);
  const std::array<std::filesystem::path, 3> sources = FinishSavedFiles(holding, paths);

  // Nothing new or changed but the knowledge files, nothing gone but the
  // journal and temporary files.
  for (const auto& [path, bytes] : before.files) {
    const std::string name = path.filename().string();
    if (!files.files.contains(path) && name != kJournalName &&
        name.find(".tmp") == std::string::npos) {
      std::abort();
    }
  }
  for (const auto& [path, bytes] : files.files) {
    const bool knowledge = path == targets[0] || path == targets[1] || path == targets[2];
    if (!knowledge && Held(before, path) != bytes) std::abort();
  }
  // A raw journal that happens to be whole names temporary files of its own
  // choosing, which only the finishing step reads: for it, a file may come
  // from, or change into, any file named as a temporary file of its own.
  const auto own_temporary = [&](std::size_t i, const std::filesystem::path& path) {
    return structured
               ? path == temporaries[i]
               : path.parent_path() == kDirectory && TemporaryName(i, path.filename().string());
  };
  const auto changed_into_own_temporary = [&](std::size_t i,
                                              const std::optional<std::string>& now) {
    for (const auto& [path, bytes] : before.files) {
      if (own_temporary(i, path) && now == bytes) return true;
    }
    return false;
  };
  std::array<std::optional<std::string>, 3> seen;
  bool old_set = true, new_set = true;
  for (std::size_t i = 0; i < 3; ++i) {
    if (sources[i] != targets[i] && !own_temporary(i, sources[i])) std::abort();
    seen[i] = Held(files, sources[i]);
    const auto old = Held(before, targets[i]);
    const auto temporary = Held(before, temporaries[i]);
    old_set = old_set && seen[i] == old && Held(files, targets[i]) == old;
    new_set = new_set && seen[i] == (temporary ? temporary : old);
    // A knowledge file changes only into its own temporary file.
    const auto now = Held(files, targets[i]);
    if (now != old && !changed_into_own_temporary(i, now)) std::abort();
  }
  // Which set is the new one is known only for a journal this target wrote.
  if (structured && !old_set && !new_set) std::abort();
  if (describes && (*describes ? !new_set : !old_set)) std::abort();

  // Let go: finishing again puts the same set in place, to be read from there.
  const std::array<std::filesystem::path, 3> again = FinishSavedFiles(files, paths);
  for (std::size_t i = 0; i < 3; ++i) {
    if (again[i] != targets[i] || Held(files, targets[i]) != seen[i]) std::abort();
  }
  return 0;
}
