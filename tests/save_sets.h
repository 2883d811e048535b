// The knowledge sets the save-stopping tests put over each other, and how a
// loaded set is told apart from them: by every table whole, so that a
// sentence file of one save beside the answer file of another never passes.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/forget.h"
#include "engine/tables.h"
#include "engine/turn.h"
#include "knowledge/knowledge_files.h"
#include "tests/engine_support.h"
#include "tests/generated_tables.h"
#include "tests/recording_screen.h"
#include "tests/unremembered_files.h"

namespace gadak::testing {

// A set learnt from a conversation, as the window learns.
inline Engine Talked(Engine engine, const std::vector<std::string>& lines) {
  engine.random.Seed(lines.size());
  VectorLog log;
  for (const std::string& line : lines) Send(engine, line, log);
  return engine;
}

inline Engine Copy(const Engine& engine) { return EngineWith(TablesOf(engine)); }

// The set on disk before a save, and the set the save writes over it.
struct SavePair {
  std::string name;
  Engine before, after;
};

// After plain learning the tables only grow; after forgetting a sentence and
// an answer, every sentence above the forgotten one is renumbered, so the
// answers of one set name the wrong sentences in the other.
inline std::vector<SavePair> SavePairs() {
  const Engine base =
      Talked(Engine(), {"cze\234\346", "jak si\352 masz?", "dobrze", "co robisz?", "nic",
                        "cze\234\346", "jak si\352 masz?", "\274le", "co robisz?", "czytam"});
  std::vector<SavePair> pairs;
  pairs.push_back({"after learning", Copy(base),
                   Talked(Copy(base), {"dzie\361 dobry", "jak si\352 masz?", "\277\363\263w"})});
  Engine forgotten = Copy(base);
  ForgetSentence(forgotten, 2);
  for (const AnswerEntry entry : forgotten.odpowiedzi) {
    if (entry.zdanie != 0 && !entry.odp.empty()) {
      ForgetAnswer(forgotten, entry.zdanie, entry.odp[0], Repeats::kAll);
      break;
    }
  }
  pairs.push_back({"after forgetting a sentence and an answer", Copy(base), std::move(forgotten)});
  return pairs;
}

inline bool SameTables(const Engine& a, const Engine& b) {
  return WordRecords(a.slowa) == WordRecords(b.slowa) && a.zdania == b.zdania &&
         a.odpowiedzi == b.odpowiedzi;
}

// Which of `sets` (named by `names`) `loaded` is whole; "a mix" when none.
inline std::string WhichSet(const Engine& loaded, const std::vector<const Engine*>& sets,
                            const std::string& names) {
  for (std::size_t i = 0; i < sets.size(); ++i) {
    if (SameTables(loaded, *sets[i])) return std::string(1, names[i]);
  }
  return "a mix";
}

// Loads `directory` as the program does: no message, and one of `sets` whole.
inline void ExpectLoadsWhole(const std::filesystem::path& directory,
                             const std::vector<const Engine*>& sets, const std::string& what) {
  Engine loaded;
  RecordingProgress progress;
  RecordingErrors errors;
  LoadKnowledge(loaded, directory, progress, errors);
  EXPECT_TRUE(errors.shown.empty()) << what;
  EXPECT_NE(WhichSet(loaded, sets, std::string(sets.size(), '=')), "a mix") << what;
}

}  // namespace gadak::testing
