// GenerateLaw's whole path for a 128-element sectorial group of 61 beams through a wedge: the
// settings read from the setup, the least-time laws, the 61 contexts written back. Goal: 2 ms.
// The computation alone beside it, to tell the two costs apart.
// The readings of one refresh: four fields of gate readings and the cursor readings, each read
// from the setup and the C-scan datum of the current cell and made into its text. Goal: 50 us.
// The views on the device host are measured in SonoviewsOnHostBench.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "Application/Instrument/CInstrumentContainerUltrasound.h"
#include "Application/Instrument/CSpecimenManagerUltrasound.h"
#include "Application/MainApp/View/Sonoviews/CMainViews.h"
#include "Application/MainApp/View/Sonoviews/SetupLaws.h"
#include "Application/MainApp/View/Sonoviews/tests/CScanCell.h"
#include "bench/ServedRoot.h"
#include "Hxtiff.h"
#include "Platform/Com.h"

namespace {

// Lengths are in metres, velocities in metres per second and angles in degrees. Both law
// benchmarks take their geometry from here, so their times differ by the cost of the setup and not
// by the problem solved.
sonoviews::LawGeometry Wedge() {
  sonoviews::LawGeometry g;
  g.probeElements = 128;
  g.pitch = 0.5e-3;
  g.wedge = true;
  g.wedgeAngle = 36;
  g.wedgeVelocity = 2330;
  g.firstElementHeight = 5e-3;
  g.specimenVelocity = 3240;
  return g;
}

// The beam count follows from the angles: (70 - 40) / 0.5 + 1 = 61, the number GenerateLaw checks
// after its loop. A change of range or step has to change that check too. With the aperture as
// wide as the 128 elements, every beam uses the whole probe.
sonoviews::LawPlan Sector() {
  sonoviews::LawPlan plan;
  plan.angleStart = 40;
  plan.angleStop = 70;
  plan.angleStep = 0.5;
  plan.firstElement = 1;
  plan.lastElement = 128;
  plan.aperture = 128;
  plan.focus = 0.03;
  return plan;
}

// The vector lives outside the loop, so later iterations can reuse its storage, while the two
// small input structures are built anew each time.
void ComputeLaws(benchmark::State& state) {
  std::vector<sonoviews::FocalLaw> laws;
  for (auto _ : state) {
    if (sonoviews::ComputeFocalLaws(Wedge(), Sector(), &laws, nullptr) != sonoviews::LawError::None) {
      state.SkipWithError("no laws");
      // SkipWithError only marks the run as failed; the loop has to be left explicitly.
      break;
    }
    benchmark::DoNotOptimize(laws.data());
  }
}
BENCHMARK(ComputeLaws)->Unit(benchmark::kMillisecond);

// A setup document in memory with its standard tree; null, with the benchmark skipped, without.
IHXTIFF50Ptr StandardDocument(benchmark::State& state) {
  // CreateInstance needs the setup's classes to be available, so callers first check ServedRoot
  // and register the class objects. The document is initialised before its tree is created, and
  // callers then take group 0 from that tree.
  IHXTIFF50Ptr document;
  if (FAILED(document.CreateInstance(CLSID_HXTIFF50))) {
    state.SkipWithError("no setup document");
    return nullptr;
  }
  document->InitHXTIFF(0x01080004, E_HXTIFF_MODE_MEMORY, E_HXTIFF_FILE_TYPE_UT, E_DONT_NOTIFY_ON_MODIFICATION, 0, 0);
  document->CreateStandardTree();
  return document;
}

// The setup is filled once, outside the timing. Each iteration then derives the laws from the same
// stored settings and writes the contexts again, so the cost of the setters below is not measured.
void GenerateLaw(benchmark::State& state) {
  ServedRoot served;
  if (!served.Ready()) {
    state.SkipWithError("the setup servers are missing");
    return;
  }
  platform::ThisModule().RegisterClassObjects(CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE);
  {
    IHXTIFF50Ptr document = StandardDocument(state);
    if (!document) return;
    IGroupUTPtr group = document->GetGroupUTPointerValue(0);
    const sonoviews::LawGeometry g = Wedge();
    const sonoviews::LawPlan plan = Sector();
    group->SetGroupMode(eGroupMode_PhasedArray);
    group->SetLawConfiguration(eLawConfiguration_Sectorial);
    group->SetMaterialVelocity(g.specimenVelocity);
    IProbeUTPtr probe = group->GetProbeValue(0);
    // The element count here and the first and last elements below are literals: they have to
    // follow Wedge() and Sector() if those change.
    probe->SetElementQty(128);
    probe->SetElementPitch(g.pitch);
    IWedgeUTPtr wedge = group->GetWedgeValue(0);
    wedge->SetModelNumber(_bstr_t(u"SA-55"));
    wedge->SetIncidentAngle(g.wedgeAngle);
    wedge->SetVelocity(g.wedgeVelocity);
    wedge->SetProbeHeightOffset(g.firstElementHeight);
    ICalculatorPtr calculator = group->GetCalculatorGroupValue();
    calculator->SetAngleStart(plan.angleStart);
    calculator->SetAngleStop(plan.angleStop);
    calculator->SetAngleResolution(plan.angleStep);
    calculator->SetUsedElementQty(plan.aperture);
    calculator->SetFirstUsedElement(1);
    calculator->SetLastUsedElement(128);
    // The plan's focus, 0.03 m, reaches the setup as the calculator's start depth.
    calculator->SetDepthStart(plan.focus);
    std::string reason;
    for (auto _ : state) {
      if (!sonoviews::GenerateGroupLaws(document, 0, &reason)) {
        state.SkipWithError(reason.c_str());
        break;
      }
    }
    // Guards the timing: a run that left another number of contexts did not do the work the goal
    // is set for.
    if (group->GetContextQtyValue() != 61) state.SkipWithError("not 61 laws");
  }
  platform::ThisModule().RevokeClassObjects();
}
BENCHMARK(GenerateLaw)->Unit(benchmark::kMillisecond);

// The specimen manager is created in the constructor because UpdateInspectionFile calls straight
// into it.
class CReadingInstrument : public CInstrumentContainerUltrasound {
 public:
  CReadingInstrument() { CreateSpecimenManager(); }
  void UpdateInspectionFile() override { GetSpecimenManager()->Initialize(GetInspectionFile()); }
};

// One iteration formats ten texts, four gate readings and six cursor readings, and the reported
// time is for all ten together.
void ReadingsOfOneRefresh(benchmark::State& state) {
  ServedRoot served;
  if (!served.Ready()) {
    state.SkipWithError("the setup servers are missing");
    return;
  }
  platform::ThisModule().RegisterClassObjects(CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE);
  {
    IHXTIFF50Ptr document = StandardDocument(state);
    if (!document) return;
    IGroupUTPtr group = document->GetGroupUTPointerValue(0);
    group->SetMaterialVelocity(3240.0);
    // The thickness is set between gates B and A, which is why both get a position and a detected
    // status below. Their raw positions, 3000 and 2000, differ, so the two gates do not coincide.
    group->SetThicknessGate1(eGate_B);
    group->SetThicknessGate2(eGate_A);
    document->GetUTPackagePointerValue()->SetEchoQty(1);
    sonoviewstest::CScanCell cell;
    using P = CCScanDataProcessorUltrasound;
    cell.processor.SetAmplitude(cell.request, P::eGateA, 6250);
    cell.processor.SetPosition(cell.request, P::eGateA, P::ePeak, 2000);
    cell.processor.SetPosition(cell.request, P::eGateB, P::ePeak, 3000);
    cell.Status(P::eGateA, sonoviewstest::CScanCell::kPresent | sonoviewstest::CScanCell::kDetected);
    cell.Status(P::eGateB, sonoviewstest::CScanCell::kPresent | sonoviewstest::CScanCell::kDetected);
    CReadingInstrument instrument;
    instrument.SetInspectionFile(document);
    {
      // The view has a block of its own, so it is destroyed while the instrument and the cell it
      // points to still exist.
      CUTMainView view;
      view.SetInstrumentContainer(&instrument);
      view.SetDataProcessors(nullptr, &cell.processor);
      // Called once the instrument and the data processor are in place, and before the first
      // reading is formatted.
      view.ChangeUltrasoundConverter();
      const EReading fields[] = {eReading_APercent, eReading_APosition, eReading_Thickness, eReading_DA};
      const EReading cursors[] = {eReading_Ur, eReading_Um, eReading_Umr, eReading_Sr, eReading_Sm, eReading_Smr};
      CString text;
      for (auto _ : state) {
        for (EReading reading : fields) view.GetFormatedReadingValue(reading, cell.request, &text);
        for (EReading reading : cursors) view.GetFormatedCursorReadingValue(reading, &text);
        benchmark::DoNotOptimize(text.GetString());
      }
      // The one string is overwritten by each reading, so what is tested here is the last cursor
      // reading, eReading_Smr, of the final iteration.
      if (text.IsEmpty()) state.SkipWithError("no text");
      view.SetInstrumentContainer(nullptr);
    }
    // Runs after the view is gone and while the document is still held.
    instrument.ReleaseObjects();
  }
  platform::ThisModule().RevokeClassObjects();
}
BENCHMARK(ReadingsOfOneRefresh)->Unit(benchmark::kMicrosecond);

}  // namespace
