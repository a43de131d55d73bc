// The Gate submenu of the Gate/Alarm menu: the gate edited (I, A, B), its page (Position, Mode,
// BEA) and the controls of each page, described from the setup and sent to the gate workers.
#include <exception>

#include "Application/Acqengine/CUTAcquisition.h"
#include "Application/Displaysync/DataDisplayUpdates.h"
#include "Application/Foundation/Dialogkit/ShowFatalError.h"
#include "Application/Instrument/CInstrumentContainerUltrasound.h"
#include "Application/MainApp/View/Sonoviews/CVQDUTViewClass.h"
#include "Application/MainApp/View/Sonoviews/ReadingHelpers.h"
#include "Application/MainApp/View/Sonoviews/UltrasoundScans.h"
#include "Application/Plotcore/AxisContainer.h"
#include "Application/Plotcore/GViewScans.h"
#include "System/Interface/Setuplinks/CUTDrvLink.h"
#include "System/Interface/Setuplinks/CUTLimitsSource.h"

using CScan = CCScanDataProcessorUltrasound;
using sonoviews::Required;

namespace {

constexpr WCHAR kSource[] = u"UTViewAlarm";
constexpr uint32_t kUSoundAxisId = 3010;
// The gate and page lists act on this kind alone and ignore the other events of their control.
constexpr unsigned char kAccept = 2;

constexpr unsigned int kGateText = 5866, kParametersText = 5896, kStartText = 5630, kWidthText = 5631,
                       kThresholdText = 5632, kRFText = 5133, kSynchroText = 5134, kMeasureText = 5899,
                       kBEAText = 520, kAttenuationText = 521, kPulseText = 5172;
constexpr unsigned long kGateHelp = 10113, kParametersHelp = 10493, kStartHelp = 10114, kWidthHelp = 10115,
                        kThresholdHelp = 10116, kRFHelp = 10117, kSynchroHelp = 10118, kMeasureHelp = 10496,
                        kBEAHelp = 10270, kAttenuationHelp = 10271;
// The order differs from EGate, which runs I, A, B. A gate must go through ConvertGuiGateToGate
// before it can index the setup.
constexpr unsigned int kGateItemText[3] = {5867, 5868, 5870};  // A, B, I, by EGuiGate
constexpr unsigned int kPageText[3] = {5894, 5895, 5901};      // Position, Mode, BEA
constexpr unsigned int kModeText[2] = {5897, 5898};            // Peak, Edge
// The same bound serves both signs: 0 to 98 for a positive or absolute threshold, -98 to 0 for a
// negative one.
constexpr long kLargestThreshold = 98;
// A gate is at least one point of the 100 MHz digitiser wide.
constexpr DWORD kSmallestGateWidthNs = 10, kLargestGateWidthNs = 81920;
constexpr unsigned char kSignedIntegerMode = 3;
constexpr double kDBSteps[5] = {1, 2, 6, 0.1, 0.5};
constexpr int kUltrasoundCalibrationWizard = 3, kTCGCalibration = 3;

}  // namespace

void CVQDUTViewClass2::SetAlarmSubmenu1Caption() { GetSubMenuControl(0)->SetSubMenu(GetString(5479), 10445); }
// Submenu positions count from zero, so the fourth submenu is position 3, the number
// IncrementChange also tests for.
void CVQDUTViewClass2::SetAlarmSubmenu4Caption() { GetSubMenuControl(3)->SetSubMenu(GetString(5480), 10446); }

COLORREF CVQDUTViewClass2::GetGateColour(const EGuiGate& gate, unsigned char scheme) {
  // COLORREF keeps red in the low byte, so the first row is red for A, green for B and yellow for
  // I. The second row holds the shades for a nonzero scheme.
  static constexpr COLORREF kColours[2][3] = {{0x0000FF, 0x00FF00, 0x00FFFF}, {0x1515C5, 0x0FCB1C, 0x00DDDD}};
  return kColours[scheme ? 1 : 0][gate >= eGuiGate_A && gate <= eGuiGate_I ? gate : eGuiGate_A];
}

// The answer is false in a single combination: gates set per law, an A-scan showing the overall
// highest or thinnest, and no analysis. That A-scan is not tied to one chosen law. The controls
// built here turn read-only on false.
bool CVQDUTViewClass2::IsGateParametersAvailable() {
  IHXTIFF50Ptr file = GetInspectionFile();
  if (!file) return true;
  // The mode is read from group 0, which UpdateGateModeFromGroup0 copies to the others.
  if (Required(file->GetGroupUTPointerValue(0))->GetApplyGateParametersByContextValue() == 0) return true;
  IAScanViewPtr ascan = file->GetAScanViewPointerValue(GetCurrentGroupIndex());
  const E_UT_ASCAN_SOURCE source = ascan ? ascan->GetSourceValue() : E_UT_ASCAN_SOURCE_NORMAL;
  if (source != E_UT_ASCAN_SOURCE_OVERALL_HIGHEST && source != E_UT_ASCAN_SOURCE_OVERALL_THINNEST) return true;
  return IsAnalysis();
}

// This order is also the order of the list entries. The handlers read the gate from the item data,
// so the order can change without touching them.
void CVQDUTViewClass2::InitDisplayedGate() { m_offeredGates = {eGuiGate_A, eGuiGate_B, eGuiGate_I}; }

