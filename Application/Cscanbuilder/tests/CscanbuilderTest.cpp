/*
 * Checks the two entry points that stand between the setup and the rebuild. One test writes
 * distinct settings into a setup document in memory and compares what ReadContextSettings returns
 * with what the setup holds. The other calls cscanbuilder_GateChanged with one argument invalid or
 * missing at a time and expects a refusal before any A-scan is requested. The fixture gives both
 * tests a group of exactly two contexts, whatever number the standard document starts with.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "Application/Cscanbuilder/Cscanbuilder.h"
#include "Application/HXTiff/Setupmodel/tests/StandardDocument.h"
#include "Hxtiff.h"
#include "Platform/Com/ComModule.h"

namespace {

using P = CCScanDataProcessorUltrasound;

// Holds no A-scans and counts the requests, so a test can tell whether a call got as far as
// reading data.
class NoStore : public cscanbuilder::StoredAScans {
 public:
  unsigned long GetColumnQty() const override { return 1; }
  unsigned long GetRowQty() const override { return 1; }
  unsigned long TransformToHardwareContextIndex(unsigned long, unsigned long context) const override {
    return context;
  }
  bool GetAScanData(unsigned long, unsigned long, unsigned long, BYTE*, unsigned long) override {
    ++reads;
    return false;
  }
  int reads = 0;
};

// A setup document in memory with one ultrasound group of two contexts.
class SetupFixture : public setuptest::StandardDocumentTest {
 protected:
  void SetUp() override {
    StandardDocumentTest::SetUp();
    setup = document->GetSetupGroupValue();
    group = setup->GetGroupUTValue(0);
    while (group->GetContextQtyValue() < 2) group->AddContextValue();
    while (group->GetContextQtyValue() > 2) ASSERT_EQ(group->RemoveContext(group->GetContextQtyValue() - 1), S_OK);
  }
  void TearDown() override {
    // The pointers are released before the base class takes down the document they came from.
    group = nullptr;
    setup = nullptr;
    StandardDocumentTest::TearDown();
  }

  ISetupPtr setup;
  IGroupUTPtr group;
};

}  // namespace

// Only the second context is changed and checked, so mixing up the context index would show.
TEST_F(SetupFixture, ReadsTheGateOfEveryContext) {
  IVqdUT_ContextPtr context = group->GetContextValue(1);
  IVqdUT_GatePtr gateA = context->GetGateValue(1);
  ASSERT_EQ(gateA->SetStart(2e-6), S_OK);
  ASSERT_EQ(gateA->SetRange(3e-6), S_OK);
  ASSERT_EQ(gateA->SetLevel(40), S_OK);
  ASSERT_EQ(gateA->SetThresholdType(static_cast<VqdUTGate_enumThresholdType>(2)), S_OK);
  ASSERT_EQ(gateA->SetSynchronisation(eGate_I), S_OK);
  // The mode is set on gate 0 because gate A follows it: the reader takes the mode from the
  // reference gate, not from the gate being rebuilt.
  ASSERT_EQ(context->GetGateValue(0)->SetMeasurementMode(static_cast<EGateMeasurementMode>(1)), S_OK);
  ASSERT_EQ(context->SetRectificationState(0), S_OK);
  // With this sound path the divisor is expected to be the cosine of the refracted angle, 0.5 at
  // 60 degrees.
  ASSERT_EQ(group->SetSoundPath(static_cast<ePathID>(2)), S_OK);
  ASSERT_EQ(group->SetWedgeDelay(1e-6), S_OK);
  IVqdUT_BeamPtr beam = context->GetBeamGroupValue();
  ASSERT_TRUE(beam);
  ASSERT_EQ(beam->SetRefractedAngle(60.0), S_OK);
  ASSERT_EQ(beam->SetDelayInWedge(2e-6), S_OK);

  const std::vector<cscanbuilder::ContextSettings> read = cscanbuilder::ReadContextSettings(group, P::eGateA);
  ASSERT_EQ(read.size(), 2u);
  const cscanbuilder::ContextSettings& c = read[1];
  // Expected values are read back from the setup rather than repeated as literals, so the check
  // holds even if a setter adjusts what it is given.
  EXPECT_DOUBLE_EQ(c.gateStart, gateA->GetStartValue());
  EXPECT_DOUBLE_EQ(c.gateRange, gateA->GetRangeValue());
  EXPECT_EQ(c.gateLevel, gateA->GetLevelValue());
  EXPECT_EQ(c.thresholdType, 2);
  EXPECT_EQ(c.synchronisation, 0);
  EXPECT_EQ(c.referenceMeasurementMode, 1);
  EXPECT_FALSE(c.rectified);
  EXPECT_NEAR(c.divisor, std::cos(3.141592653589793 * beam->GetRefractedAngleValue() / 180.0), 1e-15);
  EXPECT_DOUBLE_EQ(c.wedgeDelay, group->GetWedgeDelayValue() + beam->GetDelayInWedgeValue());
  IVqdUT_AscanPtr ascan = context->GetAscanGroupValue();
  EXPECT_EQ(c.pointQty, ascan->GetPointQtyValue());
  EXPECT_DOUBLE_EQ(c.aScanStart, ascan->GetStartValue());
  EXPECT_DOUBLE_EQ(c.aScanRange, ascan->GetRangeValue());
  EXPECT_EQ(c.scaleFactor, context->GetScaleFactorValue());
}

TEST_F(SetupFixture, MissingPiecesChangeNothing) {
  P cScans;
  CAScanDataProcessorUltrasound aScans;
  NoStore store;
  unsigned long groupIndex = 0;
  struct Case {
    const char* name;
    P::eGate gate;
    bool group, engine, aScans, cScans;
  };
  // Each case spoils a single argument and leaves the others valid, so a refusal can only come
  // from the check on that argument.
  const Case cases[] = {
      {"no gate", P::eNoGate, true, true, true, true},     {"no group", P::eGateA, false, true, true, true},
      {"no engine", P::eGateA, true, false, true, true},   {"no A-scans", P::eGateA, true, true, false, true},
      {"no C-scans", P::eGateA, true, true, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The function takes the gate by non-const reference, which the const table entry cannot bind
    // to.
    P::eGate gate = c.gate;
    EXPECT_FALSE(cscanbuilder_GateChanged(gate, setup, c.group ? group.GetInterfacePtr() : nullptr, groupIndex,
                                          c.engine ? &store : nullptr, c.aScans ? &aScans : nullptr,
                                          c.cScans ? &cScans : nullptr));
  }
  // One count covers all the cases: none of the refused calls may have asked the store for data.
  EXPECT_EQ(store.reads, 0);
}
