// The focal-law writer of the phased-array board family: the laws a PC sends, the law count, the
// dynamic FIFOs and the text command channel, through the I/O controls of the acquisition driver.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Application/Hostserver/CIoControlSender.h"
#include "Application/Hostserver/EngineOperations.h"
#include "Application/Hostserver/RpcRecords.h"

namespace hostserver {

// Where a law's own settings travel in its record: the first two shorts are the filter kind and
// the filter value, the first word after them the pulser voltage code, the second one the pulse
// rate in hertz (0 keeps the rate in force).
class CLawWriter {
 public:
  // `operations`, the engine's, set the rate; without them the rate is left as it is.
  explicit CLawWriter(CIoControlSender& sender, CEngineOperations* operations = nullptr)
      : m_sender(sender), m_operations(operations) {}
  virtual ~CLawWriter() = default;
  CLawWriter(const CLawWriter&) = delete;
  CLawWriter& operator=(const CLawWriter&) = delete;

  // Each operation answers 0 when it worked and 1 when it did not.
  // Reads the phased-array information.
  virtual int Initialize();
  // The law's context made to exist, its filter, voltage, elements and rate written, and the
  // elements and the filter the module took read back into the record; the module then fires it.
  int WriteLaw(FocalLaw& law, int32_t firstWord);
  // The number of laws is the module's context count; 0 when it cannot be read.
  int GetLawCount();
  // A table goes only into a FIFO the writer has and only when it fits: this family has none.
  virtual int WriteDynFifo(DynFifo& fifo);
  // Fills the reply's text and status for a text command.
  int SendCommand(const std::string& command, CommandReply& reply);

  // The dynamic FIFOs: how many, and how many 16-bit words each holds.
  uint32_t GetFifoCount() const { return m_fifoCount; }
  uint32_t GetFifoWords() const { return m_fifoWords; }

 protected:
  // The family's own step of the FIFO load; nothing on this family.
  virtual void FifoHook() {}
  CIoControlSender& m_sender;
  CEngineOperations* m_operations;
  uint32_t m_fifoCount = 0;
  uint32_t m_fifoWords = 0;

 private:
  bool ReadInformation(std::vector<uint8_t>& information);
  // The phased-array information as the driver answered it, status word included.
  std::vector<uint8_t> m_information;
};

}  // namespace hostserver
