/*
 * Runs the panel that searches for an alternate start-up while offering repair and shutdown. A
 * timer drives the search step by step on the dialog's thread, and the search reports back through
 * the status, progress and repaint methods. The keyboard driver is held while the panel waits, and
 * is released before another program is started or the dialog closes. Each way out therefore
 * passes through the release, which can be repeated without effect.
 */
#include "System/Startup/Altboot/CAltbootDlg.h"

#include <iterator>
#include <vector>

#include "Application/Bootpanel/Installation/ProgramStart.h"
#include "Application/Foundation/Basekit/CWindowsRegistry.h"
#include "Application/MainApp/App/Appframe/CVQDAppClass.h"
#include "Platform/Controls/Resources.h"

namespace {

using Search = CAlternateBootSearch;

constexpr DWORD kButton = WS_TABSTOP | BS_OWNERDRAW;
const platform::DialogItemTemplate kPanelItems[] = {
    {u"STATIC", u"", CAltbootDlg::IDC_EXPLANATION, SS_LEFT, 0, 7, 7, 300, 105},
    {u"STATIC", u"", CAltbootDlg::IDC_STATUS, SS_LEFT, 0, 7, 114, 300, 10},
    {PROGRESS_CLASS, u"", CAltbootDlg::IDC_PROGRESS, WS_BORDER, 0, 7, 126, 300, 8},
    {u"BUTTON", u"", CAltbootDlg::IDC_REPAIR, kButton, 0, 7, 138, 300, 16},
};
const platform::DialogTemplate kDialogs[] = {
    {CAltbootDlg::IDD, WS_POPUP | DS_SETFONT | DS_CENTER, 0, 0, 0, 314, 161, u"", u"System", 8, kPanelItems,
     std::size(kPanelItems), nullptr},
};
const platform::ModuleDialogTable g_dialogs(kDialogs);

constexpr const char16_t* kSystemKey = u"SOFTWARE\\KestrixNDT\\Tessivor\\System";
// Must not exceed the number of entries in the element list, because the colour loop and
// SetSysColors both read this many.
constexpr int kSchemeElements = 27;
constexpr BYTE kShutdownReason = 2;

// An unopened handle may be either null or INVALID_HANDLE_VALUE, depending on the call that gave
// it.
bool Held(HANDLE handle) { return handle != nullptr && handle != INVALID_HANDLE_VALUE; }

}  // namespace

BEGIN_MESSAGE_MAP(CAltbootDlg, CDialog)
ON_WM_TIMER()
ON_WM_DESTROY()
ON_MESSAGE(CAltbootDlg::WM_SHUTDOWN_REQUEST, OnShutdownRequest)
END_MESSAGE_MAP()

CAltbootDlg::CAltbootDlg(CWnd* parent) : CDialog(IDD, parent) {
  m_Icon = ::LoadIcon(AfxGetResourceHandle(), MAKEINTRESOURCE(IDI_ALTBOOT));
  WCHAR path[MAX_PATH + 1] = {};
  const DWORD length = GetModuleFileName(nullptr, path, MAX_PATH);
  CString module(path, static_cast<int>(length));
  // Keeps the trailing backslash so that file names can be appended directly: "\Card\Altboot.exe"
  // gives "\Card\". Without a backslash ReverseFind returns -1 and the folder is empty.
  m_ProgramFolder = module.Left(module.ReverseFind(u'\\') + 1);
}

CAltbootDlg::~CAltbootDlg() { delete m_Search; }

// Gives an empty string until the window exists, so callers that need the name must wait for
// OnInitDialog.
CString CAltbootDlg::WindowClass() const {
  WCHAR name[256] = {};
  if (GetSafeHwnd()) GetClassName(m_hWnd, name, 256);
  return name;
}

BOOL CAltbootDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  SetIcon(m_Icon, TRUE);
  SetIcon(m_Icon, FALSE);
  CWindowsRegistry registry;
  const DWORD scheme = registry.Read(HKEY_LOCAL_MACHINE, kSystemKey, u"SchemeIndex", DWORD{0});
  const int* elements = CVQDAppClass::SystemColorElements();
  COLORREF colours[kSchemeElements];
  for (int i = 0; i < kSchemeElements; ++i) colours[i] = CVQDAppClass::SystemColor(elements[i], static_cast<int>(scheme));
  // Changes the colours for the whole system, not just for this dialog.
  SetSysColors(kSchemeElements, elements, colours);

  m_RepairButton.SubclassDlgItem(IDC_REPAIR, this);
  m_RepairButton.EnableBitmap(TRUE);
  m_Progress.SubclassDlgItem(IDC_PROGRESS, this);
  m_Progress.SetRange(0, 100);
  SetDlgItemText(IDC_EXPLANATION, Search::Text(Search::IDS_EXPLANATION));
  SetDlgItemText(IDC_STATUS, Search::Text(Search::IDS_LOOKING));
  CString caption = Search::Text(Search::IDS_REPAIR);
  // A missing keyboard driver does not stop the panel; the button's caption just says so.
  if (!InitKeyboardDriver()) caption += Search::Text(Search::IDS_NO_KEYBOARD);
  m_RepairButton.SetWindowText(caption);

  // The search gets this dialog as its display, so it is created once the controls are attached
  // and the window class can be read. The timer starts last, when there is a search to run.
  m_Search = new CAlternateBootSearch(*this, m_ProgramFolder, WindowClass());
  m_Searching = true;
  SetTimer(kSearchTimer, Search::kTickMs, nullptr);
  return TRUE;
}

