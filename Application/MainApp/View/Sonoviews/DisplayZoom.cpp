// The ultrasound view's part of the framework's zoom submenu: the gate zoom types locked while
// their gate follows another gate, the zoom values an encoder decides made read-only, amplitude
// axes zoomed in coarse steps, conventional setups zoomed on the scan of the list, and the TOFD
// ruler that follows a zoom of the ultrasound axis.
#include "Application/Foundation/Dialogkit/ShowFatalError.h"
#include "Application/MainApp/View/Sonoviews/CVQDUTViewClass.h"
#include "Application/MainApp/View/Sonoviews/ReadingHelpers.h"
#include "Application/MainApp/View/Sonoviews/ZoomScans.h"
#include "Application/Plotcore/ZoomManager.h"

using sonoviews::Required;

namespace {

constexpr WCHAR kSource[] = u"UTViewDisplayZoom";
// Axes of the scan graphics: the amplitude axis, the index and scan axes of the patch, and the
// ultrasound axis of a group.
constexpr uint32_t kAmplitudeAxis = 3000, kIndexAxis = 3004, kScanAxis = 3008, kUltrasoundAxis = 3010;
// For amplitude axes these two replace the step quantity and increment index that the caller asked
// for.
constexpr unsigned long kCoarseSteps = 2;
constexpr unsigned char kCoarseIndex = 1;

// A gate whose synchronisation value is anything but eGate_Invalid takes its position from another
// gate.
bool GateFollowsAGate(IGroupUTPtr group, uint16_t context, EGate gate) {
  return Required(Required(group->GetContextValue(context))->GetGateValue(gate))->GetSynchronisationValue() !=
         eGate_Invalid;
}

// The two gate zoom types: eZoomStartEndOnce belongs to gate A and eZoomStartEndOnceAgain to gate
// B, as the menu update below pairs them.
bool IsGateZoom(eZoomType type) { return type == eZoomStartEndOnce || type == eZoomStartEndOnceAgain; }

}  // namespace

// The framework's update runs first, since the locks and the selection below are applied to the
// type list it leaves behind.
void CVQDUTViewClass2::UpdateMenuDisplaySubMenu3(const bool& rebuild) {
  CVQDViewClass::UpdateMenuDisplaySubMenu3(rebuild);
  if (!IsZoomScanSelected()) return;
  const unsigned char group = GetCurrentGroupIndex();
  IGroupUTPtr g = Required(Group(group));
  const uint16_t context = GetCurrentContextIndex(group, false);
  // Entry 0 is gate A and entry 1 gate B; the loop and the final test below rely on this order.
  const bool locked[2] = {GateFollowsAGate(g, context, eGate_A), GateFollowsAGate(g, context, eGate_B)};
  CVQDControl* types = GetParamControl(1);
  if (!types) return;
  // Items are locked on a rebuild alone, while the selection is checked on every update. A
  // negative item means the type has no place in the list, so there is nothing to lock.
  if (rebuild) {
    for (int gate = 0; gate < 2; ++gate) {
      const int item = ZoomTypeToZoomTypeListIndex(gate == 0 ? eZoomStartEndOnce : eZoomStartEndOnceAgain);
      if (locked[gate] && item >= 0) types->LockListItem(static_cast<unsigned char>(item), eReadOnlyReason_None);
    }
  }
  eZoomType type = eZoomStartEnd;
  if (PlotcoreFailed(m_zoomManager->GetZoomType(type))) {
    ShowFatalError(kSource, __LINE__, nullptr);
    return;
  }
  // A gate zoom cannot stay selected once its gate follows another, so the list goes back to its
  // first item.
  if (IsGateZoom(type) && locked[type == eZoomStartEndOnce ? 0 : 1]) types->SetListSelection(0);
}

// Indexes 0 and 1 are the two zoom values of the X axis, 2 and 3 those of the Y axis. The
// framework sets the control up first, and its answer is returned whatever is decided here about
// read-only.
bool CVQDUTViewClass2::InitZoomParam(const unsigned char& index, CVQDControl* control) {
  const bool described = CVQDViewClass::InitZoomParam(index, control);
  if (!described || !IsZoomScanSelected() || IsAnalysis()) return described;
  eZoomType type = eZoomStartEnd;
  CZoomManager::SAxisZoomInfo info;
  const CGScan::eGraphicalAxisIndex axis = index < 2 ? CGScan::eXAxis : CGScan::eYAxis;
  if (PlotcoreFailed(m_zoomManager->GetZoomType(type)) || PlotcoreFailed(m_zoomManager->GetAxisZoomInfo(axis, info))) {
    ShowFatalError(kSource, __LINE__, nullptr);
    return described;
  }
  // Where an encoder drives the patch axis, the acquisition decides where the live zoom starts.
  const bool startOrCentre = type == eZoomStartRange || type == eZoomCentreRange;
  // With a start and end zoom the encoder fixes both values. With a start or centre plus a range
  // it fixes just the first, so for eZoomStartRange index 0 is locked and index 1, the range,
  // stays editable.
  const bool byScanEncoder =
      IsPatchAxisInEncoder(0) && ((type == eZoomStartEnd && index <= 1) || (startOrCentre && index == 0));
  const bool byIndexEncoder =
      IsPatchAxisInEncoder(1) && ((type == eZoomStartEnd && index >= 2) || (startOrCentre && index == 2));
  // The lock also needs the zoomed axis to be an axis of the patch; a zoom on the ultrasound axis
  // stays editable even with encoders on.
  if ((byScanEncoder || byIndexEncoder) && (info.axisId == kIndexAxis || info.axisId == kScanAxis))
    control->SetReadOnly(true, eReadOnlyReason_None);
  return described;
}

