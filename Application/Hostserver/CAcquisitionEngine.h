// What the request handler asks of the acquisition hardware: the engine (contexts, rates, encoders,
// gates, curves, status and version); the focal laws go to the law writer (CLawWriter.h). Each
// operation answers 0 when it worked and 1 when a driver call failed.
#pragma once

#include "Application/Hostserver/RpcRecords.h"

namespace hostserver {

class CAcquisitionEngine {
 public:
  virtual ~CAcquisitionEngine() = default;
  virtual int Connect() = 0;
  virtual int StartAcquisition() = 0;
  virtual int StopAcquisition() = 0;
  virtual int GetStatus(Status& status) = 0;
  virtual int ApplyContext(OneContext& context) = 0;
  virtual int ApplyContexts(ContextArray& contexts) = 0;
  virtual int ApplyGeneral(GeneralConfig& general) = 0;
  virtual int ApplyEncoder(EncoderConfigV1& encoder) = 0;
  virtual int SetParameters(ParameterList& parameters) = 0;
  // Output i takes bit i of the mask; the state in force comes back in the mask.
  virtual int SetDigitalOutputs(uint32_t& mask) = 0;
  virtual int ResetEncoders(EncoderResetFlags& flags) = 0;
  virtual int ApplyGates(ChannelBlock& gates) = 0;
  virtual int ApplyCurve(CurveSetting& curve) = 0;
  virtual int ApplyCurveList(CurveList& curves) = 0;
  virtual int GetVersion(VersionInfo& version) = 0;
  virtual int SelectLaw(LawIndex& index) = 0;
  // The worst driver error since the last reset.
  virtual int GetErrorLevel() = 0;
};

}  // namespace hostserver
