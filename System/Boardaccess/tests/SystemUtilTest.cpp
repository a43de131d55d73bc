/*
 * Exercises CSystemUtil and the free configuration functions on a simulated board, whose profile
 * text chooses the main board and the devices fitted. The tests go from finding a device on the
 * PCI bus and giving the FPGAs their memory windows to the companion chip, the super I/O, thread
 * priority and physical memory. Each case starts from a freshly powered board, which is made
 * before the utility object.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "Platform/Devices/PhysicalWindow.h"
#include "Platform/Kernel/Thread.h"
#include "System/Boardaccess/CSystemUtil.h"
#include "System/Boardservices/tests/PoweredBoard.h"

namespace {

using testing_board::PoweredBoard;

TEST(SystemUtil, FindsTheDevicesOfEachBoard) {
  struct Case {
    const char* profile;
    WORD device;
    bool found;
    DWORD slot;
  } cases[] = {
      {"mainboard.board = 2000", 0x0500, true, 18},
      {"mainboard.board = 2000", 0x0301, true, 13},
      {"mainboard.board = 2000", 0x0303, false, 32},
      {"mainboard.board = 2001", 0x0303, true, 11},
      {"mainboard.board = 2001\nmainboard.fpgas = absent", 0x0301, false, 32},
      {"mainboard.board = 2000", 0x0300, false, 32},  // no module plugged
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.profile) + " device " + std::to_string(c.device));
    PoweredBoard board(c.profile);
    CSystemUtil util;
    // No valid slot number, so the table can show that a failed search sets the slot too: to 32,
    // one past the last slot, 31.
    DWORD slot = 99;
    EXPECT_EQ(util.FindDeviceOnPCIBus(c.device, slot), c.found);
    EXPECT_EQ(slot, c.slot);
  }
  PoweredBoard board("");
  CSystemUtil util;
  DWORD slot = 7;
  // A third argument of 32 is refused before any search, so the slot keeps its 7 instead of
  // becoming 32.
  EXPECT_FALSE(util.FindDeviceOnPCIBus(0x0500, slot, 32));
  EXPECT_EQ(slot, 7u);  // no access at all
}

TEST(SystemUtil, PlacesFpgaWindowsWithTheirInterruptLines) {
  PoweredBoard board("mainboard.board = 2001\nmainboard.fpgas = present");
  CSystemUtil util;
  // Before placement the first base address register is 0, so the addresses found later come from
  // Allocate.
  EXPECT_EQ(util.ReadPCIConfigRegisterDWord(13, 0, 0x10), 0u);
  eFPGA_ID platform = eFPGA_GFRN352;
  eFPGA_ID second = eFPGA_GFRL283;
  ASSERT_EQ(util.Allocate(platform), CSystemUtil::eSuccess);
  ASSERT_EQ(util.Allocate(second), CSystemUtil::eSuccess);
  struct Expect {
    DWORD slot;
    DWORD bar0, bar1;
    BYTE line;
  } expected[] = {{13, 0xD0D00000, 0xD0E00000, 11}, {11, 0xD2100000, 0xD2200000, 9}};
  for (const Expect& e : expected) {
    EXPECT_EQ(util.ReadPCIConfigRegisterDWord(e.slot, 0, 0x10), e.bar0);
    EXPECT_EQ(util.ReadPCIConfigRegisterDWord(e.slot, 0, 0x14), e.bar1);
    // The PCI command register: bit 0 turns on I/O access and bit 1 memory access, together 3.
    // Without bit 1 the window would not answer.
    EXPECT_EQ(util.ReadPCIConfigRegisterWord(e.slot, 0, 0x04), 3);
    EXPECT_EQ(util.ReadPCIConfigRegisterByte(e.slot, 0, 0x0D), 0x40);
    EXPECT_EQ(util.ReadPCIConfigRegisterByte(e.slot, 0, 0x3C), e.line);
  }
  // The windows answer: the FPGA's version word.
  EXPECT_EQ(platform::MapPhysicalWindow(0xD2100000, 4)->Read32(0), 0xE1000106u);

  // A window already at its address is left alone.
  util.WritePCIConfigRegister(13, 0, 0x04, static_cast<WORD>(2));
  EXPECT_EQ(util.Allocate(platform), CSystemUtil::eSuccess);
  // The 2 serves as a marker: placing the window again would have set the command register back to
  // 3.
  EXPECT_EQ(util.ReadPCIConfigRegisterWord(13, 0, 0x04), 2);
}

TEST(SystemUtil, RefusesWhatCannotBePlaced) {
  PoweredBoard board("mainboard.board = 2000");
  CSystemUtil util;
  eFPGA_ID unknown = static_cast<eFPGA_ID>(7);
  EXPECT_EQ(util.Allocate(unknown), CSystemUtil::eUnknownFPGA);
  eFPGA_ID module = eFPGA_GFRN419;
  EXPECT_EQ(util.Allocate(module), CSystemUtil::eFailedGFRN419);
  eFPGA_ID second = eFPGA_GFRL283;
  EXPECT_EQ(util.Allocate(second), CSystemUtil::eFailedGFRL283);
  EXPECT_FALSE(util.AllocatePciDevice(20, 0, 0x10, 0xD3000000));
  // All ones is what a PCI configuration read gives where no device answers, here in empty slot
  // 20.
  EXPECT_EQ(util.ReadPCIConfigRegisterDWord(20, 0, 0), 0xFFFFFFFFu);
}

TEST(SystemUtil, CompanionChipProcessorAndSuperIo) {
  PoweredBoard board("");
  CSystemUtil util;
  EXPECT_EQ(util.GetGX1BaseAddress(), 0x40000000u);
  DWORD frameBuffer = 0;
  ASSERT_TRUE(util.GetFrameBufferBaseAddress(frameBuffer));
  EXPECT_EQ(frameBuffer, 0x40800000u);
  EXPECT_EQ(util.GetGPIOBaseAddress(), 0x6400u);

  BYTE value = 0;
  // Register 7 selects the logical device and must be written first, because 0x60 and 0x61 then
  // show that device's base address, high byte first: 0x08 and 0x40 make 0x0840.
  ASSERT_TRUE(util.WriteSuperIORegister(0x07, 6));
  ASSERT_TRUE(util.ReadSuperIORegister(0x60, value));
  EXPECT_EQ(value, 0x08);
  ASSERT_TRUE(util.ReadSuperIORegister(0x61, value));
  EXPECT_EQ(value, 0x40);
  WORD index = 0, data = 0;
  ASSERT_TRUE(util.FindRTCStandardBaseAddress(index, data));
  EXPECT_EQ(index, 0x70);
  EXPECT_EQ(data, 0x71);
  ASSERT_TRUE(util.FindRTCExtendedBaseAddress(index, data));
  EXPECT_EQ(index, 0x72);
  EXPECT_EQ(data, 0x73);

  EXPECT_EQ(board.Board().PowerRequests(sim::PowerRequest::Restart), 0u);
  EXPECT_EQ(util.RestartPlatform(), 0u);
  EXPECT_EQ(board.Board().PowerRequests(sim::PowerRequest::Restart), 1u);
}

TEST(SystemUtil, PriorityLiftIsNotNested) {
  PoweredBoard board("");
  CSystemUtil util;
  EXPECT_FALSE(util.RestorePriority());
  ASSERT_TRUE(util.SetHighestPriority());
  // In Windows CE priority 0 is the highest, and a quantum of 0 lets the thread run without being
  // switched out for its equals.
  EXPECT_EQ(CeGetThreadPriority(GetCurrentThread()), 0);
  EXPECT_EQ(CeGetThreadQuantum(GetCurrentThread()), 0u);
  // A second lift is refused, so the values saved for the restore stay those from before the
  // first.
  EXPECT_FALSE(util.SetHighestPriority());
  EXPECT_TRUE(util.RestorePriority());
  EXPECT_NE(CeGetThreadQuantum(GetCurrentThread()), 0u);
  EXPECT_FALSE(util.RestorePriority());
}

TEST(SystemUtil, PhysicalMemoryAndOffsets) {
  PoweredBoard board("");
  DWORD address = 0xD0D01234;
  // Splits the address in place: the low 16 bits are returned and the variable keeps the rest.
  EXPECT_EQ(CSystemUtil::Get16BitsOffset(&address), 0x1234);
  EXPECT_EQ(address, 0xD0D00000u);

  sim::DmaBuffer dma = board.Board().AllocateDmaBuffer(0x20000);
  ASSERT_TRUE(dma);
  const BYTE pattern[7] = {1, 2, 3, 4, 5, 6, 7};
  // An odd address and an odd length, so the copy cannot rely on whole words. It ends at 0x10008,
  // well inside the 0x20000 bytes.
  ASSERT_TRUE(CSystemUtil::WritePhysicalMemory(dma.physical + 0x10001, pattern, 7));
  BYTE back[7] = {};
  ASSERT_TRUE(CSystemUtil::ReadPhysicalMemory(dma.physical + 0x10001, back, 7));
  EXPECT_EQ(std::memcmp(back, pattern, 7), 0);
  void* pointer = nullptr;
  ASSERT_TRUE(CSystemUtil::AllocatePhysicalMemory(&pointer, dma.physical + 0x10001, 7));
  EXPECT_EQ(std::memcmp(pointer, pattern, 7), 0);
  ASSERT_TRUE(CSystemUtil::FreePhysicalMemory(pointer, dma.physical + 0x10001));
  EXPECT_EQ(pointer, nullptr);
  // The pointer was cleared by the first call, and freeing a null pointer counts as success.
  EXPECT_TRUE(CSystemUtil::FreePhysicalMemory(pointer, 0));

  DWORD version = 0;
  ASSERT_TRUE(CSystemUtil::ReadPhysicalMemory(0xD0D00044, &version));
  EXPECT_EQ(version, 0x61020005u);
}

TEST(SystemUtil, FreeConfigurationAccessRefusesOutOfRange) {
  PoweredBoard board("");
  DWORD value = 0;
  // The first slot and, below, the first function out of range: a PCI bus has slots 0 to 31 with
  // functions 0 to 7.
  EXPECT_FALSE(ReadPCIConfigDWord(32, 0, 0, &value));
  EXPECT_FALSE(ReadPCIConfigDWord(0, 8, 0, &value));
  EXPECT_FALSE(WritePCIConfigByte(32, 0, 4, 0));
  ASSERT_TRUE(ReadPCIConfigDWord(18, 0, 0, &value));
  // The upper half of register 0 is the device number, the lower half the vendor.
  EXPECT_EQ(value >> 16, 0x0500u);
  ASSERT_TRUE(WritePCIConfigByte(15, 0, 4, 7));
  ASSERT_TRUE(ReadPCIConfigDWord(15, 0, 4, &value));
  EXPECT_EQ(value & 0xFF, 7u);
}

}  // namespace
