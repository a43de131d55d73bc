/*
 * Drives two panels whose controls are laid out in the tables here and get their texts when the
 * panel opens. Both open the keyboard driver from the program's folder in OnInitDialog and release
 * it in Quit. The repair runs to its end inside the button's handler, and its step and percent
 * callbacks reach the panel through g_panel to move the step states and the progress bar. A
 * successful repair sets the restart mode, and Quit then starts the restart program before it
 * closes the panel.
 */
#include "System/Startup/Cardmender/CCardmenderDlg.h"

#include <iterator>

#include "Application/Bootpanel/Installation/ProgramStart.h"
#include "Application/Foundation/Dialogkit/DialogkitResources.h"
#include "Platform/Controls/Dialogs.h"
#include "System/Startup/Cardmender/CCardRepair.h"
#include "System/Startup/Cardmender/CPlatformCardStorage.h"

namespace {

using namespace cardmender;

constexpr DWORD kButton = WS_TABSTOP | BS_OWNERDRAW;
// The ids 1003 to 1010 alternate: an odd id holds a step's name and the even id after it holds
// that step's state. OnInitDialog and ShowStates work these ids out from IDC_FIRST_STEP, so they
// must stay consecutive.
const platform::DialogItemTemplate kRepairItems[] = {
    {u"STATIC", u"", CCardmenderDlg::IDC_WARNING, SS_LEFT, 0, 7, 7, 254, 16},
    {u"STATIC", u"", 1003, SS_LEFT, 0, 7, 28, 180, 10},
    {u"STATIC", u"", 1004, SS_LEFT, 0, 190, 28, 71, 10},
    {u"STATIC", u"", 1005, SS_LEFT, 0, 7, 42, 180, 10},
    {u"STATIC", u"", 1006, SS_LEFT, 0, 190, 42, 71, 10},
    {u"STATIC", u"", 1007, SS_LEFT, 0, 7, 56, 180, 10},
    {u"STATIC", u"", 1008, SS_LEFT, 0, 190, 56, 71, 10},
    {u"STATIC", u"", 1009, SS_LEFT, 0, 7, 70, 180, 10},
    {u"STATIC", u"", 1010, SS_LEFT, 0, 190, 70, 71, 10},
    {PROGRESS_CLASS, u"", CCardmenderDlg::IDC_PROGRESS, WS_BORDER, 0, 7, 86, 254, 8},
    {u"STATIC", u"", CCardmenderDlg::IDC_STATUS, SS_LEFT, 0, 7, 98, 254, 52},
    {u"BUTTON", u"", CCardmenderDlg::IDC_REPAIR, kButton, 0, 7, 154, 120, 18},
    {u"BUTTON", u"", CCardmenderDlg::IDC_QUIT, kButton, 0, 141, 154, 120, 18},
};
const platform::DialogItemTemplate kHelpItems[] = {
    {u"STATIC", u"", CCardmenderHelpDlg::IDC_TEXT, SS_LEFT, 0, 7, 7, 232, 104},
    {u"BUTTON", u"", CCardmenderHelpDlg::IDC_QUIT, kButton, 0, 63, 115, 120, 18},
};
const platform::DialogTemplate kDialogs[] = {
    {CCardmenderDlg::IDD, WS_POPUP | DS_SETFONT | DS_CENTER, 0, 0, 0, 268, 178, u"", u"System", 8, kRepairItems,
     std::size(kRepairItems), nullptr},
    {CCardmenderHelpDlg::IDD, WS_POPUP | DS_SETFONT | DS_CENTER, 0, 0, 0, 246, 139, u"", u"System", 8, kHelpItems,
     std::size(kHelpItems), nullptr},
};
const platform::ModuleDialogTable g_dialogs(kDialogs);

constexpr const char16_t* kPoweroff = u"Poweroff.exe";

// The running repair panel, for the repair's callbacks.
CCardmenderDlg* g_panel = nullptr;

// The control must already exist, so this runs after CDialog::OnInitDialog. Subclassing comes
// first because the caption is set through the window it attaches.
void SetUpButton(CColorButton& button, int id, CWnd* panel, UINT bitmap, UINT caption) {
  button.SubclassDlgItem(id, panel);
  button.LoadBitmaps(bitmap);
  button.EnableBitmap(TRUE);
  button.SetWindowText(Text(caption));
}

// The buffer starts zeroed, so a window that does not exist gives an empty string.
CString WindowClassOf(CWnd* window) {
  WCHAR name[256] = {};
  if (window->GetSafeHwnd()) GetClassName(window->m_hWnd, name, 256);
  return name;
}

}  // namespace

