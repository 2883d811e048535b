// The conversation engine's state: the word, sentence and answer tables, the
// sentence said last, the random source and the indexes over the tables. One
// instance lives for the whole run; every operation of the engine is a plain
// function over it.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/answer_table.h"
#include "engine/index.h"
#include "engine/random.h"
#include "engine/records.h"

namespace gadak {

// The three tables as the files hold them, without any index.
struct Tables {
  WordTable slowa;
  SentenceTable zdania;
  AnswerTable odpowiedzi;

  friend bool operator==(const Tables&, const Tables&) = default;
};

// Anyone may read the tables; only the members below change them, and each
// keeps the indexes in step, so no lookup ever sees an index that does not
// match its table.
class Engine {
 public:
  Engine() = default;
  // The read-only views below always refer to this object's own tables, so a
  // move takes the contents and leaves the views alone.
  Engine(Engine&& other);
  Engine& operator=(Engine&& other);

  const WordTable& slowa = tables_.slowa;
  const SentenceTable& zdania = tables_.zdania;
  const AnswerTable& odpowiedzi = tables_.odpowiedzi;
  const Indexes& index = index_;

  std::int32_t ostatnie = 0;  // the sentence the program said last
  RandomSource random;

  // Puts `tables` in place of the engine's and builds every index afresh.
  void ReplaceTables(Tables tables);
  // Hands the tables over and leaves the engine with empty ones; with
  // ReplaceTables, lets loading reuse what the tables already hold.
  Tables TakeTables();

  void AppendWord(const slowo& word);
  void AppendSentence(const Tzdanie& sentence);
  void AppendEntry(const Todpowiedz& entry);
  // REQUIRES: entry < odpowiedzi.size().
  void AppendAnswer(std::uint32_t entry, std::uint32_t value);

 private:
  // In builds with checks on, aborts when an index no longer covers its table.
  void CheckIndexes() const;

  Tables tables_;
  Indexes index_;
};

// Uniform over 0 .. n-1, and 0 when n is 0: the one source of every choice.
std::uint64_t Random(Engine& engine, std::uint64_t n);

// Lines the engine says or echoes go to a log owned by the caller.
class ChatLog {
 public:
  virtual ~ChatLog() = default;
  virtual void Append(std::string_view line) = 0;
};

}  // namespace gadak
