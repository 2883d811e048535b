#include "engine/tables.h"

#include <cstdio>
#include <cstdlib>
#include <utility>

namespace gadak {

#if !defined(NDEBUG) || defined(GADAK_CHECK_INDEXES)
constexpr bool kCheckIndexes = true;
#else
constexpr bool kCheckIndexes = false;
#endif

Engine::Engine(Engine&& other)
    : ostatnie(other.ostatnie),
      random(std::move(other.random)),
      tables_(std::move(other.tables_)),
      index_(std::move(other.index_)) {}

Engine& Engine::operator=(Engine&& other) {
  ostatnie = other.ostatnie;
  random = std::move(other.random);
  tables_ = std::move(other.tables_);
  index_ = std::move(other.index_);
  return *this;
}

void Engine::ReplaceTables(Tables tables) {
  tables_ = std::move(tables);
  index_.words.Rebuild(tables_.slowa);
  SignatureWords rarest;
  index_.sentences.Rebuild(tables_.zdania, tables_.slowa.size(), &rarest);
  index_.answers.Rebuild(tables_.zdania, tables_.odpowiedzi, index_.sentences, tables_.slowa.size(),
                         rarest);
  CheckIndexes();
}

Tables Engine::TakeTables() {
  Tables taken = std::move(tables_);
  ReplaceTables({});
  return taken;
}

void Engine::AppendWord(const slowo& word) {
  tables_.slowa.push_back(word);
  index_.words.Appended(tables_.slowa);
  CheckIndexes();
}

void Engine::AppendSentence(const Tzdanie& sentence) {
  tables_.zdania.push_back(sentence);
  index_.sentences.Appended(tables_.zdania, tables_.slowa.size());
  index_.answers.SentenceAppended(tables_.zdania, tables_.odpowiedzi, index_.sentences,
                                  tables_.slowa.size());
  CheckIndexes();
}

void Engine::AppendEntry(const Todpowiedz& entry) {
  tables_.odpowiedzi.push_back(entry);
  index_.answers.EntryAppended(tables_.zdania, tables_.odpowiedzi, index_.sentences,
                               tables_.slowa.size());
  CheckIndexes();
}

void Engine::AppendAnswer(std::uint32_t entry, std::uint32_t value) {
  // The indexes look at which sentence an entry answers, never at its answers.
  tables_.odpowiedzi.AppendAnswer(entry, value);
}

void Engine::CheckIndexes() const {
  if constexpr (kCheckIndexes) {
    if (index_.words.Size() != tables_.slowa.size() ||
        index_.sentences.Size() != tables_.zdania.size() ||
        index_.answers.SentenceCount() != tables_.zdania.size() ||
        index_.answers.EntryCount() != tables_.odpowiedzi.size()) {
      std::fputs("gadak: an index does not match its table\n", stderr);
      std::abort();
    }
  }
}

std::uint64_t Random(Engine& engine, std::uint64_t n) { return engine.random.Draw(n); }

}  // namespace gadak
