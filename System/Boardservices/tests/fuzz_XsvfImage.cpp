// CPLD images are outside input: whatever they hold, the player reads only the bytes it is
// given, keeps its vectors in bounds and ends with a known code.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "System/Boardservices/XsvfPlayer.h"

namespace {

// Lines with a TDO that follows TDI, so that comparisons go both ways; waits cost nothing.
class LoopbackLines final : public cpld::JtagLines {
 public:
  void SetTms(bool) override {}
  void SetTdi(bool level) override { m_tdi = level; }
  void SetTck(bool) override {}
  bool Tdo() override { return m_tdi; }
  void Wait(uint32_t) override {}

 private:
  bool m_tdi = false;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  LoopbackLines lines;
  uint32_t last = 0;
  int result = cpld::PlayXsvf(data, size, lines, [&last](uint32_t percent) {
    if (percent > 100 || percent < last) std::abort();
    last = percent;
  });
  if (result < 0 || result > cpld::eEndOfFile || result == 1) std::abort();
  return 0;
}
