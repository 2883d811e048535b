// The word and sentence tables' storage: what is filled from a file and what
// is added after it read as one table, and adding never moves an item.
#include "engine/growing_table.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <new>
#include <utility>
#include <vector>

namespace gadak {
namespace {

using Table = GrowingTable<std::uint32_t>;

std::vector<std::uint32_t> Items(const Table& table) { return {table.begin(), table.end()}; }

// A table of `filled` items from a fill, then `added` appended: item i is i.
Table Counting(std::size_t filled, std::size_t added) {
  Table table;
  std::uint32_t next = 0;
  for (std::uint32_t& item : table.Fill(filled)) item = next++;
  while (added-- > 0) table.push_back(next++);
  return table;
}

TEST(GrowingTable, AddingNeverMovesAnItem) {
  Table table = Counting(1000, 0);
  std::vector<const std::uint32_t*> addresses;
  for (std::size_t i = 0; i < 20'000; ++i) {
    table.push_back(static_cast<std::uint32_t>(table.size()));
    addresses.push_back(&table.back());
  }
  const std::uint32_t* filled_first = &table[0];
  for (std::size_t i = 0; i < 20'000; ++i) table.push_back(0);
  EXPECT_EQ(&table[0], filled_first);
  for (std::size_t i = 0; i < addresses.size(); ++i) {
    ASSERT_EQ(&table[1000 + i], addresses[i]) << "item " << 1000 + i;
    ASSERT_EQ(table[1000 + i], 1000 + i);
  }
}

TEST(GrowingTable, EditsReadAsOneTable) {
  // Sizes either side of a filled part and of a segment of added items.
  struct Case {
    std::size_t filled, added;
  };
  for (const Case c : {Case{0, 0}, Case{0, 5000}, Case{3, 0}, Case{3, 256}, Case{3, 257},
                       Case{3, 4096}, Case{3, 4097}}) {
    const std::size_t n = c.filled + c.added;
    std::vector<std::uint32_t> want(n);
    for (std::size_t i = 0; i < n; ++i) want[i] = static_cast<std::uint32_t>(i);
    const auto name = testing::Message() << "filled " << c.filled << ", added " << c.added;

    Table table = Counting(c.filled, c.added);
    EXPECT_EQ(Items(table), want) << name;
    const Table copy = table;
    EXPECT_EQ(Items(copy), want) << name << ": a copy";
    EXPECT_TRUE(copy == table) << name;

    for (std::size_t at : {std::size_t{0}, c.filled, n / 2, n - 1}) {
      if (at >= n) continue;
      // Made afresh each time: a copy holds all its items in one block.
      Table erased = Counting(c.filled, c.added);
      erased.Erase(at);
      std::vector<std::uint32_t> left = want;
      left.erase(left.begin() + static_cast<std::ptrdiff_t>(at));
      EXPECT_EQ(Items(erased), left) << name << ": erasing " << at;
      EXPECT_FALSE(erased == copy) << name << ": erasing " << at;
    }
    for (std::size_t to : {std::size_t{0}, c.filled / 2, c.filled + 1, n + 2}) {
      Table sized = Counting(c.filled, c.added);
      sized.resize(to);
      std::vector<std::uint32_t> expect = want;
      expect.resize(to);
      EXPECT_EQ(Items(sized), expect) << name << ": resized to " << to;
    }

    Table moved = std::move(table);
    EXPECT_EQ(Items(moved), want) << name << ": moved";
    EXPECT_TRUE(table.empty()) << name << ": moved from";
    table.push_back(7);
    EXPECT_EQ(Items(table), std::vector<std::uint32_t>{7}) << name << ": reused after a move";
  }
}

TEST(GrowingTable, FillingAgainDropsWhatWasAdded) {
  Table table = Counting(10, 5000);
  const std::uint32_t* block = &table[0];
  for (std::uint32_t& item : table.Fill(4)) item = 9;
  EXPECT_EQ(Items(table), (std::vector<std::uint32_t>{9, 9, 9, 9}));
  EXPECT_EQ(&table[0], block) << "a block large enough is filled again";
  table.push_back(1);
  EXPECT_EQ(Items(table), (std::vector<std::uint32_t>{9, 9, 9, 9, 1}));
}

TEST(GrowingTable, AFillWithoutRoomLeavesAnEmptyTable) {
  Table table = Counting(10, 5000);
  // More items than any address space holds, as a damaged file's size could ask.
  EXPECT_THROW(table.Fill(SIZE_MAX / 2), std::bad_alloc);
  EXPECT_TRUE(table.empty());
  table.push_back(3);
  EXPECT_EQ(Items(table), std::vector<std::uint32_t>{3});
}

}  // namespace
}  // namespace gadak
