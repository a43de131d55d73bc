// The ultrasound form of the instrument container, the one the application runs: it adds the
// group and probe events, the ultrasound settings and data access objects, and the A-scan and
// C-scan data processors that the application hands to its acquisition engine.
#pragma once

#include "Application/Instrument/CInstrumentContainer.h"

class CAScanDataProcessorUltrasound;
class CCScanDataProcessorUltrasound;
class CDigitalInputUltrasound;
class CSpecimenManagerUltrasound;
class CUserMenuUltrasound;
class CUltrasoundSettings;
class CDataAccessUltrasound;
class CUTAcquisition;

class CInstrumentContainerUltrasound : public CInstrumentContainer {
 public:
  static constexpr uint32_t kFileVersion = 0x01080004;

  CInstrumentContainerUltrasound();
  ~CInstrumentContainerUltrasound() override;

  void SetHxtiffFileVersion() override { m_fileVersion = kFileVersion; }
  uint32_t GetAppFileVersion() override { return m_fileVersion; }
  bool Initialize(const SInstrumentContainerSettings& settings) override;
  void UpdateInspectionFile() override;
  void Uninitialize() override;
  void CreateObjects() override;
  void ReleaseObjects() override;
  void ValidInspectionFile() override;
  bool CreateAlarm() override;
  bool CreateAlarmOutput() override;
  bool CreateAnalogOutput() override;
  bool CreateDigitalInput() override;
  bool CreateSpecimenManager() override;
  bool CreateUserMenu() override;

  CAScanDataProcessorUltrasound* GetAScanDataProcessor() const { return m_aScans; }
  CCScanDataProcessorUltrasound* GetCScanDataProcessor() const { return m_cScans; }
  void GetUltrasoundSettings(InstrumentUltrasound::IUltrasoundSettings** settings);
  // Registers the data access object's handlers first; E_POINTER without an out-parameter.
  void GetDataAccess(InstrumentUltrasound::IDataAccess** access);

  void FireDataGroupChangedEvent() { m_caster.Fire(m_dataGroupChangedId, 0, 0); }
  // Synchronous: every handler has run when it returns.
  void FireGroupChangeStartedEvent(const uint32_t& group) { m_groupChangeStarted.Fire(group, 0); }
  // The data access object's positions are rebuilt before the event is posted.
  void FireGroupChangedEvent(const uint32_t& group);
  void FireProbeChangedEvent(const uint32_t& group) { m_caster.Fire(m_probeChangedId, group, 0); }

  bool SetUTAcquisitionObject(CUTAcquisition* acquisition);

 private:
  void InitializeAScanDataProcessor(const SInstrumentContainerSettings& settings);
  bool InitializeCScanDataProcessor(const SInstrumentContainerSettings& settings);

  unsigned long m_dataGroupChangedId = 0;
  unsigned long m_groupChangedId = 0;
  unsigned long m_probeChangedId = 0;
  MultiCast m_groupChangeStarted;
  uint32_t m_fileVersion = 0;
  CAScanDataProcessorUltrasound* m_aScans = nullptr;
  CCScanDataProcessorUltrasound* m_cScans = nullptr;
  CDigitalInputUltrasound* m_digitalInputUltrasound = nullptr;
  CSpecimenManagerUltrasound* m_specimenManagerUltrasound = nullptr;
  CUserMenuUltrasound* m_userMenuUltrasound = nullptr;
  CUltrasoundSettings* m_ultrasoundSettings = nullptr;
  CDataAccessUltrasound* m_dataAccess = nullptr;
};
