/*
 * Checks the configuration space of the simulated PCI bus: finding functions, presence, BAR
 * sizing, byte lanes, the address register and which header fields can be written. Tests attach
 * functions to slots, then mostly go through the fixture's Read and Write, which put an address in
 * port 0xCF8 and move the data through the window at 0xCFC. The bus keeps that address between the
 * two steps. Reads that nothing answers give all ones, cut to the width of the access.
 */
#include <gtest/gtest.h>

#include <mutex>
#include <tuple>
#include <vector>

#include "Simulator/Bus/PciBus.h"

namespace {

constexpr uint32_t kAddress = 0xCF8;
constexpr uint32_t kData = 0xCFC;

// Fills in the two ids alone; the other fields keep the defaults of the struct.
sim::PciIdentity Identity(uint16_t vendor, uint16_t device) {
  sim::PciIdentity id;
  id.vendorId = vendor;
  id.deviceId = device;
  return id;
}

// The bus as the platform's software sees it: through the two ports of mechanism 1.
class PciBusTest : public ::testing::Test {
 protected:
  // Bit 31 enables the window; bus, device and function start at bits 16, 11 and 8. Device 7,
  // function 2, register 0 gives 0x80003A00. `reg` must be a multiple of 4.
  static uint32_t Select(unsigned device, unsigned function, unsigned reg, unsigned bus = 0) {
    return 0x80000000u | (bus << 16) | (device << 11) | (function << 8) | reg;
  }
  // The address register selects a dword and the port's low two bits select the byte in it: offset
  // 0x0E selects register 0x0C and reads at 0xCFE.
  uint32_t Read(unsigned device, unsigned function, unsigned offset, unsigned width) {
    pci.WriteMechanism1(kAddress, 4, Select(device, function, offset & 0xFC));
    return pci.ReadMechanism1(kData + (offset & 3), width);
  }
  void Write(unsigned device, unsigned function, unsigned offset, unsigned width, uint32_t value) {
    pci.WriteMechanism1(kAddress, 4, Select(device, function, offset & 0xFC));
    pci.WriteMechanism1(kData + (offset & 3), width, value);
  }

  // Declared before the bus, which is constructed from it, and therefore destroyed after it.
  std::recursive_mutex bus;
  sim::PciBus pci{bus};
};

}  // namespace

TEST_F(PciBusTest, AScanFindsTheAttachedFunctionsOnly) {
  ASSERT_TRUE(pci.Attach(3, 0, std::make_shared<sim::PciFunction>(Identity(0x1234, 0x0001))));
  ASSERT_TRUE(pci.Attach(7, 0, std::make_shared<sim::PciFunction>(Identity(0x1234, 0x0002))));
  ASSERT_TRUE(pci.Attach(7, 2, std::make_shared<sim::PciFunction>(Identity(0x1234, 0x0003))));
  ASSERT_TRUE(pci.Attach(12, 0, std::make_shared<sim::PciFunction>(Identity(0x1234, 0x0004)),
                         /*present=*/false));
  // Refused: a slot already taken, then device 32 and function 8, each one past the last valid
  // number.
  EXPECT_FALSE(pci.Attach(3, 0, std::make_shared<sim::PciFunction>(Identity(1, 1))));
  EXPECT_FALSE(pci.Attach(32, 0, std::make_shared<sim::PciFunction>(Identity(1, 1))));
  EXPECT_FALSE(pci.Attach(0, 8, std::make_shared<sim::PciFunction>(Identity(1, 1))));

  std::vector<std::tuple<unsigned, unsigned, uint32_t>> found;
  for (unsigned device = 0; device < 32; ++device) {
    for (unsigned function = 0; function < 8; ++function) {
      uint32_t ids = Read(device, function, 0, 4);
      // The vendor id 0xFFFF means that nobody answers. Device 12 is attached but not present, so
      // the scan must miss it.
      if ((ids & 0xFFFF) != 0xFFFF) found.emplace_back(device, function, ids);
    }
  }
  using Found = std::tuple<unsigned, unsigned, uint32_t>;
  EXPECT_EQ(found, (std::vector<Found>{{3, 0, 0x00011234}, {7, 0, 0x00021234}, {7, 2, 0x00031234}}));
  // Bit 7 of the header type marks a multi-function device; here function 2 is attached besides
  // function 0. Device 3 has function 0 alone and reads 0.
  EXPECT_EQ(Read(7, 0, 0x0E, 1), 0x80u) << "function 0 of a multi-function device says so";
  EXPECT_EQ(Read(3, 0, 0x0E, 1), 0x00u);
  EXPECT_EQ(Read(3, 0, 0, 4), 0x00011234u);
  EXPECT_EQ(pci.ReadConfig(1, 3, 0, 0, 4), 0xFFFFFFFFu) << "there is only bus 0";
  // The ports and the direct call have to give the same answer.
  EXPECT_EQ(Read(3, 0, 0, 4), pci.ReadConfig(0, 3, 0, 0, 4));
}

