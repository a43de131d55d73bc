// The menu model: which control sent an event, the current menu, submenu and parameter, the
// focus between the three levels, and the handlers of the pages the base owns.
#include <algorithm>

#include "Application/Acqengine/CAcquisition.h"
#include "Application/Control/Paramcontrol/CVQDListWnd.h"
#include "Application/MainApp/View/Menuframe/CVQDViewClass.h"
#include "Application/Plotcore/GViewScans.h"
#include "Platform/Mfc.h"
#include "Platform/Window/InputInjection.h"

namespace {

const WCHAR* const kSource = u"Application\\MainApp\\View\\Menuframe\\ViewDispatch";

struct SSubMenuText {
  UINT text;
  unsigned long help;
};

}  // namespace

void CVQDViewClass::InjectKey(UINT key, bool up) {
  INPUT input{};
  input.type = INPUT_KEYBOARD;
  input.ki.wVk = static_cast<WORD>(key);
  input.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
  ::SendInput(1, &input, sizeof input);
}

void CVQDViewClass::FocusSubMenuFrom(int direction) {
  for (int step = 1; step <= kSubMenus; ++step) {
    const int candidate = ((m_subMenu + direction * step) % kSubMenus + kSubMenus) % kSubMenus;
    if (m_subMenus[candidate]->CanReceiveFocus()) {
      m_subMenu = candidate;
      m_subMenus[candidate]->SetFocus();
      return;
    }
  }
  m_menuControl->SetFocus();
}

void CVQDViewClass::FocusParamFrom(int direction) {
  for (int step = 1; step < kParams; ++step) {
    const int candidate = ((m_param + direction * step) % kParams + kParams) % kParams;
    if (m_params[candidate]->CanReceiveFocus()) {
      m_params[candidate]->SetFocus();
      return;
    }
  }
}

CVQDViewClass::SEventGroup CVQDViewClass::GetEventGroup(long id) {
  if (id <= static_cast<long>(kMenuId)) return {eFromMenu, static_cast<int32_t>(id)};
  if (id < static_cast<long>(kFirstParamId)) {
    m_subMenu = static_cast<int32_t>(id - kFirstSubMenuId);
    return {eFromSubMenu, m_subMenu};
  }
  m_param = static_cast<int32_t>(id - kFirstParamId);
  return {eFromParam, m_param};
}

long CVQDViewClass::ReturnEvent(WPARAM, LPARAM id) {
  const SEventGroup from = GetEventGroup(static_cast<long>(id));
  if (m_wizardMode) {
    CAcquisitionPause pause(*this);
    if (CancelWizard()) SetWizardMode(false);
  }
  if (from.group == eFromSubMenu) {
    m_menuControl->SetFocus();
    return 0;
  }
  if (from.group == eFromMenu) {
    m_subMenu = 0;
    m_subMenus[0]->SetFocus();
  }
  if (m_subMenu >= 0 && m_subMenu < kSubMenus) m_subMenus[m_subMenu]->SetFocus();
  SelectionEvent(eFromSubMenu, 0);
  return 0;
}

long CVQDViewClass::ClickEvent(WPARAM, LPARAM id) {
  const SEventGroup from = GetEventGroup(static_cast<long>(id));
  if (from.group == eFromParam) {
    ParamClick();
    return 0;
  }
  if (from.group != eFromSubMenu) return 0;
  if (m_userMenu) {
    if (m_param >= 0 && m_param < kParams) {
      m_params[m_param]->SetFocus();
      InjectKey(VK_RETURN, true);
    } else if (m_param == -1) {
      OnExecuteMacro();
    } else {
      ReportProblem(kSource, __LINE__, u"The user menu names no parameter.");
    }
    SetUserSubMenu();
  } else {
    m_params[m_menu == eMenu_Wizard ? 1 : 0]->SetFocus();
  }
  return 0;
}

long CVQDViewClass::ToggleEvent(WPARAM, LPARAM id) {
  if (GetEventGroup(static_cast<long>(id)).group == eFromParam) ToggleChange();
  return 0;
}

long CVQDViewClass::TextEvent(WPARAM kind, LPARAM id) {
  if (GetEventGroup(static_cast<long>(id)).group == eFromParam) return TextChange(static_cast<unsigned char>(kind));
  return 1;
}

