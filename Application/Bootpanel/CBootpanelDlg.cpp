// The panel: its construction, its controls, painting, the toggles and the choice of the
// application once the initialisation thread is done.
#include "Application/Bootpanel/CBootpanelDlg.h"

#include <cstdarg>

#include "Application/Bootpanel/BootpanelResources.h"
#include "Application/Bootpanel/BootpanelSettings.h"
#include "Application/Foundation/Basekit/CWindowsRegistry.h"
#include "Application/Foundation/Dialogkit/CMessagesWrapper.h"
#include "Application/MainApp/App/Appframe/CVQDAppClass.h"
#include "Platform/Controls/Resources.h"
#include "Platform/Kernel/DeviceIo.h"
#include "System/Boardaccess/ModuleIdentification.h"

namespace {

constexpr DWORD kPointingDeviceQuery = 0x0022047C;
// A COLORREF holds blue, green and red from the high byte down, so this is red 0x63, green 0xA5,
// blue 0x42: a green.
constexpr COLORREF kStatusColour = 0x42A563;
// SetStatusText invalidates this band and OnPaint draws the text into it; both must use the same
// limits or old text stays on the screen.
constexpr int kStatusTop = 480, kStatusBottom = 510;
constexpr POINT kLogoAt{32, 34};
constexpr POINT kPlatformPictureAt{528, 387};
// A byte offset into the raw copy of the platform record in m_Platform, so it depends on the
// layout of tPlatformIdInformation2.
constexpr size_t kPlatformModelOffset = 57;
constexpr BYTE kPlatformWQ = 3;
// The number of entries read from CVQDAppClass::SystemColorElements(), which must hold at least
// this many.
constexpr int kSchemeElements = 27;

}  // namespace

BEGIN_MESSAGE_MAP(CBootpanelDlg, CDialog)
ON_WM_PAINT()
ON_WM_ERASEBKGND()
ON_WM_TIMER()
ON_WM_DESTROY()
ON_MESSAGE(CBootpanelDlg::WM_APPLICATION_CHOICE, OnApplicationChoice)
ON_MESSAGE(CBootpanelDlg::WM_SHUTDOWN_REQUEST, OnShutdownRequest)
END_MESSAGE_MAP()

CBootpanelDlg::CBootpanelDlg(CWnd* parent) : CDialog(IDD_BOOTPANEL, parent) {
  m_Icon = ::LoadIcon(AfxGetResourceHandle(), MAKEINTRESOURCE(IDI_BOOTPANEL));
  // Manual reset: once set, the event stays set, so a wait that begins after the countdown has
  // ended passes at once.
  m_CountdownDone = CreateEvent(nullptr, TRUE, FALSE, nullptr);
  FindSystemRoot();
}

CBootpanelDlg::~CBootpanelDlg() {
  // The thread is never ended by force: it is let past its wait and given time to finish the
  // step it is in; it touches nothing of the panel once told to stop.
  m_Stopping = true;
  if (m_CountdownDone) SetEvent(m_CountdownDone);
  if (m_InitThread) {
    WaitForSingleObject(m_InitThread, kThreadStopWait);
    CloseHandle(m_InitThread);
  }
  // Closed after the wait for the thread, which may itself be waiting on this event.
  if (m_CountdownDone) CloseHandle(m_CountdownDone);
  m_SystemCheck.Close();
  ReleaseKeyboardDriver(false);
}

// Takes the first folder of the program's own path as the root. The search starts at 1 to step
// over the leading backslash: \Flash\System\Boot.exe is cut at 6 and gives \Flash. Without a
// second backslash the whole path is kept.
void CBootpanelDlg::FindSystemRoot() {
  WCHAR path[MAX_PATH] = {};
  if (GetModuleFileName(nullptr, path, MAX_PATH) == 0) {
    m_SystemRoot.Empty();
    Say(eMT_OK, IDS_NO_SYSTEM_SOURCE);
    return;
  }
  const CString module = path;
  const int cut = module.Find(u'\\', 1);
  m_SystemRoot = cut < 0 ? module : module.Left(cut);
}

