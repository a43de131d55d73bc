// The software C-scan's requests and rebuilds on the reading fixture, the library's rebuild
// counted instead of run; and the offer of the I-position A-scan synchronisation.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "Application/Foundation/Dialogkit/ShowFatalError.h"
#include "Application/MainApp/View/Sonoviews/tests/ReadingFixture.h"
#include "Platform/Kernel/Clock.h"
#include "System/Dspmailbox/tests/DspLinkFixture.h"

namespace gatereadingtest {

namespace {

using Rebuilt = std::vector<std::pair<unsigned char, P::eGate>>;

}  // namespace

class SoftCScan : public GateReading {
 protected:
  void SetUp() override {
    GateReading::SetUp();
    IVqdUT_ContextPtr context = document.Group(0)->GetContextValue(0);
    for (EGate gate : {eGate_I, eGate_A, eGate_B})
      ASSERT_EQ(context->GetGateValue(gate)->SetSynchronisation(eGate_Invalid), S_OK);
    ASSERT_EQ(document.Group(0)->SetSoundPath(eHalfPath), S_OK);
  }
  void Follow(EGate gate, EGate source) {
    ASSERT_EQ(document.Group(0)->GetContextValue(0)->GetGateValue(gate)->SetSynchronisation(source), S_OK);
  }
  CReadingView::CGateList Build(P::eGate gate, bool force = false) {
    CReadingView::CGateList built;
    view.BuildCScanSoft(0, gate, &built, false, force);
    return built;
  }
};

// A delay never alters the C-scan, an accept always may; an edit outside analysis is not asked.
TEST_F(SoftCScan, RequestKinds) {
  EXPECT_FALSE(view.ValidateCscanbuilderRequest(1));
  EXPECT_TRUE(view.ValidateCscanbuilderRequest(2));
  EXPECT_TRUE(view.ValidateCscanbuilderRequest(0));
  EXPECT_TRUE(view.questions.empty());
}

TEST_F(SoftCScan, UnchangedSettingsAreFree) {
  Build(P::eGateA);
  Build(P::eGateA);
  EXPECT_EQ(view.rebuilt, (Rebuilt{{0, P::eGateA}})) << "the second request is free";
  Build(P::eGateA, true);
  EXPECT_EQ(view.rebuilt.size(), 2u) << "a forced build runs";
  // Time and half path measure the same path; true depth another.
  ASSERT_EQ(document.Group(0)->SetSoundPath(eTime), S_OK);
  Build(P::eGateA);
  EXPECT_EQ(view.rebuilt.size(), 2u);
  ASSERT_EQ(document.Group(0)->SetSoundPath(eTrueDepth), S_OK);
  Build(P::eGateA);
  EXPECT_EQ(view.rebuilt.size(), 3u);
  ASSERT_EQ(document.Group(0)->GetContextValue(0)->GetGateValue(eGate_A)->SetLevel(55), S_OK);
  Build(P::eGateA);
  EXPECT_EQ(view.rebuilt.size(), 4u) << "a new level";
}

// The gates that follow the rebuilt one are rebuilt after it, and listed before it.
TEST_F(SoftCScan, FollowingGatesTable) {
  struct Case {
    const char* name;
    EGate followsA, followsB;
    P::eGate built;
    Rebuilt rebuilt;
    CReadingView::CGateList listed;
  };
  const std::vector<Case> cases = {
      {"I with A and B on it", eGate_I, eGate_I, P::eGateI,
       {{0, P::eGateI}, {0, P::eGateA}, {0, P::eGateB}}, {P::eGateA, P::eGateB, P::eGateI}},
      {"I with only B on it", eGate_Invalid, eGate_I, P::eGateI, {{0, P::eGateI}, {0, P::eGateB}}, {P::eGateB, P::eGateI}},
      {"A with B on it", eGate_Invalid, eGate_A, P::eGateA, {{0, P::eGateA}, {0, P::eGateB}}, {P::eGateB, P::eGateA}},
      {"B: nothing follows it", eGate_I, eGate_A, P::eGateB, {{0, P::eGateB}}, {P::eGateB}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Follow(eGate_A, c.followsA);
    Follow(eGate_B, c.followsB);
    view.rebuilt.clear();
    EXPECT_EQ(Build(c.built, true), c.listed);
    EXPECT_EQ(view.rebuilt, c.rebuilt);
  }
}

// The I-position synchronisation needs a beam along the normal: no angle, no sectorial scan, no
// angled wedge of a known model.
TEST_F(SoftCScan, IPositionSynchronisationTable) {
  struct Case {
    const char* name;
    double angle;
    eGroupMode mode;
    eLawConfiguration laws;
    const char16_t* serial;
    const char16_t* model;
    double incidence;
    bool available;
  };
  const std::vector<Case> cases = {
      {"straight beam, no wedge", 0.0, eGroupMode_ConventionalUltrasound, eLawConfiguration_Linear, u"", u"", 0.0, true},
      {"angled beam", 45.67, eGroupMode_ConventionalUltrasound, eLawConfiguration_Linear, u"", u"", 0.0, false},
      {"sectorial scan", 0.0, eGroupMode_PhasedArray, eLawConfiguration_Sectorial, u"", u"", 0.0, false},
      {"linear scan", 0.0, eGroupMode_PhasedArray, eLawConfiguration_Linear0Degree, u"", u"", 0.0, true},
      {"angled wedge", 0.0, eGroupMode_ConventionalUltrasound, eLawConfiguration_Linear, u"W-1", u"SA-55", 36.0, false},
      {"a contact face", 0.0, eGroupMode_ConventionalUltrasound, eLawConfiguration_Linear, u"W-1", u"Contact", 36.0, true},
      {"a wedge without serial is ignored", 0.0, eGroupMode_ConventionalUltrasound, eLawConfiguration_Linear, u"", u"SA-55",
       36.0, true},
  };
  IGroupUTPtr group = document.Group(0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(group->GetContextValue(0)->GetBeamGroupValue()->SetRefractedAngle(c.angle), S_OK);
    ASSERT_EQ(group->SetGroupMode(c.mode), S_OK);
    ASSERT_EQ(group->SetLawConfiguration(c.laws), S_OK);
    IWedgeUTPtr wedge = group->GetWedgeValue(0);
    ASSERT_NE(wedge, nullptr);
    ASSERT_EQ(wedge->SetSerialNumber(_bstr_t(c.serial)), S_OK);
    ASSERT_EQ(wedge->SetModelNumber(_bstr_t(c.model)), S_OK);
    ASSERT_EQ(wedge->SetIncidentAngle(c.incidence), S_OK);
    EXPECT_EQ(view.IsAScanSynchronisationIPositionAvailable(0), c.available);
  }
}

// The smallest delay in wedge over the laws: 1.5 us among 2, 3, 1.5 and 2.2 us.
TEST_F(SoftCScan, SmallestBeamDelay) {
  IGroupUTPtr group = document.Group(0);
  EXPECT_DOUBLE_EQ(view.RemoveSmallestBeamDelayToAllLaws(), 2e-6) << "the one law of the fixture";
  for (double delay : {3e-6, 1.5e-6, 2.2e-6}) {
    IVqdUT_ContextPtr context = group->AddContextValue();
    ASSERT_NE(context, nullptr);
    ASSERT_EQ(context->CreateDefaultTree(), S_OK);
    ASSERT_EQ(context->GetBeamGroupValue()->SetDelayInWedge(delay), S_OK);
  }
  ASSERT_EQ(group->GetContextQtyValue(), 4u);
  EXPECT_DOUBLE_EQ(view.RemoveSmallestBeamDelayToAllLaws(), 1.5e-6);
}

// A reset of the alignment clears the resynchronised state, but for a TOFD group, and not at all
// in a file of C-scans alone.
TEST_F(SoftCScan, AlignmentReset) {
  IGroupUTPtr group = document.Group(0);
  struct Case {
    VqdUTReceiver_enumMode mode;
    EUltrasoundInspectionData data;
    long after;
  };
  const std::vector<Case> cases = {
      {VqdUTReceiver_MODE_PE, eUltrasoundInspectionData_All_A_C_Scan, 0},
      {VqdUTReceiver_MODE_TOFD, eUltrasoundInspectionData_All_A_C_Scan, 1},
      {VqdUTReceiver_MODE_PE, eUltrasoundInspectionData_All_C_Scan, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "mode " << c.mode << ", data " << c.data);
    ASSERT_EQ(group->SetProbeMode(c.mode), S_OK);
    ASSERT_EQ(document.root->GetUTPackagePointerValue()->SetInspectionData(c.data), S_OK);
    ASSERT_EQ(group->SetIsAScansResynchronized(1), S_OK);
    view.ResetAllGroupAScanForIPosition();
    EXPECT_EQ(group->GetIsAScansResynchronizedValue(), c.after);
  }
}

// The displayed scans' reset: two little-endian words in the DSP's mailbox, the message's length
// in bytes and the command.
TEST(SoftCScanResets, ResetScansMessageBytes) {
  platform::ManualClock clock;
  testing_board::ClockPump pump{clock};
  dsp_test::DspLink link;
  ASSERT_TRUE(link.Open());
  ASSERT_EQ(InitDSP(link.Image("dsp.rec", dsp_test::UtImage()).c_str()), 1);
  CReadingView view;
  view.ResetScans();
  const BYTE expected[8] = {0x08, 0x00, 0x00, 0x00, 0x04, 0x03, 0x00, 0x00};
  BYTE sent[8] = {};
  std::memcpy(sent, link.Bridge().DspRam()->Data() + kDspMailboxBuffer, sizeof sent);
  EXPECT_EQ(std::vector<BYTE>(sent, sent + 8), std::vector<BYTE>(expected, expected + 8));
}

// A failed alignment is reported and ends: the next rebuild of gate I aligns again.
TEST_F(SoftCScan, AFailedAlignmentDoesNotBlockTheNext) {
  std::vector<unsigned long> lines;
  SetFatalErrorSink(
      [](void* context, const WCHAR*, unsigned long line, const CException*) {
        static_cast<std::vector<unsigned long>*>(context)->push_back(line);
      },
      &lines);
  view.alignmentFails = true;
  CReadingView::CGateList built;
  EXPECT_TRUE(view.BuildCScanSoft(0, P::eGateI, &built, true, true));
  EXPECT_EQ(lines.size(), 1u);
  EXPECT_TRUE(view.BuildCScanSoft(0, P::eGateI, &built, true, true));
  EXPECT_EQ(view.alignments, 2);
  SetFatalErrorSink(nullptr, nullptr);
}

// No alignment outside analysis: the fixture has no acquisition.
TEST_F(SoftCScan, NoAlignmentOutsideAnalysis) {
  Follow(eGate_A, eGate_I);
  EXPECT_FALSE(view.AlignAScanForIPosition(0));
  CReadingView::CGateList built;
  EXPECT_FALSE(view.AlignCurrentGroupAScanForIPosition(&built));
  EXPECT_TRUE(built.empty());
  EXPECT_EQ(document.Group(0)->GetIsAScansResynchronizedValue(), 0);
}

}  // namespace gatereadingtest
