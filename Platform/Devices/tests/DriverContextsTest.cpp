#include <gtest/gtest.h>

#include <atomic>
#include <set>
#include <thread>
#include <vector>

#include "Platform/Devices/DriverContexts.h"

TEST(DriverContextsTest, KeysAreOddNonZeroAndDieWithRemoval) {
  platform::ContextTable<int> table;
  auto a = std::make_shared<int>(1);
  auto b = std::make_shared<int>(2);
  DWORD ka = table.Insert(a);
  DWORD kb = table.Insert(b);
  for (DWORD key : {ka, kb}) {
    EXPECT_NE(key, 0u);
    EXPECT_EQ(key & 1, 1u) << "never the value of a kernel handle";
  }
  EXPECT_NE(ka, kb);
  EXPECT_EQ(table.Find(ka), a);
  EXPECT_EQ(table.Find(kb), b);
  EXPECT_EQ(table.Count(), 2u);

  EXPECT_EQ(table.Remove(ka), a);
  EXPECT_EQ(table.Find(ka), nullptr);
  EXPECT_EQ(table.Remove(ka), nullptr);
  DWORD kc = table.Insert(std::make_shared<int>(3));
  EXPECT_NE(kc, ka) << "a reused slot has a new generation";
  EXPECT_EQ(table.Find(ka), nullptr);
  EXPECT_EQ(*table.Find(kc), 3);

  for (DWORD bad : {DWORD{0}, kb ^ 1u, kb + 2, kb | 0xFFFF0000u, DWORD{0xFFFFFFFF}}) {
    EXPECT_EQ(table.Find(bad), nullptr) << std::hex << bad;
    EXPECT_EQ(table.Remove(bad), nullptr) << std::hex << bad;
  }
  EXPECT_EQ(table.Insert(nullptr), 0u);
  EXPECT_EQ(table.Count(), 2u);
}

TEST(DriverContextsTest, AFullTableRefusesUntilAKeyIsFreed) {
  platform::ContextKeys keys;
  auto object = std::make_shared<int>(0);
  std::set<DWORD> given;
  for (DWORD i = 0; i < platform::ContextKeys::kCapacity; ++i) given.insert(keys.Insert(object));
  EXPECT_EQ(given.size(), size_t{platform::ContextKeys::kCapacity});
  EXPECT_EQ(given.count(0), 0u);
  EXPECT_EQ(keys.Insert(object), 0u);
  ASSERT_NE(keys.Remove(*given.begin()), nullptr);
  EXPECT_NE(keys.Insert(object), 0u);
}

TEST(DriverContextsTest, ThreadsShareATable) {
  platform::ContextTable<DWORD> table;
  std::atomic<int> failures{0};
  std::vector<std::thread> threads;
  for (DWORD t = 0; t < 4; ++t) {
    threads.emplace_back([&table, &failures, t] {
      for (DWORD i = 0; i < 2000; ++i) {
        DWORD key = table.Insert(std::make_shared<DWORD>(t * 100000 + i));
        auto found = table.Find(key);
        if (!found || *found != t * 100000 + i || table.Remove(key) != found) ++failures;
      }
    });
  }
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(failures, 0);
  EXPECT_EQ(table.Count(), 0u);
}
