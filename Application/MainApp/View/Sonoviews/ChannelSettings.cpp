// The pulser and receiver channels of the UT Settings menu and the transmit/receive mode: the
// channel controls (a list of the channel numbers, or an edit past eight channels), and the
// re-configuration of a group whose mode changes, TOFD's above all.
#include <cmath>
#include <vector>

#include "Application/Foundation/Dialogkit/ShowFatalError.h"
#include "Application/MainApp/View/Sonoviews/CVQDUTViewClass.h"
#include "Application/Plotcore/GViewScans.h"
#include "System/Interface/Setuplinks/CUTDrvLink.h"
#include "System/Interface/Setuplinks/CUTLimitsSource.h"

namespace {

// Source name that goes with the line number into ShowFatalError.
constexpr WCHAR kSource[] = u"UTViewUT";
constexpr unsigned int kPulserText = 5707, kReceiverText = 5708, kLimitsText = 5848, kTxRxText = 5201,
                       kSkewChangedText = 5375;
constexpr unsigned long kPulserHelp = 10258, kReceiverHelp = 10257, kTxRxHelp = 10237;
// Up to eight channels are a list, more an edit.
constexpr unsigned long kLargestChannelList = 8;
// Absolute difference below which Near takes two offsets or angles as equal, so that rounding
// alone does not count as a moved probe.
constexpr double kTolerance = 5e-10;
// Upper bound for the point quantity that is worked out from the range on entering TOFD.
constexpr unsigned long kTOFDLargestPoints = 8192;

// Text ids for one transmit/receive mode: its caption in the list and the detail shown with it.
struct SModeItem {
  VqdUTReceiver_enumMode mode;
  unsigned int caption, detail;
};
// SetTxRxModeControl looks rows up by mode, so their order here is free. Each mode that
// GetDisplayedTxRxModes can return needs a row: without one its caption would be skipped and the
// later captions would no longer line up with their item data.
constexpr SModeItem kModeItems[] = {{VqdUTReceiver_MODE_PC, 5202, 5102},
                                    {VqdUTReceiver_MODE_PE, 5204, 5103},
                                    {VqdUTReceiver_MODE_TT, 5207, 5104},
                                    {VqdUTReceiver_MODE_TOFD, 5208, 5105}};

bool Near(double a, double b) { return std::fabs(a - b) < kTolerance; }

}  // namespace

// Zero stands for both a missing limits source and a failed query. SetPulserReceiverControl then
// empties the control, and UpdateTxRxModeDependentParams leaves the receiver alone.
unsigned long CVQDUTViewClass2::GetPulserChannelQty() {
  DWORD pulsers = 0, receivers = 0;
  return m_utLimits && m_utLimits->GetChannelCounts(pulsers, receivers) ? pulsers : 0;
}

unsigned long CVQDUTViewClass2::GetReceiverChannelQty() {
  DWORD pulsers = 0, receivers = 0;
  return m_utLimits && m_utLimits->GetChannelCounts(pulsers, receivers) ? receivers : 0;
}

// The text takes two numbers, the lowest channel, which is fixed at 1, and the highest.
CString CVQDUTViewClass2::GetPulserReceiverLimitsString(const unsigned long& limit) {
  CString text;
  text.Format(static_cast<LPCTSTR>(GetString(kLimitsText)), 1, static_cast<int>(limit));
  return text;
}

// Application mode 0 locks the channels for every group, mode 1 frees them for conventional groups
// only, and other modes leave them free.
bool CVQDUTViewClass2::IsPulserReceiverControlEditable() {
  switch (GetApplicationMode()) {
    case 0: return false;
    case 1: return IsAConventionalUltrasoundGroup(GetCurrentGroupIndex());
    default: return true;
  }
}