long CVQDViewClass::FocusEvent(WPARAM key, LPARAM id) {
  if (key == VK_HOME || key == VK_APPS) {
    m_menuControl->SetFocus();
    return 0;
  }
  const SEventGroup from = GetEventGroup(static_cast<long>(id));
  const bool backwards = key == 5 || key == VK_UP || key == VK_RIGHT;
  if (from.group == eFromSubMenu) {
    if (backwards)
      SetFocusToPrevious(eFromSubMenu);
    else
      SetFocusToNext(eFromSubMenu);
    SelectionEvent(eFromSubMenu, 0);
  } else if (from.group == eFromParam) {
    if (backwards)
      SetFocusToNext(eFromParam);
    else
      SetFocusToPrevious(eFromParam);
  }
  return 0;
}

void CVQDViewClass::SetFocusToNext(int32_t group) {
  if (group == eFromMenu) {
    m_subMenu = 0;
    m_subMenus[0]->SetFocus();
  } else if (group == eFromSubMenu) {
    FocusSubMenuFrom(1);
  } else {
    FocusParamFrom(1);
  }
}

void CVQDViewClass::SetFocusToPrevious(int32_t group) {
  if (group == eFromMenu) {
    m_param = m_menu == eMenu_Wizard ? 1 : 0;
    FocusParamFrom(-1);
  } else if (group == eFromSubMenu) {
    FocusSubMenuFrom(-1);
  } else {
    FocusParamFrom(-1);
  }
}

void CVQDViewClass::RefreshFocus() {
  CWnd* focused = CWnd::GetFocus();
  if (!focused) return;
  if (auto* control = dynamic_cast<CVQDControl*>(focused)) {
    control->SetState(eState_Normal);
    control->SetState(eState_Focused);
  } else if (auto* list = dynamic_cast<CVQDListWnd*>(focused)) {
    if (auto* owner = dynamic_cast<CVQDControl*>(list->GetCreator())) {
      owner->SetState(eState_Normal);
      owner->SetState(eState_Editing);
    }
  }
}

void CVQDViewClass::UpdateFocusPosition() {
  if (m_param < 0 || m_param >= kParams || !m_params[m_param]) return;
  CVQDControl* control = m_params[m_param];
  if (::GetFocus() == control->m_hWnd) return;
  if (control->GetState() == eState_Inactive)
    m_params[0]->SetFocus();
  else
    control->SetFocus();
}

void CVQDViewClass::SelectionEvent(int32_t group, unsigned char kind) {
  switch (group) {
    case eFromMenu: {
      const unsigned char index = m_menuControl->GetListSelection();
      if (index >= m_menuList.size()) {
        ReportProblem(kSource, __LINE__, u"The menu bar shows a menu the view does not know.");
        return;
      }
      m_menu = m_menuList[index];
      if (kind == 0) return;
      // In help mode the accepted menu shows its own page.
      if (kind == kEventAccept && m_helpMode) DisplayHelpOfAMenu(static_cast<unsigned long>(-1));
      ResetParamDisplayForNormalUse();
      MenuSelectionChange(m_menu, kind, false);
      return;
    }
    case eFromSubMenu:
      UncheckRadio();
      if (m_userMenu) m_menu = eMenu_User;
      ResetParamDisplayForNormalUse();
      UpdateParam(true);
      if (kind == kEventAccept) m_params[m_menu == eMenu_Wizard ? 1 : 0]->SetFocus();
      return;
    case eFromParam:
      SelectionChange(kind);
      return;
    default:
      ReportProblem(kSource, __LINE__, u"An event came from a control the view does not know.");
  }
}

