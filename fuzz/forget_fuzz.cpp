// Arbitrary bytes as the three knowledge files, then a script of forgetting
// sentences and answers, turns and exports. Each forgetting must leave the
// tables exactly as forget.h promises, worked out here plainly from the
// tables before it; after every step the indexes must answer as the plain
// scans of tests/oracle.h do; the export must succeed; and what is left must
// survive a save and a load unchanged.
//
// Input: one byte n, then n mod 17 script bytes, then the files as
// knowledge_fuzz takes them (two length bytes cutting the rest into the three
// files). Each step rebuilds or checks against scans of the whole tables, so
// scripts stay short and inputs many.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>
#include <vector>

#include "engine/answers.h"
#include "engine/forget.h"
#include "engine/turn.h"
#include "engine/words_sentences.h"
#include "fuzz/fuzz_support.h"
#include "knowledge/dialogue_export.h"
#include "tests/oracle.h"

using namespace gadak;
using namespace gadak::fuzzing;

namespace {

void Check(bool holds) {
  if (!holds) std::abort();
}

std::vector<Todpowiedz> Entries(const AnswerTable& odpowiedzi) {
  std::vector<Todpowiedz> entries;
  for (const AnswerEntry entry : odpowiedzi) {
    entries.push_back({entry.zdanie, {entry.odp.begin(), entry.odp.end()}});
  }
  return entries;
}

// Entries from 1 up whose list the edit emptied go; entry 0 always stays.
std::vector<Todpowiedz> DropEmptied(const std::vector<Todpowiedz>& before,
                                    std::vector<Todpowiedz> after) {
  std::vector<Todpowiedz> kept;
  for (std::size_t e = 0; e < after.size(); ++e) {
    if (e == 0 || before[e].odp.empty() || !after[e].odp.empty()) kept.push_back(after[e]);
  }
  return kept;
}

void CheckForgetSentence(Engine& engine, std::uint32_t s) {
  const std::vector<Todpowiedz> before = Entries(engine.odpowiedzi);
  std::vector<Tzdanie> zdania(engine.zdania.begin(), engine.zdania.end());
  const std::size_t words = engine.slowa.size();
  const std::int32_t ostatnie = engine.ostatnie;
  ForgetSentence(engine, s);

  zdania.erase(zdania.begin() + s);
  const auto moved = [s](std::uint32_t n) { return n > s ? n - 1 : n; };
  std::vector<Todpowiedz> after, edited_before;
  for (std::size_t e = 0; e < before.size(); ++e) {
    Todpowiedz entry = before[e];
    if (entry.zdanie == s) {
      if (e > 0) continue;
      entry = Todpowiedz{};
    } else {
      entry.zdanie = moved(entry.zdanie);
      std::erase(entry.odp, s);
      for (std::uint32_t& answer : entry.odp) answer = moved(answer);
    }
    edited_before.push_back(before[e]);
    after.push_back(entry);
  }
  Check(engine.zdania.size() == zdania.size() &&
        std::equal(zdania.begin(), zdania.end(), engine.zdania.begin()));
  Check(engine.odpowiedzi == AnswerTable(DropEmptied(edited_before, after)));
  Check(engine.slowa.size() == words);
  const std::int32_t expected_ostatnie = ostatnie == static_cast<std::int32_t>(s)  ? 0
                                         : ostatnie > static_cast<std::int32_t>(s) ? ostatnie - 1
                                                                                   : ostatnie;
  Check(engine.ostatnie == expected_ostatnie);
}

void CheckForgetAnswer(Engine& engine, std::uint32_t k, std::uint32_t v, Repeats repeats) {
  const std::vector<Todpowiedz> before = Entries(engine.odpowiedzi);
  const auto zdania = engine.zdania;
  const std::size_t removed = ForgetAnswer(engine, k, v, repeats);

  std::vector<Todpowiedz> after = before;
  std::size_t expected_removed = 0;
  for (std::size_t e = after.size(); e-- > 1;) {
    if (after[e].zdanie != k) continue;
    std::vector<std::uint32_t>& odp = after[e].odp;
    if (repeats == Repeats::kAll) {
      expected_removed += std::erase(odp, v);
    } else if (const auto last = std::find(odp.rbegin(), odp.rend(), v); last != odp.rend()) {
      odp.erase(std::next(last).base());
      expected_removed = 1;
      break;
    }
  }
  Check(removed == expected_removed);
  Check(engine.odpowiedzi == AnswerTable(DropEmptied(before, after)));
  Check(engine.zdania == zdania);
}

// The indexes against the plain scans, for two sentences as queries and keys.
void CheckLookups(const Engine& engine, std::uint32_t pick) {
  const auto sentences = static_cast<std::uint32_t>(engine.zdania.size());
  for (std::uint32_t i = 0; i < 2; ++i) {
    const std::uint32_t a = sentences == 0 ? 0 : (pick + i * 7) % (sentences + 2);
    if (a < sentences) {
      const Tzdanie& q = engine.zdania[a];
      Check(FindSentence(engine, q) == oracle::FindSentence(engine.zdania, q));
      Check(SimilarSentenceExists(engine, q) ==
            !oracle::SimilarSentences(engine.zdania, q).list.empty());
    }
    const std::uint32_t key = oracle::FindKey(engine.odpowiedzi, a);
    Check(KeyExists(engine, a) == (key < engine.odpowiedzi.size()));
    Check(key == engine.odpowiedzi.size() || FindKey(engine, a) == key);
    // The scans' loose key search costs (N - 1)^2 comparisons.
    if (i == 0 && engine.odpowiedzi.size() <= 32) {
      Check(SimilarKeyExists(engine, a) ==
            !oracle::SimilarKeys(engine.zdania, engine.odpowiedzi, a).list.empty());
    }
  }
  for (std::size_t w = 0; w < std::min<std::size_t>(engine.slowa.size(), 4); ++w) {
    const std::string_view text = engine.slowa[w].Text();
    Check(WordExists(engine, text) == (oracle::FindWord(engine.slowa, text) < engine.slowa.size()));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  constexpr std::size_t kMaxSteps = 16;
  if (size < 1u + (size > 0 ? data[0] % (kMaxSteps + 1) : 0)) return 0;
  const std::span<const std::uint8_t> script(data + 1, data[0] % (kMaxSteps + 1));
  testing::MemoryFiles files;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  if (!PutFiles(bytes.substr(1 + script.size()), files)) return 0;

  Engine engine;
  engine.random.Seed(size);
  testing::QuietScreen screen;
  LoadKnowledge(engine, kDirectory, screen, screen, files);

  for (const std::uint8_t step : script) {
    const std::uint32_t pick = step >> 2;
    switch (step & 3) {
      case 0:
        if (engine.zdania.size() > 1) {
          CheckForgetSentence(engine,
                              1 + pick % static_cast<std::uint32_t>(engine.zdania.size() - 1));
        }
        break;
      case 1: {
        // Mostly an answer the table holds, sometimes one it does not.
        const Repeats repeats = pick % 2 == 0 ? Repeats::kAll : Repeats::kOne;
        std::uint32_t k = pick, v = pick / 2;
        if (!engine.odpowiedzi.empty()) {
          const AnswerEntry entry = engine.odpowiedzi[pick % engine.odpowiedzi.size()];
          k = entry.zdanie;
          if (!entry.odp.empty() && pick % 8 != 0) v = entry.odp[pick % entry.odp.size()];
        }
        CheckForgetAnswer(engine, k, v, repeats);
        break;
      }
      case 2:
        if (pick % 2 == 0 && !engine.zdania.empty()) {
          Send(engine, RenderSentence(engine, engine.zdania[pick % engine.zdania.size()]), screen);
        } else {
          Send(engine, "nowe slowo " + std::to_string(pick), screen);
        }
        break;
      case 3: {
        const std::size_t lines = screen.lines;
        const int errors = screen.errors;
        SaveAsDialogues(engine, kDirectory / "dialogi.txt", kDirectory, screen, screen, screen,
                        files);
        Check(screen.errors == errors && screen.lines == lines + 1);
        Check(files.files.count(kDirectory / "dialogi.txt") == 1);
        break;
      }
    }
    // An export changes nothing the lookups read.
    if ((step & 3) != 3) CheckLookups(engine, pick);
  }
  CheckRoundTrip(engine);
  return 0;
}
