// The zoom submenu of the view base: which shown scan is zoomed, with which zoom type, and the
// two values of the zoom on each of its axes, in the meaning the zoom type gives them (start and
// end, start and range, centre and range, or a range about the object the scan follows).
#include <algorithm>
#include <cmath>

#include "Application/MainApp/View/Menuframe/CVQDViewClass.h"
#include "Application/Plotcore/ZoomManager.h"

namespace {

// Links the zoom page's six parameters with the zoom manager, which holds the zoomed scan, its
// type and the ruler. Parameter 0 picks the scan, parameter 1 the type, and parameters 2 to 5 are
// two values for X and then two for Y. Accepted input goes to the manager, and the page is then
// refreshed from what the manager reports, not from what was typed. The scan ids and names are two
// lists with one shared index, and the index just past their end stands for "off" throughout. They
// must be refilled before the page is rebuilt from them.
constexpr WCHAR kSource[] = u"ViewZoom";
// Captions of the page: the value names the zoom types lack, then the two lists.
constexpr UINT kStartText = 309, kCenterText = 310, kEndText = 314, kRangeText = 315, kDisplayText = 316,
               kTypeText = 317, kOffText = 321;
constexpr unsigned long kZoomHelp = VQD_NO_HELP_ID;
// Used as the exclusive upper bound when the types are walked by number.
constexpr eZoomType kZoomTypeQty = static_cast<eZoomType>(7);
constexpr unsigned long kZoomSteps = 3;
// Size of the step array in UpdateParamZoomIncrements; a larger request is cut to it.
constexpr unsigned long kMostZoomSteps = 8;

// Values 0 and 1 belong to X, 2 and 3 to Y. Within each pair the even one is the first value and
// the odd one the second.
CGScan::eGraphicalAxisIndex AxisOf(unsigned char index) { return index < 2 ? CGScan::eXAxis : CGScan::eYAxis; }

// The two values of a zoom as the ruler shows it now.
double ZoomValue(eZoomType type, bool second, const CZoomManager::SAxisZoomInfo& info) {
  // With a ruler from 20 to 60, start and range give 20 and 40, centre and range give 40 and 40,
  // and start and end give 20 and 60. The types not named below are read as start and end.
  const double range = info.rulerEnd - info.rulerStart;
  switch (type) {
    case eZoomStartRange:
    case eZoomStartRangeBoth: return second ? range : info.rulerStart;
    case eZoomCentreRange: return second ? range : info.rulerStart + range / 2;
    case eZoomCentredOnObject: return second ? range : info.zoomObjectPosition;
    default: return second ? info.rulerEnd : info.rulerStart;
  }
}

// A shift of either end counts, but differences below 5e-10 are taken as rounding and not as
// movement.
bool RulerMoved(const CZoomManager::SAxisZoomInfo& before, const CZoomManager::SAxisZoomInfo& after) {
  return std::fabs(before.rulerStart - after.rulerStart) >= 5e-10 || std::fabs(before.rulerEnd - after.rulerEnd) >= 5e-10;
}

}  // namespace

void CVQDViewClass::InitScanInfosFromZoomManager() { UpdateZoomManagerScanID(); }

void CVQDViewClass::UninitScanInfosFromZoomManager() {
  m_zoomScanIds.clear();
  m_zoomScanNames.clear();
}

// Collects the scans that can be zoomed now. Both lists are filled in the same pass, so that one
// index serves for id and name; without a manager they stay empty.
void CVQDViewClass::UpdateZoomManagerScanID() {
  m_zoomScanIds.clear();
  m_zoomScanNames.clear();
  if (!m_zoomManager) return;
  std::vector<CZoomManager::SScanInfo> infos;
  m_zoomManager->GetScanInfos(infos);
  for (const CZoomManager::SScanInfo& info : infos) {
    bool visible = false;
    // A scan whose visibility cannot be read is treated as hidden.
    if (!info.scan || PlotcoreFailed(m_zoomManager->GetScanVisibleState(info.scanId, visible)) || !visible) continue;
    // One zoomable axis is enough to be listed; InitZoomParam later leaves the values of the other
    // axis empty.
    if (!info.scan->IsXZoomEnable() && !info.scan->IsYZoomEnable()) continue;
    m_zoomScanIds.push_back(info.scanId);
    m_zoomScanNames.push_back(CString(info.name.c_str()));
  }
  // A scan that left the screen is no longer the zoomed one.
  const uint32_t current = m_zoomManager->GetCurrentScanID();
  // Id 0 means that no scan is chosen.
  if (current != 0 && std::find(m_zoomScanIds.begin(), m_zoomScanIds.end(), current) == m_zoomScanIds.end())
    m_zoomManager->SetScanID(0);
}

