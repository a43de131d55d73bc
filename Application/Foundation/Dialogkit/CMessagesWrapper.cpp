#include "Application/Foundation/Dialogkit/CMessagesWrapper.h"

#include <atomic>
#include <memory>

#include "Application/Foundation/Basekit/CWindowsRegistry.h"
#include "Application/Foundation/Dialogkit/CDialogkit.h"
#include "Application/Foundation/Dialogkit/CInputDlg.h"
#include "Application/Foundation/Dialogkit/CInputMemoDlg.h"
#include "Application/Foundation/Dialogkit/CProgressDlg.h"
#include "Application/Foundation/Dialogkit/CWaitDlg.h"
#include "Platform/Com/ComError.h"
#include "Platform/Mfc.h"

namespace {

std::atomic<long> g_lColorScheme{0};

// The library's instance.
CMessagesWrapper g_wrapper;

// The string `id` of the module of `state` (null: this library).
CString LoadText(AFX_MODULE_STATE* state, UINT id) {
  CString text;
  if (id == 0) return text;
  AFX_MANAGE_STATE(state ? state : AfxGetStaticModuleState());
  text.LoadString(id);
  return text;
}

CString LoadCurrentText(UINT id) {
  CString text;
  if (id != 0) text.LoadString(id);
  return text;
}

// Each dialog window of the calling thread repaints now.
void Repaint(CWnd* dialog) {
  if (!dialog || !dialog->m_hWnd || !::IsWindow(dialog->m_hWnd)) return;
  if (::GetWindowThreadProcessId(dialog->m_hWnd, nullptr) != ::GetCurrentThreadId()) return;
  dialog->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ERASE | RDW_ALLCHILDREN);
}

}  // namespace

CMessagesWrapper::CMessagesWrapper() : CMessagesWrapper(nullptr) {}

CMessagesWrapper::CMessagesWrapper(CWnd* pOwner)
    : m_lBusyCount(0),
      m_pInputDlg(nullptr),
      m_pInputMemoDlg(nullptr),
      m_pMessageDlg(nullptr),
      m_lProgressDepth(0),
      m_pWaitDlg(nullptr),
      m_pOwner(pOwner),
      m_pKeyboardStrings(nullptr) {}

CMessagesWrapper::~CMessagesWrapper() {
  std::lock_guard hold(m_lock);
  delete m_pMessageDlg;
  m_pMessageDlg = nullptr;
  for (CProgressDlg* dialog : m_ProgressDlgs) delete dialog;
  m_ProgressDlgs.clear();
  delete m_pWaitDlg;
  m_pWaitDlg = nullptr;
  delete m_pInputDlg;
  m_pInputDlg = nullptr;
  delete m_pInputMemoDlg;
  m_pInputMemoDlg = nullptr;
  m_pOwner = nullptr;
}

void CMessagesWrapper::SetParentWindow(CWnd* pOwner) {
  std::lock_guard hold(m_lock);
  m_pOwner = pOwner;
}

void CMessagesWrapper::SetKeyboardStrings(CString* pKeyboardStrings) {
  std::lock_guard hold(m_lock);
  m_pKeyboardStrings = pKeyboardStrings;
}

void CMessagesWrapper::SetMessagesColorScheme(long lScheme) { g_lColorScheme = lScheme; }

long CMessagesWrapper::GetMessagesColorScheme() { return g_lColorScheme; }

CWnd* CMessagesWrapper::Owner() {
  std::lock_guard hold(m_lock);
  // A box is a window of the calling thread: the owner window of another thread is not taken,
  // and the box goes to the calling thread's main window instead.
  if (m_pOwner && m_pOwner->m_hWnd &&
      ::GetWindowThreadProcessId(m_pOwner->m_hWnd, nullptr) != ::GetCurrentThreadId()) {
    return nullptr;
  }
  return m_pOwner;
}

CString* CMessagesWrapper::KeyboardStrings() {
  {
    std::lock_guard hold(m_lock);
    if (m_pKeyboardStrings || this == &g_wrapper) return m_pKeyboardStrings;
  }
  return g_wrapper.KeyboardStrings();
}

long CMessagesWrapper::GetProgressDepth() {
  std::lock_guard hold(m_lock);
  return m_lProgressDepth;
}

