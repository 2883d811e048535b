#include "engine/listings.h"

#include <charconv>

#include "engine/words_sentences.h"

namespace gadak {
namespace {

void AppendNumber(std::size_t number, std::string& text) {
  char digits[20];
  const auto end = std::to_chars(std::begin(digits), std::end(digits), number).ptr;
  text.append(digits, end);
}

// RenderSentence's text, which starts with a space unless it is empty.
void AppendSentence(const Engine& engine, std::uint32_t index, std::string& text) {
  if (index >= engine.zdania.size()) {
    text += " #";
    AppendNumber(index, text);
    return;
  }
  AppendSentenceText(engine, engine.zdania[index], text);
}

// " [[ n."
void StartLine(std::size_t n, std::string& line) {
  line.assign(" [[ ");
  AppendNumber(n, line);
  line += '.';
}

// The answers name sentences all over the sentence table, and waiting for
// each in turn bounded the listing. So each line first reads the sentences of
// the entry kReadAhead lines on, which are in the cache when their turn comes.
// Loads, not __builtin_prefetch: measured on a virtual machine, the prefetch
// changed nothing, while loads let the processor have many misses in flight
// together. Reading the words ahead as well gained nothing more.
constexpr std::size_t kReadAhead = 8;

void ReadAhead(const Engine& engine, std::size_t n) {
  if (n + kReadAhead >= engine.odpowiedzi.size()) return;
  const AnswerEntry entry = engine.odpowiedzi[n + kReadAhead];
  std::uint32_t sum = 0;
  const auto read = [&](std::uint32_t s) {
    // An 80-byte record spans two cache lines, or three.
    if (s < engine.zdania.size()) {
      sum += engine.zdania[s][0] + engine.zdania[s][kSlotCount / 2] + engine.zdania[s].back();
    }
  };
  read(entry.zdanie);
  for (std::uint32_t s : entry.odp) read(s);
  // Stored, so that the loads are made.
  [[maybe_unused]] volatile std::uint32_t kept = sum;
}

std::vector<std::string> AllLines(const Engine& engine, std::size_t count, ListingLine line) {
  std::vector<std::string> lines;
  lines.reserve(count);
  std::string made;
  for (std::size_t n = 0; n < count; ++n) {
    line(engine, n, made);
    lines.push_back(made);
  }
  return lines;
}

}  // namespace

void WordLine(const Engine& engine, std::size_t n, std::string& line) {
  StartLine(n, line);
  line += ' ';
  line += engine.slowa[n].Text();
  line += " ]] ";
}

void SentenceLine(const Engine& engine, std::size_t n, std::string& line) {
  StartLine(n, line);
  AppendSentence(engine, static_cast<std::uint32_t>(n), line);
  line += " ]] ";
}

void AnswerLine(const Engine& engine, std::size_t n, std::string& line) {
  ReadAhead(engine, n);
  const AnswerEntry entry = engine.odpowiedzi[n];
  StartLine(n, line);
  AppendSentence(engine, entry.zdanie, line);
  line += " =>";
  for (std::size_t i = 0; i < entry.odp.size(); ++i) {
    if (i > 0) line += " |";
    AppendSentence(engine, entry.odp[i], line);
  }
  line += " ]] ";
}

std::vector<std::string> ListWords(const Engine& engine) {
  return AllLines(engine, engine.slowa.size(), WordLine);
}

std::vector<std::string> ListSentences(const Engine& engine) {
  return AllLines(engine, engine.zdania.size(), SentenceLine);
}

std::vector<std::string> ListAnswers(const Engine& engine) {
  return AllLines(engine, engine.odpowiedzi.size(), AnswerLine);
}

}  // namespace gadak
