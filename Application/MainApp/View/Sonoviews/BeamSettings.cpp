// The Beam submenu's place and direction of the beam: its scan and index offsets on the part, its
// refracted angle and (shown only) its skew; the offsets and the angle reach the groups of a
// multi-group link in the conventional view, and the angle makes the focal laws again.
#include <cmath>

#include "Application/Acqengine/CAcquisition.h"
#include "Application/Foundation/Dialogkit/CMessagesWrapper.h"
#include "Application/MainApp/View/Sonoviews/CVQDUTViewClass.h"
#include "Application/MainApp/View/Sonoviews/WaitBox.h"
#include "Application/Plotcore/GViewScans.h"
#include "System/Interface/Setuplinks/CUTDrvLink.h"

namespace {

// Values go from the setup to the controls and back through a small set of readers and writers.
// Offsets are held in metres and scaled by the distance factor for display; the beam's exit is
// worked out from the probe's place, so writing an offset moves the probe. A change first asks
// BeamLinkedGroups which groups it reaches, then writes their contexts, and sends the focal laws
// once for the whole range. An angle change does more: it stops the acquisition, hides the scans,
// writes, rebuilds the converters, redraws, and then shows and restarts in that order.
constexpr unsigned int kScanOffsetText = 5277, kIndexOffsetText = 5279, kAngleText = 5216, kSkewText = 5772;
constexpr unsigned long kScanOffsetHelp = 10249, kIndexOffsetHelp = 10250, kAngleHelp = 10251, kSkewHelp = 10252;
constexpr double kTolerance = 5e-10;
// The angle and skew lists' fixed items; the last item of each is the user's.
constexpr double kAngles[] = {0.0, 30.0, 45.0, 60.0, 70.0};
constexpr double kSkews[] = {0.0, 90.0, 180.0, 270.0};

// Decides both whether a value is a listed item and whether a new angle is a change at all:
// 45.0000000001 counts as 45, while 45.000000001 does not.
bool Near(double a, double b) { return std::fabs(a - b) < kTolerance; }

// The listed item of a value, else the user's item (the last) holding it.
template <size_t N>
void SelectListedOrUser(CVQDControl* control, const double (&listed)[N], double value) {
  // With kAngles, 45 selects item 2. An angle of 50 matches nothing and falls through to item 5,
  // the user's.
  for (size_t i = 0; i < N; ++i) {
    if (!Near(listed[i], value)) continue;
    control->SetListSelection(static_cast<unsigned char>(i));
    return;
  }
  // The value is put in the user's item before that item is selected, so the selection shows the
  // new value at once.
  control->SetValue(value, static_cast<unsigned char>(N));
  control->SetListSelection(static_cast<unsigned char>(N));
}

// The beam of a context of a group of the setup; null without the group, context or beam.
IVqdUT_BeamPtr BeamOf(IHXTIFF50* root, unsigned char group, unsigned short context) {
  // Both indices are checked before they are used, and a COM error also ends as null, so callers
  // have a single case to test.
  try {
    if (!root || group >= root->GetSetupGroupValue()->GetGroupUTQtyValue()) return nullptr;
    IGroupUTPtr g = root->GetGroupUTPointerValue(group);
    if (!g || context >= g->GetContextQtyValue()) return nullptr;
    return g->GetContextValue(context)->GetBeamGroupValue();
  } catch (const _com_error&) {
    return nullptr;
  }
}

}  // namespace

// The beam's exit point on the part: the group's probe place plus the beam's own offsets turned
// by the probe's skew.
bool CVQDUTViewClass::GetBeamExitOnPart(const unsigned char& group, const unsigned short& context, double& scan,
                                        double& index) {
  // Callers must test the result before they use scan and index, which may not have been set when
  // it is false.
  IGroupUTPtr g = Group(group);
  if (!g || context >= g->GetContextQtyValue()) return false;
  try {
    IVqdUT_BeamPtr beam = g->GetContextValue(context)->GetBeamGroupValue();
    if (!beam) return false;
    ConvertProbePositionToPatchPosition(beam->GetPrimaryOffsetValue(), beam->GetSecondaryOffsetCenteredValue(),
                                        g->GetInterfaceScanOffsetValue(), g->GetInterfaceIndexOffsetValue(),
                                        g->GetInterfaceSkewAngleValue(), scan, index);
    return true;
  } catch (const _com_error&) {
    return false;
  }
}

