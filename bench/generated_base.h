// A deterministic knowledge base for the engine's benchmarks: Zipf-distributed
// words over a fixed vocabulary, sentences of 1 to 20 words, answer lists of 1
// to 5 sentences, and the three files' bytes as the file format lays them out.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/tables.h"

namespace gadak::bench {

struct BaseShape {
  std::size_t vocabulary = 100'000;
  std::size_t sentences = 1'000'000;
  std::size_t entries = 1'000'000;
  std::uint64_t seed = 1;
};

// The three tables, without any index.
Tables GenerateBase(const BaseShape& shape);

// The bytes of "slowa.dat", "zdania.dat" and "odpwdz.dat" for the tables:
// 21 bytes a word, 80 a sentence, 4 x (2 + answers) an entry, little-endian.
struct FileImage {
  std::string words, sentences, answers;
  std::size_t Size() const { return words.size() + sentences.size() + answers.size(); }
};
FileImage ImageOf(const Engine& engine);
// Loading the tables alone: replaces them with the image's records, no index.
void FillTables(const FileImage& image, Tables& tables);

// `count` user lines over the base's vocabulary: even ones a stored sentence
// as text, odd ones a new Zipf sentence of 1 to 20 words.
std::vector<std::string> UserLines(const Engine& engine, const BaseShape& shape, std::size_t count,
                                   std::uint64_t seed);

}  // namespace gadak::bench
