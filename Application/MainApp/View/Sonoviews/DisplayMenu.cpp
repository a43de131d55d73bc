// The Display menu of the ultrasound views: where its events go, and its Selection submenu, which
// chooses the layout of the scans and the properties of that layout (each described by the layout
// manager), and what the view derives from the layout.
#include <exception>

#include "Application/Foundation/Dialogkit/ShowFatalError.h"
#include "Application/MainApp/View/Sonoviews/CVQDUTViewClass.h"
#include "Application/MainApp/View/Sonoviews/ReadingHelpers.h"
#include "Application/Plotcore/GViewScans.h"

using sonoviews::Required;
using Layouts = CUTIHMBaseLayoutManager;

namespace {

constexpr WCHAR kSource[] = u"UTViewDisplay";
constexpr unsigned int kLayoutText = 5297;
constexpr unsigned long kLayoutHelp = 10161;
// One bit for each kind of display, so that a layout's needs combine with | and are tested with &.
// An A-scan with a C-scan is 1 | 4 = 5.
constexpr unsigned long kA = 1, kB = 2, kC = 4, kD = 8, kS = 16, kFFT = 32, kCalibration = 64, kStripChart = 128;

}  // namespace

// Only the kinds of scan count, not how many are shown, so a multiple layout gives the same mask
// as its single form. A_S_C gives 1 | 16 | 4 = 21. An unlisted layout gives 0, which
// UpdateMembersFromLayoutChange reads as no A-, B-, C- or D-scan needed, so a new layout needs a
// case here.
unsigned long CVQDUTViewClass2::GetDataDisplayNeededFromHXTIFFLayoutID(const long& layout) {
  switch (layout) {
    case eLayoutID_A_Scan:
    case eLayoutID_Multiple_A_Scan: return kA;
    case eLayoutID_B_Scan: return kB;
    case eLayoutID_S_Scan:
    case eLayoutID_Multiple_S_Scan: return kS;
    case eLayoutID_C_Scan:
    case eLayoutID_C_C_Scan:
    case eLayoutID_Multiple_C_Scan:
    case eLayoutID_Multiple_C_C_Scan: return kC;
    case eLayoutID_A_B_Scan: return kA | kB;
    case eLayoutID_A_S_Scan:
    case eLayoutID_Multiple_A_S_Scan: return kA | kS;
    case eLayoutID_A_S_C_Scan:
    case eLayoutID_Multiple_A_S_C_Scan: return kA | kS | kC;
    case eLayoutID_A_B_S_Scan: return kA | kB | kS;
    case eLayoutID_A_B_C_D_Scan: return kA | kB | kC | kD;
    case eLayoutID_A_C_Scan:
    case eLayoutID_A_C_C_Scan:
    case eLayoutID_Multiple_A_C_Scan:
    case eLayoutID_Multiple_A_C_C_Scan: return kA | kC;
    case eLayoutID_A_B_C_Scan: return kA | kB | kC;
    case eLayoutID_A_FFT: return kA | kFFT;
    case eLayoutID_PA_Calib_Amplitude_Peak_Position:
    case eLayoutID_PA_Calib_Amplitude_Peak: return kA | kCalibration;
    // The array group's S-scan beside the TOFD group's B-scan.
    case eLayoutID_PA_TOFD: return kA | kB | kS;
    case eLayoutID_Strip_Chart_A: return kA | kStripChart;
    case eLayoutID_Strip_Chart: return kStripChart;
    default: return 0;
  }
}

// ---- The menu ---------------------------------------------------------------------------------

void CVQDUTViewClass2::UpdateMenuDisplay(const bool& describe) {
  // The dispatchers below number the submenus from 0 in the same way. The handler names count from
  // 1, so case 3 leads to SubMenu4. The default stands for submenu 2 and also takes in an
  // unexpected number.
  switch (GetCurrentSubMenu()) {
    case 0: return UpdateMenuDisplaySubMenu1(describe);
    case 1: return UpdateMenuDisplaySubMenu2(describe);
    case 3: return UpdateMenuDisplaySubMenu4(describe);
    case 4: return UpdateMenuDisplaySubMenu5(describe);
    default: return UpdateMenuDisplaySubMenu3(describe);
  }
}

