// The view's window procedure, its private messages, its timers, its painting and mouse
// handling, and the parameter refresh with its suspension counters.
#include <cstdio>

#include "Application/Acqengine/CAcquisition.h"
#include "Application/Control/Pageviewer/CPageviewerControl.h"
#include "Application/Control/Paramcontrol/CVQDListWnd.h"
#include "Application/Control/Widgetkit/CColorButton.h"
#include "Application/Foundation/Dialogkit/CHeartbeatInterface.h"
#include "Application/Instrument/CInstrumentContainer.h"
#include "Application/MainApp/View/Menuframe/CVQDViewClass.h"
#include "Platform/Mfc.h"
#include "Platform/Window/InputInjection.h"
#include "System/Boardservices/CFrontalKeyboard.h"

namespace {

const WCHAR* const kSource = u"Application\\MainApp\\View\\Menuframe\\ViewMessages";

// The heartbeat's debug codes around each piece of timer work.
struct STimerCodes {
  UINT_PTR timer;
  unsigned long before, after;
};
constexpr STimerCodes kTimerCodes[] = {{2, 12, 13}, {1, 14, 15}, {4, 16, 17}, {5, 18, 19}};

}  // namespace

BEGIN_MESSAGE_MAP(CVQDViewClass, CView)
ON_WM_TIMER()
ON_WM_PAINT()
ON_WM_ERASEBKGND()
ON_WM_LBUTTONDOWN()
ON_WM_RBUTTONDOWN()
END_MESSAGE_MAP()

LRESULT CVQDViewClass::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (m_vncScreenShot && message == m_vncScreenShot) SendMessage(1284, 0, 0);
  switch (message) {
    case WM_SETFOCUS:
      PostMessage(1266, 0, 0);
      break;
    case WM_KEYDOWN:
      // A key reaches the view itself only while none of its controls has the focus (at start-up,
      // on a page without parameters): the menu control takes the keys from then on.
      if (::GetFocus() == m_hWnd) m_menuControl->SetFocus();
      break;
    case WM_CLOSE:
      ::PostQuitMessage(0);
      return 0;
    case WM_COMMAND:
      if (m_helpButton && HIWORD(wParam) == 0 && LOWORD(wParam) == kHelpButtonId &&
          reinterpret_cast<HWND>(lParam) == m_helpButton->m_hWnd) {
        UpdateFocusPosition();
        InjectKey(VK_F1, false);
        InjectKey(VK_F1, true);
        return 0;
      }
      break;
    case WM_TIMER:
      if (wParam == kTimerHeartbeat && m_heartbeat) m_heartbeat->SetThreadStatus(m_statusId, CStatus::eAlive);
      break;
    case 1266:
      UpdateFocusPosition();
      break;
    default: {
      LRESULT result = 0;
      if (OnViewMessage(message, wParam, lParam, result)) return result;
    }
  }
  return CView::WindowProc(message, wParam, lParam);
}

