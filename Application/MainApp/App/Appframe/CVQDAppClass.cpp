#include "Application/MainApp/App/Appframe/CVQDAppClass.h"

#include "Application/Foundation/Basekit/CDriverManager.h"
#include "Application/Foundation/Basekit/CWindowsRegistry.h"
#include "Application/Foundation/Dialogkit/CMessagesWrapper.h"
#include "Application/Foundation/Dialogkit/CTimedNotice.h"
#include "Application/Foundation/Dialogkit/ShowFatalError.h"
#include "Application/MainApp/App/Appframe/AppframeMessages.h"
#include "Application/MainApp/App/Appframe/AppframeResources.h"
#include "Platform/Kernel/Clock.h"
#include "Platform/Kernel/FileTimes.h"
#include "Platform/Kernel/Files.h"
#include "Platform/Kernel/Module.h"
#include "Platform/Kernel/Process.h"
#include "Platform/Kernel/Sync.h"
#include "Platform/Kernel/SystemTime.h"
#include "Platform/Kernel/Thread.h"
#include "Platform/Kernel/Waitable.h"
#include "System/Audiochip/Audiochip.h"
#include "System/Boardservices/CFirmwareInfo.h"
#include "System/Boardservices/CSystemInfo.h"
#include "System/Boardservices/CVirtualMemoryParser.h"

namespace {

constexpr const char16_t* kWheelEventName = u"MOUSEWHEELEVENT";
constexpr const char16_t* kWheelKillEventName = u"MOUSEWHEELKILLEVENT";
constexpr DWORD kWheelPollMs = 200;
constexpr DWORD kWheelStopMs = 2500;
constexpr DWORD kRegistrationWaitMs = 120000;
constexpr const char16_t* kStorageCard = u"\\Storage Card\\";
constexpr unsigned long kFatalLoopLine = 338;
constexpr unsigned long kFatalOtherLine = 343;
constexpr DWORD kAudioRegisterMaster = 2;
constexpr DWORD kAudioRegisterLine = 16;
constexpr WORD kAudioLineLevel = 0x0A0A;

bool KeyDown(int key) { return (::GetKeyState(key) & 0x8000) != 0; }

const int kColorElements[27] = {
    COLOR_3DDKSHADOW,      COLOR_BTNFACE,         COLOR_BTNHIGHLIGHT,   COLOR_3DLIGHT,        COLOR_BTNSHADOW,
    COLOR_ACTIVEBORDER,    COLOR_ACTIVECAPTION,   COLOR_APPWORKSPACE,   COLOR_BACKGROUND,     COLOR_BTNTEXT,
    COLOR_CAPTIONTEXT,     COLOR_GRAYTEXT,        COLOR_HIGHLIGHT,      COLOR_HIGHLIGHTTEXT,  COLOR_INACTIVEBORDER,
    COLOR_INACTIVECAPTION, COLOR_INACTIVECAPTIONTEXT, COLOR_INFOBK,     COLOR_INFOTEXT,       COLOR_MENU,
    COLOR_MENUTEXT,        COLOR_SCROLLBAR,       COLOR_STATIC,         COLOR_STATICTEXT,     COLOR_WINDOW,
    COLOR_WINDOWFRAME,     COLOR_WINDOWTEXT,
};

const COLORREF kColors[27][4] = {
    {0x000000, 0x000000, 0x000000, 0x000000}, {0x739E47, 0xA4C781, 0x9E7347, 0xC7A481},
    {0xBCD6A3, 0xBCD6A3, 0xD6BCA3, 0xD6BCA3}, {0x9BC175, 0x9BC175, 0xC19B75, 0xC19B75},
    {0x60853A, 0xDAFAC3, 0x85603A, 0xFADAC3}, {0x527133, 0x527133, 0x715233, 0x715233},
    {0xFF3232, 0xFF3232, 0xFF3232, 0xFF3232}, {0x99D44C, 0xDAFAC3, 0xD4994C, 0xFADAC3},
    {0xA56E3A, 0xA56E3A, 0xA56E3A, 0xA56E3A}, {0xFFFFFF, 0x000000, 0xFFFFFF, 0x000000},
    {0xFFFFFF, 0x000000, 0xFFFFFF, 0x000000}, {0x4B4B4B, 0x4B4B4B, 0x4B4B4B, 0x4B4B4B},
    {0x60853A, 0x92B76C, 0xCE9952, 0xB7926C}, {0xFFFFFF, 0x000000, 0xFFFFFF, 0x000000},
    {0x60853A, 0xDAFAC3, 0x85603A, 0xFADAC3}, {0x608564, 0xDAFAAF, 0x856064, 0xFADAAF},
    {0xFFFFFF, 0x000000, 0xFFFFFF, 0x000000}, {0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF},
    {0x000000, 0x000000, 0x000000, 0x000000}, {0x739E47, 0xA4C781, 0xCE9952, 0xC7A481},
    {0x000000, 0x000000, 0x000000, 0x000000}, {0xA4C781, 0xA4C781, 0xC7A481, 0xC7A481},
    {0x99D44C, 0xDAFAC3, 0xD4994C, 0xFADAC3}, {0x000000, 0x000000, 0x000000, 0x000000},
    {0xAFD589, 0x87B25B, 0xD5AF89, 0xB2875B}, {0x000000, 0x000000, 0x000000, 0x000000},
    {0x000000, 0x000000, 0x000000, 0x000000},
};

}  // namespace

