#include "Platform/Mfc/WinApp.h"

#include "Platform/Kernel/FilePath.h"
#include "Platform/Kernel/Module.h"
#include "Platform/Kernel/Thread.h"
#include "Platform/Mfc/MfcThreadState.h"
#include "Platform/Mfc/ModuleState.h"
#include "Platform/Mfc/Wnd.h"

using platform::mfc::State;

IMPLEMENT_DYNAMIC(CWinThread, CCmdTarget)
IMPLEMENT_DYNAMIC(CWinApp, CWinThread)

CWinThread::CWinThread() : m_nThreadID(::GetCurrentThreadId()) {
  auto& s = State();
  if (!s.thread) s.thread = this;
}

CWinThread::~CWinThread() {
  auto& s = State();
  if (s.thread == this) s.thread = nullptr;
}

CWnd* CWinThread::GetMainWnd() { return m_pActiveWnd ? m_pActiveWnd : m_pMainWnd; }

BOOL CWinThread::InitInstance() { return FALSE; }

BOOL CWinThread::PreTranslateMessage(MSG* pMsg) {
  CWnd* mainWnd = AfxGetMainWnd();
  if (CWnd::WalkPreTranslateTree(mainWnd ? mainWnd->m_hWnd : nullptr, pMsg)) return TRUE;
  // A modeless window outside the main window's tree still gives the main window its turn.
  if (mainWnd && mainWnd->m_hWnd && pMsg->hwnd && ::GetAncestor(pMsg->hwnd, GA_ROOT) != mainWnd->m_hWnd &&
      ::GetWindowThreadProcessId(mainWnd->m_hWnd, nullptr) == ::GetCurrentThreadId()) {
    return mainWnd->PreTranslateMessage(pMsg);
  }
  return FALSE;
}

BOOL CWinThread::PumpMessage() {
  auto& s = State();
  if (!::GetMessage(&m_msgCur, nullptr, 0, 0)) {
    s.pumped = m_msgCur;
    return FALSE;
  }
  s.pumped = m_msgCur;
  if (!PreTranslateMessage(&m_msgCur)) {
    ::TranslateMessage(&m_msgCur);
    ::DispatchMessage(&m_msgCur);
  }
  return TRUE;
}

BOOL CWinThread::OnIdle(LONG count) {
  if (count >= 1) {
    // Temporary objects live until the thread has nothing left to do.
    AfxLockTempMaps();
    AfxUnlockTempMaps(TRUE);
  }
  return count < 1;
}

BOOL CWinThread::IsIdleMessage(MSG* pMsg) {
  // Repeated mouse moves at the same place and the caret's blink do not restart idle work.
  if (pMsg->message == WM_MOUSEMOVE || pMsg->message == WM_NCMOUSEMOVE) {
    if (m_msgLastMouseMove.message == pMsg->message && m_msgLastMouseMove.pt.x == pMsg->pt.x &&
        m_msgLastMouseMove.pt.y == pMsg->pt.y) {
      return FALSE;
    }
    m_msgLastMouseMove = *pMsg;
    return TRUE;
  }
  return pMsg->message != WM_PAINT && pMsg->message != WM_TIMER;
}

int CWinThread::Run() {
  bool idle = true;
  LONG idleCount = 0;
  MSG peek{};
  for (;;) {
    while (idle && !::PeekMessage(&peek, nullptr, 0, 0, PM_NOREMOVE)) {
      if (!OnIdle(idleCount++)) idle = false;
    }
    do {
      if (!PumpMessage()) return ExitInstance();
      if (IsIdleMessage(&m_msgCur)) {
        idle = true;
        idleCount = 0;
      }
    } while (::PeekMessage(&peek, nullptr, 0, 0, PM_NOREMOVE));
  }
}

int CWinThread::ExitInstance() {
  return m_msgCur.message == WM_QUIT ? static_cast<int>(m_msgCur.wParam) : 0;
}

void CWinThread::Delete() {
  if (m_bAutoDelete) delete this;
}

BOOL CWinThread::PostThreadMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  return ::PostThreadMessage(m_nThreadID, message, wParam, lParam);
}

// The application.

CWinApp::CWinApp(LPCTSTR appName) {
  if (appName) {
    m_appName = appName;
    m_pszAppName = m_appName.GetString();
  }
  AFX_MODULE_STATE* state = AfxGetModuleState();
  if (!state->m_pCurrentWinApp) state->m_pCurrentWinApp = this;
  // The application object is the thread object of the thread that builds it.
  State().thread = this;
  m_hInstance = state->m_hCurrentInstanceHandle;
}

CWinApp::~CWinApp() {
  AFX_MODULE_STATE* state = AfxGetModuleState();
  if (state->m_pCurrentWinApp == this) state->m_pCurrentWinApp = nullptr;
  if (AfxGetAppModuleState()->m_pCurrentWinApp == this) AfxGetAppModuleState()->m_pCurrentWinApp = nullptr;
}

