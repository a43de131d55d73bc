// The base of the instrument's documents: its connection to the remote console, shared by the
// document's copies.
#pragma once

#include "Application/Remoteconsole/RemoteControlSettings.h"
#include "REMOTECONSOLELib.h"
#include "Platform/Kernel/CString.h"

class CWnd;

class CVQDDocClass {
 public:
  CVQDDocClass(const CVQDDocClass& other);
  CVQDDocClass& operator=(const CVQDDocClass& other);
  virtual ~CVQDDocClass();

  // The window that receives the commands the console forwards; nothing without a console.
  void SetPtrWindow(CWnd* window);
  // The console's reply to one text command; empty without a console.
  CString ExecuteRemoteControlCommand(const CString& command);
  bool HasRemoteConsole() const { return static_cast<bool>(m_console); }

  static CString GetUnknownStringConstant();
  static CString GetIntegratedStringConstant();

 protected:
  CVQDDocClass();

 private:
  IRemoteconsoleSvrPtr m_console;
};