// The conversion yields both axes together, so the one not asked for goes into a local and is
// dropped.
bool CVQDUTViewClass::GetBeamScanOffset(const unsigned char& group, const unsigned short& context, double& metres) {
  double index = 0;
  return GetBeamExitOnPart(group, context, metres, index);
}

bool CVQDUTViewClass::GetBeamIndexOffset(const unsigned char& group, const unsigned short& context, double& metres) {
  double scan = 0;
  return GetBeamExitOnPart(group, context, scan, metres);
}

// The probe moves so that the beam's exit is where it is asked; the beam stays where it is under
// the probe.
bool CVQDUTViewClass::SetBeamScanOffset(const unsigned char& group, const unsigned short& context,
                                        const double& metres) {
  // The probe's offset belongs to the group, so this shifts the exit of every context in it, not
  // just the one named.
  double scan = 0, index = 0;
  IGroupUTPtr g = Group(group);
  if (!g || !GetBeamExitOnPart(group, context, scan, index)) return false;
  // Moves the probe by the difference between the asked and the present exit: probe at 0.10, exit
  // at 0.12 and 0.15 asked give 0.13, a move of 0.03.
  return SUCCEEDED(g->SetInterfaceScanOffset(g->GetInterfaceScanOffsetValue() + metres - scan));
}

bool CVQDUTViewClass::SetBeamIndexOffset(const unsigned char& group, const unsigned short& context,
                                         const double& metres) {
  double scan = 0, index = 0;
  IGroupUTPtr g = Group(group);
  if (!g || !GetBeamExitOnPart(group, context, scan, index)) return false;
  // The same correction along the index axis; the scan place read above is not used.
  return SUCCEEDED(g->SetInterfaceIndexOffset(g->GetInterfaceIndexOffsetValue() + metres - index));
}

// Reads from the root it is given, not from the view's current group. When it returns false, angle
// keeps the caller's value.
bool CVQDUTViewClass::GetBeamRefractedAngle(IHXTIFF50* root, const unsigned char& group, const unsigned short& context,
                                            double& angle) {
  IVqdUT_BeamPtr beam = BeamOf(root, group, context);
  if (!beam) return false;
  angle = beam->GetRefractedAngleValue();
  return true;
}

bool CVQDUTViewClass::GetBeamSkewAngle(IHXTIFF50* root, const unsigned char& group, const unsigned short& context,
                                       double& angle) {
  IVqdUT_BeamPtr beam = BeamOf(root, group, context);
  if (!beam) return false;
  angle = beam->GetSkewAngleValue();
  return true;
}

bool CVQDUTViewClass::GetCurrentBeamRefractedAngle(IHXTIFF50* root, const unsigned char& group, double& angle) {
  try {
    if (!root || group >= root->GetSetupGroupValue()->GetGroupUTQtyValue()) return false;
    // The context is the one the setup holds as current for the group, so the caller need not know
    // it.
    return GetBeamRefractedAngle(root, group, root->GetGroupUTPointerValue(group)->GetCurrentContextValue(), angle);
  } catch (const _com_error&) {
    return false;
  }
}