// Builds the control that the pulser and the receiver share. With a limit of 8 it is a list
// reading 1 to 8; with 16 it is an edit bounded by 1 and 16. UpdatePulserReceiverControl later
// looks at the control's type to know which of the two it got.
void CVQDUTViewClass2::SetPulserReceiverControl(CVQDControl* control, const CString& caption,
                                                const unsigned long& limit, const unsigned long& helpId) {
  if (!control) return;
  // A module without conventional channels has nothing to choose.
  if (limit == 0) return SetEmptyParam(control);
  const bool list = limit <= kLargestChannelList;
  // The digit after the caption picks the kind of control, 2 for the list and 1 for the edit, so
  // it has to agree with the branch taken below.
  control->SetControl(caption + u":," + (list ? u"2" : u"1"), helpId);
  if (list) {
    std::vector<CString> items;
    for (unsigned long i = 0; i < limit; ++i) {
      CString item;
      // List positions count from 0 and the captions from 1: the item at position 0 reads "1".
      item.Format(u"%d", static_cast<int>(i + 1));
      items.push_back(item);
    }
    control->SetListItems(items.data(), static_cast<unsigned char>(items.size()));
  } else {
    control->SetCharMode(4);
    control->SetMinValue(1ul);
    control->SetMaxValue(limit);
    control->SetUnitString(GetPulserReceiverLimitsString(limit));
  }
  // Comes after the control is described, so the channel can still be read where it may not be
  // changed, as in analysis.
  if (!IsPulserReceiverControlEditable() || IsAnalysis()) control->SetReadOnly(true, eReadOnlyReason_None);
}

void CVQDUTViewClass2::SetPulserControl(CVQDControl* control) {
  SetPulserReceiverControl(control, GetString(kPulserText), GetPulserChannelQty(), kPulserHelp);
}

void CVQDUTViewClass2::SetReceiverControl(CVQDControl* control) {
  SetPulserReceiverControl(control, GetString(kReceiverText), GetReceiverChannelQty(), kReceiverHelp);
}

// Touches the value alone and relies on SetPulserReceiverControl having described the control
// before. A control that was emptied is neither a list nor an edit and is left as it is.
void CVQDUTViewClass2::UpdatePulserReceiverControl(CVQDControl* control, const unsigned char& value) {
  if (!control) return;
  if (control->GetType() == eType_List) return control->SetListSelection(value);
  if (control->GetType() == eType_Edit) control->SetValue(static_cast<unsigned long>(value));
}

void CVQDUTViewClass2::UpdatePulserControl(CVQDControl* control) {
  const unsigned char group = GetCurrentGroupIndex();
  IGroupUTPtr g = Group(group);
  if (!control || !g) return;
  UpdatePulserReceiverControl(control, g->GetContextValue(GetCurrentContextIndex(group, false))->GetProbePulserValue());
}

void CVQDUTViewClass2::UpdateReceiverControl(CVQDControl* control) {
  const unsigned char group = GetCurrentGroupIndex();
  IGroupUTPtr g = Group(group);
  if (!control || !g) return;
  IVqdUT_ContextPtr context = g->GetContextValue(GetCurrentContextIndex(group, false));
  const bool pulseEcho = g->GetProbeModeValue() == VqdUTReceiver_MODE_PE;
  if (control->GetType() == eType_List) {
    // Outside pulse-echo the receiver is another channel than the pulser.
    const unsigned char pulser = context->GetProbePulserValue();
    // All items are unlocked first because the pulser may have changed since the last update, and
    // its former channel would otherwise stay locked.
    for (unsigned char i = 0; i < control->GetListItemQuantity(); ++i) control->UnLockListItem(i, eReadOnlyReason_None);
    // The comparison with the item quantity keeps a pulser number beyond the list from being used
    // as a position.
    if (!pulseEcho && pulser < control->GetListItemQuantity()) control->LockListItem(pulser, eReadOnlyReason_None);
  }
  UpdatePulserReceiverControl(control, context->GetProbeReceiverValue());
  // In pulse-echo the receiver follows the pulser.
  if (pulseEcho) control->SetReadOnly(true, eReadOnlyReason_None);
}

// Reacts to an accepted choice only. The menu is updated when SetProbePulser reports true, so a
// refused channel causes no update.
void CVQDUTViewClass2::OnPulserSelectionChange(const unsigned char& kind, CVQDControl* control) {
  if (kind != kEventAccept || !control) return;
  if (SetProbePulser(GetCurrentGroupIndex(), control->GetListSelection())) UpdateParam(false);
}

void CVQDUTViewClass2::OnPulserTextChange(const unsigned char& kind, CVQDControl* control) {
  if (kind != kEventAccept || !control) return;
  if (SetProbePulser(GetCurrentGroupIndex(), static_cast<unsigned char>(control->GetULongValue()))) UpdateParam(false);
}

