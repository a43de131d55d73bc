#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <vector>

#include "Platform/Kernel/HandleTable.h"

using platform::HandleKeyLayout;
using platform::HandleTable;

namespace {

constexpr HandleKeyLayout kTagged{.tagBits = 2, .tag = 2, .indexBits = 4, .generationBits = 3,
                                  .firstGeneration = 1, .generationNeverZero = true, .capacity = 4};

TEST(HandleTable, KeysCarryTagSlotAndGeneration) {
  HandleTable<int> table(kTagged);
  uint32_t first = table.Insert(10);
  uint32_t second = table.Insert(20);
  // generation 1 above slot number + 1 above the tag
  EXPECT_EQ(first, (1u << 6) | (1u << 2) | 2u);
  EXPECT_EQ(second, (1u << 6) | (2u << 2) | 2u);
  ASSERT_NE(table.Find(first), nullptr);
  EXPECT_EQ(*table.Find(first), 10);
  EXPECT_EQ(*table.Find(second), 20);
  EXPECT_EQ(table.Count(), 2u);

  struct Case {
    const char* what;
    uint32_t key;
  };
  const Case refused[] = {
      {"zero", 0},
      {"another tag", first & ~3u},
      {"slot number 0", (1u << 6) | 2u},
      {"a slot never used", (1u << 6) | (3u << 2) | 2u},
      {"another generation", (2u << 6) | (1u << 2) | 2u},
      {"bits above the generation", first | (1u << 9)},
  };
  for (const Case& c : refused) EXPECT_EQ(table.Find(c.key), nullptr) << c.what;
}

TEST(HandleTable, ARemovedKeyStaysDeadWhenItsSlotComesBack) {
  HandleTable<int> table(kTagged);
  uint32_t key = table.Insert(1);
  EXPECT_EQ(table.Remove(key), 1);
  EXPECT_EQ(table.Find(key), nullptr);
  EXPECT_EQ(table.Remove(key), 0);  // twice: nothing
  EXPECT_EQ(table.Count(), 0u);

  uint32_t again = table.Insert(2);
  EXPECT_EQ(again & 0x3Fu, key & 0x3Fu);  // the same slot, at once
  EXPECT_NE(again, key);
  EXPECT_EQ(table.Find(key), nullptr);
  EXPECT_EQ(*table.Find(again), 2);
}

TEST(HandleTable, GenerationsWrapRound) {
  struct Case {
    const char* what;
    bool neverZero;
    std::set<uint32_t> generations;
  };
  const Case cases[] = {{"skipping zero", true, {1, 2, 3}}, {"through zero", false, {0, 1, 2, 3}}};
  for (const Case& c : cases) {
    HandleKeyLayout layout{.tagBits = 0, .tag = 0, .indexBits = 4, .generationBits = 2,
                           .firstGeneration = 1, .generationNeverZero = c.neverZero, .capacity = 1};
    HandleTable<int> table(layout);
    std::set<uint32_t> seen;
    for (int round = 0; round < 8; ++round) {
      uint32_t key = table.Insert(round);
      ASSERT_NE(key, 0u) << c.what;
      EXPECT_EQ(*table.Find(key), round) << c.what;
      seen.insert(key >> 4);
      table.Remove(key);
    }
    EXPECT_EQ(seen, c.generations) << c.what;
  }
}

TEST(HandleTable, AFullTableRefusesUnlessASlotIsFree) {
  HandleTable<int> table(kTagged);
  uint32_t keys[4];
  for (int i = 0; i < 4; ++i) keys[i] = table.Insert(i + 1);
  EXPECT_EQ(table.Insert(5), 0u);
  table.Remove(keys[2]);
  uint32_t reused = table.Insert(6);
  EXPECT_EQ(reused & 0x3Fu, keys[2] & 0x3Fu);
  EXPECT_EQ(table.Insert(7), 0u);
}

TEST(HandleTable, DelayedReuseTakesTheOldestFreedSlotOnlyOnceEnoughAreFree) {
  HandleKeyLayout layout{.tagBits = 0, .tag = 0, .indexBits = 8, .generationBits = 8,
                         .firstGeneration = 1, .generationNeverZero = true, .capacity = 6, .reuseAfterFree = 2};
  HandleTable<int> table(layout);
  uint32_t keys[3];
  for (int i = 0; i < 3; ++i) keys[i] = table.Insert(i);
  for (uint32_t key : keys) table.Remove(key);
  // Three free: more than two, so the oldest comes back first.
  EXPECT_EQ(table.Insert(10) & 0xFFu, keys[0] & 0xFFu);
  // Two free: a new slot.
  EXPECT_EQ(table.Insert(11) & 0xFFu, 4u);
  // Until the table is full; then the free ones, oldest first.
  EXPECT_EQ(table.Insert(12) & 0xFFu, 5u);
  EXPECT_EQ(table.Insert(13) & 0xFFu, 6u);
  EXPECT_EQ(table.Insert(14) & 0xFFu, keys[1] & 0xFFu);
  EXPECT_EQ(table.Insert(15) & 0xFFu, keys[2] & 0xFFu);
  EXPECT_EQ(table.Insert(16), 0u);
}

TEST(HandleTable, ForEachVisitsTheObjectsInSlotOrder) {
  HandleTable<int> table(kTagged);
  uint32_t a = table.Insert(1);
  table.Insert(2);
  table.Insert(3);
  table.Remove(a);
  std::vector<int> seen;
  table.ForEach([&](int& object) { seen.push_back(object); });
  EXPECT_EQ(seen, (std::vector<int>{2, 3}));
}

}  // namespace
