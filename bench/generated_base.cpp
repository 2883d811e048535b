/*
 * Builds a synthetic knowledge base from a seed, turns it into the bytes of the three files and
 * back into tables, and makes up user input over the same words. A word's index equals its rank,
 * so a Zipf draw is stored directly as a sentence slot, and a zero slot ends a sentence.
 * GenerateBase makes the tables; once an engine holds them, ImageOf serialises them and FillTables
 * reads that image back. Each seeded function has its own generator, so calls share no state.
 */
#include "bench/generated_base.h"

#include <algorithm>
#include <cstring>
#include <numeric>
#include <random>
#include <span>

namespace gadak::bench {
namespace {

// Zipf with exponent 1 over ranks 1..n, drawn by inverting the cumulative
// weights; the raw 64-bit draws keep every platform on the same sequence.
class Zipf {
 public:
  // Needs n of at least 1, since Draw steps back from the end of the table.
  explicit Zipf(std::size_t n) : cumulative_(n) {
    double sum = 0;
    for (std::size_t r = 0; r < n; ++r) cumulative_[r] = sum += 1.0 / static_cast<double>(r + 1);
    for (double& c : cumulative_) c /= sum;
  }
  // A rank 1..n.
  std::uint32_t Draw(std::mt19937_64& rng) const {
    // The top 53 bits fit a double exactly, so u lies in [0, 1) and never reaches 1.
    const double u = static_cast<double>(rng() >> 11) * 0x1.0p-53;
    // The last weight is left out of the search, so a u above all the others gives rank n. With n
    // = 3 the table is about 0.545, 0.818, 1, and u = 0.6 gives rank 2.
    return static_cast<std::uint32_t>(
        std::upper_bound(cumulative_.begin(), cumulative_.end() - 1, u) - cumulative_.begin() + 1);
  }

 private:
  std::vector<double> cumulative_;
};

// Distinct lower-case words: "w" and the rank in base 26.
std::string WordText(std::uint32_t rank) {
  std::string text = "w";
  // The lowest digit comes first: rank 26 gives "wab" and rank 27 "wbb".
  for (; rank > 0; rank /= 26) text += static_cast<char>('a' + rank % 26);
  return text;
}

Tzdanie ZipfSentence(const Zipf& zipf, std::mt19937_64& rng) {
  // Slots past the drawn length stay zero, which is how UserLines finds the end.
  Tzdanie s{};
  const std::size_t length = 1 + rng() % kSlotCount;
  for (std::size_t i = 0; i < length; ++i) s[i] = zipf.Draw(rng);  // word index = rank
  return s;
}

void Put32(std::string& out, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) out += static_cast<char>(value >> (8 * i));
}

std::uint32_t Get32(const char* at) {
  std::uint32_t value = 0;
  for (int i = 0; i < 4; ++i)
    value |= static_cast<std::uint32_t>(static_cast<unsigned char>(at[i])) << (8 * i);
  return value;
}

}  // namespace

Tables GenerateBase(const BaseShape& shape) {
  Tables t;
  // Sentences, the shuffle and the answers draw from this one generator in turn, so an added or
  // moved draw changes everything after it for the same seed.
  std::mt19937_64 rng(shape.seed);
  const Zipf zipf(shape.vocabulary);
  // The blank word takes index 0, so that the word of rank r lands at index r.
  t.slowa = {slowo{}};
  for (std::uint32_t rank = 1; rank <= shape.vocabulary; ++rank) {
    const std::string text = WordText(rank);
    slowo word;
    word.length = static_cast<std::uint8_t>(text.size());
    std::copy(text.begin(), text.end(), word.chars.begin());
    t.slowa.push_back(word);
  }
  const std::span<Tzdanie> zdania = t.zdania.Fill(shape.sentences);
  for (Tzdanie& s : zdania) s = ZipfSentence(zipf, rng);
  // As the engine grows it, each entry answers a different sentence.
  std::vector<std::uint32_t> answered(shape.sentences);
  std::iota(answered.begin(), answered.end(), 0u);
  std::shuffle(answered.begin(), answered.end(), rng);
  std::vector<Todpowiedz> entries;
  entries.reserve(shape.entries);
  for (std::size_t j = 0; j < shape.entries; ++j) {
    // The modulo starts the shuffled order again once every sentence has an entry; entries need at
    // least one sentence.
    Todpowiedz entry{answered[j % answered.size()], {}};
    const std::size_t answers = 1 + rng() % 5;
    for (std::size_t k = 0; k < answers; ++k) {
      entry.odp.push_back(static_cast<std::uint32_t>(rng() % shape.sentences));
    }
    entries.push_back(std::move(entry));
  }
  t.odpowiedzi = entries;
  return t;
}