// The BEA page is offered for gate B alone. If the user is on that page and selects A, the page is
// no longer in the list and the selection falls back to Position.
void CVQDUTViewClass2::InitDisplayedGateParameters() {
  m_offeredGatePages = {eGatePage_Position, eGatePage_Mode};
  if (GetSelectedGate(GetCurrentGroupIndex()) == eGuiGate_B) m_offeredGatePages.push_back(eGatePage_BEA);
  bool offered = false;
  for (int page : m_offeredGatePages) offered = offered || page == m_selectedGatePage;
  // Without this fallback the page list would have no entry for the selected page, and the submenu
  // would go on filling its slots for a page it does not offer.
  if (!offered) m_selectedGatePage = eGatePage_Position;
}

// The steps are in the unit shown on the ultrasound axis. A time axis gets steps that follow the
// range and the number of points, while a distance axis gets fixed ones for inches or millimetres.
std::vector<double> CVQDUTViewClass2::GetGateStartAndWidthSteps(const unsigned char& group) {
  IGroupUTPtr g = Group(group);
  if (g && g->GetSoundPathValue() == eTime) {
    // The range stays 0 when there is no axis. GetGateTimeSteps still gives steps above zero then:
    // 0.005, 0.005, 0.01 and 0.025.
    double range = 0;
    CAxis* axis = m_scans ? m_scans->GetAxisPtr(kUSoundAxisId) : nullptr;
    if (axis && axis->GetAxisRange(range, group) < 0) ReportSettingFailure(__LINE__);
    const unsigned long points =
        g->GetContextValue(GetCurrentContextIndex(group, false))->GetAscanGroupValue()->GetPointQtyValue();
    return GetGateTimeSteps(range, points);
  }
  if (IsInchDisplay()) return {0.005, 0.05, 0.5, 1};
  return {0.01, 0.1, 1, 10};
}

// The steps are a twentieth of the range, one A-scan point, then two and five times the first. A
// range of 20 with 400 points gives 1.005, 0.055, 2.01 and 5.025.
std::vector<double> CVQDUTViewClass2::GetGateTimeSteps(const double& range, const unsigned long& points) {
  const double first = range * 0.05 + 0.005;
  // The added 0.005 keeps the point step above zero, and the test on points avoids a division by
  // zero when the A-scan has none.
  return {first, (points ? range / points : 0) + 0.005, 2 * first, 5 * first};
}

// Positions 2, 3 and 4 are the start, width and threshold slots of the Position page. Other
// positions change nothing. The kept index is given back to the control when it is next described.
void CVQDUTViewClass2::SetGateIncrementIndex(const unsigned char& position, const unsigned char& index) {
  if (position == 2) m_gateStartIncrement = index;
  if (position == 3) m_gateWidthIncrement = index;
  if (position == 4) m_gateThresholdIncrement = index;
}

long CVQDUTViewClass2::IncrementChange(WPARAM increment, LPARAM id) {
  // The base makes the control that changed its step the current parameter.
  const long result = CVQDUTViewClass::IncrementChange(increment, id);
  // The page has to be tested too, because slot numbers are shared. The attenuation on the BEA
  // page also sits in slot 3 and has its own steps, so a change there would otherwise overwrite
  // the step kept for the width.
  if (GetCurrentMenu() == eMenu_GateAlarm && GetCurrentSubMenu() == 0 && m_selectedGatePage == eGatePage_Position)
    SetGateIncrementIndex(static_cast<unsigned char>(GetCurrentParam()), static_cast<unsigned char>(increment & 0xFF));
  if (GetCurrentMenu() == eMenu_GateAlarm && GetCurrentSubMenu() == 3)
    OnDACTCGParamIncrementChange(static_cast<unsigned char>(GetCurrentParam()), static_cast<unsigned char>(increment & 0xFF));
  // The angle/VPA step the user picks for the data cursor is kept for the next time.
  if (GetCurrentMenu() == eMenu_Measurements && GetCurrentSubMenu() == 1 && GetCurrentParam() == 1 &&
      m_cursorSelection == eCursorSelector_Data)
    SetAngleIncrementIndex(static_cast<unsigned char>(increment & 0xFF));
  return result;
}

