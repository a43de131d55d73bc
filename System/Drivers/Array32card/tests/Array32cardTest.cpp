#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "Platform/Kernel/DeviceIo.h"
#include "Platform/Kernel/KernelObject.h"
#include "Simulator/VoltageControl.h"
#include "System/Drivers/Array32card/tests/Array32cardTestSupport.h"
#include "System/Drivers/Moduledriver/ModuleDriver.h"

namespace {

using namespace array32card_test;

class Array32Board : public Array32Fixture {};

// ---- life cycle

TEST_F(Array32Board, OpenWritesTheModuleDefaults) {
  struct Case {
    const char* what;
    DWORD value;
    DWORD expected;
  } cases[] = {
      {"general 0x08", sim.General(0x08), 0x5C800030},
      {"general 0x0C", sim.General(0x0C), 0x00400400},
      {"general 0x10 (hardware term kept)", sim.General(0x10), 0x000193E8},
      {"general 0x14", sim.General(0x14), 0},
      {"general 0x18", sim.General(0x18), 0x1400},
      {"general 0x1C (presence and hardware terms kept)", sim.General(0x1C), 0x98502810},
      {"context 0 word 11", sim.Context(0, 11), 0x200},
      {"context 0 word 12", sim.Context(0, 12), 0x04100200},
      {"context 0 word 13", sim.Context(0, 13), 10000},
      {"context 0 word 14", sim.Context(0, 14), 1},
      {"context 0 word 15", sim.Context(0, 15), 0x1000},
      {"context 0 word 16", sim.Context(0, 16), 0x80000800},
      {"context 0 word 17", sim.Context(0, 17), 0x200000},
      {"context 0 gate 2 width", sim.Context(0, 5), 0x20},
      {"bank 0 register 0", sim.Bank(0, 0x00), 0x80010000},
      {"bank 1 register 0", sim.Bank(1, 0x00), 0x80010000},
      {"beam 1 masks", sim.Beam(0, 1, 0x00), 0x10001},
      // 100 ns at 40 V on a variant-2 module with the option: 1000 - 100 in the width bits.
      {"beam 0 channel 0", sim.Beam(0, 0, 0x14), 8u << 10},
      {"element table 1", sim.Bank(1, 0x14), 0x03020100},
      {"element table 2", sim.Bank(0, 0xA4), 0x83828180},
      {"reset pulses", sim.Module().ResetPulses(), 1},
  };
  for (const Case& c : cases) EXPECT_EQ(c.value, c.expected) << c.what;
  EXPECT_EQ(device->GetState(), CDeviceState::eOpen);
  EXPECT_FALSE(device->Open()) << "already open";
  EXPECT_EQ(Call(0x800E0800).Status(), kAcqStateRefused);
  EXPECT_TRUE(device->Close());
  EXPECT_TRUE(device->Open()) << "closed, so it opens again";
}

TEST(Array32Entry, OneDeviceAtContextOneAndStaleHandlesAnswerNothing) {
  SimulatedBoard32 sim;
  acqdriver::ModuleDriver driver([] {
    return std::make_unique<CPA32DriverContext>(std::make_shared<FakeGeneralIo>(), std::make_shared<FakeIdentity32>());
  });
  EXPECT_EQ(driver.Open(1), 0u) << "nothing initialised yet";
  EXPECT_EQ(driver.Init(), 1u);
  EXPECT_EQ(driver.Init(), 0u) << "the device exists";
  EXPECT_EQ(driver.Open(1), 1u);
  EXPECT_EQ(driver.Open(1), 0u) << "already open";
  BYTE out[4];
  DWORD returned = 0;
  ASSERT_TRUE(driver.IoControl(1, 0x800E0800, nullptr, 0, out, 4, &returned));
  EXPECT_EQ(std::memcmp(out, &kAcqStateRefused, 4), 0);
  EXPECT_EQ(driver.Read(1, out, 4), 0xFFFFFFFFu) << "no window selected";
  EXPECT_EQ(driver.Seek(1, 0, 0), 0xFFFFFFFFu);
  for (DWORD stale : {0u, 2u, 5u}) {
    EXPECT_EQ(driver.Read(stale, out, 4), 0u) << stale;
    EXPECT_EQ(driver.Write(stale, out, 4), 0u) << stale;
    EXPECT_FALSE(driver.IoControl(stale, 0x800E0800, nullptr, 0, out, 4, &returned)) << stale;
    EXPECT_FALSE(driver.Close(stale)) << stale;
    EXPECT_FALSE(driver.Deinit(stale)) << stale;
  }
  EXPECT_TRUE(driver.Deinit(1));
  EXPECT_FALSE(driver.Close(1)) << "the handle went with the device";
  EXPECT_FALSE(driver.Deinit(1));
}

TEST(Array32Version, TheCheckNamesTheUnitWhoseVersionDiffers) {
  struct Case {
    const char* profile;
    DWORD status;
    DWORD words[4];
  } cases[] = {
      {"", 0, {0xC1020400, 0, 0, 0}},
      {"module.fpga_version = C1020400\n", kAcqVersionMismatch, {0xC1020400, 1002, 0xC1020400, 0x6103020C}},
      {"module.bank_version = C1020101\n", kAcqVersionMismatch, {0xC1020400, 1001, 0xC1020101, 0xC1020100}},
  };
  for (const Case& c : cases) {
    SimulatedBoard32 sim(c.profile);
    CPA32DriverContext device(std::make_shared<FakeGeneralIo>(), std::make_shared<FakeIdentity32>());
    ASSERT_TRUE(device.Open());
    BYTE out[20];
    DWORD returned = 0;
    ASSERT_TRUE(device.IoControl(0x8002085F, nullptr, 0, out, sizeof out, &returned));
    EXPECT_EQ(returned, 20u);
    DWORD words[5];
    std::memcpy(words, out, sizeof words);
    EXPECT_EQ(words[0], c.status) << c.profile;
    for (int i = 0; i < 4; ++i) EXPECT_EQ(words[1 + i], c.words[i]) << c.profile << " word " << i;
  }
}

}  // namespace
