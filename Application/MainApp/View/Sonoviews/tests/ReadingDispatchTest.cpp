// Every reading identifier through the dispatcher, on the reading fixture with gate I at 5 us,
// half path, the cursors on the ultrasound and scan axes, no index axis, no A-scan or
// phased-array component and a gate-A envelope given by hand.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "Application/Foundation/Dialogkit/ShowFatalError.h"
#include "Application/MainApp/View/Sonoviews/tests/ReadingFixture.h"
#include "Application/Plotcore/AxisContainer.h"
#include "Application/Plotcore/GViewScans.h"
#include "Platform/Kernel/Text.h"

namespace gatereadingtest {

namespace {

constexpr uint32_t kUSoundAxis = 3010;
constexpr uint32_t kScanAxis = 3008;
constexpr uint32_t kTOFDAxis = 3012;
constexpr double kVelocity = 3240.0;
constexpr double kDelay = 3e-6;
// Millimetres of half path per second at 3240 m/s.
constexpr double kHalfPathFactor = kVelocity * 1000.0 * 0.5;

// Scans that hold axes and nothing else: the readings only look axes up.
class CAxisScans : public CGViewScans {
 public:
  PLOTCORE_STATUS ClearScreen() override { return kPlotcoreDone; }
  PLOTCORE_STATUS SetPaletteEntries() override { return kPlotcoreDone; }
  PLOTCORE_STATUS SetSpecialColors() override { return kPlotcoreDone; }
  CAxis* GetAxisPtr(uint32_t axisId) const override {
    for (const auto& axis : axes) {
      if (axis->GetRegisteredID() == axisId) return axis.get();
    }
    return nullptr;
  }
  std::vector<std::unique_ptr<CAxis>> axes;

 protected:
  PLOTCORE_STATUS CreateAxis() override { return kPlotcoreDone; }
  PLOTCORE_STATUS InitAxis(uint32_t, uint8_t) override { return kPlotcoreDone; }
  PLOTCORE_STATUS SetPosQtyToAxis(uint32_t, uint8_t) override { return kPlotcoreDone; }
  PLOTCORE_STATUS InitAxisLinks(uint8_t) override { return kPlotcoreDone; }
  PLOTCORE_STATUS RemoveAxisLinks(uint8_t) override { return kPlotcoreDone; }
  PLOTCORE_STATUS CreateScans() override { return kPlotcoreDone; }
  PLOTCORE_STATUS InitScans(uint8_t) override { return kPlotcoreDone; }
  PLOTCORE_STATUS CreateLayouts() override { return kPlotcoreDone; }
  PLOTCORE_STATUS AxisTypeToPaletteType(uint32_t, uint8_t, uint32_t&) override { return kPlotcoreDone; }
};

}  // namespace

class ReadingDispatch : public GateReading {
 protected:
  void SetUp() override {
    // A failed axis query is reported, not shown in a box that waits for a restart.
    SetFatalErrorSink(
        [](void* context, const WCHAR*, unsigned long line, const CException*) {
          static_cast<ReadingDispatch*>(context)->reports.push_back(line);
        },
        this);
    GateReading::SetUp();
    processor.SetAmplitude(request, P::eGateI, 9000);
    processor.SetPosition(request, P::eGateI, P::ePeak, 500);  // 5 us
    processor.SetPosition(request, P::eGateI, P::eEdge, 500);
    Status(P::eGateI, kPresent | kDetected);
    IGroupUTPtr group = document.Group(0);
    ASSERT_EQ(group->SetSoundPath(eHalfPath), S_OK);
    ASSERT_EQ(group->SetThicknessGate1(eGate_B), S_OK);
    ASSERT_EQ(group->SetThicknessGate2(eGate_A), S_OK);
    ASSERT_EQ(group->SetInterfaceSkewAngle(90.0), S_OK);
    ASSERT_EQ(group->SetIsAPI_DL_CodeCalibrated(1), S_OK);
    ASSERT_EQ(group->SetAPI_DL_Factor_K(2.0), S_OK);
    ASSERT_EQ(document.root->GetUTPackagePointerValue()->SetEchoQty(1), S_OK);
    IVqdUT_ContextPtr context = group->GetContextValue(0);
    ASSERT_EQ(context->SetScaleFactor(7), S_OK);
    for (EGate gate : {eGate_I, eGate_A, eGate_B})
      ASSERT_EQ(context->GetGateValue(gate)->SetSynchronisation(eGate_Invalid), S_OK);
    ASSERT_EQ(document.root->GetAScanViewPointerValue(0)->SetEnvelope(E_ASCAN_ENVELOPE_Infinite), S_OK);
    view.ChangeUltrasoundConverter();
    ASSERT_DOUBLE_EQ(view.GetUSoundAxisFactor(0), kHalfPathFactor);

    view.UseScans(&scans);
    // Reference cursor at 32.4 mm of half path (20 us), measure cursor at 48.6 mm (30 us).
    AddAxis(kUSoundAxis, 0, 100, 32.4, 48.6);
    // Scan cursors at 10 and 35 mm.
    AddAxis(kScanAxis, 0, 500, 10.0, 35.0);

    // The envelope: peak 100 % at its fifth point; 1 us apart from 15 us past the material start.
    view.envelope = {10, 20, 40, 80, 100, 80, 60, 40, 20, 5};
    view.envelopeStart = 15e-6;
    view.envelopeStep = 1e-6;
  }
  void TearDown() override {
    view.UseScans(nullptr);
    GateReading::TearDown();
    SetFatalErrorSink(nullptr, nullptr);
  }