bool CVQDViewClass::OnViewMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
  result = 0;
  switch (message) {
    case 1074: case 1075: case 1076: case 1077: case 1078: case 1081: case 1082:
      result = FocusEvent(wParam, lParam);
      return true;
    case 1079: result = OnVirtualKeyForControl(wParam, lParam); return true;
    case 1083: result = ReturnEvent(wParam, lParam); return true;
    case 1084: result = ClickEvent(wParam, lParam); return true;
    case 1085: result = TextEvent(wParam, lParam); return true;
    case 1086:
      SelectionEvent(GetEventGroup(static_cast<long>(lParam)).group, static_cast<unsigned char>(wParam));
      return true;
    case 1087: result = ToggleEvent(wParam, lParam); return true;
    case 1088: result = CharModeEvent(wParam, lParam); return true;
    case 1089: result = RefuseFocus(wParam, lParam); return true;
    case 1091: result = IncrementChange(wParam, lParam); return true;
    case 1092: result = OnControlSetFocus(wParam, lParam); return true;
    case 1094: result = OnControlCancelEvent(wParam, lParam); return true;
    case 1096: result = OnBlockEditionState(wParam, lParam); return true;
    case 1229: result = OnHelp(wParam, lParam); return true;
    case 1230: result = DisplayHelpOfAControl(wParam, lParam); return true;
    case 1231: result = MouseRemoteControlAction(wParam, lParam); return true;
    case 1232:
      if (CFrontalKeyboard* keyboard = Keyboard()) {
        stBatteryInfo2 info{};
        keyboard->GetBatteryState(true, &info);
      }
      return true;
    case 1233:
      if (m_helpMode) {
        if (m_subMenu >= 0 && m_subMenu < kSubMenus)
          m_subMenus[m_subMenu]->SetFocus();
        else
          ReportProblem(kSource, __LINE__, u"No submenu takes the focus back from the help page.");
      }
      return true;
    case 1234:
      if (wParam) *reinterpret_cast<int*>(wParam) = m_helpMode;
      return true;
    case 1242:
      if (::GetFocus() != m_menuControl->m_hWnd) m_menuControl->SetFocus();
      return true;
    case 1243:
      if (wParam) *reinterpret_cast<int*>(wParam) = m_menuControl->IsListVisible();
      return true;
    case 1248:
      if (m_wizardMode) UpdateFocusPosition();
      return true;
    case 1249:
      if (wParam && m_pageviewer) *reinterpret_cast<HWND*>(wParam) = m_pageviewer->m_hWnd;
      return true;
    case 1250: result = EndRecording(wParam, lParam); return true;
    case 1255: result = BatteryHeatFailure(wParam, lParam); return true;
    case 1256: result = TessivorHeatFailure(wParam, lParam); return true;
    case 1259: result = Shutdown(wParam, lParam); return true;
    case 1264: result = OnBatteriesEmptyShutdown(wParam, lParam); return true;
    case plotcore_msg::kOwnerZoomComplete: result = OnZoomComplete(wParam, lParam); return true;
    case 1263: result = OnTest(wParam, lParam); return true;
    case 1227: result = SaveScreenShotForReport(wParam, lParam); return true;
    case 1239: result = SaveScreenShotForManual(wParam, lParam); return true;
    case 1284: result = SaveScreenShotForVNC(wParam, lParam); return true;
    case 1324: UpdateReadingFilename(); return true;
    case 3519: UpdateParam(true); return true;
    case 3525: result = TogglePerformanceMonitor(wParam, lParam); return true;
    case 3624: result = OnViewbrokerSaveData(wParam, lParam); return true;
    case 3625: result = OnViewbrokerLoadSetup(wParam, lParam); return true;
    default: return OnRemoteMessage(message, wParam, lParam, result);
  }
}

BOOL CVQDViewClass::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (m_commandBlock) return TRUE;
  const UINT command = LOWORD(wParam);
  if (command == VQDCMD_KEY_4 || command == VQDCMD_LEFT_SPECIAL || command == VQDCMD_SPECIAL) {
    if (m_wizardMode) return TRUE;
    if (command == VQDCMD_KEY_4) {
      OnLoadSetupClick();
      UpdateParam(true);
      m_params[0]->SetFocus();
    } else if (command == VQDCMD_LEFT_SPECIAL) {
      OnStartClick();
    } else {
      IHXTIFF50Ptr file = GetInspectionFile();
      if (!file) _com_issue_error(E_POINTER);
      if (file->GetTessivorPointerValue()->GetIsSetupLockValue()) OnUnlockSetup();
    }
    return TRUE;
  }
  return CView::OnCommand(wParam, lParam);
}

