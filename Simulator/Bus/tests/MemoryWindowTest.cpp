// Plain module memory: accesses inside answer little-endian, any access that would leave the
// window reads all ones and writes nothing, even where the end would wrap past 32 bits.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "Simulator/Bus/MemoryWindow.h"

namespace {

TEST(MemoryWindowTest, AccessesStayInsideTheWindow) {
  std::vector<uint8_t> memory = {0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88};
  struct Case {
    uint32_t offset;
    unsigned width;
    uint32_t expected;
  };
  const Case cases[] = {
      {0, 4, 0x44332211},  {5, 1, 0x66},       {6, 2, 0x8877},      {4, 4, 0x88776655},
      {5, 4, 0xFFFFFFFF},  {7, 2, 0xFFFF},     {8, 1, 0xFF},        {0xFFFFFFFE, 4, 0xFFFFFFFF},
  };
  for (const Case& c : cases)
    EXPECT_EQ(sim::ReadWindow(memory, c.offset, c.width), c.expected) << c.offset << "/" << c.width;

  sim::WriteWindow(memory, 6, 2, 0xBEEF);
  sim::WriteWindow(memory, 7, 2, 0x1234);
  sim::WriteWindow(memory, 0xFFFFFFFE, 4, 0x1234);
  EXPECT_EQ(memory, (std::vector<uint8_t>{0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0xEF, 0xBE}));
}

}  // namespace
