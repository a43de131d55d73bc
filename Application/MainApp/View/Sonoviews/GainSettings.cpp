// The general gain of the UT Settings menu: the control, the gain it shows (relative to the
// reference gain while that is active) and the change that programs the module through the link.
#include <algorithm>
#include <iterator>

#include "Application/MainApp/View/Sonoviews/CVQDUTViewClass.h"
#include "System/Interface/Setuplinks/CUTDrvLink.h"

namespace {

constexpr unsigned int kGainText = 5188, kRelativeGainText = 5329;
constexpr unsigned long kGainHelp = 10232;
constexpr unsigned char kGainDecimals = 1;
const double kGainSteps[] = {1.0, 2.0, 6.0, 0.1, 0.5};
// Gate B carries the backwall echo's attenuation.
constexpr BYTE kBackwallGate = 2;
constexpr UINT kSetGeneralGainMessage = 2624, kGetGeneralGainMessage = 2634;
// The ultrasound axis the scans name in their cursor messages.
constexpr WPARAM kUSoundAxisMessageId = 3010;

}  // namespace

void CVQDUTViewClass2::GainLinkedGroups(const unsigned char& group, unsigned char& first, unsigned char& last) {
  first = last = group;
  IGroupUTPtr g = Group(group);
  if (!g || !m_drvLink) return;
  const eGroupLink link = g->GetGroupLinkValue();
  IGroupUTPtr next = Group(group + 1);
  const bool multiGate = link == eGroupLinkMultiGate ||
                         (link == eGroupLinkFirstInMultiGroup && next && next->GetGroupLinkValue() == eGroupLinkMultiGate);
  if (!multiGate) return;
  BYTE from = group, to = group;
  m_drvLink->GetGroupIndexDependingOnLink(group, from, to);
  first = from;
  last = to;
}

void CVQDUTViewClass2::SetGainControl(CVQDControl* control) {
  if (!control) return;
  const unsigned char group = GetCurrentGroupIndex();
  IGroupUTPtr g = Group(group);
  if (!g) return SetEmptyParam(control);
  const bool relative = g->GetReferenceGainActiveValue() != 0;
  const double reference = relative ? g->GetReferenceGainValue() : 0.0;
  IVqdUT_ContextPtr context = g->GetContextValue(GetCurrentContextIndex(group, false));
  const double offset = context->GetBeamGroupValue()->GetGainOffsetValue();
  const double moduleMaximum = m_drvLink ? m_drvLink->GetModuleMaximumGain() : 0.0;
  control->SetControl(GetString(relative ? kRelativeGainText : kGainText), kGainHelp);
  double steps[std::size(kGainSteps)];
  std::copy(std::begin(kGainSteps), std::end(kGainSteps), steps);
  control->InitControl(-reference, moduleMaximum - (offset + reference), std::size(steps), steps, m_gainIncrement,
                       kGainDecimals, u"dB");
  if (IsAnalysis()) control->SetReadOnly(true, eReadOnlyReason_None);
}

void CVQDUTViewClass2::UpdateGainControl(CVQDControl* control) {
  if (control) control->SetValue(GetGainValue(), VQD_SELECTED_ITEM);
}

double CVQDUTViewClass2::GetGainValue() {
  IGroupUTPtr g = Group(GetCurrentGroupIndex());
  if (!g) return 0.0;
  const double gain = g->GetGainValue();
  return g->GetReferenceGainActiveValue() != 0 ? gain - g->GetReferenceGainValue() : gain;
}

void CVQDUTViewClass2::OnGainTextChange(const unsigned char& kind, CVQDControl* control) {
  if (!control) return;
  ChangeGeneralGain(control->GetDoubleValue(VQD_SELECTED_ITEM));
  if (kind == kEventAccept) OnClearEnvelopeClick(true);
}

void CVQDUTViewClass2::ChangeGeneralGain(const double& displayedGain) {
  try {
    double gain = displayedGain;
    {
      CSizingCurveSuspension curves(*this);
      const unsigned char group = GetCurrentGroupIndex();
      IGroupUTPtr g = Group(group);
      if (!g) _com_issue_error(E_POINTER);
      if (!m_drvLink) return ReportSettingFailure(__LINE__);
      // The backwall echo is never attenuated by more than the gain; compared before the reference.
      if (g->GetBackwallEchoAttenuationStateValue() == 1 && g->GetBackwallEchoAttenuationDBValue() > displayedGain) {
        CAcquisitionPause pause(*this);
        if (FAILED(m_drvLink->SetBackwallEchoAttenuationState2Drv(group, kBackwallGate, true,
                                                                      g->GetCurrentContextValue(), 1, displayedGain)))
          ReportSettingFailure(__LINE__);
      }
      if (g->GetReferenceGainActiveValue() != 0) gain += g->GetReferenceGainValue();
      {
        CPaceStop pace(*this);
        if (FAILED(m_drvLink->SetGeneralGain2Drv(group, gain))) ReportSettingFailure(__LINE__);
      }
      unsigned char first = group, last = group;
      GainLinkedGroups(group, first, last);
      for (unsigned int linked = first; linked <= last; ++linked) {
        UpdateReadingGain(static_cast<unsigned char>(linked));
        UpdateGDIGainFromHXTIFF(static_cast<unsigned char>(linked));
      }
    }
    OnClearEnvelopeClick(false);
    // Against the entered value: with a reference gain the controls are refreshed every time.
    if (gain != displayedGain) UpdateParam(false);
  } catch (const _com_error&) {
    ReportSettingFailure(__LINE__);
  }
}

LRESULT CVQDUTViewClass2::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == kSetGeneralGainMessage || message == kGetGeneralGainMessage) {
    // The command line is the sender's and lives only during the call.
    const CString line = wParam ? CString(*reinterpret_cast<const CString*>(wParam)) : CString();
    return reinterpret_cast<LRESULT>(RemoteGeneralGain(message, line));
  }
  if (const CString* reply = RemoteInspection(message, wParam)) return reinterpret_cast<LRESULT>(reply);
  // The scans tell of a moved reference or measure cursor by its axis: on the ultrasound axis of
  // a TOFD group the depth cursor follows.
  if ((message == plotcore_msg::kOwnerReferenceCursors || message == plotcore_msg::kOwnerMeasureCursors) &&
      wParam == kUSoundAxisMessageId) {
    FollowTOFDCursor(static_cast<unsigned char>(lParam), message == plotcore_msg::kOwnerReferenceCursors ? 2u : 3u);
  }
  return CVQDUTViewClass::WindowProc(message, wParam, lParam);
}

const CString* CVQDUTViewClass2::RemoteGeneralGain(UINT message, const CString& line) {
  IGroupUTPtr g;
  try {
    g = Group(GetCurrentGroupIndex());
  } catch (const _com_error&) {
  }
  if (!g || !m_drvLink) {
    m_gainReply.Format(u"%u", static_cast<unsigned>(E_FAIL));
  } else if (message == kGetGeneralGainMessage) {
    m_gainReply.Format(u"%u, %.1f", 0u, GetGainValue());
  } else if (IsAnalysis()) {
    // As the gain control, read-only while the stored data is analysed.
    m_gainReply.Format(u"%u", static_cast<unsigned>(E_ACCESSDENIED));
  } else {
    double gain = 0.0;
    GetParam(0, &gain, line);
    ChangeGeneralGain(gain);
    m_gainReply = u"0";
  }
  return &m_gainReply;
}
