// The two small knowledge sets the fault tests save and load: "A", on disk
// before a save, and "B", saved over it; and what the tests read back.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "engine/tables.h"
#include "knowledge/knowledge_files.h"
#include "tests/disk_files.h"
#include "tests/engine_support.h"
#include "tests/generated_tables.h"
#include "tests/recording_screen.h"
#include "tests/shown_texts.h"
#include "tests/unremembered_files.h"

namespace gadak::testing {

inline const std::vector<std::string> kJustTheFiles = {"odpwdz.dat", "slowa.dat", "zdania.dat"};

// The knowledge on disk before a save ("A") and the knowledge saved over it
// ("B"): small, but every table has entries, Polish letters, a word after an
// empty slot, an empty sentence, answer repeats and entries without answers.
inline Engine SetA() {
  return EngineWith({Words({"ala", "ma", "kota", "\277\363\263w"}),
                     {Sentence({1, 2, 3}), Sentence({4}), Sentence({1, 0, 3}), Sentence({})},
                     {{0, {0}}, {1, {2, 2, 3}}, {2, {}}, {0, {1}}}});
}

inline Engine SetB() {
  Tables t;
  t.slowa = Words({"jak", "sie", "masz", "dobrze", "dzi\xEAkuj\xEA"});
  t.slowa[3].chars[10] = 'x';  // a stray byte past the word's length
  t.zdania = {Sentence({1, 2, 3}), Sentence({4}), Sentence({5, 0, 2}), Sentence({2, 2, 2}),
              Sentence({})};
  t.odpowiedzi = {{0, {0}}, {1, {4, 4}}, {3, {}}, {1, {0, 2, 4}}, {4, {3}}};
  return EngineWith(std::move(t));
}

using Bytes = std::array<std::string, 3>;

inline Bytes FilesIn(const std::filesystem::path& directory) {
  return {ReadBytes(directory / kFiles[0]), ReadBytes(directory / kFiles[1]),
          ReadBytes(directory / kFiles[2])};
}

inline std::string TemporaryName(std::size_t file) { return kFiles[file] + ".tmp"; }

inline void ExpectTablesFrom(const Engine& loaded, const std::array<const Engine*, 3>& sources,
                             const std::string& name) {
  EXPECT_EQ(WordRecords(loaded.slowa), WordRecords(sources[0]->slowa)) << "case: " << name;
  EXPECT_EQ(loaded.zdania, sources[1]->zdania) << "case: " << name;
  EXPECT_EQ(loaded.odpowiedzi, sources[2]->odpowiedzi) << "case: " << name;
}

inline void SaveCleanly(const Engine& engine, const std::filesystem::path& directory) {
  RecordingProgress progress;
  RecordingErrors errors;
  SaveKnowledge(engine, directory, progress, errors);
  ASSERT_TRUE(errors.shown.empty()) << errors.shown.front();
}

}  // namespace gadak::testing