IMPLEMENT_DYNAMIC(CVQDAppClass, CWinApp)

CVQDAppClass::CVQDAppClass() : m_driverInit(new CDriverInitialisation()), m_hardware(new CHardwareInitialisation()) {
  InitKeyboard();
  KeyboardOrMouseEvent();
  m_constructed = true;
}

CVQDAppClass::~CVQDAppClass() {
  WriteProfileInt(u"\\BOOT", u"PROCESS_ID", 0);
  UninitKeyboard();
  StopWheelThread();
  delete m_hardware;
  delete m_driverInit;
}

void CVQDAppClass::KeyboardOrMouseEvent() {
  SYSTEMTIME now{};
  GetSystemTime(&now);
  SystemTimeToFileTime(&now, &m_lastInput);
}

CString CVQDAppClass::FindExePath() const {
  WCHAR name[MAX_PATH + 1] = {};
  const DWORD length = GetModuleFileName(nullptr, name, MAX_PATH);
  if (length == 0) return CString();
  CString path(name);
  const int slash = path.ReverseFind(u'\\');
  return slash < 0 ? path : path.Left(slash);
}

void CVQDAppClass::InitKeyboard() {
  const CDriverInitialisationResult result = m_driverInit->InitKeyboardDriver(FindExePath());
  if (result) {
    m_keyboard.SetKeyboardHandle(m_driverInit->GetKeyboardDriverIOControlHandle());
    return;
  }
  const CString text = m_driverInit->GetKeyboardDriverErrorMessage(result.GetManagerError());
  if (text.IsEmpty()) return;
  // While the application object is being built no dialog can be owned yet: the report waits
  // for InitInstance.
  if (m_constructed) {
    ShowMessage(text, eMT_OK);
  } else {
    m_pendingKeyboardError = text;
  }
}

void CVQDAppClass::UninitKeyboard() {
  if (m_keyboard.GetKeyboardHandle() == INVALID_HANDLE_VALUE) return;
  const CDriverInitialisationResult result = m_driverInit->UnInitKeyboardDriver(true);
  if (result) {
    m_keyboard.SetKeyboardHandle(INVALID_HANDLE_VALUE);
    return;
  }
  const CString text = m_driverInit->GetKeyboardDriverErrorMessage(result.GetManagerError());
  if (!text.IsEmpty()) ShowMessage(text, eMT_OK);
}