unsigned long CVQDViewClass::GetMaximumDisplayZoomListLength() {
  // One more than the scans, for the "off" item at the end.
  return static_cast<unsigned long>(m_zoomScanIds.size()) + 1;
}

// Decides which types the page offers. The list is built and its positions are counted with this
// same test, so the two cannot drift apart.
int CVQDViewClass::IsZoomTypeSupported(const eZoomType& type) {
  return type == eZoomStartEnd || type == eZoomStartRange || type == eZoomCentreRange ? 1 : 0;
}

// The list's own text colour.
COLORREF CVQDViewClass::GetZoomTypeStringColor(const eZoomType&) { return RGB(255, 255, 255); }

CString CVQDViewClass::GetZoomTypeString(const eZoomType& type) {
  // A type outside the loaded names gives an empty string.
  return type >= 0 && static_cast<size_t>(type) < m_zoomTypeNames.size() ? m_zoomTypeNames[static_cast<size_t>(type)]
                                                                          : CString();
}

// The position is the number of offered types with a smaller value. If 0, 1 and 3 were offered,
// type 3 would stand at 2. A type that is not offered gives -1.
int CVQDViewClass::ZoomTypeToZoomTypeListIndex(const eZoomType& type) {
  if (type < 0 || type >= kZoomTypeQty || !IsZoomTypeSupported(type)) return -1;
  int index = 0;
  for (int t = 0; t < type; ++t) index += IsZoomTypeSupported(static_cast<eZoomType>(t)) ? 1 : 0;
  return index;
}

// An unknown id yields the size of the list, which is also the place of the "off" item; callers
// compare with the size to tell the cases apart.
unsigned long CVQDViewClass::ZoomScanIDToZoomScanIndex(const uint32_t& scanId) {
  const auto found = std::find(m_zoomScanIds.begin(), m_zoomScanIds.end(), scanId);
  return static_cast<unsigned long>(found - m_zoomScanIds.begin());
}

unsigned long CVQDViewClass::ZoomScanTypeIDToZoomScanIndex(const uint32_t& typeId) {
  std::vector<CZoomManager::SScanInfo> infos;
  if (m_zoomManager) m_zoomManager->GetScanInfos(infos);
  for (const CZoomManager::SScanInfo& info : infos) {
    const unsigned long index = ZoomScanIDToZoomScanIndex(info.scanId);
    // Several scans can share a type id: the first one that is also on the page wins, and hidden
    // ones are skipped.
    if (info.scanTypeId == typeId && index < m_zoomScanIds.size()) return index;
  }
  return static_cast<unsigned long>(m_zoomScanIds.size());
}

uint32_t CVQDViewClass::ZoomScanIndexToZoomScanIID(const unsigned long& index) {
  // The "off" index and anything beyond it become 0, the manager's id for no scan.
  return index < m_zoomScanIds.size() ? m_zoomScanIds[index] : 0;
}

unsigned long CVQDViewClass::GetCurrentZoomScanIndex() {
  const uint32_t current = m_zoomManager ? m_zoomManager->GetCurrentScanID() : 0;
  return current == 0 ? static_cast<unsigned long>(m_zoomScanIds.size()) : ZoomScanIDToZoomScanIndex(current);
}

bool CVQDViewClass::IsZoomScanSelected() { return GetCurrentZoomScanIndex() < m_zoomScanIds.size(); }

