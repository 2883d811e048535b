#include "engine/words_sentences.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "engine/matching_rule.h"
#include "engine/pass_list.h"

namespace gadak {

bool WordExists(const Engine& engine, std::string_view token) {
  return FindWord(engine, token) < engine.slowa.size();
}

std::uint32_t FindWord(const Engine& engine, std::string_view token) {
  return engine.index().words.Find(engine.slowa, token);
}

void AddWord(Engine& engine, std::string_view token) {
  slowo word;
  word.length = static_cast<std::uint8_t>(std::min(token.size(), kMaxWordLength));
  std::copy_n(token.begin(), word.length, word.chars.begin());
  engine.AppendWord(word);
}

namespace {

// Splits `text` at delimiters into a sentence record; `unknown` gives the index
// of a token the word table does not hold.
template <typename AnyEngine, typename Unknown>
Tzdanie Split(AnyEngine& engine, std::string_view text, Unknown unknown) {
  // The tokens' slots and words lie anywhere in the hash and the word table:
  // all of a line's are fetched before the first is looked up.
  const WordHash& words = engine.index().words;
  std::array<WordHash::Probing, kSlotCount> probes;
  std::size_t count = 0;
  std::string_view rest = text;
  while (!rest.empty() && count < kSlotCount) {
    const std::size_t end = std::find_if(rest.begin(), rest.end(), IsDelimiter) - rest.begin();
    probes[count++] = words.Probe(rest.substr(0, end));
    // Only the one delimiter that ended the token goes: a second one in a row
    // becomes an empty token of its own.
    rest.remove_prefix(std::min(end + 1, rest.size()));
  }
  for (std::size_t i = 0; i < count; ++i) words.PrefetchWord(engine.slowa, probes[i]);

  Tzdanie sentence{};
  for (std::size_t i = 0; i < count; ++i) {
    // One lookup says both whether the word is known and where.
    std::uint32_t index = words.Find(engine.slowa, probes[i]);
    if (index == engine.slowa.size()) index = unknown(probes[i].token);
    sentence[i] = index;
  }
  return sentence;
}

}  // namespace

Tzdanie Tokenize(Engine& engine, std::string_view text) {
  // Without the empty word at index 0 the first learnt word would take index 0,
  // which every sentence would read as an empty slot.
  if (engine.slowa.empty()) AddWord(engine, "");
  return Split(engine, text, [&engine](std::string_view token) {
    AddWord(engine, token);
    return static_cast<std::uint32_t>(engine.slowa.size() - 1);
  });
}

Tzdanie TokenizeKnown(const Engine& engine, std::string_view text) {
  // Past the table, where none of the program's own sentences has a word, and
  // never 0, the empty slot.
  const auto unknown = static_cast<std::uint32_t>(std::max<std::size_t>(engine.slowa.size(), 1));
  return Split(engine, text, [unknown](std::string_view) { return unknown; });
}

std::string RenderSentence(const Engine& engine, const Tzdanie& sentence) {
  std::string text;
  AppendSentenceText(engine, sentence, text);
  return text;
}

// What a word index past the word table renders as.
constexpr slowo kEmptyWord{};

void AppendSentenceText(const Engine& engine, const Tzdanie& sentence, std::string& text) {
  // The words are looked up first, all together, and copied after: the word
  // records lie all over their table, and so the processor waits for them at
  // once rather than one after another. A listing renders millions of them.
  // Not value-initialised: only the first `count` are read.
  std::array<const slowo*, kSlotCount> words;
  const int count = WordCount(sentence);
  std::size_t size = 0;
  for (int i = 0; i < count; ++i) {
    words[i] = sentence[i] < engine.slowa.size() ? &engine.slowa[sentence[i]] : &kEmptyWord;
    size += 1 + words[i]->Text().size();
  }
  // Each word is copied as its whole record, a fixed size the compiler moves
  // in two loads, and the room past the last is cut off again: a copy of a
  // word's own few bytes went byte by byte.
  std::size_t at = text.size();
  text.resize(at + size + kMaxWordLength);
  char* out = text.data() + at;
  for (int i = 0; i < count; ++i) {
    *out++ = ' ';
    std::memcpy(out, words[i]->chars.data(), kMaxWordLength);
    out += words[i]->Text().size();
  }
  text.resize(at + size);
}

bool SentenceExists(const Engine& engine, const Tzdanie& query) {
  return FindSentence(engine, query) < engine.zdania.size();
}

std::uint32_t FindSentence(const Engine& engine, const Tzdanie& query) {
  return engine.index().sentences.FindExact(engine.zdania, query);
}

void AddSentence(Engine& engine, const Tzdanie& sentence) { engine.AppendSentence(sentence); }

bool SimilarSentenceExists(const Engine& engine, const Tzdanie& query) {
  return engine.index().sentences.HasSimilar(engine.zdania, query);
}

std::uint32_t PickSimilarSentence(Engine& engine, const Tzdanie& query) {
  PassList candidates;
  engine.index().sentences.CollectSimilar(engine.zdania, query, candidates);
  candidates.Finish();
  const std::uint64_t passes = SentencePasses(WordCount(query));
  const std::uint64_t length = candidates.Length(passes);
  if (length == 0) return 0;
  return candidates.At(passes, Random(engine, length));
}

}  // namespace gadak