void CVQDUTViewClass2::OnMenuDisplaySelectionChange(const unsigned char& kind) {
  switch (GetCurrentSubMenu()) {
    case 0: return OnMenuDisplaySubMenu1SelectionChange(kind);
    case 1: return OnMenuDisplaySubMenu2SelectionChange(kind);
    case 3: return OnMenuDisplaySubMenu4SelectionChange(kind);
    case 4: return OnMenuDisplaySubMenu5SelectionChange(kind);
    default: return OnMenuDisplaySubMenu3SelectionChange(kind);
  }
}

// The submenu handlers answer in different ways. Submenu 3 returns nothing and is reported as
// true, submenu 1 has no text handler and also gives true, and the default one's number is turned
// into a bool.
bool CVQDUTViewClass2::OnMenuDisplayTextChange(const unsigned char& kind) {
  switch (GetCurrentSubMenu()) {
    case 0: return OnMenuDisplaySubMenu1TextChange(kind);
    case 3: OnMenuDisplaySubMenu4TextChange(kind); return true;
    case 4: return OnMenuDisplaySubMenu5TextChange(kind);
    case 1: return true;
    default: return OnMenuDisplaySubMenu3TextChange(kind) != 0;
  }
}

void CVQDUTViewClass2::OnMenuDisplayToggleChange() {
  switch (GetCurrentSubMenu()) {
    case 0: return OnMenuDisplaySubMenu1ToggleChange();
    case 1: return OnMenuDisplaySubMenu2ToggleChange();
    case 4: return OnMenuDisplaySubMenu5ToggleChange();
    // Submenus 2 and 3 have no toggle handler, so their toggles are ignored here instead of
    // falling to a default submenu as in the other dispatchers.
    default: return;
  }
}

void CVQDUTViewClass2::OnMenuDisplayParamClick() {
  // The Color submenu's Load button.
  if (GetCurrentSubMenu() == 3 && GetCurrentParam() == 3) OnLoadPaletteFile();
}

// ---- The second-generation Display menu: its Overlay submenu offers grid types ---------------

void CVQDUTViewClass2::UpdateMenuDisplayFlawSubMenu() {
  // The caption ids follow no steady order and need a table. The help ids do run on: submenu 2
  // takes caption 5288 and help 10478.
  static const unsigned int kCaptions[kSubMenus] = {5286, 5290, 5288, 5289, 5291};
  for (int i = 0; i < kSubMenus; ++i) {
    if (CVQDControl* control = GetSubMenuControl(i)) control->SetSubMenu(GetString(kCaptions[i]), 10476 + i);
  }
}

// Only the Overlay submenu differs from the first Display menu. The others are passed on, so a
// change to the shared handlers affects both menus.
void CVQDUTViewClass2::UpdateMenuDisplayFlaw(const bool& rebuild) {
  if (GetCurrentSubMenu() == 1) return UpdateMenuDisplayFlawSubMenuOverlay(rebuild);
  UpdateMenuDisplay(rebuild);
}