long CVQDAppClass::ShowMessage(const CString& text, eMessageType type) {
  // A report without buttons is a hardware failure at start-up, which nobody can answer: it stays
  // up a while and then lets the start go on to the platform's shutdown instead of holding it.
  if (type == eMT_NONE) {
    CTimedNotice::Show(text);
    return 0;
  }
  return Wrapper()->Dialogkit(text, type);
}

// Profile.

UINT CVQDAppClass::GetProfileInt(LPCTSTR section, LPCTSTR entry, int defaultValue) {
  CWindowsRegistry registry;
  registry.EnableEntryCreation(FALSE);
  return registry.Read(HKEY_LOCAL_MACHINE, CString(kVQDAppRegistryKey) + section, entry, static_cast<DWORD>(defaultValue));
}

BOOL CVQDAppClass::WriteProfileInt(LPCTSTR section, LPCTSTR entry, int value) {
  CWindowsRegistry registry;
  return registry.Write(HKEY_LOCAL_MACHINE, CString(kVQDAppRegistryKey) + section, entry, static_cast<DWORD>(value));
}

CString CVQDAppClass::GetProfileString(LPCTSTR section, LPCTSTR entry, LPCTSTR defaultValue) {
  CWindowsRegistry registry;
  registry.EnableEntryCreation(FALSE);
  return registry.Read(HKEY_LOCAL_MACHINE, CString(kVQDAppRegistryKey) + section, entry,
                       CString(defaultValue ? defaultValue : u""));
}

BOOL CVQDAppClass::WriteProfileString(LPCTSTR section, LPCTSTR entry, LPCTSTR value) {
  CWindowsRegistry registry;
  return registry.Write(HKEY_LOCAL_MACHINE, CString(kVQDAppRegistryKey) + section, entry, CString(value ? value : u""));
}

// Start and stop.

BOOL CVQDAppClass::InitInstance() {
  if (!m_pendingKeyboardError.IsEmpty()) {
    ShowMessage(m_pendingKeyboardError, eMT_OK);
    m_pendingKeyboardError.Empty();
  }
  InitializeCriticalSection(&m_wheelLock);
  m_wheelLockReady = true;
  m_wheelEvent = CreateEvent(nullptr, TRUE, FALSE, kWheelEventName);
  m_wheelKillEvent = CreateEvent(nullptr, TRUE, FALSE, kWheelKillEventName);
  m_wheelThread = CreateThread(nullptr, 0, &CVQDAppClass::MousewheelControlThread, this, 0, nullptr);
  SetChannelStatus(kAudioRegisterMaster, 0);
  SetChannelStatus(kAudioRegisterLine, kAudioLineLevel);
  return RegisterClassW();
}

void CVQDAppClass::StopWheelThread() {
  if (m_wheelKillEvent) SetEvent(m_wheelKillEvent);
  if (m_wheelThread) {
    // The thread may be delivering a wheel message to this thread: serve sent messages while
    // waiting, so that it can finish it and see the stop.
    const DWORD started = GetTickCount();
    for (;;) {
      const DWORD spent = GetTickCount() - started;
      if (spent >= kWheelStopMs) break;
      const DWORD result = MsgWaitForMultipleObjects(1, &m_wheelThread, FALSE, kWheelStopMs - spent, QS_SENDMESSAGE);
      if (result == WAIT_OBJECT_0 || result == WAIT_FAILED) break;
      MSG msg;
      PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE);
    }
    CloseHandle(m_wheelThread);
    m_wheelThread = nullptr;
  }
  if (m_wheelEvent) CloseHandle(m_wheelEvent);
  if (m_wheelKillEvent) CloseHandle(m_wheelKillEvent);
  m_wheelEvent = m_wheelKillEvent = nullptr;
  if (m_wheelLockReady) {
    DeleteCriticalSection(&m_wheelLock);
    m_wheelLockReady = false;
  }
}

