// The board model of the device host's tests: a scratch register, a digital input moved by a
// control, an interrupt doorbell and a bus master that fills a DMA buffer.
#include "Simulator/DeviceHost/tests/HostTestModel.h"

#include <chrono>
#include <thread>
#include <vector>

#include "Simulator/Bus/LocalBoard.h"

namespace {

using namespace host_test;

class HostTestPlatform final : public sim::DeviceModel {
 public:
  explicit HostTestPlatform(sim::LocalBoard& board) : m_board(board) {
    board.Memory().MapRegisters(kRegisters, 0x100,
                                sim::RegisterHandlers{[this](uint32_t offset, unsigned) { return Read(offset); },
                                                      [this](uint32_t offset, unsigned, uint32_t value) {
                                                        Write(offset, value);
                                                      }});
    board.Controls().Register(
        "test.din0", "digital input 0 of the test platform (0 or 1)",
        [this](std::string_view value, std::string* error) {
          if (value != "0" && value != "1") {
            *error = "test.din0 takes 0 or 1";
            return false;
          }
          m_input = value == "1";
          return true;
        },
        [this] { return std::string(m_input ? "1" : "0"); });
  }

 private:
  uint32_t Read(uint32_t offset) {
    switch (offset) {
      case kScratch: return m_scratch;
      case kDigitalInputs: return m_input ? 1 : 0;
      case kDmaAddress: return m_dma;
      case kDmaFirstWord: {
        uint32_t word = 0xFFFFFFFF;
        m_board.Memory().CopyOut(m_dma, &word, sizeof word);
        return word;
      }
      case kPowerOffRead:
        // A device that switches the board off while its caller still waits for the answer, as
        // the keyboard controller's shutdown does; the pause leaves the host time to act first.
        m_board.RequestPower(sim::PowerRequest::PowerOff);
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        return kPowerOffAnswer;
      default: return 0;
    }
  }
  void Write(uint32_t offset, uint32_t value) {
    switch (offset) {
      case kScratch: m_scratch = value; break;
      case kRaise: m_board.RaiseInterrupt(value); break;
      case kDmaAddress: m_dma = value; break;
      case kDmaFill: {
        std::vector<uint8_t> data(value);
        for (uint32_t i = 0; i < value; ++i) data[i] = FillByte(i);
        if (m_board.Memory().CopyIn(m_dma, data.data(), value)) m_board.RaiseInterrupt(kDmaLine);
        break;
      }
      default: break;
    }
  }

  sim::LocalBoard& m_board;
  uint32_t m_scratch = 0;
  uint32_t m_dma = 0;
  bool m_input = false;
};

sim::ModelRegistration g_registration("HostTestPlatform", [](sim::LocalBoard& board) {
  return std::make_unique<HostTestPlatform>(board);
});

}  // namespace