// The arguments must match the placeholders of the string resource in number, order and type; the
// compiler cannot check them against a text loaded at run time.
CString CBootpanelDlg::Text(UINT id, ...) {
  CString format;
  format.LoadString(id);
  va_list args;
  va_start(args, id);
  CString text;
  text.FormatV(format, args);
  va_end(args);
  return text;
}

// Repeats the formatting of Text because a variable argument list cannot be passed on to another
// variadic function. Returns what ShowMessage gives back.
long CBootpanelDlg::Say(eMessageType type, UINT id, ...) {
  CString format;
  format.LoadString(id);
  va_list args;
  va_start(args, id);
  CString text;
  text.FormatV(format, args);
  va_end(args);
  return ShowMessage(text, type);
}

long CBootpanelDlg::ShowMessage(const CString& text, eMessageType type) { return Wrapper()->Dialogkit(text, type); }

void CBootpanelDlg::EndPanel() { EndDialog(IDOK); }

// Moves the cursor out of sight when HID1: cannot be opened or when it answers the query with 0. A
// query that fails leaves the cursor where it is. On an 800 by 600 screen the target is 800, 600,
// one past the last pixel each way.
void CBootpanelDlg::ParkCursor() {
  HANDLE device = CreateFile(u"HID1:", GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  bool park = device == INVALID_HANDLE_VALUE;
  if (!park) {
    BYTE pointing = 0;
    DWORD returned = 0;
    if (DeviceIoControl(device, kPointingDeviceQuery, nullptr, 0, &pointing, 1, &returned, nullptr) && pointing == 0)
      park = true;
    CloseHandle(device);
  }
  if (park) SetCursorPos(GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
}

BOOL CBootpanelDlg::OnInitDialog() {
  ParkCursor();
  m_Accelerators = LoadAccelerators(AfxGetResourceHandle(), MAKEINTRESOURCE(IDR_BOOTPANEL_KEYS));
  CDialog::OnInitDialog();
  SetIcon(m_Icon, TRUE);
  SetIcon(m_Icon, FALSE);
  MoveWindow(0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));

  m_AutoStartButton.SubclassDlgItem(IDC_AUTOSTART, this);
  m_LogoButton.SubclassDlgItem(IDC_LOGO, this);
  // The ids must run on without a gap from IDC_APPLICATION1 to IDC_APPLICATION6; OnCommand turns
  // them back into an index by subtraction.
  for (int i = 0; i < kApplicationButtons; ++i) m_AppButtons[i].SubclassDlgItem(IDC_APPLICATION1 + i, this);
  m_AutoStartButton.EnableBitmap(FALSE);
  m_LogoButton.EnableBitmap(FALSE);
  for (CAppButton& button : m_AppButtons) button.EnableBitmap(FALSE);
  m_LogoButton.ShowWindow(SW_HIDE);

  CWindowsRegistry registry;
  // Mode 0 means that the automatic start is on. A missing value reads as 1, so the user is asked
  // unless it was switched on.
  const DWORD mode = registry.Read(HKEY_LOCAL_MACHINE, bootpanel::kStartupKey, u"Mode", DWORD{1});
  m_AutoStartButton.SetWindowText(Text(mode == 0 ? IDS_AUTOSTART_ON : IDS_AUTOSTART_OFF));
  m_AlternateBoot = registry.Read(HKEY_LOCAL_MACHINE, bootpanel::kInstrumentKey, u"AlternateBoot", DWORD{0}) == 1;
  m_ShowLogo = registry.Read(HKEY_LOCAL_MACHINE, bootpanel::kInstrumentKey, u"HideKestrixLogo", DWORD{0}) == 0;
  m_LogoButton.SetWindowText(Text(m_ShowLogo ? IDS_HIDE_LOGO : IDS_SHOW_LOGO));

  InitKeyboardDriver();
  IdentifyPlatform();
  // Started only after the buttons are attached and the platform record is filled. A message it
  // posts is handled once this method has returned to the message loop.
  m_InitThread = CreateThread(nullptr, 0, &CBootpanelDlg::InitialisationThread, this, 0, nullptr);
  if (!m_InitThread) Say(eMT_OK, IDS_NO_INIT_THREAD);
  const BYTE model = m_Platform[kPlatformModelOffset];
  if (m_PlatformResult == 0 && (model == 2 || model == kPlatformWQ)) {
    StartUpdateCountdown();
  } else {
    // No countdown runs here, so the event is set at once; otherwise the thread would wait for a
    // countdown that never ends.
    SetEvent(m_CountdownDone);
  }
  SetSchemeColors();
  return TRUE;
}

void CBootpanelDlg::IdentifyPlatform() {
  tPlatformIdInformation2 record{};
  // The signed cast makes a result such as 0xFFFF come out as -1. Results 0 and 2 pass without a
  // message, and the others are told to the user while the start goes on.
  m_PlatformResult = static_cast<int16_t>(ReadInfo(&record));
  std::memcpy(m_Platform, &record, sizeof m_Platform);
  if (m_PlatformResult == 1 || m_PlatformResult == 5) {
    Say(eMT_OK, IDS_PLATFORM_INVALID);
  } else if (m_PlatformResult != 0 && m_PlatformResult != 2) {
    Say(eMT_OK, IDS_PLATFORM_UNKNOWN_ERROR);
  }
}

// Sets the system colours for the whole device, not just for this panel, from the scheme number in
// the registry; a missing number means scheme 0.
void CBootpanelDlg::SetSchemeColors() {
  CWindowsRegistry registry;
  const DWORD index = registry.Read(HKEY_LOCAL_MACHINE, bootpanel::kSystemKey, u"SchemeIndex", DWORD{0});
  const int* elements = CVQDAppClass::SystemColorElements();
  COLORREF colours[kSchemeElements];
  for (int i = 0; i < kSchemeElements; ++i) colours[i] = CVQDAppClass::SystemColor(elements[i], static_cast<int>(index));
  SetSysColors(kSchemeElements, elements, colours);
}

// Accelerators are tried before the dialog's own key handling, which could otherwise use up the
// key. Only WM_KEYDOWN is looked at, so combinations with Alt, which arrive as WM_SYSKEYDOWN, are
// not translated.
BOOL CBootpanelDlg::PreTranslateMessage(MSG* msg) {
  if (msg->message == WM_KEYDOWN && m_Accelerators && TranslateAccelerator(m_hWnd, m_Accelerators, msg)) return TRUE;
  return CDialog::PreTranslateMessage(msg);
}

// Buttons and accelerator keys both arrive here. There are six buttons but start commands for the
// first five applications only, so the sixth is reached by its button.
BOOL CBootpanelDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  const UINT id = LOWORD(wParam);
  if (id >= IDC_APPLICATION1 && id <= IDC_APPLICATION6) {
    StartApplicationNumber(static_cast<int>(id - IDC_APPLICATION1), true);
    return TRUE;
  }
  switch (id) {
    case ID_START_APPLICATION1: StartApplicationNumber(0, false); return TRUE;
    case ID_START_APPLICATION2: StartApplicationNumber(1, false); return TRUE;
    case ID_START_APPLICATION3: StartApplicationNumber(2, false); return TRUE;
    case ID_START_APPLICATION4: StartApplicationNumber(3, false); return TRUE;
    case ID_START_APPLICATION5: StartApplicationNumber(4, false); return TRUE;
    case IDC_AUTOSTART:
    case ID_TOGGLE_AUTOSTART: ToggleAutoStart(); return TRUE;
    case IDC_LOGO: ToggleLogo(); return TRUE;
    case ID_UPDATE_FROM_USB:
    case ID_UPDATE_FROM_USB_KEY: OnUpdateFromUsb(); return TRUE;
    default: return CDialog::OnCommand(wParam, lParam);
  }
}