// With rebuild the lists, captions and limits are made anew; without it only the selections and
// the values are refreshed, which suits a zoom that changed under an unchanged page.
void CVQDViewClass::UpdateMenuDisplaySubMenu3(const bool& rebuild) {
  CVQDControl* display = GetParamControl(0);
  CVQDControl* types = GetParamControl(1);
  if (rebuild) {
    // Must come first, as the items and the selection below are taken from the refreshed lists.
    UpdateZoomManagerScanID();
    if (display) {
      display->SetControl(GetString(kDisplayText), kZoomHelp);
      CArray<CString, CString> items;
      for (const CString& name : m_zoomScanNames) items.Add(name);
      items.Add(GetString(kOffText));
      display->SetListItems(items, static_cast<unsigned char>(GetCurrentZoomScanIndex()));
    }
  }
  // With two scans listed, items 0 and 1 are the scans and 2 is "off".
  if (display) display->SetListSelection(static_cast<unsigned char>(GetCurrentZoomScanIndex()));
  if (!IsZoomScanSelected()) {
    if (rebuild) {
      // Without a scan the type and the values have no meaning, so everything after the scan list
      // is cleared.
      for (int i = 1; i < kParams; ++i) SetEmptyParam(GetParamControl(i));
    }
    return;
  }
  eZoomType type = eZoomStartEnd;
  if (PlotcoreFailed(m_zoomManager->GetZoomType(type))) {
    ReportProblem(kSource, __LINE__, u"The zoom type of the scan could not be read.");
    return;
  }
  if (rebuild && types) {
    types->SetControl(GetString(kTypeText), kZoomHelp);
    CArray<CString, CString> items;
    // Keeps the type of each list item by position. It is stored as item data below, so the
    // selection handler reads the type directly and needs no count back from the position.
    std::vector<eZoomType> offered;
    for (int t = 0; t < kZoomTypeQty; ++t) {
      const auto candidate = static_cast<eZoomType>(t);
      if (!IsZoomTypeSupported(candidate)) continue;
      items.Add(GetZoomTypeString(candidate));
      offered.push_back(candidate);
    }
    types->SetListItems(items, 0);
    CGScan* scan = nullptr;
    // The array is indexed by zoom type, not by list position. If the scan cannot be had it stays
    // null and no item is locked.
    const bool* scanTypes = !PlotcoreFailed(m_zoomManager->GetScan(scan)) && scan ? scan->GetZoomTypeSupportedArray() : nullptr;
    for (size_t i = 0; i < offered.size(); ++i) {
      const auto item = static_cast<unsigned char>(i);
      types->SetListItemData(item, static_cast<unsigned long>(offered[i]));
      types->SetListItemColor(item, GetZoomTypeStringColor(offered[i]));
      // A type the view knows but this scan cannot zoom by.
      if (scanTypes && !scanTypes[offered[i]]) types->LockListItem(item, eReadOnlyReason_None);
    }
  }
  if (types) {
    const int item = ZoomTypeToZoomTypeListIndex(type);
    // The current type may be one the page does not offer; the selection is then left alone.
    if (item >= 0) types->SetListSelection(static_cast<unsigned char>(item));
  }
  for (unsigned char index = 0; index < 4; ++index) {
    CVQDControl* control = GetParamControl(2 + index);
    // A false result means the slot has no use for this scan or axis, so it is emptied and gets no
    // value.
    if (rebuild && !InitZoomParam(index, control)) {
      SetEmptyParam(control);
      continue;
    }
    // On a plain refresh, slots that hold no edit field are passed over.
    if (control && control->GetType() == eType_Edit) UpdateParamZoomValue(index, control);
  }
}

// Describes one value slot, from caption to limits and steps, but does not set the value;
// UpdateParamZoomValue does that afterwards. False leaves the control untouched.
bool CVQDViewClass::InitZoomParam(const unsigned char& index, CVQDControl* control) {
  if (!control || index > 3 || !m_zoomManager || !IsZoomScanSelected()) return false;
  CZoomManager::SAxisZoomInfo info;
  eZoomType type = eZoomStartEnd;
  if (PlotcoreFailed(m_zoomManager->GetAxisZoomInfo(AxisOf(index), info)) ||
      PlotcoreFailed(m_zoomManager->GetZoomType(type)))
    return false;
  CGScan* scan = nullptr;
  if (PlotcoreFailed(m_zoomManager->GetScan(scan)) || !scan) return false;
  // Both the manager's axis information and the scan itself must allow the zoom.
  if (!info.zoomable || !(index < 2 ? scan->IsXZoomEnable() : scan->IsYZoomEnable())) return false;
  const bool second = index % 2 == 1;
  // The second value is an end for the three start and end types and a width for all others.
  const bool range = second && type != eZoomStartEnd && type != eZoomStartEndOnce && type != eZoomStartEndOnceAgain;
  CString caption;
  if (range) {
    caption = GetString(kRangeText);
  } else if (second) {
    caption = GetString(kEndText);
  } else if (type == eZoomCentredOnObject) {
    // The first value is then the object's position, so it carries the object's name.
    caption = CString(info.zoomObjectName.c_str());
  } else {
    caption = GetString(type == eZoomCentreRange ? kCenterText : kStartText);
  }
  control->SetControl(caption + u",1", kZoomHelp);
  control->SetUnitString(CString(info.dataShortName.c_str()));
  control->SetDecimalQty(GetDecimalQtyForDataType(info.dataType));
  const double span = info.axisEnd - info.axisStart;
  // On an axis from 0 to 100 with a smallest zoom of 2, a range may run from 2 to 100 and a
  // position from 0 to 100. On an axis shorter than the smallest zoom the lower limit drops to the
  // span, so it does not pass the upper one.
  control->SetMinValue(range ? std::min(info.smallestZoom, span) : info.axisStart);
  control->SetMaxValue(range ? span : info.axisEnd);
  UpdateParamZoomIncrements(control, true, info.zoomResolution, info.axisStart, info.axisEnd, kZoomSteps,
                            m_zoomIncrements[index]);
  control->SetBorderColor(info.rulerBackground);
  // The object decides where that zoom stands: only its range is the user's.
  if (type == eZoomCentredOnObject && !second) control->SetReadOnly(true, eReadOnlyReason_None);
  return true;
}

