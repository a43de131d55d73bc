#include "Application/Instrument/CInstrumentContainerUltrasound.h"

#include "Application/Acqengine/CUTAcquisition.h"
#include "Application/Instrument/AlarmObjects.h"
#include "Application/Instrument/CAlarmOutputUltrasound.h"
#include "Application/Instrument/CAlarmUltrasound.h"
#include "Application/Instrument/CAnalogOutputUltrasound.h"
#include "Application/Instrument/CDigitalInput.h"
#include "Application/Instrument/CSpecimenManagerUltrasound.h"
#include "Application/Instrument/CUserMenu.h"
#include "Application/Instrument/DataAccessObject.h"
#include "Application/Instrument/InstrumentError.h"
#include "Application/Instrument/UltrasoundSettingsObjects.h"
#include "Application/Signalworks/CAScanDataProcessorUltrasound.h"
#include "Application/Signalworks/CCScanDataProcessorUltrasound.h"
#include "Platform/Com/ComObject.h"

namespace iu = InstrumentUltrasound;

namespace {

void Check(HRESULT hr) {
  if (FAILED(hr)) _com_issue_error(hr);
}

}  // namespace

CInstrumentContainerUltrasound::CInstrumentContainerUltrasound() {
  m_dataGroupChangedId = m_caster.RegisterEvent();
  m_groupChangedId = m_caster.RegisterEvent();
  m_probeChangedId = m_caster.RegisterEvent();
  m_fileType = E_HXTIFF_FILE_TYPE_UT;
}

CInstrumentContainerUltrasound::~CInstrumentContainerUltrasound() {
  m_groupChangeStarted.Clear();
  delete m_aScans;
  delete m_cScans;
}

// ---- objects -------------------------------------------------------------------------------

bool CInstrumentContainerUltrasound::CreateAlarm() {
  if (!m_alarm) m_alarm = new CAlarmUltrasound();
  return true;
}

bool CInstrumentContainerUltrasound::CreateAlarmOutput() {
  if (!m_alarmOutput) m_alarmOutput = new CAlarmOutputUltrasound();
  return true;
}

bool CInstrumentContainerUltrasound::CreateAnalogOutput() {
  if (!m_analogOutput) m_analogOutput = new CAnalogOutputUltrasound();
  return true;
}

bool CInstrumentContainerUltrasound::CreateDigitalInput() {
  if (m_digitalInputUltrasound) return true;
  if (!m_interrupts || !m_digitalOutput) return false;
  m_digitalInputUltrasound = new CDigitalInputUltrasound(m_interrupts, m_digitalOutput);
  m_digitalInput = m_digitalInputUltrasound;
  return true;
}

bool CInstrumentContainerUltrasound::CreateSpecimenManager() {
  if (m_specimenManagerUltrasound) return true;
  m_specimenManagerUltrasound = new CSpecimenManagerUltrasound();
  m_specimenManager = m_specimenManagerUltrasound;
  return true;
}

bool CInstrumentContainerUltrasound::CreateUserMenu() {
  if (m_userMenuUltrasound) return true;
  m_userMenuUltrasound = new CUserMenuUltrasound();
  m_userMenu = m_userMenuUltrasound;
  return true;
}

void CInstrumentContainerUltrasound::CreateObjects() {
  CInstrumentContainer::CreateObjects();
  MakeOnce(m_ultrasoundSettings);
  MakeOnce(m_dataAccess);
  if (!m_aScans) m_aScans = new CAScanDataProcessorUltrasound();
  if (!m_cScans) m_cScans = new CCScanDataProcessorUltrasound();
}

void CInstrumentContainerUltrasound::ReleaseObjects() {
  if (m_ultrasoundSettings) static_cast<iu::IUltrasoundSettings*>(m_ultrasoundSettings)->Release();
  m_ultrasoundSettings = nullptr;
  if (m_dataAccess) {
    // A client may keep the object past the container's events.
    m_dataAccess->UnadviseEvents();
    static_cast<iu::IDataAccess*>(m_dataAccess)->Release();
  }
  m_dataAccess = nullptr;
  delete m_specimenManagerUltrasound;
  m_specimenManagerUltrasound = nullptr;
  m_specimenManager = nullptr;
  delete m_userMenuUltrasound;
  m_userMenuUltrasound = nullptr;
  m_userMenu = nullptr;
  delete m_digitalInputUltrasound;
  m_digitalInputUltrasound = nullptr;
  m_digitalInput = nullptr;
  CInstrumentContainer::ReleaseObjects();
}

