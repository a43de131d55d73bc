// The gate mode of the phased-array groups: one set of gates for the whole group or one per law,
// chosen for group 0 in the Preferences menu and given to every other group; and the reference
// a gate's synchronisation gives the C-scan data.
#include "Application/Foundation/Dialogkit/ShowFatalError.h"
#include "Application/MainApp/View/Sonoviews/CVQDUTViewClass.h"
#include "Application/MainApp/View/Sonoviews/InspectionScans.h"

namespace {

constexpr WCHAR kSource[] = u"UTViewUtilities";
constexpr unsigned int kGateModeText = 6120, kByContextQuestion = 6121;
constexpr unsigned long kGateModeHelp = 10425;
constexpr int kGateModePosition = 4;

}  // namespace

// A full pass describes the control and then sets its value, while a plain pass sets the value
// alone. A group that is not phased-array gets an empty slot on the full pass and nothing on a
// plain one.
void CVQDUTViewClass2::UpdateMenu3SubMenu1Gate(const bool& full) {
  CVQDUTViewClass::UpdateParam(full);
  CVQDControl* control = GetParamControl(kGateModePosition);
  if (!IsAPhasedArrayGroup(GetCurrentGroupIndex())) {
    if (full) SetEmptyParam(control);
    return;
  }
  if (full) SetGateModeParam(control);
  UpdateGateModeParam(control);
}

void CVQDUTViewClass2::SetGateModeParam(CVQDControl* control) {
  if (control) control->SetControl(GetString(kGateModeText), kGateModeHelp);
}

// The value comes from group 0 whatever group is current, because the mode is kept equal over the
// groups. List entry 1 means one set of gates per law, entry 0 one set for the group.
void CVQDUTViewClass2::UpdateGateModeParam(CVQDControl* control) {
  IGroupUTPtr first = Group(0);
  if (control && first) control->SetListSelection(first->GetApplyGateParametersByContextValue() != 0 ? 1 : 0);
}

// Returns true in one case, when the user declines the question, and nothing has been written by
// then. Kind 0, a missing control or group and an unchanged mode all return false.
bool CVQDUTViewClass2::OnGateModeChange(CVQDControl* control, const unsigned char& kind) {
  if (kind == 0 || !control) return false;
  IGroupUTPtr first = Group(0);
  if (!first) return false;
  const bool byContext = control->GetListSelection() == 1;
  if (byContext && !AskYesNoText(GetString(kByContextQuestion))) return true;
  if ((first->GetApplyGateParametersByContextValue() != 0) == byContext) return false;
  if (FAILED(first->SetApplyGateParametersByContext(byContext ? 1 : 0))) ShowFatalError(kSource, __LINE__, nullptr);
  if (!SetScanGateEditionMode(byContext)) ShowFatalError(kSource, __LINE__, nullptr);
  // The new mode must already be stored in group 0 here: SetHXTIFFGate reads it and copies the
  // current law's gates to the other laws when it is 0.
  if (!byContext) SynchronizeGateFromGateMode(0);
  UpdateGateModeFromGroup0();
  return false;
}

bool CVQDUTViewClass2::SetScanGateEditionMode(const bool& byContext) {
  return sonoviews::SetScanGateEditionMode(m_scans, byContext ? 1 : 0);
}

void CVQDUTViewClass2::UpdateGateModeFromGroup0() {
  IGroupUTPtr first = Group(0);
  if (!first) return;
  const long mode = first->GetApplyGateParametersByContextValue();
  for (unsigned char g = 1; g < GetGroupQty(); ++g) {
    IGroupUTPtr group = Group(g);
    if (!group) continue;
    // The old mode has to be read before the next statement overwrites it. With mode 0, a group
    // that held 1 gets its laws aligned, and a group already at 0 is left as it is.
    const bool synchronise = mode == 0 && group->GetApplyGateParametersByContextValue() != 0;
    if (FAILED(group->SetApplyGateParametersByContext(mode))) ShowFatalError(kSource, __LINE__, nullptr);
    if (synchronise) SynchronizeGateFromGateMode(g);
  }
}

void CVQDUTViewClass2::SynchronizeGateFromGateMode(const unsigned char& group) {
  if (group >= kMaxGroups) return;
  const EGuiGate current = m_selectedGate[group];
  // Gates I, A and B made current in turn.
  for (EGuiGate gate : {eGuiGate_I, eGuiGate_A, eGuiGate_B}) {
    m_selectedGate[group] = gate;
    SetHXTIFFGate(group);
  }
  // The gate selected in the Gate submenu is put back, so aligning the laws does not change what
  // the user is editing.
  m_selectedGate[group] = current;
}

CCScanDataProcessorUltrasound::SReferenceSource CVQDUTViewClass2::GetGateSynchronisation(IVqdUT_Context* context,
                                                                                        const int& gate) {
  using P = CCScanDataProcessorUltrasound;
  // The starting value stands for no reference. It is returned unchanged for a null context or a
  // gate whose synchronisation is eGate_Invalid.
  P::SReferenceSource source{0, P::eNoGate, P::eNoMeasurement};
  if (!context) return source;
  IVqdUT_ContextPtr c(context);
  const EGate synchronisation = c->GetGateValue(static_cast<ULONG>(gate))->GetSynchronisationValue();
  if (synchronisation == eGate_Invalid) return source;
  source.synchronized = 1;
  if (synchronisation == eGate_I) source.gate = P::eGateI;
  if (synchronisation == eGate_A) source.gate = P::eGateA;
  if (synchronisation < eGate_I || synchronisation > eGate_B) return source;
  // The detection read is that of the reference gate, not of the gate asked about. If B follows A
  // and A has mode 1, the result is synchronized 1, eGateA and eEdge.
  const EGateMeasurementMode mode = c->GetGateValue(static_cast<ULONG>(synchronisation))->GetMeasurementModeValue();
  source.measurement = mode == 0 ? P::ePeak : mode == 1 ? P::eEdge : P::eNoMeasurement;
  return source;
}