// A button must be visible and enabled to count, while a key works without its button being shown.
// The index is checked against the list for both: with two applications installed, index 2 does
// nothing.
void CBootpanelDlg::StartApplicationNumber(int index, bool fromButton) {
  if (fromButton) {
    CWnd* button = GetDlgItem(IDC_APPLICATION1 + index);
    if (!button || !button->IsWindowVisible() || !button->IsWindowEnabled()) return;
  }
  if (index < 0 || index >= static_cast<int>(m_Applications.size())) return;
  StartApplication(m_Applications[static_cast<size_t>(index)]);
}

// Unless a choice is forced, a single application starts at once, whatever the Mode value says.
// With several, Mode 0 starts the one whose full program path equals the stored one. If that one
// is no longer installed, the loop finds nothing and the buttons are shown.
LRESULT CBootpanelDlg::OnApplicationChoice(WPARAM, LPARAM) {
  if (!m_ForceChoice) {
    if (m_Applications.size() == 1) {
      StartApplication(m_Applications.front());
      return 0;
    }
    CWindowsRegistry registry;
    if (registry.Read(HKEY_LOCAL_MACHINE, bootpanel::kStartupKey, u"Mode", DWORD{1}) == 0) {
      const CString wanted = registry.Read(HKEY_LOCAL_MACHINE, bootpanel::kStartupKey, u"Application", CString());
      for (const SApplicationEntry& entry : m_Applications) {
        if (entry.ProgramPath() == wanted) {
          StartApplication(entry);
          return 0;
        }
      }
    }
  }
  ShowButtons(true);
  return 0;
}

