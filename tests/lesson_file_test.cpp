/*
 * Reads one file on disk under different limits and injected faults, checking for each case the
 * result, the bytes handed back and the errors shown.
 */
#include "knowledge/lesson_file.h"

#include <gtest/gtest.h>

#include "tests/disk_files.h"
#include "tests/faulty_files.h"
#include "tests/recording_screen.h"

namespace gadak {
namespace {

using testing::Fault;
using testing::Op;
using testing::ShownError;

// Bytes past one reading's 64 KiB, so that a limit falls inside a later one.
std::string Bytes(std::size_t n) {
  std::string bytes(n, '\0');
  // 65,536 leaves 16 when divided by 26, so a 64 KiB piece skipped or read twice shifts the
  // letters and the comparison fails.
  for (std::size_t i = 0; i < n; ++i) bytes[i] = static_cast<char>('a' + i % 26);
  return bytes;
}

TEST(ReadLessonFile, ReadsUpToItsLimitOrTheEndAndShowsWhatFailed) {
  const std::string file = Bytes(200'000);
  struct Case {
    const char* name;
    std::size_t limit;
    std::vector<Fault> faults;
    bool read;
    // Counted apart from `read`, since a failure keeps what came before it: a read failing at
    // 70,000 leaves 70,000 bytes, a failed close all 200,000.
    std::size_t got;  // bytes in the result, the start of the file
    std::vector<ShownError> shown;
  };
  const ShownError cannot_open = {"Nie udało się otworzyc pliku!", "Błąd odczytu"};
  const ShownError read_failed = {"Błąd podczas wczytywania pliku!", "Błąd odczytu"};
  const Case cases[] = {
      {"the whole file", kWholeFile, {}, true, 200'000, {}},
      {"its head", 65'536, {}, true, 65'536, {}},
      {"a limit past the first reading", 100'001, {}, true, 100'001, {}},
      {"a limit past the end", 300'000, {}, true, 200'000, {}},
      {"nothing asked", 0, {}, true, 0, {}},
      {"not opened", kWholeFile, {{"x.txt", Op::kOpen}}, false, 0, {cannot_open}},
      {"a read fails", kWholeFile, {{"x.txt", Op::kRead, 70'000}}, false, 70'000, {read_failed}},
      {"closing fails", kWholeFile, {{"x.txt", Op::kClose}}, false, 200'000, {read_failed}},
  };
  testing::TempDir dir;
  testing::WriteBytes(dir / "x.txt", file);
  for (const Case& c : cases) {
    // Made anew for each case, so no fault or shown error carries over to the next.
    testing::FaultyFiles files(c.faults);
    testing::RecordingErrors errors;
    // Not empty, so the cases expecting 0 bytes prove that old contents are dropped even when the
    // file can't be opened.
    std::string bytes = "left from before";
    EXPECT_EQ(ReadLessonFile(dir / "x.txt", c.limit, &bytes, errors, files), c.read)
        << "case: " << c.name;
    EXPECT_EQ(bytes, file.substr(0, c.got)) << "case: " << c.name;
    EXPECT_EQ(errors.shown, c.shown) << "case: " << c.name;
  }
}

}  // namespace
}  // namespace gadak