FileImage ImageOf(const Engine& engine) {
  FileImage image;
  for (const slowo& w : engine.slowa) {
    // The character array is written at full width whatever the length, which keeps the records at
    // a fixed stride.
    image.words += static_cast<char>(w.length);
    image.words.append(w.chars.data(), w.chars.size());
  }
  image.sentences.reserve(engine.zdania.size() * 4 * kSlotCount);
  for (const Tzdanie& s : engine.zdania) {
    for (std::uint32_t slot : s) Put32(image.sentences, slot);
  }
  for (const AnswerEntry e : engine.odpowiedzi) {
    Put32(image.answers, e.zdanie);
    Put32(image.answers, static_cast<std::uint32_t>(e.odp.size()));
    for (std::uint32_t v : e.odp) Put32(image.answers, v);
  }
  return image;
}

void FillTables(const FileImage& image, Tables& tables) {
  // Sized as LoadKnowledge sizes them: each table allocated once and
  // advised for large pages, nothing zero-filled first.
  constexpr std::size_t kWordRecord = 1 + kMaxWordLength, kSentenceRecord = 4 * kSlotCount;
  const std::size_t words = image.words.size() / kWordRecord;
  const std::span<slowo> slowa = tables.slowa.Fill(words);
  for (std::size_t i = 0; i < words; ++i) {
    const char* record = image.words.data() + i * kWordRecord;
    slowa[i].length = static_cast<std::uint8_t>(record[0]);
    std::memcpy(slowa[i].chars.data(), record + 1, kMaxWordLength);
  }
  const std::size_t sentences = image.sentences.size() / kSentenceRecord;
  const std::span<Tzdanie> zdania = tables.zdania.Fill(sentences);
  for (std::size_t j = 0; j < sentences; ++j) {
    const char* record = image.sentences.data() + j * kSentenceRecord;
    for (std::size_t k = 0; k < kSlotCount; ++k) zdania[j][k] = Get32(record + 4 * k);
  }
  const char* const begin = image.answers.data();
  const char* const end = begin + image.answers.size();
  std::size_t answers = 0;
  // A first pass over the entry headers adds up the answers for Reserve. An entry with 2 answers
  // is 8 + 4 x 2 = 16 bytes long; the counts are taken as ImageOf wrote them.
  for (const char* at = begin; end - at >= 8; at += 8 + 4 * std::size_t{Get32(at + 4)}) {
    answers += Get32(at + 4);
  }
  tables.odpowiedzi.clear();
  tables.odpowiedzi.Reserve(answers);
  std::vector<std::uint32_t> list;
  for (const char* at = begin; end - at >= 8;) {
    const std::uint32_t zdanie = Get32(at);
    // One list serves all entries, so its memory is reused; a count of 0 still adds an entry.
    list.resize(Get32(at + 4));
    at += 8;
    for (std::uint32_t& v : list) {
      v = Get32(at);
      at += 4;
    }
    tables.odpowiedzi.push_back(zdanie, list);
  }
}

std::vector<std::string> UserLines(const Engine& engine, const BaseShape& shape, std::size_t count,
                                   std::uint64_t seed) {
  std::mt19937_64 rng(seed);
  // The shape must be the one the base was generated from, because drawn ranks index engine.slowa.
  const Zipf zipf(shape.vocabulary);
  std::vector<std::string> lines;
  for (std::size_t i = 0; i < count; ++i) {
    const Tzdanie s =
        i % 2 == 0 ? engine.zdania[rng() % engine.zdania.size()] : ZipfSentence(zipf, rng);
    std::string line;
    for (std::size_t k = 0; k < kSlotCount && s[k] != 0; ++k) {
      if (k > 0) line += ' ';
      line += engine.slowa[s[k]].Text();
    }
    lines.push_back(line);
  }
  return lines;
}

}  // namespace gadak::bench
