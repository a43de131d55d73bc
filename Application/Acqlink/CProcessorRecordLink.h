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

 private:
  CCScanDataProcessorUltrasound& m_cscans;
  CAScanDataProcessorUltrasound* m_ascans;
};
