#include "engine/answer_table.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace gadak {
namespace {

std::vector<std::uint32_t> ListOf(const AnswerEntry& entry) {
  return {entry.odp.begin(), entry.odp.end()};
}

void ExpectHolds(const AnswerTable& table, const std::vector<Todpowiedz>& model,
                 const std::string& where) {
  ASSERT_EQ(table.size(), model.size()) << where;
  for (std::size_t e = 0; e < model.size(); ++e) {
    ASSERT_EQ(table[e].zdanie, model[e].zdanie) << where << ", entry " << e;
    ASSERT_EQ(ListOf(table[e]), model[e].odp) << where << ", entry " << e;
  }
}

// Every way a list can live (a slice of the shared array, grown in place at
// its end, moved to a list of its own) against a plain vector of entries,
// with room in the shared array or none, across several segments of entries.
TEST(AnswerTable, HoldsWhatAPlainTableHolds) {
  struct Case {
    const char* name;
    std::size_t entries;
    std::size_t room;  // answers reserved beyond those first appended
  };
  const Case cases[] = {
      {"loaded exactly, then grown", 200, 0},
      {"room for some growth in place", 200, 25},
      {"more entries than one segment", 150'000, 1000},
  };
  for (const Case& c : cases) {
    std::mt19937 rng(7);
    std::vector<Todpowiedz> model;
    std::size_t answers = 0;
    for (std::size_t e = 0; e < c.entries; ++e) {
      Todpowiedz entry{static_cast<std::uint32_t>(rng() % 50), {}};
      entry.odp.resize(rng() % 4);
      for (std::uint32_t& v : entry.odp) v = rng() % 50;
      answers += entry.odp.size();
      model.push_back(entry);
    }
    AnswerTable table;
    table.Reserve(answers + c.room);
    for (const Todpowiedz& entry : model) table.push_back(entry);
    ExpectHolds(table, model, std::string(c.name) + ", as appended");

    for (int step = 0; step < 2000; ++step) {
      const std::uint32_t value = rng() % 50;
      switch (rng() % 4) {
        case 0: {
          model.push_back({value, {value}});
          table.push_back(model.back());
          break;
        }
        case 1: {  // the last entry, which may grow where it lies
          model.back().odp.push_back(value);
          table.AppendAnswer(model.size() - 1, value);
          break;
        }
        default: {
          const std::size_t e = rng() % model.size();
          model[e].odp.push_back(value);
          table.AppendAnswer(e, value);
        }
      }
    }
    ExpectHolds(table, model, std::string(c.name) + ", after growing");
    const AnswerTable copy = table;
    ExpectHolds(copy, model, std::string(c.name) + ", copied");
    EXPECT_TRUE(copy == table) << c.name;

    table.resize(c.entries / 2);
    model.resize(c.entries / 2);
    ExpectHolds(table, model, std::string(c.name) + ", cut");
    table.clear();
    ExpectHolds(table, {}, std::string(c.name) + ", cleared");
  }
}

TEST(AnswerTable, EqualWhenEveryEntryIsEqualHoweverItIsHeld) {
  AnswerTable grown;  // no room: every list is one of its own
  grown.push_back({3, {1}});
  grown.push_back({4, {}});
  grown.AppendAnswer(1, 2);
  grown.AppendAnswer(0, 5);
  const AnswerTable sliced = {{3, {1, 5}}, {4, {2}}};
  EXPECT_TRUE(grown == sliced);

  const AnswerTable differs[] = {
      {{3, {1, 5}}},           {{3, {1, 5}}, {4, {2}}, {0, {}}}, {{3, {1, 5}}, {5, {2}}},
      {{3, {5, 1}}, {4, {2}}}, {{3, {1, 5}}, {4, {2, 2}}},       {{3, {1, 5}}, {4, {}}},
  };
  for (const AnswerTable& other : differs) EXPECT_FALSE(grown == other);
}

}  // namespace
}  // namespace gadak
