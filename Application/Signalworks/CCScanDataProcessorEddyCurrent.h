// The eddy-current C-scan processor as the eddy-current engine needs it: a data processor whose
// data zone and data sequence publish the cells the engine writes, sized to the engine's patch.
// Its readers keep no open requests of their own, so nothing is dropped when the patch changes.
#pragma once

#include "Application/Signalworks/CDataProcessor.h"

class CCScanDataProcessorEddyCurrent : public CDataProcessor {
 public:
  CCScanDataProcessorEddyCurrent() = default;
  ~CCScanDataProcessorEddyCurrent() override = default;

 protected:
  void ClearRequest() override;
};