// Returns true when the change must reach every context of groups first to last, and false when
// only the current context of the current group changes. Both bounds are set to the current group
// before any return, so callers can loop over them in either case.
bool CVQDUTViewClass2::BeamLinkedGroups(const bool& angle, unsigned char& first, unsigned char& last) {
  const unsigned char group = GetCurrentGroupIndex();
  first = last = group;
  IGroupUTPtr g = Group(group);
  // The array view changes its own group alone.
  if (!g || !m_drvLink || GetApplicationMode() == 1) return false;
  const eGroupLink link = g->GetGroupLinkValue();
  bool linked = false;
  // For the angle, any link other than off counts. The offsets are narrower, because a first group
  // followed by a multi-probe group is not treated as linked; a first group with no group after it
  // is.
  if (angle) {
    linked = link != eGroupLinkOff;
  } else if (link == eGroupLinkMultiGain || link == eGroupLinkMultiGate) {
    linked = true;
  } else if (link == eGroupLinkFirstInMultiGroup) {
    IGroupUTPtr next = group + 1 < GetGroupQty() ? Group(group + 1) : nullptr;
    linked = !next || next->GetGroupLinkValue() != eGroupLinkMultiProbe;
  }
  if (!linked) return false;
  // The bounds start as the group itself, so the range stays at that one group if the link leaves
  // them alone.
  BYTE from = group, to = group;
  m_drvLink->GetGroupIndexDependingOnLink(group, from, to);
  first = from;
  last = to;
  return true;
}

static void DescribeOffsetControl(CVQDControl* control, unsigned int text, unsigned long help, bool inch,
                                  bool readOnly) {
  control->SetControl(CVQDUTViewClass::GetString(text), help);
  double steps[] = {1, 0.1, 0.01, 0.001};
  // The step count follows the decimals shown: inches use all four steps down to 0.001,
  // millimetres stop at 0.01.
  control->SetSteps(inch ? 4 : 3, steps);
  control->SetDecimalQty(inch ? 3 : 2);
  control->SetUnitString(inch ? u"in" : u"mm");
  if (readOnly) control->SetReadOnly(true, eReadOnlyReason_None);
}

// With a wedge selected the offset is shown but cannot be edited.
void CVQDUTViewClass2::SetControlBeamScanOffset(CVQDControl* control) {
  if (control) DescribeOffsetControl(control, kScanOffsetText, kScanOffsetHelp, IsInchDisplay(), IsAWedgeSelected());
}

void CVQDUTViewClass2::SetControlBeamIndexOffset(CVQDControl* control) {
  if (control) DescribeOffsetControl(control, kIndexOffsetText, kIndexOffsetHelp, IsInchDisplay(), IsAWedgeSelected());
}

void CVQDUTViewClass2::UpdateControlBeamScanOffset(CVQDControl* control) {
  const unsigned char group = GetCurrentGroupIndex();
  double metres = 0;
  if (!control) return;
  // On failure the control keeps the value it had. Otherwise metres are scaled for display: with a
  // factor of 1000, 0.012 shows as 12.
  if (!GetBeamScanOffset(group, GetCurrentContextIndex(group, false), metres)) return ReportSettingFailure(__LINE__);
  control->SetValue(metres * GetDistanceFactor());
}

void CVQDUTViewClass2::UpdateControlBeamIndexOffset(CVQDControl* control) {
  const unsigned char group = GetCurrentGroupIndex();
  double metres = 0;
  if (!control) return;
  if (!GetBeamIndexOffset(group, GetCurrentContextIndex(group, false), metres)) return ReportSettingFailure(__LINE__);
  control->SetValue(metres * GetDistanceFactor());
}

void CVQDUTViewClass2::SetControlBeamAngle(CVQDControl* control) {
  const unsigned char group = GetCurrentGroupIndex();
  IGroupUTPtr g = Group(group);
  if (!control || !g) return;
  control->SetControl(GetString(kAngleText), kAngleHelp);
  double steps[] = {0.1, 1, 10};
  // The range stops short of 90 degrees on both sides, where the beam would run along the surface.
  control->InitControl(-89.9, 89.9, 3, steps, 1, 1, CString());
  // UTBeamAngleChange does not test these conditions itself, so any new caller of it has to.
  if (IsAWedgeSelected() || IsAPhasedArrayGroup(group) || IsAnalysis() ||
      g->GetAScanSynchronisationValue() == eAScanSynchronisation_IPosition)
    control->SetReadOnly(true, eReadOnlyReason_None);
}