// A rebuild first describes the controls and then fills in their values; a plain update only
// refreshes the values. The order in the array is also the parameter number that
// OnMenuDisplayFlawToggleChange switches on, so both must be changed together.
void CVQDUTViewClass2::UpdateMenuDisplayFlawSubMenuOverlay(const bool& rebuild) {
  try {
    CVQDControl* p[kParams];
    for (int i = 0; i < kParams; ++i) p[i] = GetParamControl(i);
    if (rebuild) {
      SetGridTypeControl(p[0]);
      SetDisplaySizingCurvesControl(p[1]);
      SetDisplayGateControl(p[2]);
      SetDisplayCursorControl(p[3]);
      SetOverlayControl(p[4]);
      // The sixth place is unused and is emptied so that no control of the previous submenu
      // remains there. It therefore needs no update below.
      SetEmptyParam(p[5]);
    }
    UpdateGridTypeControl(p[0]);
    UpdateDisplaySizingCurvesControl(p[1]);
    UpdateDisplayGateControl(p[2]);
    UpdateDisplayCursorControl(p[3]);
    UpdateOverlayControl(p[4]);
  } catch (const _com_error&) {
    ShowFatalError(kSource, __LINE__, nullptr);
  }
}

// An offered type is an index into the table of captions, so it must lie between 0 and 5. Type 2,
// for example, takes caption 5718.
void CVQDUTViewClass2::SetGridTypeControl(CVQDControl* control) {
  if (!control) return;
  static const unsigned int kGridTypes[] = {5716, 5717, 5718, 5719, 5720, 5721};
  CString text = GetString(5715);
  // With nothing offered the control keeps its caption but has no list. UpdateGridTypeControl
  // makes the same test and selects nothing in that case.
  if (m_offeredGridTypes.empty()) {
    control->SetControl(text, 10186);
    control->SetReadOnly(true, eReadOnlyReason_None);
    return;
  }
  text += u",0";
  for (unsigned long type : m_offeredGridTypes) text += CString(u",") + GetString(kGridTypes[type]);
  control->SetControl(text, 10186);
  for (size_t i = 0; i < m_offeredGridTypes.size(); ++i) {
    // The test looks at the type, while the lock goes by row. "Off" stays selectable wherever it
    // stands in the offered order.
    control->SetListItemData(static_cast<unsigned char>(i), m_offeredGridTypes[i]);
    // Only "Off" can be drawn.
    if (m_offeredGridTypes[i] != 0) control->LockListItem(static_cast<unsigned char>(i), eReadOnlyReason_None);
  }
}

void CVQDUTViewClass2::UpdateGridTypeControl(CVQDControl* control) {
  // Selects by item data, so 0 means the type "Off" and not the first row.
  if (control && !m_offeredGridTypes.empty()) control->SelectListItemData(0);
}

void CVQDUTViewClass2::OnMenuDisplayFlawParamClick() {
  // Submenu 3 is shared with the first Display menu, so this must name the same parameter as
  // OnMenuDisplayParamClick.
  if (GetCurrentSubMenu() == 3 && GetCurrentParam() == 3) OnLoadPaletteFile();
}

void CVQDUTViewClass2::OnMenuDisplayFlawSelectionChange(const unsigned char& kind) {
  // The grid type cannot change: "Off" is the only one.
  if (GetCurrentSubMenu() == 1) return;
  OnMenuDisplaySelectionChange(kind);
}

bool CVQDUTViewClass2::OnMenuDisplayFlawTextChange(const unsigned char& kind) {
  // The Overlay submenu has no text to enter. The answer matches the one OnMenuDisplayTextChange
  // gives for its own submenu 1.
  if (GetCurrentSubMenu() == 1) return true;
  return OnMenuDisplayTextChange(kind);
}

void CVQDUTViewClass2::OnMenuDisplayFlawToggleChange() {
  // The first Display menu has a different handler for submenu 1, so this case must be kept away
  // from the shared dispatcher.
  if (GetCurrentSubMenu() != 1) return OnMenuDisplayToggleChange();
  CVQDControl* control = GetParamControl(GetCurrentParam());
  if (!control) return;
  switch (GetCurrentParam()) {
    case 1: return DisplaySizingCurves(control->GetToggleValue() ? 1 : 0);
    case 2: return DisplayGates(control->GetToggleValue());
    case 3: return DisplayCursor(control->GetToggleValue());
    case 4: return OnOverlayToggleChange();
    default: return;
  }
}

// ---- The Selection submenu --------------------------------------------------------------------