// Works out whether the edited control zooms an amplitude axis, then leaves the increments
// themselves to the framework with either the coarse or the given steps.
int CVQDUTViewClass2::UpdateParamZoomIncrements(CVQDControl* control, const bool& applyIndex, const double& resolution,
                                                const double& minimum, const double& maximum, unsigned long stepQty,
                                                unsigned char incrementIndex) {
  if (!control) return 0;
  bool coarse = false;
  CGScan* scan = nullptr;
  if (IsZoomScanSelected() && !PlotcoreFailed(m_zoomManager->GetScan(scan)) && scan) {
    // Parameters 2 and 3 hold the X axis values; any other control is taken as a Y axis one.
    const bool x = control == GetParamControl(2) || control == GetParamControl(3);
    CAxis* axis = scan->GetAxis(x ? CGScan::eXAxis : CGScan::eYAxis, 0);
    // An id of 0 stands for a missing axis and can never turn the coarse steps on.
    const uint32_t id = axis ? axis->GetRegisteredID() : 0;
    // The answer has three outcomes: negative is a failure, 0 is no and positive is yes. After a
    // failure the given steps are kept, unless the axis is kAmplitudeAxis itself.
    const int amplitude = sonoviews::IsComponentAmplitudeAxis(GetScanGraphics(), id);
    if (amplitude < 0) ShowFatalError(kSource, __LINE__, nullptr);
    coarse = id != 0 && (id == kAmplitudeAxis || amplitude > 0);
  }
  return CVQDViewClass::UpdateParamZoomIncrements(control, applyIndex, resolution, minimum, maximum,
                                                  coarse ? kCoarseSteps : stepQty, coarse ? kCoarseIndex : incrementIndex);
}

// Recomputes the TOFD axis and ruler after a zoom, but just for a calibrated TOFD group and when
// the zoomed axis is the ultrasound one. Other zooms leave both as they are.
void CVQDUTViewClass2::FollowZoomWithTOFDRuler(CGScan::eGraphicalAxisIndex axis) {
  const unsigned char group = GetCurrentGroupIndex();
  if (!IsCurrentGroupTOFD() || !Required(Group(group))->GetIsTOFDCalibratedValue()) return;
  CAxis* zoomed = nullptr;
  if (PlotcoreFailed(m_zoomManager->GetAxis(axis, zoomed)) || !zoomed) {
    ShowFatalError(kSource, __LINE__, nullptr);
    return;
  }
  if (zoomed->GetRegisteredID() != kUltrasoundAxis) return;
  ComputeTOFDAxis(group);
  ComputeTOFDRuler(group);
}

bool CVQDUTViewClass2::OnZoom1Event(const CGScan::eGraphicalAxisIndex& axis, const double& value, const uint32_t& scanId) {
  // A zoom the framework refuses changes nothing, so the ruler is left alone and the refusal is
  // passed on.
  if (!CVQDViewClass::OnZoom1Event(axis, value, scanId)) return false;
  FollowZoomWithTOFDRuler(axis);
  return true;
}

bool CVQDUTViewClass2::OnZoom2Event(const CGScan::eGraphicalAxisIndex& axis, const double& value, const uint32_t& scanId) {
  if (!CVQDViewClass::OnZoom2Event(axis, value, scanId)) return false;
  FollowZoomWithTOFDRuler(axis);
  return true;
}

// Handles the edit here when every group is conventional; a single group of another kind hands it
// to the framework instead.
long CVQDUTViewClass2::OnMenuDisplaySubMenu3TextChange(const unsigned char& kind) {
  for (unsigned char g = 0; g < GetGroupQty(); ++g) {
    if (!IsAConventionalUltrasoundGroup(g)) return CVQDViewClass::OnMenuDisplaySubMenu3TextChange(kind);
  }
  const int param = GetCurrentParam();
  CVQDControl* display = GetParamControl(0);
  CVQDControl* control = GetParamControl(param);
  // Parameters 0 and 1 are the scan list and the zoom type, so the zoom values start at 2. Nothing
  // is applied until the edit is accepted.
  if (kind != kEventAccept || param < 2 || !display || !control) return 1;
  // The scan comes from the list's selection, so the zoom reaches the scan chosen there.
  const uint32_t id = ZoomScanIndexToZoomScanIID(display->GetListSelection());
  const double value = control->GetDoubleValue();
  switch (param) {
    case 2: OnZoom1Event(CGScan::eXAxis, value, id); break;
    case 3: OnZoom2Event(CGScan::eXAxis, value, id); break;
    case 4: OnZoom1Event(CGScan::eYAxis, value, id); break;
    // Parameter 5, the second value of the Y axis, ends up here.
    default: OnZoom2Event(CGScan::eYAxis, value, id); break;
  }
  UpdateParam(false);
  return 1;
}
