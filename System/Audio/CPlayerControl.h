// The player of the voice annotations. In this system it holds its kernel objects (three events,
// the wait list and the shared page the player process would read) but plays nothing: no
// instance is handed out, so callers hold null and every call on it succeeds without effect.
#pragma once

#include "Platform/Kernel/CString.h"
#include "Platform/Kernel/WinTypes.h"

class CPlayerControl {
 public:
  static CPlayerControl* GetInstance();
  static void ReleaseInstance();
  static int IsPlayerExist();

  DWORD StartPlayback(LPCWSTR path, int foreground);
  DWORD StartPlayback(const CString& path, int foreground);
  DWORD StopPlayback();
  DWORD ClosePlayer();
  DWORD PutPlayerForeground(int foreground);

 protected:
  CPlayerControl();
  virtual ~CPlayerControl();
  // The kernel objects belong to one instance.
  CPlayerControl(const CPlayerControl&) = delete;
  CPlayerControl& operator=(const CPlayerControl&) = delete;
  DWORD ReleaseProcess();

  HANDLE m_initFinished = nullptr;
  HANDLE m_processFinished = nullptr;
  HANDLE m_dataCopied = nullptr;
  HANDLE* m_waitList = nullptr;  // holds m_processFinished
  HANDLE m_sharedMemory = nullptr;
  DWORD m_state[4] = {};
  DWORD m_process[3] = {};

  static CPlayerControl* m_gpSingletonInstance;
  static BYTE m_gbyRefCount;
};
