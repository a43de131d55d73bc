// The one object through which the application reaches the instrument: it owns the setup
// document in memory, the instrument objects over the hardware, the automation objects that
// remote clients reach, the instrument's events and the diagnostic client with its heartbeat.
//
// The application drives it in this order: construct, CreateObjects, the interface setters,
// Initialize, SetAcquisitionObject, ... , SetAcquisitionObject(nullptr), Uninitialize,
// ReleaseObjects, destroy. The destructor neither uninitialises nor releases the objects.
#pragma once

#include <cstdint>

#include "Application/Acqengine/CAcquisition.h"
#include "Application/Foundation/Dialogkit/CDiagnosticInterface.h"
#include "Application/Foundation/Events/CAsyncEvent.h"
#include "Application/Foundation/Events/CMultiCastEvent.h"
#include "Application/Instrument/InstrumentError.h"
#include "Hxtiff.h"
#include "InstrumentUltrasound.h"
#include "Platform/Com/ComObject.h"
#include "Platform/Kernel/CString.h"

class CAlarm;
class CAlarmOutput;
class CAnalogOutput;
class CDigitalInput;
class CDigitalOutput;
class CSpecimenManager;
class CUserMenu;
class CProbeDetection;
class CInterruptHandler;
class CWnd;
class CAlarms;
class COutputsObject;
class CAnalogOutputsObject;
class CMechanicalSettings;
class CUserFields;

class CInstrumentContainer {
 public:
  using Caster = CAsyncEvent<unsigned int, long>;
  using MultiCast = CMultiCastEvent<unsigned int, long>;
  using InterruptErrorCallback = void (*)(DWORD sysintr, const WCHAR* text, DWORD code);

  // What the platform the application runs on offers.
  struct SPlatformLimits {
    uint32_t alarmOutputQuantity = 0;
    uint32_t analogOutputQuantity = 0;
    uint32_t aScanDataPercentLimit = 0;
    uint32_t cScanDataPercentLimit = 0;
    uint32_t cScanRawGateDataSize = 0;
    uint32_t cScanRawGateQuantity = 0;
  };
  struct SInstrumentContainerSettings {
    SPlatformLimits limits;
    const CWnd* mainWindow = nullptr;
    // Passed unchanged to the heartbeat of the diagnostic client.
    CString heartbeatFirst;
    CString heartbeatSecond;
    CString heartbeatThird;
  };

  static constexpr unsigned char kHeartbeatId = 124;
  static constexpr unsigned long kHeartbeatMaximumDelay = 12000;

  CInstrumentContainer();
  virtual ~CInstrumentContainer();
  CInstrumentContainer(const CInstrumentContainer&) = delete;
  CInstrumentContainer& operator=(const CInstrumentContainer&) = delete;

  virtual void SetHxtiffFileVersion() = 0;
  virtual uint32_t GetAppFileVersion() = 0;
  virtual bool Initialize(const SInstrumentContainerSettings& settings);
  virtual void UpdateInspectionFile();
  virtual void Uninitialize();
  virtual void CreateObjects();
  virtual void ReleaseObjects();
  virtual void ValidInspectionFile();
  virtual bool CreateAlarm() = 0;
  virtual bool CreateAlarmOutput() = 0;
  virtual bool CreateAnalogOutput() = 0;
  virtual bool CreateDigitalInput() = 0;
  virtual bool CreateSpecimenManager();
  virtual bool CreateUserMenu() = 0;

  // Setup document.
  const IHXTIFF50Ptr& GetInspectionFile() const { return m_document; }
  void SetInspectionFile(IHXTIFF50Ptr file);
  int32_t GetInspectionFileType() const { return m_fileType; }
  static const CString& GetUnnamedFilename();
  void SetInspectionFilePathAndFilename(const CString& path);
  const CString& GetInspectionFilePathAndFilename() const { return m_path; }
  CString GetInspectionFileFilename() const;
  uint32_t GetInspectionFileSetupPartSize();

  // Instrument objects; null before CreateObjects.
  CAlarm* GetAlarm() const { return m_alarm; }
  CAlarmOutput* GetAlarmOutput() const { return m_alarmOutput; }
  CAnalogOutput* GetAnalogOutput() const { return m_analogOutput; }
  CDigitalInput* GetDigitalInput() const { return m_digitalInput; }
  CDigitalOutput* GetDigitalOutput() const { return m_digitalOutput; }
  CSpecimenManager* GetSpecimenManager() const { return m_specimenManager; }
  CUserMenu* GetUserMenu() const { return m_userMenu; }
  CProbeDetection* GetProbeDetection() const { return m_probeDetection; }