  CAxis* AddAxis(uint32_t id, double start, double range, double reference, double measure) {
    auto axis = std::make_unique<CAxis>();
    EXPECT_EQ(axis->Create(1, id), kPlotcoreDone);
    EXPECT_EQ(axis->SetAxisLimits(start, range, false, true, false, 0), kPlotcoreDone);
    EXPECT_FALSE(PlotcoreFailed(axis->SetPos(ePlotcore_Axis_Base_Pos_Index_ReferenceCursor, reference, false, false, 0)));
    EXPECT_FALSE(PlotcoreFailed(axis->SetPos(ePlotcore_Axis_Base_Pos_Index_MeasureCursor, measure, false, false, 0)));
    scans.axes.push_back(std::move(axis));
    return scans.axes.back().get();
  }

  CAxisScans scans;
  std::vector<unsigned long> reports;  // the lines reported
};

TEST_F(ReadingDispatch, EveryIdentifierWithItsText) {
  const double a = amplitudeA * 0.01, b = amplitudeB * 0.01;
  const double cosine = std::cos(Deg(45.67));
  const double halfPathA = (20e-6 - kDelay) * kVelocity * 0.5, halfPathB = (30e-6 - kDelay) * kVelocity * 0.5;
  // The skew geometry as in the gate readings: 45.6 degrees of refraction, 157.3 degrees of skew.
  const double surfaceA = halfPathA * std::sin(Deg(45.6)), surfaceB = halfPathB * std::sin(Deg(45.6));
  const double rA = surfaceA * std::cos(Deg(157.3)), rB = surfaceB * std::cos(Deg(157.3));
  // Thickness B - A = 10 us: v t / 2 cos(theta), against the 25 mm plate.
  const double thickness = kVelocity * 10e-6 * 0.5 * cosine;
  const double levelA = 24.0 - (20 * std::log10(a / 80.0) - 7.0);
  // Envelope widths in points: -3 dB 4, -6 dB 5, -12 dB 7; -20 dB has no point below 10 % on
  // the left. One point is 1 us, 1.62 mm of half path.
  const double pointMetres = 1e-6 * kVelocity * 0.5;
  const double none = CReadingView::kNoReadingValue;
  // The texts, by hand in the displayed unit: amplitudes and decibels with one decimal,
  // millimetres of half path (gate times from the 3 us of wedge and beam) and distances with two,
  // counts with none.
  auto fixed = [](double v, int decimals) {
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, v);
    return std::string(text);
  };
  auto mm = [&](double metres) { return fixed(metres * 1000.0, 2); };
  auto gateTime = [&](double t) { return fixed((t - kDelay) * kVelocity * 0.5 * 1000.0, 2); };
  const std::string dash = "---";
  struct Case {
    int reading;
    bool result;
    double value;
    std::string text;
  };
  const std::vector<Case> cases = {
      {eReading_APercent, true, a, fixed(a, 1)},
      {eReading_AdBA, true, 20 * std::log10(a / 40.0), fixed(20 * std::log10(a / 40.0), 1)},
      {eReading_AdBR, true, 20 * std::log10(a / 80.0) - 7.0, fixed(20 * std::log10(a / 80.0) - 7.0, 1)},
      {eReading_BPercent, true, b, fixed(b, 1)},
      {eReading_BdBB, true, 0.0, "0.0"},
      {eReading_BdBR, false, none, dash},
      {eReading_APosition, true, 20e-6, gateTime(20e-6)},
      {eReading_BPosition, true, 30e-6, gateTime(30e-6)},
      {eReading_IPosition, true, 5e-6, gateTime(5e-6)},
      // The interface position in water at 1480 m/s: 2 us of water, 1.48 mm.
      {eReading_IPositionWater, true, 5e-6, "1.48"},
      {eReading_Thickness, true, 10e-6, "11.32"},
      {eReading_MaterialLoss, true, (0.025 - thickness) / 0.025 * 100.0, fixed((0.025 - thickness) / 0.025 * 100.0, 1)},
      {eReading_Ar, false, none, dash},
      {eReading_Am, false, none, dash},
      {eReading_Amr, false, none, dash},
      {eReading_Ur, true, 20e-6 + kDelay, "32.40"},
      {eReading_Um, true, 30e-6 + kDelay, "48.60"},
      {eReading_Umr, true, 10e-6, "16.20"},
      {eReading_Pr, false, none, dash},
      {eReading_Pm, false, none, dash},
      {eReading_Pmr, false, none, dash},
      {eReading_Sr, true, 0.010, "10.00"},
      {eReading_Sm, true, 0.035, "35.00"},
      {eReading_Smr, true, 0.025, "25.00"},
      {eReading_Ir, false, none, dash},
      {eReading_Im, false, none, dash},
      {eReading_Imr, false, none, dash},
      {eReading_RA, true, rA, mm(rA)},
      {eReading_RB, true, rB, mm(rB)},
      {eReading_PA, true, rA - 0.015, mm(rA - 0.015)},
      {eReading_PB, true, rB - 0.015, mm(rB - 0.015)},
      {eReading_DA, true, halfPathA * cosine, mm(halfPathA * cosine)},
      {eReading_DB, true, 0.05 - halfPathB * cosine, mm(0.05 - halfPathB * cosine)},
      {eReading_SA, true, halfPathA, mm(halfPathA)},
      {eReading_SB, true, halfPathB, mm(halfPathB)},
      // The probe lies at 90 degrees on the part: the beam's skew of 157.3 degrees on the probe
      // is 77.7 on the part (900 + 2^32 - 123 tenths, modulo 2^32), and the exit point 15 mm
      // behind the probe's reference lies 15 mm back on the index axis.
      {eReading_VsA, true, surfaceA * std::cos(Deg(77.7)), mm(surfaceA * std::cos(Deg(77.7)))},
      {eReading_VsB, true, surfaceB * std::cos(Deg(77.7)), mm(surfaceB * std::cos(Deg(77.7)))},
      // Depths 19.2 mm and 30.6 mm in a 25 mm plate: no skip, then one.
      {eReading_LA, true, 0.0, "0"},
      {eReading_LB, true, 1.0, "1"},
      {eReading_EPercent, true, 100.0, "100.0"},
      // Peak 19 us past the material start, 3 us of wedge and beam.
      {eReading_EPosition, true, 22e-6, gateTime(22e-6)},
      {eReading_E3dB, true, 4 * pointMetres, mm(4 * pointMetres)},
      {eReading_E6dB, true, 5 * pointMetres, mm(5 * pointMetres)},
      {eReading_E12dB, true, 7 * pointMetres, mm(7 * pointMetres)},
      {eReading_E20dB, true, 0.0, "0.00"},
      // K x A x W: 2 x 100 % x 8.1 mm.
      {eReading_API_DL, true, 2.0 * 100.0 * 5 * pointMetres, mm(2.0 * 100.0 * 5 * pointMetres)},
      {eReading_API_HW, true, 5 * pointMetres, mm(5 * pointMetres)},
      {eReading_AWS_D_A, true, levelA, fixed(levelA, 1)},
      {eReading_AWS_D_B, true, 24.0, "24.0"},
      // 27.54 mm = 1.084 in of half path: trunc(2 x 0.084 + 0.5) = 0.
      {eReading_AWS_D_C, true, 0.0, "0"},
      {eReading_AWS_D_D, true, levelA - 24.0, fixed(levelA - 24.0, 1)},
      // A 25 mm plate is rated for 70 degree beams only; the beam's own class is 45.
      {eReading_AWS_D_CLASS_45, false, none, dash},
      {eReading_AWS_D_CLASS_60, false, none, dash},
      {eReading_AWS_D_CLASS_70, true, levelA - 24.0, "D"},
      {eReading_AWS_D_CLASS_CL, false, none, dash},
      // Not a TOFD group.
      {eReading_TOFD_ReferenceCursor, false, none, dash},
      {eReading_TOFD_MeasureCursor, false, none, dash},
      {eReading_TOFD_Length, false, none, dash},
      {eReading_ScaleFactor, true, 7.0, "7"},
      {eReading_ViA, true, surfaceA * std::sin(Deg(77.7)) - 0.015, mm(surfaceA * std::sin(Deg(77.7)) - 0.015)},
      {eReading_ViB, true, surfaceB * std::sin(Deg(77.7)) - 0.015, mm(surfaceB * std::sin(Deg(77.7)) - 0.015)},
      {eReading_None, true, none, ""},
      // No acquisition holds an A-scan.
      {eReading_Amplitude_Um, false, none, dash},
      {eReading_Amplitude_Ur, false, none, dash},
      {64, false, none, dash},
      {1000, false, none, dash},
  };
  // Every identifier in its place, then two outside.
  for (int id = 0; id < eReading_Qty; ++id) ASSERT_EQ(cases.at(id).reading, id);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "reading " << c.reading);
    double value = 0;
    EXPECT_EQ(view.GetReadingValue(static_cast<EReading>(c.reading), request, &value), c.result);
    if (c.value == none) {
      EXPECT_EQ(value, none);
    } else {
      EXPECT_NEAR(value, c.value, std::abs(c.value) * 1e-9 + 1e-15);
    }
    CString text = u"unchanged";
    view.GetFormatedReadingValue(static_cast<EReading>(c.reading), request, &text);
    EXPECT_EQ(platform::ToUtf8(static_cast<LPCTSTR>(text)), c.text);
  }
  EXPECT_TRUE(reports.empty()) << reports.size() << " reports, the first at line " << (reports.empty() ? 0 : reports[0]);
}