// With describe set, the controls are built for the selected gate and page before their values are
// filled in. Without it the values alone are refreshed, so a change of gate or page needs a
// describing pass, as UpdateParam(true) asks for.
void CVQDUTViewClass2::UpdateMenuAlarmSubmenu1(const bool& describe) {
  try {
    CVQDControl* p[kParams];
    for (int i = 0; i < kParams; ++i) p[i] = GetParamControl(i);
    const unsigned char group = GetCurrentGroupIndex();
    const EGuiGate selected = GetSelectedGate(group);
    // The controls work with the converted gate, whose numbering is cast straight to EGate when
    // the setup is read. The two enumerations must therefore keep the same order.
    const CScan::eGate gate = static_cast<CScan::eGate>(ConvertGuiGateToGate(selected));
    if (m_offeredGates.empty()) InitDisplayedGate();
    // The page must be settled before it is read into the local below, since this call may move it
    // back to Position.
    InitDisplayedGateParameters();
    const int page = m_selectedGatePage;
    if (describe) {
      SetGateSelectedControl(p[0]);
      SetGateParametersControl(p[1]);
      // The pages do not fill the same slots, so the three are emptied first. On the Mode page of
      // gate I, for instance, slot 2 stays empty instead of keeping the control of the page shown
      // before.
      for (int i = 2; i < kParams; ++i) SetEmptyParam(p[i]);
      if (page == eGatePage_Position) {
        SetGateStartControl(p[2], gate);
        SetGateWidthControl(p[3], gate);
        SetGateThresholdControl(p[4], gate);
      } else if (page == eGatePage_Mode) {
        // Gate I's synchronisation is the A-scan's, a control of its own not offered here.
        if (selected != eGuiGate_I) SetGateSynchroControl(p[2], gate);
        SetGateMeasurementModeControl(p[3], gate);
        SetGateRFModeControl(p[4], gate);
      } else if (page == eGatePage_BEA) {
        IGroupUTPtr g = Required(Group(group));
        const COLORREF colour = GetGateColour(eGuiGate_B, GetColorSchemeIndex());
        // The BEA switch can be changed only on a conventional group, outside analysis, and while
        // the gate parameters are available.
        const bool readOnly = !IsGateParametersAvailable() || IsAnalysis() || !IsAConventionalUltrasoundGroup(group);
        p[2]->SetControl(GetString(kBEAText), kBEAHelp);
        p[2]->SetBorderColor(colour);
        if (readOnly) p[2]->SetReadOnly(true, eReadOnlyReason_None);
        p[3]->SetControl(GetString(kAttenuationText), kAttenuationHelp);
        p[3]->SetBorderColor(colour);
        p[3]->SetUnitString(u"dB");
        p[3]->SetMinValue(0.0);
        // The attenuation cannot exceed the group's gain: with a gain of 30 dB the control accepts
        // 0 to 30.
        p[3]->SetMaxValue(g->GetGainValue());
        p[3]->SetDecimalQty(1);
        p[3]->SetSteps(5, kDBSteps);
        if (readOnly || g->GetBackwallEchoAttenuationStateValue() != 1) p[3]->SetReadOnly(true, eReadOnlyReason_None);
      }
    }
    UpdateGateSelectedControl(p[0]);
    UpdateGateParametersControl(p[1]);
    if (page == eGatePage_Position) {
      UpdateGateStartControl(p[2], gate);
      UpdateGateWidthControl(p[3], gate);
      UpdateGateThresholdControl(p[4], gate);
    } else if (page == eGatePage_Mode) {
      // This test must match the one in the describing pass, where slot 2 was left empty for gate
      // I.
      if (selected != eGuiGate_I) UpdateGateSynchroControl(p[2], gate);
      UpdateGateMeasurementModeControl(p[3], gate);
      UpdateGateRFModeControl(p[4], gate);
    } else if (page == eGatePage_BEA) {
      IGroupUTPtr g = Required(Group(group));
      const bool on = g->GetBackwallEchoAttenuationStateValue() == 1;
      p[2]->SetToggleValue(on ? 1 : 0);
      p[3]->SetValue(g->GetBackwallEchoAttenuationDBValue());
      // The gain can change without a new description of the controls, so the ceiling is set again
      // at each refresh.
      p[3]->SetMaxValue(g->GetGainValue());
      p[3]->SetReadOnly(!on, eReadOnlyReason_None);
    }
  } catch (const _com_error&) {
    ShowFatalError(kSource, __LINE__, nullptr);
  } catch (const std::exception&) {
    ShowFatalError(kSource, __LINE__, nullptr);
  }
}

// The text given to SetControl is the caption, a 0, then the entries, all separated by commas. The
// entries follow m_offeredGates, and each carries its gate as item data.
void CVQDUTViewClass2::SetGateSelectedControl(CVQDControl* control) {
  if (!control) return;
  if (m_offeredGates.empty()) InitDisplayedGate();
  CString text = GetString(kGateText) + u",0";
  for (EGuiGate gate : m_offeredGates) text += CString(u",") + GetString(kGateItemText[gate]);
  control->SetControl(text, kGateHelp);
  for (size_t i = 0; i < m_offeredGates.size(); ++i)
    control->SetListItemData(static_cast<unsigned char>(i), static_cast<unsigned long>(m_offeredGates[i]));
  control->SetBorderColor(GetGateColour(GetSelectedGate(GetCurrentGroupIndex()), GetColorSchemeIndex()));
  // Read-only is applied after SetControl, as in the other descriptions here, so that it acts on
  // the control just described.
  if (!IsGateParametersAvailable()) control->SetReadOnly(true, eReadOnlyReason_None);
}

void CVQDUTViewClass2::UpdateGateSelectedControl(CVQDControl* control) {
  if (control) control->SelectListItemData(static_cast<unsigned long>(GetSelectedGate(GetCurrentGroupIndex())));
}

void CVQDUTViewClass2::SetGateParametersControl(CVQDControl* control) {
  if (!control) return;
  // The pages are worked out again here, so the list fits the selected gate even if the caller has
  // not done it. This may also move the selected page.
  InitDisplayedGateParameters();
  CString text = GetString(kParametersText) + u",0";
  for (int page : m_offeredGatePages) text += CString(u",") + GetString(kPageText[page]);
  control->SetControl(text, kParametersHelp);
  for (size_t i = 0; i < m_offeredGatePages.size(); ++i)
    control->SetListItemData(static_cast<unsigned char>(i), static_cast<unsigned long>(m_offeredGatePages[i]));
  control->SetBorderColor(GetGateColour(GetSelectedGate(GetCurrentGroupIndex()), GetColorSchemeIndex()));
  if (!IsGateParametersAvailable()) control->SetReadOnly(true, eReadOnlyReason_None);
}

void CVQDUTViewClass2::UpdateGateParametersControl(CVQDControl* control) {
  if (control) control->SelectListItemData(static_cast<unsigned long>(m_selectedGatePage));
}

