// Setters one by one: what they send for a value and what they make of the module's answer.
#include <cmath>

#include "Platform/Devices/AcqIoControls.h"
#include "System/Interface/Setuplinks/tests/LinkFixture.h"

namespace setuplinks_test {
namespace {

// Filter 4 sends index 3 whatever the probe's 5 MHz, while filters 0 and 11 take their index from
// the probe. The mode in the answer decides what is stored: filter 11 goes out as mode 2, is
// answered as 1 and is written as 1.
TEST_F(LinkTest, ReceiverFilterValues) {
  struct Case {
    const char* name;
    BYTE filter;
    WORD answeredMode;  // 0xFFFF: as sent
    HRESULT result;
    WORD sentMode, sentIndex;  // sentIndex 0: nothing sent
    BYTE written;
  } cases[] = {
      {"a fixed frequency, applied", 4, 0xFFFF, S_OK, 1, 3, 4},
      {"the probe's frequency, band-pass answered as centre", 11, 1, S_OK, 2, 6, 1},
      {"the probe's frequency, off", 0, 0xFFFF, S_OK, 0, 6, 0},
      {"a mode the link does not know", 5, 7, E_FAIL, 1, 6, 9},
      {"beyond the table", 15, 0xFFFF, E_INVALIDARG, 0, 0, 9},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MakeDocument({2});
    ASSERT_EQ(Group(0)->GetProbeValue(0)->SetFrequency(5e6), S_OK);
    // No case writes 9, so finding it afterwards shows that a failed call left the setup alone.
    for (ULONG k = 0; k < 2; ++k) ASSERT_EQ(Context(0, k)->SetFilterType(9), S_OK);
    MakeLink();
    driver().change = [&c](DWORD code, const BYTE*, DWORD, BYTE* out) {
      // The mode is at record offset 4, behind the 4 bytes that head the answer.
      if (code == 0x800A08AB && c.answeredMode != 0xFFFF) std::memcpy(out + 8, &c.answeredMode, 2);
    };
    BYTE filter = c.filter;
    EXPECT_EQ(link->SetFilterFrequency2Drv(0, 0, true, Group(0)->GetProbeValue(0), 0x800A08AB, filter), c.result);
    const std::vector<BYTE> in = LastInput(driver(), 0x800A08AB);
    if (c.sentIndex == 0) {
      // Filter 15 has to be refused before the driver is called, not after its answer.
      EXPECT_TRUE(in.empty());
    } else {
      EXPECT_EQ(in, Bytes(8).U16(2, 1).U16(4, c.sentMode).U16(6, c.sentIndex).bytes());
    }
    // Context 1 is read although the call names context 0, which shows that the true argument
    // reached the whole group.
    EXPECT_EQ(Context(0, 1)->GetFilterTypeValue(), c.written);
  }
}

// The byte sent only tells PE, 1, from the other two modes, 0. The answer therefore cannot tell
// TOFD from TT, and the asked mode has to be kept rather than rebuilt from it.
TEST_F(LinkTest, ThroughTransmissionModesSendPitchCatch) {
  struct Case {
    VqdUTReceiver_enumMode asked;
    BYTE sent;
    VqdUTReceiver_enumMode kept;
  } cases[] = {{VqdUTReceiver_MODE_TOFD, 0, VqdUTReceiver_MODE_TOFD},
               {VqdUTReceiver_MODE_TT, 0, VqdUTReceiver_MODE_TT},
               {VqdUTReceiver_MODE_PE, 1, VqdUTReceiver_MODE_PE}};
  for (const Case& c : cases) {
    MakeDocument({1}, VqdUTContext_TYPE_UT);
    ASSERT_EQ(Context(0, 0)->SetProbePulser(3), S_OK);
    MakeLink();
    VqdUTReceiver_enumMode mode = c.asked;
    ASSERT_EQ(link->SetUTProbeMode2Drv(0, 0, mode), S_OK);
    const std::vector<BYTE> table = LastInput(driver(), 0x80020849);
    ASSERT_EQ(table.size(), 8u);
    EXPECT_EQ(table[3], c.sent);
    EXPECT_EQ(mode, c.kept);
    EXPECT_EQ(Group(0)->GetProbeModeValue(), c.kept);
  }
}

TEST_F(LinkTest, GateSynchronisationAndTrueDepth) {
  MakeDocument({1});
  IVqdUT_ContextPtr context = Context(0, 0);
  ASSERT_EQ(context->GetGateValue(eGate_A)->SetMeasurementMode(eGateMeasurementMode_Edge), S_OK);
  MakeLink();
  EGate sync = eGate_A;
  // Gate B is put on gate A, so its definition carries the number of gate A, 2, and the
  // measurement mode of A rather than its own.
  ASSERT_EQ(link->SetGateSynchronisation2Drv(0, eGate_B, 0, false, sync), S_OK);
  const std::vector<BYTE> definition = LastInput(driver(), 0x80020860);
  ASSERT_EQ(definition.size(), 44u);
  EXPECT_EQ(definition[18], 2) << "on gate A";
  EXPECT_EQ(definition[19], 0) << "its edge";
  EXPECT_EQ(sync, eGate_A);
  EXPECT_EQ(driver().Codes().back(), 0x80020881u) << "the start is sent again from its new origin";

  // True depth is the path along the beam times the cosine of the angle, so 5 us is sent as 5 /
  // cos 60 = 10 us and the answer is multiplied by 0.5 on its way back. The tolerance is wider
  // here to leave room for rounding in that trip.
  ASSERT_EQ(Group(0)->SetSoundPath(eTrueDepth), S_OK);
  ASSERT_EQ(context->GetBeamGroupValue()->SetRefractedAngle(60.0), S_OK);
  double range = 5e-6;
  ASSERT_EQ(link->SetGateRange2Drv(0, eGate_A, 0, false, range), S_OK);
  const std::vector<BYTE> block = LastInput(driver(), 0x80020882);
  DWORD sent = 0;
  std::memcpy(&sent, block.data() + 8, 4);
  EXPECT_EQ(sent, 10000u) << "5 us projected on a 60 degree beam";
  EXPECT_NEAR(range, 5e-6, 1e-12);
}

TEST_F(LinkTest, AnAScanOnGateIReadsTheModuleStartBack) {
  MakeDocument({2});
  ASSERT_EQ(Group(0)->SetWedgeDelay(3e-6), S_OK);
  for (ULONG c = 0; c < 2; ++c) ASSERT_EQ(Context(0, c)->GetBeamGroupValue()->SetDelayInWedge(1e-6), S_OK);
  ASSERT_EQ(Group(0)->SetAScanSynchronisation(eAScanSynchronisation_IPosition), S_OK);
  MakeLink();
  // The module's start is at record offset 8, thus 12 in the answer. Its 80 ns less the 3 us + 1
  // us of delays is the -3.92 us expected in both contexts.
  driver().change = [](DWORD code, const BYTE*, DWORD, BYTE* out) {
    if (code == 0x8002086D) {
      const INT32 start = 80;
      std::memcpy(out + 12, &start, 4);
    }
  };
  ASSERT_EQ(link->SendAScanSynchronisation(0), S_OK);
  const std::vector<BYTE> sent = LastInput(driver(), 0x8002086C);
  ASSERT_EQ(sent.size(), 28u);
  EXPECT_EQ(sent[17], 0) << "the contexts keep their start";
  EXPECT_EQ(sent[24], 1);
  for (ULONG c = 0; c < 2; ++c) EXPECT_NEAR(AScan(0, c)->GetStartValue(), -3.92e-6, 1e-15);
}

// Group 0 has hardware contexts 0-1 and group 1 has 2-3, so a shared setting shows as 0 to 3. One
// that is not shared stays in group 1: 2 to 3 for the general gain, which goes to the whole group,
// and 2 to 2 where a single context is named.
TEST_F(LinkTest, WhatEachKindOfLinkShares) {
  const eGroupLink First = eGroupLinkFirstInMultiGroup;
  struct Case {
    const char* name;
    eGroupLink second;
    std::function<void(CUTDrvLink&)> set;
    DWORD code;
    WORD firstHw, lastHw;
  } cases[] = {
      {"multi-gain groups keep their own general gain", eGroupLinkMultiGain,
       [](CUTDrvLink& l) {
         double gain = 20.0;
         l.SetGeneralGain2Drv(1, gain);
       },
       0x80020884, 2, 3},
      {"multi-gate groups share the general gain", eGroupLinkMultiGate,
       [](CUTDrvLink& l) {
         double gain = 20.0;
         l.SetGeneralGain2Drv(1, gain);
       },
       0x80020884, 0, 3},
      {"multi-probe groups keep their pulser", eGroupLinkMultiProbe,
       [](CUTDrvLink& l) {
         BYTE pulser = 3;
         l.SetProbePulser2Drv(1, 0, false, pulser);
       },
       0x80020878, 2, 2},
      {"multi-gain groups share the pulser", eGroupLinkMultiGain,
       [](CUTDrvLink& l) {
         BYTE pulser = 3;
         l.SetProbePulser2Drv(1, 0, false, pulser);
       },
       0x80020878, 0, 3},
      {"multi-probe groups share the range", eGroupLinkMultiProbe,
       [](CUTDrvLink& l) {
         double range = 10e-6;
         l.SetAScanRange2Drv(0, 0, false, true, range);
       },
       0x8002086C, 0, 3},
      {"multi-gate groups keep their gates", eGroupLinkMultiGate,
       [](CUTDrvLink& l) {
         signed char level = 30;
         l.SetGateLevel2Drv(1, eGate_A, 0, false, level);
       },
       kAcqIoSetGate, 2, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MakeDocument({2, 2});
    SetLinks({First, c.second});
    MakeLink();
    // The setters' results are dropped here; one that fails before it sends anything is caught by
    // the size check below.
    c.set(*link);
    const std::vector<BYTE> in = LastInput(driver(), c.code);
    ASSERT_GE(in.size(), 4u);
    EXPECT_EQ(in[0] | in[1] << 8, c.firstHw);
    EXPECT_EQ(in[2] | in[3] << 8, c.lastHw);
  }
}

// 12.25 is exact in binary, so 122.5 tenths is a true half: it must give 123, where rounding to
// even would give 122. Both the caller's variable and the setup then hold 12.3.
TEST_F(LinkTest, SumGainRoundsHalvesAwayFromZero) {
  MakeDocument({2});
  MakeLink();
  bool automatic = false;
  double gain = 12.25;
  ASSERT_EQ(link->SetSumGain2Drv(0, 1, false, automatic, gain), S_OK);
  EXPECT_EQ(LastInput(driver(), kAcqIoSetSummedGain), Bytes(8).U16(0, 1).U16(2, 1).U16(6, 123).bytes());
  EXPECT_DOUBLE_EQ(gain, 12.3);
  EXPECT_DOUBLE_EQ(Context(0, 1)->GetSumGainValue(), 12.3);
}

}  // namespace
}  // namespace setuplinks_test
