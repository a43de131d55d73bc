// CWinThread and CWinApp: the thread's message pump with PreTranslateMessage and idle processing,
// and the program object. A program defines one global object derived from CWinApp and links the
// framework's WinMain (library MfcWinMain), which runs InitInstance, Run and ExitInstance.
#pragma once

#include "Platform/Kernel/CString.h"
#include "Platform/Mfc/CmdTarget.h"

class CWnd;

class CWinThread : public CCmdTarget {
  DECLARE_DYNAMIC(CWinThread)
 public:
  // Becomes the calling thread's thread object.
  CWinThread();
  ~CWinThread() override;

  CWnd* m_pMainWnd = nullptr;
  CWnd* m_pActiveWnd = nullptr;
  BOOL m_bAutoDelete = FALSE;
  DWORD m_nThreadID = 0;
  MSG m_msgCur{};

  virtual CWnd* GetMainWnd();
  virtual BOOL InitInstance();
  virtual int Run();
  virtual BOOL PreTranslateMessage(MSG* pMsg);
  virtual BOOL PumpMessage();
  // Idle work while the queue is empty; `count` counts the calls since the last message. TRUE
  // asks for another call. Count 1 deletes the thread's temporary objects.
  virtual BOOL OnIdle(LONG count);
  virtual BOOL IsIdleMessage(MSG* pMsg);
  virtual int ExitInstance();
  virtual void Delete();
  BOOL PostThreadMessage(UINT message, WPARAM wParam, LPARAM lParam);

 protected:
  MSG m_msgLastMouseMove{};
};

class CWinApp : public CWinThread {
  DECLARE_DYNAMIC(CWinApp)
 public:
  // Registers itself as the program's application object (AfxGetApp).
  explicit CWinApp(LPCTSTR appName = nullptr);
  ~CWinApp() override;

  HINSTANCE m_hInstance = nullptr;
  LPTSTR m_lpCmdLine = nullptr;
  int m_nCmdShow = SW_SHOWNORMAL;
  LPCTSTR m_pszAppName = nullptr;
  LPCTSTR m_pszExeName = nullptr;
  LPCTSTR m_pszRegistryKey = nullptr;

  virtual BOOL InitApplication();
  BOOL InitInstance() override;
  int Run() override;
  BOOL PreTranslateMessage(MSG* pMsg) override;
  BOOL OnIdle(LONG count) override;
  int ExitInstance() override;
  // The framework's message boxes: owned by the active window, titled with the program's name.
  virtual int DoMessageBox(LPCTSTR prompt, UINT type, UINT helpId);
  virtual void AddToRecentFileList(LPCTSTR pathName);

  // Settings are kept by the system code itself; these keep the names of the framework.
  void SetRegistryKey(LPCTSTR key);
  void SetRegistryKey(UINT id);
  void LoadStdProfileSettings(UINT maxMru = 4);

  HCURSOR LoadCursor(UINT id) const;
  HCURSOR LoadStandardCursor(LPCTSTR name) const;
  HICON LoadIcon(UINT id) const;

 private:
  CString m_appName;
  CString m_exeName;
  CString m_commandLine;
  friend BOOL AfxWinInit(HINSTANCE, HINSTANCE, LPTSTR, int);
};

CWinApp* AfxGetApp();
CWinThread* AfxGetThread();
CWnd* AfxGetMainWnd();
LPCTSTR AfxGetAppName();
BOOL AfxWinInit(HINSTANCE instance, HINSTANCE previous, LPTSTR commandLine, int showCommand);
void AfxWinTerm();
int AfxWinMain(HINSTANCE instance, HINSTANCE previous, LPTSTR commandLine, int showCommand);
// One turn of the calling thread's pump (GetMessage, PreTranslateMessage, dispatch); FALSE on
// WM_QUIT.
BOOL AfxPumpMessage();
BOOL AfxPreTranslateMessage(MSG* pMsg);
void AfxPostQuitMessage(int exitCode);

// Message boxes of the framework, owned by the active window, titled with the program's name.
int AfxMessageBox(LPCTSTR text, UINT type = MB_OK, UINT helpId = 0);
int AfxMessageBox(UINT promptId, UINT type = MB_OK, UINT helpId = (UINT)-1);