void CVQDUTViewClass2::UpdateControlBeamAngle(CVQDControl* control) {
  const unsigned char group = GetCurrentGroupIndex();
  double angle = 0;
  // Unlike the offsets, an angle that cannot be read is not reported; the control just stays as it
  // was.
  if (control && GetBeamRefractedAngle(GetInspectionFile(), group, GetCurrentContextIndex(group, false), angle))
    SelectListedOrUser(control, kAngles, angle);
}

void CVQDUTViewClass2::SetControlBeamSkew(CVQDControl* control) {
  if (!control) return;
  control->SetControl(GetString(kSkewText), kSkewHelp);
  control->SetCharMode(2);
  control->SetMinValue(0.0);
  control->SetMaxValue(359.9);
  // The skew is the probe's, set on the Probe/Part menu.
  control->SetReadOnly(true, eReadOnlyReason_None);
}

void CVQDUTViewClass2::UpdateControlBeamSkew(CVQDControl* control) {
  const unsigned char group = GetCurrentGroupIndex();
  double skew = 0;
  if (control && GetBeamSkewAngle(GetInspectionFile(), group, GetCurrentContextIndex(group, false), skew))
    SelectListedOrUser(control, kSkews, skew);
}

void CVQDUTViewClass2::OnUTBeamScanOffsetChange(const unsigned char& kind, CVQDControl* control) {
  // Kind 0 is ignored. Other kinds write the offset at once, but only an accepted one sends the
  // focal laws, so they are not sent again at each step of an edit.
  if (kind == 0 || !control) return;
  if (UTBeamScanOffsetLink(control->GetDoubleValue(VQD_SELECTED_ITEM), kind == kEventAccept)) UpdateParam(false);
}

void CVQDUTViewClass2::OnUTBeamIndexOffsetChange(const unsigned char& kind, CVQDControl* control) {
  if (kind == 0 || !control) return;
  if (UTBeamIndexOffsetLink(control->GetDoubleValue(VQD_SELECTED_ITEM), kind == kEventAccept)) UpdateParam(false);
}

bool CVQDUTViewClass2::UTBeamOffsetLink(const bool& scanAxis, const double& displayValue, const bool& sendLaws) {
  try {
    const double factor = GetDistanceFactor();
    // Written this way round so that zero, negative and NaN factors are all refused before the
    // divisions below.
    if (!(factor > 0)) return false;
    unsigned char first = 0, last = 0;
    const bool linked = BeamLinkedGroups(false, first, last);
    // The counter is wider than the bounds: an unsigned char could never pass a last of 255, and
    // the loop would not end.
    for (unsigned int group = first; group <= last; ++group) {
      const auto g8 = static_cast<unsigned char>(group);
      IGroupUTPtr g = Group(g8);
      if (!g) continue;
      const unsigned long contexts = g->GetContextQtyValue();
      for (unsigned long c = 0; c < contexts; ++c) {
        const auto context = static_cast<unsigned short>(c);
        // Without a link only the current context is written; with one, every context of each
        // group in the range is.
        if (!linked && context != GetCurrentContextIndex(g8, false)) continue;
        const bool written = scanAxis ? SetBeamScanOffset(g8, context, displayValue / factor)
                                      : SetBeamIndexOffset(g8, context, displayValue / factor);
        // A failed write is reported and the loop goes on with the remaining contexts.
        if (!written) ReportSettingFailure(__LINE__);
      }
    }
    if (sendLaws) SendFocalLawToDSP(first, last);
  } catch (const _com_error&) {
    ReportSettingFailure(__LINE__);
  }
  return false;
}

bool CVQDUTViewClass2::UTBeamScanOffsetLink(const double& displayValue, const bool& sendLaws) {
  return UTBeamOffsetLink(true, displayValue, sendLaws);
}