int CVQDAppClass::ExitInstance() {
  StopWheelThread();
  return CWinApp::ExitInstance();
}

DWORD WINAPI CVQDAppClass::MousewheelControlThread(LPVOID parameter) {
  CVQDAppClass* app = static_cast<CVQDAppClass*>(parameter);
  HANDLE events[2] = {OpenEvent(EVENT_ALL_ACCESS, FALSE, kWheelEventName), OpenEvent(EVENT_ALL_ACCESS, FALSE, kWheelKillEventName)};
  DWORD lastSent = 0;
  for (;;) {
    const DWORD woken = WaitForMultipleObjects(2, events, FALSE, kWheelPollMs);
    if (woken == WAIT_OBJECT_0 + 1 || woken == WAIT_FAILED) break;
    if (woken != WAIT_OBJECT_0) {
      if (WaitForSingleObject(events[1], 0) == WAIT_OBJECT_0) break;
      continue;
    }
    EnterCriticalSection(&app->m_wheelLock);
    const WPARAM wParam = app->m_wheelWParam;
    const LPARAM lParam = app->m_wheelLParam;
    const DWORD time = app->m_wheelTime;
    const HWND target = app->m_wheelTarget;
    LeaveCriticalSection(&app->m_wheelLock);
    // Steps that piled up while the target handled the previous one are dropped.
    if (time > lastSent && target) {
      SendMessage(target, WM_MOUSEWHEEL, wParam, lParam);
      lastSent = GetTickCount();
    }
    ResetEvent(events[0]);
  }
  CloseHandle(events[0]);
  CloseHandle(events[1]);
  return 0;
}

// The loop.

int CVQDAppClass::Run() {
  try {
    MSG msg{};
    for (;;) {
      const BOOL got = GetMessage(&msg, nullptr, 0, 0);
      if (got == 0) {
        if (m_skipNextQuit) {
          m_skipNextQuit = false;
          continue;
        }
        break;
      }
      if (got < 0) break;
      if (m_keyboardLocked && (msg.message == WM_MOUSEWHEEL || msg.message == WM_KEYDOWN || msg.message == WM_KEYUP ||
                               (msg.message == WM_SYSKEYDOWN && (msg.wParam == 'P' || msg.wParam == VK_SNAPSHOT)))) {
        continue;
      }
      if (msg.message == WM_KICKIDLE) continue;
      if (!PreTranslateMessage(&msg)) {
        TranslateMessage(&msg);
        DispatchMessage(&msg);
      }
    }
  } catch (CException* exception) {
    ShowFatalError(u"VQDAppClass", kFatalLoopLine, exception);
    exception->Delete();
  } catch (...) {
    ShowFatalError(u"VQDAppClass", kFatalOtherLine, nullptr);
  }
  return ExitInstance();
}

