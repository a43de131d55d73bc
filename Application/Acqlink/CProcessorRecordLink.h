// The ultrasound engine's record questions answered by the C-scan processor, and the storage
// arrays the engine lays out handed to both processors.
#pragma once

#include "Application/Acqengine/UTAcquisitionSettings.h"

class CAScanDataProcessorUltrasound;
class CCScanDataProcessorUltrasound;

class CProcessorRecordLink : public CUTRecordLink {
 public:
  CProcessorRecordLink(CCScanDataProcessorUltrasound& cscans, CAScanDataProcessorUltrasound* ascans);

  void Amplitude(const BYTE* record, unsigned long context, int& state, long& amplitude) const override;
  void Thickness(const BYTE* record, unsigned long context, const acq::ThicknessSpec& spec, int& state,
                 long& thickness) const override;
  bool AlarmOutputState(const BYTE* record, BYTE output, bool& on) const override;
  void SetStorage(BYTE* cscans, BYTE* ascans, short* offsets) override;
  // Sizes both processors; a processor that cannot address the layout (the A-scan processor for a
  // group whose contexts differ in points or sample size) then gets no storage.
  void SetLayout(const UTSettings& settings, unsigned long columns, unsigned long rows) override;
  void SetGateReferences(const acq::GateReference (*references)[acq::kGatesPerContext], unsigned long contexts) override;
  bool AScansAddressed() const { return m_aScansAddressed; }
  bool CScansAddressed() const { return m_cScansAddressed; }

 private:
  CCScanDataProcessorUltrasound& m_cscans;
  CAScanDataProcessorUltrasound* m_ascans;
  bool m_aScansAddressed = true;
  bool m_cScansAddressed = true;
};
