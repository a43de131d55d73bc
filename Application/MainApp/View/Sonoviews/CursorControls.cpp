// The cursor controls of the ultrasound views: the selector of the Cursor submenu, the controls
// that show and move the reference, measure and data cursors of the A-scan amplitude, ultrasound,
// scan, index and angle/VPA axes, the data cursor's link, and the submenu that lays them out.
#include <algorithm>
#include <cmath>
#include <exception>

#include "Application/Foundation/Dialogkit/ShowFatalError.h"
#include "Application/MainApp/View/Sonoviews/CVQDUTViewClass.h"
#include "Application/MainApp/View/Sonoviews/CursorScans.h"
#include "Application/MainApp/View/Sonoviews/InspectionScans.h"
#include "Application/MainApp/View/Sonoviews/ReadingHelpers.h"
#include "Application/MainApp/View/Sonoviews/UltrasoundScans.h"
#include "Application/MainApp/View/Sonoviews/UserMenuShortcut.h"
#include "Application/Plotcore/AxisContainer.h"
#include "Application/Plotcore/GViewScans.h"
#include "Application/Plotcore/PlotcoreTypes.h"
#include "Application/Plotcore/Sonoplot/UltrasoundAxes.h"
#include "Application/Plotcore/ZoomManager.h"

using sonoviews::Required;

namespace {

// This name goes with __LINE__ to ShowFatalError, so a reported error can be traced to the call
// that raised it.
constexpr WCHAR kSource[] = u"CursorFunctions";
using sonoplot::axes::kAngleAxis, sonoplot::axes::kVpaAxis, sonoplot::axes::kIndexAxis, sonoplot::axes::kScanAxis;
constexpr uint32_t kUSoundAxis = sonoplot::axes::kUltrasoundAxis, kStripScanAxis = sonoplot::axes::kVolumetricAxis;
// Position numbers of the two cursors on an axis. They pick the amplitude position to display and
// the position whose limits bound a scan or index cursor.
constexpr uint32_t kReferenceIndex = 2, kMeasureIndex = 3;
// A COLORREF keeps red in its lowest byte and blue in its third, so 0x0000FF is red and 0xFF0000
// is blue, the reverse of web notation.
constexpr COLORREF kRed = 0x0000FF, kGreen = 0x008000, kBlue = 0xFF0000;
// The probe axis of an S-scan lies along the index axis (7) or the scan axis (13).
constexpr int32_t kProbeAlongIndex = 7, kProbeAlongScan = 13;
constexpr long kUserMenuCursorShortcut = 11;
// Marks a value still being changed, as opposed to kEventAccept. The data cursor code uses it to
// tell the plots whether a move is provisional or final.
constexpr unsigned char kEventChange = 0;

constexpr unsigned int kSelectorText = 5122, kAngleText = 5119, kVpaText = 5121, kScanText = 5125, kIndexText = 5126,
                       kAmplitudeText = 5123, kUltrasoundText = 5124, kDataLinkText = 5637;
constexpr unsigned long kSelectorHelp = 10106, kAngleHelp = 10107, kScanHelp = 10108, kIndexHelp = 10109,
                        kAmplitudeHelp = 10110, kUltrasoundHelp = 10111, kDataLinkHelp = 10112;
// The order matters: an item's place in this list is cast directly to an EDataCursorLinkState when
// it is chosen, and the state is cast back to a place when it is shown.
constexpr unsigned int kDataLinkItems[5] = {5638, 5639, 5640, 5647, 5659};
constexpr unsigned int kSeparatorText = 519;

using Selector = CVQDUTViewClass::ECursorSelector;
using Type = CVQDUTViewClass::ECursorType;
constexpr auto kRef = CVQDUTViewClass::eCursorType_Reference;
constexpr auto kMeas = CVQDUTViewClass::eCursorType_Measure;
constexpr auto kBoth = CVQDUTViewClass::eCursorType_ReferenceAndMeasure;
constexpr auto kData = CVQDUTViewClass::eCursorType_Data;

// Gives the string number of a selector entry. The separator has a text of its own because it
// takes up a real place in the list, and an unknown selection yields 0.
unsigned int SelectorText(Selector selection) {
  switch (selection) {
    case CVQDUTViewClass::eCursorSelector_AScan: return 5641;
    case CVQDUTViewClass::eCursorSelector_BScan: return 5642;
    case CVQDUTViewClass::eCursorSelector_CScan: return 5643;
    case CVQDUTViewClass::eCursorSelector_StripChart: return 5657;
    case CVQDUTViewClass::eCursorSelector_Separator: return kSeparatorText;
    case CVQDUTViewClass::eCursorSelector_RAndM: return 5127;
    case CVQDUTViewClass::eCursorSelector_Reference: return 5129;
    case CVQDUTViewClass::eCursorSelector_Measure: return 5128;
    case CVQDUTViewClass::eCursorSelector_Data: return 5130;
    case CVQDUTViewClass::eCursorSelector_SScan: return 5167;
    default: return 0;
  }
}

// Guards the scan and index functions, which refuse an ultrasound, angle or VPA axis. The strip
// chart's own axis counts as one of the accepted three.
bool IsScanIndexAxis(uint32_t axisId) { return axisId == kScanAxis || axisId == kStripScanAxis || axisId == kIndexAxis; }

// Reads one cursor's position for a group. The returned number means something only when ok comes
// back true, so callers test ok before they show or use it.
double Position(const CAxis& axis, uint32_t index, uint8_t group, bool& ok) {
  PLOTCORE_STATUS status = kPlotcoreDone;
  const double position = axis.GetPos(index, status, group);
  ok = !PlotcoreFailed(status);
  return position;
}

// What a position of the submenu shows: the control's kind, the cursor it edits, its axis and
// whether it carries the cursor's own caption and colour.
enum class Slot { eEmpty, eAngle, eAmplitude, eUltrasound, eScanIndex, eDataLink, eAddEntry };
struct SSlot {
  Slot kind = Slot::eEmpty;
  Type type = kRef;
  // Read only for scan and index slots. The ultrasound slots fill it in too, but the submenu
  // passes kUSoundAxis itself for them.
  uint32_t axis = 0;
  // True picks the builder that replaces the general caption, and usually the ruler colour, with
  // the cursor's own. False keeps what the shared builder set.
  bool own = false;
};

// The five controls after the selector.
void CursorSlots(Selector selection, bool trueDepth, int32_t probeAxisType, SSlot slots[5]) {
  // Clearing first means a selection that fills fewer than five slots leaves the rest eEmpty. The
  // A-scan fills slots 0 to 3, so slot 4 is built as an empty control. Slot i always belongs to
  // submenu control i + 1, since control 0 is the selector.
  for (int i = 0; i < 5; ++i) slots[i] = SSlot{};
  switch (selection) {
    case CVQDUTViewClass::eCursorSelector_AScan:
      slots[0] = {Slot::eAmplitude, kRef, 0, true};
      slots[1] = {Slot::eAmplitude, kMeas, 0, true};
      slots[2] = {Slot::eUltrasound, kRef, kUSoundAxis, true};
      slots[3] = {Slot::eUltrasound, kMeas, kUSoundAxis, true};
      return;
    case CVQDUTViewClass::eCursorSelector_BScan:
      slots[0] = {Slot::eScanIndex, kRef, kScanAxis, true};
      slots[1] = {Slot::eScanIndex, kMeas, kScanAxis, true};
      slots[2] = {Slot::eUltrasound, kRef, kUSoundAxis, true};
      slots[3] = {Slot::eUltrasound, kMeas, kUSoundAxis, true};
      // Slot 4 is control 5, the number OnMenu2SubMenu2SelectionChange expects for the link under
      // the B-scan and C-scan. Moving the link to another slot means changing that test as well.
      slots[4] = {Slot::eDataLink, kRef, 0, false};
      return;
    case CVQDUTViewClass::eCursorSelector_CScan:
      slots[0] = {Slot::eScanIndex, kRef, kScanAxis, true};
      slots[1] = {Slot::eScanIndex, kMeas, kScanAxis, true};
      slots[2] = {Slot::eScanIndex, kRef, kIndexAxis, true};
      slots[3] = {Slot::eScanIndex, kMeas, kIndexAxis, true};
      slots[4] = {Slot::eDataLink, kRef, 0, false};
      return;
    case CVQDUTViewClass::eCursorSelector_StripChart:
      slots[0] = {Slot::eScanIndex, kRef, kStripScanAxis, true};
      slots[1] = {Slot::eScanIndex, kMeas, kStripScanAxis, true};
      // One control for both cursors, beside the two that handle them singly.
      slots[2] = {Slot::eScanIndex, kBoth, kStripScanAxis, true};
      // Here the link sits in control 4, not 5 as under the B-scan and C-scan, and the selection
      // handler tests for this case separately.
      slots[3] = {Slot::eDataLink, kRef, 0, false};
      return;
    case CVQDUTViewClass::eCursorSelector_RAndM:
    case CVQDUTViewClass::eCursorSelector_Reference:
    case CVQDUTViewClass::eCursorSelector_Measure: {
      const Type type = selection == CVQDUTViewClass::eCursorSelector_RAndM       ? kBoth
                        : selection == CVQDUTViewClass::eCursorSelector_Reference ? kRef
                                                                                  : kMeas;
      // These three selections share one layout and differ only in the cursor type. The axis
      // changes from slot to slot while the cursor stays the same, so the captions name the axis
      // and own is false.
      slots[0] = {Slot::eAngle, type, 0, false};
      slots[1] = {Slot::eAmplitude, type, 0, false};
      slots[2] = {Slot::eUltrasound, type, kUSoundAxis, false};
      slots[3] = {Slot::eScanIndex, type, kScanAxis, false};
      slots[4] = {Slot::eScanIndex, type, kIndexAxis, false};
      return;
    }
    case CVQDUTViewClass::eCursorSelector_Data:
      slots[0] = {Slot::eAngle, kData, 0, false};
      slots[1] = {Slot::eScanIndex, kData, kScanAxis, false};
      slots[2] = {Slot::eScanIndex, kData, kIndexAxis, false};
      // Slot 3 is control 4, the only control whose click OnMenu2SubMenu2ParamClick handles.
      slots[3] = {Slot::eAddEntry, kData, 0, false};
      return;
    case CVQDUTViewClass::eCursorSelector_SScan:
      slots[0] = {Slot::eAngle, kData, 0, false};
      slots[1] = {Slot::eUltrasound, kRef, kUSoundAxis, true};
      slots[2] = {Slot::eUltrasound, kMeas, kUSoundAxis, true};
      // The S-scan gets position cursors only in true depth and only when the probe axis runs
      // along a known direction. With type 7 slots 3 and 4 edit the index axis, with type 13 the
      // scan axis; with another type, or outside true depth, both stay empty.
      if (trueDepth && (probeAxisType == kProbeAlongIndex || probeAxisType == kProbeAlongScan)) {
        const uint32_t axis = probeAxisType == kProbeAlongIndex ? kIndexAxis : kScanAxis;
        slots[3] = {Slot::eScanIndex, kRef, axis, true};
        slots[4] = {Slot::eScanIndex, kMeas, axis, true};
      }
      return;
    default: return;
  }
}

// The amplitude control shows the reference cursor for the reference, else the measure cursor.
uint32_t AmplitudeCursorIndex(Type type) { return type == kRef ? kReferenceIndex : kMeasureIndex; }

}  // namespace