// Builds steps that grow tenfold from the resolution. With resolution 0.1, span 5 and three steps
// asked, 0.1 and 1 are kept and 10 is dropped, so the result is 2 and a remembered increment index
// of 2 is lowered to 1.
int CVQDViewClass::UpdateParamZoomIncrements(CVQDControl* control, const bool& applyIndex, const double& resolution,
                                             const double& minimum, const double& maximum, unsigned long stepQty,
                                             unsigned char incrementIndex) {
  if (!control) return 0;
  const double span = std::fabs(maximum - minimum);
  double steps[kMostZoomSteps] = {};
  unsigned long count = 0;
  // A resolution of zero or less would never grow, so 1 takes its place.
  double step = resolution > 0 ? resolution : 1.0;
  for (; count < std::min(stepQty, kMostZoomSteps); ++count, step *= 10) {
    // A step wider than the axis moves nothing the user could see.
    if (count > 0 && span > 0 && step > span) break;
    steps[count] = step;
  }
  // Even a request for no steps leaves one, which also keeps count - 1 below from wrapping round.
  if (count == 0) steps[count++] = step;
  control->SetSteps(count, steps);
  if (applyIndex) control->SetIncrementIndex(static_cast<unsigned char>(std::min<unsigned long>(incrementIndex, count - 1)));
  return static_cast<int>(count);
}

void CVQDViewClass::UpdateParamZoomValue(const unsigned char& index, CVQDControl* control) {
  if (!control || !m_zoomManager || index > 3) return;
  CZoomManager::SAxisZoomInfo info;
  eZoomType type = eZoomStartEnd;
  if (PlotcoreFailed(m_zoomManager->GetAxisZoomInfo(AxisOf(index), info)) ||
      PlotcoreFailed(m_zoomManager->GetZoomType(type)))
    return;
  // The value comes from the present ruler, so it shows the zoom in force and replaces what was
  // typed.
  control->SetValue(ZoomValue(type, index % 2 == 1, info));
}

void CVQDViewClass::ZoomScanSourceChange(const unsigned long& index) {
  if (!m_zoomManager) return;
  const uint32_t id = ZoomScanIndexToZoomScanIID(index);
  if (id == 0) {
    // The zoom is switched off on all scans before the choice is dropped.
    SetZoomOffToAll();
    m_zoomManager->SetScanID(0);
  } else if (id != m_zoomManager->GetCurrentScanID() && PlotcoreFailed(m_zoomManager->SetScanID(id))) {
    ReportProblem(kSource, __LINE__, u"The scan could not be chosen for zooming.");
  }
  // Runs after a failure too, so the list returns to the scan the manager really holds.
  UpdateParam(true);
}

void CVQDViewClass::SetZoomOffToAll() {
  if (m_zoomManager && PlotcoreFailed(m_zoomManager->SetZoomOffOnAllScans(true, true)))
    ReportProblem(kSource, __LINE__, u"The zoom could not be switched off.");
}