BOOL CVQDAppClass::PreTranslateMessage(MSG* msg) {
  const bool view = ViewPresent();
  const HWND viewWnd = view ? m_view->GetSafeHwnd() : nullptr;
  int helpShown = 0;
  if (view) ::SendMessage(viewWnd, WM_VQDAPP_IS_HELP_DISPLAYED, reinterpret_cast<WPARAM>(&helpShown), 0);
  const UINT key = static_cast<UINT>(msg->wParam);
  switch (msg->message) {
    case WM_KEYDOWN:
      if (m_keyboardLocked) return TRUE;
      if (view && key == VK_F1 && !KeyDown(VK_CONTROL)) ::PostMessage(viewWnd, WM_VQDAPP_F1, 0, 0);
      if (view && helpShown) {
        int menuShown = 0;
        ::SendMessage(viewWnd, WM_VQDAPP_IS_MENU_DISPLAYED, reinterpret_cast<WPARAM>(&menuShown), 0);
        if (!menuShown && (key == VK_UP || key == VK_DOWN) && !KeyDown(VK_SHIFT)) {
          // In help mode the arrows walk the boxes like Tab and Shift+Tab.
          if (key == VK_UP) {
            keybd_event(VK_SHIFT, 0, 0, 0);
            keybd_event(VK_TAB, 0, 0, 0);
            keybd_event(VK_SHIFT, 0, KEYEVENTF_KEYUP, 0);
            keybd_event(VK_TAB, 0, KEYEVENTF_KEYUP, 0);
          } else {
            keybd_event(VK_TAB, 0, 0, 0);
            keybd_event(VK_TAB, 0, KEYEVENTF_KEYUP, 0);
          }
          return TRUE;
        }
      }
      if (view && key >= VK_F2 && key <= VK_F12) ::SendMessage(viewWnd, WM_VQDAPP_KILLFOCUS_PAGEVIEWER, 0, 0);
      if ((key == 'S' || key == 'I') && KeyDown(VK_CONTROL)) return TRUE;
      break;
    case WM_KEYUP:
      if (m_keyboardLocked) return TRUE;
      if (view && helpShown && (key == VK_HOME || key == VK_APPS)) ::SendMessage(viewWnd, WM_VQDAPP_OPEN_MENU, 0, 0);
      if ((key == 'S' || key == 'I') && KeyDown(VK_CONTROL)) return TRUE;
      break;
    case WM_SYSKEYDOWN:
      if (key == VK_SNAPSHOT || key == 'P') {
        if (view && !m_keyboardLocked) TakeScreenShot();
        return TRUE;
      }
      if (key == 'E') {
        if (view) ::PostMessage(viewWnd, WM_VQDAPP_PERFORMANCE_MONITOR, 0, 0);
        break;
      }
      if (key == 'F') {
        if (view) {
          ::SendMessage(viewWnd, WM_VQDAPP_KEYBOARD_LOCK, m_keyboardLocked ? 0 : 1,
                        reinterpret_cast<LPARAM>(&m_keyboardLocked));
        }
        return TRUE;
      }
      if (key == 'V') {
        ScanVirtualMemory();
        return TRUE;
      }
      if (key >= VK_F1 && key <= VK_F12 && m_keyboardLocked) return TRUE;
      break;
    case WM_SYSKEYUP:
      if (key == 'T') {
        if (view) ::SendMessage(viewWnd, WM_VQDAPP_TEST, 0, 0);
        return TRUE;
      }
      break;
    case WM_SYSCHAR:
      if (key == 'q' && view) ::PostMessage(viewWnd, WM_VQDAPP_SHUTDOWN, 0, 0);
      return TRUE;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
      if (m_mouseMode == eMouseMode_Ignored) return TRUE;
      if (view) ::SendMessage(viewWnd, msg->message, 0, 0);
      if (m_mouseMode == eMouseMode_EnterEscape) {
        if (view && msg->message == WM_LBUTTONUP) ::SendMessage(viewWnd, WM_VQDAPP_MOUSE_ACTION, VK_RETURN, 0);
        if (view && msg->message == WM_RBUTTONUP) ::SendMessage(viewWnd, WM_VQDAPP_MOUSE_ACTION, VK_ESCAPE, 0);
        return TRUE;
      }
      break;
    case WM_MOUSEWHEEL:
      if (m_keyboardLocked) return TRUE;
      if (m_wheelLockReady) {
        EnterCriticalSection(&m_wheelLock);
        m_wheelWParam = msg->wParam;
        m_wheelLParam = msg->lParam;
        m_wheelTime = msg->time;
        m_wheelTarget = ::GetFocus();
        LeaveCriticalSection(&m_wheelLock);
        if (m_wheelEvent) SetEvent(m_wheelEvent);
      }
      return TRUE;
    default: break;
  }
  return CWinApp::PreTranslateMessage(msg);
}

// Diagnostics.

