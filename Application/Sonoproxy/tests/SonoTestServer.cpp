// The stand-in server program. Pausing and resuming the inspection fires AcquisitionPaused and
// AcquisitionStarted; loading a setup fires LoadSetupStarted, LoadSetupReady and
// LoadSetupCompleted in that order; saving data fires the application's TessivorClosing (the
// stand-in's way to say that it closes). The program ends once its last object is released.
#include <string>

#include "Platform/Com/ComObject.h"
#include "Platform/Com/ConnectionPoint.h"
#include "Platform/Com/tests/Remote/ServeUntilReleased.h"
#include "Platform/Win32.h"
#include "SonoTestServer.h"

namespace {

using namespace InstrumentUltrasound;

// Declared early because the storage object points back to the control, while the control's class
// holds the storage object.
class ControlStandIn;

// Keeps only a paused flag and reports each change of it through its connection point.
class InspectionStandIn : public platform::ComObjectRoot,
                          public platform::ConnectionPointContainer<InspectionStandIn>,
                          public IInspectionControl {
 public:
  BEGIN_COM_MAP(InspectionStandIn)
    COM_INTERFACE_ENTRY(IInspectionControl)
    COM_INTERFACE_ENTRY(IConnectionPointContainer)
  END_COM_MAP()
  BEGIN_CONNECTION_POINT_MAP(InspectionStandIn)
    CONNECTION_POINT_MEMBER(m_events)
  END_CONNECTION_POINT_MAP()

  STDMETHODIMP PauseResume() override {
    // The flag flips before the event is chosen, so the first call on a new object fires
    // AcquisitionPaused and the second AcquisitionStarted.
    m_paused = !m_paused;
    m_events.Fire<IInspectionControlEvents>([&](IInspectionControlEvents* sink) {
      if (m_paused)
        sink->AcquisitionPaused();
      else
        sink->AcquisitionStarted();
    });
    return S_OK;
  }
  STDMETHODIMP ClearAll() override { return S_OK; }
  // Stopping while paused succeeds without an event. Going through PauseResume blindly would start
  // the acquisition again; StartAcquisition is guarded the same way.
  STDMETHODIMP StopAcquisition() override { return m_paused ? S_OK : PauseResume(); }
  STDMETHODIMP StartAcquisition() override { return m_paused ? PauseResume() : S_OK; }
  STDMETHODIMP GetEncoderPositions(DOUBLE* scan, DOUBLE* index) override {
    // Both pointers are checked before either is written, so a failing call leaves no half-filled
    // pair.
    if (!scan || !index) return E_POINTER;
    *scan = 0.125;
    *index = -0.5;
    return S_OK;
  }
  STDMETHODIMP GetInspectionType(EInspectionType* type) override {
    if (!type) return E_POINTER;
    *type = HelicoidalScan;
    return S_OK;
  }

 private:
  platform::ConnectionPoint m_events{this, IID_IInspectionControlEvents};
  bool m_paused = false;
};

// Stores the names it is given and plays the load events; no file is opened or written.
class StorageStandIn : public platform::ComObjectRoot,
                       public platform::ConnectionPointContainer<StorageStandIn>,
                       public IStorageControl {
 public:
  BEGIN_COM_MAP(StorageStandIn)
    COM_INTERFACE_ENTRY(IStorageControl)
    COM_INTERFACE_ENTRY(IConnectionPointContainer)
  END_COM_MAP()
  BEGIN_CONNECTION_POINT_MAP(StorageStandIn)
    CONNECTION_POINT_MEMBER(m_events)
  END_CONNECTION_POINT_MAP()

  STDMETHODIMP SaveData() override;
  STDMETHODIMP LoadSetup(BSTR name) override {
    // A null BSTR counts as an empty string: SysStringLen gives 0 for it, and the literal spares
    // assign a null pointer. Taking the length from the BSTR also keeps embedded null characters.
    m_setup.assign(name ? name : u"", SysStringLen(name));
    m_events.Fire<IStorageControlEvents>([&](IStorageControlEvents* sink) { sink->LoadSetupStarted(name); });
    m_events.Fire<IStorageControlEvents>([&](IStorageControlEvents* sink) { sink->LoadSetupReady(); });
    m_events.Fire<IStorageControlEvents>([&](IStorageControlEvents* sink) { sink->LoadSetupCompleted(); });
    return S_OK;
  }
  STDMETHODIMP get_OutputFileName(BSTR* name) override {
    if (!name) return E_POINTER;
    *name = SysAllocString(m_template.c_str());
    // The string is a fresh allocation that the caller must free with SysFreeString; the stored
    // template stays with this object.
    return S_OK;
  }
  STDMETHODIMP put_OutputFileName(BSTR name) override {
    m_template.assign(name ? name : u"", SysStringLen(name));
    return S_OK;
  }
  STDMETHODIMP get_UserFields(IUserFields** fields) override {
    if (fields) *fields = nullptr;
    return E_POINTER;
  }
  STDMETHODIMP get_SetupFileName(BSTR* name) override {
    if (!name) return E_POINTER;
    *name = SysAllocString(m_setup.c_str());
    return S_OK;
  }
  STDMETHODIMP RequestManageLoadSetupCompleted() override { return S_OK; }
  STDMETHODIMP RequestUnmanageLoadSetupCompleted() override { return S_OK; }
  STDMETHODIMP ExtensionInitOnLoadSetupIsCompleted() override { return S_OK; }

  // Not a counted reference. The control already holds one on the storage, and a counted pointer
  // back would form a cycle that keeps both alive.
  ControlStandIn* control = nullptr;

 private:
  platform::ConnectionPoint m_events{this, IID_IStorageControlEvents};
  std::u16string m_template = u"Data####";
  std::u16string m_setup;
};

// The root object a client creates. It owns the inspection and storage objects and hands out their
// interfaces; the other getters answer E_NOTIMPL.
class ControlStandIn : public platform::ComObjectRoot,
                       public platform::ComCoClass<ControlStandIn, &CLSID_ControlUltrasoundStandIn>,
                       public platform::ConnectionPointContainer<ControlStandIn>,
                       public IControlUltrasound {
 public:
  BEGIN_COM_MAP(ControlStandIn)
    COM_INTERFACE_ENTRY(IControlUltrasound)
    COM_INTERFACE_ENTRY(IControl)
    COM_INTERFACE_ENTRY(IConnectionPointContainer)
  END_COM_MAP()
  BEGIN_CONNECTION_POINT_MAP(ControlStandIn)
    CONNECTION_POINT_MEMBER(m_events)
  END_CONNECTION_POINT_MAP()

  HRESULT FinalConstruct() {
    // Each step runs only if the one before succeeded, so after a failure the later pointers are
    // still null. FinalRelease therefore tests both before using them.
    HRESULT hr = platform::CreateComObject(&m_inspection);
    if (SUCCEEDED(hr)) hr = platform::CreateComObject(&m_storage);
    if (SUCCEEDED(hr)) m_storage->control = this;
    return hr;
  }
  void FinalRelease() {
    if (m_storage) {
      // A client may hold the storage longer than the control, so the back pointer is cleared
      // before the control gives up its reference. SaveData then finds null and not a destroyed
      // object.
      m_storage->control = nullptr;
      m_storage->Release();
    }
    if (m_inspection) m_inspection->Release();
  }

  // Public so that the storage object can trigger it: the event belongs to the control's
  // connection point, not to the storage's.
  void Closing() {
    m_events.Fire<IControlUltrasoundEvents>([](IControlUltrasoundEvents* sink) { sink->TessivorClosing(); });
  }

  STDMETHODIMP get_Alarms(IAlarms** value) override { return None(value); }
  STDMETHODIMP get_Outputs(IOutputs** value) override { return None(value); }
  STDMETHODIMP get_AnalogOutputs(IAnalogOutputs** value) override { return None(value); }
  STDMETHODIMP get_InspectionControl(IInspectionControl** value) override {
    if (!value) return E_POINTER;
    // QueryInterface adds the reference that the client later releases; the control's own
    // reference is untouched.
    return m_inspection->QueryInterface(IID_IInspectionControl, reinterpret_cast<void**>(value));
  }
  STDMETHODIMP get_StorageControl(IStorageControl** value) override {
    if (!value) return E_POINTER;
    return m_storage->QueryInterface(IID_IStorageControl, reinterpret_cast<void**>(value));
  }
  STDMETHODIMP get_MechanicalSettings(IMechanicalSettings** value) override { return None(value); }
  STDMETHODIMP get_TessivorSettings(ITessivorSettings** value) override { return None(value); }
  STDMETHODIMP get_NetworkSettings(INetworkSettings** value) override { return None(value); }
  STDMETHODIMP get_Readings(IReadings** value) override { return None(value); }
  STDMETHODIMP get_DataAccess(IDataAccess** value) override { return None(value); }
  STDMETHODIMP get_UltrasoundSettings(IUltrasoundSettings** value) override { return None(value); }

 private:
  // Sets the output to null before failing, so a caller or a proxy never sees an uninitialised
  // interface pointer.
  template <typename T>
  static HRESULT None(T** value) {
    if (!value) return E_POINTER;
    *value = nullptr;
    return E_NOTIMPL;
  }

  platform::ConnectionPoint m_events{this, IID_IControlUltrasoundEvents};
  platform::ComObject<InspectionStandIn>* m_inspection = nullptr;
  platform::ComObject<StorageStandIn>* m_storage = nullptr;
};

// Defined after ControlStandIn because calling Closing needs the complete class. Without a control
// it still succeeds and fires nothing.
STDMETHODIMP StorageStandIn::SaveData() {
  if (control) control->Closing();
  return S_OK;
}

}  // namespace

OBJECT_ENTRY_AUTO(CLSID_ControlUltrasoundStandIn, ControlStandIn);

// With REGCLS_MULTIPLEUSE one running program can serve several creation requests.
int WINAPI WinMain(HINSTANCE, HINSTANCE, LPWSTR, int) { return com_test::ServeUntilReleased(REGCLS_MULTIPLEUSE); }