void CVQDViewClass::MenuSelectionChange(const eMenu& menu, const unsigned char& kind, const bool& keepFocus) {
  m_userMenu = false;
  auto set = [&](int index, SSubMenuText text) { m_subMenus[index]->SetSubMenu(GetString(text.text), text.help); };
  bool tail = true;
  switch (menu) {
    case eMenu_None:
      return;
    case eMenu_File:
      set(0, {216, 10401}), set(1, {217, 10402}), set(2, {218, 10403}), set(3, {219, 10404}), set(4, {220, 10405});
      break;
    case eMenu_Measurements:
      set(0, {221, 10406}), set(1, {222, 10407});
      return;
    case eMenu_Preferences:
      set(0, {223, 10408}), set(1, {224, 10409}), set(2, {225, 10410}), set(3, {226, 10411}), set(4, {227, 10412});
      break;
    case eMenu_Scan:
      set(0, {228, 10413}), set(1, {229, 10414}), set(2, {230, 10415}), set(3, {231, 10416});
      break;
    case eMenu_ProbePart:
      set(0, {233, 10417});
      SetEmptySubMenu(m_subMenus[4]);
      tail = true;
      break;
    case eMenu_Calibration: {
      set(1, {232, 10418});
      CAcquisition* acquisition = GetAcquisition();
      const bool analysis = acquisition && acquisition->IsInAnalysisMode();
      m_subMenus[1]->SetReadOnly(analysis || m_wizardMode || !IsEncoderUsed(), eReadOnlyReason_None);
      break;
    }
    case eMenu_GateAlarm:
      SetAlarmSubmenu();
      break;
    default:
      for (CVQDControl* control : m_subMenus) SetEmptySubMenu(control);
      UpdateParam(true);
      return;
  }
  if (menu != eMenu_ProbePart) UpdateParam(true);
  if (!tail || keepFocus || kind != kEventAccept) return;
  if (!m_userMenu) m_subMenu = 0;
  m_subMenus[0]->SetFocus();
  UncheckRadio();
  UpdateParam(true);
}

void CVQDViewClass::OnHotKey(const eMenu& menu, const eSubMenu& subMenu, const eParam& param, bool pressReturn) {
  m_subMenus[0]->SetFocus();
  ResetParamDisplayForNormalUse();
  if (pressReturn) InjectKey(VK_RETURN, false);
  m_menu = menu;
  m_subMenu = subMenu;
  m_param = param;
  m_menuControl->SetListSelection(static_cast<unsigned char>(GetMenuPosition(menu)));
  MenuSelectionChange(menu, kEventAccept, true);
  if (menu != eMenu_User) UpdateParam(true);
  if (subMenu < 0 || subMenu >= kSubMenus) {
    ReportProblem(kSource, __LINE__, u"A shortcut names a submenu that does not exist.");
    return;
  }
  m_subMenus[subMenu]->SetFocus();
  UncheckRadio();
  if (param < 0 || param >= kParams) {
    ReportProblem(kSource, __LINE__, u"A shortcut names a parameter that does not exist.");
    return;
  }
  // A User menu key shows the page of its shortcut on the place the shortcut names.
  const int32_t focus = m_userMenu && m_param >= 0 && m_param < kParams ? m_param : param;
  m_params[focus]->SetFocus();
  if (m_subMenus[subMenu]->GetState() != eState_Editing) m_subMenus[subMenu]->SetState(eState_Editing);
  if (pressReturn) {
    ::Sleep(100);
    InjectKey(VK_RETURN, false);
    InjectKey(VK_RETURN, true);
  }
}

void CVQDViewClass::UpdateRadioSelectedState() {
  int selected = 0;
  for (int i = 0; i < kSubMenus; ++i) {
    const bool focused = ::GetFocus() == m_subMenus[i]->m_hWnd;
    if (m_subMenus[i]->GetState() == eState_Editing || (focused && i != m_subMenu)) ++selected;
  }
  for (int i = 0; i < kSubMenus; ++i) {
    CVQDControl* control = m_subMenus[i];
    if (i == m_subMenu) {
      if (control->GetState() != eState_Editing || selected > 1) {
        control->SetFocus();
        control->SetState(eState_Editing);
      }
    } else {
      control->SetState(eState_Normal);
    }
    control->Invalidate();
  }
}

void CVQDViewClass::UpdateMenuControl(CVQDControl* menu) {
  if (m_userMenu || !IsMenuAvailable(m_menu)) {
    if (!m_menuList.empty()) MenuSelectionChange(m_menuList.front(), kEventAccept, false);
  } else {
    menu->SelectListItemData(static_cast<unsigned long>(m_menu));
  }
  UpdateParam(true);
}

bool CVQDViewClass::IsMenuAvailable(const eMenu& menu) const { return GetMenuPosition(menu) < 28; }

int32_t CVQDViewClass::GetMenuPosition(const eMenu& menu) const {
  for (size_t i = 0; i < m_menuList.size(); ++i)
    if (m_menuList[i] == menu) return static_cast<int32_t>(i);
  return 28;
}

void CVQDViewClass::SetEmptySubMenu(CVQDControl* control) {
  if (control) control->SetSubMenu(CString(), VQD_NO_HELP_ID);
}

