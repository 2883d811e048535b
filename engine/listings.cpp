#include "engine/listings.h"

#include "engine/words_sentences.h"

namespace gadak {
namespace {

// RenderSentence's text, which starts with a space unless it is empty.
std::string SentenceText(const Engine& engine, std::uint32_t index) {
  if (index >= engine.zdania.size()) return " #" + std::to_string(index);
  return RenderSentence(engine, engine.zdania[index]);
}

}  // namespace

std::vector<std::string> ListWords(const Engine& engine) {
  std::vector<std::string> lines;
  lines.reserve(engine.slowa.size());
  for (std::size_t n = 0; n < engine.slowa.size(); ++n) {
    lines.push_back(" [[ " + std::to_string(n) + ". " + std::string(engine.slowa[n].Text()) +
                    " ]] ");
  }
  return lines;
}

std::vector<std::string> ListSentences(const Engine& engine) {
  std::vector<std::string> lines;
  lines.reserve(engine.zdania.size());
  for (std::size_t n = 0; n < engine.zdania.size(); ++n) {
    lines.push_back(" [[ " + std::to_string(n) + "." +
                    SentenceText(engine, static_cast<std::uint32_t>(n)) + " ]] ");
  }
  return lines;
}

std::vector<std::string> ListAnswers(const Engine& engine) {
  std::vector<std::string> lines;
  lines.reserve(engine.odpowiedzi.size());
  for (std::size_t n = 0; n < engine.odpowiedzi.size(); ++n) {
    const AnswerEntry entry = engine.odpowiedzi[n];
    std::string line =
        " [[ " + std::to_string(n) + "." + SentenceText(engine, entry.zdanie) + " =>";
    for (std::size_t i = 0; i < entry.odp.size(); ++i) {
      if (i > 0) line += " |";
      line += SentenceText(engine, entry.odp[i]);
    }
    lines.push_back(line + " ]] ");
  }
  return lines;
}

}  // namespace gadak