// ---- The selections ---------------------------------------------------------------------------

void CVQDUTViewClass::InitDisplayedCursorSelection() {
  // Assignment discards the previous list, so calling this again never duplicates entries. The
  // order here is the order the user sees.
  m_offeredCursorSelections = {eCursorSelector_AScan, eCursorSelector_BScan, eCursorSelector_CScan,
                               eCursorSelector_StripChart};
  // The S-scan must be added before the separator to stay among the views. Mode 1 therefore offers
  // ten entries and the other modes nine.
  if (m_applicationMode == 1) m_offeredCursorSelections.push_back(eCursorSelector_SScan);
  for (ECursorSelector s : {eCursorSelector_Separator, eCursorSelector_RAndM, eCursorSelector_Reference,
                            eCursorSelector_Measure, eCursorSelector_Data})
    m_offeredCursorSelections.push_back(s);
}

void CVQDUTViewClass::UpdateCurrentCursorSelection() {
  const auto& offered = m_offeredCursorSelections;
  // Keeps a selection that is still offered. An S-scan selection that has dropped out of the list
  // falls back to the first entry, the A-scan, and an empty list leaves the selection untouched.
  if (offered.empty() || std::find(offered.begin(), offered.end(), m_cursorSelection) != offered.end()) return;
  m_cursorSelection = offered.front();
}

HRESULT CVQDUTViewClass::SetCursorSelectorControl(CVQDControl* control) {
  if (!control) return E_UNEXPECTED;
  // The control takes its caption and its items as one comma-separated string. The items must
  // follow the order of m_offeredCursorSelections, because the loop below ties each list place to
  // the selection at the same index.
  CString text = GetString(kSelectorText) + u",0";
  for (ECursorSelector s : m_offeredCursorSelections) text += CString(u",") + GetString(SelectorText(s));
  control->SetControl(text, kSelectorHelp);
  bool separator = false;
  for (size_t i = 0; i < m_offeredCursorSelections.size(); ++i) {
    // Each item carries its selection as data, since its place says nothing certain: the separator
    // and what follows it move down by one when the S-scan is offered.
    control->SetListItemData(static_cast<unsigned char>(i), static_cast<unsigned long>(m_offeredCursorSelections[i]));
    if (m_offeredCursorSelections[i] == eCursorSelector_Separator) separator = true;
  }
  if (m_offeredCursorSelections.empty()) control->SetReadOnly(true, eReadOnlyReason_None);
  // The lock goes by item data, not by list place, and keeps the user from choosing the dividing
  // line as if it were a view.
  if (separator) control->LockListItemData(eCursorSelector_Separator, eReadOnlyReason_None);
  return S_OK;
}

HRESULT CVQDUTViewClass::UpdateCursorSelectorControl(CVQDControl* control) {
  if (!control) return E_UNEXPECTED;
  // Looks the entry up by the data that SetCursorSelectorControl attached, so the control has to
  // be built before it is refreshed.
  control->SelectListItemData(static_cast<unsigned long>(m_cursorSelection));
  return S_OK;
}

void CVQDUTViewClass::OnCursorSelectorSelectionChange(const unsigned char& kind, CVQDControl* control) {
  // Scrolling through the list has no effect until the entry is accepted, which avoids rebuilding
  // the submenu for entries merely passed over.
  if (kind != kEventAccept || !control) return;
  const auto chosen = static_cast<ECursorSelector>(control->GetListItemData(control->GetListSelection()));
  if (chosen == m_cursorSelection) return;
  // The selection has to be stored before UpdateParam runs, because the slots are worked out from
  // m_cursorSelection.
  m_cursorSelection = chosen;
  UpdateParam(true);
}

long CVQDUTViewClass::ChangeCursorSelectorColor(CVQDControl* control) {
  if (!control) return E_UNEXPECTED;
  // Only the three single-cursor selections have a colour. For the views and for reference with
  // measure the border stays as it was, and the call still succeeds.
  switch (m_cursorSelection) {
    case eCursorSelector_Reference: control->SetBorderColor(kRed); break;
    case eCursorSelector_Measure: control->SetBorderColor(kGreen); break;
    case eCursorSelector_Data: control->SetBorderColor(kBlue); break;
    default: break;
  }
  return S_OK;
}