// Without a request the gate readings have no value; the cursors, the setup's values and the
// envelope still have theirs.
TEST_F(ReadingDispatch, RequestZero) {
  HDATA noRequest = 0;
  for (int reading = 0; reading < eReading_Qty; ++reading) {
    SCOPED_TRACE(testing::Message() << "reading " << reading);
    double value = 0;
    const bool result = view.GetReadingValue(static_cast<EReading>(reading), noRequest, &value);
    const bool gateFree = (reading >= eReading_Ar && reading <= eReading_Imr) ||
                          (reading >= eReading_EPercent && reading <= eReading_API_HW) ||
                          reading == eReading_AWS_D_B || reading == eReading_ScaleFactor || reading == eReading_None;
    double expected = 0;
    const bool withRequest = view.GetReadingValue(static_cast<EReading>(reading), request, &expected);
    if (!gateFree) {
      EXPECT_FALSE(result);
      EXPECT_EQ(value, CReadingView::kNoReadingValue);
    } else {
      EXPECT_EQ(result, withRequest);
      EXPECT_EQ(value, expected);
    }
  }
}

// Gate B follows gate A's echo, gate A gate I's. In half path a position is measured from the
// echo its gate follows; in time from the pulse.
TEST_F(ReadingDispatch, SynchronisationChain) {
  IVqdUT_ContextPtr context = document.Group(0)->GetContextValue(0);
  ASSERT_EQ(context->GetGateValue(eGate_B)->SetSynchronisation(eGate_A), S_OK);
  ASSERT_EQ(context->GetGateValue(eGate_A)->SetSynchronisation(eGate_I), S_OK);
  cell.references[0][P::eGateB] = {1, P::eGateA, P::ePeak};
  cell.references[0][P::eGateA] = {1, P::eGateI, P::ePeak};
  processor.SetGateReferences(cell.references);
  struct Case {
    ePathID path;
    EReading reading;
    bool result;
    double value;
  };
  const std::vector<Case> cases = {
      {eHalfPath, eReading_BPosition, true, 30e-6 - 20e-6}, {eHalfPath, eReading_APosition, true, 20e-6 - 5e-6},
      {eHalfPath, eReading_IPosition, true, 5e-6},          {eTrueDepth, eReading_BPosition, true, 10e-6},
      {eTime, eReading_BPosition, true, 30e-6},             {eTime, eReading_APosition, true, 20e-6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "path " << c.path << ", reading " << c.reading);
    ASSERT_EQ(document.Group(0)->SetSoundPath(c.path), S_OK);
    double value = 0;
    EXPECT_EQ(view.GetReadingValue(c.reading, request, &value), c.result);
    EXPECT_NEAR(value, c.value, 1e-15);
  }
  // Gate A's echo missing: B is not synchronised and shows no position.
  ASSERT_EQ(document.Group(0)->SetSoundPath(eHalfPath), S_OK);
  Status(P::eGateA, kPresent);
  double value = 0;
  P::ECScanDataState state = P::eNoData;
  EXPECT_FALSE(view.GetReadingValue_GatePosition(request, eGate_B, &value, &state));
  EXPECT_EQ(state, P::eGateNotSynchronized);
  EXPECT_EQ(value, CReadingView::kNoReadingValue);
}

