// The skew readings' records filled from the setup and from a gate's C-scan datum: a 1 x 1 patch
// of one group and one context, its record written word by word.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Application/MainApp/View/Sonoviews/CMainViews.h"
#include "Application/MainApp/View/Sonoviews/tests/CScanCell.h"
#include "Application/MainApp/View/Sonoviews/tests/SetupDocument.h"
#include "Application/Signalworks/CCScanDataProcessorUltrasound.h"

namespace skewinfotest {

using P = CCScanDataProcessorUltrasound;
using Calc = CSkewReadingCalculator;

// The using-declarations bring the inherited fill methods into the public section, so the tests
// call the view's own code directly, with no override in between.
class CSkewView : public CUTMainView {
 public:
  using CVQDUTViewClass::FillPReadingInfo;
  using CVQDUTViewClass::FillRReadingInfo;
  using CVQDUTViewClass::FillVReadingInfo;
  using CVQDUTViewClass::GetBeamAndWedgeDelayFromBeam;
};

constexpr DWORD kPresent = sonoviewstest::CScanCell::kPresent;
constexpr DWORD kDetected = sonoviewstest::CScanCell::kDetected;

class SkewReadingInfo : public ::testing::Test {
 protected:
  void SetUp() override {
    // Peaks at 20 us (A) and 30 us (B), edges elsewhere: the skew readings take the peak.
    processor.SetPosition(request, P::eGateA, P::ePeak, 2000);
    // Positions count steps of 10 ns, so a peak of 2000 is 20 us. The edges would read 10 us and
    // 15 us, so a fill that took the edge misses the expected defect time.
    processor.SetPosition(request, P::eGateA, P::eEdge, 1000);
    processor.SetPosition(request, P::eGateB, P::ePeak, 3000);
    processor.SetPosition(request, P::eGateB, P::eEdge, 1500);

    group = document.Group(0);
    ASSERT_EQ(group->SetMaterialVelocity(3240.0), S_OK);
    ASSERT_EQ(group->SetWedgeDelay(1e-6), S_OK);
    // The angles carry hundredths on purpose: 270.55 must give 2705 tenths and 45.67 must give
    // 456, where rounding would give 2706 and 457. The skew -12.34 must give -123, where rounding
    // down would give -124.
    ASSERT_EQ(group->SetInterfaceSkewAngle(270.55), S_OK);
    beam = group->GetContextValue(0)->GetBeamGroupValue();
    ASSERT_EQ(beam->SetDelayInWedge(2e-6), S_OK);
    ASSERT_EQ(beam->SetRefractedAngle(45.67), S_OK);
    ASSERT_EQ(beam->SetSkewAngle(-12.34), S_OK);
    ASSERT_EQ(beam->SetPrimaryOffset(-0.015), S_OK);
    view.SetDataProcessors(nullptr, &processor);
  }
  void Status(P::eGate gate, DWORD bits) { cell.Status(gate, bits); }

