/*
 * Connects a document to the remote console's COM server and passes text commands to it. The
 * constructor creates the server and starts it listening if the registry enables that; without a
 * server the document still works and later calls do nothing. Once the server exists, its failures
 * are thrown as COM errors.
 */
#include "Application/MainApp/Docframe/CVQDDocClass.h"

#include "Application/MainApp/Docframe/DocframeResources.h"
#include "Platform/Com/Bstr.h"
#include "Platform/Com/ComError.h"
#include "Platform/Registry/Registry.h"

namespace {

// A missing key, a missing value and a value of another type all read as 0, so an absent setting
// counts as switched off.
DWORD ReadSetting(const char16_t* name) {
  HKEY key = nullptr;
  if (RegOpenKeyEx(HKEY_LOCAL_MACHINE, kRemoteControlKey, 0, KEY_READ, &key) != ERROR_SUCCESS) return 0;
  DWORD value = 0;
  DWORD size = sizeof(value);
  DWORD type = 0;
  if (RegQueryValueEx(key, name, nullptr, &type, reinterpret_cast<LPBYTE>(&value), &size) != ERROR_SUCCESS ||
      type != REG_DWORD) {
    // The query may have written part of its data before failing or showing another type.
    value = 0;
  }
  RegCloseKey(key);
  return value;
}

void Check(HRESULT hr) {
  if (FAILED(hr)) _com_issue_error(hr);
}

}  // namespace

CVQDDocClass::CVQDDocClass() {
  IRemoteconsoleSvrPtr console;
  if (FAILED(console.CreateInstance(CLSID_RemoteconsoleSvr, nullptr, CLSCTX_ALL))) return;
  m_console = console;
  // The console listens for remote commands only where remote control is switched on.
  if (ReadSetting(u"ENABLE") == 0) return;
  Check(m_console->Initialize(0));
  Check(m_console->SetKeyboardMode(ReadSetting(u"KEYBOARD") != 0 ? 1 : 0));
}

CVQDDocClass::CVQDDocClass(const CVQDDocClass& other) = default;
CVQDDocClass& CVQDDocClass::operator=(const CVQDDocClass& other) = default;
CVQDDocClass::~CVQDDocClass() = default;

void CVQDDocClass::SetPtrWindow(CWnd* window) {
  if (m_console) Check(m_console->SetPtrWnd(reinterpret_cast<ULONG_PTR>(window)));
}

CString CVQDDocClass::ExecuteRemoteControlCommand(const CString& command) {
  if (!m_console) return CString();
  BSTR in = SysAllocString(command);
  BSTR reply = nullptr;
  const HRESULT hr = m_console->AnalyseDataCOM(in, &reply);
  SysFreeString(in);
  CString text(reply ? reply : u"");
  SysFreeString(reply);
  // Checked last because it may throw: both strings are freed by then.
  Check(hr);
  return text;
}

CString CVQDDocClass::GetUnknownStringConstant() { return docframe::LoadLibraryString(docframe::IDS_UNKNOWN); }

CString CVQDDocClass::GetIntegratedStringConstant() { return docframe::LoadLibraryString(docframe::IDS_INTEGRATED); }