// ---- The builders -----------------------------------------------------------------------------

namespace {

// The ruler colour of an axis, when the scans can tell it.
void RulerColour(CGViewScans* scans, uint32_t axisId, uint8_t group, CVQDControl* control) {
  COLORREF colour = 0;
  if (!scans) return;
  // A failed colour lookup is reported but does not fail the builder: the control stays usable and
  // simply keeps the border it had.
  if (PlotcoreFailed(scans->GetRulerColor(axisId, group, colour))) {
    ShowFatalError(kSource, __LINE__, nullptr);
    return;
  }
  control->SetBorderColor(colour);
}

}  // namespace

HRESULT CVQDUTViewClass::SetAngleControl(CVQDControl* control, const unsigned char& group) {
  if (!control || !m_scans) return E_UNEXPECTED;
  IGroupUTPtr g = Required(Group(group));
  const bool sectorial = g->GetLawConfigurationValue() == eLawConfiguration_Sectorial;
  uint16_t laws = 0;
  // A group without laws is refused here because laws - 1 is used below as the last law; with 0
  // laws it would wrap to 65535.
  if (PlotcoreFailed(m_scans->GetContextQty(group, laws)) || laws == 0) return E_UNEXPECTED;
  // Both branches offer exactly two steps, indexed from 0, so a remembered index above 1 is
  // brought back to the coarser step.
  const unsigned char increment = std::min<unsigned char>(m_angleIncrementIndex, 1);
  if (sectorial) {
    double first = 0, last = 0;
    if (PlotcoreFailed(m_scans->GetContextAngle(group, 0, first)) ||
        PlotcoreFailed(m_scans->GetContextAngle(group, static_cast<uint16_t>(laws - 1), last)))
      return E_UNEXPECTED;
    ICalculatorPtr calculator = Required(GetCalculatorPointer(GetInspectionFile(), group));
    const double r = calculator->GetAngleResolutionValue();
    // A fine step of one angle resolution and a coarse one of ten: a resolution of 0.5 gives steps
    // of 0.5 and 5 degrees.
    double steps[2] = {r, 10 * r};
    control->SetControl(GetString(kAngleText), kAngleHelp);
    // A sector may sweep from its larger angle down.
    control->InitControl(std::min(first, last), std::max(first, last), 2, steps, increment, 1, u"\u00B0");
    RulerColour(m_scans, kAngleAxis, group, control);
  } else {
    double steps[2] = {1, 10};
    control->SetControl(GetString(kVpaText), kAngleHelp);
    // Laws are shown counted from 1 although they are stored from 0, so 64 laws give a range of 1
    // to 64 with no decimals.
    control->InitControl(1.0, static_cast<double>(laws), 2, steps, increment, 0, u"");
    control->SetCharMode(4);
    RulerColour(m_scans, kVpaAxis, group, control);
  }
  control->EnableAutoAccept();
  if (IsAConventionalUltrasoundGroup(group) || IsSmartAllActivated(group))
    control->SetReadOnly(true, eReadOnlyReason_None);
  return S_OK;
}

HRESULT CVQDUTViewClass::SetScanIndexCursorControl(CVQDControl* control, const uint32_t& axisId,
                                                   const ECursorType& type) {
  if (!control || !IsScanIndexAxis(axisId) || !m_scans) return E_UNEXPECTED;
  const unsigned char group = GetCurrentGroupIndex();
  const bool scan = axisId == kScanAxis;
  control->SetControl(GetString(scan ? kScanText : kIndexText), scan ? kScanHelp : kIndexHelp);
  const unsigned char decimals = IsInchDisplay() ? 3 : 2;
  const CString unit = scan ? GetScanEncoderUnit() : GetIndexEncoderUnit();
  double steps[kCursorSteps] = {};
  // The data cursor stands on inspected cells, so its steps come from the patch increments rather
  // than the default table. ValidatePatchIncrement gets room for three steps and reports in count
  // how many apply.
  if (type == eCursorType_Data) {
    unsigned long count = 0;
    const HRESULT hr = ValidatePatchIncrement(axisId, steps, 3, &count);
    if (FAILED(hr)) return hr;
    CAxis* axis = m_scans->GetAxisPtr(axisId);
    double start = 0, range = 0;
    if (!axis || PlotcoreFailed(axis->GetAxisStart(start, group)) || PlotcoreFailed(axis->GetAxisRange(range, group)))
      return E_UNEXPECTED;
    control->InitControl(start, start + range, count, steps, 0, decimals, unit);
    int locked = 0;
    if (PlotcoreFailed(m_scans->IsCursorMouseInputLocked(axisId, CGScan::eDataCursor, &locked)))
      ShowFatalError(kSource, __LINE__, nullptr);
    // The cursor cannot be typed while the plot locks it, nor while it is linked to both the
    // reference and measure cursors, which then decide its place.
    const bool readOnly = locked != 0 || GetDataCursorLinkState(group) == eDataCursorLinkState_ReferenceAndMeasure;
    control->SetReadOnly(readOnly, eReadOnlyReason_None);
  } else {
    if (FAILED(GetPatchCursorDefaultIncrementTable(steps))) return E_UNEXPECTED;
    // The third step is preselected unless a locked resolution leads CorrectCursorIncrements to
    // choose differently.
    unsigned char increment = 2;
    CAxis* axis = nullptr;
    const HRESULT hr = GetScanIndexCursorControlAxis(axisId, &axis, group);
    if (FAILED(hr)) return hr;
    // The axis may be the S-scan's probe axis instead of the one asked for, so the cursor number
    // is looked up with the identifier of the axis actually found, not with axisId.
    const uint32_t own = GetCurrentCursorControlIndex(type, axis->GetRegisteredID());
    bool resolutionLocked = false;
    double resolution = 0;
    // Steps are adjusted only when the cursor is tied to a resolution and that resolution can be
    // read. Otherwise the default table stands as it is.
    if (!PlotcoreFailed(axis->GetPosResolLockedState(own, group, resolutionLocked)) && resolutionLocked &&
        !PlotcoreFailed(axis->GetPosResol(own, group, resolution)))
      CorrectCursorIncrements(resolution, steps, kCursorSteps, increment);
    // Without a limit of its own a cursor stays on its axis.
    double start = 0, range = 0;
    if (PlotcoreFailed(axis->GetAxisStart(start, group)) || PlotcoreFailed(axis->GetAxisRange(range, group)))
      return E_UNEXPECTED;
    // Starts from the full extent of the axis; each end is then replaced only if the axis reports
    // a limit there. With a start of 0, a range of 100 and a reported minimum of 20, the control
    // accepts 20 to 100.
    double minimum = start, maximum = start + range, value = 0;
    // A control that moves both cursors takes the reference cursor's limits, since just one pair
    // of limits can be given to it.
    const uint32_t limits = type == eCursorType_Measure ? kMeasureIndex : kReferenceIndex;
    CAxis::ELimitType limit = CAxis::eLimitNone;
    if (!PlotcoreFailed(axis->GetPosMin(limits, group, &value, &limit)) && limit != CAxis::eLimitNone) minimum = value;
    // The limit kind is reset so that the answer for the minimum cannot be mistaken for one about
    // the maximum.
    limit = CAxis::eLimitNone;
    if (!PlotcoreFailed(axis->GetPosMax(limits, group, &value, &limit)) && limit != CAxis::eLimitNone) maximum = value;
    control->InitControl(minimum, maximum, kCursorSteps, steps, increment, decimals, unit);
  }
  // The colour comes from the axis asked for, even when the limits above came from the probe axis.
  // The builders for a single cursor paint over it afterwards.
  RulerColour(m_scans, axisId, group, control);
  control->EnableAutoAccept();
  return S_OK;
}

