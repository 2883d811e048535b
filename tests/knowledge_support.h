// Helpers for the knowledge files' tests: a progress window and an error box
// that record what they were shown (in UTF-8, converted by the system, so
// every Windows-1250 text is checked against its readable form), a file layer that
// fails chosen operations, temporary directories and generated tables.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "engine/tables.h"
#include "knowledge/file_layer.h"
#include "knowledge/knowledge_files.h"
#include "knowledge/reporting.h"
#include "tests/cp1250_to_utf8.h"
#include "tests/engine_support.h"
#include "tests/forwarding_files.h"
#include "tests/unremembered_files.h"

namespace gadak::testing {

// Records every call in order, runs of Advance as one "advance xN" line, and
// keeps the window's resulting state.
struct RecordingProgress : Progress {
  std::vector<std::string> calls;
  std::string caption;
  std::string label;
  std::int64_t position = 0;
  std::int64_t maximum = 0;
  bool visible = false;
  std::int64_t advances_in_run = 0;

  void Note(std::string call) {
    EndRun();
    calls.push_back(std::move(call));
  }
  void EndRun() {
    if (advances_in_run > 0) calls.push_back("advance x" + std::to_string(advances_in_run));
    advances_in_run = 0;
  }
  // The calls so far, the last run of advances included.
  std::vector<std::string> Calls() {
    EndRun();
    return calls;
  }