void CVQDViewClass::SetEmptyParam(CVQDControl* control) {
  if (control) control->SetControl(GetString(137), VQD_NO_HELP_ID);
}

void CVQDViewClass::SetUnAvailableForUserMenu(CVQDControl* c1, CVQDControl* c2, CVQDControl* c3, CVQDControl* c4,
                                              CVQDControl* c5, CVQDControl* c6) {
  for (CVQDControl* control : {c1, c2, c3, c4, c5, c6})
    if (control) control->SetReadOnly(true, eReadOnlyReason_None);
}

void CVQDViewClass::UncheckRadio() {
  for (int i = 0; i < kSubMenus; ++i) {
    if (i == m_subMenu || m_subMenus[i]->GetState() != eState_Editing) continue;
    m_subMenus[i]->SetState(eState_Normal);
    m_subMenus[i]->Invalidate();
  }
}

unsigned char CVQDViewClass::SelectionOf(int param) { return m_params[param]->GetListSelection(); }

// ---- the base's pages ------------------------------------------------------------------------------
// The File and Preferences pages are built by the menus of those features; the base tells
// the user a command is not available rather than pretend it ran.

void CVQDViewClass::SelectionChange(unsigned char kind) {
  if (m_menu == eMenu_GateAlarm) {
    OnMenuAlarmSelectionChange(kind);
    return;
  }
  if (m_menu == eMenu_Scan && m_subMenu == 0 && m_param >= 0 && m_param <= 2) {
    CVQDControl* control = m_params[m_param];
    if (m_param == 0) OnSelectEncoderSelectionChange(kind, control);
    if (m_param == 1) OnEncoderPolaritySelectionChange(kind, control);
    if (m_param == 2) OnEncoderTypeSelectionChange(kind, control);
    return;
  }
  if (m_menu == eMenu_Scan && m_subMenu == 3 && m_param == 0 && kind == kEventAccept) {
    IHXTIFF50Ptr file = GetInspectionFile();
    if (!file) _com_issue_error(E_POINTER);
    file->GetTessivorPointerValue()->SetResetMode(static_cast<eResetMode>(SelectionOf(0)));
    return;
  }
  if (m_menu == eMenu_File && m_subMenu == 0 && m_param == 0) {
    OnStorageDeviceListSelectionChange(kind, m_params[0]);
    return;
  }
  if (m_menu == eMenu_File && m_subMenu == 3 && m_param == 0) {
    m_selectedUserField = SelectionOf(0);
    UpdateMenu1SubMenu4(false);
    return;
  }
  if (m_menu == eMenu_File && m_subMenu == 1 && (m_param == 0 || m_param == 2)) {
    if (m_param == 0) OnReportTemplateSelectionChange(kind, m_params[0]);
    if (m_param == 2) OnReportPaperSizeSelectionChange(kind, m_params[2]);
    return;
  }
  if (m_menu == eMenu_File && m_subMenu == 2 && m_param == 4) {
    OnReportPrintSetupIncludeViewSelectionChange(SelectionOf(4));
    return;
  }
  if (m_menu == eMenu_Preferences && m_subMenu == 0 && m_param == 0) OnUnitSelectionChange(kind, m_params[0]);
  if (m_menu == eMenu_Preferences && m_subMenu == 0 && (m_param == 0 || m_param == 3) && kind != 0) {
    SetColorScheme(SelectionOf(3), false);
    UpdateParam(true);
  }
  if (m_menu == eMenu_Preferences && m_subMenu == 2 && m_param == 4 && kind != 0) OnBootOption(m_params[4]);
  if (m_menu == eMenu_Preferences && m_subMenu == 1 && m_param >= 2 && m_param <= 4) {
    OnSystemPageSelectionChange(kind);
    return;
  }
  if (m_menu == eMenu_Display && m_subMenu == 2) OnMenuDisplaySubMenu3SelectionChange(kind);
}