void CVQDUTViewClass2::OnReceiverSelectionChange(const unsigned char& kind, CVQDControl* control) {
  if (kind != kEventAccept || !control) return;
  if (SetProbeReceiver(GetCurrentGroupIndex(), control->GetListSelection())) UpdateParam(false);
}

void CVQDUTViewClass2::OnReceiverTextChange(const unsigned char& kind, CVQDControl* control) {
  if (kind != kEventAccept || !control) return;
  if (SetProbeReceiver(GetCurrentGroupIndex(), static_cast<unsigned char>(control->GetULongValue())))
    UpdateParam(false);
}

// Leaves at once when the path is already set, which lets UpdateTxRxModeDependentParams call it
// freely. The path is stored before the converter and the axis are renewed, and a failed store
// stops before either of them.
void CVQDUTViewClass::UTAxisPathChange(const ePathID& path, const unsigned char& group) {
  IGroupUTPtr g = Group(group);
  if (!g || g->GetSoundPathValue() == path) return;
  if (FAILED(g->SetSoundPath(path))) return ShowFatalError(kSource, __LINE__, nullptr);
  ChangeUltrasoundConverter();
  UpdateGDIUSoundAxisFromHXTIFF(group, true);
}

// True means that a new position was stored, and the TOFD set-up uses that to decide whether the
// focal law is sent. False covers an unchanged position, a missing group and a refused value.
bool CVQDUTViewClass::UTProbePositionChange(const unsigned char& group, const double& scanOffset,
                                            const double& indexOffset, const double& skew) {
  IGroupUTPtr g = Group(group);
  if (!g) return false;
  const bool changed = !Near(g->GetInterfaceScanOffsetValue(), scanOffset) ||
                       !Near(g->GetInterfaceIndexOffsetValue(), indexOffset) ||
                       !Near(g->GetInterfaceSkewAngleValue(), skew);
  if (!changed) return false;
  if (FAILED(g->SetInterfaceScanOffset(scanOffset)) || FAILED(g->SetInterfaceIndexOffset(indexOffset)) ||
      FAILED(g->SetInterfaceSkewAngle(skew))) {
    ShowFatalError(kSource, __LINE__, nullptr);
    return false;
  }
  return true;
}

// The modes in the order the list shows them. TOFD is offered to groups that are not phased arrays
// only.
std::vector<VqdUTReceiver_enumMode> CVQDUTViewClass2::GetDisplayedTxRxModes() {
  std::vector<VqdUTReceiver_enumMode> modes = {VqdUTReceiver_MODE_PC, VqdUTReceiver_MODE_PE, VqdUTReceiver_MODE_TT};
  if (!IsAPhasedArrayGroup(GetCurrentGroupIndex())) modes.push_back(VqdUTReceiver_MODE_TOFD);
  return modes;
}

void CVQDUTViewClass2::SetTxRxModeControl(CVQDControl* control) {
  const unsigned char group = GetCurrentGroupIndex();
  IGroupUTPtr g = Group(group);
  if (!control || !g) return;
  control->SetControl(GetString(kTxRxText), kTxRxHelp);
  const std::vector<VqdUTReceiver_enumMode> modes = GetDisplayedTxRxModes();
  std::vector<CString> captions, details;
  for (VqdUTReceiver_enumMode mode : modes) {
    for (const SModeItem& item : kModeItems) {
      if (item.mode != mode) continue;
      captions.push_back(GetString(item.caption));
      details.push_back(GetString(item.detail));
    }
  }
  control->SetListItems(captions.data(), static_cast<unsigned char>(captions.size()));
  control->SetListDetail(details.data(), static_cast<unsigned char>(details.size()));
  // The mode is attached to its item so that the locks below can name a mode instead of a
  // position.
  for (size_t i = 0; i < modes.size(); ++i) control->SetListItemData(static_cast<unsigned char>(i), modes[i]);
  if (IsAPhasedArrayGroup(group)) {
    IVqdUT_ContextPtr context = g->GetContextValue(GetCurrentContextIndex(group, false));
    // An array whose receiving element does not receive has no mode to choose.
    if (context->GetBeamGroupValue()->GetReceiverModeValue(context->GetProbeReceiverValue()) == 0)
      control->EnableControl(0);
    else
      control->LockListItemData(VqdUTReceiver_MODE_PC, eReadOnlyReason_None);
    control->LockListItemData(VqdUTReceiver_MODE_TT, eReadOnlyReason_None);
  }
  // A helicoidal scan rules TOFD out; the item stays visible but locked. Without an inspection
  // file the check is skipped.
  IHXTIFF50Ptr file = GetInspectionFile();
  if (file && file->GetPatchPointerValue()->GetInspectionTypeValue() == eInspectionType_HelicoidalScan)
    control->LockListItemData(VqdUTReceiver_MODE_TOFD, eReadOnlyReason_None);
  if (IsAnalysis()) control->SetReadOnly(true, eReadOnlyReason_None);
}

