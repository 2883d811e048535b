// Small helpers shared by the engine's tests: a log held in a vector, scripted
// draws, and quick ways to build words and sentences.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/code_page.h"
#include "engine/tables.h"

namespace gadak::testing {

struct VectorLog : ChatLog {
  std::vector<std::string> lines;
  void Append(std::string_view line) override { lines.emplace_back(line); }
};

// The values the engine will draw, in order, and the n it asked for each.
struct Draws {
  std::vector<std::uint64_t> values;
  std::size_t next = 0;
  std::vector<std::uint64_t> asked;
};

// From now on `engine` draws `values` in order. A value not below the n asked,
// or a draw past the end of the script, fails the test.
inline std::shared_ptr<Draws> ScriptDraws(Engine& engine, std::vector<std::uint64_t> values) {
  auto draws = std::make_shared<Draws>();
  draws->values = std::move(values);
  engine.random.SetScript([draws](std::uint64_t n) -> std::uint64_t {
    draws->asked.push_back(n);
    if (draws->next >= draws->values.size()) {
      ADD_FAILURE() << "unscripted draw of Random(" << n << ")";
      return 0;
    }
    const std::uint64_t value = draws->values[draws->next++];
    EXPECT_LT(value, n) << "scripted draw out of range";
    return value;
  });
  return draws;
}

// An engine holding `tables`, with its indexes built.
inline Engine EngineWith(Tables tables) {
  Engine engine;
  engine.ReplaceTables(std::move(tables));
  return engine;
}

// A copy of what `engine` knows.
inline Tables TablesOf(const Engine& engine) {
  return {engine.slowa, engine.zdania, engine.odpowiedzi};
}

inline slowo Word(std::string_view text) {
  slowo word;
  word.length = static_cast<std::uint8_t>(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) word.chars[i] = text[i];
  return word;
}

// A word table of the empty word followed by `words`, so that word k of the
// list has index k + 1.
inline WordTable Words(std::initializer_list<std::string_view> words) {
  WordTable table{slowo{}};
  for (std::string_view w : words) table.push_back(Word(w));
  return table;
}

inline Tzdanie Sentence(std::initializer_list<std::uint32_t> slots) {
  Tzdanie sentence{};
  std::size_t i = 0;
  for (std::uint32_t s : slots) sentence[i++] = s;
  return sentence;
}

inline std::vector<std::string> WordTexts(const Engine& engine) {
  std::vector<std::string> texts;
  for (const slowo& w : engine.slowa) texts.emplace_back(w.Text());
  return texts;
}

// An engine that knows nothing, with the empty word that every table opens with.
inline Engine EmptyKnowledge() {
  Engine engine;
  engine.ReplaceTables({Words({}), {}, {}});
  return engine;
}

// `utf8` as Windows-1250; a character the code page lacks fails the test.
inline std::string Cp1250(std::string_view utf8) {
  std::string text;
  EXPECT_TRUE(Utf8ToCp1250(utf8, &text));
  return text;
}

}  // namespace gadak::testing