void CMessagesWrapper::UpdateDisplayedWindow() {
  std::lock_guard hold(m_lock);
  Repaint(m_pMessageDlg);
  Repaint(m_pWaitDlg);
  for (CProgressDlg* dialog : m_ProgressDlgs) Repaint(dialog);
  Repaint(m_pInputDlg);
  Repaint(m_pInputMemoDlg);
}

// Messages.

long CMessagesWrapper::ShowMessage(const CString& strText, eMessageType eType) {
  auto dialog = std::make_unique<CDialogkit>(Owner());
  dialog->ResetDisplay();
  dialog->SetMessage(strText, eType);
  dialog->SetColorScheme(GetMessagesColorScheme());
  long result = static_cast<long>(dialog->DoModal());
  {
    // The box of this call becomes the last one only once it is closed.
    std::lock_guard hold(m_lock);
    delete m_pMessageDlg;
    m_pMessageDlg = dialog.release();
  }
  UpdateDisplayedWindow();
  return result;
}

long CMessagesWrapper::Dialogkit(AFX_MODULE_STATE* pState, UINT nTextId, eMessageType eType) {
  return ShowMessage(LoadText(pState, nTextId), eType);
}

long CMessagesWrapper::Dialogkit(const CString& strText, eMessageType eType) { return ShowMessage(strText, eType); }

long CMessagesWrapper::Dialogkit(const _com_error& error) {
  _bstr_t description = error.Description();
  const WCHAR* text = static_cast<const WCHAR*>(description);
  return ShowMessage(text ? CString(text) : CString(), eMT_OK);
}

long CMessagesWrapper::MessageFormatDlg(AFX_MODULE_STATE* pState, eMessageType eType, UINT nFormatId, ...) {
  va_list args;
  va_start(args, nFormatId);
  CString text = FormatMessageW(pState, nFormatId, args);
  va_end(args);
  return ShowMessage(text, eType);
}

long CMessagesWrapper::DebugMsg(CString strText) {
  CDialogkit dialog(nullptr);
  dialog.ResetDisplay();
  dialog.SetMessage(strText, eMT_OK);
  dialog.SetColorScheme(0);
  return static_cast<long>(dialog.DoModal());
}

long CMessagesWrapper::DebugFormatMsg(CString strFormat, ...) {
  va_list args;
  va_start(args, strFormat);
  CString text;
  text.FormatV(strFormat.GetString(), args);
  va_end(args);
  return DebugMsg(text);
}

CString CMessagesWrapper::FormatMessageW(AFX_MODULE_STATE* pState, UINT nFormatId, ...) {
  va_list args;
  va_start(args, nFormatId);
  CString text = FormatMessageW(pState, nFormatId, args);
  va_end(args);
  return text;
}

CString CMessagesWrapper::FormatMessageW(AFX_MODULE_STATE* pState, UINT nFormatId, va_list& args) {
  CString format = LoadText(pState, nFormatId);
  CString text;
  if (!format.IsEmpty()) text.FormatV(format.GetString(), args);
  return text;
}

// Input.

long CMessagesWrapper::ShowInput(const CString& strMessage, const CString& strInitial, const bool& bPassword,
                                 eMessageType eType) {
  CString* strings = KeyboardStrings();
  CWnd* owner = Owner();
  auto dialog = std::make_unique<CInputDlg>(strings, owner);
  dialog->ResetDisplay();
  dialog->SetMessage(strMessage, eType);
  if (!strInitial.IsEmpty()) dialog->SetInputText(strInitial);
  dialog->SetColorScheme(GetMessagesColorScheme());
  dialog->SetPasswordMode(bPassword);
  long result = static_cast<long>(dialog->DoModal());
  {
    std::lock_guard hold(m_lock);
    delete m_pInputDlg;
    m_pInputDlg = dialog.release();
  }
  UpdateDisplayedWindow();
  return result;
}

long CMessagesWrapper::InputDlg(AFX_MODULE_STATE* pState, UINT nTextId, const bool& bPassword, CString strInitial,
                                eMessageType eType) {
  return ShowInput(LoadText(pState, nTextId), strInitial, bPassword, eType);
}

long CMessagesWrapper::InputDlg(AFX_MODULE_STATE* pState, UINT nTextId, const bool& bPassword, UINT nInitialTextId,
                                eMessageType eType) {
  CString initial = LoadCurrentText(nInitialTextId);
  return ShowInput(LoadText(pState, nTextId), initial, bPassword, eType);
}

