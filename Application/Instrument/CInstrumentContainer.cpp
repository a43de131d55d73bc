#include "Application/Instrument/CInstrumentContainer.h"

#include "Application/Instrument/AlarmObjects.h"
#include "Application/Instrument/CAlarm.h"
#include "Application/Instrument/CAlarmOutput.h"
#include "Application/Instrument/CAnalogOutput.h"
#include "Application/Instrument/CDigitalInput.h"
#include "Application/Instrument/CDigitalOutput.h"
#include "Application/Instrument/CInterruptHandler.h"
#include "Application/Instrument/COutputsObject.h"
#include "Application/Instrument/CProbeDetection.h"
#include "Application/Instrument/CSpecimenManager.h"
#include "Application/Instrument/CUserMenu.h"
#include "Application/Instrument/InstrumentError.h"
#include "Application/Instrument/MechanicalObjects.h"
#include "Application/Instrument/UserFieldObjects.h"
#include "Platform/Com/ComObject.h"

namespace iu = InstrumentUltrasound;

namespace {

void Check(HRESULT hr) {
  if (FAILED(hr)) _com_issue_error(hr);
}

template <typename Interface, typename Class>
void ReleaseObject(Class*& object) {
  if (!object) return;
  static_cast<Interface*>(object)->Release();
  object = nullptr;
}

template <typename T>
void DeleteObject(T*& object) {
  delete object;
  object = nullptr;
}

template <typename Interface>
void GiveStored(Interface* stored, Interface** out) {
  if (!out) RaiseInstrumentError(E_POINTER);
  *out = stored;
  if (stored) stored->AddRef();
}

}  // namespace

CInstrumentContainer::CInstrumentContainer() : m_path(GetUnnamedFilename()) {
  m_overflowId = m_caster.RegisterEvent();
  m_resetPatchCompletedId = m_caster.RegisterEvent();
  m_patchChangedId = m_caster.RegisterEvent();
  m_loadSetupCompletedId = m_caster.RegisterEvent();
}

CInstrumentContainer::~CInstrumentContainer() {
  m_caster.UnregisterAll(m_overflowId);
  m_caster.UnregisterAll(m_resetPatchCompletedId);
  m_caster.UnregisterAll(m_patchChangedId);
  m_caster.UnregisterAll(m_loadSetupCompletedId);
  m_resetPatchStarted.Clear();
  m_refreshGui.Clear();
  if (m_document) {
    try {
      CloseInspectionFile();
    } catch (const _com_error&) {
      // A document that cannot close is still released.
    }
    m_document = nullptr;
  }
}

const CString& CInstrumentContainer::GetUnnamedFilename() {
  static const CString unnamed(u"Unnamed");
  return unnamed;
}

// ---- life cycle ------------------------------------------------------------------------------

bool CInstrumentContainer::CreateSpecimenManager() {
  if (!m_specimenManager) m_specimenManager = new CSpecimenManager();
  return true;
}

void CInstrumentContainer::CreateObjects() {
  if (!m_alarm && !CreateAlarm()) RaiseInstrumentError(E_UNEXPECTED);
  if (!m_analogOutput) CreateAnalogOutput();
  if (!m_alarmOutput && !CreateAlarmOutput()) RaiseInstrumentError(E_UNEXPECTED);
  if (!m_interrupts) m_interrupts = new CInterruptHandler();
  if (!m_digitalOutput) m_digitalOutput = new CDigitalOutput();
  if (!m_digitalInput && !CreateDigitalInput()) RaiseInstrumentError(E_UNEXPECTED);
  if (!m_specimenManager && !CreateSpecimenManager()) RaiseInstrumentError(E_UNEXPECTED);
  if (!m_userMenu && !CreateUserMenu()) RaiseInstrumentError(E_UNEXPECTED);
  if (!m_probeDetection) m_probeDetection = new CProbeDetection(m_interrupts);
  MakeOnce(m_alarms);
  MakeOnce(m_outputs);
  MakeOnce(m_analogOutputs);
  MakeOnce(m_mechanicalSettings);
  MakeOnce(m_userFields);
}

