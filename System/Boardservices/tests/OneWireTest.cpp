/*
 * Runs the OneWire_* calls against a simulated board in this process, with the probe plugged,
 * filled or hung through the board's named controls. A session opens the bus, reads the ROM id,
 * selects a device and only then exchanges bytes. The calls share one bus state, so the order of
 * open and release matters in each test. Failing calls return 0, and the preset values of the
 * outputs show whether they were written.
 */
#include <gtest/gtest.h>

#include <array>
#include <thread>

#include "Simulator/Modules/OneWireMaster.h"
#include "Simulator/Modules/PhasedArrayModule.h"
#include "System/Boardservices/OneWire.h"
#include "System/Boardservices/tests/PoweredBoard.h"

namespace {

using testing_board::ClockPump;
using testing_board::PoweredBoard;

// The bus state is process-wide: every test starts and ends with the window released, so that
// no test talks to the board of another.
class OneWireBus : public ::testing::Test {
 protected:
  // The fixture's board is already powered here, and TearDown runs before it is destroyed, so the
  // window is released while its board is still current.
  void SetUp() override { OneWire_DeInitBus(); }
  void TearDown() override { OneWire_DeInitBus(); }
  // A failed ASSERT leaves only this helper: the test is marked failed but its body goes on.
  void Control(const char* name, const char* value) {
    std::string error;
    ASSERT_TRUE(board.Board().Controls().Set(name, value, &error)) << error;
  }

  PoweredBoard board{"module = PhasedArray16x128"};
};

TEST_F(OneWireBus, AnEmptyConnectorHasNoDevice) {
  // Starting from 7 shows that the open itself writes the 0.
  DWORD count = 7;
  EXPECT_EQ(OneWire_InitBus(&count), 0u);
  EXPECT_EQ(count, 0u);
  BYTE rom[8] = {};
  EXPECT_EQ(OneWire_GetSerialNumber(0, rom), 0u);
  EXPECT_EQ(OneWire_SelectDevice(0), 0u);
  BYTE byte = 0x5A;
  EXPECT_EQ(OneWire_ReadByte(&byte), 0u);
  EXPECT_EQ(byte, 0x5A);
  EXPECT_EQ(OneWire_WriteByte(0xF0), 0u);
}

TEST_F(OneWireBus, NothingWorksBeforeTheBusIsOpened) {
  BYTE byte = 0x5A;
  EXPECT_EQ(OneWire_ReadByte(&byte), 0u);
  EXPECT_EQ(byte, 0x5A);
  EXPECT_EQ(OneWire_WriteByte(0x33), 0u);
  EXPECT_EQ(OneWire_SelectDevice(0), 0u);
}

TEST_F(OneWireBus, TheProbeMemoryGivesItsRomIdAndItsBytes) {
  Control("onewire.rom", "021CB801000000");
  Control("onewire.memory", "00112233445566778899AABBCCDDEEFF1021324354");
  Control("onewire.probe", "1");
  DWORD count = 0;
  ASSERT_EQ(OneWire_InitBus(&count), 1u);
  EXPECT_EQ(count, 1u);
  std::array<BYTE, 8> rom{};
  ASSERT_EQ(OneWire_GetSerialNumber(0, rom.data()), 1u);
  // Family code first, the CRC-8 of the seven bytes before it last.
  const std::array<BYTE, 8> expected = {0x02, 0x1C, 0xB8, 0x01, 0x00, 0x00, 0x00, 0xA2};
  EXPECT_EQ(rom, expected);
  EXPECT_EQ(OneWire_GetSerialNumber(1, rom.data()), 0u);

  // The address goes out low byte first after 0xF0: 0x10, 0x00 starts at byte 16 of the memory set
  // above, which holds 0x10.
  struct Case {
    BYTE low, high;
    std::array<BYTE, 4> bytes;
  } cases[] = {
      {0x00, 0x00, {0x00, 0x11, 0x22, 0x33}},
      {0x10, 0x00, {0x10, 0x21, 0x32, 0x43}},
      {0xFF, 0x03, {0xFF, 0xFF, 0xFF, 0xFF}},  // the last cell, then past the end
  };
  for (const Case& c : cases) {
    ASSERT_EQ(OneWire_SelectDevice(0), 1u);
    for (BYTE command : {BYTE{0xF0}, c.low, c.high}) ASSERT_EQ(OneWire_WriteByte(command), 1u);
    std::array<BYTE, 4> read{};
    for (BYTE& byte : read) ASSERT_EQ(OneWire_ReadByte(&byte), 1u);
    EXPECT_EQ(read, c.bytes) << int(c.low);
  }

  // Unplugged: the next selection notices; reads still return what the bus gives.
  Control("onewire.probe", "0");
  EXPECT_EQ(OneWire_SelectDevice(0), 0u);
  BYTE byte = 0;
  EXPECT_EQ(OneWire_ReadByte(&byte), 1u);
  EXPECT_EQ(byte, 0xFF);
}

TEST_F(OneWireBus, ReleasingTheBusMapsItAgainOnTheNextOpen) {
  Control("onewire.probe", "1");
  DWORD count = 0;
  ASSERT_EQ(OneWire_InitBus(&count), 1u);
  OneWire_DeInitBus();
  BYTE byte = 0;
  EXPECT_EQ(OneWire_ReadByte(&byte), 0u);
  EXPECT_EQ(OneWire_InitBus(&count), 1u);
  BYTE rom[8] = {};
  EXPECT_EQ(OneWire_GetSerialNumber(0, rom), 1u);
  EXPECT_EQ(rom[0], 0x2D);
  EXPECT_EQ(rom[7], sim::OneWireMaster::Crc8(rom, 7));
}

TEST_F(OneWireBus, AMasterThatNeverFinishesFailsWithinItsTimeOut) {
  Control("onewire.probe", "1");
  DWORD count = 0;
  ASSERT_EQ(OneWire_InitBus(&count), 1u);
  // The hang is set only after a good open, so the calls below fail on a bus that is open.
  Control("onewire.hang", "1");
  platform::ManualClock clock;
  // Declared after the clock, the pump is destroyed first and joins its thread while the clock
  // still exists.
  ClockPump pump(clock, 5);
  DWORD start = GetTickCount();
  BYTE byte = 0x5A;
  EXPECT_EQ(OneWire_ReadByte(&byte), 0u);
  EXPECT_EQ(byte, 0x5A);
  EXPECT_EQ(OneWire_WriteByte(0xF0), 0u);
  EXPECT_EQ(OneWire_SelectDevice(0), 0u);
  EXPECT_EQ(OneWire_InitBus(&count), 0u);
  EXPECT_EQ(count, 0u);
  DWORD elapsed = GetTickCount() - start;
  // Four calls wait in turn, the read, write, selection and open, and each uses up one whole
  // time-out.
  EXPECT_GE(elapsed, 4 * kOneWireTimeout);
  EXPECT_LT(elapsed, 4 * kOneWireTimeout + 100);
}

// Unlike the empty connector, which sets the count to 0, a board without a module leaves the 7 in
// place.
TEST(OneWireLocation, WithoutTheModuleInterfaceTheCountIsNotWritten) {
  OneWire_DeInitBus();
  PoweredBoard board("");
  DWORD count = 7;
  EXPECT_EQ(OneWire_InitBus(&count), 0u);
  EXPECT_EQ(count, 7u);
}

}  // namespace