BOOL CWinApp::InitApplication() { return TRUE; }
BOOL CWinApp::InitInstance() { return TRUE; }
int CWinApp::Run() { return CWinThread::Run(); }
BOOL CWinApp::PreTranslateMessage(MSG* pMsg) { return CWinThread::PreTranslateMessage(pMsg); }
BOOL CWinApp::OnIdle(LONG count) { return CWinThread::OnIdle(count); }
int CWinApp::ExitInstance() { return CWinThread::ExitInstance(); }
void CWinApp::AddToRecentFileList(LPCTSTR) {}
void CWinApp::SetRegistryKey(LPCTSTR key) {
  static thread_local CString kept;
  kept = key ? key : u"";
  m_pszRegistryKey = kept.GetString();
}
void CWinApp::SetRegistryKey(UINT id) {
  CString key;
  key.LoadString(id);
  SetRegistryKey(key.GetString());
}
void CWinApp::LoadStdProfileSettings(UINT) {}
HCURSOR CWinApp::LoadCursor(UINT id) const { return ::LoadCursor(AfxGetResourceHandle(), MAKEINTRESOURCE(id)); }
HCURSOR CWinApp::LoadStandardCursor(LPCTSTR name) const { return ::LoadCursor(nullptr, name); }

CWinApp* AfxGetApp() {
  // A library running in its own module state still belongs to the program's application.
  CWinApp* app = AfxGetModuleState()->m_pCurrentWinApp;
  return app ? app : AfxGetAppModuleState()->m_pCurrentWinApp;
}

CWinThread* AfxGetThread() {
  CWinThread* thread = State().thread;
  return thread ? thread : nullptr;
}

CWnd* AfxGetMainWnd() {
  CWinThread* thread = AfxGetThread();
  return thread ? thread->GetMainWnd() : nullptr;
}

LPCTSTR AfxGetAppName() {
  CWinApp* app = AfxGetApp();
  return app && app->m_pszAppName ? app->m_pszAppName : u"";
}

BOOL AfxWinInit(HINSTANCE instance, HINSTANCE, LPTSTR commandLine, int showCommand) {
  CWinApp* app = AfxGetApp();
  if (!app) return FALSE;
  app->m_hInstance = instance;
  app->m_commandLine = commandLine ? commandLine : u"";
  app->m_lpCmdLine = app->m_commandLine.GetBuffer();
  app->m_nCmdShow = showCommand;
  // The program's name: its file name without the folder and the extension.
  WCHAR path[MAX_PATH] = {};
  ::GetModuleFileName(instance, path, MAX_PATH);
  CString name(path);
  int slash = name.ReverseFind(u'\\');
  if (slash >= 0) name = name.Mid(slash + 1);
  int dot = name.ReverseFind(u'.');
  if (dot > 0) name = name.Left(dot);
  app->m_exeName = name;
  app->m_pszExeName = app->m_exeName.GetString();
  if (!app->m_pszAppName) {
    app->m_appName = name;
    app->m_pszAppName = app->m_appName.GetString();
  }
  return TRUE;
}

void AfxWinTerm() { State().DeleteTemporaries(); }

int AfxWinMain(HINSTANCE instance, HINSTANCE previous, LPTSTR commandLine, int showCommand) {
  int code = -1;
  CWinApp* app = AfxGetApp();
  CWinThread* thread = AfxGetThread();
  if (!app || !thread || !AfxWinInit(instance, previous, commandLine, showCommand) || !app->InitApplication()) {
    AfxWinTerm();
    return code;
  }
  if (!thread->InitInstance()) {
    if (thread->m_pMainWnd) thread->m_pMainWnd->DestroyWindow();
    code = thread->ExitInstance();
  } else {
    code = thread->Run();
  }
  AfxWinTerm();
  return code;
}

BOOL AfxPumpMessage() {
  if (CWinThread* thread = AfxGetThread()) return thread->PumpMessage();
  // A thread without a thread object still gives its windows their PreTranslateMessage.
  auto& s = State();
  MSG msg{};
  if (!::GetMessage(&msg, nullptr, 0, 0)) {
    s.pumped = msg;
    return FALSE;
  }
  s.pumped = msg;
  if (!AfxPreTranslateMessage(&msg)) {
    ::TranslateMessage(&msg);
    ::DispatchMessage(&msg);
  }
  return TRUE;
}

BOOL AfxPreTranslateMessage(MSG* pMsg) {
  if (CWinThread* thread = AfxGetThread()) return thread->PreTranslateMessage(pMsg);
  return CWnd::WalkPreTranslateTree(nullptr, pMsg);
}

void AfxPostQuitMessage(int exitCode) { ::PostQuitMessage(exitCode); }
