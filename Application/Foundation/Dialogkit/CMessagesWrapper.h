// The one way every user-interface library and program shows a message, asks a question, asks
// for a line or a memo of text, shows progress or asks the user to wait. Texts are string ids of
// the caller's module (its module state; null for this library's own), loaded with that state
// current. Boxes take the library-wide colour scheme; progress boxes stack, each one box height
// below the one under it; the wait box and the open progress boxes share one count of busy
// users.
//
// Any thread may call: the shared state is guarded, and every call shows its own dialog, so that
// two calls never delete each other's box. Boxes are windows of the calling thread.
#pragma once

#include <cstdarg>
#include <mutex>
#include <vector>

#include "Application/Foundation/Dialogkit/MessageTypes.h"
#include "Platform/Kernel/CString.h"
#include "Platform/Kernel/FormatMessage.h"
#include "Platform/Mfc/ModuleState.h"

class CWnd;
class CDialogkit;
class CInputDlg;
class CInputMemoDlg;
class CProgressDlg;
class CWaitDlg;
class _com_error;

class CMessagesWrapper {
 public:
  CMessagesWrapper();
  explicit CMessagesWrapper(CWnd* pOwner);
  virtual ~CMessagesWrapper();
  CMessagesWrapper(const CMessagesWrapper&) = delete;
  CMessagesWrapper& operator=(const CMessagesWrapper&) = delete;

  void SetParentWindow(CWnd* pOwner);
  // The keypad's key labels for the input and memo boxes made afterwards (kept by pointer). An
  // instance given none takes the library instance's, so that the front keypad types in every box.
  void SetKeyboardStrings(CString* pKeyboardStrings);
  static void SetMessagesColorScheme(long lScheme);
  static long GetMessagesColorScheme();

  // Messages: each returns the index of the pressed button.
  long Dialogkit(AFX_MODULE_STATE* pState, UINT nTextId, eMessageType eType);
  long Dialogkit(const CString& strText, eMessageType eType);
  // The error's description in an OK box.
  long Dialogkit(const _com_error& error);
  // The string of `nFormatId` as a printf format of the further arguments (texts as LPCTSTR).
  long MessageFormatDlg(AFX_MODULE_STATE* pState, eMessageType eType, UINT nFormatId, ...);
  // An OK box of no instance: no owner, scheme 0.
  static long DebugMsg(CString strText);
  static long DebugFormatMsg(CString strFormat, ...);

  // The platform spells the name FormatMessage, as it does the system's function.
  CString FormatMessageW(AFX_MODULE_STATE* pState, UINT nFormatId, ...);
  CString FormatMessageW(AFX_MODULE_STATE* pState, UINT nFormatId, va_list& args);

  // Input of one line; the entered text is then GetInputText's.
  long InputDlg(AFX_MODULE_STATE* pState, UINT nTextId, const bool& bPassword, CString strInitial,
                eMessageType eType);
  long InputDlg(AFX_MODULE_STATE* pState, UINT nTextId, const bool& bPassword, UINT nInitialTextId,
                eMessageType eType);
  long InputFormatDlg(AFX_MODULE_STATE* pState, UINT nInitialTextId, eMessageType eType, const bool& bPassword,
                      UINT nFormatId, ...);
  long InputFormatDlg(AFX_MODULE_STATE* pState, CString strInitial, eMessageType eType, const bool& bPassword,
                      UINT nFormatId, ...);
  CString GetInputText();
  // Memo input: 0 when the user keeps the memo, 1 when not; the text is GetInputMemoText's.
  long InputMemoDlg(AFX_MODULE_STATE* pState, UINT nTextId, CString strInitial);
  long InputMemoFormatDlg(AFX_MODULE_STATE* pState, CString strInitial, UINT nFormatId, ...);
  CString GetInputMemoText();

  // A new progress box on top of the stack.
  void ProgressDlg(AFX_MODULE_STATE* pState, UINT nTextId, long lLow, long lHigh, eMessageType eType = eMT_NONE);
  void ProgressFormatDlg(AFX_MODULE_STATE* pState, long lLow, long lHigh, UINT nFormatId, ...);
  // False when the top box has finished or the user asked to stop; a position at or above the
  // high end takes the box off the stack.
  bool SetProgressPos(long lPos);
  void ChangeProgressMsg(AFX_MODULE_STATE* pState, UINT nTextId);
  void ChangeProgressFormatMsg(AFX_MODULE_STATE* pState, UINT nFormatId, ...);
  // One more busy user; the wait box shows when nothing else busy is shown.
  void WaitDlg(AFX_MODULE_STATE* pState, eWaitType eType, UINT nTextId);
  void WaitFormatDlg(AFX_MODULE_STATE* pState, eWaitType eType, UINT nFormatId, ...);
  // One busy user less; the last one closes the wait box.
  void WaitDone();

 protected:
  // Repaints the facade's boxes of the calling thread, so that what lay under a closed box is
  // redrawn before the caller goes on.
  void UpdateDisplayedWindow();
  long ShowMessage(const CString& strText, eMessageType eType);
  long ShowInput(const CString& strMessage, const CString& strInitial, const bool& bPassword, eMessageType eType);
  long ShowMemo(const CString& strMessage, const CString& strInitial);
  void OpenProgress(const CString* pText, long lLow, long lHigh, eMessageType eType);
  void ShowWait(const CString& strText, eWaitType eType);
  void ChangeProgressText(const CString& strText);
  CWnd* Owner();
  CString* KeyboardStrings();
  long GetProgressDepth();

  long m_lBusyCount;
  CInputDlg* m_pInputDlg;
  CInputMemoDlg* m_pInputMemoDlg;
  CDialogkit* m_pMessageDlg;
  std::vector<CProgressDlg*> m_ProgressDlgs;
  long m_lProgressDepth;
  CWaitDlg* m_pWaitDlg;
  CWnd* m_pOwner;
  CString* m_pKeyboardStrings;
  std::recursive_mutex m_lock;
};

// The library's instance; its owner becomes the calling thread's main window at every call.
CMessagesWrapper* Wrapper();

// For a program that loads the library by name: a box of the text, in the scheme of the registry.
extern "C" long ExternDialogkit(AFX_MODULE_STATE* pState, UINT nTextId, eMessageType eType);
