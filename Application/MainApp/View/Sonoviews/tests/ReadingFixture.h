// The reading fixture: one group and one context of a setup document in memory, and a 1 x 1
// patch whose record is written word by word. Gate A peaks at 20 us (edge 12 us), gate B at
// 30 us; the wedge and the beam delay 3 us; the velocity is 3240 m/s; the part a 25 mm plate.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <vector>

#include "Application/Instrument/CInstrumentContainerUltrasound.h"
#include "Application/Instrument/CSpecimenManagerUltrasound.h"
#include "Application/MainApp/View/Sonoviews/CMainViews.h"
#include "Application/MainApp/View/Sonoviews/tests/CScanCell.h"
#include "Application/MainApp/View/Sonoviews/tests/SetupDocument.h"
#include "Application/Signalworks/CCScanDataProcessorUltrasound.h"

namespace gatereadingtest {

using P = CCScanDataProcessorUltrasound;

// Opens inherited reading, sizing-curve and alignment members to the tests by using-declarations,
// and cuts the view loose from board and screen. The overrides answer from plain public fields,
// which a test sets before the call, or append their arguments to vectors, which it inspects
// afterwards. The fixture below owns one such view and connects it to the instrument and the scan
// processor.
class CReadingView : public CUTMainView {
 public:
  using CVQDUTViewClass::GetGatePositionInSecond;
  using CVQDUTViewClass::GetReadingValue_AWSDA;
  using CVQDUTViewClass::GetReadingValue_AWSDB;
  using CVQDUTViewClass::GetReadingValue_AWSDC;
  using CVQDUTViewClass::GetReadingValue_AWSDClass;
  using CVQDUTViewClass::GetReadingValue_AWSDClassCL;
  using CVQDUTViewClass::GetReadingValue_AWSDD;
  using CVQDUTViewClass::GetReadingValue_DepthInGate;
  using CVQDUTViewClass::GetReadingValue_None;
  using CVQDUTViewClass::GetReadingValue_ScaleFactor;
  using CVQDUTViewClass::GetReadingValue_Thickness;
  using CVQDUTViewClass::GetReadingValue_GateAmplitude;
  using CVQDUTViewClass::GetReadingValue_P;
  using CVQDUTViewClass::GetReadingValue_R;
  using CVQDUTViewClass::GetReadingValue_RatioGateSignalVsGateLevel;
  using CVQDUTViewClass::GetReadingValue_RatioGateSignalVsReference;
  using CVQDUTViewClass::kNoReadingValue;
  using CVQDUTViewClass::EnvelopeSpanBelowFraction;
  using CVQDUTViewClass::GetReadingValue_GatePosition;
  using CVQDUTViewClass::GetReadingValue_TOFDCursor;
  using CVQDUTViewClass::GetReadingValue_TOFDLength;
  using CVQDUTViewClass::ConvertGateMeasurementModeToDSP;
  using CVQDUTViewClass::GetFormatedReadingValue_AmplitudeAtUSoundCursorPosition;
  using CVQDUTViewClass::GetFormatedReadingValue_R;
  using CVQDUTViewClass::GetFormatedReadingValue_ScanAxisCursor;

  // The scans the cursor readings look up their axes in.
  void UseScans(CGViewScans* scans) { m_scans = scans; }

  // A gate-A envelope given by the test, in place of the one the board draws.
  bool GetGateAEnvelope(std::vector<double>& percent, double& firstPointTime, double& pointTime) override {
    // With no envelope given, the call fails and leaves the three outputs as the caller had them;
    // this is the state a new view starts in.
    if (envelope.empty()) return false;
    percent = envelope;
    firstPointTime = envelopeStart;
    pointTime = envelopeStep;
    return true;
  }
  std::vector<double> envelope;
  // A test that fills the envelope sets the step as well, since it otherwise hands out a point
  // time of 0.
  double envelopeStart = 0, envelopeStep = 0;