// Handled as a window message so that the shutdown runs on the panel's thread, whichever thread
// asked for it.
LRESULT CBootpanelDlg::OnShutdownRequest(WPARAM, LPARAM) {
  ShutdownPlatform(false);
  return 0;
}

void CBootpanelDlg::ShowButtons(bool show) {
  const int listed = static_cast<int>(m_Applications.size());
  for (int i = 0; i < kApplicationButtons; ++i) {
    CAppButton& button = m_AppButtons[i];
    // A button has no window before OnInitDialog attaches it, so an early call passes over it.
    if (!button.GetSafeHwnd()) continue;
    if (show && i < listed) {
      const SApplicationEntry& entry = m_Applications[static_cast<size_t>(i)];
      // The line feed is where CAppButton splits the caption: Scan with version 2.1 shows Scan in
      // the larger font and [2.1] below it. Entries past the sixth get no button.
      button.SetWindowText(entry.Name + u"\n[" + entry.Version + u"]");
      button.EnableWindow(TRUE);
      button.ShowWindow(SW_SHOW);
    } else {
      button.ShowWindow(SW_HIDE);
    }
  }
  if (m_AutoStartButton.GetSafeHwnd()) m_AutoStartButton.ShowWindow(show ? SW_SHOW : SW_HIDE);
  if (m_LogoButton.GetSafeHwnd()) m_LogoButton.ShowWindow(show && m_ServiceMode ? SW_SHOW : SW_HIDE);
  // The keys go to the panel once its buttons are up, whichever box had them before.
  if (show && GetSafeHwnd()) ::SetFocus(m_hWnd);
}

// Reads the registry afresh instead of trusting the caption. Any value other than 0 becomes 0, so
// a stored 5 also switches the automatic start on.
void CBootpanelDlg::ToggleAutoStart() {
  CWindowsRegistry registry;
  const DWORD mode = registry.Read(HKEY_LOCAL_MACHINE, bootpanel::kStartupKey, u"Mode", DWORD{1});
  const DWORD next = mode != 0 ? 0 : 1;
  m_AutoStartButton.SetWindowText(Text(next == 0 ? IDS_AUTOSTART_ON : IDS_AUTOSTART_OFF));
  // Must come before the write it is meant for.
  registry.FlushOnWrite(true);
  registry.Write(HKEY_LOCAL_MACHINE, bootpanel::kStartupKey, u"Mode", next);
}