HRESULT CVQDUTViewClass::InitAmplitudeCursorParam(CVQDControl* control) {
  if (!control) return E_UNEXPECTED;
  const unsigned char group = GetCurrentGroupIndex();
  IGroupUTPtr g = Required(Group(group));
  IVqdUT_ContextPtr context = Required(g->GetContextValue(GetCurrentContextIndex(group, false)));
  // RF data swing both ways.
  const double minimum = context->GetRectificationStateValue() == 0 ? -100.0 : 0.0;
  double steps[3] = {0.1, 1, 10};
  control->SetControl(GetString(kAmplitudeText), kAmplitudeHelp);
  control->InitControl(minimum, 100.0, 3, steps, 1, 1, u"%");
  // Without an amplitude axis the control is still built and only its ruler colour is left out.
  // The refresher is stricter and fails in that case.
  if (CAxis* axis = m_scanGraphics.AmplitudeAxis()) RulerColour(m_scans, axis->GetRegisteredID(), group, control);
  return S_OK;
}

HRESULT CVQDUTViewClass::InitUTCursorParam(CVQDControl* control, const unsigned char& group) {
  if (!control || !m_scans) return E_UNEXPECTED;
  CAxis* axis = m_scans->GetAxisPtr(kUSoundAxis);
  double start = 0, range = 0;
  if (!axis || PlotcoreFailed(axis->GetAxisStart(start, group)) || PlotcoreFailed(axis->GetAxisRange(range, group)))
    return E_UNEXPECTED;
  IGroupUTPtr g = Required(Group(group));
  // Along a time path the steps also depend on the number of A-scan points, which is why the
  // current context's A-scan is fetched only then. For other sound paths points stays 0.
  const bool timePath = g->GetSoundPathValue() == eTime;
  unsigned long points = 0;
  if (timePath) {
    IVqdUT_ContextPtr context = g->GetContextValue(GetCurrentContextIndex(group, false));
    IVqdUT_AscanPtr ascan = context ? context->GetAscanGroupValue() : nullptr;
    if (!ascan) return E_UNEXPECTED;
    points = ascan->GetPointQtyValue();
  }
  double steps[kCursorSteps] = {};
  if (!UltrasoundCursorSteps(timePath, range, points, IsInchDisplay(), steps)) return E_UNEXPECTED;
  // The third decimal is for inches only. A time path keeps two decimals on an inch display,
  // because time is not converted to inches.
  const unsigned char decimals = IsInchDisplay() && !timePath ? 3 : 2;
  control->SetControl(GetString(kUltrasoundText), kUltrasoundHelp);
  control->InitControl(start, start + range, kCursorSteps, steps, 1, decimals, GetUSoundAxisUnit(group));
  RulerColour(m_scans, kUSoundAxis, group, control);
  return S_OK;
}

HRESULT CVQDUTViewClass::SetDataCursorLinkStateControl(CVQDControl* control) {
  if (!control) return E_UNEXPECTED;
  CString text = GetString(kDataLinkText) + u",0";
  for (unsigned int item : kDataLinkItems) text += CString(u",") + GetString(item);
  control->SetControl(text, kDataLinkHelp);
  // Item data equals the list place, so locking by state value below reaches the item that shows
  // that state.
  for (unsigned char i = 0; i < 5; ++i) control->SetListItemData(i, i);
  // Both cursors drive the data cursor only on the strip chart.
  if (!sonoviews::IsScanStripChartOn(m_scans))
    control->LockListItemData(eDataCursorLinkState_ReferenceAndMeasure, eReadOnlyReason_None);
  // The link can be changed only in analysis. Elsewhere the control just displays the current
  // state.
  if (!IsAnalysis()) control->SetReadOnly(true, eReadOnlyReason_None);
  return S_OK;
}

namespace {

constexpr unsigned int kAmplitudeReferenceText = 5645, kAmplitudeMeasureText = 5646, kUltrasoundReferenceText = 5636,
                       kUltrasoundMeasureText = 5635, kScanReferenceText = 5634, kScanMeasureText = 5633,
                       kScanBothText = 5658, kIndexReferenceText = 5648, kIndexMeasureText = 5649;

}  // namespace

HRESULT CVQDUTViewClass::SetAmplitudeReferenceCursorControl(CVQDControl* control) {
  // The shared builder runs first because it sets the general caption and the ruler colour, which
  // the two calls below then replace. In the opposite order the cursor's own caption and colour
  // would be lost. The other single-cursor builders depend on the same order.
  const HRESULT hr = InitAmplitudeCursorParam(control);
  if (FAILED(hr)) return hr;
  control->SetCaption(GetString(kAmplitudeReferenceText));
  control->SetBorderColor(kRed);
  return S_OK;
}

HRESULT CVQDUTViewClass::SetAmplitudeMeasureCursorControl(CVQDControl* control) {
  const HRESULT hr = InitAmplitudeCursorParam(control);
  if (FAILED(hr)) return hr;
  control->SetCaption(GetString(kAmplitudeMeasureText));
  control->SetBorderColor(kGreen);
  return S_OK;
}

HRESULT CVQDUTViewClass::SetUltrasoundAxisReferenceCursorControl(CVQDControl* control) {
  // Range, steps and unit are those of the current group, the same group whose position
  // GetUTCursorPositionInMicroSecond reads.
  const HRESULT hr = InitUTCursorParam(control, GetCurrentGroupIndex());
  if (FAILED(hr)) return hr;
  control->SetCaption(GetString(kUltrasoundReferenceText));
  control->SetBorderColor(kRed);
  return S_OK;
}

HRESULT CVQDUTViewClass::SetUltrasoundAxisMeasureCursorControl(CVQDControl* control) {
  const HRESULT hr = InitUTCursorParam(control, GetCurrentGroupIndex());
  if (FAILED(hr)) return hr;
  control->SetCaption(GetString(kUltrasoundMeasureText));
  control->SetBorderColor(kGreen);
  return S_OK;
}

HRESULT CVQDUTViewClass::SetScanAxisReferenceCursorControl(const uint32_t& axisId, CVQDControl* control) {
  const HRESULT hr = SetScanIndexCursorControl(control, axisId, eCursorType_Reference);
  if (FAILED(hr)) return hr;
  control->SetCaption(GetString(kScanReferenceText));
  control->SetBorderColor(kRed);
  // Outside analysis the scan cursors are only shown under the B-scan. Under the C-scan and the
  // strip chart this condition does not hold and they stay editable.
  if (m_cursorSelection == eCursorSelector_BScan && !IsAnalysis()) control->SetReadOnly(true, eReadOnlyReason_None);
  return S_OK;
}

HRESULT CVQDUTViewClass::SetScanAxisMeasureCursorControl(const uint32_t& axisId, CVQDControl* control) {
  const HRESULT hr = SetScanIndexCursorControl(control, axisId, eCursorType_Measure);
  if (FAILED(hr)) return hr;
  control->SetCaption(GetString(kScanMeasureText));
  control->SetBorderColor(kGreen);
  if (m_cursorSelection == eCursorSelector_BScan && !IsAnalysis()) control->SetReadOnly(true, eReadOnlyReason_None);
  return S_OK;
}

HRESULT CVQDUTViewClass::SetScanAxisReferenceAndMeasureCursorControl(const uint32_t& axisId, CVQDControl* control) {
  const HRESULT hr = SetScanIndexCursorControl(control, axisId, eCursorType_ReferenceAndMeasure);
  if (FAILED(hr)) return hr;
  control->SetCaption(GetString(kScanBothText));
  // No colour is set here: red or green would stand for just one of the two cursors, so the border
  // keeps the ruler colour.
  if (m_cursorSelection == eCursorSelector_BScan && !IsAnalysis()) control->SetReadOnly(true, eReadOnlyReason_None);
  return S_OK;
}

