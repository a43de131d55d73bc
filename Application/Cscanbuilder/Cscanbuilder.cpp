/*
 * Turns a gate change in the setup into a rebuild of stored C-scan data. The settings of the
 * group's contexts are first copied out of the setup objects into plain ContextSettings, and
 * RebuildGate then works on these copies alone. The settings are read before the progress box
 * opens, so a failed setup read or a group without contexts shows no box. While the rebuild runs,
 * BoxProgress passes its percentages on to that box.
 */
#include "Application/Cscanbuilder/Cscanbuilder.h"

#include "Application/Foundation/Dialogkit/CMessagesWrapper.h"
#include "Hxtiff.h"
#include "Platform/Mfc/ModuleState.h"
#include "Platform/Mfc/StringTable.h"
#include "System/Interface/Setuplinks/GateTiming.h"

namespace {

// The ids run in the order of the gate values 0 to 2, because the text is picked by adding the
// gate to the first id: gate 2 gives id 3.
constexpr UINT IDS_PROCESSING_GATE_I = 1;
constexpr UINT IDS_PROCESSING_GATE_A = 2;
constexpr UINT IDS_PROCESSING_GATE_B = 3;

const platform::StringTableEntry kStrings[] = {
    {IDS_PROCESSING_GATE_I, u"Processing gate I..."},
    {IDS_PROCESSING_GATE_A, u"Processing gate A..."},
    {IDS_PROCESSING_GATE_B, u"Processing gate B..."},
};
const platform::ModuleStringTable g_strings(kStrings);

class BoxProgress : public cscanbuilder::ProgressSink {
 public:
  void SetProgressPos(long position) override { Wrapper()->SetProgressPos(position); }
};

}  // namespace

namespace cscanbuilder {

std::vector<ContextSettings> ReadContextSettings(IGroupUT* groupPointer, CCScanDataProcessorUltrasound::eGate gate) {
  IGroupUTPtr group(groupPointer);
  std::vector<ContextSettings> contexts;
  const ULONG count = group->GetContextQtyValue();
  const bool trueDepth = group->GetSoundPathValue() == eTrueDepth;
  const double groupWedgeDelay = group->GetWedgeDelayValue();
  contexts.reserve(count);
  for (ULONG k = 0; k < count; ++k) {
    IVqdUT_ContextPtr context = group->GetContextValue(k);
    IVqdUT_GatePtr gateSetting = context->GetGateValue(static_cast<ULONG>(gate));
    IVqdUT_AscanPtr ascan = context->GetAscanGroupValue();
    IVqdUT_BeamPtr beam = context->GetBeamGroupValue();
    ContextSettings c;
    c.pointQty = ascan->GetPointQtyValue();
    c.aScanStart = ascan->GetStartValue();
    c.aScanRange = ascan->GetRangeValue();
    c.scaleFactor = context->GetScaleFactorValue();
    c.rectified = context->GetRectificationStateValue() != 0;
    c.gateStart = gateSetting->GetStartValue();
    c.gateRange = gateSetting->GetRangeValue();
    c.gateLevel = gateSetting->GetLevelValue();
    c.thresholdType = static_cast<int>(gateSetting->GetThresholdTypeValue());
    c.synchronisation = static_cast<int>(gateSetting->GetSynchronisationValue());
    // Only 0 to 2 name a gate of this context. For -1, the pulse, there is no reference gate to
    // ask and the mode keeps its default of 0.
    if (c.synchronisation >= 0 && c.synchronisation < 3) {
      IVqdUT_GatePtr reference = context->GetGateValue(static_cast<ULONG>(c.synchronisation));
      c.referenceMeasurementMode = static_cast<int>(reference->GetMeasurementModeValue());
    }
    if (beam) {
      c.divisor = setuplinks::SoundPathFactor(trueDepth, beam->GetRefractedAngleValue());
      c.wedgeDelay = groupWedgeDelay + beam->GetDelayInWedgeValue();
    }
    contexts.push_back(c);
  }
  return contexts;
}

}  // namespace cscanbuilder

bool cscanbuilder_GateChanged(CCScanDataProcessorUltrasound::eGate& gate, ISetup* setup, IGroupUT* group,
                              unsigned long& groupIndex, cscanbuilder::StoredAScans* engine,
                              CAScanDataProcessorUltrasound* aScans, CCScanDataProcessorUltrasound* cScans) {
  // The cast makes a negative gate a very large number, so one comparison refuses values on both
  // sides of the range.
  if (static_cast<unsigned>(gate) > CCScanDataProcessorUltrasound::eGateB) return false;
  if (group == nullptr || engine == nullptr || aScans == nullptr || cScans == nullptr) return false;
  const std::vector<cscanbuilder::ContextSettings> contexts = cscanbuilder::ReadContextSettings(group, gate);
  if (contexts.empty()) return false;
  Wrapper()->ProgressDlg(AfxGetStaticModuleState(), IDS_PROCESSING_GATE_I + static_cast<UINT>(gate), 0, 100,
                         eMT_NONE);
  BoxProgress progress;
  try {
    // RebuildGate reports 100 itself before it returns true, so only the path of an exception has
    // to send it from here.
    return cscanbuilder::RebuildGate(gate, groupIndex, contexts, *engine, *aScans, *cScans, &progress);
  } catch (...) {
    progress.SetProgressPos(100);  // the box must not outlive the rebuild
    throw;
  }
}