  void SetCaption(std::string_view text) override {
    caption = Cp1250ToUtf8(text);
    Note("caption " + caption);
  }
  void SetLabel(std::string_view text) override {
    label = Cp1250ToUtf8(text);
    Note("label " + label);
  }
  void SetPosition(std::int64_t p) override {
    position = p;
    Note("position " + std::to_string(p));
  }
  void SetMaximum(std::int64_t m) override {
    maximum = m;
    Note("maximum " + std::to_string(m));
  }
  void Show() override {
    visible = true;
    Note("show");
  }
  void Advance() override {
    ++position;
    ++advances_in_run;
  }
  void Close() override {
    visible = false;
    Note("close");
  }
};

struct ShownError {
  std::string text;
  std::string caption;
  friend bool operator==(const ShownError&, const ShownError&) = default;
};

// What the knowledge routines show and the files they write, written out once
// for every test; the files in the order they are saved and loaded.
inline const std::array<std::string, 3> kFiles = {"slowa.dat", "zdania.dat", "odpwdz.dat"};
inline const ShownError kReadFailed{"Błąd podczas wczytywania pliku!", "Błąd odczytu"};
inline const ShownError kWriteFailed{"Błąd podczas zapisywania pliku!", "Błąd zapisu"};
// A save whose new files are all written, but not all put in place.
inline const ShownError kLeftForLoad{
    kWriteFailed.text +
        "\nnowa wiedza jest zapisana obok i zostanie wstawiona na miejsce przy następnym wczytaniu",
    kWriteFailed.caption};
inline const std::array<ShownError, 3> kCannotOpen = {
    ShownError{"Nie udało się otworzyc pliku z listą słów!", "Błąd odczytu"},
    ShownError{"Nie udało się otworzyc pliku z definicją zdań!", "Błąd odczytu"},
    ShownError{"Nie udało się otworzyc pliku z definicją odpowiedzi!", "Błąd odczytu"}};
inline const std::array<ShownError, 3> kCannotCreate = {
    ShownError{"Nie udało się utworzyc pliku z listą słów!", "Błąd zapisu"},
    ShownError{"Nie udało się utworzyc pliku z definicją zdań!", "Błąd zapisu"},
    ShownError{"Nie udało się utworzyc pliku z definicją odpowiedzi!", "Błąd zapisu"}};
inline const std::array<std::string, 3> kSaveLabels = {
    "Zapisywanie bazy słów ... ", "Zapisywanie bazy zdań ... ", "Zapisywanie bazy odpowiedzi ... "};
inline const std::array<std::string, 3> kLoadLabels = {
    "Wczytywanie bazy słów ... ", "Wczytywanie bazy zdań ... ", "Wczytywanie bazy odpowiedzi ... "};

// `error` with the system's reason on its second line.
inline ShownError Because(ShownError error, const std::string& reason) {
  error.text += "\n" + reason;
  return error;
}

// `error` with the line saying that the failed file `name` was kept.
inline ShownError KeptAs(ShownError error, const std::string& name) {
  error.text += "\nplik zachowano obok jako " + name + ".uszkodzony";
  return error;
}

// `error` with the line saying that `name`, which the load never reached, was kept.
inline ShownError UnreadKept(ShownError error, const std::string& name) {
  error.text += "\nnie wczytano pliku " + name + ": zachowano go obok jako " + name + ".uszkodzony";
  return error;
}

inline std::ostream& operator<<(std::ostream& out, const ShownError& e) {
  return out << "{\"" << e.text << "\", \"" << e.caption << "\"}";
}

struct RecordingErrors : ErrorBox {
  std::vector<ShownError> shown;
  void ShowError(std::string_view text, std::string_view caption) override {
    shown.push_back({Cp1250ToUtf8(text), Cp1250ToUtf8(caption)});
  }
};

// ---- Files ----

// A fresh directory, removed with everything in it at the end of the test.
class TempDir {
 public:
  TempDir() {
    static int counter = 0;
    // Tells this run's folders from those of another run at the same time.
    static const unsigned run = std::random_device()();
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = "gadak-" + std::to_string(run) + "-" + std::to_string(counter++);
    if (info != nullptr) name += std::string("-") + info->name();
    for (char& c : name) {
      if (c == '/') c = '_';
    }
    path_ = std::filesystem::temp_directory_path() / name;
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
  }
  ~TempDir() {
    std::error_code error;
    std::filesystem::remove_all(path_, error);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(std::string_view file) const { return path_ / file; }

 private:
  std::filesystem::path path_;
};

inline void WriteBytes(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  ASSERT_TRUE(out.good()) << path;
}

inline std::string ReadBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The values as 4-byte little-endian numbers, spelt out byte by byte.
inline std::string Le32(std::initializer_list<std::uint32_t> values) {
  std::string bytes;
  for (std::uint32_t v : values) {
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
  }
  return bytes;
}

inline void MakeReadOnly(const std::filesystem::path& path) {
  std::filesystem::permissions(path,
                               std::filesystem::perms::owner_write |
                                   std::filesystem::perms::group_write |
                                   std::filesystem::perms::others_write,
                               std::filesystem::perm_options::remove);
}

// The bytes of the three files that saving `engine` into an empty folder
// writes, in the order slowa.dat, zdania.dat, odpwdz.dat.
inline std::array<std::string, 3> SavedBytes(const Engine& engine) {
  TempDir dir;
  RecordingProgress progress;
  RecordingErrors errors;
  SaveKnowledge(engine, dir.path(), progress, errors);
  EXPECT_TRUE(errors.shown.empty());
  return {ReadBytes(dir / "slowa.dat"), ReadBytes(dir / "zdania.dat"),
          ReadBytes(dir / "odpwdz.dat")};
}

// The lock file that saving and loading leave in their folder.
inline constexpr char kLockFile[] = "gadak.lock";

// The names of the three files and their temporary versions beside them; the
// lock file is left out.
inline std::vector<std::string> FileNames(const std::filesystem::path& directory) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(directory)) {
    if (entry.path().filename() == kLockFile) continue;
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

// ---- A file layer that fails chosen operations ----

enum class Op { kOpen, kSize, kRead, kCreate, kWrite, kSync, kClose, kRename };

// Operation `op` on the file named `file` fails; a read or write fails once
// `after_bytes` bytes of that file have gone through, like a disk filling up.
struct Fault {
  std::string file;
  Op op;
  std::uint64_t after_bytes = 0;
};

// A temporary file's operations are named after the file it replaces, as
// "slowa.dat.tmp". Its faults come without a reason the system would give.
class FaultyFiles : public ForwardingFiles {
 public:
  explicit FaultyFiles(std::vector<Fault> faults, FileLayer& base = DefaultFileLayer())
      : ForwardingFiles(base), faults_(std::move(faults)) {}

  const Fault* Find(const std::filesystem::path& path, Op op) const {
    for (const Fault& f : faults_) {
      if (f.op == op && path.filename() == f.file) return &f;
    }
    return nullptr;
  }

  std::unique_ptr<ReadableFile> OpenForReading(const std::filesystem::path& path) override {
    if (Find(path, Op::kOpen) != nullptr) return nullptr;
    auto file = base_.OpenForReading(path);
    if (file == nullptr) return nullptr;
    return std::make_unique<Reader>(*this, path, std::move(file));
  }
  std::unique_ptr<WritableFile> CreateBeside(const std::filesystem::path& target,
                                             std::filesystem::path* created) override {
    const std::string name = TemporaryOf(target);
    if (Find(name, Op::kCreate) != nullptr) return nullptr;
    auto file = base_.CreateBeside(target, created);
    if (file == nullptr) return nullptr;
    return std::make_unique<Writer>(*this, name, std::move(file));
  }
  bool Rename(const std::filesystem::path& from, const std::filesystem::path& to) override {
    return Find(to, Op::kRename) == nullptr && base_.Rename(from, to);
  }
  std::string_view FailureReason() override { return {}; }

 private:
  class Reader : public ReadableFile {
   public:
    Reader(FaultyFiles& layer, std::filesystem::path path, std::unique_ptr<ReadableFile> base)
        : layer_(layer), path_(std::move(path)), base_(std::move(base)) {}
    bool Read(char* data, std::size_t n, std::size_t* got) override {
      if (const Fault* f = layer_.Find(path_, Op::kRead)) {
        if (done_ >= f->after_bytes) return false;
        n = std::min<std::uint64_t>(n, f->after_bytes - done_);
      }
      if (!base_->Read(data, n, got)) return false;
      done_ += *got;
      return true;
    }
    bool Size(std::uint64_t* size) override {
      return layer_.Find(path_, Op::kSize) == nullptr && base_->Size(size);
    }
    bool Close() override { return base_->Close() && layer_.Find(path_, Op::kClose) == nullptr; }

   private:
    FaultyFiles& layer_;
    std::filesystem::path path_;
    std::unique_ptr<ReadableFile> base_;
    std::uint64_t done_ = 0;
  };

  class Writer : public WritableFile {
   public:
    Writer(FaultyFiles& layer, std::filesystem::path path, std::unique_ptr<WritableFile> base)
        : layer_(layer), path_(std::move(path)), base_(std::move(base)) {}
    bool Write(const char* data, std::size_t n) override {
      if (const Fault* f = layer_.Find(path_, Op::kWrite)) {
        if (done_ + n > f->after_bytes) {
          // What fits goes out, as on a disk that has just filled up.
          base_->Write(data, static_cast<std::size_t>(f->after_bytes - done_));
          done_ = f->after_bytes;
          return false;
        }
      }
      done_ += n;
      return base_->Write(data, n);
    }
    bool Sync() override { return layer_.Find(path_, Op::kSync) == nullptr && base_->Sync(); }
    bool Close() override { return base_->Close() && layer_.Find(path_, Op::kClose) == nullptr; }

   private:
    FaultyFiles& layer_;
    std::filesystem::path path_;
    std::unique_ptr<WritableFile> base_;
    std::uint64_t done_ = 0;
  };

  std::vector<Fault> faults_;
};

// ---- Tables ----

// Every byte of each word, the unused characters included.
inline std::vector<std::string> WordRecords(const WordTable& words) {
  std::vector<std::string> records;
  for (const slowo& w : words) {
    records.push_back(std::string(1, static_cast<char>(w.length)) +
                      std::string(w.chars.data(), w.chars.size()));
  }
  return records;
}

// Tables that exercise the format: words of every length with Polish letters
// and stray bytes past their length, sentences with words after an empty slot,
// answer entries with repeats and with no answers, entry 0 of each non-empty.
inline Engine GeneratedTables(std::uint32_t seed, std::size_t words, std::size_t sentences,
                              std::size_t entries) {
  std::mt19937 rng(seed);
  Tables t;
  for (std::size_t i = 0; i < words; ++i) {
    slowo w;
    w.length = static_cast<std::uint8_t>(rng() % (kMaxWordLength + 1));
    for (std::size_t c = 0; c < kMaxWordLength; ++c) {
      w.chars[c] = static_cast<char>(c < w.length || rng() % 4 == 0 ? rng() % 256 : 0);
    }
    t.slowa.push_back(w);
  }
  for (std::size_t i = 0; i < sentences; ++i) {
    Tzdanie s{};
    for (std::uint32_t& slot : s) slot = rng() % 3 == 0 ? 0 : static_cast<std::uint32_t>(rng());
    t.zdania.push_back(s);
  }
  for (std::size_t i = 0; i < entries; ++i) {
    Todpowiedz entry;
    entry.zdanie = static_cast<std::uint32_t>(rng());
    const std::size_t n = rng() % 6;
    for (std::size_t k = 0; k < n; ++k) {
      entry.odp.push_back(k > 0 && rng() % 3 == 0 ? entry.odp.back()
                                                  : static_cast<std::uint32_t>(rng() % 1000));
    }
    t.odpowiedzi.push_back(entry);
  }
  return EngineWith(std::move(t));
}

}  // namespace gadak::testing