CString CVQDAppClass::NextFreeFile(const CString& name, const CString& extension) {
  for (int n = 0;; ++n) {
    CString path;
    path.Format(u"%s%s%04d%s", kStorageCard, static_cast<LPCTSTR>(name), n, static_cast<LPCTSTR>(extension));
    if (GetFileAttributes(path) == INVALID_FILE_ATTRIBUTES) return path;
  }
}

void CVQDAppClass::TakeScreenShot() {
  CString path = NextFreeFile(u"Screenshot", u".bmp");
  ::SendMessage(m_view->GetSafeHwnd(), WM_VQDAPP_SCREENSHOT, reinterpret_cast<WPARAM>(&path), 0);
}

void CVQDAppClass::ScanVirtualMemory() {
  static const struct {
    const char16_t* start;
    const char16_t* end;
    const char16_t* name;
  } kRanges[] = {
      {u"0X00000000", u"0X02000000", u"Slot0_CurrentProcess"}, {u"0X02000000", u"0X04000000", u"SLot1_XIPddls"},
      {u"0X04000000", u"0X42000000", u"Slots2_32_Processes"},  {u"0X42000000", u"0X7E000000", u"Slot33_62_ObjectStore"},
      {u"0X7E000000", u"0X80000000", u"Slot63_ResourceMappings"}, {u"0X80000000", u"0XA0000000", u"Statically_CACHED"},
      {u"0XA0000000", u"0XC0000000", u"Statically_UNCACHED"},  {u"0XC0000000", u"0XC2000000", u"Unused"},
      {u"0XC2000000", u"0XC4000000", u"Slot97_NK_exe"},        {u"0XC4000000", u"0XE0000000", u"Statically_OEM"},
      {u"0XE0000000", u"0XFFFFFFFF", u"KernelAddresses_KPAGE"},
  };
  Wrapper()->WaitDlg(AfxGetStaticModuleState(), eWaitType(1), appframe::IDS_SCANNING_VIRTUAL_MEMORY);
  CVirtualMemoryParser parser;
  for (const auto& range : kRanges) {
    parser.Parse(CString(range.start), CString(range.end));
    SaveResults(&parser, range.name);
    parser.ClearResults();
  }
  Wrapper()->WaitDone();
}

void CVQDAppClass::SaveResults(CVirtualMemoryParser* parser, const CString& name) {
  CArray<MEMORY_BASIC_INFORMATION> regions;
  parser->GetResults(regions);
  if (regions.IsEmpty()) return;
  const CVirtualMemoryParser::SSaveInformations informations{u" | ", true, true, true, true, true, true};
  parser->SaveResults(NextFreeFile(name, u".txt"), informations);
}

// Start-up services.

bool CVQDAppClass::IsCOMRegistrationRequired() {
  CWindowsRegistry registry;
  registry.DeleteEntry(HKEY_LOCAL_MACHINE, CString(kVQDAppRegistryKey) + u"\\Program", u"COMRegistered");
  // A value never written (a first start) is due whatever the running version and folder are.
  const CString missing(u"\n");
  const CString version = GetProfileString(u"\\Program", u"COMRegistrationAppName", missing);
  if (version == missing || version.CompareNoCase(CSystemInfo::GetFormatedCurrentApplicationVersion()) != 0) return true;
  const CString path = GetProfileString(u"\\Program", u"RegistrationPath", missing);
  return path == missing || path != FindExePath();
}

bool CVQDAppClass::RegisterCOM(const CString& arguments) {
  // The board's programs take no start-up information; the command line holds the arguments alone.
  CString commandLine = arguments;
  PROCESS_INFORMATION process{};
  const BOOL started = CreateProcess(u"regsvrce", commandLine.GetBuffer(), nullptr, nullptr, FALSE, 0, nullptr,
                                     nullptr, nullptr, &process);
  commandLine.ReleaseBuffer();
  if (!started) return false;
  DWORD exitCode = 1;
  if (WaitForSingleObject(process.hProcess, kRegistrationWaitMs) != WAIT_OBJECT_0 ||
      !GetExitCodeProcess(process.hProcess, &exitCode)) {
    exitCode = 1;
  }
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return exitCode == 0;
}