// Gates following each other in a loop give no position rather than a call without end.
TEST_F(ReadingDispatch, SynchronisationLoopEnds) {
  IVqdUT_ContextPtr context = document.Group(0)->GetContextValue(0);
  ASSERT_EQ(context->GetGateValue(eGate_A)->SetSynchronisation(eGate_I), S_OK);
  ASSERT_EQ(context->GetGateValue(eGate_I)->SetSynchronisation(eGate_A), S_OK);
  double value = 0;
  EXPECT_FALSE(view.GetReadingValue(eReading_APosition, request, &value));
  EXPECT_EQ(value, CReadingView::kNoReadingValue);
}

// A TOFD group's depth cursors on a 0-50 mm depth axis: on its ends, not past them.
TEST_F(ReadingDispatch, TOFDCursors) {
  IGroupUTPtr group = document.Group(0);
  ASSERT_EQ(group->SetProbeMode(VqdUTReceiver_MODE_TOFD), S_OK);
  CAxis* depth = AddAxis(kTOFDAxis, 0, 50, 0.0, 50.0);
  double value = 0;
  EXPECT_FALSE(view.GetReadingValue_TOFDCursor(ePlotcore_Axis_Base_Pos_Index_ReferenceCursor, &value))
      << "not calibrated";
  ASSERT_EQ(group->SetIsVelocityCalibrated(1), S_OK);
  struct Case {
    double reference, measure;
    bool referenceValue, measureValue;
  };
  const std::vector<Case> cases = {
      {0.0, 50.0, true, true},
      {-1e-6, 51.0, false, false},
      {12.5, 37.5, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.reference << " and " << c.measure << " mm");
    ASSERT_FALSE(PlotcoreFailed(depth->SetPos(ePlotcore_Axis_Base_Pos_Index_ReferenceCursor, c.reference, false, false, 0)));
    ASSERT_FALSE(PlotcoreFailed(depth->SetPos(ePlotcore_Axis_Base_Pos_Index_MeasureCursor, c.measure, false, false, 0)));
    EXPECT_EQ(view.GetReadingValue_TOFDCursor(ePlotcore_Axis_Base_Pos_Index_ReferenceCursor, &value), c.referenceValue);
    if (c.referenceValue) { EXPECT_NEAR(value, c.reference / 1000.0, 1e-15); }
    EXPECT_EQ(view.GetReadingValue_TOFDCursor(ePlotcore_Axis_Base_Pos_Index_MeasureCursor, &value), c.measureValue);
    if (c.measureValue) { EXPECT_NEAR(value, c.measure / 1000.0, 1e-15); }
    EXPECT_EQ(view.GetReadingValue_TOFDLength(&value), c.referenceValue && c.measureValue);
    if (c.referenceValue && c.measureValue) { EXPECT_NEAR(value, (c.measure - c.reference) / 1000.0, 1e-15); }
  }
  // Only the reference and measure cursors are readings.
  EXPECT_FALSE(view.GetReadingValue_TOFDCursor(ePlotcore_Axis_Base_Pos_Index_DataCursor, &value));
}

