// The remote-control manager's one object: it owns the command interpreter and the TCP listener,
// which Initialize starts and the object's end stops.
#pragma once

#include <memory>
#include <mutex>

#include "Application/Remoteconsole/CRemoteCommandInterpreter.h"
#include "Application/Remoteconsole/CRemoteCommandListener.h"
#include "Platform/Com/ComObject.h"
#include "REMOTECONSOLELib.h"

class RemoteconsoleSvr : public platform::ComObjectRoot,
                         public platform::ComCoClass<RemoteconsoleSvr, &CLSID_RemoteconsoleSvr>,
                         public platform::SupportErrorInfo<RemoteconsoleSvr>,
                         public platform::DispatchImpl<IRemoteconsoleSvr> {
 public:
  DECLARE_TYPELIB_REGISTRATION(TYPELIB_REMOTECONSOLELib)
  DECLARE_NOT_AGGREGATABLE(RemoteconsoleSvr)
  BEGIN_COM_MAP(RemoteconsoleSvr)
    COM_INTERFACE_ENTRY(IRemoteconsoleSvr)
    COM_INTERFACE_ENTRY2(IDispatch, IRemoteconsoleSvr)
    COM_INTERFACE_ENTRY(ISupportErrorInfo)
  END_COM_MAP()

  // The listener is woken, joined and its channel closed.
  void FinalRelease();

  // IRemoteconsoleSvr. Initialize answers S_OK when the listener runs, S_FALSE when it could not
  // start, and refuses a second start (E_UNEXPECTED).
  STDMETHODIMP Initialize(ULONG_PTR logWindow) override;
  STDMETHODIMP Terminate() override;
  STDMETHODIMP SetECTDrv(ULONG_PTR driver) override;
  STDMETHODIMP SetUTDrv(ULONG_PTR driver) override;
  STDMETHODIMP SetPADrv(ULONG_PTR driver) override;
  STDMETHODIMP SetKeyboardMode(LONG enable) override;
  // The address of the window object (CWnd) that receives forwarded commands; 0 for none.
  STDMETHODIMP SetPtrWnd(ULONG_PTR window) override;
  STDMETHODIMP AnalyseDataCOM(BSTR commandLine, BSTR* reply) override;

 private:
  std::shared_ptr<remoteconsole::CRemoteCommandInterpreter> m_interpreter =
      std::make_shared<remoteconsole::CRemoteCommandInterpreter>();
  std::mutex m_lock;  // the members below
  std::unique_ptr<remoteconsole::CRemoteCommandListener> m_listener;
  bool m_keyboardMode = false;
  ULONG_PTR m_logWindow = 0;
  ULONG_PTR m_ectDriver = 0;
  ULONG_PTR m_utDriver = 0;
  ULONG_PTR m_paDriver = 0;
};