bool CVQDAppClass::InitCOMComponent(CStringArray* list) {
  if (!list || !IsCOMRegistrationRequired()) return false;
  for (const char16_t* library : {u"Objlist.dll", u"Objident.dll", u"Setupmodel.dll", u"Remoteconsole.dll", u"Instrument.dll"}) {
    list->Add(library);
  }
  const long count = static_cast<long>(list->GetSize());
  Wrapper()->ProgressDlg(AfxGetStaticModuleState(), appframe::IDS_REGISTERING_COMPONENTS, 0, count, eMT_NONE);
  const CString folder = FindExePath();
  bool allRegistered = true;
  for (long i = 0; i < count; ++i) {
    Wrapper()->SetProgressPos(i);
    CString arguments;
    arguments.Format(u"/s %s\\%s", static_cast<LPCTSTR>(folder), static_cast<LPCTSTR>((*list)[i]));
    allRegistered = RegisterCOM(arguments) && allRegistered;
  }
  Wrapper()->SetProgressPos(count);
  // Only a complete registration is recorded; otherwise the next start registers again.
  if (!allRegistered) {
    // The start goes on after this box, so the user must be able to close it.
    ShowMessage(appframe::LoadLibraryString(appframe::IDS_REGISTRATION_FAILED), eMT_OK);
    return false;
  }
  WriteProfileString(u"\\Program", u"COMRegistrationAppName", CSystemInfo::GetFormatedCurrentApplicationVersion());
  WriteProfileString(u"\\Program", u"RegistrationPath", folder);
  return true;
}

bool CVQDAppClass::ProgramFirmwares(const CString& applicationFolder) {
  const CString folder = GetSystemRoot() + u"\\App" + applicationFolder + u"\\Hardware";
  CArray<CHardwareInitialisationResult> results;
  const bool initialised = m_hardware->Init(folder, &results);
  if (initialised) {
    m_acquisitionActivation = m_hardware->GetAcquisitionDriverActivationHandle();
    m_acquisitionControl = m_hardware->GetAcquisitionDriverIOControlHandle();
  }
  ManageHardwareInitlisationResult(&results);
  results.RemoveAll();
  return initialised;
}

void CVQDAppClass::ReleaseFirmwares() {
  CDriverManager manager;
  manager.CloseHandleWrapper(&m_acquisitionControl);
  manager.DeactivateDeviceWrapper(&m_acquisitionActivation);
  m_hardware->Uninit();
}

void CVQDAppClass::ManageHardwareInitlisationResult(CArray<CHardwareInitialisationResult>* results) {
  if (!results) return;
  for (INT_PTR i = 0; i < results->GetSize(); ++i) {
    const CHardwareInitialisationResult& result = (*results)[i];
    switch (result.GetCode()) {
      case CHardwareInitialisationResult::ePlatformInfoFailed: ManagePlatformInfoError(); break;
      case CHardwareInitialisationResult::eModuleInfoFailed: ManageModuleInfoError(); break;
      case CHardwareInitialisationResult::ePlatformFailed:
      case CHardwareInitialisationResult::eModuleFailed:
      case CHardwareInitialisationResult::eDspFailed: ManageBoardInitialisationError(result.GetBoardCode()); break;
      case CHardwareInitialisationResult::eModuleWarning:
      case CHardwareInitialisationResult::eDspWarning: ManageBoardInitialisationWarning(result); break;
      default: break;
    }
  }
}

void CVQDAppClass::ManagePlatformInfoError() {
  ShowMessage(appframe::LoadLibraryString(appframe::IDS_PLATFORM_INFO_UNREADABLE), eMT_NONE);
}

