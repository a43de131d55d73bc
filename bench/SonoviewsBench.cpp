// GenerateLaw's whole path for a 128-element sectorial group of 61 beams through a wedge: the
// settings read from the setup, the least-time laws, the 61 contexts written back. Goal: 2 ms.
// The computation alone beside it, to tell the two costs apart.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "Application/MainApp/View/Sonoviews/SetupLaws.h"
#include "bench/ServedRoot.h"
#include "Hxtiff.h"
#include "Platform/Com.h"

namespace {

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

void ComputeLaws(benchmark::State& state) {
  std::vector<sonoviews::FocalLaw> laws;
  for (auto _ : state) {
    if (sonoviews::ComputeFocalLaws(Wedge(), Sector(), &laws, nullptr) != sonoviews::LawError::None) {
      state.SkipWithError("no laws");
      break;
    }
    benchmark::DoNotOptimize(laws.data());
  }
}
BENCHMARK(ComputeLaws)->Unit(benchmark::kMillisecond);

void GenerateLaw(benchmark::State& state) {
  ServedRoot served;
  if (!served.Ready()) {
    state.SkipWithError("the setup servers are missing");
    return;
  }
  platform::ThisModule().RegisterClassObjects(CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE);
  {
    IHXTIFF50Ptr document;
    if (FAILED(document.CreateInstance(CLSID_HXTIFF50))) {
      state.SkipWithError("no setup document");
      return;
    }
    document->InitHXTIFF(0x01080004, E_HXTIFF_MODE_MEMORY, E_HXTIFF_FILE_TYPE_UT, E_DONT_NOTIFY_ON_MODIFICATION, 0, 0);
    document->CreateStandardTree();
    IGroupUTPtr group = document->GetGroupUTPointerValue(0);
    const sonoviews::LawGeometry g = Wedge();
    const sonoviews::LawPlan plan = Sector();
    group->SetGroupMode(eGroupMode_PhasedArray);
    group->SetLawConfiguration(eLawConfiguration_Sectorial);
    group->SetMaterialVelocity(g.specimenVelocity);
    IProbeUTPtr probe = group->GetProbeValue(0);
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
    calculator->SetDepthStart(plan.focus);
    std::string reason;
    for (auto _ : state) {
      if (!sonoviews::GenerateGroupLaws(document, 0, &reason)) {
        state.SkipWithError(reason.c_str());
        break;
      }
    }
    if (group->GetContextQtyValue() != 61) state.SkipWithError("not 61 laws");
  }
  platform::ThisModule().RevokeClassObjects();
}
BENCHMARK(GenerateLaw)->Unit(benchmark::kMillisecond);

}  // namespace
