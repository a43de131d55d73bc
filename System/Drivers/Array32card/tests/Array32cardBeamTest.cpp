// Beams of the 32-channel module: elements, whole focal laws, pulse widths and their voltage
// correction, and the PRF and power limits of a beam set.
#include <gtest/gtest.h>

#include <cstring>

#include "Platform/Devices/AcqIoControls.h"
#include "System/Drivers/Array32card/tests/Array32cardTestSupport.h"

namespace {

using namespace array32card_test;

class Array32Beams : public Array32Fixture {
 protected:
  static Record Element(WORD beam, WORD element, BYTE operation, DWORD delay = 0) {
    return Record().Set<WORD>(0, beam).Set<WORD>(2, element).Set<DWORD>(8, delay).Set<BYTE>(12, operation).Size(13);
  }
  static Record Law(WORD beam, std::vector<WORD> transmit, std::vector<WORD> receive, WORD width = 1000) {
    Record r = Record().Set<WORD>(0, beam);
    for (size_t i = 0; i < transmit.size(); ++i)
      r.Set<WORD>(4 + 12 * i, transmit[i]).Set<DWORD>(8 + 12 * i, 250 * i).Set<WORD>(12 + 12 * i, width).Set<BYTE>(14 + 12 * i, 1);
    for (size_t i = 0; i < receive.size(); ++i)
      r.Set<WORD>(772 + 12 * i, receive[i]).Set<WORD>(780 + 12 * i, 120).Set<BYTE>(782 + 12 * i, 1);
    return r.Set<DWORD>(1544, 1234).Set<DWORD>(1548, 300).Set<DWORD>(1552, 70000).Set<DWORD>(1556, 5).Size(1560);
  }
};

TEST_F(Array32Beams, SingleTransmitElements) {
  struct Case {
    const char* what;
    Record in;
    DWORD status;
    BYTE state;
    DWORD delay;
    bool paceChanged = false;
  } cases[] = {
      {"read only", Element(0, 20, 0, 500), 0, 0, 0xCCCCCCCC},
      // The second pulsing channel brings the power limit down.
      {"element 20: channel 4 of bank 1", Element(0, 20, 1, 102400), 0, 1, 102375, true},
      {"element 52 shares that channel", Element(0, 52, 1), kAcqElementConflict, 0xCC, 0xCCCCCCCC},
      {"element 21 is not on", Element(0, 21, 2), kAcqElementChannelOff, 0xCC, 0xCCCCCCCC},
      {"element 128 is beyond the module", Element(0, 128, 1), kAcqBadElement, 0xCC, 0xCCCCCCCC},
      {"beam 1 is beyond the context quantity", Element(1, 3, 1), kAcqOutOfRange, 0xCC, 0xCCCCCCCC},
      {"beam 256", Element(256, 3, 1), kAcqBadContext, 0xCC, 0xCCCCCCCC},
  };
  for (const Case& c : cases) {
    Reply r = Call(kAcqIoSetTransmitElement, c.in);
    EXPECT_EQ(r.Status(), c.status) << c.what;
    EXPECT_EQ(r.returned, 26u) << c.what;
    EXPECT_EQ(r.Byte(16), c.state) << c.what;
    EXPECT_EQ(r.Dword(12), c.delay) << c.what;
    if (c.paceChanged) {
      EXPECT_EQ(r.Dword(20), 1u) << c.what;
      EXPECT_EQ(r.Word(24), Call(kAcqIoGetFrequency).Word(4)) << c.what;
    } else {
      EXPECT_EQ(r.Dword(20), 0xCCCCCCCCu) << c.what << ": an unchanged pace leaves the tail alone";
    }
  }
  EXPECT_EQ(sim.Beam(1, 0, 0x00), 1u << 20) << "bank 1 pulses channel 4";
  // The initial channel 0 of beam 0 serves no enabled element: only element 20 is enabled.
  EXPECT_EQ(sim.Beam(0, 0, 0x10), 1u << 20) << "enable word of bank 0";
  EXPECT_EQ(sim.Beam(1, 0, 0x10), 1u << 20) << "and of bank 1";
  EXPECT_EQ(sim.Beam(1, 0, 0x14 + 16) & 0x303FF, 1023u | 3u << 16);
  Reply off = Call(kAcqIoSetTransmitElement, Element(0, 20, 2));
  EXPECT_EQ(off.Byte(16), 2);
  EXPECT_EQ(sim.Beam(1, 0, 0x00), 0u);
  EXPECT_EQ(sim.Beam(1, 0, 0x10), 0u);
}

TEST_F(Array32Beams, ReceiveElementReappliesTheSumGain) {
  Record in = Record().Set<WORD>(0, 0).Set<WORD>(2, 17).Set<DWORD>(4, 1030).Set<BYTE>(8, 1).Size(9);
  Reply r = Call(kAcqIoSetReceiveElement, in);
  ASSERT_EQ(r.Status(), 0u);
  EXPECT_EQ(r.Dword(8), 1025u);
  EXPECT_EQ(r.Byte(12), 1);
  // Two receiving channels now: the element-count gain of 46.1 dB.
  EXPECT_EQ(Call(kAcqIoGetSummedGain, Context(0)).Word(10), 461);
  Reply back = Call(kAcqIoGetReceiveElement, Record().Set<WORD>(0, 0).Set<WORD>(2, 17));
  EXPECT_EQ(back.Dword(8), 1025u);
  EXPECT_EQ(back.Byte(12), 1);
}

TEST_F(Array32Beams, WholeBeamProgramsBothBanksAndDisablesConflicts) {
  Reply r = Call(kAcqIoSetFocalLaw, Law(0, {5, 21, 8}, {5, 21, 8}));
  ASSERT_EQ(r.Status(), 0u);
  EXPECT_EQ(r.Word(4 + 1540), 1) << "pairing";
  EXPECT_EQ(sim.Beam(0, 0, 0x00), (1u << 5 | 1u << 8) << 16 | (1u << 5 | 1u << 8));
  EXPECT_EQ(sim.Beam(1, 0, 0x00), 1u << 21 | 1u << 5);
  EXPECT_EQ(sim.Beam(0, 0, 0x10), 1u << 5 | 1u << 8 | 1u << 21);
  EXPECT_EQ(sim.Beam(0, 0, 0x5C), 9u | 254u << 20 | 5u << 28) << "beam words 1, 2 (held at 255) and 4";
  EXPECT_EQ(sim.Beam(0, 0, 0x58) >> 16, 65535u);
  EXPECT_EQ(r.Dword(4 + 1544), 1200u);
  EXPECT_EQ(r.Dword(4 + 1548), 255u);
  // Element 21's delay of 250 and the gain of 12 dB come back as applied.
  EXPECT_EQ(r.Dword(4 + 4 + 12 + 4), 250u);
  EXPECT_EQ(r.Word(4 + 772 + 8), 120);
  EXPECT_EQ(r.Word(4 + 1568), 426) << "the element-count gain of three receiving channels";
  Reply back = Call(kAcqIoGetFocalLaw, Context(0));
  EXPECT_EQ(back.Word(4 + 4), 5);
  EXPECT_EQ(back.Word(4 + 16), 8);
  EXPECT_EQ(back.Word(4 + 28), 21) << "sorted by element";
  EXPECT_EQ(back.Dword(4 + 28 + 4), 250u);
  EXPECT_EQ(back.Dword(4 + 1544), 1200u);
  EXPECT_EQ(back.Dword(4 + 1556), 5u);
  // Two transmit entries on element 5: the second is disabled, the rest still programmed.
  r = Call(kAcqIoSetFocalLaw, Law(0, {5, 5, 9}, {}));
  EXPECT_EQ(r.Status(), kAcqBadElement);
  EXPECT_EQ(r.Byte(4 + 4 + 12 + 10), 0);
  EXPECT_EQ(sim.Beam(0, 0, 0x00), (1u << 5 | 1u << 9) << 16);
}

TEST_F(Array32Beams, PulseWidthsAreHeldAndCorrectedForTheVoltage) {
  struct Case {
    WORD requested, applied;
  } cases[] = {{5100, 5000}, {290, 300}, {312, 300}, {1010, 1000}};
  for (const Case& c : cases) {
    Record in = Record().Set<WORD>(0, 0);
    for (int i = 0; i < 64; ++i) in.Set<WORD>(2 + 2 * i, c.requested);
    Reply r = Call(kAcqIoSetPaPulseWidths, in);
    ASSERT_EQ(r.Status(), 0u);
    EXPECT_EQ(r.Word(6), c.applied) << c.requested;
    EXPECT_EQ(r.Word(6 + 2 * 31), c.applied) << c.requested << ": every answer word carries the width";
    EXPECT_EQ(Call(kAcqIoGetPaPulseWidths, Context(0)).Word(6 + 2 * 40), c.applied) << c.requested;
  }
}

// The subtrahend of the width register by module kind, channel count, voltage and beam word 0x54.
TEST(Array32Width, VoltageCorrectionTable) {
  struct Case {
    const char* what;
    BYTE platform, variant, banks, voltage;
    bool f;
    WORD width, corrected;
  } cases[] = {
      {"variant 0, 50 V", 4, 0, 2, 0, true, 1000, 875},
      {"variant 0, 200 V", 0, 0, 2, 3, true, 1000, 925},
      {"variant 0, index 2", 0, 0, 2, 2, true, 1000, 1000},
      {"sub-type 0, variant 3, v1, f", 0, 3, 2, 1, true, 1000, 875},
      {"sub-type 0, variant 3, v1, not f", 0, 3, 2, 1, false, 1000, 850},
      {"sub-type 0, variant 2, v0", 0, 2, 2, 0, true, 300, 150},
      {"sub-type 0, variant 2, v1 above 490", 0, 2, 2, 1, true, 500, 375},
      {"sub-type 0, variant 2, v1 up to 490", 0, 2, 2, 1, true, 400, 300},
      {"sub-type 4, variant 2, option, 16 ch, short", 4, 6, 1, 0, true, 350, 250},
      {"sub-type 4, variant 2, option, 16 ch, long", 4, 6, 1, 0, true, 400, 275},
      {"sub-type 4, variant 2, option, 32 ch, v3", 4, 6, 2, 3, true, 1000, 950},
      {"sub-type 4, variant 2, option, 48 ch", 4, 6, 3, 0, true, 1000, 1000},
      {"sub-type 4, variant 1, 16 ch, v0", 4, 1, 1, 0, true, 1000, 825},
      {"sub-type 4, variant 2, 32 ch, v1", 4, 2, 2, 1, true, 1000, 875},
      {"sub-type 4, variant 3, no option, long, not f", 4, 3, 2, 0, false, 500, 300},
      {"sub-type 4, variant 3, no option, f", 4, 3, 2, 0, true, 500, 325},
      {"sub-type 4, variant 3, option, 16 ch, not f", 4, 7, 1, 0, false, 325, 175},
      {"sub-type 4, variant 3, option, 16 ch, f", 4, 7, 1, 0, true, 325, 200},
      {"sub-type 4, variant 3, option, 64 ch, f, v3", 4, 7, 4, 3, true, 1000, 900},
      {"sub-type 4, variant 3, option, 64 ch, not f, v3", 4, 7, 4, 3, false, 350, 250},
      {"sub-type 4, variant 3, option, 32 ch, not f, v3", 4, 7, 2, 3, false, 340, 225},
  };
  for (const Case& c : cases) {
    SimulatedBoard32 sim("module.banks = " + std::to_string(c.banks) + "\n");
    CPA32DriverContext device(std::make_shared<FakeGeneralIo>(), std::make_shared<FakeIdentity32>(c.variant, c.platform));
    ASSERT_TRUE(device.Open()) << c.what;
    sim.Write(0x840010, (sim.General(0x10) & ~(3u << 29)) | DWORD{c.voltage} << 29);
    sim.Write(0x40000 + 0x54, c.f ? 0 : 1);
    DWORD reg = device.CorrectedWidth(0, c.width);
    DWORD decoded = ((reg >> 10) & 0x3F) * 100 + 100 + ((reg >> 18) & 3) * 25;
    EXPECT_EQ(decoded, c.corrected) << c.what;
  }
}

// Two banks, four beams: beam 2 pulses 20 channels, beam 3 has 200 ns pulses, beam 1 averages 4.
TEST_F(Array32Beams, PrfAndPowerLimitsOfOneBeamSet) {
  ASSERT_EQ(Status(0x800E0801, Record().Set<WORD>(0, 4)), 0u);
  for (WORD e : {1, 2, 3, 4, 5, 6, 7, 8, 9, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25})
    ASSERT_EQ(Call(kAcqIoSetTransmitElement, Element(2, e, 1)).Status(), 0u) << e;
  Record widths = Record().Set<WORD>(0, 3);
  for (int i = 0; i < 64; ++i) widths.Set<WORD>(2 + 2 * i, 2000);
  ASSERT_EQ(Call(kAcqIoSetPaPulseWidths, widths).Status(), 0u);
  ASSERT_EQ(Status(kAcqIoSetAveraging, Range(1, 1).Set<BYTE>(4, 3)), 0u);
  ASSERT_EQ(Call(kAcqIoSetPaVoltage, Record().Set<BYTE>(0, 3)).Byte(4), 3);

  // N 20, W 200 ns, V 115, F 7, d 5120 ns: the width term 2e9 / (1000 W) = 10000 rules.
  EXPECT_EQ(device->PowerLimit(0, 5120, 0), 10000u / 7);
  EXPECT_EQ(device->PowerLimit(0, 5120, 1), 20000u / 7) << "100 ns pulses in the PRF mode";
  // The data rate allows 6.4e6 / 2048 bytes = 3125 Hz; the power limit lowers it.
  Reply r = Call(kAcqIoSetFrequency, Record().Set<WORD>(0, 5000));
  EXPECT_EQ(r.Status(), 0u);
  EXPECT_EQ(r.Word(4), 1428);
  EXPECT_DOUBLE_EQ(io->limiter, 1428.0);
  // The slack of 1e9 / 1428 - 7 x 16330 - 50 ns spreads over the 7 firings.
  for (unsigned c = 0; c < 4; ++c) EXPECT_EQ(sim.Context(c, 13) & 0xFFFFFF, 633u + 8370u) << c;
  EXPECT_EQ(Call(kAcqIoSetSpeedMode, Record().Set<DWORD>(0, 1)).Dword(0), 1u);
  EXPECT_DOUBLE_EQ(io->frequency, 2857.0);
  // In pace mode 0 the pace runs at no more than 20 Hz; the answer is the limiter.
  io->mode = 0;
  ASSERT_EQ(Call(kAcqIoSetSpeedMode, Record().Set<DWORD>(0, 0)).Dword(0), 0u);
  EXPECT_EQ(Call(kAcqIoSetFrequency, Record().Set<WORD>(0, 5000)).Word(4), 1428);
  EXPECT_DOUBLE_EQ(io->frequency, 20.0);
  // No pulsing channel at all: no power limit.
  for (WORD beam = 0; beam < 4; ++beam) ASSERT_EQ(Status(kAcqIoClearFocalLaw, Context(beam)), 0u);
  EXPECT_EQ(device->PowerLimit(0, 5120, 0), 0u);
}

// Below a few hundredths of a hertz the spread slack outgrows a 32-bit step: every firing's period
// stops at its ceiling, under 0x9FFFFF6 ns, the same for any lower frequency, and never wraps
// below what 1 Hz gives.
TEST_F(Array32Beams, AVeryLowFrequencyStretchesEachPeriodToItsCeilingOnly) {
  ASSERT_EQ(Status(0x800E0801, Record().Set<WORD>(0, 4)), 0u);
  for (WORD e : {1, 2, 3, 4, 5, 6, 7, 8, 9, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25})
    ASSERT_EQ(Call(kAcqIoSetTransmitElement, Element(2, e, 1)).Status(), 0u) << e;
  ASSERT_EQ(Status(kAcqIoSetAveraging, Range(1, 1).Set<BYTE>(4, 3)), 0u);
  ASSERT_EQ(Status(kAcqIoSetFrequencyMilli, Record().Set<DWORD>(0, 1000)), 0u);
  DWORD atOneHertz[4], ceilings[4] = {};
  for (unsigned c = 0; c < 4; ++c) atOneHertz[c] = sim.Context(c, 13) & 0xFFFFFF;
  for (DWORD millihertz : {100u, 5u, 1u}) {
    ASSERT_EQ(Status(kAcqIoSetFrequencyMilli, Record().Set<DWORD>(0, millihertz)), 0u) << millihertz;
    for (unsigned c = 0; c < 4; ++c) {
      const DWORD period = sim.Context(c, 13) & 0xFFFFFF;
      EXPECT_GT(period, atOneHertz[c]) << c << " at " << millihertz << " mHz";
      EXPECT_LE(period, 0x9FFFFF6u / 10) << c << " at " << millihertz << " mHz";
      if (millihertz == 100) ceilings[c] = period;
      EXPECT_EQ(period, ceilings[c]) << c << " at " << millihertz << " mHz";
    }
  }
}

// A beam set without a pulsing channel has no power limit; the first element that pulses brings
// the limit back and lowers the pace, and the transmit element's reply says so in its tail.
TEST_F(Array32Beams, ATransmitElementThatLowersThePaceRepliesTheNewPrf) {
  ASSERT_EQ(Status(0x800E0801, Record().Set<WORD>(0, 4)), 0u);
  ASSERT_EQ(Status(kAcqIoSetAveraging, Range(1, 1).Set<BYTE>(4, 3)), 0u);
  ASSERT_EQ(Call(kAcqIoSetPaVoltage, Record().Set<BYTE>(0, 3)).Byte(4), 3);
  // Beam 3 keeps 200 ns pulses once its channels are cleared: 2e9 / (1000 x 200) / 7 firings
  // = 1428 Hz as soon as anything pulses.
  Record widths = Record().Set<WORD>(0, 3);
  for (int i = 0; i < 64; ++i) widths.Set<WORD>(2 + 2 * i, 2000);
  ASSERT_EQ(Call(kAcqIoSetPaPulseWidths, widths).Status(), 0u);
  for (WORD beam = 0; beam < 4; ++beam) ASSERT_EQ(Status(kAcqIoClearFocalLaw, Context(beam)), 0u);
  ASSERT_EQ(device->PowerLimit(0, 5120, 0), 0u);
  ASSERT_EQ(Status(kAcqIoSetFrequency, Record().Set<WORD>(0, 5000)), 0u);
  const WORD before = Call(kAcqIoGetFrequency).Word(4);

  Reply r = Call(kAcqIoSetTransmitElement, Element(2, 1, 1));
  EXPECT_EQ(r.Status(), 0u);
  EXPECT_EQ(r.returned, 26u);
  EXPECT_EQ(r.Dword(20), 1u) << "the PRF changed";
  const WORD after = Call(kAcqIoGetFrequency).Word(4);
  EXPECT_LT(after, before);
  EXPECT_LE(after, 1428);
  EXPECT_EQ(r.Word(24), after);
  // The same element again changes nothing: the tail stays as the caller's buffer held it.
  r = Call(kAcqIoSetTransmitElement, Element(2, 1, 1));
  EXPECT_EQ(r.Dword(20), 0xCCCCCCCCu);
  // The caller's buffer is still checked against the longer reply.
  EXPECT_FALSE(Call(kAcqIoSetTransmitElement, Element(2, 1, 1), 25).ok);
  EXPECT_TRUE(Call(kAcqIoSetTransmitElement, Element(2, 1, 1), 26).ok);
}

TEST(Array32Power, AModuleWithoutAVoltageListHasNoPowerLimit) {
  SimulatedBoard32 sim;
  CPA32DriverContext device(std::make_shared<FakeGeneralIo>(), std::make_shared<FakeIdentity32>(1, 4));
  ASSERT_TRUE(device.Open());
  EXPECT_EQ(device.PowerLimit(0, 5120, 0), 0u);
  BYTE in = 0, out[14];
  DWORD returned = 0;
  ASSERT_TRUE(device.IoControl(kAcqIoSetPaVoltage, &in, 1, out, sizeof out, &returned));
  DWORD status;
  std::memcpy(&status, out, 4);
  EXPECT_EQ(status, kAcqInvalidField) << "no volts for any index";
}

}  // namespace
