/*
 * Maps register blocks, RAM windows and port ranges onto a bus of its own and checks both what an
 * access returns and what reaches the handlers. StatusBlock plays the device: its handlers journal
 * each call before acting on two registers, so a test can tell a dropped access from a delivered
 * one. Both kinds of space are built on a recursive mutex that the test owns and that has to
 * outlive them. An access must lie wholly inside one window or range; otherwise a read gives all
 * ones at its width and a write changes nothing.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "Simulator/Bus/AddressSpace.h"
#include "Simulator/Bus/PortSpace.h"

namespace {

// A register block with a write-1-to-clear status register at 0 and a scratch register at 4,
// journaling every access it sees.
struct StatusBlock {
  uint32_t status = 0x0000000F;
  uint32_t scratch = 0;
  std::vector<std::string> journal;

  // The handlers capture this, so the block must stay alive and must not move while its window can
  // still be accessed.
  sim::RegisterHandlers Handlers() {
    return sim::RegisterHandlers{
        [this](uint32_t offset, unsigned width) -> uint32_t {
          journal.push_back("r" + std::to_string(offset) + "/" + std::to_string(width));
          if (offset == 0) return status;
          if (offset == 4) return scratch;
          return 0xDEADBEEF;  // wider than the access: the space cuts it to the width
        },
        [this](uint32_t offset, unsigned width, uint32_t value) {
          journal.push_back("w" + std::to_string(offset) + "/" + std::to_string(width) + "=" +
                            std::to_string(value));
          // Each 1 bit written clears that status bit and each 0 bit leaves it alone: 0xF with 0x5
          // written becomes 0xA.
          if (offset == 0) status &= ~value;
          if (offset == 4) scratch = value;
        }};
  }
};

class AddressSpaceTest : public ::testing::Test {
 protected:
  std::recursive_mutex bus;
  // Declared after the mutex, since members are built in this order and destroyed in reverse.
  sim::AddressSpace space{bus};
};

}  // namespace

TEST_F(AddressSpaceTest, RegisterWritesReachTheModelWithTheirSideEffects) {
  StatusBlock block;
  ASSERT_TRUE(space.MapRegisters(0xFE000000, 0x100, block.Handlers()));
  EXPECT_EQ(space.Read(0xFE000000, 4), 0xFu);
  space.Write(0xFE000000, 4, 0x5);
  EXPECT_EQ(space.Read(0xFE000000, 4), 0xAu) << "write-1-to-clear";
  // The value is cut to the access width before the handler gets it: 0x12345 at two bytes arrives
  // as 0x2345, which the journal shows as 9029.
  space.Write(0xFE000004, 2, 0x12345);
  EXPECT_EQ(space.Read(0xFE000004, 4), 0x2345u) << "a 16-bit write carries 16 bits";
  // The handler answers 0xDEADBEEF for an offset it does not know, and a one-byte read keeps only
  // the low 0xEF.
  EXPECT_EQ(space.Read(0xFE000010, 1), 0xEFu);
  // Offsets are counted from the window's base, so 0xFE000010 shows as r16, and each access makes
  // exactly one handler call.
  EXPECT_EQ(block.journal, (std::vector<std::string>{"r0/4", "w0/4=5", "r0/4", "w4/2=9029",
                                                      "r4/4", "r16/1"}));
}

TEST_F(AddressSpaceTest, NothingThereReadsAllOnesAndDropsWrites) {
  StatusBlock block;
  ASSERT_TRUE(space.MapRegisters(0x1000, 0x10, block.Handlers()));
  // Four bytes at 0x100E would need 0x1011, but the window's last byte is 0x100F, so the access is
  // refused whole and not half served. Four bytes at 0xFFFFFFFE would wrap past the top of the
  // address space and must miss as well.
  struct Case {
    uint32_t address;
    unsigned width;
    uint32_t expected;
  } cases[] = {
      {0x0, 1, 0xFF},          {0x0, 2, 0xFFFF},    {0x0, 4, 0xFFFFFFFF},
      {0x100E, 4, 0xFFFFFFFF},  // crosses the end of the window
      {0x1010, 1, 0xFF},        {0xFFFFFFFF, 1, 0xFF}, {0xFFFFFFFE, 4, 0xFFFFFFFF},
      {0x1000, 3, 0xFFFFFFFF},  // no such width
  };
  for (const auto& c : cases) {
    EXPECT_EQ(space.Read(c.address, c.width), c.expected) << std::hex << c.address;
    space.Write(c.address, c.width, 0);
  }
  // Writing 0 to a write-1-to-clear register changes nothing anyway, so the empty journal is the
  // real proof that no access was delivered.
  EXPECT_TRUE(block.journal.empty());
  EXPECT_EQ(block.status, 0xFu);
}

TEST_F(AddressSpaceTest, WindowsNeverOverlap) {
  ASSERT_TRUE(space.MapRegisters(0x2000, 0x1000, {}));
  // The rows run in order on one space, and a window that is placed stays for the rows after it.
  // 0x1FF0 with size 0x20 reaches 0x200F and overlaps from below, while 0x1000 with size 0x1000
  // ends at 0x1FFF and only touches. At the top, size 0x10 from 0xFFFFFFF0 ends exactly on the
  // last address and size 0x20 would run past it.
  struct Case {
    uint32_t base;
    uint32_t size;
    bool placed;
  } cases[] = {
      {0x2000, 0x10, false}, {0x1FF0, 0x20, false}, {0x2FFF, 1, false}, {0x1000, 0x1000, true},
      {0x3000, 0x10, true},  {0x4000, 0, false},    {0xFFFFFFF0, 0x20, false},
      {0xFFFFFFF0, 0x10, true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(space.MapRegisters(c.base, c.size, {}), c.placed) << std::hex << c.base;
  }
  // A window is unmapped by its exact base; an address inside it is not enough.
  EXPECT_FALSE(space.Unmap(0x2001));
  EXPECT_TRUE(space.Unmap(0x2000));
  EXPECT_TRUE(space.MapRegisters(0x2000, 0x10, {}));
}

TEST_F(AddressSpaceTest, RamWindowsAreSharedStorage) {
  EXPECT_EQ(space.MapRam(0x10000010, 0x1000), nullptr) << "RAM starts on a page";
  std::shared_ptr<sim::RamRegion> ram = space.MapRam(0x10000000, 0x2000);
  ASSERT_NE(ram, nullptr);
  EXPECT_EQ(ram->Size(), 0x2000u);

  // The address is unaligned on purpose: the four bytes land at offsets 1 to 4, lowest first, and
  // the zeros on both sides show that the neighbours were not touched.
  space.Write(0x10000001, 4, 0xA1B2C3D4);
  const uint8_t expected[] = {0x00, 0xD4, 0xC3, 0xB2, 0xA1, 0x00};
  EXPECT_EQ(std::memcmp(ram->Data(), expected, sizeof expected), 0) << "little-endian bytes";
  EXPECT_EQ(space.Read(0x10000002, 2), 0xB2C3u);
  // A byte stored through the region's pointer is seen by a bus read, so both work on the same
  // storage and not on copies.
  ram->Data()[0x1FFF] = 0x5A;
  EXPECT_EQ(space.Read(0x10001FFF, 1), 0x5Au);
  EXPECT_EQ(space.Read(0x10001FFF, 2), 0xFFFFu) << "an access past the end finds nothing";

  // 0x1000 bytes from 0x10001000 end exactly where the window ends, so one byte more must give an
  // empty view.
  sim::RamView view = space.FindRam(0x10001000, 0x1000);
  ASSERT_TRUE(view);
  EXPECT_EQ(view.Data(), ram->Data() + 0x1000);
  EXPECT_FALSE(space.FindRam(0x10001000, 0x1001));
  space.MapRegisters(0x20000000, 0x1000, {});
  EXPECT_FALSE(space.FindRam(0x20000000, 4)) << "registers have no storage to share";

  const char message[] = "bus master";
  ASSERT_TRUE(space.CopyIn(0x10000100, message, sizeof message));
  char back[sizeof message] = {};
  ASSERT_TRUE(space.CopyOut(0x10000100, back, sizeof back));
  EXPECT_STREQ(back, message);
  // The message has 11 bytes with its terminator, and only 6 are left from 0x10001FFA to the end
  // of the window.
  EXPECT_FALSE(space.CopyIn(0x10001FFA, message, sizeof message)) << "would run past the window";
  EXPECT_FALSE(space.CopyIn(0x20000000, message, 4));
}

TEST_F(AddressSpaceTest, AModelMayUnmapItsOwnWindowFromAHandler) {
  int reads = 0;
  ASSERT_TRUE(space.MapRegisters(0x3000, 0x10,
                                 sim::RegisterHandlers{[&](uint32_t, unsigned) -> uint32_t {
                                                         ++reads;
                                                         // Removes the window whose handler is running. The
                                                         // call under way must still finish and deliver its
                                                         // 0x42, so the handler's captures have to stay valid
                                                         // until it returns.
                                                         space.Unmap(0x3000);
                                                         return 0x42;
                                                       },
                                                       nullptr}));
  EXPECT_EQ(space.Read(0x3000, 1), 0x42u);
  EXPECT_EQ(space.Read(0x3000, 1), 0xFFu);
  EXPECT_EQ(reads, 1);
  space.Write(0x3000, 1, 1);  // nothing there any more
}

TEST(PortSpaceTest, PortsDecodeToTheirRanges) {
  std::recursive_mutex bus;
  sim::PortSpace ports(bus);
  StatusBlock block;
  ASSERT_TRUE(ports.Map(0x300, 8, block.Handlers()));
  // Ports 0x304 to 0x307 already belong to the first range, so a partial overlap is enough to
  // refuse the second.
  EXPECT_FALSE(ports.Map(0x304, 8, {}));
  EXPECT_FALSE(ports.Map(0xFFFF, 2, {})) << "past the last port";
  EXPECT_TRUE(ports.Map(0xFFFF, 1, {}));

  EXPECT_EQ(ports.Read(0x300, 1), 0x0Fu);
  ports.Write(0x300, 1, 0x3);
  EXPECT_EQ(ports.Read(0x300, 4), 0x0Cu);
  EXPECT_EQ(ports.Read(0x306, 4), 0xFFFFFFFFu) << "crosses the end of the range";
  EXPECT_EQ(ports.Read(0x2FF, 1), 0xFFu);
  // Cut to 16 bits, 0x10300 would be port 0x300. The read must miss instead, and so must the write
  // below, which would otherwise clear the status to 0.
  EXPECT_EQ(ports.Read(0x10300, 1), 0xFFu) << "no port beyond 64 K";
  ports.Write(0x10300, 1, 0xFF);
  EXPECT_EQ(block.status, 0x0Cu);
  EXPECT_TRUE(ports.Unmap(0x300));
  EXPECT_EQ(ports.Read(0x300, 2), 0xFFFFu);
}

// Accesses that alternate between ranges, and ranges that are unmapped, cleared and mapped again
// in between, each reach the range that holds the port at that moment.
TEST(PortSpaceTest, EachAccessReachesTheRangeMappedNow) {
  std::recursive_mutex bus;
  sim::PortSpace ports(bus);
  StatusBlock first, second, third;
  first.scratch = 0x11;
  second.scratch = 0x22;
  third.scratch = 0x33;
  ASSERT_TRUE(ports.Map(0x300, 8, first.Handlers()));
  ASSERT_TRUE(ports.Map(0x308, 8, second.Handlers()));
  // The ranges are adjacent and are read in turn, so a lookup that favoured the range used last
  // would have to check that it still holds the port.
  EXPECT_EQ(ports.Read(0x304, 1), 0x11u);
  EXPECT_EQ(ports.Read(0x30C, 1), 0x22u);
  EXPECT_EQ(ports.Read(0x304, 1), 0x11u);
  // Ports 0x306 to 0x309 lie half in each range, and neither serves an access it does not hold
  // completely.
  EXPECT_EQ(ports.Read(0x306, 4), 0xFFFFFFFFu) << "crosses into the next range";

  EXPECT_TRUE(ports.Unmap(0x300));
  EXPECT_EQ(ports.Read(0x304, 1), 0xFFu);
  ASSERT_TRUE(ports.Map(0x300, 8, third.Handlers()));
  EXPECT_EQ(ports.Read(0x304, 1), 0x33u);
  ports.Write(0x304, 1, 0x44);
  EXPECT_EQ(third.scratch, 0x44u);
  // The first block kept its value, so the write went only to the block that now holds the same
  // ports.
  EXPECT_EQ(first.scratch, 0x11u);

  ports.Clear();
  EXPECT_EQ(ports.Read(0x304, 1), 0xFFu);
  EXPECT_EQ(ports.Read(0x30C, 1), 0xFFu);
  // The second range was never unmapped by itself, so the unchanged scratch value shows that Clear
  // removed it too.
  ports.Write(0x30C, 1, 0x55);
  EXPECT_EQ(second.scratch, 0x22u);
}