HRESULT CVQDUTViewClass::SetIndexAxisReferenceCursorControl(CVQDControl* control) {
  const HRESULT hr = SetScanIndexCursorControl(control, kIndexAxis, eCursorType_Reference);
  if (FAILED(hr)) return hr;
  control->SetCaption(GetString(kIndexReferenceText));
  control->SetBorderColor(kRed);
  return S_OK;
}

HRESULT CVQDUTViewClass::SetIndexAxisMeasureCursorControl(CVQDControl* control) {
  const HRESULT hr = SetScanIndexCursorControl(control, kIndexAxis, eCursorType_Measure);
  if (FAILED(hr)) return hr;
  control->SetCaption(GetString(kIndexMeasureText));
  control->SetBorderColor(kGreen);
  return S_OK;
}

// ---- The refreshers ---------------------------------------------------------------------------

HRESULT CVQDUTViewClass::UpdateAngleControl(CVQDControl* control, const unsigned char& group, const ECursorType& type) {
  if (!control || !m_scans) return E_UNEXPECTED;
  const bool sectorial = Required(Group(group))->GetLawConfigurationValue() == eLawConfiguration_Sectorial;
  const uint32_t axisId = sectorial ? kAngleAxis : kVpaAxis;
  CAxis* axis = m_scans->GetAxisPtr(axisId);
  const uint32_t index = GetCurrentCursorControlIndex(type, axisId);
  // Some cursor types may have no position on this axis. kNoCursorIndex is caught here before it
  // can be used to read a position.
  if (!axis || index == kNoCursorIndex) return E_UNEXPECTED;
  bool ok = false;
  double position = Position(*axis, index, group, ok);
  if (!ok) return E_UNEXPECTED;
  bool offsetLocked = false;
  double offset = 0;
  // A cursor with a locked start offset is stored shifted by that offset, which is taken off for
  // display: a VPA position of 5.5 with an offset of 0.5 shows as law 5. If either read fails, the
  // stored position is shown as it is.
  if (!PlotcoreFailed(axis->GetPosStartOffsetLockedState(index, group, offsetLocked)) && offsetLocked &&
      !PlotcoreFailed(axis->GetPosStartOffset(index, group, offset)))
    position -= offset;
  if (sectorial) {
    control->SetValue(position);
  } else {
    // The law number is shown as a whole number with its fraction cut off. Negative positions
    // become 0 first, because converting a negative double to an unsigned type is undefined in
    // C++.
    control->SetValue(static_cast<unsigned long>(position < 0 ? 0 : position));
  }
  return S_OK;
}

HRESULT CVQDUTViewClass::GetScanIndexCursorControlAxis(const uint32_t& axisId, CAxis** axis,
                                                       const unsigned char& group) {
  if (!axis || !m_scans || !IsScanIndexAxis(axisId)) return E_UNEXPECTED;
  *axis = m_scans->GetAxisPtr(axisId);
  // Only these three selections can be redirected to the probe axis. The views and the data cursor
  // use the plain axis.
  const bool cursorKinds = m_cursorSelection == eCursorSelector_RAndM || m_cursorSelection == eCursorSelector_Reference ||
                           m_cursorSelection == eCursorSelector_Measure;
  IGroupUTPtr g = Group(group);
  // In true depth the probe axis of the active S-scan stands in when it runs along the requested
  // axis: type 13 replaces the scan axis and type 7 the index axis. The strip chart's axis is
  // never replaced. Builder, refresher and the text handlers all come through here, so that they
  // work on the same axis.
  if (cursorKinds && g && g->GetSoundPathValue() == eTrueDepth) {
    if (CAxis* probe = sonoviews::ActiveSScanProbeAxis(m_scanGraphics)) {
      CAxis::eAxisType probeType{};
      if (!PlotcoreFailed(probe->GetAxisType(probeType, group)) &&
          ((probeType == kProbeAlongScan && axisId == kScanAxis) || (probeType == kProbeAlongIndex && axisId == kIndexAxis)))
        *axis = probe;
    }
  }
  return *axis ? S_OK : E_UNEXPECTED;
}

HRESULT CVQDUTViewClass::GetScanIndexCursorPositionInDisplayedUnit(const uint32_t& axisId, const ECursorType& type,
                                                                   double* position) {
  if (!position || !IsScanIndexAxis(axisId)) return E_UNEXPECTED;
  const unsigned char group = GetCurrentGroupIndex();
  CAxis* axis = nullptr;
  const HRESULT hr = GetScanIndexCursorControlAxis(axisId, &axis, group);
  if (FAILED(hr)) return hr;
  bool ok = false;
  *position = Position(*axis, GetCurrentCursorControlIndex(type, axis->GetRegisteredID()), group, ok);
  // The output has already been written when this fails, so a caller must check the result before
  // using the position.
  return ok ? S_OK : E_UNEXPECTED;
}

HRESULT CVQDUTViewClass::UpdateScanIndexCursorParam(CVQDControl* control, const uint32_t& axisId,
                                                    const ECursorType& type) {
  if (!control || !IsScanIndexAxis(axisId)) return E_UNEXPECTED;
  double position = 0;
  const HRESULT hr = GetScanIndexCursorPositionInDisplayedUnit(axisId, type, &position);
  if (FAILED(hr)) return hr;
  control->SetValue(position);
  return S_OK;
}

HRESULT CVQDUTViewClass::UpdateAmplitudeCursorParam(CVQDControl* control, const uint32_t& cursorIndex) {
  CAxis* axis = m_scanGraphics.AmplitudeAxis();
  if (!control || !axis) return E_UNEXPECTED;
  bool ok = false;
  // The caller passes the cursor number directly, since the amplitude axis is held by the scan
  // graphics and not looked up by an axis identifier.
  const double position = Position(*axis, cursorIndex, GetCurrentGroupIndex(), ok);
  if (!ok) return E_UNEXPECTED;
  control->SetValue(position);
  return S_OK;
}

HRESULT CVQDUTViewClass::GetUTCursorPositionInMicroSecond(const uint32_t& cursorIndex, double* position) {
  // The position is handed on in whatever unit the ultrasound axis uses; no conversion happens
  // here, and the control was given the matching unit by InitUTCursorParam.
  CAxis* axis = m_scans ? m_scans->GetAxisPtr(kUSoundAxis) : nullptr;
  if (!position || !axis) return E_UNEXPECTED;
  bool ok = false;
  *position = Position(*axis, cursorIndex, GetCurrentGroupIndex(), ok);
  return ok ? S_OK : E_UNEXPECTED;
}

HRESULT CVQDUTViewClass::UpdateUTCursorParam(CVQDControl* control, const uint32_t& cursorIndex) {
  if (!control) return E_UNEXPECTED;
  double position = 0;
  const HRESULT hr = GetUTCursorPositionInMicroSecond(cursorIndex, &position);
  if (FAILED(hr)) return hr;
  control->SetValue(position);
  return S_OK;
}

HRESULT CVQDUTViewClass::UpdateDataCursorLinkStateControl(CVQDControl* control) {
  if (!control) return E_UNEXPECTED;
  // The state is used as a list place, which works only while the items of kDataLinkItems stay in
  // the order of the enumeration.
  control->SetListSelection(static_cast<unsigned char>(GetDataCursorLinkState(GetCurrentGroupIndex())));
  return S_OK;
}

// ---- Moving the cursors -----------------------------------------------------------------------