void CVQDUTViewClass2::UpdateTxRxModeControl(CVQDControl* control) {
  IGroupUTPtr g = Group(GetCurrentGroupIndex());
  // The mode's own number is handed over as the selection, and OnTxRxModeSelectionChange casts the
  // selection back to a mode. The two have to change together, and the order in
  // GetDisplayedTxRxModes matters to both.
  if (control && g) control->SetListSelection(static_cast<unsigned char>(g->GetProbeModeValue()));
}

void CVQDUTViewClass2::OnTxRxModeSelectionChange(const unsigned char& kind, CVQDControl* control) {
  if (kind != kEventAccept || !control) return;
  const unsigned char group = GetCurrentGroupIndex();
  SetProbeMode(static_cast<VqdUTReceiver_enumMode>(control->GetListSelection()), group);
  // The mode is read again from the group instead of from the control, because the user may have
  // refused the change or the driver may have applied another mode.
  IGroupUTPtr g = Group(group);
  if (g && g->GetProbeModeValue() == VqdUTReceiver_MODE_PE)
    SetProbeReceiver(group, g->GetContextValue(GetCurrentContextIndex(group, false))->GetProbePulserValue());
  UpdateParam(true);
}

// Changes the mode of a group through the driver and then adapts every group linked with it. The
// result is 1 only when the driver applied another mode than the one asked for. An unchanged mode,
// a missing group or driver link and a refusal by the user all give 0.
int CVQDUTViewClass2::SetProbeMode(const VqdUTReceiver_enumMode& mode, const unsigned char& group) {
  int result = 0;
  try {
    IGroupUTPtr g = Group(group);
    if (!g || !m_drvLink) return 0;
    // Kept before the driver is called, since the loop below still has to know whether TOFD was
    // left.
    const VqdUTReceiver_enumMode previous = g->GetProbeModeValue();
    if (mode == previous) return 0;
    // The mask covers velocity, wedge delay and sensitivity, and a TOFD calibration is asked about
    // whatever the mask. With nothing calibrated no question appears and the change goes on. Under
    // remote control a question counts as no, so a calibrated group keeps its mode.
    if (!AskBeforeLostCalibration(group, 0xFFFF)) return 0;
    VqdUTReceiver_enumMode applied = mode;
    if (FAILED(m_drvLink->SetUTProbeMode2Drv(group, g->GetCurrentContextValue(), applied))) ReportSettingFailure(__LINE__);
    result = applied != mode ? 1 : 0;
    OnCalibrationsLost(group, 0xFFFF);
    // The range starts as the group alone, and LinkedGroups may move both ends.
    unsigned char first = group, last = group;
    LinkedGroups(group, first, last);
    // The counter is wider than the group number: with last at 255 an unsigned char would wrap to
    // 0 and the loop would not end.
    for (unsigned int linked = first; linked <= last; ++linked) {
      const auto g8 = static_cast<unsigned char>(linked);
      // Has to follow the driver call, because it reads the new mode from the group.
      UpdateTxRxModeDependentParams(g8);
      // Leaving TOFD leaves its point quantity too.
      if (previous == VqdUTReceiver_MODE_TOFD) UTSetPointsQty(ePointQtyMode320, 320, 1, g8, true);
      UpdateDataGroupName(g8);
    }
  } catch (const _com_error&) {
    ReportSettingFailure(__LINE__);
  }
  return result;
}

