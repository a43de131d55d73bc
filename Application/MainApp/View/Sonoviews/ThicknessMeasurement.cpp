// Thickness measured between two gate detections: the definition the acquisition DSP measures it
// with.
#include <algorithm>
#include <cmath>
#include <limits>

#include "Application/MainApp/View/Sonoviews/CVQDUTViewClass.h"
#include "Application/MainApp/View/Sonoviews/ReadingHelpers.h"
#include "System/Dspmailbox/DspUtCommands.h"

using sonoviews::Required;

namespace {

// A thickness (m) as the round trip (ns) at the velocity, toward zero, within the DSP's 32 bits.
DWORD RoundTripNs(double thickness, double velocity) {
  const double ns = std::trunc(thickness / velocity * 2 * 1e9);
  if (!(ns > 0)) return 0;
  return static_cast<DWORD>(std::min(ns, static_cast<double>(std::numeric_limits<DWORD>::max())));
}

}  // namespace

bool CVQDUTViewClass2::GetThicknessDefinition(const double& minimum, const double& maximum, const double& velocity,
                                              const EGate& gate1, const EGate& gate2,
                                              const EGateMeasurementMode& mode1, const EGateMeasurementMode& mode2,
                                              const unsigned long& echoQty, SThicknessDefinition& definition) {
  if (!(velocity > 0) || !std::isfinite(velocity)) return false;
  definition.minimumNs = RoundTripNs(minimum, velocity);
  definition.maximumNs = RoundTripNs(maximum, velocity);
  definition.gate1 = static_cast<WORD>(gate1);
  definition.gate2 = static_cast<WORD>(gate2);
  definition.mode1 = static_cast<WORD>(ConvertGateMeasurementModeToDSP(mode1));
  definition.mode2 = static_cast<WORD>(ConvertGateMeasurementModeToDSP(mode2));
  definition.echoQty = static_cast<WORD>(std::min<unsigned long>(echoQty, std::numeric_limits<WORD>::max()));
  return true;
}

void CVQDUTViewClass2::SendThickness2DSP() {
  IHXTIFF50Ptr file = GetInspectionFile();
  IGroupUTPtr group = Group(GetCurrentGroupIndex());
  if (!file || !group) return;
  IUTPackagePtr package = Required(file->GetUTPackagePointerValue());
  const EGate gate1 = group->GetThicknessGate1Value(), gate2 = group->GetThicknessGate2Value();
  IVqdUT_ContextPtr law0 = Required(group->GetContextValue(0));
  auto mode = [&](EGate gate) {
    return gate >= eGate_I && gate <= eGate_B ? Required(law0->GetGateValue(gate))->GetMeasurementModeValue()
                                              : eGateMeasurementMode_Peak;
  };
  SThicknessDefinition definition;
  // Without a velocity there is no time to measure in: the DSP keeps its last definition.
  if (!GetThicknessDefinition(package->GetDepthMinThicknessValue(), package->GetDepthMaxThicknessValue(),
                              group->GetMaterialVelocityValue(), gate1, gate2, mode(gate1), mode(gate2),
                              package->GetEchoQtyValue(), definition))
    return;
  SendThicknessDefinition(definition);
}

void CVQDUTViewClass2::SendThicknessDefinition(const SThicknessDefinition& d) {
  DspUtThicknessDefine(d.minimumNs, d.maximumNs, d.gate1, d.gate2, d.mode1, d.mode2, d.echoQty);
}