int CVQDUTViewClass::UTChannelCursorChange(const ECursorType& type, const double& value, const unsigned char& group) {
  // The result tells the submenu whether to refresh: 1 asks for it. Returning 1 even when nothing
  // could be moved lets the control go back to the position that really holds.
  if (!m_scans) return 1;
  IGroupUTPtr g = Required(Group(group));
  const bool sectorial = g->GetLawConfigurationValue() == eLawConfiguration_Sectorial;
  const auto laws = static_cast<long>(g->GetContextQtyValue());
  // A typed angle between two laws takes the nearer one.
  auto lawOfAngle = [&](double angle) {
    uint16_t law = 0;
    if (PlotcoreFailed(m_scans->GetContextFromAngle(angle, group, true, law))) ShowFatalError(kSource, __LINE__, nullptr);
    return law;
  };
  // A data cursor always sits on a law, so moving it means changing the group's current context.
  // The reference and measure cursors below are free positions on the angle and VPA axes instead.
  if (type == eCursorType_Data) {
    bool changed = false;
    {
      CParamUpdateSuspension parameters(*this);
      {
        // The inner braces end the timer suspension before the display update, while the parameter
        // suspension lasts until that update is finished.
        CTimerSuspension timers(*this);
        // A typed law counts from 1 and loses its fraction, so 5.9 becomes law index 4. An angle
        // already yields an index from 0.
        const long law = sectorial ? static_cast<long>(lawOfAngle(value)) : static_cast<long>(std::trunc(value)) - 1;
        // A law outside the group is ignored, not clamped: typing 0 gives index -1 and leaves the
        // context alone.
        if (law >= 0 && law < laws) changed = ChangeCurrentContext(group, static_cast<uint16_t>(law));
      }
      if (changed) OnUpdateFreezedDisplay(group, group, 0x10, 0, 0);
    }
    return 1;
  }
  // The earlier setting is remembered so that it can be put back unchanged. Messages are off while
  // two axes are moved in turn, so nobody is told of a state where angle and law disagree.
  const bool outMessages = m_scans->IsOutMessagesActive();
  m_scans->ActivateOutMessages(false);
  CAxis* angleAxis = m_scans->GetAxisPtr(kAngleAxis);
  CAxis* vpaAxis = m_scans->GetAxisPtr(kVpaAxis);
  if (sectorial) {
    CursorChange(angleAxis, group, type, value, true);
    // The law index counts from 0 and the VPA axis from 1, hence the + 1: an angle nearest to law
    // index 11 puts the VPA cursor at 12.
    CursorChange(vpaAxis, group, type, static_cast<double>(lawOfAngle(value)) + 1, true);
  } else {
    CursorChange(vpaAxis, group, type, value, true);
    // With 16 laws a value of 20 gives index 15, and 0.4 gives -1 and then 0. The inner max keeps
    // the upper bound from falling below 0 when there are no laws, because std::clamp requires
    // ordered bounds. Only this lookup is clamped; the VPA cursor itself is given the typed value.
    const long law = std::clamp(static_cast<long>(std::trunc(value)) - 1, 0L, std::max(laws - 1, 0L));
    double angle = 0;
    if (!PlotcoreFailed(m_scans->GetContextAngle(group, static_cast<uint16_t>(law), angle)))
      CursorChange(angleAxis, group, type, angle, true);
  }
  m_scans->ActivateOutMessages(outMessages);
  return 1;
}

int CVQDUTViewClass::UTAmplitudeCursorChange(const unsigned char& group, const ECursorType& type, const double& value) {
  CAxis* axis = m_scanGraphics.AmplitudeAxis();
  if (!m_scans || !axis) return 1;
  return CursorChange(axis, group, type, value, true);
}

int CVQDUTViewClass::UTTimeCursorChange(const unsigned char& group, const ECursorType& type, const double& value) {
  if (!m_scans) return 1;
  return CursorChange(m_scans->GetAxisPtr(kUSoundAxis), group, type, value, true);
}

int CVQDUTViewClass::UTIndexCursorChange(const ECursorType& type, const double& value, const unsigned char& kind,
                                         const unsigned char& group) {
  if (!m_scans) return 1;
  // The data cursor moves by cells and laws, not freely along the axis, so it takes its own path,
  // and a refresh is asked for only if something changed.
  if (type == eCursorType_Data) return OnIndexDataCursorChange(group, kind, value) ? 1 : 0;
  CAxis* axis = nullptr;
  if (FAILED(GetScanIndexCursorControlAxis(kIndexAxis, &axis, group))) return 1;
  return CursorChange(axis, group, type, value, true);
}

int CVQDUTViewClass::OnScanIndexCursorTextChange(const ECursorType& type, CVQDControl* control,
                                                 const unsigned char& kind, const uint32_t& axisId) {
  if (!m_scans || !control) return 1;
  const double value = control->GetDoubleValue();
  const unsigned char group = GetCurrentGroupIndex();
  // For the data cursor axisId plays no part: the move always goes along the scan direction.
  if (type == eCursorType_Data) return OnScanDataCursorChange(group, kind, value) ? 1 : 0;
  CAxis* axis = nullptr;
  if (FAILED(GetScanIndexCursorControlAxis(axisId, &axis, group))) return 1;
  return CursorChange(axis, group, type, value, true);
}

void CVQDUTViewClass::OnUSoundCursorTextChange(const ECursorType& type, CVQDControl* control) {
  if (!control) return;
  // Refreshes the parameters itself, which is why OnMenu2Submenu2TextChange takes no result from
  // it.
  if (UTTimeCursorChange(GetCurrentGroupIndex(), type, control->GetDoubleValue()) == 1) UpdateParam(false);
}

namespace {

// What the phased-array component hears of a data cursor being moved.
void TellDataCursorMoved(CGViewScans* scans, unsigned char group, bool moving, bool final) {
  // A message needs an existing window. While the plots have none the notice is dropped silently.
  if (!scans || !scans->GetSafeHwnd()) return;
  BYTE record[3] = {group, static_cast<BYTE>(moving ? 1 : 0), static_cast<BYTE>(final ? 1 : 0)};
  // SendMessage returns only after the message has been handled, so a pointer to the local record
  // is valid here. A posted message would arrive after the record is gone.
  scans->SendMessage(plotcore_msg::kDataCursorMoved, reinterpret_cast<WPARAM>(record), 0);
}

}  // namespace

bool CVQDUTViewClass::ChangeCurrentCoderScanIndex(const long& cell) {
  bool changed = false;
  // True only if the move succeeded and really led to another cell. Moving to the cell already
  // current gives false, and callers then skip the display update.
  return sonoviews::MoveCoderCell(m_scans, true, cell, changed) && changed;
}

bool CVQDUTViewClass::ChangeCurrentCoderIndexIndex(const long& cell) {
  bool changed = false;
  return sonoviews::MoveCoderCell(m_scans, false, cell, changed) && changed;
}

bool CVQDUTViewClass::IsAScanZoomedOnAxisCursor(const uint32_t& axisId, const uint32_t& objectId) {
  if (!m_zoomManager) return false;
  long found = -1;
  if (PlotcoreFailed(m_zoomManager->IsAScanZoomedOnObject(axisId, objectId, 0, found))) return false;
  // The zoom manager answers -1 when no A-scan is zoomed on the object.
  return found != -1;
}

bool CVQDUTViewClass::OnScanDataCursorChange(const unsigned char& group, const unsigned char& kind,
                                             const double& position) {
  if (kind == kEventChange) TellDataCursorMoved(m_scans, group, true, false);
  int32_t cell = 0;
  bool changed = false;
  // The position is turned into a patch cell first. If no cell is found nothing moves, but the
  // closing notice below is still sent.
  if (sonoviews::GetPatchCell(m_scans, group, true, position, cell)) {
    // The suspension covers only the cell change and has ended by the time the display is updated.
    CTimerSuspension timers(*this);
    changed = ChangeCurrentCoderScanIndex(cell);
  }
  // Without groups the last group number, quantity - 1, would wrap to 255 in an unsigned char. The
  // update runs from group 0 to the last group.
  if (changed && GetGroupQty() > 0) {
    const bool zoomed = IsAScanZoomedOnAxisCursor(kScanAxis, ePlotcore_Axis_Base_Pos_Index_DataCursor);
    OnUpdateFreezedDisplay(0, static_cast<unsigned char>(GetGroupQty() - 1), zoomed ? 0x5 : 0x4,
                           zoomed ? static_cast<long>(kScanAxis) : 0, 0);
  }
  // An ongoing change sends two notices, moving and then not moving, neither of them final. An
  // accepted value sends only this one, marked final.
  TellDataCursorMoved(m_scans, group, false, kind != kEventChange);
  return changed;
}

