#include "tests/oracle.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "engine/turn.h"

// A copy of the engine as first written, before it had indexes. Change it only
// to mend a fault that the engine itself shares.
namespace gadak::oracle {

std::uint64_t Random(Engine& engine, std::uint64_t n) { return engine.random.Draw(n); }

bool IsDelimiter(char c) {
  return c == ' ' || c == '.' || c == ',' || c == '?' || c == '!';
}

bool WordExists(const Engine& engine, std::string_view token) {
  for (const slowo& word : engine.slowa) {
    if (word.Text() == token) return true;
  }
  return false;
}

std::uint32_t FindWord(const Engine& engine, std::string_view token) {
  for (std::size_t i = 0; i < engine.slowa.size(); ++i) {
    if (engine.slowa[i].Text() == token) return static_cast<std::uint32_t>(i);
  }
  return static_cast<std::uint32_t>(engine.slowa.size());
}

void AddWord(Engine& engine, std::string_view token) {
  slowo word;
  word.length = static_cast<std::uint8_t>(std::min(token.size(), kMaxWordLength));
  std::copy_n(token.begin(), word.length, word.chars.begin());
  engine.slowa.push_back(word);
}

Tzdanie Tokenize(Engine& engine, std::string_view text) {
  // Without the empty word at index 0 the first learnt word would take index 0,
  // which every sentence would read as an empty slot.
  if (engine.slowa.empty()) engine.slowa.emplace_back();

  Tzdanie sentence{};
  std::size_t cursor = 0;
  std::string_view rest = text;
  while (!rest.empty() && cursor < kSlotCount) {
    const std::size_t end = std::find_if(rest.begin(), rest.end(), IsDelimiter) - rest.begin();
    const std::string_view token = rest.substr(0, end);
    std::uint32_t index;
    if (WordExists(engine, token)) {
      index = FindWord(engine, token);
    } else {
      AddWord(engine, token);
      index = static_cast<std::uint32_t>(engine.slowa.size() - 1);
    }
    sentence[cursor++] = index;
    // Only the one delimiter that ended the token goes: a second one in a row
    // becomes an empty token of its own.
    rest.remove_prefix(std::min(end + 1, rest.size()));
  }
  return sentence;
}

std::string RenderSentence(const Engine& engine, const Tzdanie& sentence) {
  std::string text;
  const int count = WordCount(sentence);
  for (int i = 0; i < count; ++i) {
    text += ' ';
    if (sentence[i] < engine.slowa.size()) text += engine.slowa[sentence[i]].Text();
  }
  return text;
}

std::vector<std::string> ListWords(const Engine& engine) {
  std::vector<std::string> lines;
  lines.reserve(engine.slowa.size());
  for (std::size_t n = 0; n < engine.slowa.size(); ++n) {
    lines.push_back(" [[ " + std::to_string(n) + ". " +
                    std::string(engine.slowa[n].Text()) + " ]] ");
  }
  return lines;
}

int WordCount(const Tzdanie& sentence) {
  int count = 0;
  while (count < static_cast<int>(kSlotCount) && sentence[count] != 0) ++count;
  return count;
}

bool Resembles(const Tzdanie& a, const Tzdanie& b, std::uint8_t tolerance) {
  const int na = WordCount(a);
  const int nb = WordCount(b);
  for (int i = 0; i < na; ++i) {
    if (nb == 0) break;
    if (std::find(b.begin(), b.begin() + nb, a[i]) == b.begin() + nb) return false;
  }
  return std::abs(na - nb) <= tolerance;
}

bool SentenceExists(const Engine& engine, const Tzdanie& query) {
  return FindSentence(engine, query) < engine.zdania.size();
}

std::uint32_t FindSentence(const Engine& engine, const Tzdanie& query) {
  for (std::size_t j = 0; j < engine.zdania.size(); ++j) {
    if (Resembles(query, engine.zdania[j], 0)) return static_cast<std::uint32_t>(j);
  }
  return static_cast<std::uint32_t>(engine.zdania.size());
}

void AddSentence(Engine& engine, const Tzdanie& sentence) {
  engine.zdania.push_back(sentence);
}

namespace {

// Calls `hit(j)` for every candidate of the loose sentence search, pass by
// pass, and stops early when it returns false.
template <typename Hit>
void ForEachSimilarSentence(const Engine& engine, const Tzdanie& query, Hit hit) {
  const int passes = WordCount(query);
  for (int t = 1; t <= passes; ++t) {
    for (std::size_t j = 1; j < engine.zdania.size(); ++j) {
      if (Resembles(query, engine.zdania[j], static_cast<std::uint8_t>(t)) &&
          !hit(static_cast<std::uint32_t>(j))) {
        return;
      }
    }
  }
}

}  // namespace

bool SimilarSentenceExists(const Engine& engine, const Tzdanie& query) {
  bool found = false;
  ForEachSimilarSentence(engine, query, [&](std::uint32_t) {
    found = true;
    return false;
  });
  return found;
}

std::uint32_t PickSimilarSentence(Engine& engine, const Tzdanie& query) {
  std::vector<std::uint32_t> candidates;
  ForEachSimilarSentence(engine, query, [&](std::uint32_t j) {
    candidates.push_back(j);
    return true;
  });
  if (candidates.empty()) return 0;
  return candidates[Random(engine, candidates.size())];
}

bool KeyExists(const Engine& engine, std::uint32_t k) {
  return FindKey(engine, k) < engine.odpowiedzi.size();
}

std::uint32_t FindKey(const Engine& engine, std::uint32_t k) {
  for (std::size_t j = 1; j < engine.odpowiedzi.size(); ++j) {
    if (engine.odpowiedzi[j].zdanie == k) return static_cast<std::uint32_t>(j);
  }
  return static_cast<std::uint32_t>(engine.odpowiedzi.size());
}

void RecordAnswer(Engine& engine, std::uint32_t v) {
  const auto key = static_cast<std::uint32_t>(engine.ostatnie);
  if (KeyExists(engine, key)) {
    engine.odpowiedzi[FindKey(engine, key)].odp.push_back(v);
  } else {
    engine.odpowiedzi.push_back(Todpowiedz{key, {v}});
  }
}

namespace {

template <typename Hit>
void ForEachSimilarKey(const Engine& engine, std::uint32_t a, Hit hit) {
  const std::size_t n = engine.odpowiedzi.size();
  if (n < 2 || a >= engine.zdania.size()) return;
  const Tzdanie q = engine.zdania[a];
  for (std::size_t k = 1; k < n; ++k) {
    // The pass number wraps at 256: pass 256 tests with tolerance 0 again.
    const auto tolerance = static_cast<std::uint8_t>(k);
    for (std::size_t j = 1; j < n; ++j) {
      const std::uint32_t answered = engine.odpowiedzi[j].zdanie;
      if (answered < engine.zdania.size() &&
          Resembles(engine.zdania[answered], q, tolerance) &&
          !hit(static_cast<std::uint32_t>(j))) {
        return;
      }
    }
  }
}

}  // namespace

bool SimilarKeyExists(const Engine& engine, std::uint32_t a) {
  bool found = false;
  ForEachSimilarKey(engine, a, [&](std::uint32_t) {
    found = true;
    return false;
  });
  return found;
}

std::uint32_t PickSimilarKey(Engine& engine, std::uint32_t a) {
  std::vector<std::uint32_t> candidates;
  ForEachSimilarKey(engine, a, [&](std::uint32_t j) {
    candidates.push_back(j);
    return true;
  });
  if (candidates.empty()) return 0;
  return candidates[Random(engine, candidates.size())];
}



std::string LowerCaseAscii(std::string_view text) {
  std::string lowered(text);
  for (char& c : lowered) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return lowered;
}

namespace {

// Says one of the answers of entry `e`; false when the entry holds none that
// can be said.
bool SayAnswer(Engine& engine, std::uint32_t e, ChatLog& log) {
  const std::vector<std::uint32_t>& odp = engine.odpowiedzi[e].odp;
  if (odp.empty()) return false;
  const std::uint32_t r = odp[Random(engine, odp.size())];
  if (r >= engine.zdania.size()) return false;
  log.Append(RenderSentence(engine, engine.zdania[r]));
  engine.ostatnie = static_cast<std::int32_t>(r);
  return true;
}

void SayStockReply(Engine& engine, const std::string& line, ChatLog& log) {
  const std::uint64_t b = Random(engine, kStockReplyCount);
  std::string reply(odzywki[b]);
  if (b == 0) reply += line;
  log.Append(reply);
  // The stock reply is learnt as a sentence but never filed as an answer.
  const Tzdanie q2 = Tokenize(engine, reply);
  if (!SentenceExists(engine, q2)) AddSentence(engine, q2);
  engine.ostatnie = static_cast<std::int32_t>(FindSentence(engine, q2));
}

}  // namespace

std::string Send(Engine& engine, std::string_view text, ChatLog& log) {
  const std::string line = LowerCaseAscii(text);
  log.Append(" <TY> " + line);
  const Tzdanie q = Tokenize(engine, line);

  std::uint32_t a;
  if (SentenceExists(engine, q)) {
    a = FindSentence(engine, q);
    RecordAnswer(engine, a);
  } else if (SimilarSentenceExists(engine, q)) {
    AddSentence(engine, q);
    RecordAnswer(engine, FindSentence(engine, q));
    // The sentence just added matches itself in every pass, so it may be drawn.
    a = PickSimilarSentence(engine, q);
  } else {
    AddSentence(engine, q);
    a = FindSentence(engine, q);
    RecordAnswer(engine, a);
  }

  bool answered = false;
  if (KeyExists(engine, a)) {
    answered = SayAnswer(engine, FindKey(engine, a), log);
  } else if (SimilarKeyExists(engine, a)) {
    answered = SayAnswer(engine, PickSimilarKey(engine, a), log);
  }
  if (!answered) SayStockReply(engine, line, log);
  return line;
}

void IdleRemark(Engine& engine, ChatLog& log) {
  if (engine.zdania.empty()) return;
  const std::uint64_t a = Random(engine, engine.zdania.size());
  log.Append(RenderSentence(engine, engine.zdania[a]));
  engine.ostatnie = static_cast<std::int32_t>(a);
}

}  // namespace gadak::oracle