bool CVQDUTViewClass2::UTBeamIndexOffsetLink(const double& displayValue, const bool& sendLaws) {
  return UTBeamOffsetLink(false, displayValue, sendLaws);
}

void CVQDUTViewClass2::OnBeamAngleSelectionChange(const unsigned char& kind, CVQDControl* control) {
  // Acts only on an accepted value, since each angle change stops the acquisition and rebuilds the
  // display.
  if (kind == kEventAccept && control) UTBeamAngleChange(control->GetDoubleValue(VQD_SELECTED_ITEM));
}

void CVQDUTViewClass2::UTBeamAngleChange(double degrees) {
  try {
    const unsigned char group = GetCurrentGroupIndex();
    IGroupUTPtr g = Group(group);
    if (!g) return;
    if (IsAConventionalUltrasoundGroup(group) && !AskBeforeLostIndicationTable()) return;
    double angle = 0;
    // Leaves while nothing has been stopped or hidden yet, so an unreadable or unchanged angle has
    // nothing to undo.
    if (!GetBeamRefractedAngle(GetInspectionFile(), group, GetCurrentContextIndex(group, false), angle) ||
        Near(angle, degrees))
      return;
    sonoviews::CWaitBox wait;
    // The result is kept for RestartAcquisitionAfterChange at the end, which needs to know what
    // was done here.
    const bool stopped = StopAcquisitionForChange();
    if (m_scans && m_scans->ShowGDI(false) < 0) ReportSettingFailure(__LINE__);
    {
      // Lives only for the inner block, so the suspension ends before the scans are shown and the
      // acquisition restarts.
      CSizingCurveSuspension curves(*this);
      unsigned char first = 0, last = 0;
      const bool linked = BeamLinkedGroups(true, first, last);
      for (unsigned int each = first; each <= last; ++each) {
        const auto g8 = static_cast<unsigned char>(each);
        IGroupUTPtr l = Group(g8);
        if (!l) continue;
        for (unsigned long c = 0; c < l->GetContextQtyValue(); ++c) {
          if (!linked && c != GetCurrentContextIndex(g8, false)) continue;
          if (FAILED(l->GetContextValue(c)->GetBeamGroupValue()->SetRefractedAngle(degrees)))
            ReportSettingFailure(__LINE__);
        }
        // Runs once per group, after its contexts have been given the new angle.
        UpdateDataGroupName(g8);
        SetAllGateStartAndWidthWithHXTIFF(g8);
      }
      // The converters follow the angle (true depth), and the scans with them.
      ChangeUltrasoundConverter();
      // A second pass over the groups, because the redraw has to come after all angles are written
      // and the converters are changed.
      for (unsigned int each = first; each <= last; ++each) UpdateGDIGroupFromHXTIFF(static_cast<unsigned char>(each));
      SendFocalLawToDSP(first, last);
    }
    if (m_scans && m_scans->ShowGDI(true) < 0) ReportSettingFailure(__LINE__);
    RestartAcquisitionAfterChange(stopped);
  } catch (const _com_error&) {
    ReportSettingFailure(__LINE__);
  }
}

void CVQDUTViewClass2::UTBeamSkewAngleChange(double degrees) {
  try {
    const unsigned char group = GetCurrentGroupIndex();
    IGroupUTPtr g = Group(group);
    if (!g) return;
    // The skew goes to every context of the current group and is not spread over linked groups.
    // The first failure ends the method: if context 2 fails, contexts 0 and 1 keep the new skew
    // and the axis limits are not updated.
    for (unsigned long c = 0; c < g->GetContextQtyValue(); ++c) {
      IVqdUT_ContextPtr context = g->GetContextValue(c);
      IVqdUT_BeamPtr beam = context ? context->GetBeamGroupValue() : nullptr;
      if (!beam || FAILED(beam->SetSkewAngle(degrees))) return ReportSettingFailure(__LINE__);
    }
    UpdateProbeAxisLimitsAndSScanCursor(group);
  } catch (const _com_error&) {
    ReportSettingFailure(__LINE__);
  }
}