bool CVQDUTViewClass::OnIndexDataCursorChange(const unsigned char& group, const unsigned char& kind,
                                              const double& position) {
  bool changed = false, lawChanged = false;
  {
    // Holds parameter updates back for the whole block, through the display update and the closing
    // notice. It ends before the result is returned.
    CParamUpdateSuspension parameters(*this);
    if (kind == kEventChange) TellDataCursorMoved(m_scans, group, true, false);
    int32_t cell = 0;
    uint16_t law = 0;
    // One index position determines both a coder cell and a law of the group, since the laws of a
    // group can lie side by side along the index axis.
    if (sonoviews::IndexCellAndLaw(m_scans, group, position, cell, law)) {
      CTimerSuspension timers(*this);
      changed = ChangeCurrentCoderIndexIndex(cell);
      // Both changes are carried out whatever the first one returned. Joining them with || would
      // skip the law whenever the cell had moved.
      lawChanged = ChangeCurrentContext(group, law);
    }
    int flags = 0;
    long axis = 0;
    if (changed) {
      const bool zoomed = IsAScanZoomedOnAxisCursor(kIndexAxis, ePlotcore_Axis_Base_Pos_Index_DataCursor);
      flags = zoomed ? 0x9 : 0x8;
      axis = zoomed ? static_cast<long>(kIndexAxis) : 0;
    }
    // The law's flag is added to those of the cell, so that one display update serves both: a cell
    // moved with a zoomed A-scan gives 0x9, and with a changed law 0x19.
    if (lawChanged) flags |= 0x10;
    if (flags && GetGroupQty() > 0) OnUpdateFreezedDisplay(0, static_cast<unsigned char>(GetGroupQty() - 1), flags, axis, 0);
    TellDataCursorMoved(m_scans, group, false, kind != kEventChange);
  }
  return changed || lawChanged;
}

// ---- The data cursor's link -------------------------------------------------------------------

EDataCursorLinkState CVQDUTViewClass::GetDataCursorLinkState(const unsigned char& group) {
  IUTViewPtr settings = Required(Required(GetInspectionFile())->GetUTViewPointerValue(group));
  EDataCursorLinkState state = eDataCursorLinkState_None;
  // The failure is raised as a _com_error, which the submenu's entry points catch and report.
  if (FAILED(settings->GetDataCursorLinkState(&state))) _com_issue_error(E_FAIL);
  return state;
}

void CVQDUTViewClass::SendDataCursorLinkStateToGDI(const unsigned char& group) {
  int32_t link = 0;
  switch (GetDataCursorLinkState(group)) {
    case eDataCursorLinkState_Reference: link = 1; break;
    case eDataCursorLinkState_Measure: link = 2; break;
    case eDataCursorLinkState_ReferenceAndMeasure: link = 3; break;
    case eDataCursorLinkState_Auto:
      // The automatic link follows one cursor at a time and starts with the reference cursor,
      // which has number 1. A number already set is kept, so sending the state again does not
      // switch cursors.
      if (m_autoLinkCursor == 0) m_autoLinkCursor = 1;
      link = m_autoLinkCursor;
      break;
    default: link = 0; break;
  }
  sonoviews::SetScansDataCursorLink(m_scanGraphics, group, link);
}

void CVQDUTViewClass2::ChangeDataCursorLinkState(const unsigned char& group, const EDataCursorLinkState& state) {
  // Choosing the current state again would otherwise write the settings and move the data cursors
  // for nothing.
  if (GetDataCursorLinkState(group) == state) return;
  IUTViewPtr settings = Required(GetInspectionFile()->GetUTViewPointerValue(group));
  if (FAILED(settings->SetDataCursorLinkState(state))) _com_issue_error(E_FAIL);
  // The plots must learn of the new link before the data cursors are placed below, or those moves
  // would still happen under the old one.
  SendDataCursorLinkStateToGDI(group);
  // The state is read back from the settings, so the steps below follow what was stored and not
  // what was asked for.
  const EDataCursorLinkState now = GetDataCursorLinkState(group);
  if (now == eDataCursorLinkState_None) {
    // Forgets which cursor was followed, so a later automatic link starts again from the reference
    // cursor.
    m_autoLinkCursor = 0;
    // The data cursors stay where they are, now free of the other cursors.
    for (const uint32_t axisId : {kScanAxis, kIndexAxis}) {
      CAxis* axis = m_scans ? m_scans->GetAxisPtr(axisId) : nullptr;
      if (!axis) continue;
      bool ok = false;
      // The position is read from the plot and handed back as an accepted value. That makes the
      // current cell, and along the index axis the law as well, match the place where the link
      // left the cursor.
      const double position = Position(*axis, ePlotcore_Axis_Base_Pos_Index_DataCursor, group, ok);
      if (!ok) {
        ShowFatalError(kSource, __LINE__, nullptr);
        // A position that cannot be read on one axis does not stop the other axis from being
        // handled.
        continue;
      }
      if (axisId == kScanAxis) {
        OnScanDataCursorChange(group, kEventAccept, position);
      } else {
        OnIndexDataCursorChange(group, kEventAccept, position);
      }
    }
    UpdateStripChartReadingsValue();
  } else if (now == eDataCursorLinkState_ReferenceAndMeasure) {
    UpdateStripChartReadingsValue();
  }
  UpdateParam(true);
}

void CVQDUTViewClass2::OnDataCursorLinkStateSelectionChange(const unsigned char& kind, CVQDControl* control) {
  if (kind != kEventAccept || !control) return;
  const unsigned char item = control->GetListSelection();
  // The check has to come before the cast, since the list place becomes the state without any
  // further mapping.
  if (item >= eDataCursorLinkState_Qty) return;
  ChangeDataCursorLinkState(GetCurrentGroupIndex(), static_cast<EDataCursorLinkState>(item));
}

// ---- The Cursor submenu -----------------------------------------------------------------------