void CVQDUTViewClass2::UpdateMenuDisplaySubMenu1(const bool& rebuild) {
  // The layout list takes the first control, and the properties of the selected layout take those
  // after it, so property i sits in control i + 1. A rebuild describes them from the layout
  // manager's data; availability and values are then set on each call, rebuild or not.
  try {
    CVQDControl* p[kParams];
    for (int i = 0; i < kParams; ++i) p[i] = GetParamControl(i);
    const Layouts::EGUILayout current = m_layoutManager.GetLayoutListSelection();
    const unsigned char quantity = m_layoutManager.GetLayoutPropertyQuantity(current);
    if (rebuild && p[0]) {
      CStringArray names, descriptions;
      CDWordArray layouts;
      // The three arrays run in parallel: one index gives a layout's name, its description and its
      // number.
      m_layoutManager.GetLayoutNamesAndDescriptions(&names, &descriptions, &layouts);
      CString text = GetString(kLayoutText);
      for (INT_PTR i = 0; i < names.GetSize(); ++i) text += CString(u",") + names[i];
      p[0]->SetControl(text, kLayoutHelp);
      p[0]->SetListMaxItem(static_cast<unsigned char>(names.GetSize()));
      std::vector<CString> details;
      for (INT_PTR i = 0; i < descriptions.GetSize(); ++i) details.push_back(descriptions[i]);
      // An empty vector has no element to point to, so the details are set only when there are
      // some.
      if (!details.empty()) p[0]->SetListDetail(details.data(), static_cast<unsigned char>(details.size()));
      // The rows carry the layout numbers as item data. Locking and selecting below and reading
      // the choice in OnMenuDisplaySubMenu1SelectionChange go by layout, not by row.
      for (INT_PTR i = 0; i < layouts.GetSize(); ++i)
        p[0]->SetListItemData(static_cast<unsigned char>(i), static_cast<unsigned long>(layouts[i]));
      for (int i = 0; i < Layouts::eLayoutPropertyIndex_Quantity; ++i) {
        CVQDControl* control = p[i + 1];
        if (!control) continue;
        Layouts::SPropertyInformations info;
        // Places beyond the layout's own properties are emptied. Without this, a layout with one
        // property would still show controls left by a layout with three.
        if (i >= quantity || !m_layoutManager.GetLayoutProperty(current, i, &info)) {
          SetEmptyParam(control);
          continue;
        }
        // Builds the control's description: caption, kind code, then the items for a list or
        // toggle. A list with items X and Y becomes the caption followed by ",2,0,X,Y". Numeric
        // kinds get code 1 and no items; their limits are set separately below.
        CString described = info.caption + u",";
        switch (info.kind) {
          case Layouts::ePropertyKind_List: described += u"2,0"; break;
          case Layouts::ePropertyKind_Toggle: described += u"5,0"; break;
          default: described += u"1"; break;
        }
        if (info.kind == Layouts::ePropertyKind_List || info.kind == Layouts::ePropertyKind_Toggle) {
          for (INT_PTR item = 0; item < info.items.GetSize(); ++item) described += CString(u",") + info.items[item];
        }
        control->SetControl(described, info.helpId);
        if (info.kind == Layouts::ePropertyKind_Unsigned) {
          control->SetMinValue(info.unsignedMinimum);
          control->SetMaxValue(info.unsignedMaximum);
          control->SetCharMode(VQD_CHARMODE_UNSIGNED);
        } else if (info.kind == Layouts::ePropertyKind_Decimal) {
          control->SetMinValue(info.decimalMinimum);
          control->SetMaxValue(info.decimalMaximum);
          control->SetDecimalQty(info.decimals);
          control->SetCharMode(VQD_CHARMODE_REAL);
        }
        // The distance unit follows the display setting and also forms the speed unit: kind 3
        // gives in/s on an inch display and mm/s otherwise.
        const CString distance = IsInchDisplay() ? u"in" : u"mm";
        switch (info.unitKind) {
          case 1: control->SetUnitString(u"s"); break;
          case 2: control->SetUnitString(distance); break;
          case 3: control->SetUnitString(distance + u"/s"); break;
          default: control->SetUnitString(CString()); break;
        }
        // Lists report through a callback for their position. Toggles and numbers need no callback
        // here, since they arrive through the submenu's toggle and text handlers, which work out
        // the property from the current parameter.
        if (info.kind == Layouts::ePropertyKind_List) control->SubscribeListSelectionAcceptEvent(m_layoutPropertyCallback[i].get());
      }
    }
    if (p[0]) {
      CDWordArray unavailable;
      m_layoutManager.GetUnavailableGUILayouts(&unavailable);
      for (INT_PTR i = 0; i < unavailable.GetSize(); ++i)
        p[0]->LockListItemData(static_cast<unsigned long>(unavailable[i]), eReadOnlyReason_None);
      p[0]->SelectListItemData(static_cast<unsigned long>(current));
    }
    // The count is bounded twice, by the layout's properties and by the places available, so a
    // layout with more properties cannot index past the controls.
    for (int i = 0; i < quantity && i < Layouts::eLayoutPropertyIndex_Quantity; ++i) {
      CVQDControl* control = p[i + 1];
      Layouts::SPropertyValue value;
      if (!control || !m_layoutManager.GetLayoutPropertyValue(current, i, &value)) continue;
      switch (value.kind) {
        case Layouts::ePropertyKind_List: control->SetListSelection(value.listIndex); break;
        case Layouts::ePropertyKind_Toggle: control->SetToggleValue(value.state ? 1 : 0); break;
        case Layouts::ePropertyKind_Unsigned: control->SetValue(value.unsignedValue); break;
        case Layouts::ePropertyKind_Decimal: control->SetValue(value.decimalValue); break;
        default: ShowFatalError(kSource, __LINE__, nullptr); break;
      }
      // A property can exist for the layout and still be unavailable at the moment. It then keeps
      // showing its value but cannot be edited.
      control->SetReadOnly(!m_layoutManager.GetLayoutPropertyAvailability(current, i), eReadOnlyReason_None);
      if (value.kind != Layouts::ePropertyKind_List) continue;
      CDWordArray available;
      m_layoutManager.GetLayoutPorpertyValuesAvailablity(current, i, &available);
      // One flag for each list item, in row order. Rows are unlocked as well as locked because
      // availability can change between calls without a rebuild, and a row locked earlier would
      // otherwise stay so.
      for (INT_PTR item = 0; item < available.GetSize(); ++item) {
        if (available[item]) {
          control->UnLockListItem(static_cast<unsigned char>(item), eReadOnlyReason_None);
        } else {
          control->LockListItem(static_cast<unsigned char>(item), eReadOnlyReason_None);
        }
      }
    }
  } catch (...) {
    ShowFatalError(kSource, __LINE__, nullptr);
  }
}

