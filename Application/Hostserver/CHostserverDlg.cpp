/*
 * Shows the server's state over the whole screen and turns buttons, keys, timers and forwarded
 * commands into calls on one CServerWindowCore. OnInitDialog creates that core after the controls
 * and before the timers; until then OnCommand, WindowProc and OnTimer do not touch it. Once an
 * event is handled, Refresh copies the core's lines and texts to the controls, and m_shownLines
 * remembers how many lines the list already has.
 */
#include "Application/Hostserver/CHostserverDlg.h"

#include <tuple>

#include "Application/Foundation/Dialogkit/CMessagesWrapper.h"
#include "Application/Hostserver/CSocketConnectionThread.h"

namespace hostserver {
namespace {

enum : UINT_PTR { kMessagesTimer = 1, kCountdownTimer = 2, kRegistrationTimer = 3, kTemperatureTimer = 4 };
// In milliseconds: registration is checked ten times a second, the temperature once a minute.
constexpr UINT kMessagesPeriod = 725, kCountdownPeriod = 1000, kRegistrationPeriod = 100, kTemperaturePeriod = 60000;
// The one wheel message the window lets through to itself.
constexpr WPARAM kUnforwardedWheel = 27;

}  // namespace

BEGIN_MESSAGE_MAP(CHostserverDlg, CDialog)
ON_WM_TIMER()
ON_WM_DESTROY()
END_MESSAGE_MAP()

CHostserverDlg::CHostserverDlg(CServerApplication& server, CKeyboardController* keyboard, CServerFans& fans)
    : CDialog(IDD_HOSTSERVER, nullptr), m_server(server), m_keyboard(keyboard), m_fans(fans) {}

BOOL CHostserverDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  MoveWindow(0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
  // The window takes the colour scheme of the server's message boxes.
  const long scheme = CMessagesWrapper::GetMessagesColorScheme();
  // The buttons sit on the instrument's soft-key row.
  for (auto [button, id, left] : {std::tuple{&m_pause, IDC_PAUSE, 220}, std::tuple{&m_autoStart, IDC_AUTOSTART, 565}}) {
    if (!button->SubclassDlgItem(id, this)) continue;
    button->SetColorScheme(scheme);
    button->MoveWindow(left, 525, 115, 70);
  }
  m_accelerators = LoadAccelerators(AfxGetResourceHandle(), MAKEINTRESOURCE(IDR_HOSTSERVER_KEYS));
  m_list.SubclassDlgItem(IDC_MESSAGES, this);
  m_list.SetColorScheme(scheme);
  m_list.SetParentDlg(this);
  m_list.SetID(IDC_MESSAGES);
  m_list.SetFullRowSelection(TRUE);
  m_list.InsertColumn(0, u"", LVCFMT_LEFT, 600);
  // The core must exist before the Refresh below, which uses it without a test, and before a timer
  // can fire.
  m_core = std::make_unique<CServerWindowCore>(m_server, m_keyboard, m_fans);
  SetDlgItemText(IDC_VERSION, m_server.VersionText());
  SetTimer(kMessagesTimer, kMessagesPeriod, nullptr);
  SetTimer(kCountdownTimer, kCountdownPeriod, nullptr);
  SetTimer(kRegistrationTimer, kRegistrationPeriod, nullptr);
  SetTimer(kTemperatureTimer, kTemperaturePeriod, nullptr);
  Refresh();
  return TRUE;
}

BOOL CHostserverDlg::PreTranslateMessage(MSG* msg) {
  // Accelerators are tried first, so a table entry for Escape or Enter would win over the test
  // that swallows those keys.
  if (msg->message == WM_KEYDOWN && m_accelerators && TranslateAccelerator(m_hWnd, m_accelerators, msg)) return TRUE;
  // Escape and Enter would close the window, which ends the server.
  if (msg->message == WM_KEYDOWN && (msg->wParam == VK_ESCAPE || msg->wParam == VK_RETURN)) return TRUE;
  // The wheel scrolls the message lines wherever the pointer is: the list is made to choose
  // first, so that the wheel moves its focus.
  if (msg->message == WM_MOUSEWHEEL && msg->wParam != kUnforwardedWheel && m_list.GetSafeHwnd()) {
    m_list.SendMessage(WM_KEYUP, VK_RETURN, 0);
    m_list.SendMessage(WM_MOUSEWHEEL, msg->wParam, msg->lParam);
    return TRUE;
  }
  return CDialog::PreTranslateMessage(msg);
}

BOOL CHostserverDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  // Commands that arrive while the dialog is still being set up find no core and go to the base
  // class.
  if (!m_core) return CDialog::OnCommand(wParam, lParam);
  switch (LOWORD(wParam)) {
    case IDC_PAUSE:
    case ID_PAUSE_KEY: m_core->PauseOrRestart(); break;
    case IDC_AUTOSTART:
    case ID_AUTOSTART_KEY: m_core->ToggleAutoStart(); break;
    case ID_SCREEN_KEY: m_core->ToggleScreen(); break;
    // Swallowed here because the base class would close the dialog on either of them.
    case IDOK:
    case IDCANCEL: return TRUE;
    default: return CDialog::OnCommand(wParam, lParam);
  }
  Refresh();
  return TRUE;
}

