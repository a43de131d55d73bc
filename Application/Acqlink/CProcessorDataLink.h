// The engine's data link served by a data processor: new cells go to the processor's data zone
// and, in acquisition order, to its data sequence.
#pragma once

#include "Application/Acqengine/CAcquisitionDataLink.h"

class CDataProcessor;

class CProcessorDataLink : public CAcquisitionDataLink {
 public:
  explicit CProcessorDataLink(CDataProcessor& processor);

  void SetNewDataPosition(const POINT& cell, bool publish) override;
  bool AddData(unsigned long cellNumber) override;
  // The run's cells go to the data zone under one taking of its lock, then to the sequence.
  bool AddDataRun(unsigned long firstCell, unsigned long run, unsigned long columns) override;
  void ResetDataPositions() override;
  POINT GetPatchLastPointInBuffer() override;
  void SetWrapAroundValidationState(bool scan, bool index) override;
  unsigned long RegisterClient() override;
  void UnregisterClient(unsigned long client) override;
  Zone GetNewZone(unsigned long client) override;
  Zone GetFullZone(unsigned long client) override;
  void SetDataArrayDimensions(unsigned long columns, unsigned long rows) override;

 private:
  CDataProcessor& m_processor;
};
