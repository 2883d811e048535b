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

// An entry keeps its list's length in a byte, and a longer list says it
// elsewhere: lists on either side of that limit, loaded with room or none,
// grown and shrunk across it, edited in place and taken out and put back.
TEST(AnswerTable, ListsPastWhatAByteCountsKeepEveryAnswer) {
  struct Case {
    const char* name;
    std::size_t length;
    std::size_t room;  // answers reserved beyond those first appended
  };
  const Case cases[] = {
      {"one under the limit", 252, 1000},    {"at the limit", 253, 1000},
      {"one past the limit", 254, 1000},     {"a byte's largest value", 255, 1000},
      {"past what a byte holds", 256, 1000}, {"far past it", 70'000, 1000},
      {"far past it, no room", 70'000, 0},
  };
  for (const Case& c : cases) {
    std::vector<Todpowiedz> model;
    std::size_t answers = 0;
    for (std::uint32_t e = 0; e < 4; ++e) {
      Todpowiedz entry{e, {}};
      // Lists of the case's length between short ones, the last at the end of
      // the shared array, where it can grow in place.
      entry.odp.resize(e % 2 == 1 || e == 3 ? c.length : 2);
      for (std::size_t i = 0; i < entry.odp.size(); ++i) entry.odp[i] = e * 100'000 + i;
      answers += entry.odp.size();
      model.push_back(entry);
    }
    AnswerTable table;
    table.Reserve(answers + c.room);
    for (const Todpowiedz& entry : model) table.push_back(entry);
    const std::string name(c.name);
    ExpectHolds(table, model, name + ", as appended");

    // The last list grows where it lies, past the limit when it starts near it.
    for (std::uint32_t v = 0; v < 5; ++v) {
      model[3].odp.push_back(v);
      table.AppendAnswer(3, v);
    }
    model[1].odp.push_back(9);
    table.AppendAnswer(1, 9);
    ExpectHolds(table, model, name + ", grown");
    for (int i = 0; i < 3; ++i) {
      model[3].odp.pop_back();
      table.PopAnswer(3);
    }
    ExpectHolds(table, model, name + ", popped");

    const std::uint32_t positions[] = {0, 1, 2, 200, 251};
    table.EraseAt(3, positions);
    Todpowiedz erased = model[3];
    for (std::size_t i = std::size(positions); i-- > 0;)
      erased.odp.erase(erased.odp.begin() + positions[i]);
    EXPECT_EQ(ListOf(table[3]), erased.odp) << name << ", erased";
    table.InsertAt(3, positions, 7);
    for (std::uint32_t at : positions) model[3].odp[at] = 7;
    ExpectHolds(table, model, name + ", put back");

    std::vector<AnswerTable::Slot> taken(2);
    const std::uint32_t drop[] = {1, 2};
    table.RemoveEntries(drop, taken);
    ExpectHolds(table, {model[0], model[3]}, name + ", entries taken out");
    table.PutBackEntries(drop, taken);
    ExpectHolds(table, model, name + ", entries put back");
    const AnswerTable::Slot slot = table.Exchange(3, AnswerTable::Empty(8));
    ExpectHolds(table, {model[0], model[1], model[2], {8, {}}}, name + ", exchanged");
    table.Exchange(3, slot);
    ExpectHolds(table, model, name + ", exchanged back");

    table.PopEntry();
    model.pop_back();
    ExpectHolds(table, model, name + ", last entry popped");
    table.push_back(model[1]);
    model.push_back(model[1]);
    ExpectHolds(table, model, name + ", appended again");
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