  // The A-scan's side of the sizing curves: what would be drawn, and the module's figures.
  using CVQDUTViewClass::ApplyTCG;
  using CVQDUTViewClass::ESizingCurveType;
  using CVQDUTViewClass::ConvertSizingCurveYValueToDisplay;
  using CVQDUTViewClass::GetMaximumTCGGainLine;
  using CVQDUTViewClass::UpdateSizingCurve;
  bool IsAScanShown() override { return aScanShown; }
  bool GetShownGroups(bool shown[kMaxGroups]) override {
    // Writes all kMaxGroups entries, so the caller's array needs no clearing: shownGroups = 2
    // marks groups 0 and 1, and 0 marks none.
    for (unsigned char g = 0; g < kMaxGroups; ++g) shown[g] = g < shownGroups;
    return true;
  }
  bool DrawSizingCurve(const unsigned char& group, const sonoviews::SizingCurve& curve) override {
    // Kept in call order and never emptied here; a test of a second update clears the vector first
    // or looks at its last entry.
    curves.push_back({group, curve});
    return true;
  }
  bool ClearSizingCurve(const unsigned char& group) override {
    // The request is noted apart from the curves, so a group cleared here still has its earlier
    // entries in that vector.
    cleared.push_back(group);
    return true;
  }
  double GetModuleMaximumGain() override { return moduleMaximumGain; }
  double GetTCGMaximumGain() override { return tcgMaximumGain; }
  double GetMaximumUltrasoundTime() override { return maximumTime; }
  void ShowOkMessage(const CString& text) override { messages.push_back(text); }
  // The software C-scan library's rebuilds, counted.
  using CVQDUTViewClass2::AlignAScanForIPosition;
  using CVQDUTViewClass2::AlignCurrentGroupAScanForIPosition;
  using CVQDUTViewClass2::BuildCScanSoft;
  using CVQDUTViewClass2::IsAScanSynchronisationIPositionAvailable;
  using CVQDUTViewClass2::ValidateCscanbuilderRequest;
  using CVQDUTViewClass2::RemoveSmallestBeamDelayToAllLaws;
  using CVQDUTViewClass2::ResetAllGroupAScanForIPosition;
  bool GateChanged(const unsigned char& group, const CCScanDataProcessorUltrasound::eGate& gate) override {
    // The base is not called, so the request for a rebuild is recorded without being carried out.
    rebuilt.push_back({group, gate});
    return true;
  }
  std::vector<std::pair<unsigned char, CCScanDataProcessorUltrasound::eGate>> rebuilt;
  // The alignments asked for; the first fails when told to.
  bool AlignCurrentGroupAScanForIPosition(CGateList* built) override {
    // Counted before the throw, so the failed attempt is included: a failure followed by one retry
    // leaves 2. Because the flag works on the first call alone, it must be set before any
    // alignment.
    ++alignments;
    if (alignmentFails && alignments == 1) throw std::runtime_error("alignment failed");
    // Unlike the recording overrides, this one goes on to the real alignment with the caller's
    // gate list.
    return CUTMainView::AlignCurrentGroupAScanForIPosition(built);
  }
  int alignments = 0;
  bool alignmentFails = false;
  bool AskYesNo(UINT textId) override {
    questions.push_back(textId);
    return answer;
  }
  std::vector<UINT> questions;
  bool answer = true;
  bool aScanShown = false;
  unsigned char shownGroups = 1;
  // The maximum time of 100 us lies beyond both gate peaks of the fixture, at 20 and 30 us.
  double moduleMaximumGain = 80, tcgMaximumGain = 40, maximumTime = 100e-6;
  std::vector<std::pair<unsigned char, sonoviews::SizingCurve>> curves;
  std::vector<unsigned char> cleared;
  std::vector<CString> messages;
};

// An instrument of the setup document and its specimen alone: the readings need no board.
class CReadingInstrument : public CInstrumentContainerUltrasound {
 public:
  // The specimen manager has to exist before UpdateInspectionFile uses it, as the pointer is not
  // checked there.
  CReadingInstrument() { CreateSpecimenManager(); }
  // Replaces the base's update without calling it; the specimen manager alone is initialized from
  // the file.
  void UpdateInspectionFile() override { GetSpecimenManager()->Initialize(GetInspectionFile()); }
};

constexpr DWORD kPresent = sonoviewstest::CScanCell::kPresent;
constexpr DWORD kDetected = sonoviewstest::CScanCell::kDetected;
constexpr double kPi = 3.141592653589793;
// Radians for the standard trigonometric functions: Deg(45.67) is about 0.7971. The setup below
// takes its angles in degrees, unconverted.
inline double Deg(double degrees) { return degrees * kPi / 180.0; }

class GateReading : public ::testing::Test {
 protected:
  // A failed ASSERT leaves SetUp at once; googletest then skips the test body but still runs
  // TearDown.
  void SetUp() override {
    processor.SetAmplitude(request, P::eGateA, 6250);
    processor.SetAmplitude(request, P::eGateB, 2500);
    // Positions count in steps of 10 ns, so 2000 is 20 us.
    processor.SetPosition(request, P::eGateA, P::ePeak, 2000);  // 20 us
    processor.SetPosition(request, P::eGateA, P::eEdge, 1200);  // 12 us
    processor.SetPosition(request, P::eGateB, P::ePeak, 3000);  // 30 us
    // The amplitudes as the processor stores them, in hundredths of a percent.
    Status(P::eGateA, kPresent | kDetected);
    Status(P::eGateB, kPresent | kDetected);
    // The calls need somewhere to put the state, but it is not checked. Reading the amplitudes
    // back lets a test calculate from what the processor holds instead of repeating the numbers
    // written above.
    P::ECScanDataState state;
    processor.GetAmplitude(request, P::eGateA, state, amplitudeA);
    processor.GetAmplitude(request, P::eGateB, state, amplitudeB);

    ISpecimenPtr part = document.root->GetSetupGroupValue()->GetSpecimenValue(0);
    ASSERT_EQ(part->GetSpecimenInformationGroupValue()->SetType(Specimen_INFO_PLATE), S_OK);
    // Lengths are in metres: 0.025 is the 25 mm plate.
    ASSERT_EQ(part->GetSpecimenDimensionGroupValue()->SetZ2(0.025), S_OK);
    IGroupUTPtr group = document.Group(0);
    ASSERT_EQ(group->SetMaterialVelocity(3240.0), S_OK);
    ASSERT_EQ(group->SetWedgeDelay(1e-6), S_OK);
    // The gain figures all differ (30, 24, and offsets of 1 and 2), so leaving one out of a sum
    // changes the result.
    ASSERT_EQ(group->SetGain(30.0), S_OK);
    ASSERT_EQ(group->SetReferenceGain(24.0), S_OK);
    IVqdUT_ContextPtr context = group->GetContextValue(0);
    ASSERT_EQ(context->SetReferenceGainOffset(1.0), S_OK);
    ASSERT_EQ(context->SetReferenceAmplitudeGateA(80.0), S_OK);
    // Gate B has zero for both its reference amplitude and its level, which gives the ratio
    // readings a case with nothing to divide by; gate A has 80 and 40.
    ASSERT_EQ(context->SetReferenceAmplitudeGateB(0.0), S_OK);
    ASSERT_EQ(context->GetGateValue(P::eGateA)->SetLevel(40), S_OK);
    ASSERT_EQ(context->GetGateValue(P::eGateB)->SetLevel(0), S_OK);
    IVqdUT_BeamPtr beam = context->GetBeamGroupValue();
    ASSERT_EQ(beam->SetGainOffset(2.0), S_OK);
    // Together with the 1 us of the wedge this makes the 3 us delay.
    ASSERT_EQ(beam->SetDelayInWedge(2e-6), S_OK);
    ASSERT_EQ(beam->SetRefractedAngle(45.67), S_OK);
    // The skew and the primary offset (-15 mm) are negative, so a lost sign shows in a reading.
    ASSERT_EQ(beam->SetSkewAngle(-12.34), S_OK);
    ASSERT_EQ(beam->SetPrimaryOffset(-0.015), S_OK);

    // The instrument receives its file before the view receives the instrument, so the view is
    // never given one without a setup.
    instrument.SetInspectionFile(document.root);
    view.SetInstrumentContainer(&instrument);
    view.SetDataProcessors(nullptr, &processor);
  }
  void TearDown() override {
    // The view lets go of the instrument first, so it does not hold one whose objects are already
    // released.
    view.SetInstrumentContainer(nullptr);
    instrument.ReleaseObjects();
  }

  void Status(P::eGate gate, DWORD bits) { cell.Status(gate, bits); }

  sonoviewstest::SetupDocument document;
  sonoviewstest::CScanCell cell;
  // References into the cell, which must therefore be declared before them. Members are destroyed
  // in reverse order, so the view, declared last, goes before the instrument, the cell and the
  // document.
  P& processor = cell.processor;
  HDATA& request = cell.request;
  LONG amplitudeA = 0, amplitudeB = 0;
  CReadingInstrument instrument;
  CReadingView view;
};

}  // namespace gatereadingtest
