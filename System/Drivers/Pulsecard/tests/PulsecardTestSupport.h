// A simulated main board with the conventional UT module in slot 12, the board object opened on
// it with a stand-in for the board I/O library, and requests with or without the sub-unit header.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "Platform/Devices/CurrentBoard.h"
#include "Platform/Kernel/SystemRoot.h"
#include "Simulator/Bus/LocalBoard.h"
#include "Simulator/Modules/ConventionalUtModule.h"
#include "System/Drivers/Arraycard/tests/ArraycardTestSupport.h"
#include "System/Drivers/Moduledriver/AcqRequest.h"
#include "System/Drivers/Moduledriver/tests/SubUnitRequest.h"
#include "System/Drivers/Pulsecard/CUTBoard.h"

namespace pulsecard_test {

using arraycard_test::CallEntry;
using arraycard_test::FakeGeneralIo;
using arraycard_test::ProfileBoard;
using arraycard_test::Record;
using arraycard_test::Reply;

class UtBoard : public ProfileBoard {
 public:
  static constexpr DWORD kRegisterWindow = 0xD1000000;

  // The extra text is appended after two newline-terminated lines, so it starts on a line of its
  // own and must follow the same "key = value" form.
  explicit UtBoard(const std::string& extraProfile = {})
      : ProfileBoard("platform = Mainboard\nmodule = ConventionalUt\n" + extraProfile) {}
  sim::ConventionalUtModule& Module() { return *board->FindModel<sim::ConventionalUtModule>(); }
  DWORD Context(unsigned subUnit, unsigned context, unsigned word) {
    return Module().ContextWord(subUnit, context, word);
  }
  DWORD Field(unsigned subUnit, unsigned context, unsigned word, unsigned shift, unsigned width) {
    // Shifting a 32-bit 1 by 32 is undefined, so full width gets its own mask. With word 0x1234,
    // shift 8 and width 4, the mask is 0xF and the result is 0x2.
    DWORD mask = width >= 32 ? 0xFFFFFFFFu : (1u << width) - 1;
    return (Context(subUnit, context, word) >> shift) & mask;
  }
  DWORD Control(unsigned subUnit, unsigned word) { return Module().SubUnitWord(subUnit, word); }

};

using acqdriver::ForSubUnit;

// The board object opened on the simulated module.
class UtFixture {
 public:
  // A failed open does not throw or assert here; the result is kept in opened for the test to
  // check.
  explicit UtFixture(const std::string& profile = {}) : sim(profile) {
    device = std::make_unique<CUTBoard>(io, nullptr);
    opened = device->OpenDevice();
  }
  Reply Call(DWORD code, const std::vector<BYTE>& in, DWORD outSize, WORD subUnit = 0) {
    // Zero means no header: the bytes go out unchanged, so sub-unit 0 cannot be named explicitly
    // through this argument.
    std::vector<BYTE> input = subUnit ? ForSubUnit(subUnit, in) : in;
    return CallEntry(input, outSize, [&](auto... a) { return device->IoControl(code, a...); });
  }
  Reply Call(DWORD code, const Record& in, DWORD outSize, WORD subUnit = 0) {
    return Call(code, in.Bytes(), outSize, subUnit);
  }

  // Declaration order matters: sim is built before the device is opened and, as members are
  // destroyed in reverse, outlives both device and io.
  UtBoard sim;
  std::shared_ptr<FakeGeneralIo> io = std::make_shared<FakeGeneralIo>();
  std::unique_ptr<CUTBoard> device;
  bool opened = false;
};

}  // namespace pulsecard_test