// Caption, unit, colour, decimals and steps the start and width controls share.
static void DescribeGatePositionControl(CVQDUTViewClass2& view, CVQDControl* control, unsigned int text,
                                        unsigned long help, const std::vector<double>& steps,
                                        unsigned char increment) {
  // Everything is taken from the current group: the axis unit, the colour of the selected gate and
  // the availability of the parameters. The callers add the limits, which differ between start and
  // width.
  const unsigned char group = view.GetCurrentGroupIndex();
  control->SetControl(CVQDUTViewClass::GetString(text), help);
  control->SetUnitString(view.GetUSoundAxisUnit(group));
  control->SetBorderColor(CVQDUTViewClass2::GetGateColour(view.GetSelectedGate(group), view.GetColorSchemeIndex()));
  // The smallest distance step is 0.005 inch or 0.01 mm, so inches need three decimals where
  // millimetres need two.
  control->SetDecimalQty(view.IsInchDisplay() ? 3 : 2);
  control->SetSteps(static_cast<unsigned long>(steps.size()), steps.data());
  control->SetIncrementIndex(increment);
  if (!view.IsGateParametersAvailable()) control->SetReadOnly(true, eReadOnlyReason_None);
}

void CVQDUTViewClass2::SetGateStartControl(CVQDControl* control, const CScan::eGate&) {
  if (!control) return;
  const unsigned char group = GetCurrentGroupIndex();
  DescribeGatePositionControl(*this, control, kStartText, kStartHelp, GetGateStartAndWidthSteps(group),
                              m_gateStartIncrement);
  // A gate may begin before the zero of the axis, by as much as the beam and wedge delay. A delay
  // of 2 microseconds with a factor of 1e6 gives a minimum of -2. No maximum is set here.
  control->SetMinValue(-GetBeamAndWedgeDelay(group, GetCurrentContextIndex(group, false)) * GetUSoundAxisFactor(group));
}

void CVQDUTViewClass2::UpdateGateStartControl(CVQDControl* control, const CScan::eGate& gate) {
  const unsigned char group = GetCurrentGroupIndex();
  IGroupUTPtr g = Group(group);
  if (!control || !g) return;
  IVqdUT_GatePtr stored = Required(g->GetContextValue(GetCurrentContextIndex(group, false))->GetGateValue(static_cast<EGate>(gate)));
  // The setup keeps the start in seconds, and the factor turns it into the unit of the axis.
  // GateMoveFinish divides by the same factor on the way back.
  control->SetValue(stored->GetStartValue() * GetUSoundAxisFactor(group));
}

void CVQDUTViewClass2::SetGateWidthControl(CVQDControl* control, const CScan::eGate&) {
  if (!control) return;
  const unsigned char group = GetCurrentGroupIndex();
  DescribeGatePositionControl(*this, control, kWidthText, kWidthHelp, GetGateStartAndWidthSteps(group),
                              m_gateWidthIncrement);
  DWORD low = kSmallestGateWidthNs, high = kLargestGateWidthNs;
  // The upper limit comes from the limits source if there is one and it answers. Otherwise the
  // fixed width is restored, since a failed call may have altered the variable.
  if (!m_utLimits || !m_utLimits->GetAScanTimeLimit(low, high)) high = kLargestGateWidthNs;
  // The call above also writes a lower limit, which is not used. The smallest width stays at 10
  // ns.
  low = kSmallestGateWidthNs;
  // The limits are in nanoseconds and the factor expects seconds. With a factor of 1e6, 10 ns
  // becomes 0.01 and 81920 ns becomes 81.92.
  control->SetMinValue(low / 1e9 * GetUSoundAxisFactor(group));
  control->SetMaxValue(high / 1e9 * GetUSoundAxisFactor(group));
}

void CVQDUTViewClass2::UpdateGateWidthControl(CVQDControl* control, const CScan::eGate& gate) {
  const unsigned char group = GetCurrentGroupIndex();
  IGroupUTPtr g = Group(group);
  if (!control || !g) return;
  IVqdUT_GatePtr stored = Required(g->GetContextValue(GetCurrentContextIndex(group, false))->GetGateValue(static_cast<EGate>(gate)));
  // The setup's range of a gate is its width, not its end, and it is scaled like the start.
  control->SetValue(stored->GetRangeValue() * GetUSoundAxisFactor(group));
}

// The sign allowed for the level follows the gate's threshold type, so the control has to be
// described again when the type changes. OnGateRFModeSelectionChange does so with
// UpdateParam(true).
void CVQDUTViewClass2::SetGateThresholdControl(CVQDControl* control, const CScan::eGate& gate) {
  if (!control) return;
  const unsigned char group = GetCurrentGroupIndex();
  control->SetControl(GetString(kThresholdText), kThresholdHelp);
  control->SetCharMode(kSignedIntegerMode);
  control->SetUnitString(u"%");
  control->SetBorderColor(GetGateColour(GetSelectedGate(group), GetColorSchemeIndex()));
  IGroupUTPtr g = Required(Group(group));
  const VqdUTGate_enumThresholdType type =
      Required(g->GetContextValue(GetCurrentContextIndex(group, false))->GetGateValue(static_cast<EGate>(gate)))
          ->GetThresholdTypeValue();
  // Any type other than absolute, positive or negative sets no limits here.
  if (type == VqdUTGate_THRESHOLD_TYPE_ABS || type == VqdUTGate_THRESHOLD_TYPE_POS) {
    control->SetMinValue(0L);
    control->SetMaxValue(kLargestThreshold);
  } else if (type == VqdUTGate_THRESHOLD_TYPE_NEG) {
    control->SetMinValue(-kLargestThreshold);
    control->SetMaxValue(0L);
  }
  const double steps[2] = {1, 10};
  control->SetSteps(2, steps);
  control->SetIncrementIndex(m_gateThresholdIncrement);
  if (!IsGateParametersAvailable()) control->SetReadOnly(true, eReadOnlyReason_None);
}