void CVQDUTViewClass2::UpdateMenu2SubMenu2(const bool& init, const unsigned char& mask, const bool& recolour) {
  try {
    CVQDControl* p[kParams];
    for (int i = 0; i < kParams; ++i) p[i] = GetParamControl(i);
    const unsigned char group = GetCurrentGroupIndex();
    // Only a full build renews the offered list. It comes before the slots are worked out, because
    // the selection may change if it is no longer offered.
    if (init) {
      InitDisplayedCursorSelection();
      UpdateCurrentCursorSelection();
    }
    IGroupUTPtr g = Group(group);
    const bool trueDepth = g && g->GetSoundPathValue() == eTrueDepth;
    SSlot slots[5];
    // The layout is worked out on each call, also for a plain refresh, so the values are always
    // read for the selection and the probe direction that hold now.
    CursorSlots(m_cursorSelection, trueDepth, sonoviews::ProbeAxisType(m_scanGraphics, group), slots);
    if (init) {
      // Building comes before refreshing, because the refreshers below set values and list entries
      // that need the ranges and items set up here. A failed builder ends the whole update.
      if (FAILED(SetCursorSelectorControl(p[0]))) return ShowFatalError(kSource, __LINE__, nullptr);
      for (int i = 0; i < 5; ++i) {
        CVQDControl* c = p[i + 1];
        const SSlot& s = slots[i];
        HRESULT hr = S_OK;
        switch (s.kind) {
          case Slot::eAngle: hr = SetAngleControl(c, group); break;
          case Slot::eAmplitude:
            hr = !s.own ? InitAmplitudeCursorParam(c)
                 : s.type == kRef ? SetAmplitudeReferenceCursorControl(c)
                                  : SetAmplitudeMeasureCursorControl(c);
            break;
          case Slot::eUltrasound:
            hr = !s.own ? InitUTCursorParam(c, group)
                 : s.type == kRef ? SetUltrasoundAxisReferenceCursorControl(c)
                                  : SetUltrasoundAxisMeasureCursorControl(c);
            break;
          case Slot::eScanIndex:
            if (!s.own) {
              hr = SetScanIndexCursorControl(c, s.axis, s.type);
            } else if (s.axis == kIndexAxis) {
              hr = s.type == kRef ? SetIndexAxisReferenceCursorControl(c) : SetIndexAxisMeasureCursorControl(c);
            } else {
              hr = s.type == kRef    ? SetScanAxisReferenceCursorControl(s.axis, c)
                   : s.type == kMeas ? SetScanAxisMeasureCursorControl(s.axis, c)
                                     : SetScanAxisReferenceAndMeasureCursorControl(s.axis, c);
            }
            break;
          case Slot::eDataLink: hr = SetDataCursorLinkStateControl(c); break;
          case Slot::eAddEntry: SetAddIndicationControl(c); break;
          case Slot::eEmpty: SetEmptyParam(c); break;
        }
        if (FAILED(hr)) return ShowFatalError(kSource, __LINE__, nullptr);
      }
    }
    // Bit 0 of the mask stands for the selector and bit i + 1 for slot i. A mask of 0x05 thus
    // refreshes the selector and slot 1, the third control.
    if ((mask & 0x01) && FAILED(UpdateCursorSelectorControl(p[0]))) return ShowFatalError(kSource, __LINE__, nullptr);
    for (int i = 0; i < 5; ++i) {
      if (!(mask & (1u << (i + 1)))) continue;
      CVQDControl* c = p[i + 1];
      const SSlot& s = slots[i];
      HRESULT hr = S_OK;
      switch (s.kind) {
        case Slot::eAngle: hr = UpdateAngleControl(c, group, s.type); break;
        case Slot::eAmplitude: hr = UpdateAmplitudeCursorParam(c, AmplitudeCursorIndex(s.type)); break;
        case Slot::eUltrasound: hr = UpdateUTCursorParam(c, GetCurrentCursorControlIndex(s.type, kUSoundAxis)); break;
        case Slot::eScanIndex: hr = UpdateScanIndexCursorParam(c, s.axis, s.type); break;
        case Slot::eDataLink: hr = UpdateDataCursorLinkStateControl(c); break;
        // Empty slots and the Add Entry button show no value that could be refreshed.
        default: break;
      }
      if (FAILED(hr)) return ShowFatalError(kSource, __LINE__, nullptr);
    }
    // Comes after the build, so the selector's colour is not overwritten by it.
    if (recolour && ChangeCursorSelectorColor(p[0]) != S_OK) ShowFatalError(kSource, __LINE__, nullptr);
    const bool cursorKinds = m_cursorSelection != eCursorSelector_AScan && m_cursorSelection != eCursorSelector_BScan &&
                             m_cursorSelection != eCursorSelector_CScan;
    // The tests run from cheap to costly: the shortcut is read from the instrument only when the
    // user menu is active, the selection is not one of the A, B or C views and a shortcut slot is
    // set. Control 1 is left out of the call and so stays available.
    if (m_userMenu && cursorKinds && m_userMenuShortcutSlot >= 0 &&
        sonoviews::ReadUserMenuShortcut(GetInstrumentContainer(), static_cast<unsigned long>(m_userMenuShortcutSlot)) ==
            kUserMenuCursorShortcut)
      SetUnAvailableForUserMenu(p[0], p[2], p[3], p[4], p[5], nullptr);
  } catch (const _com_error&) {
    ShowFatalError(kSource, __LINE__, nullptr);
  } catch (const std::exception&) {
    ShowFatalError(kSource, __LINE__, nullptr);
  }
}

bool CVQDUTViewClass2::OnMenu2Submenu2TextChange(const unsigned char& kind) {
  try {
    const int param = GetCurrentParam();
    // The route names the worker, the cursor type, the axis and the controls to refresh for this
    // selection and parameter. A control without a worker is ignored and counts as handled.
    const SCursorTextRoute route = GetCursorTextRoute(m_cursorSelection, param);
    if (route.worker == ECursorWorker::eNone) return true;
    CVQDControl* control = GetParamControl(param);
    const double value = control->GetDoubleValue();
    const unsigned char group = GetCurrentGroupIndex();
    // Stays 0 unless a worker asks for a refresh, as with the ultrasound cursors, which update the
    // parameters on their own.
    int refresh = 0;
    switch (route.worker) {
      case ECursorWorker::eAmplitude: refresh = UTAmplitudeCursorChange(group, route.type, value); break;
      case ECursorWorker::eUltrasound: OnUSoundCursorTextChange(route.type, control); break;
      case ECursorWorker::eScan: refresh = OnScanIndexCursorTextChange(route.type, control, kind, route.axis); break;
      case ECursorWorker::eIndex: refresh = UTIndexCursorChange(route.type, value, kind, group); break;
      case ECursorWorker::eChannel: refresh = UTChannelCursorChange(route.type, value, group); break;
      case ECursorWorker::eProbeAxis: {
        // The probe direction is looked up again, just as for the layout, so the typed value goes
        // to the axis the slot was built for. With another direction neither worker runs and
        // nothing is refreshed.
        const int32_t probe = sonoviews::ProbeAxisType(m_scanGraphics, group);
        if (probe == kProbeAlongIndex) refresh = UTIndexCursorChange(route.type, value, kind, group);
        if (probe == kProbeAlongScan) refresh = OnScanIndexCursorTextChange(route.type, control, kind, kScanAxis);
        break;
      }
      default: break;
    }
    // Only values are refreshed, for the controls named by the mask. A cursor may have been held
    // back by a limit or a cell, so the control has to show where it really ended up.
    if (refresh == 1 && route.mask) UpdateMenu2SubMenu2(false, route.mask, false);
  } catch (const _com_error&) {
    ShowFatalError(kSource, __LINE__, nullptr);
  } catch (const std::exception&) {
    ShowFatalError(kSource, __LINE__, nullptr);
  }
  return true;
}

void CVQDUTViewClass2::OnMenu2SubMenu2SelectionChange(const unsigned char& kind) {
  try {
    const int param = GetCurrentParam();
    if (param == 0) return OnCursorSelectorSelectionChange(kind, GetParamControl(0));
    // The same control number can hold a link under one selection and a cursor under another, so
    // the number is tested together with the selection. Both cases must match the slots set in
    // CursorSlots.
    const bool stripChartLink = param == 4 && m_cursorSelection == eCursorSelector_StripChart;
    const bool scanLink = param == 5 && (m_cursorSelection == eCursorSelector_BScan ||
                                         m_cursorSelection == eCursorSelector_CScan);
    if (stripChartLink || scanLink) OnDataCursorLinkStateSelectionChange(kind, GetParamControl(param));
  } catch (const _com_error&) {
    ShowFatalError(kSource, __LINE__, nullptr);
  }
}

void CVQDUTViewClass2::OnMenu2SubMenu2ParamClick() {
  if (GetCurrentParam() != 4) return;
  // Under the other selections control 4 holds a cursor or the strip chart's link, and a click on
  // it adds nothing.
  if (m_cursorSelection != eCursorSelector_Data && m_cursorSelection != eCursorSelector_SScan) return;
  // Only the Add Entry button clicks; the S-scan's cursor there is typed.
  if (GetParamControl(4)->GetType() != eType_Param) return;
  OnAddIndicationClick();
}