void CVQDViewClass::OnTimer(UINT_PTR id) {
  if (m_timerSuspend > 0) return;
  const STimerCodes* codes = nullptr;
  for (const STimerCodes& entry : kTimerCodes)
    if (entry.timer == id) codes = &entry;
  if (codes && m_heartbeat) m_heartbeat->SetThreadDEBUGCode(codes->before);
  switch (id) {
    case kTimerReadings:
      if (m_performanceMonitor) {
        const DWORD now = ::GetTickCount();
        m_ticksPerSecond = now == m_previousTick ? 0 : 1000 / (now - m_previousTick);
        m_previousTick = now;
        unsigned long interrupts = 0, processing = 0, cycles = 0;
        if (CAcquisition* acquisition = GetAcquisition()) acquisition->GetStatistics(interrupts, processing, cycles);
        if (processing == 0) processing = 1;
        const double load = static_cast<double>(processing) * interrupts * 0.1;
        CString line;
        line.Format(u"Timer/sec:(%3d,%3d) - Int./sec: %3d - Int. process. time: %3d ms - Acq. load: %03.2f %% - Cycle: %d\n",
                    10, static_cast<int>(m_ticksPerSecond), static_cast<int>(interrupts), static_cast<int>(processing),
                    load, static_cast<int>(cycles));
        ::OutputDebugString(line);
      }
      UpdateSpeedAndPositionsReadings();
      break;
    case kTimerDisplay:
      OnUpdateDisplay();
      break;
    case kTimerClock: {
      if (m_performanceMonitor) {
        unsigned long interrupts = 0, processing = 0, cycles = 0;
        if (CAcquisition* acquisition = GetAcquisition()) acquisition->GetStatistics(interrupts, processing, cycles);
        CString line;
        line.Format(u"TPS: (%d,%d) - IPS: %d - IPT: %d microsec - CPU Usage: %.1d %%\n", 10,
                    static_cast<int>(m_ticksPerSecond), static_cast<int>(interrupts), static_cast<int>(processing),
                    static_cast<int>(processing * interrupts / 10));
        ::OutputDebugString(line);
      }
      SYSTEMTIME now{};
      ::GetLocalTime(&now);
      if (now.wMinute != m_lastMinute && m_readings[2]) {
        m_readings[2]->UpdateTime();
        m_lastMinute = now.wMinute;
      }
      break;
    }
    case kTimerHeat:
      CheckForHighTemperature();
      break;
    case kTimerDspOverflow:
      OnTimer_DspOverflow();
      break;
    case kTimerTimeOverrun:
      OnTimer_AcquisitionTimeOverrun();
      break;
    default:
      break;
  }
  if (codes && m_heartbeat) m_heartbeat->SetThreadDEBUGCode(codes->after);
  CView::OnTimer(id);
}

long CVQDViewClass::TogglePerformanceMonitor(WPARAM, LPARAM) {
  if (CAcquisition* acquisition = GetAcquisition()) {
    if (m_performanceMonitor)
      acquisition->DisableStatisticalServices();
    else
      acquisition->EnableStatisticalServices();
  }
  m_performanceMonitor = !m_performanceMonitor;
  return 0;
}

void CVQDViewClass::OnPaint() {
  CPaintDC dc(this);
  RedrawIndicators(dc.GetSafeHdc());
}

void CVQDViewClass::RedrawIndicators(HDC dc) {
  CDC* wrapper = CDC::FromHandle(dc);
  for (CIndicator& indicator : m_indicators) indicator.DrawStates(wrapper);
}

BOOL CVQDViewClass::OnEraseBkgnd(CDC* dc) {
  CRect client;
  GetClientRect(&client);
  CBrush brush(BackgroundColour());
  dc->FillRect(&client, &brush);
  return TRUE;
}

void CVQDViewClass::OnLButtonDown(UINT flags, CPoint point) {
  POINT cursor{};
  if (!::GetCursorPos(&cursor)) {
    ReportProblem(kSource, __LINE__, u"The cursor position could not be read.");
    return;
  }
  ScreenToClient(&cursor);
  CWnd* clicked = CWnd::FromHandle(::ChildWindowFromPoint(m_hWnd, cursor));
  CWnd* focused = CWnd::GetFocus();
  // The view itself is what a click beside every control finds.
  if (clicked && focused && clicked != focused) {
    const bool clickedSmart = CVQDControl::IsSmartControl(clicked->m_hWnd);
    auto* clickedList = dynamic_cast<CVQDListWnd*>(clicked);
    const bool clickedOpenList = clickedList && clickedList->IsWindowEnabled();
    auto* focusedList = dynamic_cast<CVQDListWnd*>(focused);
    auto* focusedControl = dynamic_cast<CVQDControl*>(focused);
    const bool accepting = focusedList || (focusedControl && focusedControl->GetState() == eState_Editing);
    if (!clickedSmart && !clickedOpenList && accepting) {
      focused->SendMessage(WM_KEYDOWN, VK_RETURN, 0);
      focused->SendMessage(WM_KEYUP, VK_RETURN, 0);
    }
  }
  CView::OnLButtonDown(flags, point);
}