void CVQDUTViewClass2::UpdateGateThresholdControl(CVQDControl* control, const CScan::eGate& gate) {
  const unsigned char group = GetCurrentGroupIndex();
  IGroupUTPtr g = Group(group);
  if (!control || !g) return;
  IVqdUT_GatePtr stored = Required(g->GetContextValue(GetCurrentContextIndex(group, false))->GetGateValue(static_cast<EGate>(gate)));
  // The level is a signed percentage held in a byte, and the cast brings back its sign: a stored
  // 206 shows as -50.
  control->SetValue(static_cast<long>(static_cast<signed char>(stored->GetLevelValue())));
}

void CVQDUTViewClass2::SetGateRFModeControl(CVQDControl* control, const CScan::eGate&) {
  if (!control) return;
  const unsigned char group = GetCurrentGroupIndex();
  control->SetControl(GetString(kRFText), kRFHelp);
  control->SetBorderColor(GetGateColour(GetSelectedGate(group), GetColorSchemeIndex()));
  // Accepting an entry and resting on it lead to the same callback, so the mode can take effect
  // before the user confirms it.
  control->SubscribeListSelectionAcceptEvent(GetGateRFModeCallback());
  control->SubscribeListSelectionDelayEvent(GetGateRFModeCallback());
  IVqdUT_ContextPtr context = Required(Group(group))->GetContextValue(GetCurrentContextIndex(group, false));
  // The threshold type can be chosen only while the rectification state of the current law is 0.
  if (context->GetRectificationStateValue() != 0 || !IsGateParametersAvailable())
    control->SetReadOnly(true, eReadOnlyReason_None);
}

void CVQDUTViewClass2::UpdateGateRFModeControl(CVQDControl* control, const CScan::eGate& gate) {
  const unsigned char group = GetCurrentGroupIndex();
  IGroupUTPtr g = Group(group);
  if (!control || !g) return;
  IVqdUT_GatePtr stored = Required(g->GetContextValue(GetCurrentContextIndex(group, false))->GetGateValue(static_cast<EGate>(gate)));
  // The list position is the number of the threshold type, without item data. The entries of the
  // caption text must therefore keep the order of the enumeration, and the handler casts the index
  // back the same way.
  control->SetListSelection(static_cast<unsigned char>(stored->GetThresholdTypeValue()));
}

// The list offers the references the selected gate can follow, and locks those the A-scan
// synchronisation or BEA rules out. Locked entries stay in the list, so the stored reference can
// still be shown.
void CVQDUTViewClass2::SetGateSynchroControl(CVQDControl* control, const CScan::eGate& gate) {
  if (!control) return;
  const unsigned char group = GetCurrentGroupIndex();
  const EGuiGate selected = GetSelectedGate(group);
  IGroupUTPtr g = Required(Group(group));
  IVqdUT_ContextPtr context = g->GetContextValue(GetCurrentContextIndex(group, false));
  // The sources depend on the selected gate and must be rebuilt before they are read, once for the
  // text and once for the item data. Both loops use the same order, so text and data match.
  InitDisplayedGateSynchronisation(selected);
  static constexpr const WCHAR* kLetters[3] = {u"I", u"A", u"B"};
  CString text = GetString(kSynchroText) + u",0";
  for (EGate source : GetDisplayedGateSynchronisation()) {
    text += u",";
    // eGate_Invalid means the pulse. It has to be handled before the letters, which are indexed by
    // EGate and have entries for I, A and B only.
    if (source == eGate_Invalid) {
      text += GetString(kPulseText);
      continue;
    }
    text += kLetters[source];
    const EGateMeasurementMode mode = Required(context->GetGateValue(source))->GetMeasurementModeValue();
    // The mark shows the detection of the reference gate: A appears as A^ when it measures the
    // peak and as A/ when it measures the edge.
    if (mode == eGateMeasurementMode_Peak) text += u"^";
    if (mode == eGateMeasurementMode_Edge) text += u"/";
  }
  control->SetControl(text, kSynchroHelp);
  const std::vector<EGate>& sources = GetDisplayedGateSynchronisation();
  for (size_t i = 0; i < sources.size(); ++i)
    control->SetListItemData(static_cast<unsigned char>(i), static_cast<unsigned long>(sources[i]));
  control->SetBorderColor(GetGateColour(selected, GetColorSchemeIndex()));
  // When the A-scan is synchronised on gate I, the pulse can no longer be the reference of A or B.
  const bool onI = g->GetAScanSynchronisationValue() == eAScanSynchronisation_IPosition;
  const unsigned long pulse = static_cast<unsigned long>(eGate_Invalid);
  if ((gate == CScan::eGateA || gate == CScan::eGateB) && onI) control->LockListItemData(pulse, eReadOnlyReason_None);
  // Under BEA gate B never follows A, and keeps to the reference A has.
  if (gate == CScan::eGateB && g->GetBackwallEchoAttenuationStateValue() == 1) {
    if (IsBEALockOfPulse(group)) control->LockListItemData(pulse, eReadOnlyReason_None);
    if (IsBEALockOfGateI(group)) control->LockListItemData(static_cast<unsigned long>(eGate_I), eReadOnlyReason_None);
    control->LockListItemData(static_cast<unsigned long>(eGate_A), eReadOnlyReason_None);
  }
  control->SubscribeListSelectionAcceptEvent(GetGateSynchroCallback());
  control->SubscribeListSelectionDelayEvent(GetGateSynchroCallback());
  if (IsAnalysis() || !IsGateParametersAvailable()) control->SetReadOnly(true, eReadOnlyReason_None);
}