CString CardmenderProgramFolder() {
  WCHAR path[MAX_PATH + 1] = {};
  const DWORD length = GetModuleFileName(nullptr, path, MAX_PATH);
  CString module(path, static_cast<int>(length));
  // Keeps everything up to the last backslash: in "\Card\Repair.exe" it is at index 5, so Left(6)
  // gives "\Card\". Without a backslash ReverseFind gives -1 and the folder is empty.
  return module.Left(module.ReverseFind(u'\\') + 1);
}

bool CCardmenderKeyboard::Init(const CString& programFolder, HWND panel) {
  CString folder = programFolder;
  // The driver gets the folder without its final backslash. The last character is cut without a
  // look at it, so the folder must end in one, as CardmenderProgramFolder leaves it.
  if (!folder.IsEmpty()) folder = folder.Left(folder.GetLength() - 1);
  if (!m_DriverInitialisation.InitKeyboardDriver(folder)) return false;
  m_Keyboard.SetKeyboardHandle(m_DriverInitialisation.GetKeyboardDriverIOControlHandle());
  if (panel) m_Keyboard.AddClientNotification(panel);
  return true;
}

// Does nothing when no driver handle is set. The handle is cleared at the end, so a second call
// returns early; that happens when Quit could not start the restart program and is chosen again.
void CCardmenderKeyboard::Release(HWND panel) {
  HANDLE handle = m_Keyboard.GetKeyboardHandle();
  if (handle == nullptr || handle == INVALID_HANDLE_VALUE) return;
  if (panel) m_Keyboard.RemoveClientNotification(panel);
  m_DriverInitialisation.UnInitKeyboardDriver(false);
  m_Keyboard.SetKeyboardHandle(nullptr);
}

CCardmenderDlg::CCardmenderDlg(ICardStorage* storage, CWnd* parent)
    : CDialog(IDD, parent), m_ProgramFolder(CardmenderProgramFolder()), m_Storage(storage) {
  // Only a storage made here goes into m_OwnStorage, which the destructor deletes. One passed in
  // stays the caller's and must outlive the panel.
  if (!m_Storage) m_Storage = m_OwnStorage = new CPlatformCardStorage;
  m_Icon = ::LoadIcon(AfxGetResourceHandle(), MAKEINTRESOURCE(IDI_CARDMENDER));
}

CCardmenderDlg::~CCardmenderDlg() {
  if (g_panel == this) g_panel = nullptr;
  delete m_OwnStorage;
}

BOOL CCardmenderDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  SetIcon(m_Icon, TRUE);
  SetIcon(m_Icon, FALSE);
  // The callbacks in Repair capture nothing and find the panel through this pointer, so it is set
  // before the user can start a repair.
  g_panel = this;
  m_Progress.SubclassDlgItem(IDC_PROGRESS, this);
  m_Progress.SetRange(0, 100);
  m_Progress.SetStep(1);
  SetUpButton(m_QuitButton, IDC_QUIT, this, IDB_CANCEL_UP, IDS_QUIT);
  SetUpButton(m_RepairButton, IDC_REPAIR, this, IDB_ACCEPT_UP, IDS_REPAIR);
  // Needs the step texts numbered in a row from IDS_STEP_FIND: for i = 2, text 5 goes to control
  // 1007 and its state to 1008.
  for (int i = 0; i < kSteps; ++i) {
    SetDlgItemText(IDC_FIRST_STEP + 2 * i, Text(IDS_STEP_FIND + i));
    m_StepStates[i] = Text(IDS_PENDING);
  }
  ShowStates();
  SetDlgItemText(IDC_WARNING, Text(IDS_WARNING));
  // A keyboard that fails to open does not stop the panel; only the request to confirm changes,
  // and it then asks for an external mouse or keyboard.
  const bool keyboard = m_Keyboard.Init(m_ProgramFolder, m_hWnd);
  SetDlgItemText(IDC_STATUS, Text(keyboard ? IDS_CONFIRM : IDS_CONFIRM_WITHOUT_KEYBOARD));
  return TRUE;
}