  // Members are destroyed in reverse order, so the view goes before the cell whose processor it
  // was handed, and the document outlives the group and beam pointers. Keep this order when adding
  // members.
  sonoviewstest::SetupDocument document;
  sonoviewstest::CScanCell cell;
  P& processor = cell.processor;
  HDATA& request = cell.request;
  IGroupUTPtr group;
  IVqdUT_BeamPtr beam;
  CSkewView view;
};

// The record's own values before a fill: an untouched record keeps them.
constexpr double kUntouched = -7.0;
// The angles are unsigned, so they need a mark of their own; 77 differs from the tenths the table
// expects (456, 2705 and the pattern of -123).
constexpr uint32_t kUntouchedAngle = 77;

Calc::SVReadingsInputInformation Fresh() {
  Calc::SVReadingsInputInformation r;
  r.defectTime = r.delay = r.velocity = kUntouched;
  r.refractedAngle = r.skew = r.interfaceSkew = kUntouchedAngle;
  return r;
}

TEST_F(SkewReadingInfo, RecordsFromTheGateAndTheBeam) {
  struct Case {
    const char* name;
    EReading reading;
    DWORD statusA, statusB;
    bool result;
    int state;         // -1: left as it was
    double defectTime;  // 0: the record is not filled
  };
  // A true result does not mean a filled record: PB without detection returns true with state 1,
  // and VsB without data returns true with state 0, both leaving the record alone. Only the rows
  // with state 3 fill it. The gate not being read often holds the opposite status, so a fill that
  // looked at the wrong gate fails.
  const std::vector<Case> cases = {
      {"RA detected", eReading_RA, kPresent | kDetected, 0, true, 3, 20e-6},
      {"RB reads gate B", eReading_RB, 0, kPresent | kDetected, true, 3, 30e-6},
      {"PA", eReading_PA, kPresent | kDetected, 0, true, 3, 20e-6},
      {"VsA", eReading_VsA, kPresent | kDetected, 0, true, 3, 20e-6},
      {"ViB", eReading_ViB, 0, kPresent | kDetected, true, 3, 30e-6},
      {"PB without detection", eReading_PB, kPresent | kDetected, kPresent, true, 1, 0},
      {"VsB without data", eReading_VsB, kPresent | kDetected, 0, true, 0, 0},
      {"depth is not a skew reading", eReading_DA, kPresent | kDetected, 0, false, -1, 0},
      {"A% is not a skew reading", eReading_APercent, kPresent | kDetected, 0, false, -1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Both gates are written for each row, because the cell is shared by the whole loop and would
    // otherwise keep the bits of the row before.
    Status(P::eGateA, c.statusA);
    Status(P::eGateB, c.statusB);
    // Whatever is neither V nor P goes to the R fill, so the depth and A% rows check the refusal
    // of FillRReadingInfo alone.
    const bool v = c.reading == eReading_VsA || c.reading == eReading_ViB || c.reading == eReading_VsB;
    const bool p = c.reading == eReading_PA || c.reading == eReading_PB;
    Calc::SVReadingsInputInformation record = Fresh();
    Calc::SPReadingsInputInformation pRecord;
    // The assignment through the base copies just the R fields of the fresh record; primaryOffset
    // lies outside them and gets its mark separately.
    static_cast<Calc::SRReadingsInputInformation&>(pRecord) = record;
    pRecord.primaryOffset = kUntouched;
    // No row expects a fill to write -1, so finding it afterwards shows that the state was not
    // touched.
    P::ECScanDataState state = static_cast<P::ECScanDataState>(-1);
    const bool result = p ? view.FillPReadingInfo(c.reading, group, beam, request, &state, pRecord)
                          : v ? view.FillVReadingInfo(c.reading, group, beam, request, &state, record)
                              : view.FillRReadingInfo(c.reading, group, beam, request, &state, record);
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(static_cast<int>(state), c.state);
    const Calc::SRReadingsInputInformation& r =
        p ? static_cast<const Calc::SRReadingsInputInformation&>(pRecord) : record;
    // Exact comparison is right here: the marks are stored and read back, never computed.
    if (c.defectTime == 0) {
      EXPECT_EQ(r.defectTime, kUntouched);
      EXPECT_EQ(r.refractedAngle, kUntouchedAngle);
      EXPECT_EQ(record.interfaceSkew, kUntouchedAngle);
      EXPECT_EQ(pRecord.primaryOffset, kUntouched);
      continue;
    }
    EXPECT_DOUBLE_EQ(r.defectTime, c.defectTime);
    EXPECT_DOUBLE_EQ(r.delay, 3e-6);  // wedge 1 us + beam 2 us
    EXPECT_EQ(r.velocity, 3240.0);
    EXPECT_EQ(r.refractedAngle, 456u);
    // -123 tenths as their 32-bit pattern.
    EXPECT_EQ(r.skew, 4294967296u - 123u);
    // The interface skew belongs to the V fill and the primary offset to the P fill; each must
    // still hold its mark after the other kinds of fill.
    EXPECT_EQ(record.interfaceSkew, v ? 2705u : kUntouchedAngle);
    EXPECT_EQ(pRecord.primaryOffset, p ? -0.015 : kUntouched);
  }
}

TEST_F(SkewReadingInfo, NoRequestGroupOrBeamFillsNothing) {
  Status(P::eGateA, kPresent | kDetected);
  struct Case {
    const char* name;
    bool group, beam;
    HDATA request;
  };
  // Gate A is detected and each row takes away a single input, so that input alone explains the
  // refusal. The request column is a switch: 0 passes 0, while 1 passes the fixture's own request.
  const std::vector<Case> cases = {
      {"request 0", true, true, 0}, {"no group", false, true, 1}, {"no beam", true, false, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Calc::SVReadingsInputInformation record = Fresh();
    P::ECScanDataState state = static_cast<P::ECScanDataState>(-1);
    // GetInterfacePtr hands over the raw pointer without a new reference; the fixture's smart
    // pointers keep the objects alive during the call.
    EXPECT_FALSE(view.FillVReadingInfo(eReading_VsA, c.group ? group.GetInterfacePtr() : nullptr,
                                       c.beam ? beam.GetInterfacePtr() : nullptr, c.request == 0 ? 0 : request,
                                       &state, record));
    EXPECT_EQ(static_cast<int>(state), -1);
    EXPECT_EQ(record.defectTime, kUntouched);
  }
}

}  // namespace skewinfotest