void CVQDUTViewClass2::UpdateGateSynchroControl(CVQDControl* control, const CScan::eGate& gate) {
  const unsigned char group = GetCurrentGroupIndex();
  IGroupUTPtr g = Group(group);
  if (!control || !g) return;
  IVqdUT_GatePtr stored = Required(g->GetContextValue(GetCurrentContextIndex(group, false))->GetGateValue(static_cast<EGate>(gate)));
  control->SelectListItemData(static_cast<unsigned long>(stored->GetSynchronisationValue()));
}

void CVQDUTViewClass2::SetGateMeasurementModeControl(CVQDControl* control, const CScan::eGate& gate) {
  if (!control) return;
  const EGuiGate selected = GetSelectedGate(GetCurrentGroupIndex());
  CString text = GetString(kMeasureText) + u",0";
  for (unsigned int item : kModeText) text += CString(u",") + GetString(item);
  control->SetControl(text, kMeasureHelp);
  control->SetListItemData(0, static_cast<unsigned long>(eGateMeasurementMode_Peak));
  control->SetListItemData(1, static_cast<unsigned long>(eGateMeasurementMode_Edge));
  control->SetBorderColor(GetGateColour(selected, GetColorSchemeIndex()));
  control->SubscribeListSelectionAcceptEvent(GetGateMeasurementModeCallback());
  if (!IsGateParametersAvailable() || gate == CScan::eGateI) control->SetReadOnly(true, eReadOnlyReason_None);
}

void CVQDUTViewClass2::UpdateGateMeasurementModeControl(CVQDControl* control, const CScan::eGate& gate) {
  const unsigned char group = GetCurrentGroupIndex();
  IGroupUTPtr g = Group(group);
  if (!control || !g) return;
  IVqdUT_GatePtr stored = Required(g->GetContextValue(GetCurrentContextIndex(group, false))->GetGateValue(static_cast<EGate>(gate)));
  control->SelectListItemData(static_cast<unsigned long>(stored->GetMeasurementModeValue()));
}

// ---- Events ----

long CVQDUTViewClass2::OnMenuAlarmSubmenu1TextChange(unsigned char kind) {
  const CScan::eGate gate = static_cast<CScan::eGate>(ConvertGuiGateToGate(GetSelectedGate(GetCurrentGroupIndex())));
  const int param = GetCurrentParam();
  CVQDControl* control = GetParamControl(param);
  // A slot number has no meaning without the page. Slot 3 is the width on the Position page and
  // the attenuation on the BEA page, and the Mode page has no text values to handle.
  if (m_selectedGatePage == eGatePage_Position) {
    if (param == 2) OnGateStartTextChange(kind, control, gate);
    if (param == 3) OnGateWidthTextChange(kind, control, gate);
    // The controls are described again only when the change is reported as made.
    if (param == 4 && control && UTGateThresholdLevelChange(kind, control->GetLongValue(), gate)) UpdateParam(true);
  } else if (m_selectedGatePage == eGatePage_BEA && param == 3 && control) {
    OnGateBEAAttenuationTextChange(kind, control->GetDoubleValue(VQD_SELECTED_ITEM));
  }
  return 1;
}

// Slots 0 and 1 are handled here. The lists of the Mode page report through the callbacks they
// subscribed when they were described.
void CVQDUTViewClass2::OnMenuAlarmSubmenu1SelectionChange(unsigned char kind) {
  const int param = GetCurrentParam();
  if (param == 0) OnGateSelectedSelectionChange(kind, GetParamControl(0));
  if (param == 1) OnGateParametersSelectionChange(kind, GetParamControl(1));
}

void CVQDUTViewClass2::OnMenuAlarmSubmenu1ToggleChange() {
  CVQDControl* control = GetParamControl(2);
  // Slot 2 is a toggle on the BEA page only; elsewhere it holds the start or the synchronisation.
  if (GetCurrentParam() == 2 && m_selectedGatePage == eGatePage_BEA && control) OnBEAToggleChange(control->GetToggleValue());
}

void CVQDUTViewClass2::OnGateSelectedSelectionChange(const unsigned char& kind, CVQDControl* control) {
  if (kind != kAccept || !control) return;
  const unsigned long data = control->GetListItemData(control->GetListSelection());
  // The data is checked before the cast, as eGuiGate_I is the highest gate value and the gate
  // later indexes tables of three.
  if (data > eGuiGate_I) return;
  if (!UTCurrentGateChange(static_cast<EGuiGate>(data))) return;
  // The pages depend on the gate just chosen, so they are settled before the controls are drawn
  // again.
  InitDisplayedGateParameters();
  UpdateParam(true);
}

void CVQDUTViewClass2::OnGateParametersSelectionChange(const unsigned char& kind, CVQDControl* control) {
  if (kind != kAccept || !control) return;
  // The data holds the page number. The position would do only as long as the list offers the
  // pages in the order of their numbers.
  m_selectedGatePage = static_cast<int>(control->GetListItemData(control->GetListSelection()));
  UpdateParam(true);
}

void CVQDUTViewClass2::OnGateStartTextChange(const unsigned char& kind, CVQDControl* control, const CScan::eGate& gate) {
  if (!control) return;
  const double value = control->GetDoubleValue(VQD_SELECTED_ITEM);
  IGroupUTPtr g = Group(GetCurrentGroupIndex());
  // While BEA is on, its own handler takes over the start completely and the usual change below is
  // not made.
  if (g && g->GetBackwallEchoAttenuationStateValue() == 1) return BEAGateStartTextChange(kind, control, gate, value);
  if (ChangeGateStart(kind, value, gate)) UpdateParam(true);
}