long CMessagesWrapper::InputFormatDlg(AFX_MODULE_STATE* pState, UINT nInitialTextId, eMessageType eType,
                                      const bool& bPassword, UINT nFormatId, ...) {
  CString initial = LoadText(pState, nInitialTextId);
  va_list args;
  va_start(args, nFormatId);
  CString message = FormatMessageW(pState, nFormatId, args);
  va_end(args);
  return ShowInput(message, initial, bPassword, eType);
}

long CMessagesWrapper::InputFormatDlg(AFX_MODULE_STATE* pState, CString strInitial, eMessageType eType,
                                      const bool& bPassword, UINT nFormatId, ...) {
  va_list args;
  va_start(args, nFormatId);
  CString message = FormatMessageW(pState, nFormatId, args);
  va_end(args);
  return ShowInput(message, strInitial, bPassword, eType);
}

CString CMessagesWrapper::GetInputText() {
  std::lock_guard hold(m_lock);
  return m_pInputDlg ? m_pInputDlg->GetInputText() : CString();
}

long CMessagesWrapper::ShowMemo(const CString& strMessage, const CString& strInitial) {
  CString* strings = KeyboardStrings();
  CWnd* owner = Owner();
  auto dialog = std::make_unique<CInputMemoDlg>(strings, owner);
  dialog->ResetDisplay();
  dialog->SetMessage(strMessage, eMT_CLOSE);
  if (!strInitial.IsEmpty()) dialog->SetInputText(strInitial);
  dialog->SetColorScheme(GetMessagesColorScheme());
  long result = static_cast<long>(dialog->DoModal());
  {
    std::lock_guard hold(m_lock);
    delete m_pInputMemoDlg;
    m_pInputMemoDlg = dialog.release();
  }
  UpdateDisplayedWindow();
  return result;
}

long CMessagesWrapper::InputMemoDlg(AFX_MODULE_STATE* pState, UINT nTextId, CString strInitial) {
  return ShowMemo(LoadText(pState, nTextId), strInitial);
}

long CMessagesWrapper::InputMemoFormatDlg(AFX_MODULE_STATE* pState, CString strInitial, UINT nFormatId, ...) {
  va_list args;
  va_start(args, nFormatId);
  CString message = FormatMessageW(pState, nFormatId, args);
  va_end(args);
  return ShowMemo(message, strInitial);
}

CString CMessagesWrapper::GetInputMemoText() {
  std::lock_guard hold(m_lock);
  return m_pInputMemoDlg ? m_pInputMemoDlg->GetInputText() : CString();
}

// Progress.

void CMessagesWrapper::OpenProgress(const CString* pText, long lLow, long lHigh, eMessageType eType) {
  std::lock_guard hold(m_lock);
  if (m_lProgressDepth == static_cast<long>(m_ProgressDlgs.size())) {
    m_ProgressDlgs.push_back(new CProgressDlg(Owner()));
  }
  ++m_lProgressDepth;
  ++m_lBusyCount;
  CProgressDlg* box = m_ProgressDlgs[static_cast<size_t>(m_lProgressDepth - 1)];
  // A kept box is owned by today's owner: the one it was made for may be gone.
  box->SetOwnerWindow(Owner());
  box->ResetDisplay();
  if (pText) {
    box->SetMessage(*pText, eType);
  } else if (eType != eMT_NONE) {
    box->SetMessage(CString(), eType);
  }
  box->SetRange(lLow, lHigh);
  box->SetColorScheme(GetMessagesColorScheme());
  if (m_lProgressDepth > 1) {
    CProgressDlg* below = m_ProgressDlgs[static_cast<size_t>(m_lProgressDepth - 2)];
    CRect rect;
    if (below->m_hWnd) below->GetWindowRect(&rect);
    box->AlignBottom(rect);
  }
  box->DoModal();
}

void CMessagesWrapper::ProgressDlg(AFX_MODULE_STATE* pState, UINT nTextId, long lLow, long lHigh,
                                   eMessageType eType) {
  if (nTextId != 0) {
    CString text = LoadText(pState, nTextId);
    OpenProgress(&text, lLow, lHigh, eType);
  } else {
    OpenProgress(nullptr, lLow, lHigh, eType);
  }
}