void CInstrumentContainer::ReleaseObjects() {
  DeleteObject(m_alarm);
  DeleteObject(m_analogOutput);
  DeleteObject(m_alarmOutput);
  DeleteObject(m_digitalInput);
  DeleteObject(m_digitalOutput);
  DeleteObject(m_specimenManager);
  DeleteObject(m_userMenu);
  DeleteObject(m_probeDetection);
  DeleteObject(m_interrupts);
  ReleaseObject<iu::IAlarms>(m_alarms);
  ReleaseObject<iu::IOutputs>(m_outputs);
  ReleaseObject<iu::IAnalogOutputs>(m_analogOutputs);
  ReleaseObject<iu::IMechanicalSettings>(m_mechanicalSettings);
  ReleaseObject<iu::IUserFields>(m_userFields);
}

bool CInstrumentContainer::Initialize(const SInstrumentContainerSettings& settings) {
  m_limits = settings.limits;
  if (!m_diagnostic.Initialize()) return false;
  if (m_diagnostic.InitializeHeartbeat(settings.heartbeatFirst, settings.heartbeatSecond, settings.heartbeatThird,
                                       kHeartbeatId, kHeartbeatMaximumDelay) != 0)
    return false;
  SetHxtiffFileVersion();
  if (!CreateInspectionFile(settings.mainWindow)) return false;
  UpdateInspectionFile();
  m_alarms->Initialize(m_alarm, &m_refreshGui);
  m_outputs->Initialize(m_alarmOutput, &m_refreshGui);
  m_analogOutputs->Initialize(m_analogOutput, &m_refreshGui);
  m_mechanicalSettings->Initialize(m_document);
  m_userFields->Initialize(m_document);
  return true;
}

bool CInstrumentContainer::CreateInspectionFile(const CWnd* mainWindow) {
  try {
    CloseInspectionFile();
    m_path = GetUnnamedFilename();
    IHXTIFF50Ptr document;
    const HRESULT hr = document.CreateInstance(CLSID_HXTIFF50, nullptr, CLSCTX_ALL);
    if (hr != S_OK) return false;
    if (!document) _com_issue_error(E_POINTER);
    Check(document->InitHXTIFF(GetAppFileVersion(), E_HXTIFF_MODE_MEMORY, static_cast<E_HXTIFF_FILE_TYPE>(m_fileType),
                               E_NOTIFY_ON_MODIFICATION, FALSE, FALSE));
    Check(document->SetMainWnd(const_cast<CWnd*>(mainWindow)));
    Check(document->CreateStandardTree());
    m_document = document;
    return true;
  } catch (const _com_error&) {
    return false;
  }
}

void CInstrumentContainer::CloseInspectionFile() {
  if (!m_document) return;
  IHXTIFF50Ptr closing = m_document;
  m_document = nullptr;
  Check(closing->CloseFile(FALSE));
}

void CInstrumentContainer::UpdateInspectionFile() {
  m_alarm->Initialize(m_document);
  m_analogOutput->Initialize(m_limits.analogOutputQuantity, m_document);
  m_alarmOutput->Initialize(m_limits.alarmOutputQuantity, m_document, m_alarm);
  m_specimenManager->Initialize(m_document);
  m_userMenu->Initialize(m_document);
  m_mechanicalSettings->Initialize(m_document);
  m_userFields->Initialize(m_document);
  m_digitalInput->Initialize(m_document);
}

void CInstrumentContainer::ValidInspectionFile() {
  if (!m_document) RaiseInstrumentError(E_POINTER);
  IPatchPtr patch = m_document->GetPatchPointerValue();
  if (patch->GetInspectionTypeValue() != eInspectionType_OneLineScan) return;
  IAxisPtr axis = patch->GetAxisValue(1);
  if (axis->GetPositioningValue() != eAxisPositioning_Off) Check(axis->SetPositioning(eAxisPositioning_Off));
}

void CInstrumentContainer::Uninitialize() {
  m_limits = SPlatformLimits{};
  if (m_diagnostic.UninitializeHeartbeat() == 0) m_diagnostic.Uninitialize();
  if (m_alarm) m_alarm->Uninitialize();
  if (m_analogOutput) m_analogOutput->Uninitialize();
  if (m_alarmOutput) m_alarmOutput->Uninitialize();
  if (m_specimenManager) m_specimenManager->Uninitialize();
  if (m_userMenu) m_userMenu->Uninitialize();
  if (m_digitalInput) m_digitalInput->Uninitialize();
  if (m_alarms) m_alarms->ClearAcquisition();
  if (m_mechanicalSettings) m_mechanicalSettings->Uninitialize();
  if (m_userFields) m_userFields->Uninitialize();
  if (!m_document) RaiseInstrumentError(E_POINTER);
  CloseInspectionFile();
}