void CInstrumentContainerUltrasound::GetUltrasoundSettings(iu::IUltrasoundSettings** settings) {
  GiveInterface(m_ultrasoundSettings, settings);
}

void CInstrumentContainerUltrasound::GetDataAccess(iu::IDataAccess** access) {
  if (!access) RaiseInstrumentError(E_POINTER);
  if (m_dataAccess) {
    m_dataAccess->AdviseOverflowEvent(&m_caster, m_overflowId);
    m_dataAccess->AdviseResetPatchEvents(&m_resetPatchStarted, &m_caster, m_resetPatchCompletedId);
    m_dataAccess->AdvisePatchChangedEvent(&m_caster, m_patchChangedId);
    m_dataAccess->AdviseDataGroupChangedEvent(&m_caster, m_dataGroupChangedId);
    m_dataAccess->AdviseGroupChangeStartedEvent(&m_groupChangeStarted);
    m_dataAccess->AdviseGroupChangedEvent(&m_caster, m_groupChangedId);
    m_dataAccess->AdviseProbeChangedEvent(&m_caster, m_probeChangedId);
  }
  GiveInterface(m_dataAccess, access);
}

// ---- life cycle ----------------------------------------------------------------------------

bool CInstrumentContainerUltrasound::Initialize(const SInstrumentContainerSettings& settings) {
  if (!CInstrumentContainer::Initialize(settings)) return false;
  InitializeAScanDataProcessor(settings);
  return InitializeCScanDataProcessor(settings);
}

void CInstrumentContainerUltrasound::InitializeAScanDataProcessor(const SInstrumentContainerSettings& settings) {
  m_aScans->SetDataPercentLimit(settings.limits.aScanDataPercentLimit);
}

bool CInstrumentContainerUltrasound::InitializeCScanDataProcessor(const SInstrumentContainerSettings& settings) {
  m_cScans->SetDataPercentLimit(settings.limits.cScanDataPercentLimit);
  // A size or quantity the processor refuses fails the start-up rather than escaping it.
  bool size = false;
  bool quantity = false;
  try {
    size = m_cScans->SetCScanRAWDataGateDataSize(settings.limits.cScanRawGateDataSize);
  } catch (const _com_error&) {
  }
  try {
    quantity = m_cScans->SetCScanRAWDataGateQuantity(settings.limits.cScanRawGateQuantity);
  } catch (const _com_error&) {
  }
  return size && quantity;
}

void CInstrumentContainerUltrasound::UpdateInspectionFile() {
  CInstrumentContainer::UpdateInspectionFile();
  m_ultrasoundSettings->Initialize(m_document);
  m_dataAccess->Initialize(m_document, m_cScans);
}

void CInstrumentContainerUltrasound::Uninitialize() {
  if (m_ultrasoundSettings) m_ultrasoundSettings->Uninitialize();
  if (m_dataAccess) m_dataAccess->Uninitialize();
  CInstrumentContainer::Uninitialize();
}

void CInstrumentContainerUltrasound::ValidInspectionFile() {
  CInstrumentContainer::ValidInspectionFile();
  ISetupPtr setup = m_document->GetSetupGroupValue();
  const ULONG groups = setup->GetGroupUTQtyValue();
  for (ULONG g = 0; g < groups; ++g) {
    IGroupUTPtr group = setup->GetGroupUTValue(g);
    const ULONG contexts = group->GetContextQtyValue();
    for (ULONG c = 0; c < contexts; ++c) {
      IVqdUT_TCGPtr tcg = group->GetContextValue(c)->GetTCGGroupValue();
      if (tcg->GetActivePointQtyValue() < 1) Check(tcg->InitWithFileOrDefault());
    }
  }
  for (ULONG g = 0; g < groups; ++g) {
    IBScanViewPtr view = m_document->GetUTViewPointerValue(g)->GetBScanViewValue(0);
    if (view->GetCompRatioValue() < 1.0) Check(view->SetCompRatio(1.0));
  }
}

// ---- events and engine ---------------------------------------------------------------------

void CInstrumentContainerUltrasound::FireGroupChangedEvent(const uint32_t& group) {
  if (m_dataAccess) m_dataAccess->UpdatePositionInformation();
  m_caster.Fire(m_groupChangedId, group, 0);
}

bool CInstrumentContainerUltrasound::SetUTAcquisitionObject(CUTAcquisition* acquisition) {
  if (!SetAcquisitionObject(acquisition)) return false;
  if (acquisition) acquisition->InitializeDataGroupChangedEvent(&m_dataGroupChangedId);
  return true;
}