void CVQDAppClass::ManageModuleInfoError() {
  ShowMessage(appframe::LoadLibraryString(appframe::IDS_MODULE_INFO_UNREADABLE), eMT_NONE);
}

void CVQDAppClass::ManageBoardInitialisationError(DWORD error) {
  ShowMessage(appframe::LoadLibraryString(appframe::BoardErrorString(error)), eMT_NONE);
}

void CVQDAppClass::ManageBoardInitialisationWarning(const CHardwareInitialisationResult& result) {
  const UINT id = appframe::WarningString(result.GetBoardCode());
  if (id == 0) {
    ShowMessage(appframe::LoadLibraryString(appframe::IDS_UNKNOWN_ERROR), eMT_NONE);
    return;
  }
  CString current, expected;
  CFirmwareInfo::VersionDwordToString(result.GetCurrent(), current);
  CFirmwareInfo::VersionDwordToString(result.GetExpected(), expected);
  CString text;
  if (result.GetBoardCode() == 14) {
    text.Format(appframe::LoadLibraryString(id), static_cast<LPCTSTR>(result.GetText()), static_cast<LPCTSTR>(current),
                static_cast<LPCTSTR>(expected));
  } else {
    text.Format(appframe::LoadLibraryString(id), static_cast<LPCTSTR>(current), static_cast<LPCTSTR>(expected));
  }
  ShowMessage(text, eMT_OK);
}

CString CVQDAppClass::GetCommandLineArgument(const CString& name) const {
  const CString line = m_lpCmdLine ? CString(m_lpCmdLine) : CString();
  const int at = line.Find(name);
  if (at < 0 || name.IsEmpty()) return CString();
  const CString value = line.Mid(at + name.GetLength());
  if (value.IsEmpty()) return CString();
  if (value[0] == u'"') {
    const int close = value.Find(u'"', 1);
    return close < 0 ? CString() : value.Mid(1, close - 1);
  }
  const int space = value.Find(u' ', 1);
  return space < 0 ? value : value.Left(space);
}

CString CVQDAppClass::GetSystemRoot() const {
  const CString root = GetCommandLineArgument(u"-SYSROOT:");
  return root.IsEmpty() ? CString(u"\\Storage Card") : root;
}

void CVQDAppClass::InitializeBrightness() {
  stAvailablePowerSource sources{};
  const bool known = m_keyboard.GetAvailablePowerSource(&sources);
  const BYTE* bytes = reinterpret_cast<const BYTE*>(&sources);
  const DWORD brightness = (known && bytes[0] == 0 && bytes[1] == 0) ? 100 : 25;
  m_keyboard.SetBrightness(brightness);
  WriteProfileInt(u"\\System", u"Brightness", static_cast<int>(brightness));
}

const int* CVQDAppClass::SystemColorElements() { return kColorElements; }

COLORREF CVQDAppClass::SystemColor(int element, int column) {
  for (int i = 0; i < 27; ++i) {
    if (kColorElements[i] == element) return kColors[i][column < 0 || column > 3 ? 0 : column];
  }
  return 0;
}

void CVQDAppClass::SetSystemColors(const ePackageSchemeSet& set, unsigned char index) {
  const int column = static_cast<int>(set) * 2 + index;
  COLORREF colors[27];
  for (int i = 0; i < 27; ++i) colors[i] = kColors[i][column < 0 || column > 3 ? 0 : column];
  SetSysColors(27, kColorElements, colors);
}

BOOL CVQDAppClass::RegisterClassW() {
  WNDCLASS wndClass{};
  wndClass.style = CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS;
  wndClass.lpfnWndProc = ::DefWindowProc;
  wndClass.hInstance = AfxGetInstanceHandle();
  wndClass.hCursor = ::LoadCursor(nullptr, IDC_ARROW);
  wndClass.lpszClassName = kVQDAppWindowClass;
  return AfxRegisterClass(&wndClass);
}
