// The storage control object: an automation client saves the acquired data, loads a setup, names
// the data files, reads the open setup's name and reaches the user fields. Extensions can take
// over the data-save request and hold back the end of a setup load until they are ready.
#pragma once

#include <mutex>

#include "Application/Foundation/Events/CAsyncEvent.h"
#include "Application/Instrument/AutomationSupport.h"
#include "Application/Viewbroker/CViewBinding.h"
#include "Application/Viewbroker/HalvexComError.h"
#include "InstrumentUltrasound.h"
#include "Platform/Com/ComObject.h"
#include "Platform/Com/ConnectionPoint.h"
#include "Platform/Kernel/WinTypes.h"
#include "Viewbroker.h"

// The type library that the storage control's registration names.
inline constexpr GUID kStorageControlTypeLibrary = platform::GuidFromText("88136795-ACE4-46C7-B168-A2AAC544E43E");

class CStorageControl : public platform::ComObjectRoot,
                        public platform::ComCoClass<CStorageControl, &InstrumentUltrasound::CLSID_StorageControl>,
                        public instrument::DefaultErrorInfo<&InstrumentUltrasound::IID_IStorageControl,
                                                            &InstrumentUltrasound::IID_IStorageControlEx>,
                        public platform::ConnectionPointContainer<CStorageControl>,
                        public InstrumentUltrasound::IStorageControl,
                        public InstrumentUltrasound::IStorageControlEx,
                        public CViewBinding {
 public:
  using Caster = CAsyncEvent<unsigned int, long>;
  // The view's messages: save the data, load the setup named by WPARAM.
  static constexpr UINT kSaveDataMessage = 3624;
  static constexpr UINT kLoadSetupMessage = 3625;
  // How long the end of a managed load waits for the extension's ready call.
  static constexpr DWORD kReadyWaitMs = 10000;

  DECLARE_CLASS_REGISTRATION(u"Viewbroker.StorageControl.1", u"Viewbroker.StorageControl", u"StorageControl Class",
                             u"Free", &kStorageControlTypeLibrary)
  BEGIN_COM_MAP(CStorageControl)
    COM_INTERFACE_ENTRY(InstrumentUltrasound::IStorageControl)
    COM_INTERFACE_ENTRY(InstrumentUltrasound::IStorageControlEx)
    COM_INTERFACE_ENTRY(ISupportErrorInfo)
    COM_INTERFACE_ENTRY(IConnectionPointContainer)
  END_COM_MAP()
  BEGIN_CONNECTION_POINT_MAP(CStorageControl)
    CONNECTION_POINT_MEMBER(m_events)
  END_CONNECTION_POINT_MAP()

  HRESULT FinalConstruct();
  void FinalRelease();

  // IStorageControl
  STDMETHODIMP SaveData() override;
  STDMETHODIMP LoadSetup(BSTR name) override;
  STDMETHODIMP get_OutputFileName(BSTR* name) override;
  STDMETHODIMP put_OutputFileName(BSTR name) override;
  STDMETHODIMP get_UserFields(InstrumentUltrasound::IUserFields** fields) override;
  STDMETHODIMP get_SetupFileName(BSTR* name) override;
  STDMETHODIMP RequestManageLoadSetupCompleted() override;
  STDMETHODIMP RequestUnmanageLoadSetupCompleted() override;
  STDMETHODIMP ExtensionInitOnLoadSetupIsCompleted() override;
  // IStorageControlEx
  STDMETHODIMP put_UserFields(InstrumentUltrasound::IUserFields* fields) override;
  STDMETHODIMP OnSaveDataRequest() override;
  STDMETHODIMP RegisterToLoadSetupCompleted(LONG code) override;
  STDMETHODIMP OnLoadSetupStarted(BSTR name) override;

  // Binds the object to the view and moves its load-completion subscription to the manager.
  void Initialize(CVQDViewClass* view, Caster* manager);
  void Uninitialize();
  // The end of a setup load, on the event manager's worker.
  void OnLoadSetupCompletedEvent(unsigned int, long);

  bool IsLoadSetupCompletedManaged() const { return m_managed.load(); }
  LONG GetLoadSetupCompletedCode() const;

 private:
  // Takes this object's handler off the completion code of the stored manager (lock held).
  void LeaveManager();
  // Waits for the running waiter of a managed load to end.
  void JoinWaiter();
  static DWORD WINAPI ReadyWaiter(LPVOID parameter);
  void FireCompleted();

  HalvexComError m_errors{InstrumentUltrasound::CLSID_StorageControl};
  platform::ConnectionPoint m_events{this, InstrumentUltrasound::IID_IStorageControlEvents};
  mutable std::mutex m_lock;  // the manager, the code and the user fields
  Caster* m_manager = nullptr;
  LONG m_code = -1;
  InstrumentUltrasound::IUserFields* m_userFields = nullptr;
  std::atomic<bool> m_managed{false};
  HANDLE m_ready = nullptr;
  HANDLE m_stop = nullptr;
  std::mutex m_waiterLock;
  HANDLE m_waiter = nullptr;
};