// The points between the first points below the level on either side of the peak.
TEST(EnvelopeSpan, Table) {
  struct Case {
    std::vector<double> percent;
    double fraction;
    unsigned long span;
  };
  const std::vector<Case> cases = {
      {{0, 50, 100, 50, 0}, 0.707, 2},
      {{0, 50, 100, 50, 0}, 0.5, 4},
      {{0, 80, 100, 90, 80, 0}, 0.707, 5},
      {{100, 50, 0}, 0.5, 0},
      {{0, 50, 100}, 0.25, 0},
      {{}, 0.5, 0},
      {{0, 0, 0}, 0.5, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.percent.size() << " points at " << c.fraction);
    EXPECT_EQ(CReadingView::EnvelopeSpanBelowFraction(c.percent, c.fraction), c.span);
  }
}

// Without the envelope shown there is no envelope reading.
TEST_F(ReadingDispatch, EnvelopeOff) {
  ASSERT_EQ(document.root->GetAScanViewPointerValue(0)->SetEnvelope(E_ASCAN_ENVELOPE_NONE), S_OK);
  for (int reading = eReading_EPercent; reading <= eReading_API_HW; ++reading) {
    SCOPED_TRACE(testing::Message() << "reading " << reading);
    double value = 0;
    EXPECT_FALSE(view.GetReadingValue(static_cast<EReading>(reading), request, &value));
    EXPECT_EQ(value, CReadingView::kNoReadingValue);
  }
}