LRESULT CHostserverDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // The manager forwards a remote command's whole line in wParam.
  if (m_core && CServerWindowCore::Answers(message)) {
    const CString* line = reinterpret_cast<const CString*>(wParam);
    // The reply is kept in a member because the caller receives its address: it must outlive this
    // call, and it holds only until the next answered message overwrites it. A null wParam is
    // taken as an empty line.
    m_reply = m_core->Answer(message, line ? *line : CString());
    Refresh();
    return reinterpret_cast<LRESULT>(&m_reply);
  }
  return CDialog::WindowProc(message, wParam, lParam);
}

void CHostserverDlg::OnTimer(UINT_PTR id) {
  if (!m_core) return;
  switch (id) {
    case kMessagesTimer:
      m_core->TakeMessages();
      // This test repeats on later ticks, which is harmless: killing a stopped timer or disabling
      // a disabled button changes nothing.
      if (!m_core->CountdownRunning()) {
        KillTimer(kCountdownTimer);
        m_pause.EnableWindow(FALSE);
      }
      break;
    case kCountdownTimer: m_core->CountDown(); break;
    case kRegistrationTimer:
      // Polling ends with the first check that answers true.
      if (m_core->CheckRegistration()) KillTimer(kRegistrationTimer);
      break;
    case kTemperatureTimer: m_core->WatchTemperature(); break;
    default: break;
  }
  Refresh();
}

void CHostserverDlg::OnDestroy() {
  for (UINT_PTR timer : {kMessagesTimer, kCountdownTimer, kRegistrationTimer, kTemperatureTimer}) KillTimer(timer);
  CDialog::OnDestroy();
}

void CHostserverDlg::Refresh() {
  const std::vector<SWindowLine>& lines = m_core->Lines();
  // New lines come first; the list takes them at its top.
  for (size_t n = m_shownLines; n < lines.size(); ++n) {
    // The core's newest line is at index 0, so the new lines are read from the oldest on and each
    // is inserted at row 0. With 2 lines shown and 4 present, n = 2 takes lines[1] and n = 3 takes
    // lines[0], which ends on top.
    const SWindowLine& line = lines[lines.size() - 1 - n];
    m_list.InsertLine(0, line.text);
    if (line.error) m_list.SetItemTextColor(0, CColorListCtrlEx::kErrorColor);
  }
  // The list scrolls back to the top only when a line was added, so a plain timer tick leaves the
  // user's position alone.
  if (lines.size() > m_shownLines) m_list.EnsureVisible(0, FALSE);
  m_shownLines = lines.size();
  SetDlgItemText(IDC_COUNTDOWN, m_core->StatusText());
  SetDlgItemText(IDC_TEMPERATURE, m_core->TemperatureText());
  SetDlgItemText(IDC_PAUSE, m_core->PauseLabel());
  SetDlgItemText(IDC_AUTOSTART, m_core->AutoStartLabel());
  if (CWnd* countdown = GetDlgItem(IDC_COUNTDOWN)) countdown->ShowWindow(m_core->StatusText().IsEmpty() ? SW_HIDE : SW_SHOW);
}

}  // namespace hostserver
