// A main board powered in this process with the DSP link open on it, program images written
// into the system root, and what the link said on the debug channel.
#pragma once

#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <vector>

#include "Platform/Kernel/DebugOutput.h"
#include "Platform/Kernel/Text.h"
#include "Simulator/Dsp/DspProgramImage.h"
#include "System/Boardio/Boardio.h"
#include "System/Boardservices/tests/PoweredBoard.h"
#include "System/Dspmailbox/Dspmailbox.h"

namespace dsp_test {

inline std::string UtImage(bool intelHex = true, uint32_t version = sim::kUltrasoundProgramVersion,
                           sim::DspProgramKind kind = sim::DspProgramKind::Ultrasound) {
  std::vector<uint16_t> words = sim::BuildDspBootWords({kind, version}, 200);
  return intelHex ? sim::FormatIntelHex(words) : sim::FormatSRecords(words);
}

class DspLink {
 public:
  explicit DspLink(const std::string& settings = {}) : m_board(settings) {
    platform::SetDebugOutputSink(
        [](LPCWSTR text, void* context) {
          auto* self = static_cast<DspLink*>(context);
          std::lock_guard lock(self->m_debugLock);
          self->m_debug.push_back(platform::ToUtf8(text));
        },
        this);
    DrvGeneralIoInit(nullptr);
  }
  ~DspLink() {
    while (m_opens-- > 0) DspmailboxDeInit();
    DrvGeneralIoDeInit();
    platform::SetDebugOutputSink(nullptr, nullptr);
  }

  bool Open() {
    bool opened = DspmailboxInit(nullptr) == 1;
    if (opened) ++m_opens;
    return opened;
  }
  void Close() {
    if (m_opens > 0) --m_opens;
    DspmailboxDeInit();
  }

  // Writes an image below "\Storage Card" and gives its path on the instrument.
  std::u16string Image(const std::string& name, const std::string& text) {
    std::filesystem::path folder = std::filesystem::path(m_board.Root()) / "Storage Card";
    std::filesystem::create_directories(folder);
    std::ofstream(folder / name, std::ios::binary) << text;
    return u"\\Storage Card\\" + platform::FromUtf8(name);
  }

  std::vector<std::string> Debug() {
    std::lock_guard lock(m_debugLock);
    return m_debug;
  }

  testing_board::PoweredBoard& Board() { return m_board; }
  sim::DspProgram& Dsp() { return m_board.Model().Dsp(); }
  sim::DspBridge& Bridge() { return m_board.Model().Bridge(); }
  uint32_t RamWord(uint32_t offset) {
    uint32_t value;
    std::memcpy(&value, Bridge().DspRam()->Data() + offset, 4);
    return value;
  }
  // The message the host last left in the mailbox, as words.
  std::vector<uint32_t> LastMessage() {
    uint32_t length = RamWord(kDspMailboxBuffer);
    std::vector<uint32_t> words(length / 4);
    std::memcpy(words.data(), Bridge().DspRam()->Data() + kDspMailboxBuffer, words.size() * 4);
    return words;
  }

 private:
  testing_board::PoweredBoard m_board;
  int m_opens = 0;
  std::mutex m_debugLock;
  std::vector<std::string> m_debug;
};

}  // namespace dsp_test