bool CAltbootDlg::InitKeyboardDriver() {
  CString folder = m_ProgramFolder;
  // Drops the trailing backslash, so "\Card\" is passed as "\Card".
  if (!folder.IsEmpty()) folder = folder.Left(folder.GetLength() - 1);
  if (!m_DriverInitialisation.InitKeyboardDriver(folder)) return false;
  // The keyboard object needs the handle before the two calls below can reach the driver.
  m_Keyboard.SetKeyboardHandle(m_DriverInitialisation.GetKeyboardDriverIOControlHandle());
  if (GetSafeHwnd()) m_Keyboard.AddClientNotification(m_hWnd);
  m_Keyboard.SetAutomaticShutdown(false);
  return true;
}

void CAltbootDlg::ReleaseKeyboardDriver() {
  // Makes repeated calls harmless: the handle is set to null at the end, so the next call returns
  // here.
  if (!Held(m_Keyboard.GetKeyboardHandle())) return;
  // Notification is withdrawn while the driver is still open.
  if (GetSafeHwnd()) m_Keyboard.RemoveClientNotification(m_hWnd);
  m_DriverInitialisation.UnInitKeyboardDriver(false);
  m_Keyboard.SetKeyboardHandle(nullptr);
}

void CAltbootDlg::ShowStatus(const CString& text) { SetDlgItemText(IDC_STATUS, text); }

void CAltbootDlg::ShowProgress(int position) { m_Progress.SetPos(position); }

void CAltbootDlg::Repaint() {
  Invalidate();
  UpdateWindow();
}

void CAltbootDlg::OnTimer(UINT_PTR id) {
  // A timer message already in the queue can arrive after KillTimer; the searching flag keeps it
  // from running the search again.
  if (id != kSearchTimer || !m_Searching || !m_Search) {
    CDialog::OnTimer(id);
    return;
  }
  const Search::eOutcome outcome = m_Search->OnSearchTimer();
  if (outcome == Search::eSearching) return;
  m_Searching = false;
  KillTimer(kSearchTimer);
  // A stopped search leaves the panel open, so repair and shutdown can still be chosen. Other
  // final outcomes close it.
  if (outcome == Search::eStopped) return;
  ReleaseKeyboardDriver();
  EndDialog(IDOK);
}

BOOL CAltbootDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (LOWORD(wParam) == IDC_REPAIR) {
    Repair();
    return TRUE;
  }
  return CDialog::OnCommand(wParam, lParam);
}

void CAltbootDlg::Repair() {
  // The keyboard driver stays released for the whole run of the repair program and is opened again
  // afterwards, whether or not the program started.
  ReleaseKeyboardDriver();
  const CString program = m_ProgramFolder + u"Cardmender.exe";
  PROCESS_INFORMATION info{};
  CString command = u"\"" + program + u"\"";
  // CreateProcess may modify the command line, so it gets a writable copy including the
  // terminating null. The quotes keep a path with spaces in one piece.
  std::vector<WCHAR> buffer(command.GetString(), command.GetString() + command.GetLength() + 1);
  if (!CreateProcess(program, buffer.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, nullptr, &info)) {
    ShowStatus(Search::Text(Search::IDS_LOOKING) + Search::Text(Search::IDS_NO_REPAIR));
  } else {
    // Blocks the dialog's thread until the program ends. No search step or painting happens
    // meanwhile, hence the repaint afterwards.
    WaitForSingleObject(info.hProcess, INFINITE);
    CloseHandle(info.hThread);
    CloseHandle(info.hProcess);
    Repaint();
  }
  InitKeyboardDriver();
}

void CAltbootDlg::OnCancel() {
  // Cancel is ignored until the search has found something.
  if (!m_Search || !m_Search->Found()) return;
  ReleaseKeyboardDriver();
  EndDialog(IDCANCEL);
}

LRESULT CAltbootDlg::OnShutdownRequest(WPARAM, LPARAM) {
  ReleaseKeyboardDriver();
  const CString program = m_ProgramFolder + u"Poweroff.exe";
  if (StartProgram(program, WindowClass())) {
    EndDialog(IDOK);
    return 0;
  }
  // The shutdown program did not start, so the driver is opened again: the shutdown below goes
  // through the keyboard object.
  InitKeyboardDriver();
  CString text;
  text.Format(Search::Text(Search::IDS_SHUTDOWN_PROGRAM_MISSING), program.GetString());
  ShowStatus(text);
  m_Keyboard.ShutdownPlatform(kShutdownReason);
  ReleaseKeyboardDriver();
  return 0;
}

void CAltbootDlg::OnDestroy() {
  if (m_Searching) KillTimer(kSearchTimer);
  // The window handle is still valid during this message, so the notification can be withdrawn for
  // it.
  ReleaseKeyboardDriver();
  CDialog::OnDestroy();
}