void CBootpanelDlg::ToggleLogo() {
  CWindowsRegistry registry;
  // The registry stores hiding, the member stores showing. A stored 0 reads as shown, is flipped
  // to hidden, and 1 is written back.
  m_ShowLogo = registry.Read(HKEY_LOCAL_MACHINE, bootpanel::kInstrumentKey, u"HideKestrixLogo", DWORD{0}) == 0;
  m_ShowLogo = !m_ShowLogo;
  m_LogoButton.SetWindowText(Text(m_ShowLogo ? IDS_HIDE_LOGO : IDS_SHOW_LOGO));
  registry.FlushOnWrite(true);
  registry.Write(HKEY_LOCAL_MACHINE, bootpanel::kInstrumentKey, u"HideKestrixLogo", DWORD{m_ShowLogo ? 0u : 1u});
  // The logo is part of the picture drawn in OnPaint, so the panel has to be painted again for the
  // change to show.
  RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

BOOL CBootpanelDlg::OnEraseBkgnd(CDC*) { return TRUE; }  // the picture covers the whole panel

void CBootpanelDlg::OnPaint() {
  // The pictures are the launcher's own, also when the panel is painted under a box of the
  // dialogs' library, whose resources are current while it is up.
  AFX_MANAGE_STATE(AfxGetAppModuleState());
  CPaintDC dc(this);
  CRect client;
  GetClientRect(&client);
  // Everything is put together in memory and copied in one go, so the user does not see the layers
  // being drawn one over the other.
  CDC buffer;
  buffer.CreateCompatibleDC(&dc);
  CBitmap surface;
  surface.CreateCompatibleBitmap(&dc, client.Width(), client.Height());
  CBitmap* oldSurface = buffer.SelectObject(&surface);
  buffer.FillSolidRect(&client, GetSysColor(COLOR_BTNFACE));

  CDC pictures;
  pictures.CreateCompatibleDC(&dc);
  // A picture that fails to load is skipped and the rest is still drawn. The old bitmap goes back
  // in before the picture is destroyed, since a bitmap selected in a device context cannot be
  // deleted.
  auto draw = [&](UINT id, POINT at) {
    CBitmap picture;
    if (!picture.LoadBitmap(id)) return;
    BITMAP info{};
    picture.GetBitmap(&info);
    CBitmap* old = pictures.SelectObject(&picture);
    buffer.BitBlt(at.x, at.y, info.bmWidth, info.bmHeight, &pictures, 0, 0, SRCCOPY);
    pictures.SelectObject(old);
  };
  draw(IDB_BACKGROUND, POINT{0, 0});
  if (m_ShowLogo) draw(IDB_LOGO, kLogoAt);
  // A platform that could not be identified has some other model byte, in the usual case 0, and
  // gets the second picture.
  draw(m_Platform[kPlatformModelOffset] == kPlatformWQ ? IDB_PLATFORM_WQ : IDB_PLATFORM_OTHER, kPlatformPictureAt);
  dc.BitBlt(0, 0, client.Width(), client.Height(), &buffer, 0, 0, SRCCOPY);
  buffer.SelectObject(oldSurface);

  // Drawn straight to the screen after the copy, so that it lies over the background; the
  // transparent mode lets the picture show between the letters.
  if (!m_StatusText.IsEmpty()) {
    CRect band(0, kStatusTop, client.Width(), kStatusBottom);
    CFont* oldFont = dc.SelectObject(GetFont());
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(kStatusColour);
    dc.DrawText(m_StatusText, &band, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    dc.SelectObject(oldFont);
  }
}

// The text is stored even while there is no window, and the first paint then shows it.
// UpdateWindow paints at once instead of waiting for the queue, so the line is visible while a
// long step follows.
void CBootpanelDlg::SetStatusText(const CString& text) {
  if (text.IsEmpty() && m_StatusText.IsEmpty()) return;
  m_StatusText = text;
  if (!GetSafeHwnd()) return;
  CRect client;
  GetClientRect(&client);
  CRect band(0, kStatusTop, client.Width(), kStatusBottom);
  InvalidateRect(&band, FALSE);
  UpdateWindow();
}

void CBootpanelDlg::SetStatusText(UINT id) { SetStatusText(id == 0 ? CString() : Text(id)); }

void CBootpanelDlg::OnTimer(UINT_PTR id) {
  if (id == kCountdownTimer) {
    OnCountdownTick();
    return;
  }
  CDialog::OnTimer(id);
}

// The notification is withdrawn while m_hWnd is still valid. Both null and INVALID_HANDLE_VALUE
// count as no keyboard, in which case there is nothing to withdraw.
void CBootpanelDlg::OnDestroy() {
  if (m_Keyboard.GetKeyboardHandle() != INVALID_HANDLE_VALUE && m_Keyboard.GetKeyboardHandle() != nullptr) {
    m_Keyboard.RemoveClientNotification(m_hWnd);
  }
  CDialog::OnDestroy();
}