void CVQDViewClass::OnRButtonDown(UINT flags, CPoint point) {
  CFrontalKeyboard* keyboard = Keyboard();
  bool editing = false;
  if (keyboard && keyboard->GetEditionState(&editing) && editing) {
    POINT cursor{};
    if (!::GetCursorPos(&cursor)) {
      ReportProblem(kSource, __LINE__, u"The cursor position could not be read.");
      return;
    }
    ScreenToClient(&cursor);
    CWnd* under = CWnd::FromHandle(::ChildWindowFromPoint(m_hWnd, cursor));
    if (under && under != CWnd::GetFocus() && !CVQDControl::IsSmartControl(under->m_hWnd) &&
        !dynamic_cast<CVQDListWnd*>(under)) {
      InjectKey(VK_ESCAPE, false);
      InjectKey(VK_ESCAPE, true);
    }
  }
  CView::OnRButtonDown(flags, point);
}

long CVQDViewClass::MouseRemoteControlAction(WPARAM key, LPARAM) {
  CVQDControl* controls[12] = {m_menuControl};
  for (int i = 0; i < kSubMenus; ++i) controls[1 + i] = m_subMenus[i];
  for (int i = 0; i < kParams; ++i) controls[6 + i] = m_params[i];
  int target = 1;
  bool openList = false;
  for (int i = 0; i < 12; ++i) {
    const eState state = controls[i]->GetState();
    if (state == eState_Focused) {
      target = i;
      openList = false;
    } else if (state == eState_Editing) {
      target = i;
      openList = true;
      if (i == 0) break;
    }
  }
  CVQDControl* control = controls[target];
  const UINT code = static_cast<UINT>(key);
  if (openList && (control->GetType() == eType_List || control->GetType() == eType_Menu)) {
    if (CWnd* list = control->GetDlgItem(VQD_DROPDOWN_ID)) {
      list->SendMessage(WM_KEYUP, code, 0);
      return 0;
    }
  }
  control->SendMessage(WM_KEYUP, code, 0);
  return 0;
}

void CVQDViewClass::SendLed(uint32_t number, uint32_t state) {
  stLED led{0, number, state};
  if (CFrontalKeyboard* keyboard = Keyboard()) keyboard->SetLED(&led);
}

long CVQDViewClass::CharModeEvent(WPARAM mode, LPARAM) {
  CFrontalKeyboard* keyboard = Keyboard();
  stLED off{0, 3, 0};
  if (!keyboard || !keyboard->SetLED(&off) || mode == 0) return 0;
  if (mode == 1) {
    SendLed(5, 0);
    SendLed(3, 1);
  } else if (mode == 2) {
    SendLed(5, 0);
    SendLed(2, 1);
  } else {
    ReportProblem(kSource, __LINE__, u"The keypad reported an unknown character mode.");
  }
  return 0;
}

long CVQDViewClass::RefuseFocus(WPARAM window, LPARAM) {
  if (window)
    ::SetFocus(reinterpret_cast<HWND>(window));
  else
    m_menuControl->SetFocus();
  return 0;
}

long CVQDViewClass::OnControlSetFocus(WPARAM, LPARAM id) {
  if (id >= kFirstSubMenuId && id < kFirstSubMenuId + kSubMenus) m_subMenu = static_cast<int32_t>(id - kFirstSubMenuId);
  if (id >= kFirstParamId && id < kFirstParamId + kParams) {
    const int32_t param = static_cast<int32_t>(id - kFirstParamId);
    // A user-menu shortcut keeps its parameter current: the ones it made unavailable only pass
    // the focus.
    if (!(m_userMenu && m_params[param] && m_params[param]->IsReadOnly())) m_param = param;
  }
  return 0;
}

long CVQDViewClass::OnBlockEditionState(WPARAM, LPARAM id) {
  return GetEventGroup(static_cast<long>(id)).group == eFromParam ? ValidIfEditControlBlockEditionMode() : 0;
}

// ---- parameter refresh, readings and indicators ------------------------------------------------

