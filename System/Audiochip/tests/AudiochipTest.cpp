#include <gtest/gtest.h>

#include "Simulator/Mainboard/AudioCodec.h"
#include "System/Audiochip/Audiochip.h"
#include "System/Boardservices/tests/PoweredBoard.h"

namespace {

using testing_board::PoweredBoard;

class Audiochip : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(board.Powered()); }
  sim::AudioCodec& Codec() { return board.Model().Codec(); }
  PoweredBoard board{""};
};

TEST_F(Audiochip, ReadModifyWriteSetters) {
  struct Case {
    const char* name;
    unsigned index;
    uint16_t before;
    void (*set)();
    uint16_t after;
  } cases[] = {
      {"stereo volume keeps the mute", 0x02, 0x8000, [] { SetChannelVolume(0x02, 0x0A); }, 0x8A0A},
      {"mono volume keeps the boost", 0x0E, 0x0040, [] { SetChannelVolume(0x0E, 0x0A); }, 0x004A},
      {"volume replaces the attenuations", 0x10, 0x9F1F, [] { SetChannelVolume(0x10, 0x03); }, 0x8303},
      {"mute", 0x18, 0x0808, [] { SetChannelMute(0x18, 1); }, 0x8808},
      {"unmute", 0x1C, 0x8707, [] { SetChannelMute(0x1C, 0); }, 0x0707},
      {"record source keeps the top bit", 0x1A, 0x8000, [] { SetRecordSource(4); }, 0x8404},
      {"record source replaces both", 0x1A, 0x0303, [] { SetRecordSource(1); }, 0x0101},
      {"boost on", 0x0E, 0x8008, [] { SetMicBoost(1); }, 0x8048},
      {"boost off", 0x0E, 0x0048, [] { SetMicBoost(0); }, 0x0008},
      {"whole register", 0x02, 0x8000, [] { SetChannelStatus(0x02, 0); }, 0x0000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Codec().SetRegister(c.index, c.before);
    c.set();
    EXPECT_EQ(Codec().Register(c.index), c.after);
  }
}

TEST_F(Audiochip, Getters) {
  Codec().SetRegister(0x1A, 0x8404);
  EXPECT_EQ(GetRecordSource(), 4);
  Codec().SetRegister(0x02, 0x8A0A);
  EXPECT_EQ(GetChannelMute(0x02), 1);
  EXPECT_EQ(GetChannelVolume(0x02), 0x0A);
  Codec().SetRegister(0x04, 0x1F3F);  // bits above 4 are not the volume
  EXPECT_EQ(GetChannelMute(0x04), 0);
  EXPECT_EQ(GetChannelVolume(0x04), 0x1F);
  Codec().SetRegister(0x0E, 0x0040);
  EXPECT_EQ(GetMicBoost(), 1);
  // A read after a write of the same register sees the new value, not the old reply.
  SetChannelVolume(0x02, 0x05);
  EXPECT_EQ(GetChannelVolume(0x02), 0x05);
}

TEST_F(Audiochip, ABusyControllerEndsEveryCall) {
  Codec().SetRegister(0x02, 0x8000);
  Codec().SetStuckBusy(true);
  SetChannelVolume(0x02, 0x0A);  // bounded polls, then given up by the controller
  EXPECT_EQ(GetChannelMute(0x02), 0);
  Codec().SetStuckBusy(false);
  EXPECT_EQ(Codec().Register(0x02), 0x8000);
}

TEST(AudiochipWithoutBoard, CallsActOnNothing) {
  SetChannelVolume(0x02, 0x0A);
  EXPECT_EQ(GetChannelVolume(0x02), 0);
  EXPECT_EQ(GetRecordSource(), 0);
}

}  // namespace
