#include "Application/Hostserver/RemoteManagerLink.h"

#include "Application/Hostserver/CServerMessages.h"
#include "Platform/Com/ComRuntime.h"
#include "Platform/Kernel/KernelObject.h"
#include "Platform/Kernel/Process.h"
#include "Platform/Kernel/Waitable.h"
#include "Platform/Registry/Registry.h"

namespace hostserver {
namespace {

// Runs the registration tool on the manager's library and waits for it, as long as it takes.
bool RegisterLibrary(const CString& programFolder) {
  CString folder = programFolder;
  if (folder.Right(1) == u"\\") folder = folder.Left(folder.GetLength() - 1);
  CString arguments;
  arguments.Format(u"/s %s\\Remoteconsole.dll", static_cast<LPCTSTR>(folder));
  PROCESS_INFORMATION process{};
  const BOOL started = CreateProcess(u"regsvrce", arguments.GetBuffer(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                                     nullptr, &process);
  arguments.ReleaseBuffer();
  if (!started) return false;
  WaitForSingleObject(process.hProcess, INFINITE);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  HKEY key = nullptr;
  if (RegCreateKeyEx(HKEY_LOCAL_MACHINE, kAppServerKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr) ==
      ERROR_SUCCESS) {
    const DWORD registered = 1;
    RegSetValueEx(key, u"COMRegistered", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&registered), sizeof registered);
    RegCloseKey(key);
  }
  return true;
}

}  // namespace

CRemoteManagerLink::~CRemoteManagerLink() {
  Release();
  if (m_comStarted) CoUninitialize();
}

void CRemoteManagerLink::Release() {
  if (m_manager) m_manager->Release();
  m_manager = nullptr;
}

bool CRemoteManagerLink::Create(const CString& programFolder, CServerHardware& hardware) {
  if (!m_comStarted) m_comStarted = SUCCEEDED(CoInitializeEx(nullptr, COINIT_MULTITHREADED));
  if (!RegisterLibrary(programFolder)) return false;
  Release();
  IUnknown* object = nullptr;
  if (FAILED(CoCreateInstance(CLSID_RemoteconsoleSvr, nullptr, CLSCTX_ALL, __uuidof(IUnknown),
                              reinterpret_cast<void**>(&object))) ||
      !object)
    return false;
  // Our objects run once they are made: there is nothing more to start before asking for the
  // manager's interface.
  IRemoteconsoleSvr* manager = nullptr;
  const HRESULT asked = object->QueryInterface(__uuidof(IRemoteconsoleSvr), reinterpret_cast<void**>(&manager));
  object->Release();
  if (FAILED(asked) || !manager) return false;
  m_manager = manager;
  m_hardware = &hardware;
  return Check(m_manager->Initialize(0));
}

void CRemoteManagerLink::SetWindow(CWnd* window) {
  if (m_manager) Check(m_manager->SetPtrWnd(reinterpret_cast<ULONG_PTR>(window)));
}

// A manager that fails a call is no reason to stop serving the PC: it is reported and let go.
bool CRemoteManagerLink::Check(HRESULT hr) {
  if (SUCCEEDED(hr)) return true;
  CString format, text;
  format.LoadString(kTextManagerFailed);
  text.Format(format.GetString(), static_cast<unsigned>(hr));
  m_hardware->QueueText(text, static_cast<int>(MessageKind::Error));
  Release();
  return false;
}

}  // namespace hostserver
