// Tables for the knowledge files' tests: generated ones that exercise the
// format, their records byte by byte, and the bytes saving them writes.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "engine/tables.h"
#include "tests/disk_files.h"
#include "tests/engine_support.h"
#include "tests/recording_screen.h"
#include "tests/unremembered_files.h"

namespace gadak::testing {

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

}  // namespace gadak::testing
