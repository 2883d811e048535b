// The straightforward engine, kept as the reference the indexed one must agree
// with draw for draw: every lookup is a linear scan over the tables and the
// loose searches build their candidate lists in full. Test use only.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/tables.h"

namespace gadak::oracle {

// The tables and the random source, without any index.
struct Engine {
  std::vector<slowo> slowa;
  std::vector<Tzdanie> zdania;
  std::vector<Todpowiedz> odpowiedzi;
  std::int32_t ostatnie = 0;
  RandomSource random;
};

std::uint64_t Random(Engine& engine, std::uint64_t n);

bool IsDelimiter(char c);
bool WordExists(const Engine& engine, std::string_view token);
std::uint32_t FindWord(const Engine& engine, std::string_view token);
void AddWord(Engine& engine, std::string_view token);
Tzdanie Tokenize(Engine& engine, std::string_view text);
std::string RenderSentence(const Engine& engine, const Tzdanie& sentence);
int WordCount(const Tzdanie& sentence);
bool Resembles(const Tzdanie& a, const Tzdanie& b, std::uint8_t tolerance);
bool SentenceExists(const Engine& engine, const Tzdanie& query);
std::uint32_t FindSentence(const Engine& engine, const Tzdanie& query);
void AddSentence(Engine& engine, const Tzdanie& sentence);
bool SimilarSentenceExists(const Engine& engine, const Tzdanie& query);
std::uint32_t PickSimilarSentence(Engine& engine, const Tzdanie& query);

bool KeyExists(const Engine& engine, std::uint32_t k);
std::uint32_t FindKey(const Engine& engine, std::uint32_t k);
void RecordAnswer(Engine& engine, std::uint32_t v);
bool SimilarKeyExists(const Engine& engine, std::uint32_t a);
std::uint32_t PickSimilarKey(Engine& engine, std::uint32_t a);

std::string LowerCaseAscii(std::string_view text);
std::string Send(Engine& engine, std::string_view text, ChatLog& log);
void IdleRemark(Engine& engine, ChatLog& log);

}  // namespace gadak::oracle