  // Automation objects with one added reference; null before CreateObjects.
  void GetAlarms(InstrumentUltrasound::IAlarms** alarms);
  void GetOutputs(InstrumentUltrasound::IOutputs** outputs);
  void GetAnalogOutputs(InstrumentUltrasound::IAnalogOutputs** outputs);
  void GetMechanicalSettings(InstrumentUltrasound::IMechanicalSettings** settings);

  // The application's interfaces, neither counted nor released while stored.
  void SetInspectionControl(InstrumentUltrasound::IInspectionControl* control) { m_inspectionControl = control; }
  void SetStorageControl(InstrumentUltrasound::IStorageControl* control);
  void SetTessivorSettings(InstrumentUltrasound::ITessivorSettings* settings) { m_settings = settings; }
  void SetReadings(InstrumentUltrasound::IReadings* readings) { m_readings = readings; }
  void SetViewGateWayInterface(InstrumentUltrasound::IViewGateWay* gateway);
  void GetInspectionControl(InstrumentUltrasound::IInspectionControl** control);
  void GetStorageControl(InstrumentUltrasound::IStorageControl** control);
  void GetTessivorSettings(InstrumentUltrasound::ITessivorSettings** settings);
  void GetReadings(InstrumentUltrasound::IReadings** readings);

  // Events.
  Caster& GetStdAsynchrnousEventManager() { return m_caster; }
  MultiCast& GetRefreshGUIEventHandler() { return m_refreshGui; }
  void FireOverflowEvent() { m_caster.Fire(m_overflowId, 0, 0); }
  void FirePatchChangedEvent() { m_caster.Fire(m_patchChangedId, 0, 0); }
  void FireLoadSetupCompletedEvent() { m_caster.Fire(m_loadSetupCompletedId, 0, 0); }
  // Accepted and kept nowhere: no dead-thread notification passes through the container.
  void RegisterToDeadThreadEvent(IEventHandler<CThreadStatus::SThreadInformations, long>*) {}

  bool SetAcquisitionObject(CAcquisition* acquisition);
  CAcquisition* GetAcquisitionObject() const { return m_acquisition; }

  void SetInterruptErrorCallback(InterruptErrorCallback callback);
  CHeartbeatInterface* GetHeartbeatInterface() { return m_diagnostic.GetHeartbeatInterface(); }
  const SPlatformLimits& GetPlatformLimits() const { return m_limits; }

 protected:
  // Closes the held document without saving and makes a new one in memory with its standard
  // tree; false when any step fails.
  bool CreateInspectionFile(const CWnd* mainWindow);
  void CloseInspectionFile();
  // The object's interface with one added reference; E_POINTER without an out-parameter.
  template <typename Class, typename Interface>
  static void GiveInterface(Class* object, Interface** out) {
    if (!out) RaiseInstrumentError(E_POINTER);
    *out = object ? static_cast<Interface*>(object) : nullptr;
    if (*out) (*out)->AddRef();
  }
  // Makes an automation object of this library in process, holding its one reference; a failed
  // creation raises its code.
  template <typename Class>
  static void MakeOnce(Class*& object) {
    if (object) return;
    platform::ComObject<Class>* made = nullptr;
    const HRESULT hr = platform::CreateComObject(&made);
    if (FAILED(hr)) RaiseInstrumentError(hr);
    object = made;
  }

  Caster m_caster;
  unsigned long m_overflowId = 0;
  unsigned long m_resetPatchCompletedId = 0;
  unsigned long m_patchChangedId = 0;
  unsigned long m_loadSetupCompletedId = 0;
  MultiCast m_resetPatchStarted;
  MultiCast m_refreshGui;
  CAcquisition* m_acquisition = nullptr;

  CAlarm* m_alarm = nullptr;
  CAlarmOutput* m_alarmOutput = nullptr;
  CAnalogOutput* m_analogOutput = nullptr;
  CDigitalInput* m_digitalInput = nullptr;
  CDigitalOutput* m_digitalOutput = nullptr;
  CSpecimenManager* m_specimenManager = nullptr;
  CUserMenu* m_userMenu = nullptr;
  CProbeDetection* m_probeDetection = nullptr;

  CDiagnosticInterface m_diagnostic;

  InstrumentUltrasound::IInspectionControl* m_inspectionControl = nullptr;
  InstrumentUltrasound::IStorageControl* m_storageControl = nullptr;
  InstrumentUltrasound::ITessivorSettings* m_settings = nullptr;
  InstrumentUltrasound::IReadings* m_readings = nullptr;

  IHXTIFF50Ptr m_document;
  CString m_path;
  int32_t m_fileType = -1;
  CInterruptHandler* m_interrupts = nullptr;
  SPlatformLimits m_limits;

  CAlarms* m_alarms = nullptr;
  COutputsObject* m_outputs = nullptr;
  CAnalogOutputsObject* m_analogOutputs = nullptr;
  CMechanicalSettings* m_mechanicalSettings = nullptr;
  CUserFields* m_userFields = nullptr;
};