void CMessagesWrapper::ProgressFormatDlg(AFX_MODULE_STATE* pState, long lLow, long lHigh, UINT nFormatId, ...) {
  va_list args;
  va_start(args, nFormatId);
  CString text = FormatMessageW(pState, nFormatId, args);
  va_end(args);
  OpenProgress(&text, lLow, lHigh, eMT_NONE);
}

bool CMessagesWrapper::SetProgressPos(long lPos) {
  std::lock_guard hold(m_lock);
  if (m_lProgressDepth == 0) return true;
  CProgressDlg* top = m_ProgressDlgs[static_cast<size_t>(m_lProgressDepth - 1)];
  bool goOn = top->SetPos(lPos) != FALSE;
  long low = 0, high = 0;
  top->GetRange(&low, &high);
  if (lPos >= high) {
    --m_lProgressDepth;
    if (m_lBusyCount > 0) --m_lBusyCount;
    UpdateDisplayedWindow();
  }
  return goOn;
}

void CMessagesWrapper::ChangeProgressText(const CString& strText) {
  std::lock_guard hold(m_lock);
  if (m_lProgressDepth == 0) return;
  m_ProgressDlgs[static_cast<size_t>(m_lProgressDepth - 1)]->SetMessage(strText, eMT_NONE);
}

void CMessagesWrapper::ChangeProgressMsg(AFX_MODULE_STATE* pState, UINT nTextId) {
  if (GetProgressDepth() == 0) return;
  ChangeProgressText(LoadText(pState, nTextId));
}

void CMessagesWrapper::ChangeProgressFormatMsg(AFX_MODULE_STATE* pState, UINT nFormatId, ...) {
  if (GetProgressDepth() == 0) return;
  va_list args;
  va_start(args, nFormatId);
  CString text = FormatMessageW(pState, nFormatId, args);
  va_end(args);
  ChangeProgressText(text);
}

// Waiting.

void CMessagesWrapper::ShowWait(const CString& strText, eWaitType eType) {
  std::lock_guard hold(m_lock);
  if (++m_lBusyCount != 1) return;
  if (m_pWaitDlg) {
    // A box still up (its count went with a progress box) gives its owner back first.
    if (m_pWaitDlg->m_hWnd) m_pWaitDlg->WaitDone();
    delete m_pWaitDlg;
  }
  m_pWaitDlg = new CWaitDlg(Owner());
  m_pWaitDlg->ResetDisplay();
  m_pWaitDlg->SetMessage(strText, eMT_NONE);
  m_pWaitDlg->SetWaitMessage(eType);
  m_pWaitDlg->SetColorScheme(GetMessagesColorScheme());
  m_pWaitDlg->DoModal();
}

void CMessagesWrapper::WaitDlg(AFX_MODULE_STATE* pState, eWaitType eType, UINT nTextId) {
  ShowWait(LoadText(pState, nTextId), eType);
}

void CMessagesWrapper::WaitFormatDlg(AFX_MODULE_STATE* pState, eWaitType eType, UINT nFormatId, ...) {
  va_list args;
  va_start(args, nFormatId);
  CString text = FormatMessageW(pState, nFormatId, args);
  va_end(args);
  ShowWait(text, eType);
}

void CMessagesWrapper::WaitDone() {
  std::lock_guard hold(m_lock);
  if (m_lBusyCount > 0) --m_lBusyCount;
  if (m_lBusyCount == 0 && m_pWaitDlg) {
    m_pWaitDlg->WaitDone();
    UpdateDisplayedWindow();
  }
}

// The library's instance and its entry by name.

CMessagesWrapper* Wrapper() {
  CWinThread* thread = AfxGetThread();
  g_wrapper.SetParentWindow(thread ? thread->m_pMainWnd : nullptr);
  return &g_wrapper;
}

extern "C" long ExternDialogkit(AFX_MODULE_STATE* pState, UINT nTextId, eMessageType eType) {
  CDialogkit dialog(nullptr);
  CString text = LoadText(pState, nTextId);
  CWindowsRegistry registry;
  registry.EnableEntryCreation(TRUE);
  DWORD scheme = registry.Read(HKEY_LOCAL_MACHINE, CString(u"SOFTWARE\\KestrixNDT\\Tessivor") + u"\\System",
                               u"SchemeIndex", 0);
  dialog.SetColorScheme(static_cast<long>(scheme));
  dialog.SetMessage(text, eType);
  return static_cast<long>(dialog.DoModal());
}