void CVQDViewClass::ResumeUpdateParam() {
  if (m_paramSuspend <= 0) return;
  if (--m_paramSuspend == 0) UpdateParam(true);
}

void CVQDViewClass::UpdateParamCallback(unsigned int, long) { UpdateParam(true); }

void CVQDViewClass::SuspendUpdateReadingsAndIndicators() {
  if (++m_readingsSuspend == 1) {
    HideSetupRelatedIndicators();
    InvalidateReadings();
  }
}

void CVQDViewClass::ResumeUpdateReadingsAndIndicators() {
  if (m_readingsSuspend <= 0) return;
  if (--m_readingsSuspend != 0) return;
  UpdateReadingFilename();
  UpdateSetupLock();
  UpdateSynchroIndicator();
  CheckForHighTemperature();
  UpdateContextualReadings();
}

void CVQDViewClass::HideSetupRelatedIndicators() {
  for (CIndicator& indicator : m_indicators) IndicatorRemoveAllStates(indicator);
}

void CVQDViewClass::InvalidateReadings() {
  for (int i = 0; i < kReadings; ++i)
    if (i != 2 && i != 3 && m_readings[i]) m_readings[i]->ClearDisplay();
}

void CVQDViewClass::UpdateReadingFilename() {
  if (IsUpdateReadingsAndIndicatorsSuspended() || !m_readings[1] || !m_boundDocument || !m_instrument) return;
  IHXTIFF50Ptr file = GetInspectionFile();
  if (!file) _com_issue_error(E_POINTER);
  CString name = m_instrument->GetInspectionFileFilename();
  if (file->IsModifiedValue()) name += u" *";
  m_readings[1]->SetValue(name);
}

void CVQDViewClass::UpdateParam(const bool& describe) {
  if (m_paramSuspend > 0 || m_menu == eMenu_None) return;
  const bool flag = describe;
  switch (m_menu) {
    case eMenu_GateAlarm:
      switch (m_subMenu) {
        case 0: UpdateMenuAlarmSubmenu1(flag); break;
        case 1: UpdateMenuAlarmSubmenuAlarm(flag); break;
        case 2: UpdateMenuAlarmSubmenuOutput(flag); break;
        case 3: UpdateMenuAlarmSubmenu4(flag); break;
        case 4: UpdateMenuAlarmSubmenu5(flag); break;
        default: break;
      }
      return;
    case eMenu_Scan:
      if (m_subMenu == 0) return UpdateMenuScanSubMenu1(flag);
      if (m_subMenu == 3) return UpdateMenuScanSubMenu4(flag, 0x3F);
      if (m_subMenu < 0 || m_subMenu >= kSubMenus) return;
      for (CVQDControl* control : m_params) SetEmptyParam(control);
      return;
    case eMenu_Preferences:
      if (m_subMenu == 0) {
        UpdateMenu3SubMenu1(flag);
        return;
      }
      if (m_subMenu == 1) {
        UpdateMenu3SubMenu2(flag, 0x3F);
        return;
      }
      if (m_subMenu == 2) {
        UpdateMenu3SubMenu3(flag, 0x3F);
        return;
      }
      if (m_subMenu == 3) {
        UpdateMenu3SubMenu4(flag);
        return;
      }
      if (m_subMenu == 4) {
        UpdateMenu3SubMenu5(flag);
        return;
      }
      [[fallthrough]];
    case eMenu_Calibration:
      // The pages of these menus are described by the menus that own them; until they are, the
      // base shows them empty rather than stale.
      if (m_subMenu < 0 || m_subMenu >= kSubMenus) return;
      for (CVQDControl* control : m_params) SetEmptyParam(control);
      return;
    case eMenu_File:
      if (m_subMenu == 1) return UpdateMenu1SubMenu2(flag);
      if (m_subMenu == 2) return UpdateMenu1SubMenu3(flag);
      if (m_subMenu == 3) return UpdateMenu1SubMenu4(flag);
      if (m_subMenu == 4) return UpdateMenu1SubMenu5(flag);
      if (m_subMenu < 0 || m_subMenu >= kSubMenus) return;
      [[fallthrough]];
    default:
      for (CVQDControl* control : m_params) SetEmptyParam(control);
      return;
  }
}
