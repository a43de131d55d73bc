// The DSP command table: lengths per program, and lengths a mailbox can carry.
#include "Platform/Devices/DspCommands.h"

#include <gtest/gtest.h>

namespace {

TEST(DspCommandsTest, ACodeHasTheLengthOfTheProgramThatRuns) {
  struct Case {
    DWORD code;
    DWORD ut;  // 0: the program does not know it
    DWORD ec;
  };
  const Case cases[] = {
      {0x3, 244, 8},       // the ultrasound context format; the eddy-current stop
      {0x5, 8, 8},         // both programs' start, without words
      {0x6, 0, 2620},      // the eddy-current storage only
      {0x11, 248, 2620},   // data storage against the eddy-current mix
      {0x1003, 8, 8},      // the version request every program answers
      {0x1005, 12, 8},     // B-scan position against processing times
      {0x100A, 64, 0},     // the phased-array alarm request
      {0x700, 0, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(dspcode::UtSize(c.code), c.ut) << std::hex << c.code;
    EXPECT_EQ(dspcode::EcSize(c.code), c.ec) << std::hex << c.code;
  }
}

TEST(DspCommandsTest, EveryLengthIsWholeWordsThatTheMailboxCarries) {
  auto check = [](const dspcode::Command& command, DWORD largest) {
    EXPECT_GE(command.size, kDspMessageHeaderSize) << command.name;
    EXPECT_EQ(command.size % 4, 0u) << command.name;
    EXPECT_LE(command.size, largest) << command.name;
  };
  for (const dspcode::Command& command : dspcode::kUtCommands) check(command, kDspUtMessageSize);
  for (const dspcode::Command& command : dspcode::ec::kCommands) check(command, kDspEcMessageSize);
  EXPECT_EQ(dspcode::kPxAlarmDefineSize % 4, 0u);
  EXPECT_EQ(dspcode::kPxAlarmBindSize % 4, 0u);
}

}  // namespace
