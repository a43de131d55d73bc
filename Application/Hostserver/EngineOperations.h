// The parts of the acquisition engines that every board family shares: the status block, the
// encoder set-up through the general-IO block of the driver, and the rate check after a
// configuration.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "Application/Hostserver/CIoControlSender.h"
#include "Application/Hostserver/RpcRecords.h"

namespace hostserver {

// The 72 bytes of encoder and pace settings that follow the status word of the general-IO block.
using EncoderBlock = std::array<uint8_t, 72>;

// Writes the record's encoder settings into the block (what the record does not set is kept).
void WriteEncoderBlock(const EncoderConfigV1& record, EncoderBlock& block);
// Reads the block back into the record.
void ReadEncoderBlock(const EncoderBlock& block, EncoderConfigV1& record);

class CEngineOperations {
 public:
  // `platformClass` 1 allows the higher pulse rates.
  CEngineOperations(CIoControlSender& sender, CServerGeneralIo& generalIo, int platformClass);

  uint32_t GetConfigurationCounter() const { return m_counter; }
  // A configuration that changes the set-up.
  void CountConfiguration() { ++m_counter; }
  int GetPlatformClass() const { return m_platformClass; }
  // The context count; false when the driver cannot say.
  bool ContextCount(uint16_t& count);
  // The data per pulse of the contexts in use, at least 1 (from a fresh context count and size
  // query); nullopt when the sizes cannot be read.
  std::optional<uint64_t> DataPerPulse();
  // The current pulse repetition rate (the pace limiter's when it is in use).
  double CurrentRate();
  // Fills the status block; 1 when a driver call failed.
  int FillStatus(Status& status);
  // The encoder set-up; 1 when a driver call failed.
  int ApplyEncoder(EncoderConfigV1& record);
  // Lowers the rate to what the acquired data per pulse allows; answers the rate in force.
  double CheckRate();
  // Writes the record's values to the channels from its first one, as many as the contexts after
  // it allow; the values in force come back. 1 when a driver call failed.
  int SetParameters(ParameterList& parameters);
  // Sets the rate in hertz; answers the rate then in force, or nullopt when the driver refused.
  std::optional<double> SetRate(double hertz);

 private:
  std::optional<uint64_t> PerPulse(uint16_t count);

  CIoControlSender& m_sender;
  CServerGeneralIo& m_generalIo;
  int m_platformClass;
  uint32_t m_counter = 0;
};

}  // namespace hostserver
