// Values at the edges: sums that would wrap, delays beyond 16 bits, a spent point budget, TCG
// indexes outside the curve, refused calls, partial pulse-width sends and unknown limits.
#include "Platform/Devices/AcqIoControls.h"
#include "System/Interface/Setuplinks/tests/LinkFixture.h"

namespace setuplinks_test {
namespace {

// Pushes CUTDrvLink to edge values and failing driver calls, then compares what was sent, what
// came back in the caller's argument and what the setup holds. A test builds its setup with
// MakeDocument, one number of contexts per group, and then its link with MakeLink. The driver is
// steered by refused and failAfter, which make calls fail, and by change, which rewrites an answer
// before the link sees it. LastInput gives the bytes of the latest call of a code and is empty
// when there was none. Tests that loop over cases rebuild document and link in each pass, so no
// case inherits the setup of the one before.
TEST_F(LinkTest, GainEntriesStayWithinZeroAndTheModuleMaximum) {
  MakeDocument({2});
  ASSERT_EQ(Context(0, 1)->GetBeamGroupValue()->SetGainOffset(-4.0), S_OK);
  MakeLink();
  // Context 0 sums to -1 dB and context 1 to -1 - 4 = -5 dB; both are raised to 0. Gains travel as
  // 16-bit tenths of a dB, low byte first, from byte 4 on.
  double gain = -1.0;
  ASSERT_EQ(link->SetGeneralGain2Drv(0, gain), S_OK);
  const std::vector<BYTE> gains = LastInput(driver(), kAcqIoSetGains);
  EXPECT_EQ(gains[4] | gains[5] << 8, 0) << "-1 dB is sent as 0, not as 65526";
  EXPECT_EQ(gains[6] | gains[7] << 8, 0);

  // Now the sums are 2 + 0 = 2 dB, sent as 20, and 2 - 4 = -2 dB, sent as 0. The offset setter
  // must keep the same bounds as the general gain.
  ASSERT_EQ(Group(0)->SetGain(2.0), S_OK);
  ASSERT_EQ(link->SetHXTIFFBeamGainOffset2Drv(0, 0, true), S_OK);
  const std::vector<BYTE> offsets = LastInput(driver(), kAcqIoSetGains);
  EXPECT_EQ(offsets[4] | offsets[5] << 8, 20);
  EXPECT_EQ(offsets[6] | offsets[7] << 8, 0);
}

TEST_F(LinkTest, AnUnreadableModuleMaximumDoesNotLimitTheGain) {
  MakeDocument({1});
  MakeLink();
  // A failed read yields a maximum of 0.0. Taken as a ceiling, that would cut the 30 dB to
  // nothing; it has to mean that no ceiling is known.
  driver().refused = {kAcqIoModuleInformation};
  double gain = 30.0;
  ASSERT_EQ(link->SetGeneralGain2Drv(0, gain), S_OK);
  const std::vector<BYTE> gains = LastInput(driver(), kAcqIoSetGains);
  EXPECT_EQ(gains[4] | gains[5] << 8, 300);
  EXPECT_DOUBLE_EQ(gain, 30.0);
}

TEST_F(LinkTest, FocalLawReceiverDelaysKeepAllTheirBits) {
  MakeDocument({1});
  IVqdUT_BeamPtr beam = Context(0, 0)->GetBeamGroupValue();
  ASSERT_EQ(beam->SetElementQuantity(3), S_OK);
  // Delays go out in tenths of a nanosecond. 10 us becomes 100000, which needs more than 16 bits;
  // 65535.0 is a marker and passes unconverted; 20 us would be 200000 and is cut to 102300.
  const double delays[] = {10e-6, 65535.0, 20e-6};
  for (BYTE i = 0; i < 3; ++i) ASSERT_EQ(beam->SetReceiverDelay(i, delays[i]), S_OK);
  MakeLink();
  ASSERT_EQ(link->ResetDriverWithAllHXTIFF(), S_OK);
  const std::vector<BYTE> law = LastInput(driver(), kAcqIoSetFocalLaw);
  ASSERT_EQ(law.size(), 1560u);
  const DWORD expected[] = {100000, 65535, 102300};  // the last one at the module's limit
  for (size_t i = 0; i < 3; ++i) {
    DWORD sent = 0;
    // Receiver entries start at byte 772 and are 12 bytes apart, with the 4-byte delay 4 bytes
    // into each.
    std::memcpy(&sent, law.data() + 772 + 12 * i + 4, 4);
    EXPECT_EQ(sent, expected[i]) << "element " << i;
  }
  EXPECT_DOUBLE_EQ(beam->GetReceiverDelayValue(1), 65535.0) << "the sentinel comes back as it went";
  EXPECT_NEAR(beam->GetReceiverDelayValue(0), 10e-6, 1e-15);
}

TEST_F(LinkTest, ThePointBudgetIsSharedAndNeverUnderflows) {
  // The budget is 163840 points over the contexts of all groups. With 16 other contexts of 4096
  // points, 163840 - 65536 = 98304 remain; divided by 15 contexts that is 6553, and the multiple
  // of 4 below it is 6552. In the last case the other group leaves 0, and a subtraction that
  // wrapped would show up as a huge allowance.
  struct Case {
    const char* name;
    std::vector<ULONG> contexts;
    DWORD otherPoints;
    DWORD asked;
    HRESULT result;
    DWORD sent;  // 0: nothing sent
  } cases[] = {
      {"within the budget", {15, 16}, 4096, 6000, S_OK, 6000},
      {"limited to a multiple of 4", {15, 16}, 4096, 8000, S_OK, 6552},
      {"other groups hold the whole budget", {1, 1}, 163840, 100, E_FAIL, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MakeDocument(c.contexts);
    for (ULONG k = 0; k < c.contexts[1]; ++k) ASSERT_EQ(AScan(1, k)->SetPointQty(c.otherPoints), S_OK);
    for (ULONG k = 0; k < c.contexts[0]; ++k) ASSERT_EQ(Context(0, k)->SetScaleFactor(1), S_OK);
    // Read before the setter runs, to prove that a refused request leaves the setup's own count.
    const DWORD before = AScan(0, 0)->GetPointQtyValue();
    MakeLink();
    DWORD points = c.asked;
    EXPECT_EQ(link->SetAScanPointsQty2Drv(0, 0, false, points), c.result);
    const std::vector<BYTE> in = LastInput(driver(), 0x8002086C);
    if (c.sent == 0) {
      // Holds only if the call log starts anew for each case, as the earlier cases did send this
      // code.
      EXPECT_TRUE(in.empty());
      EXPECT_EQ(points, c.asked);
      EXPECT_EQ(AScan(0, 0)->GetPointQtyValue(), before);
    } else {
      ASSERT_EQ(in.size(), 28u);
      DWORD sent = 0;
      // The point count is the 4-byte value at offset 20 of the 28-byte record.
      std::memcpy(&sent, in.data() + 20, 4);
      EXPECT_EQ(sent, c.sent);
      EXPECT_EQ(AScan(0, 0)->GetPointQtyValue(), c.sent);
    }
  }
}

TEST_F(LinkTest, ARefusedAScanLeavesTheSetup) {
  MakeDocument({2});
  ASSERT_EQ(AScan(0, 0)->SetPointQty(320), S_OK);
  ASSERT_EQ(AScan(0, 0)->SetRange(32e-6), S_OK);
  MakeLink();
  // Set after the setup is filled and the link is made, so the refusal meets the setter's own
  // call. Points and range are both checked, since one changed without the other would leave an
  // inconsistent A-scan.
  driver().refused = {0x8002086C};
  DWORD points = 1000;
  EXPECT_EQ(link->SetAScanPointsQty2Drv(0, 0, true, points), E_FAIL);
  EXPECT_EQ(points, 1000u);
  EXPECT_EQ(AScan(0, 0)->GetPointQtyValue(), 320u);
  EXPECT_NEAR(AScan(0, 0)->GetRangeValue(), 32e-6, 1e-15);
}

// The module's curve for the point edits: three points unless a case says otherwise.
struct CurveEdit {
  const char* name;
  // Pairs of time and gain, as the driver reports them when the link reads the curve.
  std::vector<std::pair<DWORD, WORD>> curve;
  std::function<HRESULT(CUTDrvLink&)> edit;
  HRESULT result;
  std::vector<std::pair<DWORD, WORD>> sent;  // the points sent, when one was
};

TEST_F(LinkTest, TCGPointEdits) {
  using Points = std::vector<std::pair<DWORD, WORD>>;
  const Points three{{1000, 60}, {2000, 60}, {3000, 100}};
  // The index counts from 0 and names the point to add after. Between two points the new one is
  // the midpoint in whole numbers: 1000 and 4001 give 2500, 60 and 61 give 60. After the last
  // point it lands 1000 further on with the last gain. An index equal to the point count is
  // already outside, and a curve of 255 points takes no more.
  const CurveEdit cases[] = {
      {"add after the last", three, [](CUTDrvLink& l) { return l.AddTCGPoint2Drv(0, 0, false, 2); }, S_OK,
       {{1000, 60}, {2000, 60}, {3000, 100}, {4000, 100}}},
      {"add between two", {{1000, 60}, {3000, 100}}, [](CUTDrvLink& l) { return l.AddTCGPoint2Drv(0, 0, false, 0); },
       S_OK, {{1000, 60}, {2000, 80}, {3000, 100}}},
      {"add on an uneven line", {{1000, 60}, {4001, 61}}, [](CUTDrvLink& l) { return l.AddTCGPoint2Drv(0, 0, false, 0); },
       S_OK, {{1000, 60}, {2500, 60}, {4001, 61}}},
      {"delete the middle", three, [](CUTDrvLink& l) { return l.DeleteTCGPoint2Drv(0, 0, false, 1); }, S_OK,
       {{1000, 60}, {3000, 100}}},
      {"add after a point beyond the curve", three, [](CUTDrvLink& l) { return l.AddTCGPoint2Drv(0, 0, false, 3); },
       E_INVALIDARG, {}},
      {"add to a full curve", Points(255, {1000, 10}), [](CUTDrvLink& l) { return l.AddTCGPoint2Drv(0, 0, false, 254); },
       E_INVALIDARG, {}},
      {"delete beyond the curve", three, [](CUTDrvLink& l) { return l.DeleteTCGPoint2Drv(0, 0, false, 3); },
       E_INVALIDARG, {}},
      {"delete from an empty curve", {}, [](CUTDrvLink& l) { return l.DeleteTCGPoint2Drv(0, 0, false, 0); },
       E_INVALIDARG, {}},
      {"move beyond the curve", three,
       [](CUTDrvLink& l) {
         // Index 3 is the first one past a three-point curve. The time is an ordinary one, so only
         // the index can be the reason for the refusal.
         double time = 1e-6;
         return l.SetTCGPointPosition2Drv(0, 0, false, 3, true, time);
       },
       E_INVALIDARG, {}},
      {"regain beyond the curve", three,
       [](CUTDrvLink& l) {
         double gain = 1.0;
         return l.SetTCGGain2Drv(0, 0, false, 7, gain);
       },
       E_INVALIDARG, {}},
  };
  for (const CurveEdit& c : cases) {
    SCOPED_TRACE(c.name);
    MakeDocument({1});
    MakeLink();
    // The captured reference leads to a row of cases, which lives until the test ends. Only the
    // answer to the curve read is replaced, so the edit works on this curve and not on one held in
    // the setup.
    driver().change = [&c](DWORD code, const BYTE*, DWORD, BYTE* out) {
      if (code != kAcqIoGetTcg) return;
      TUtTCGDef curve{};
      curve.pointCount = static_cast<WORD>(c.curve.size());
      for (size_t i = 0; i < c.curve.size(); ++i) curve.points[i] = {c.curve[i].first, c.curve[i].second, 0};
      std::memcpy(out + 4, &curve, sizeof curve);
    };
    EXPECT_EQ(c.edit(*link), c.result);
    const std::vector<BYTE> in = LastInput(driver(), kAcqIoSetTcg);
    if (c.sent.empty()) {
      // The index is checked against the curve just read, and a refusal must come before anything
      // is sent.
      EXPECT_TRUE(in.empty()) << "nothing sent";
      continue;
    }
    ASSERT_EQ(in.size(), sizeof(TUtTCGDef));
    TUtTCGDef sent{};
    std::memcpy(&sent, in.data(), sizeof sent);
    ASSERT_EQ(sent.pointCount, c.sent.size());
    for (size_t i = 0; i < c.sent.size(); ++i) {
      EXPECT_EQ(sent.points[i].time, c.sent[i].first) << i;
      EXPECT_EQ(sent.points[i].gain, c.sent[i].second) << i;
    }
    IVqdUT_TCGPtr tcg = Context(0, 0)->GetTCGGroupValue();
    // The setup's active point count follows the curve that was sent, also after a deletion.
    EXPECT_EQ(tcg->GetActivePointQtyValue(), c.sent.size());
  }
}

TEST_F(LinkTest, AFullCurveFromTheModuleNeverReadsAsEmpty) {
  MakeDocument({1});
  MakeLink();
  IVqdUT_TCGPtr tcg = Context(0, 0)->GetTCGGroupValue();
  // Kept for the failure message alone: how many point objects existed before the loop filled them
  // up to 255.
  const ULONG objects = tcg->GetTCGPointQtyValue();
  while (tcg->GetTCGPointQtyValue() < 255) tcg->AddTCGPointValue();
  driver().change = [](DWORD code, const BYTE*, DWORD, BYTE* out) {
    if (code == kAcqIoSetTcg) {
      // The low byte of 256 is 0, so a count narrowed to a byte would read as an empty curve. The
      // setup must end at 255 instead.
      const WORD full = 256;
      std::memcpy(out + 4 + 6, &full, 2);
    }
  };
  ASSERT_EQ(link->SetTCG(0, 0, tcg), S_OK) << objects;
  EXPECT_EQ(tcg->GetActivePointQtyValue(), 255);
}

// Setters whose driver call fails: the failure is the result and the setup keeps its value.
TEST_F(LinkTest, ARefusedCallWritesNothing) {
  struct Case {
    const char* name;
    DWORD code;
    // Runs one setter and hands back its result; unchanged then looks for the asked value in the
    // setup. That works only with a value the setup does not already hold.
    std::function<HRESULT(LinkTest&)> set;
    std::function<bool(LinkTest&)> unchanged;
  } cases[] = {
      {"rectification", kAcqIoSetRectification,
       [](LinkTest& t) {
         // Gives both contexts a known state other than 3, so that finding 3 later can only come
         // from the setter.
         for (ULONG c = 0; c < 2; ++c) t.Context(0, c)->SetRectificationState(0);
         // The setter is called on context 0 with the flag for all contexts, while the check reads
         // context 1, which a successful call would have written too.
         BYTE r = 3;
         return t.link->SetRectification2Drv(0, 0, true, r);
       },
       [](LinkTest& t) { return t.Context(0, 1)->GetRectificationStateValue() != 3; }},
      {"general gain", kAcqIoSetGains,
       [](LinkTest& t) {
         double g = 41.0;
         return t.link->SetGeneralGain2Drv(0, g);
       },
       [](LinkTest& t) { return t.Group(0)->GetGainValue() != 41.0; }},
      {"pulser and receiver", kAcqIoSetPulserReceiver,
       [](LinkTest& t) {
         BYTE p = 5;
         return t.link->SetProbePulser2Drv(0, 0, true, p);
       },
       [](LinkTest& t) { return t.Context(0, 1)->GetProbePulserValue() != 5; }},
      {"reject", kAcqIoSetReject,
       [](LinkTest& t) {
         WORD level = 33;
         return t.link->SetReject2Drv(level);
       },
       [](LinkTest& t) { return t.document->GetUTPackagePointerValue()->GetRejectLevelValue() != 33; }},
      {"sum gain", kAcqIoSetSummedGain,
       [](LinkTest& t) {
         bool automatic = false;
         // 12.25 dB is no whole number of tenths, so the check looks for the rounded 12.3 and not
         // for the number asked.
         double g = 12.25;
         return t.link->SetSumGain2Drv(0, 0, true, automatic, g);
       },
       [](LinkTest& t) { return t.Context(0, 1)->GetSumGainValue() != 12.3; }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    MakeDocument({2});
    MakeLink();
    // One code per case, refused only after the link is made; other driver calls still succeed.
    driver().refused = {c.code};
    EXPECT_EQ(c.set(*this), E_FAIL);
    EXPECT_TRUE(c.unchanged(*this));
  }
}

TEST_F(LinkTest, APhasedArrayPulseWidthIsWrittenOnlyWhenEveryContextTookIt) {
  MakeDocument({3});
  ASSERT_EQ(Group(0)->SetPulseWidth(50e-9), S_OK);
  MakeLink();
  // The first send succeeds and the later ones fail. Context 0 has then taken 100 ns in the
  // module, yet the group's single width in the setup must stay at 50 ns.
  driver().failAfter[kAcqIoSetPaPulseWidths] = 1;
  double width = 100e-9;
  bool adjusted = false;
  EXPECT_EQ(link->SetPulseWidth2Drv(0, &width, &adjusted), E_FAIL);
  EXPECT_EQ(driver().Count(kAcqIoSetPaPulseWidths), 3u) << "every context is still sent";
  EXPECT_DOUBLE_EQ(Group(0)->GetPulseWidthValue(), 50e-9);
  EXPECT_EQ(feedback.fatalLines.size(), 3u) << "two refused contexts and the failed send";
}

TEST_F(LinkTest, PulseWidthWithinTheModuleRangeOrAsAskedWithoutOne) {
  struct Case {
    const char* name;
    bool rangeKnown;
    double asked;
    // Tenths of a nanosecond: 20 ns is raised to the module's 30 ns and sent as 300, 600 ns is
    // lowered to 500 ns and sent as 5000.
    WORD sentTenths;
    size_t reports;
  } cases[] = {
      {"below the range", true, 20e-9, 300, 0},
      {"above the range", true, 600e-9, 5000, 0},
      {"no range known", false, 100e-9, 1000, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MakeDocument({2});
    installed->driver().change = [&c](DWORD code, const BYTE*, DWORD, BYTE* out) {
      // Clears the 8 bytes that hold the pulse-width range. A range of 0 to 0 counts as unknown,
      // not as a limit of 0, so the 100 ns go out as asked with one report.
      if (code == kAcqIoModuleInformation && !c.rangeKnown) std::memset(out + 4 + 144, 0, 8);
    };
    MakeLink();
    // Drops whatever was reported while the link was made, so the count below belongs to the
    // setter.
    feedback = {};
    double width = c.asked;
    // Starts as true so that the false expected below proves the setter wrote it.
    bool adjusted = true;
    ASSERT_EQ(link->SetPulseWidth2Drv(0, &width, &adjusted), S_OK);
    const std::vector<BYTE> in = LastInput(driver(), kAcqIoSetPaPulseWidths);
    ASSERT_EQ(in.size(), 130u);
    // Two leading bytes, then 64 widths of two bytes each, make up the 130 bytes. Each element
    // gets the same width.
    for (size_t e = 0; e < 64; ++e) EXPECT_EQ(in[2 + 2 * e] | in[3 + 2 * e] << 8, c.sentTenths) << e;
    EXPECT_DOUBLE_EQ(width, c.sentTenths / 1e10);
    EXPECT_FALSE(adjusted);
    EXPECT_EQ(feedback.fatalLines.size(), c.reports);
  }
}

TEST_F(LinkTest, AVoltageOutsideTheModuleListIsSentAsIndexZero) {
  MakeDocument({1});
  // The module offers 40 V as index 0 and 80 V as index 1, so 100 V matches neither.
  ASSERT_EQ(Group(0)->SetVoltage(100.0), S_OK);
  MakeLink();
  ASSERT_EQ(link->SetHXTIFFGroup2Drv(0, 0), S_OK);
  EXPECT_EQ(LastInput(driver(), kAcqIoSetPaVoltage), std::vector<BYTE>{0});
  EXPECT_DOUBLE_EQ(Group(0)->GetVoltageValue(), 40.0) << "the setup holds what index 0 means on this module";
  double volts = 0;
  EXPECT_TRUE(link->ConvertDriverVoltageToHXTIFFVoltage(1, volts));
  EXPECT_DOUBLE_EQ(volts, 80.0);
}

TEST_F(LinkTest, TheNearestReceiverFilter) {
  MakeDocument({1});
  installed->driver().filters = {{1, 1, 0, 1000000, 1000000}, {1, 2, 0, 1500000, 1500000}, {1, 3, 0, 2000000, 2000000}};
  MakeLink();
  // 1.25 and 1.75 MHz each lie halfway between two filters, and both settle on 1.5 MHz. 3 MHz,
  // above the list, takes the last filter, and 0 takes the first.
  const std::pair<double, WORD> cases[] = {{1.25e6, 2}, {1.75e6, 2}, {3e6, 3}, {0, 1}};
  // The result is one less than the number in the filter entry.
  for (const auto& [hertz, index] : cases) EXPECT_EQ(link->GetNearestFrequencyDriverIndex(hertz), index - 1) << hertz;
}

TEST_F(LinkTest, TheModuleMaximumGainIsReadOnce) {
  MakeDocument({1});
  MakeLink();
  driver().refused = {kAcqIoModuleInformation};
  // A failed read answers 0.0, and that value must not be kept: the next call has to ask the
  // driver again. Of the three calls here the first fails, the second reads 80 dB and the third
  // needs no driver call.
  EXPECT_EQ(link->GetModuleMaximumGain(), 0.0);
  driver().refused.clear();
  EXPECT_DOUBLE_EQ(link->GetModuleMaximumGain(), 80.0);
  EXPECT_DOUBLE_EQ(link->GetModuleMaximumGain(), 80.0);
  EXPECT_EQ(driver().Count(kAcqIoModuleInformation), 2u) << "a failed read is tried again, a good one is kept";
}

// A driver that reports only its status word applied the record as it was asked.
TEST_F(LinkTest, AnUnreportedValueIsTakenAsAsked) {
  MakeDocument({2});
  for (ULONG c = 0; c < 2; ++c) ASSERT_EQ(Context(0, c)->SetType(VqdUTContext_TYPE_PA), S_OK);
  MakeLink();
  // Four bytes cover the status and nothing of the record, so the link must go by the returned
  // length and not by the size of its buffer.
  driver().reported[kAcqIoSetContextType] = 4;
  driver().change = [](DWORD code, const BYTE*, DWORD, BYTE* out) {
    if (code == kAcqIoSetContextType) std::memset(out + 4, 0xEE, 8);  // what a short answer leaves is not read
  };
  auto type = VqdUTContext_TYPE_PA;
  ASSERT_EQ(link->SetHXTIFFGroup2Drv(0, 0), S_OK);
  for (ULONG c = 0; c < 2; ++c) EXPECT_EQ(Context(0, c)->GetTypeValue(), type);
}

TEST_F(LinkTest, ASetupOfMoreGroupsThanTheModuleHasContextsIsRefused) {
  // One context per group, so the groups alone exceed what the module can address. The refusal
  // comes before the first driver call, which leaves the module as it was.
  MakeDocument(std::vector<ULONG>(257, 1));
  MakeLink();
  EXPECT_EQ(link->ResetDriverWithAllHXTIFF(), E_INVALIDARG);
  EXPECT_TRUE(driver().calls.empty());
  EXPECT_EQ(feedback.fatalLines.size(), 1u);
}

TEST_F(LinkTest, AWholePushSendsEachFocalLawTheWidthTheLastOneCameBackWith) {
  // The module answers each focal law with a pulse width of its own: the first two with 70 ns,
  // the third with 90 ns. Each answer is written back to every context of the group and every
  // element of its beam, and the next law goes out with it.
  MakeDocument({3});
  for (ULONG c = 0; c < 3; ++c) ASSERT_EQ(Context(0, c)->GetBeamGroupValue()->SetElementQuantity(2), S_OK);
  MakeLink();
  // The module's answers: law k of the push comes back with widths[k].
  unsigned laws = 0;
  // widths is copied into the hook because the parameter is gone once answerWith returns; laws is
  // held by reference so that each new set of answers starts counting at 0.
  auto answerWith = [&](std::vector<WORD> widths) {
    laws = 0;
    driver().change = [&laws, widths](DWORD code, const BYTE*, DWORD, BYTE* out) {
      if (code != kAcqIoSetFocalLaw) return;
      TUtFocalLaw law{};
      std::memcpy(&law, out + 4, sizeof law);
      // Only the first element's width is replaced in the module's answer. Laws beyond the list
      // get its last entry.
      law.transmit[0].value = widths[std::min<size_t>(laws++, widths.size() - 1)];
      std::memcpy(out + 4, &law, sizeof law);
    };
  };
  answerWith({700, 700, 900});
  ASSERT_EQ(link->ResetDriverWithAllHXTIFF(), S_OK);
  std::vector<WORD> sent;
  for (const IoCall& call : driver().calls) {
    // Keeps the focal laws in the order they were sent; the push makes other calls in between.
    if (call.code != kAcqIoSetFocalLaw) continue;
    TUtFocalLaw law{};
    std::memcpy(&law, call.in.data(), std::min(call.in.size(), sizeof law));
    sent.push_back(law.transmit[0].value);
  }
  ASSERT_EQ(sent.size(), 3u);
  EXPECT_EQ(sent[1], 700) << "the second law carries the first one's answer";
  EXPECT_EQ(sent[2], 700);
  for (ULONG c = 0; c < 3; ++c) {
    // The third answer, 900 tenths of a nanosecond, is the last one written, so contexts 0 and 1
    // end with it too although their own laws came back with 70 ns.
    EXPECT_NEAR(Context(0, c)->GetPulseWidthValue(), 90e-9, 1e-15) << "context " << c;
    IVqdUT_BeamPtr beam = Context(0, c)->GetBeamGroupValue();
    for (BYTE e = 0; e < 2; ++e) EXPECT_NEAR(beam->GetEmitterWidthValue(e), 90e-9, 1e-15) << "context " << c;
  }

  // A second push starts again from what the document holds: its first answer, the same for
  // all, is written back as well.
  answerWith({500, 500, 500});
  ASSERT_EQ(link->ResetDriverWithAllHXTIFF(), S_OK);
  for (ULONG c = 0; c < 3; ++c) {
    EXPECT_NEAR(Context(0, c)->GetPulseWidthValue(), 50e-9, 1e-15) << "context " << c;
    EXPECT_NEAR(Context(0, c)->GetBeamGroupValue()->GetEmitterWidthValue(1), 50e-9, 1e-15) << "context " << c;
  }
}

}  // namespace
}  // namespace setuplinks_test
