#include <gtest/gtest.h>

#include <atomic>

#include "Application/Signalworks/Hdata.h"

TEST(HdataTest, SerialsNeverReachZeroOrTheTopValue) {
  struct Case {
    DWORD counter;
    DWORD first, second;
  };
  const Case cases[] = {{1, 1, 2}, {0xFFFFFFFE, 0xFFFFFFFE, 1}, {0xFFFFFFFF, 1, 2}, {0, 1, 2}};
  for (const Case& c : cases) {
    std::atomic<DWORD> counter{c.counter};
    EXPECT_EQ(signalworks::TakeSerial(counter), c.first) << std::hex << c.counter;
    EXPECT_EQ(signalworks::TakeSerial(counter), c.second) << std::hex << c.counter;
  }
}

TEST(HdataTest, HandleHalves) {
  const HDATA handle = signalworks::MakeHandle(1, 2);
  EXPECT_EQ(handle, 0x0000000100000002ull);
  EXPECT_EQ(signalworks::HandleIndex(handle), 1u);
  EXPECT_EQ(signalworks::HandleSerial(handle), 2u);
  EXPECT_EQ(signalworks::MakeHandle(0, 1), 1ull);
}