TEST_F(PciBusTest, AFunctionAppearsOnceMadePresent) {
  auto fpga = std::make_shared<sim::PciFunction>(Identity(0x10EE, 0x7021));
  ASSERT_TRUE(pci.Attach(5, 0, fpga, /*present=*/false));
  EXPECT_EQ(Read(5, 0, 0, 2), 0xFFFFu);
  Write(5, 0, 0x3C, 1, 9);  // dropped: nothing answers yet
  ASSERT_TRUE(pci.SetPresent(5, 0, true));
  EXPECT_EQ(Read(5, 0, 0, 4), 0x702110EEu);
  // Still 0: the 9 written while the function was absent was not kept for later.
  EXPECT_EQ(Read(5, 0, 0x3C, 1), 0u);
  EXPECT_FALSE(pci.SetPresent(6, 0, true)) << "an empty slot cannot be made present";
  ASSERT_TRUE(pci.Detach(5, 0));
  EXPECT_EQ(Read(5, 0, 0, 2), 0xFFFFu);
}

TEST_F(PciBusTest, BarsAreSizedByWritingAllOnes) {
  auto function = std::make_shared<sim::PciFunction>(Identity(0x1234, 0x5678));
  ASSERT_TRUE(function->DeclareBar(0, 0x1000, sim::BarKind::Memory));
  ASSERT_TRUE(function->DeclareBar(1, 32, sim::BarKind::Io));
  ASSERT_TRUE(function->DeclareBar(2, 0x100000, sim::BarKind::Memory, /*prefetchable=*/true));
  // Declarations that must fail: an index past BAR5, a size that is no power of two, a memory BAR
  // below 16 bytes, I/O BARs below 4 and above 256 bytes, and a size of 0.
  struct Bad {
    unsigned index;
    uint32_t size;
    sim::BarKind kind;
  } bad[] = {{6, 0x1000, sim::BarKind::Memory}, {3, 0x1800, sim::BarKind::Memory},
             {3, 8, sim::BarKind::Memory},       {3, 2, sim::BarKind::Io},
             {3, 512, sim::BarKind::Io},         {3, 0, sim::BarKind::Memory}};
  for (const auto& b : bad) EXPECT_FALSE(function->DeclareBar(b.index, b.size, b.kind)) << b.size;
  ASSERT_TRUE(pci.Attach(2, 0, function));

  // For the 32-byte I/O BAR, all ones reads back as 0xFFFFFFE1: the size mask 0xFFFFFFE0 plus type
  // bit 0. Writing 0xD013 drops the bits below 32 and gives 0xD001, address 0xD000. BARs 3 and 5
  // are not declared and stay 0 whatever is written; BAR3 also shows that the refused declarations
  // left nothing behind.
  struct Case {
    unsigned bar;
    uint32_t before;     // the type bits alone
    uint32_t sizeMask;   // after writing all ones
    uint32_t programmed; // what the software writes
    uint32_t readBack;
    uint32_t address;
  } cases[] = {
      {0, 0x00000000, 0xFFFFF000, 0xE0001234, 0xE0001000, 0xE0001000},
      {1, 0x00000001, 0xFFFFFFE1, 0x0000D013, 0x0000D001, 0x0000D000},
      {2, 0x00000008, 0xFFF00008, 0xE0100000, 0xE0100008, 0xE0100000},
      {3, 0x00000000, 0x00000000, 0xE0200000, 0x00000000, 0x00000000},
      {5, 0x00000000, 0x00000000, 0xFFFFFFFF, 0x00000000, 0x00000000},
  };
  for (const auto& c : cases) {
    // BAR0 is at 0x10 and BAR5 at 0x24.
    unsigned offset = 0x10 + 4 * c.bar;
    EXPECT_EQ(Read(2, 0, offset, 4), c.before) << "BAR" << c.bar;
    Write(2, 0, offset, 4, 0xFFFFFFFF);
    EXPECT_EQ(Read(2, 0, offset, 4), c.sizeMask) << "BAR" << c.bar;
    Write(2, 0, offset, 4, c.programmed);
    EXPECT_EQ(Read(2, 0, offset, 4), c.readBack) << "BAR" << c.bar;
    // The address comes without the type bits: BAR2 reads 0xE0100008 but lies at 0xE0100000.
    EXPECT_EQ(function->BarAddress(c.bar), c.address) << "BAR" << c.bar;
  }
}