void CVQDUTViewClass2::OnMenuDisplaySubMenu1SelectionChange(const unsigned char& kind) {
  CVQDControl* control = GetParamControl(0);
  // The properties' lists have callbacks of their own.
  if (GetCurrentParam() != 0 || kind != kEventAccept || !control) return;
  OnChangeLayout(static_cast<Layouts::EGUILayout>(control->GetListItemData(control->GetListSelection())));
}

// False is returned only when the parameter is not a property control. An event other than
// acceptance, or a property the manager does not know, gives true and changes nothing.
bool CVQDUTViewClass2::OnMenuDisplaySubMenu1TextChange(const unsigned char& kind) {
  const int param = GetCurrentParam();
  if (param < 1 || param >= kParams) return false;
  if (kind != kEventAccept) return true;
  const Layouts::EGUILayout current = m_layoutManager.GetLayoutListSelection();
  Layouts::SPropertyInformations info;
  if (!m_layoutManager.GetLayoutProperty(current, param - 1, &info)) return true;
  CVQDControl* control = GetParamControl(param);
  // The type of the value picks the overload, and with it the kind stored in the property value.
  // At most one of the two tests holds, because the information was read beforehand and stays the
  // same even if the first call changes the layout.
  if (info.kind == Layouts::ePropertyKind_Unsigned) OnChangeLayoutPropertyText(param - 1, control->GetULongValue());
  if (info.kind == Layouts::ePropertyKind_Decimal) OnChangeLayoutPropertyText(param - 1, control->GetDoubleValue());
  return true;
}