void CVQDViewClass::OnMenuDisplaySubMenu3SelectionChange(const unsigned char& kind) {
  if (kind != kEventAccept || !m_zoomManager) return;
  CVQDControl* control = GetParamControl(GetCurrentParam());
  if (!control) return;
  // Parameter 0 is the scan list; its selection is the scan index, with the last item as "off".
  if (GetCurrentParam() == 0) return ZoomScanSourceChange(control->GetListSelection());
  if (GetCurrentParam() != 1 || !IsZoomScanSelected()) return;
  const auto type = static_cast<eZoomType>(control->GetListItemData(control->GetListSelection()));
  // Must be read before the type is set, as after a refusal the manager no longer knows it.
  const uint32_t id = m_zoomManager->GetCurrentScanID();
  if (PlotcoreFailed(m_zoomManager->SetZoomType(type))) {
    // The manager lets a scan that refuses go; it stays the one on the page.
    ReportProblem(kSource, __LINE__, u"The scan refused the zoom type.");
    m_zoomManager->SetScanID(id);
  }
  // The parameters take the meaning of the new type.
  UpdateParam(true);
}

// Answers 0 for parameters that are not zoom values or cannot be served, and 1 for those handled
// here. Events other than accept are answered with 1 but change nothing.
long CVQDViewClass::OnMenuDisplaySubMenu3TextChange(const unsigned char& kind) {
  const int param = GetCurrentParam();
  if (param < 2 || param > 5) return 0;
  if (kind != kEventAccept) return 1;
  CVQDControl* control = GetParamControl(param);
  if (!control || !m_zoomManager || !IsZoomScanSelected()) return 0;
  // Parameter 5 becomes index 3, the second value on Y.
  const auto index = static_cast<unsigned char>(param - 2);
  const uint32_t id = m_zoomManager->GetCurrentScanID();
  if (index % 2 == 0) {
    OnZoom1Event(AxisOf(index), control->GetDoubleValue(), id);
  } else {
    OnZoom2Event(AxisOf(index), control->GetDoubleValue(), id);
  }
  // The ruler may have taken less than was asked: the page shows what it took.
  UpdateParam(false);
  return 1;
}

bool CVQDViewClass::OnZoom1Event(const CGScan::eGraphicalAxisIndex& axis, const double& value, const uint32_t& scanId) {
  return ApplyZoomValue(axis, value, scanId, false);
}

bool CVQDViewClass::OnZoom2Event(const CGScan::eGraphicalAxisIndex& axis, const double& value, const uint32_t& scanId) {
  return ApplyZoomValue(axis, value, scanId, true);
}

// True means the ruler really moved. False covers failures and also a value that was taken but
// left the ruler where it was.
bool CVQDViewClass::ApplyZoomValue(CGScan::eGraphicalAxisIndex axis, double value, uint32_t scanId, bool second) {
  if (!m_zoomManager || scanId == 0) return false;
  // The setters below name only an axis and act on the manager's current scan, so the wanted scan
  // has to be current first.
  if (scanId != m_zoomManager->GetCurrentScanID() && PlotcoreFailed(m_zoomManager->SetScanID(scanId))) return false;
  CZoomManager::SAxisZoomInfo before, after;
  // The ruler is read before the change, as there is nothing to compare with afterwards.
  if (PlotcoreFailed(m_zoomManager->GetAxisZoomInfo(axis, before))) return false;
  const PLOTCORE_STATUS status = second ? m_zoomManager->SetZoomValue2OnAxisIndex(axis, value, true, true)
                                        : m_zoomManager->SetZoomValue1OnAxisIndex(axis, value, true, true);
  // The type takes no such value (the centre of a zoom on an object): nothing to do.
  if (status == kPlotcoreZoomTypeRefused) return false;
  // Comes after the test for a refused type, so that an expected refusal is not reported as a
  // problem.
  if (PlotcoreFailed(status)) {
    ReportProblem(kSource, __LINE__, u"The zoom could not be applied.");
    return false;
  }
  return !PlotcoreFailed(m_zoomManager->GetAxisZoomInfo(axis, after)) && RulerMoved(before, after);
}

void CVQDViewClass::UpdateZoomSubMenuFromGDIEvent(uint32_t) {
  // A zoom made on the screen (wheel, mouse, another page) shows on the zoom page when it is open.
  if ((GetCurrentMenu() == eMenu_Display || GetCurrentMenu() == eMenu_DisplayFD) && GetCurrentSubMenu() == 2)
    UpdateParam(false);
}