BOOL CCardmenderDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  switch (LOWORD(wParam)) {
    case IDC_REPAIR:
      Repair();
      return TRUE;
    case IDC_QUIT:
      Quit();
      return TRUE;
    default:
      return CDialog::OnCommand(wParam, lParam);
  }
}

void CCardmenderDlg::ShowStates() {
  for (int i = 0; i < kSteps; ++i) SetDlgItemText(IDC_FIRST_STEP + 2 * i + 1, m_StepStates[i]);
}

// UpdateWindow paints at once. The repair holds the message loop while it runs, so an invalidated
// panel would otherwise stay unpainted until the end.
void CCardmenderDlg::Repaint() {
  Invalidate();
  UpdateWindow();
}

void CCardmenderDlg::OnStep(int step) {
  // Kept so that Repair knows which step to mark when the result is a failure.
  m_Step = step;
  ShowStep(step, m_StepStates);
  ShowStates();
  Repaint();
}

void CCardmenderDlg::OnProgress(DWORD percent) { m_Progress.SetPos(static_cast<int>(percent)); }

void CCardmenderDlg::Repair() {
  SetDlgItemText(IDC_STATUS, Text(IDS_REPAIRING));
  Repaint();
  // Reset so that a failure before the first step is reported marks none of the steps.
  m_Step = 0;
  CCardRepair repair(*m_Storage);
  const int result = repair.Repair([](int step) { if (g_panel) g_panel->OnStep(step); },
                                   [](DWORD percent) { if (g_panel) g_panel->OnProgress(percent); });
  SetDlgItemText(IDC_STATUS, ResultMessage(result, repair.LastError()));
  if (result == CCardRepair::eRepaired) {
    m_QuitButton.SetWindowText(Text(IDS_RESTART));
    m_RestartMode = true;
  } else if (m_Step >= 1 && m_Step <= kSteps) {
    // m_Step counts from 1 and the array from 0: a failure in step 3 marks m_StepStates[2].
    m_StepStates[m_Step - 1] = Text(IDS_ERROR);
    ShowStates();
  }
  Repaint();
}

// Closes with IDCANCEL when there is nothing to restart for, and with IDOK once the restart
// program has started. If that program does not start, the panel stays open with a message that
// names it, and the next Quit tries again.
void CCardmenderDlg::Quit() {
  m_Keyboard.Release(m_hWnd);
  if (!m_RestartMode) {
    EndDialog(IDCANCEL);
    return;
  }
  const CString program = m_ProgramFolder + kPoweroff;
  if (StartProgram(program, u"/R " + WindowClassOf(this))) {
    EndDialog(IDOK);
    return;
  }
  CString text;
  text.Format(Text(IDS_RESTART_PROGRAM_MISSING), program.GetString());
  SetDlgItemText(IDC_STATUS, text);
}

CCardmenderHelpDlg::CCardmenderHelpDlg(CWnd* parent)
    : CDialog(IDD, parent), m_ProgramFolder(CardmenderProgramFolder()) {}

BOOL CCardmenderHelpDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  SetUpButton(m_QuitButton, IDC_QUIT, this, IDB_CANCEL_UP, IDS_QUIT);
  CString text = Text(IDS_PC_REPAIR);
  // The help is shown with or without the keyboard; a failure only adds a sentence to the text.
  if (!m_Keyboard.Init(m_ProgramFolder, m_hWnd)) text += Text(IDS_NO_KEYBOARD);
  SetDlgItemText(IDC_TEXT, text);
  return TRUE;
}

BOOL CCardmenderHelpDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (LOWORD(wParam) == IDC_QUIT) {
    Quit();
    return TRUE;
  }
  return CDialog::OnCommand(wParam, lParam);
}

void CCardmenderHelpDlg::Quit() {
  m_Keyboard.Release(m_hWnd);
  EndDialog(IDCANCEL);
}
