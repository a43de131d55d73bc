#include "Application/Remoteconsole/RemoteconsoleSvr.h"

#include "Platform/Com/Bstr.h"
#include "Platform/Kernel/WinError.h"

OBJECT_ENTRY_AUTO(CLSID_RemoteconsoleSvr, RemoteconsoleSvr);

void RemoteconsoleSvr::FinalRelease() {
  std::unique_ptr<remoteconsole::CRemoteCommandListener> listener;
  {
    std::lock_guard<std::mutex> hold(m_lock);
    listener = std::move(m_listener);
  }
  if (listener) listener->Stop();
}

STDMETHODIMP RemoteconsoleSvr::Initialize(ULONG_PTR logWindow) {
  std::lock_guard<std::mutex> hold(m_lock);
  m_logWindow = logWindow;
  // Two listeners of one manager would compete for one port and one client.
  if (m_listener) return E_UNEXPECTED;
  auto listener = std::make_unique<remoteconsole::CRemoteCommandListener>(m_interpreter);
  listener->SetKeyboardMode(m_keyboardMode);
  if (!listener->Start(remoteconsole::ReadListenerSettings())) return S_FALSE;
  m_listener = std::move(listener);
  return S_OK;
}

STDMETHODIMP RemoteconsoleSvr::Terminate() { return S_OK; }

STDMETHODIMP RemoteconsoleSvr::SetECTDrv(ULONG_PTR driver) {
  std::lock_guard<std::mutex> hold(m_lock);
  m_ectDriver = driver;
  m_interpreter->SetEddyCurrentDriver(reinterpret_cast<HANDLE>(driver));
  return S_OK;
}

STDMETHODIMP RemoteconsoleSvr::SetUTDrv(ULONG_PTR driver) {
  std::lock_guard<std::mutex> hold(m_lock);
  m_utDriver = driver;
  return S_OK;
}

STDMETHODIMP RemoteconsoleSvr::SetPADrv(ULONG_PTR driver) {
  std::lock_guard<std::mutex> hold(m_lock);
  m_paDriver = driver;
  return S_OK;
}

STDMETHODIMP RemoteconsoleSvr::SetKeyboardMode(LONG enable) {
  std::lock_guard<std::mutex> hold(m_lock);
  m_keyboardMode = enable != 0;
  if (m_listener) m_listener->SetKeyboardMode(m_keyboardMode);
  return S_OK;
}

STDMETHODIMP RemoteconsoleSvr::SetPtrWnd(ULONG_PTR window) {
  m_interpreter->SetViewWindow(reinterpret_cast<CWnd*>(window));
  return S_OK;
}

STDMETHODIMP RemoteconsoleSvr::AnalyseDataCOM(BSTR commandLine, BSTR* reply) {
  if (!reply) return E_POINTER;
  const CString text = m_interpreter->RunCommand(CString(commandLine ? commandLine : u""), true);
  *reply = SysAllocStringLen(text.GetString(), static_cast<UINT>(text.GetLength()));
  return *reply ? S_OK : E_OUTOFMEMORY;
}