void CVQDUTViewClass2::OnGateWidthTextChange(const unsigned char& kind, CVQDControl* control, const CScan::eGate& gate) {
  if (!control) return;
  const unsigned char group = GetCurrentGroupIndex();
  const double value = control->GetDoubleValue(VQD_SELECTED_ITEM);
  IGroupUTPtr g = Group(group);
  // For the width, BEA is handled in addition to the usual change, not in its place as for the
  // start. Both receive the value read from the control before either runs.
  if (g && g->GetBackwallEchoAttenuationStateValue() == 1) BEAGateWidthTextChange(kind, gate, value, group);
  if (UTGateWidthChange(kind, value, gate)) UpdateParam(true);
}

void CVQDUTViewClass2::OnGateThresholdTextChange(const unsigned char& kind, CVQDControl* control,
                                                 const CScan::eGate& gate) {
  if (control && UTGateThresholdLevelChange(kind, control->GetLongValue(), gate)) UpdateParam(true);
}

// The list callbacks take a delay (resting on an item) like an accept.
void CVQDUTViewClass2::OnGateRFModeSelectionChange(CListSelectionEventArg event) {
  const CScan::eGate gate = static_cast<CScan::eGate>(ConvertGuiGateToGate(GetSelectedGate(GetCurrentGroupIndex())));
  // A false result ends here, so neither the other laws nor the driver are touched.
  if (!UTGateThresholdModeChange(static_cast<VqdUTGate_enumThresholdType>(event.m_index), gate)) return;
  SetHXTIFFGate(GetCurrentGroupIndex());
  UpdateParam(true);
}

// Takes the three gates of the current law as the source, copies them to the other laws if the
// group shares one set, and sends each to the driver. Callers must have written the new values to
// the current law first. It covers I, A and B whichever is selected.
void CVQDUTViewClass2::SetHXTIFFGate(const unsigned char& group) {
  IGroupUTPtr g = Group(group);
  if (!g) return;
  const uint16_t context = GetCurrentContextIndex(group, false);
  // A value of 0 means one set of gates for the whole group. With 1 each law keeps its own, and
  // just the current law is sent.
  const bool allContexts = g->GetApplyGateParametersByContextValue() == 0;
  IVqdUT_ContextPtr current = Required(g->GetContextValue(context));
  for (EGate gate : {eGate_I, eGate_A, eGate_B}) {
    IVqdUT_GatePtr stored = Required(current->GetGateValue(gate));
    if (allContexts) {
      // The detection is the setup's alone: the module's answer writes back the rest.
      const EGateMeasurementMode mode = stored->GetMeasurementModeValue();
      for (unsigned long c = 0; c < g->GetContextQtyValue(); ++c) {
        IVqdUT_GatePtr other = Required(Required(g->GetContextValue(c))->GetGateValue(gate));
        // The current law is the source of the copy and needs no writing. With three laws and law
        // 1 current, laws 0 and 2 are written.
        if (c == context) continue;
        other->SetStart(stored->GetStartValue());
        other->SetRange(stored->GetRangeValue());
        other->SetLevel(stored->GetLevelValue());
        other->SetThresholdType(stored->GetThresholdTypeValue());
        other->SetSynchronisation(stored->GetSynchronisationValue());
        other->SetMeasurementMode(mode);
      }
    }
    // The driver receives one gate of the current law, with the flag telling it whether the gate
    // holds for all laws. A failure is shown and the next gate is still sent. Without a driver
    // link the setup alone changes.
    if (m_drvLink && m_drvLink->SetHXTIFFGate2Drv(group, context, stored, allContexts) != S_OK)
      ShowFatalError(kSource, __LINE__, nullptr);
  }
}

// Redraws the gates from the setup, the opposite direction to GateMoveFinish. Nothing is done
// without an A-scan component to draw on.
void CVQDUTViewClass::UpdateGDIGateFromHXTIFF(const unsigned char& group) {
  IGroupUTPtr g = Group(group);
  if (!g || !m_scanGraphics.HasAScanComponent()) return;
  IVqdUT_ContextPtr current = Required(g->GetContextValue(GetCurrentContextIndex(group, false)));
  const double factor = GetUSoundAxisFactor(group);
  for (EGate gate : {eGate_I, eGate_A, eGate_B}) {
    IVqdUT_GatePtr stored = Required(current->GetGateValue(gate));
    const int shown = static_cast<int>(gate);
    // The first call that fails stops the others for that gate and shows one error; the loop then
    // goes on with the next gate.
    if (!m_scanGraphics.SetGateStart(shown, stored->GetStartValue() * factor, group) ||
        !m_scanGraphics.SetGateRange(shown, stored->GetRangeValue() * factor, group) ||
        !m_scanGraphics.SetGateLevel(shown, static_cast<signed char>(stored->GetLevelValue()), group))
      ShowFatalError(kSource, __LINE__, nullptr);
  }
}

