// The Display menu of the ultrasound views: where its events go, and its Selection submenu, which
// chooses the layout of the scans and the properties of that layout (each described by the layout
// manager), and what the view derives from the layout.
#include <exception>

#include "Application/Foundation/Dialogkit/ShowFatalError.h"
#include "Application/MainApp/View/Sonoviews/CVQDUTViewClass.h"
#include "Application/MainApp/View/Sonoviews/ReadingHelpers.h"

using sonoviews::Required;
using Layouts = CUTIHMBaseLayoutManager;

namespace {

constexpr WCHAR kSource[] = u"UTViewDisplay";
constexpr unsigned int kLayoutText = 5297;
constexpr unsigned long kLayoutHelp = 10161;
constexpr unsigned long kA = 1, kB = 2, kC = 4, kD = 8, kS = 16, kFFT = 32, kCalibration = 64, kStripChart = 128;

}  // namespace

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
  if (GetCurrentSubMenu() == 0) return UpdateMenuDisplaySubMenu1(describe);
  // The Overlay, Zoom, Color and Properties submenus are their features'.
  for (int i = 0; i < kParams; ++i) SetEmptyParam(GetParamControl(i));
}

void CVQDUTViewClass2::OnMenuDisplaySelectionChange(const unsigned char& kind) {
  if (GetCurrentSubMenu() == 0) return OnMenuDisplaySubMenu1SelectionChange(kind);
  ReportNotBuilt(u"This page");
}

bool CVQDUTViewClass2::OnMenuDisplayTextChange(const unsigned char& kind) {
  if (GetCurrentSubMenu() == 0) return OnMenuDisplaySubMenu1TextChange(kind);
  ReportNotBuilt(u"This page");
  return false;
}

void CVQDUTViewClass2::OnMenuDisplayToggleChange() {
  if (GetCurrentSubMenu() == 0) return OnMenuDisplaySubMenu1ToggleChange();
  ReportNotBuilt(u"This page");
}

// ---- The Selection submenu --------------------------------------------------------------------

void CVQDUTViewClass2::UpdateMenuDisplaySubMenu1(const bool& rebuild) {
  try {
    CVQDControl* p[kParams];
    for (int i = 0; i < kParams; ++i) p[i] = GetParamControl(i);
    const Layouts::EGUILayout current = m_layoutManager.GetLayoutListSelection();
    const unsigned char quantity = m_layoutManager.GetLayoutPropertyQuantity(current);
    if (rebuild && p[0]) {
      CStringArray names, descriptions;
      CDWordArray layouts;
      m_layoutManager.GetLayoutNamesAndDescriptions(&names, &descriptions, &layouts);
      CString text = GetString(kLayoutText);
      for (INT_PTR i = 0; i < names.GetSize(); ++i) text += CString(u",") + names[i];
      p[0]->SetControl(text, kLayoutHelp);
      p[0]->SetListMaxItem(static_cast<unsigned char>(names.GetSize()));
      std::vector<CString> details;
      for (INT_PTR i = 0; i < descriptions.GetSize(); ++i) details.push_back(descriptions[i]);
      if (!details.empty()) p[0]->SetListDetail(details.data(), static_cast<unsigned char>(details.size()));
      for (INT_PTR i = 0; i < layouts.GetSize(); ++i)
        p[0]->SetListItemData(static_cast<unsigned char>(i), static_cast<unsigned long>(layouts[i]));
      for (int i = 0; i < Layouts::eLayoutPropertyIndex_Quantity; ++i) {
        CVQDControl* control = p[i + 1];
        if (!control) continue;
        Layouts::SPropertyInformations info;
        if (i >= quantity || !m_layoutManager.GetLayoutProperty(current, i, &info)) {
          SetEmptyParam(control);
          continue;
        }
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
        const CString distance = IsInchDisplay() ? u"in" : u"mm";
        switch (info.unitKind) {
          case 1: control->SetUnitString(u"s"); break;
          case 2: control->SetUnitString(distance); break;
          case 3: control->SetUnitString(distance + u"/s"); break;
          default: control->SetUnitString(CString()); break;
        }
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
      control->SetReadOnly(!m_layoutManager.GetLayoutPropertyAvailability(current, i), eReadOnlyReason_None);
      if (value.kind != Layouts::ePropertyKind_List) continue;
      CDWordArray available;
      m_layoutManager.GetLayoutPorpertyValuesAvailablity(current, i, &available);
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

bool CVQDUTViewClass2::OnMenuDisplaySubMenu1TextChange(const unsigned char& kind) {
  const int param = GetCurrentParam();
  if (param < 1 || param >= kParams) return false;
  if (kind != kEventAccept) return true;
  const Layouts::EGUILayout current = m_layoutManager.GetLayoutListSelection();
  Layouts::SPropertyInformations info;
  if (!m_layoutManager.GetLayoutProperty(current, param - 1, &info)) return true;
  CVQDControl* control = GetParamControl(param);
  if (info.kind == Layouts::ePropertyKind_Unsigned) OnChangeLayoutPropertyText(param - 1, control->GetULongValue());
  if (info.kind == Layouts::ePropertyKind_Decimal) OnChangeLayoutPropertyText(param - 1, control->GetDoubleValue());
  return true;
}

void CVQDUTViewClass2::OnMenuDisplaySubMenu1ToggleChange() {
  const int param = GetCurrentParam();
  if (param < 1 || param >= kParams) return;
  OnChangeLayoutPropertyState(param - 1, GetParamControl(param)->GetToggleValue());
}

void CVQDUTViewClass2::OnChangeLayout(const Layouts::EGUILayout& layout) {
  if (layout < 0 || layout >= Layouts::eGUILayout_Quantity) return;
  if (ChangeLayout(m_layoutManager.ConvertGUILayoutToHxtiffLayoutID(layout))) UpdateParam(true);
}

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

void CVQDUTViewClass2::UpdateMembersFromLayoutChange() {
  IHXTIFF50Ptr file = GetInspectionFile();
  if (!file) return;
  const long layout = GetCurrentLayout();
  m_dataDisplayNeeded = GetDataDisplayNeededFromHXTIFFLayoutID(layout);
  UpdateSizingCurve();
  IUTPackagePtr package = Required(file->GetUTPackagePointerValue());
  if (package->GetAcquisitionRateModeValue() == VqdUT_ACQ_RATE_MODE_OPTIMUM && IsPatchAxisInTime(0))
    UTPRFSpeedUpdateWithHXTIFF();
  const unsigned char groups = GetGroupQty();
  if (groups && ((m_dataDisplayNeeded & kC) || layout == eLayoutID_A_FFT || IsAnalysis()))
    OnUpdateFreezedDisplay(0, static_cast<unsigned char>(groups - 1), 127, 0, 0);
}

// ---- Layout properties ------------------------------------------------------------------------

void CVQDUTViewClass2::OnLayoutProperty1SelectionChange(CListSelectionEventArg event) {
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