TEST_F(PciBusTest, ByteLanesOfTheDataWindow) {
  sim::PciIdentity id;
  id.vendorId = 0x1A2B;
  id.deviceId = 0x3C4D;
  id.revision = 0x05;
  // Three bytes that follow the revision in the header, lowest first, so the dword at 0x08 reads
  // 0x11800105.
  id.classCode = 0x118001;
  id.subsystemVendorId = 0x5E6F;
  id.subsystemId = 0x7081;
  id.interruptPin = 1;
  ASSERT_TRUE(pci.Attach(9, 1, std::make_shared<sim::PciFunction>(id)));

  // The header as the bytes a type-0 function holds, built by hand.
  const uint8_t header[0x40] = {
      0x2B, 0x1A, 0x4D, 0x3C, 0x00, 0x00, 0x00, 0x00, 0x05, 0x01, 0x80, 0x11, 0x00, 0x00, 0x00, 0x00,
      0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
      0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x6F, 0x5E, 0x81, 0x70,
      0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00,
  };
  for (unsigned offset = 0; offset < 0x40; ++offset) {
    EXPECT_EQ(Read(9, 1, offset, 1), header[offset]) << "byte " << offset;
  }
  for (unsigned offset = 0; offset < 0x40; offset += 2) {
    // The expected word is put together from the same table, low byte first: 0x2B and 0x1A make
    // 0x1A2B.
    EXPECT_EQ(Read(9, 1, offset, 2), static_cast<uint32_t>(header[offset] | header[offset + 1] << 8)) << "word " << offset;
  }
  EXPECT_EQ(Read(9, 1, 0x08, 4), 0x11800105u);
  EXPECT_EQ(Read(9, 1, 0x40, 4), 0u) << "device-specific space reads 0 by default";

  // A word at the last lane would leave the register; a dword only fits lane 0.
  pci.WriteMechanism1(kAddress, 4, Select(9, 1, 0));
  EXPECT_EQ(pci.ReadMechanism1(kData + 3, 2), 0xFFFFu);
  EXPECT_EQ(pci.ReadMechanism1(kData + 1, 4), 0xFFFFFFFFu);
  // Bytes 1 and 2 of the register, 0x1A and 0x4D: a word may straddle the two ids as long as it
  // stays within the dword.
  EXPECT_EQ(pci.ReadMechanism1(kData + 1, 2), 0x4D1Au);

  // A one-byte write changes its own lane only, so the pin in the next byte stays 1.
  Write(9, 1, 0x3C, 1, 0x0B);
  EXPECT_EQ(Read(9, 1, 0x3C, 4), 0x0000010Bu) << "interrupt line written, pin kept";
}