// ---- setup document ----------------------------------------------------------------------

void CInstrumentContainer::SetInspectionFile(IHXTIFF50Ptr file) {
  // The held document given again stays open: closing it would empty the setup it carries.
  if (file != m_document) CloseInspectionFile();
  m_document = file;
  if (m_document) UpdateInspectionFile();
}

void CInstrumentContainer::SetInspectionFilePathAndFilename(const CString& path) {
  m_path = path.IsEmpty() ? GetUnnamedFilename() : path;
}

CString CInstrumentContainer::GetInspectionFileFilename() const {
  const int slash = m_path.ReverseFind(u'\\');
  return slash < 0 ? m_path : m_path.Mid(slash + 1);
}

uint32_t CInstrumentContainer::GetInspectionFileSetupPartSize() {
  if (!m_document) RaiseInstrumentError(E_POINTER);
  ULONG names = 0, large = 0, close = 0;
  Check(m_document->GetSize(&names, &large, &close, TRUE));
  return static_cast<uint32_t>(names + large + close);
}

// ---- automation and application interfaces -------------------------------------------------

void CInstrumentContainer::GetAlarms(iu::IAlarms** alarms) { GiveInterface(m_alarms, alarms); }
void CInstrumentContainer::GetOutputs(iu::IOutputs** outputs) { GiveInterface(m_outputs, outputs); }
void CInstrumentContainer::GetAnalogOutputs(iu::IAnalogOutputs** outputs) { GiveInterface(m_analogOutputs, outputs); }
void CInstrumentContainer::GetMechanicalSettings(iu::IMechanicalSettings** settings) {
  GiveInterface(m_mechanicalSettings, settings);
}

void CInstrumentContainer::SetStorageControl(iu::IStorageControl* control) {
  m_storageControl = control;
  if (!control) return;
  iu::IStorageControlExPtr extended;
  Check(control->QueryInterface(iu::IID_IStorageControlEx, reinterpret_cast<void**>(&extended)));
  if (!m_userFields) _com_issue_error(E_POINTER);
  iu::IUserFieldsPtr fields;
  Check(static_cast<iu::IUserFields*>(m_userFields)
            ->QueryInterface(iu::IID_IUserFields, reinterpret_cast<void**>(&fields)));
  Check(extended->put_UserFields(fields));
}

void CInstrumentContainer::SetViewGateWayInterface(iu::IViewGateWay* gateway) {
  if (m_mechanicalSettings) m_mechanicalSettings->SetViewGateWay(gateway);
}

void CInstrumentContainer::GetInspectionControl(iu::IInspectionControl** control) {
  GiveStored(m_inspectionControl, control);
}
void CInstrumentContainer::GetTessivorSettings(iu::ITessivorSettings** settings) { GiveStored(m_settings, settings); }
void CInstrumentContainer::GetReadings(iu::IReadings** readings) { GiveStored(m_readings, readings); }

void CInstrumentContainer::GetStorageControl(iu::IStorageControl** control) {
  if (!control) RaiseInstrumentError(E_POINTER);
  if (m_storageControl) {
    iu::IStorageControlExPtr extended;
    Check(m_storageControl->QueryInterface(iu::IID_IStorageControlEx, reinterpret_cast<void**>(&extended)));
    Check(extended->RegisterToLoadSetupCompleted(static_cast<long>(m_loadSetupCompletedId)));
  }
  GiveStored(m_storageControl, control);
}

// ---- engine and hardware -----------------------------------------------------------------

bool CInstrumentContainer::SetAcquisitionObject(CAcquisition* acquisition) {
  if (!acquisition) {
    m_acquisition = nullptr;
    if (m_alarms) m_alarms->SetAcquisition(nullptr);
    return true;
  }
  m_acquisition = acquisition;
  acquisition->InitializeStdEventCaster(&m_caster);
  acquisition->InitializeResetPatchStartedEvent(&m_resetPatchStarted);
  acquisition->InitializeResetPatchCompletedEvent(&m_resetPatchCompletedId);
  acquisition->InitializePatchChangedEvent(&m_patchChangedId);
  if (m_alarms) m_alarms->SetAcquisition(acquisition);
  return true;
}

void CInstrumentContainer::SetInterruptErrorCallback(InterruptErrorCallback callback) {
  if (m_interrupts) m_interrupts->SetErrorCallback(callback);
}
