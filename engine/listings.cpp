#include "engine/listings.h"

#include "engine/words_sentences.h"

namespace gadak {
namespace {

// RenderSentence's text, which starts with a space unless it is empty.
std::string SentenceText(const Engine& engine, std::uint32_t index) {
  if (index >= engine.zdania.size()) return " #" + std::to_string(index);
  return RenderSentence(engine, engine.zdania[index]);
}

std::vector<std::string> AllLines(const Engine& engine, std::size_t count, ListingLine line) {
  std::vector<std::string> lines;
  lines.reserve(count);
  for (std::size_t n = 0; n < count; ++n) lines.push_back(line(engine, n));
  return lines;
}

}  // namespace

std::string WordLine(const Engine& engine, std::size_t n) {
  return " [[ " + std::to_string(n) + ". " + std::string(engine.slowa[n].Text()) + " ]] ";
}

std::string SentenceLine(const Engine& engine, std::size_t n) {
  return " [[ " + std::to_string(n) + "." + SentenceText(engine, static_cast<std::uint32_t>(n)) +
         " ]] ";
}

std::string AnswerLine(const Engine& engine, std::size_t n) {
  const AnswerEntry entry = engine.odpowiedzi[n];
  std::string line = " [[ " + std::to_string(n) + "." + SentenceText(engine, entry.zdanie) + " =>";
  for (std::size_t i = 0; i < entry.odp.size(); ++i) {
    if (i > 0) line += " |";
    line += SentenceText(engine, entry.odp[i]);
  }
  return line + " ]] ";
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