TEST_F(PciBusTest, TheAddressRegister) {
  ASSERT_TRUE(pci.Attach(0, 0, std::make_shared<sim::PciFunction>(Identity(0x8086, 0x1234))));
  // Of 0xFF000803 the enable bit and device 1 (0x800) remain; bits 24 to 30 and the low two bits
  // are dropped.
  pci.WriteMechanism1(kAddress, 4, 0xFF000803);
  EXPECT_EQ(pci.ReadMechanism1(kAddress, 4), 0x80000800u) << "reserved and type bits read 0";
  pci.WriteMechanism1(kAddress, 1, 0);  // only 32-bit accesses reach the register
  pci.WriteMechanism1(kAddress + 2, 2, 0);
  EXPECT_EQ(pci.ReadMechanism1(kAddress, 4), 0x80000800u);
  // Narrow reads do not reach the register either and get all ones of their width.
  EXPECT_EQ(pci.ReadMechanism1(kAddress, 2), 0xFFFFu);
  EXPECT_EQ(pci.ReadMechanism1(kAddress + 1, 1), 0xFFu);

  pci.WriteMechanism1(kAddress, 4, 0x00000000);  // enable bit clear: the window reaches nothing
  EXPECT_EQ(pci.ReadMechanism1(kData, 4), 0xFFFFFFFFu);
  pci.WriteMechanism1(kAddress, 4, 0x80000000);
  EXPECT_EQ(pci.ReadMechanism1(kData, 4), 0x12348086u);
  // The enable bit is set, but nothing answers on bus 1.
  pci.WriteMechanism1(kAddress, 4, Select(0, 0, 0, /*bus=*/1));
  EXPECT_EQ(pci.ReadMechanism1(kData, 4), 0xFFFFFFFFu);
}

TEST_F(PciBusTest, WritableReadOnlyAndWriteOneToClearFields) {
  auto function = std::make_shared<sim::PciFunction>(Identity(0xABCD, 0x0042));
  ASSERT_TRUE(pci.Attach(4, 0, function));
  Write(4, 0, 0x00, 4, 0xFFFFFFFF);
  EXPECT_EQ(Read(4, 0, 0x00, 4), 0x0042ABCDu) << "identity is read-only";
  Write(4, 0, 0x08, 4, 0xFFFFFFFF);
  EXPECT_EQ(Read(4, 0, 0x08, 4), 0u);

  Write(4, 0, 0x04, 2, 0xFFFF);
  // 0x0547 is bits 0, 1, 2, 6, 8 and 10; the rest read 0 even after all ones were written.
  EXPECT_EQ(Read(4, 0, 0x04, 2), 0x0547u) << "only the implemented command bits stick";
  EXPECT_EQ(function->Command(), 0x0547u);

  // Status bits are raised from the device's side; a write by software can only clear them.
  function->SetStatusBits(0x8000 | 0x0100 | 0x0010);
  EXPECT_EQ(Read(4, 0, 0x06, 2), 0x8110u);
  // The upper half, 0x8100, clears status bits 15 and 8 and leaves bit 4, which shows as 0x0010
  // there. The lower half sets the command to 0.
  Write(4, 0, 0x04, 4, 0x81000000);  // clears two error bits and the command
  EXPECT_EQ(Read(4, 0, 0x04, 4), 0x00100000u);

  Write(4, 0, 0x0C, 4, 0xFFFFFFFF);
  EXPECT_EQ(Read(4, 0, 0x0C, 4), 0x0000FFFFu) << "cache line and latency; header type and BIST fixed";
}