// Brings receiver, sound path and, for TOFD, rectification, skew, points and range in line with
// the mode the group now has. It does not set the mode itself, so SetProbeMode calls it after the
// change.
void CVQDUTViewClass2::UpdateTxRxModeDependentParams(const unsigned char& group) {
  try {
    IGroupUTPtr g = Group(group);
    if (!g) return;
    IVqdUT_ContextPtr context = g->GetContextValue(GetCurrentContextIndex(group, false));
    const unsigned char pulser = context->GetProbePulserValue(), receiver = context->GetProbeReceiverValue();
    const VqdUTReceiver_enumMode mode = g->GetProbeModeValue();
    // Pulse-echo listens on the pulsing channel, so a receiver that differs is moved to the
    // pulser.
    if (mode == VqdUTReceiver_MODE_PE) {
      if (m_txRxDefinition == 1) m_txRxDefinition = 0;
      if (receiver != pulser) SetProbeReceiver(group, pulser);
    } else if (receiver == pulser && GetApplicationMode() != 1) {
      // The next channel listens, the first after the last.
      const unsigned long channels = GetReceiverChannelQty();
      // Channels count from 0 here. With 8 receivers, pulser 2 gives receiver 3 and pulser 7 gives
      // (7 + 1) % 8 = 0. The test for more than zero channels also guards the remainder against a
      // division by zero.
      if (channels > 0) SetProbeReceiver(group, static_cast<unsigned char>((pulser + 1) % channels));
    }
    // Through-transmission swaps half path and true depth for the full path, and the other two
    // modes swap the full path back for the half path. A path that matches neither test, such as
    // time, stays as it is.
    if (mode != VqdUTReceiver_MODE_TOFD) {
      const ePathID path = g->GetSoundPathValue();
      if (mode == VqdUTReceiver_MODE_TT && (path == eHalfPath || path == eTrueDepth))
        UTAxisPathChange(eFullPath, group);
      else if (mode != VqdUTReceiver_MODE_TT && path == eFullPath)
        UTAxisPathChange(eHalfPath, group);
    } else {
      // The GDI drawing is switched off while axis, points and range change one after another, and
      // switched on again after the last of them.
      if (m_scans && m_scans->ShowGDI(false) < 0) ReportSettingFailure(__LINE__);
      // Must come before the points are counted, because GetUSoundAxisFactor is then the factor of
      // the time axis.
      UTAxisPathChange(eTime, group);
      const double skew = g->GetInterfaceSkewAngleValue(), tofdSkew = TOFDInterfaceSkewOnLoad(skew);
      if (!Near(skew, tofdSkew)) {
        CString text;
        text.Format(static_cast<LPCTSTR>(GetString(kSkewChangedText)), static_cast<int>(group) + 1);
        ShowOkMessage(text);
        // Both offsets are passed back unchanged, so only the skew can differ. The focal law is
        // sent when the new skew was really stored.
        if (UTProbePositionChange(group, g->GetInterfaceScanOffsetValue(), g->GetInterfaceIndexOffsetValue(), tofdSkew))
          SendFocalLawToDSP(group, group);
      }
      UTReceiverRectificationSetup(group, Rectif_NONE);
      // The range in steps of 10 ns, as the time converter gives it in microseconds.
      const double range = context->GetAscanGroupValue()->GetRangeValue();
      // 25 microseconds give 25 * 100 = 2500 points. 100 microseconds would give 10000 and are cut
      // to 8192 by the next line. The cast drops any fraction of a point.
      unsigned long points = static_cast<unsigned long>(range * GetUSoundAxisFactor(group) * 100);
      if (points > kTOFDLargestPoints) points = kTOFDLargestPoints;
      UTSetPointsQty(ePointQtyModeCustom, points, 1, group, true);
      // Renews the variable that the next line reads. Multiplied by the axis factor it enters
      // UTRangeSetup in the way of an accepted entry.
      UpdateIncRangeVariable(group);
      UTRangeSetup(group, kEventAccept, GetIncRangeVariable(group) * GetUSoundAxisFactor(group));
      ValidAndAdjustPartAndPosition(group);
      if (m_scans && m_scans->ShowGDI(true) < 0) ReportSettingFailure(__LINE__);
    }
    // Runs for every mode, after the last setting that the readings depend on.
    UpdateReadingsValue();
  } catch (const _com_error&) {
    ReportSettingFailure(__LINE__);
  }
}