// The scans post the release of a dragged gate; the gate's place is the one the scans show.
void CVQDUTViewClass2::GateMoveFinish(unsigned int gate, long group) {
  // The numbers arrive with a message, so they are checked before they are cast to narrower types.
  // The gate is unsigned and needs only an upper bound.
  if (gate > CScan::eGateB || group < 0 || group >= static_cast<long>(GetGroupQty())) return;
  const auto g = static_cast<unsigned char>(group);
  try {
    // If the request is refused, the setup stays as it was and the dragged gate is drawn back at
    // its stored place.
    if (!ValidateCscanbuilderRequest(0)) {
      UpdateGDIGateFromHXTIFF(g);
    } else {
      IGroupUTPtr groupUT = Required(Group(g));
      IVqdUT_GatePtr stored =
          Required(Required(groupUT->GetContextValue(GetCurrentContextIndex(g, false)))->GetGateValue(static_cast<EGate>(gate)));
      double start = 0, range = 0;
      const double factor = GetUSoundAxisFactor(g);
      // The scans give axis units and the setup holds seconds, so the factor must be above zero to
      // divide by. At a factor of 1e6 a start of 5 is stored as 5e-6. If the limits cannot be
      // read, the stored gate is kept and sent again.
      if (factor > 0 && m_scanGraphics.GetGateLimits(static_cast<int>(gate), g, start, range)) {
        stored->SetStart(start / factor);
        stored->SetRange(range / factor);
      }
      SetHXTIFFGate(g);
      // The BEA handling comes after the gate has been stored and sent, and concerns only the
      // group on display.
      if (g == GetCurrentGroupIndex() && groupUT->GetBackwallEchoAttenuationStateValue() == 1)
        BEAGateMoveFinish(gate, g);
      // For a group synchronised on gate I, moving that gate shifts the reference, so the sizing
      // curve is worked out again.
      if (gate == CScan::eGateI && IsGroupSynchroOnGateI(g)) UpdateSizingCurve();
      // During the TCG step of the ultrasound calibration wizard, a move of gate A clears the
      // envelope gathered with the gate at its former place.
      if (gate == CScan::eGateA && m_wizardKind == kUltrasoundCalibrationWizard && m_ultrasoundCalibrationMode == kTCGCalibration)
        OnClearEnvelopeClick(false);
    }
  } catch (const _com_error&) {
    ShowFatalError(kSource, __LINE__, nullptr);
  }
  // This runs after a refusal or a COM error as well, so the controls show what the setup really
  // holds.
  UpdateParam(true);
}

// Brings everything that depends on a gate's measurement in line with the setup: the C-scan
// sources and strip charts, the frozen display, the DSP, the data compression and the readings.
// The setup must be written before the call.
void CVQDUTViewClass2::UpdateForThicknessChange(const unsigned char& group) {
  sonoviews::CScanGraphics& graphics = GetScanGraphics();
  // The updates object is asked for only once the graphics exist. Without it the drawing steps are
  // skipped and the rest still runs.
  if (CDataDisplayUpdates* updates = graphics.IsCreated() ? graphics.Updates() : nullptr) {
    uint8_t shown = group;
    if (!updates->UpdateGDICScanSourcesFromHXTIFF(shown)) ShowFatalError(kSource, __LINE__, nullptr);
    // The variable is set again so that the second call gets the right group whatever the first
    // one left in it.
    shown = group;
    if (!updates->UpdateGDIStripChartThicknessFromHXTIFF(shown)) ShowFatalError(kSource, __LINE__, nullptr);
  }
  OnUpdateFreezedDisplay(group, group, 2, 0, 0);
  SendThickness2DSP();
  // The cast gives null for an acquisition of another kind, or for none, and the compression is
  // then left alone.
  if (CUTAcquisition* acquisition = dynamic_cast<CUTAcquisition*>(GetAcquisition())) acquisition->UpdateDataCompression();
  UpdateReadingsValue();
  UpdateParam(true);
}

void CVQDUTViewClass2::OnGateSynchroSelectionChange(CListSelectionEventArg event) {
  const CScan::eGate gate = static_cast<CScan::eGate>(ConvertGuiGateToGate(GetSelectedGate(GetCurrentGroupIndex())));
  IGroupUTPtr g = Group(GetCurrentGroupIndex());
  // With BEA on, the references of A and B are tied together, so the choice goes to the BEA
  // handler instead of the usual change.
  if (g && g->GetBackwallEchoAttenuationStateValue() == 1) return BEAGateSynchroSelectionChange(event);
  // The item data was stored as unsigned long. Going back through long restores the sign of a
  // negative value before it becomes an EGate.
  if (SetUTGateSynchro(gate, static_cast<EGate>(static_cast<long>(event.m_data)), false)) UpdateParam(true);
}

void CVQDUTViewClass2::OnGateMeasurementModeSelectionChange(CListSelectionEventArg event) {
  const unsigned char group = GetCurrentGroupIndex();
  const CScan::eGate gate = static_cast<CScan::eGate>(ConvertGuiGateToGate(GetSelectedGate(group)));
  IGroupUTPtr g = Required(Group(group));
  const EGateMeasurementMode mode = static_cast<EGateMeasurementMode>(event.m_data);
  IVqdUT_ContextPtr current = g->GetContextValue(GetCurrentContextIndex(group, false));
  // Choosing the detection already in force ends here, which spares the display and the
  // acquisition a needless update. The comparison looks at the current law alone.
  if (Required(current->GetGateValue(static_cast<EGate>(gate)))->GetMeasurementModeValue() == mode) return;
  // The detection goes to all laws of the group, even when the other gate parameters are set per
  // law.
  for (unsigned long c = 0; c < g->GetContextQtyValue(); ++c)
    Required(g->GetContextValue(c)->GetGateValue(static_cast<EGate>(gate)))->SetMeasurementMode(mode);
  // The thickness depends on how the gate measures, so the displays are updated once all the laws
  // hold the new detection.
  UpdateForThicknessChange(group);
  if (CInstrumentContainerUltrasound* container = dynamic_cast<CInstrumentContainerUltrasound*>(GetInstrumentContainer()))
    container->FireDataGroupChangedEvent();
  // B follows the new detection of A.
  if (gate == CScan::eGateA && Required(current->GetGateValue(eGate_B))->GetSynchronisationValue() == eGate_A)
    SetUTGateSynchro(CScan::eGateB, eGate_A, true);
}