long CVQDViewClass::TextChange(unsigned char kind) {
  if (m_menu == eMenu_GateAlarm) return OnMenuAlarmTextChange(kind);
  if (m_menu == eMenu_File && m_subMenu == 3 && (m_param == 2 || m_param == 3) && kind != 0) {
    const CString text = m_params[m_param]->GetStringValue();
    if (m_param == 2) OnUserFieldNameTextChange(SelectionOf(0), text);
    if (m_param == 3) OnUserFieldValueTextChange(SelectionOf(0), text);
  }
  if (m_menu == eMenu_File && m_subMenu == 1 && m_param == 1 && kind == kEventAccept)
    return OnReportFilenameTemplateAccept(m_params[1]);
  if (m_menu == eMenu_Preferences && m_subMenu == 0 && m_param == 1) OnBrightness(m_params[1]);
  if (m_menu == eMenu_Preferences && m_subMenu == 1 && (m_param == 0 || m_param == 1) && kind != 0) {
    SYSTEMTIME typed{};
    if (m_param == 0) {
      unsigned char hms[3] = {};
      int pm = 0;
      m_params[0]->GetTimeValue(hms, &pm);
      typed.wHour = static_cast<WORD>(hms[0] % 12 + (pm ? 12 : 0));
      typed.wMinute = hms[1];
      typed.wSecond = hms[2];
      TimeChange(typed);
    } else {
      unsigned long dmy[3] = {};
      m_params[1]->GetDateValue(dmy);
      typed.wDay = static_cast<WORD>(dmy[0]);
      typed.wMonth = static_cast<WORD>(dmy[1]);
      typed.wYear = static_cast<WORD>(std::min<unsigned long>(dmy[2], 0xFFFF));
      DateChange(typed);
    }
    return 1;
  }
  if (m_menu == eMenu_Preferences && m_subMenu == 4 && (m_param == 1 || m_param == 2 || m_param == 4) &&
      kind == kEventAccept) {
    const CString text = m_params[m_param]->GetStringValue();
    if (m_param == 4) {
      const int changed = ChangeRemotePCName(text);
      // A refused name: the page shows the one kept.
      if (!changed) UpdateParam(false);
      return changed;
    }
    return m_param == 1 ? ChangeIPAddress(text) : ChangeSubnetMask(text);
  }
  if (m_menu == eMenu_Display && m_subMenu == 2) return OnMenuDisplaySubMenu3TextChange(kind);
  if (m_menu == eMenu_Scan && m_param >= 0 && m_param < kParams) {
    CVQDControl* control = m_params[m_param];
    if (m_subMenu == 0 && m_param == 3) OnEncoderResolutionTextChange(kind, control);
    if (m_subMenu == 0 && m_param == 4) OnEncoderOriginTextChange(kind, control);
    if (m_subMenu == 2) {
      switch (m_param) {
        case 0: OnPatchScanStartTextChange(kind, control); break;
        case 1: OnPatchScanEndTextChange(kind, control); break;
        case 2: OnPatchScanResolutionTextChange(kind, control); break;
        case 3: OnPatchIndexStartTextChange(kind, control); break;
        case 4: OnPatchIndexEndTextChange(kind, control); break;
        default: break;
      }
    }
  }
  return 1;
}

void CVQDViewClass::ParamClick() {
  if (m_menu == eMenu_GateAlarm) {
    OnMenuAlarmParamClick();
    return;
  }
  if (m_menu == eMenu_File && m_subMenu == 1 && m_param == 3) {
    OnBuildReportClick(true);
    return;
  }
  if (m_menu == eMenu_File && m_subMenu == 4 && (m_param == 0 || m_param == 1)) {
    if (m_param == 0) EditNotes();
    if (m_param == 1) EditHeader();
    return;
  }
  if (m_menu == eMenu_File && m_subMenu == 0 && m_param >= 1 && m_param <= 3) {
    if (m_param == 1) OnLoadSetupClick();
    if (m_param == 2) OnSaveSetupFileAsClick();
    if (m_param == 3) OnSaveData();
    return;
  }
  if (m_menu == eMenu_Preferences && m_subMenu == 0 && m_param == 2) {
    OnSetupPassword();
    return;
  }
  if (m_menu == eMenu_Preferences && m_subMenu == 2 && m_param >= 0 && m_param <= 3) {
    if (m_param == 0) OnSystemInfo();
    if (m_param == 1) OnWinCe();
    if (m_param == 2) OnFiledesk();
    if (m_param == 3) OnImportExport();
    return;
  }
  if (m_menu == eMenu_Preferences && m_subMenu == 4 && (m_param == 3 || m_param == 5)) {
    if (m_param == 3) ApplyNetworkSettings();
    if (m_param == 5) OnNetworkShareClick();
    return;
  }
  if (m_menu == eMenu_Scan && m_subMenu == 0 && m_param == 5) {
    OnEncoderPresetClick();
    return;
  }
  if (m_menu == eMenu_Scan && m_subMenu == 3 && (m_param == 1 || m_param == 2)) {
    if (m_param == 1) ToggleAnalysisMode();
    if (m_param == 2) OnStartStopClick();
    UpdateParam(true);
    return;
  }
  if (m_menu == eMenu_Calibration && m_subMenu == 4 && m_param == 4) {
    if (m_scans && m_scans->ClearScans() < 0) ReportProblem(kSource, __LINE__, u"The scans could not be cleared.");
    return;
  }
}