// The texts: a value in the displayed unit (millimetres, two decimals for distances, one for
// amplitudes), else "ND" without detection, "NS" without synchronisation and "---" otherwise.
TEST_F(ReadingDispatch, TextTable) {
  char amplitude[32];
  std::snprintf(amplitude, sizeof amplitude, "%.1f", amplitudeA * 0.01);
  struct Case {
    const char* name;
    EReading reading;
    DWORD statusA;
    const char16_t* text;  // null: the amplitude
  };
  const DWORD det = kPresent | kDetected;
  const std::vector<Case> cases = {
      {"A% detected", eReading_APercent, det, nullptr},
      {"A% without detection keeps its amplitude", eReading_APercent, kPresent, nullptr},
      {"A% without data", eReading_APercent, 0, u"---"},
      // 17 us of material at 3240 m/s: 27.54 mm of half path.
      {"A position", eReading_APosition, det, u"27.54"},
      {"A position without detection", eReading_APosition, kPresent, u"ND"},
      // B - A = 10 us: 16.2 mm of half path, 11.32 mm across a 45.67 degree beam.
      {"thickness", eReading_Thickness, det, u"11.32"},
      {"thickness without detection in A", eReading_Thickness, kPresent, u"ND"},
      {"BdBR without a reference", eReading_BdBR, det, u"---"},
      {"scale factor", eReading_ScaleFactor, det, u"7"},
      {"weld-code attenuation", eReading_AWS_D_C, det, u"0"},
      // 23 us from the pulse: 20 us of material, 32.40 mm.
      {"Ur", eReading_Ur, det, u"32.40"},
      {"Sm", eReading_Sm, det, u"35.00"},
      {"Smr", eReading_Smr, det, u"25.00"},
      {"Ir without an index axis", eReading_Ir, det, u"---"},
      {"Amr without an A-scan", eReading_Amr, det, u"---"},
      {"None is blank", eReading_None, det, u""},
      {"outside the readings", static_cast<EReading>(64), det, u"---"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Status(P::eGateA, c.statusA);
    CString text = u"unchanged";
    view.GetFormatedReadingValue(c.reading, request, &text);
    EXPECT_EQ(text, c.text ? CString(c.text) : CString(amplitude));
  }
}

// The texts follow the law of the group's current context: its beam's delay in the wedge sets
// where the material starts, its refracted angle the depth of a thickness.
// A second context whose law starts the material at 5 us and refracts at 60 degrees.
void AddSecondLaw(IGroupUT* group) {
  IVqdUT_ContextPtr second = IGroupUTPtr(group)->AddContextValue();
  ASSERT_TRUE(second);
  for (EGate gate : {eGate_I, eGate_A, eGate_B})
    ASSERT_EQ(second->GetGateValue(gate)->SetSynchronisation(eGate_Invalid), S_OK);
  IVqdUT_BeamPtr beam = second->GetBeamGroupValue();
  ASSERT_EQ(beam->SetDelayInWedge(4e-6), S_OK);  // 5 us with the wedge's 1 us
  ASSERT_EQ(beam->SetRefractedAngle(60.0), S_OK);
}

TEST_F(ReadingDispatch, TextsFollowTheLawOfTheCurrentContext) {
  IGroupUTPtr group = document.Group(0);
  ASSERT_NO_FATAL_FAILURE(AddSecondLaw(group));
  struct Case {
    const char* name;
    ULONG context;
    EReading reading;
    const char16_t* text;
  };
  const std::vector<Case> cases = {
      // 20 us less 3 us at 1620 mm of half path per millisecond: 27.54 mm.
      {"A position, first law", 0, eReading_APosition, u"27.54"},
      // 20 us less 5 us: 24.30 mm.
      {"A position, second law", 1, eReading_APosition, u"24.30"},
      // B - A = 10 us, 16.2 mm of half path: 11.32 mm at 45.67 degrees, 8.10 mm at 60.
      {"thickness, first law", 0, eReading_Thickness, u"11.32"},
      {"thickness, second law", 1, eReading_Thickness, u"8.10"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(group->SetCurrentContext(c.context), S_OK);
    CString text;
    view.GetFormatedReadingValue(c.reading, request, &text);
    EXPECT_EQ(text, CString(c.text));
  }
}

// A refresh of readings looks the law up once for all its readings: each refresh takes the law
// of its own time, and a refresh made within another one leaves the outer one's in place.
TEST_F(ReadingDispatch, EachRefreshOfReadingsTakesTheLawOfItsTime) {
  IGroupUTPtr group = document.Group(0);
  ASSERT_NO_FATAL_FAILURE(AddSecondLaw(group));
  struct Case {
    ULONG context;
    const char16_t* position;   // 20 us less 3 or 5 us at 1620 mm of half path per millisecond
    const char16_t* thickness;  // 16.2 mm of half path at 45.67 or 60 degrees
  };
  const Case cases[] = {{0, u"27.54", u"11.32"}, {1, u"24.30", u"8.10"}, {0, u"27.54", u"11.32"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.context);
    ASSERT_EQ(group->SetCurrentContext(c.context), S_OK);
    const CVQDUTViewClass::ReadingPass pass(view);
    CString text;
    { const CVQDUTViewClass::ReadingPass inner(view); }
    view.GetFormatedReadingValue(eReading_APosition, request, &text);
    EXPECT_EQ(text, CString(c.position));
    {
      const CVQDUTViewClass::ReadingPass inner(view);
      view.GetFormatedReadingValue(eReading_Thickness, request, &text);
      EXPECT_EQ(text, CString(c.thickness));
    }
    view.GetFormatedReadingValue(eReading_APosition, request, &text);
    EXPECT_EQ(text, CString(c.position));
  }
  // Once the refreshes are over, every reading looks the law up again.
  ASSERT_EQ(group->SetCurrentContext(1), S_OK);
  CString text;
  view.GetFormatedReadingValue(eReading_APosition, request, &text);
  EXPECT_EQ(text, CString(u"24.30"));
}

TEST_F(ReadingDispatch, TextPlaceholders) {
  CString text;
  view.GetFormatedReadingValue_R(eReading_PA, request, &text);
  EXPECT_EQ(text, CString(u"---")) << "an R member asked for P";
  view.GetFormatedReadingValue_ScanAxisCursor(0, ePlotcore_Axis_Base_Pos_Index_DataCursor, eReading_Sr, &text);
  EXPECT_EQ(text, CString(u"---")) << "the data cursor is no reading";
  view.GetFormatedCursorReadingValue(eReading_APercent, &text);
  EXPECT_EQ(text, CString(u"---")) << "a gate reading asked as a cursor reading";

  // Gate B follows gate A, which detected nothing: B is not synchronised.
  document.Group(0)->GetContextValue(0)->GetGateValue(eGate_B)->SetSynchronisation(eGate_A);
  cell.references[0][P::eGateB] = {1, P::eGateA, P::ePeak};
  processor.SetGateReferences(cell.references);
  Status(P::eGateA, kPresent);
  view.GetFormatedReadingValue(eReading_BPosition, request, &text);
  EXPECT_EQ(text, CString(u"NS"));

  // E% of a gate that does not threshold on amplitude.
  view.GetFormatedReadingValue(eReading_EPercent, request, &text);
  EXPECT_EQ(text, CString(u"100.0"));
  ASSERT_EQ(document.Group(0)->GetContextValue(0)->GetGateValue(eGate_A)->SetThresholdType(
                VqdUTGate_THRESHOLD_TYPE_QTY),
            S_OK);
  view.GetFormatedReadingValue(eReading_EPercent, request, &text);
  EXPECT_EQ(text, CString(u"---"));

  // A file of C-scans alone has no A-scan under the cursor.
  ASSERT_EQ(document.root->GetUTPackagePointerValue()->SetInspectionData(eUltrasoundInspectionData_All_C_Scan), S_OK);
  view.GetFormatedReadingValue_AmplitudeAtUSoundCursorPosition(0, ePlotcore_Axis_Base_Pos_Index_MeasureCursor,
                                                               eReading_Amplitude_Um, &text);
  EXPECT_EQ(text, CString(u"---"));
}

TEST(ThicknessGateModes, ToTheDSP) {
  EXPECT_EQ(CReadingView::ConvertGateMeasurementModeToDSP(eGateMeasurementMode_Peak), 1);
  EXPECT_EQ(CReadingView::ConvertGateMeasurementModeToDSP(eGateMeasurementMode_Edge), 0);
  EXPECT_EQ(CReadingView::ConvertGateMeasurementModeToDSP(static_cast<EGateMeasurementMode>(7)), 1);
}

}  // namespace gatereadingtest