void CVQDUTViewClass2::OnMenuDisplaySubMenu1ToggleChange() {
  const int param = GetCurrentParam();
  if (param < 1 || param >= kParams) return;
  // The first control is the layout list, so control 2 stands for property 1.
  OnChangeLayoutPropertyState(param - 1, GetParamControl(param)->GetToggleValue());
}

// The list works with the menu's own layout numbers, while the setup stores another numbering,
// hence the conversion. The range check comes first so that only a known layout is converted. The
// menu is rebuilt only if the change was accepted, since another layout brings other properties.
void CVQDUTViewClass2::OnChangeLayout(const Layouts::EGUILayout& layout) {
  if (layout < 0 || layout >= Layouts::eGUILayout_Quantity) return;
  if (ChangeLayout(m_layoutManager.ConvertGUILayoutToHxtiffLayoutID(layout))) UpdateParam(true);
}

// Goes through the groups and removes only the link that joins both the reference and the measure
// cursor; other link states are left as they are. A failed read or write throws, and groups
// already handled stay changed.
void CVQDUTViewClass2::ResetStripChartCursorLinks() {
  IHXTIFF50Ptr file = Required(GetInspectionFile());
  for (unsigned long g = 0; g < GetGroupQty(); ++g) {
    IUTViewPtr settings = Required(file->GetUTViewPointerValue(g));
    EDataCursorLinkState state = eDataCursorLinkState_None;
    if (FAILED(settings->GetDataCursorLinkState(&state))) _com_issue_error(E_FAIL);
    if (state == eDataCursorLinkState_ReferenceAndMeasure && FAILED(settings->SetDataCursorLinkState(eDataCursorLinkState_None)))
      _com_issue_error(E_FAIL);
  }
}

// Brings what the view derives from the layout up to date. The mask is renewed first because the
// ruler and redraw decisions below depend on it.
void CVQDUTViewClass2::UpdateMembersFromLayoutChange() {
  IHXTIFF50Ptr file = GetInspectionFile();
  if (!file) return;
  const long layout = GetCurrentLayout();
  m_dataDisplayNeeded = GetDataDisplayNeededFromHXTIFFLayoutID(layout);
  UpdateSizingCurve();
  // All entries start as false. Without a scan view nothing fills them in, so no group counts as
  // shown and no ruler is computed.
  bool shown[kMaxGroups] = {};
  if (m_scans && m_scans->GetCurrentlyShownGroupIndexs(shown, kMaxGroups) < 0) {
    ShowFatalError(kSource, __LINE__, nullptr);
  } else if (m_dataDisplayNeeded & (kA | kB | kD)) {
    // The TOFD ruler stands beside the A-, B- and D-scans.
    for (unsigned char group = 0; group < kMaxGroups; ++group)
      if (shown[group]) ComputeTOFDRuler(group);
  }
  IUTPackagePtr package = Required(file->GetUTPackagePointerValue());
  // The pulse rate is recomputed only when it is in optimum mode and the patch axis runs in time;
  // otherwise this step leaves it alone.
  if (package->GetAcquisitionRateModeValue() == VqdUT_ACQ_RATE_MODE_OPTIMUM && IsPatchAxisInTime(0))
    UTPRFSpeedUpdateWithHXTIFF();
  const unsigned char groups = GetGroupQty();
  // The test for groups guards the subtraction: with none, 0 - 1 cast to unsigned char would ask
  // for groups up to 255. The stored data are redrawn for layouts with a C-scan, for the A-scan
  // with FFT, and for any layout in analysis.
  if (groups && ((m_dataDisplayNeeded & kC) || layout == eLayoutID_A_FFT || IsAnalysis()))
    OnUpdateFreezedDisplay(0, static_cast<unsigned char>(groups - 1), 127, 0, 0);
}

