// The probe memory test on the simulated phased-array module's probe connector: its answer per
// case, and the probe's own record given back whatever the test found.
#include <gtest/gtest.h>

#include <string>

#include "Application/Hostserver/ProbeMemoryCheck.h"
#include "System/Boardservices/OneWire.h"
#include "System/Boardservices/tests/PoweredBoard.h"

namespace hostserver {
namespace {

class ProbeMemoryCheckTest : public ::testing::Test {
 protected:
  void SetUp() override { OneWire_DeInitBus(); }
  void TearDown() override { OneWire_DeInitBus(); }
  void Control(const char* name, const std::string& value) {
    std::string error;
    ASSERT_TRUE(board.Board().Controls().Set(name, value, &error)) << error;
  }
  std::string Memory() { return board.Board().Controls().Get("onewire.memory").value_or("<none>"); }

  testing_board::PoweredBoard board{"module = PhasedArray16x128\nonewire.probe = plugged\n"};
};

// A record of 0x00 to 0xFF over the tested bytes and 0x5A after them.
std::string Record() {
  static const char kDigits[] = "0123456789ABCDEF";
  std::string hex;
  for (int i = 0; i < 256; ++i) hex += {kDigits[i >> 4], kDigits[i & 15]};
  for (int i = 0; i < 16; ++i) hex += "5A";
  return hex;
}

TEST_F(ProbeMemoryCheckTest, AGoodMemoryPassesAndKeepsItsRecord) {
  ASSERT_NO_FATAL_FAILURE(Control("onewire.memory", Record()));
  const std::string before = Memory();
  ASSERT_EQ(before.substr(0, 6), "000102");
  EXPECT_EQ(TestProbeIdMemory(), 0u);
  EXPECT_EQ(Memory(), before);
  // The bus is released: a second test opens it again.
  EXPECT_EQ(TestProbeIdMemory(), 0u);
}

TEST_F(ProbeMemoryCheckTest, FailuresGiveTheirCodes) {
  struct Case {
    const char* control;
    const char* value;
    DWORD code;
  } cases[] = {
      {"onewire.probe", "0", 1},      // nothing on the bus
      {"onewire.hang", "1", 1},       // a bus master that never finishes
      {"onewire.protected", "1", 4},  // the pattern never reaches the memory
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.control);
    ASSERT_NO_FATAL_FAILURE(Control("onewire.memory", Record()));
    const std::string before = Memory();
    ASSERT_NO_FATAL_FAILURE(Control(c.control, c.value));
    EXPECT_EQ(TestProbeIdMemory(), c.code);
    ASSERT_NO_FATAL_FAILURE(Control(c.control, c.control == std::string("onewire.probe") ? "1" : "0"));
    EXPECT_EQ(Memory(), before);
  }
}

}  // namespace
}  // namespace hostserver