void CVQDViewClass::ToggleChange() {
  if (m_menu == eMenu_GateAlarm) OnMenuAlarmToggleChange();
  if (m_menu == eMenu_File && m_subMenu == 3 && m_param == 1)
    OnUserFieldEnableToggleChange(SelectionOf(0), m_params[1]->GetToggleValue());
  if (m_menu == eMenu_File && m_subMenu == 2 && m_param >= 0 && m_param <= 3) {
    const bool include = m_params[m_param]->GetToggleValue();
    if (m_param == 0) OnReportPrintSetupIncludeUserFieldToggleChange(include);
    if (m_param == 1) OnReportPrintSetupIncludeProbeToggleChange(include);
    if (m_param == 2) OnReportPrintSetupIncludeSetupToggleChange(include);
    if (m_param == 3) OnReportPrintSetupIncludeNoteToggleChange(include);
  }
  if (m_menu == eMenu_Preferences && m_subMenu == 4 && m_param == 0) EnableDHCP(m_params[0]->GetToggleValue());
}

// ---- function keys and default handlers ---------------------------------------------------------------

void CVQDViewClass::PressControl(CVQDControl* control, CVQDControl* before) {
  if (before) before->SetFocus();
  control->SetFocus();
  if (::GetFocus() != control->m_hWnd) return;
  InjectKey(VK_RETURN, true);
}

long CVQDViewClass::OnVirtualKeyForControl(WPARAM key, LPARAM) {
  if (key >= VK_F2 && key <= VK_F6) {
    if (m_wizardMode) return 0;
    const int index = static_cast<int>(key - VK_F2);
    // An empty entry refuses the focus, which would then stay on the submenu moved to first: its
    // key leaves the page shown as it is.
    if (m_subMenus[index]->GetState() <= eState_Inactive) return 0;
    PressControl(m_subMenus[index], m_subMenus[index == 0 ? 1 : 0]);
    return 0;
  }
  switch (key) {
    case VK_F7: PressControl(m_params[0], nullptr); break;
    case VK_F8: PressControl(m_params[1], nullptr); break;
    case VK_F9: PressControl(m_params[2], nullptr); break;
    case VK_F10: PressControl(m_params[m_params[2]->IsOwnVK(VK_F10) ? 2 : 3], nullptr); break;
    case VK_F11: PressControl(m_params[4], nullptr); break;
    case VK_F12: PressControl(m_params[5], nullptr); break;
    default: break;
  }
  return 0;
}

long CVQDViewClass::IncrementChange(WPARAM increment, LPARAM id) {
  GetEventGroup(static_cast<long>(id));
  if (m_menu == eMenu_Display && m_subMenu == 2 && m_param >= 2 && m_param <= 5)
    m_zoomIncrements[m_param - 2] = static_cast<unsigned char>(increment & 0xFF);
  return 0;
}

long CVQDViewClass::OnZoomComplete(WPARAM first, LPARAM second) {
  struct SZoomRecord {
    int32_t value;
    unsigned char group;
  };
  const auto* a = reinterpret_cast<const SZoomRecord*>(first);
  const auto* b = reinterpret_cast<const SZoomRecord*>(second);
  if (!a && !b) return 0;
  const unsigned char group = b ? b->group : a->group;
  OnUpdateFreezedDisplay(group, group, 1, a ? a->value : 0, b ? b->value : 0);
  // A zoom made on the scans (mouse, wheel, another page) shows on the zoom page too.
  UpdateZoomSubMenuFromGDIEvent(0);
  return 0;
}

long CVQDViewClass::OnRulerValuesChanged(WPARAM, LPARAM) {
  UpdateZoomSubMenuFromGDIEvent(0);
  return 0;
}