// ---- Layout properties ------------------------------------------------------------------------

void CVQDUTViewClass2::OnLayoutProperty1SelectionChange(CListSelectionEventArg event) {
  // The event tells which row was chosen but not which property it belongs to. Each of these five
  // handlers therefore fixes its own index, one less than the number in its name: the first passes
  // 0 and the fifth passes 4.
  OnChangeLayoutPropertySelection(0, static_cast<unsigned char>(event.m_index));
}
void CVQDUTViewClass2::OnLayoutProperty2SelectionChange(CListSelectionEventArg event) {
  OnChangeLayoutPropertySelection(1, static_cast<unsigned char>(event.m_index));
}
void CVQDUTViewClass2::OnLayoutProperty3SelectionChange(CListSelectionEventArg event) {
  OnChangeLayoutPropertySelection(2, static_cast<unsigned char>(event.m_index));
}
void CVQDUTViewClass2::OnLayoutProperty4SelectionChange(CListSelectionEventArg event) {
  OnChangeLayoutPropertySelection(3, static_cast<unsigned char>(event.m_index));
}
void CVQDUTViewClass2::OnLayoutProperty5SelectionChange(CListSelectionEventArg event) {
  OnChangeLayoutPropertySelection(4, static_cast<unsigned char>(event.m_index));
}

// Common end of the list, toggle and number changes. A value the manager does not accept stops
// here, before the view is touched. Otherwise the view follows the layout first, and the menu is
// rebuilt after that, so it describes the properties of the variant now in force.
void CVQDUTViewClass2::ChangeLayoutProperty(const int& index, const Layouts::SPropertyValue& value) {
  try {
    const Layouts::EGUILayout current = m_layoutManager.GetLayoutListSelection();
    if (!m_layoutManager.SetLayoutPropertyValue(current, index, value, true)) return;
    // A property that picks another variant of the layout changes the setup's layout.
    UpdateFromLayoutChange();
    UpdateParam(true);
  } catch (const _com_error&) {
    ShowFatalError(kSource, __LINE__, nullptr);
  }
}

void CVQDUTViewClass2::OnChangeLayoutPropertySelection(const int& index, const unsigned char& item) {
  Layouts::SPropertyValue value;
  // The kind has to match the member that is filled in, because it tells a reader of the value
  // which member counts. The same holds for the three functions below.
  value.kind = Layouts::ePropertyKind_List;
  value.listIndex = item;
  ChangeLayoutProperty(index, value);
}

void CVQDUTViewClass2::OnChangeLayoutPropertyState(const int& index, const bool& state) {
  Layouts::SPropertyValue value;
  value.kind = Layouts::ePropertyKind_Toggle;
  value.state = state;
  ChangeLayoutProperty(index, value);
}

// The two text functions differ only in the type of the number. Callers must pass an unsigned long
// or a double exactly: a plain int converts equally well to both and would not compile.
void CVQDUTViewClass2::OnChangeLayoutPropertyText(const int& index, const unsigned long& number) {
  Layouts::SPropertyValue value;
  value.kind = Layouts::ePropertyKind_Unsigned;
  value.unsignedValue = number;
  ChangeLayoutProperty(index, value);
}

void CVQDUTViewClass2::OnChangeLayoutPropertyText(const int& index, const double& number) {
  Layouts::SPropertyValue value;
  value.kind = Layouts::ePropertyKind_Decimal;
  value.decimalValue = number;
  ChangeLayoutProperty(index, value);
}
