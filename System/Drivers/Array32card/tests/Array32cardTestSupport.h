// A simulated board with the 32-channel module in slot 12, a stand-in for its identification
// memory and the platform type, and a caller of I/O controls on a driver context.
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
#include "Simulator/Modules/Array32Module.h"
#include "System/Drivers/Array32card/CPA32DriverContext.h"
#include "System/Drivers/Arraycard/tests/ArraycardTestSupport.h"

namespace array32card_test {

using arraycard_test::CallEntry;
using arraycard_test::FakeGeneralIo;
using arraycard_test::ProfileBoard;
using arraycard_test::Record;
using arraycard_test::Reply;

// The module record of a 32-channel module: board 0 of kind 10, boards 1-3 of kind 11, the
// variant byte, and board record 0 with table 1 counting up from 0 and table 2 from 0x80.
class FakeIdentity32 final : public acqdriver::ModuleIdentityPort {
 public:
  BYTE module[kModuleInformationSize] = {};
  BYTE boards[4][kBoardInformationSize] = {};
  DWORD moduleResult = 0;
  BYTE platformType = 4;

  explicit FakeIdentity32(BYTE variant = 6, BYTE platform = 4) : platformType(platform) {
    WORD count = 4;
    std::memcpy(module + 16, &count, 2);
    for (int b = 0; b < 4; ++b) module[20 + 56 * b] = b == 0 ? 10 : 11;
    module[58] = variant;
    for (int i = 0; i < 128; ++i) {
      boards[0][8 + i] = static_cast<BYTE>(i);
      boards[0][136 + i] = static_cast<BYTE>(0x80 + i);
    }
  }
  DWORD ReadModuleInfo(BYTE* record) override {
    std::memcpy(record, module, sizeof module);
    return moduleResult;
  }
  DWORD ReadBoardInfo(unsigned board, BYTE* record) override {
    if (board >= 4) return 1;
    std::memcpy(record, boards[board], kBoardInformationSize);
    return 0;
  }
  BYTE ReadPlatformType() override { return platformType; }
};

// Powers the main board with the 32-channel module plugged and makes it the current one.
class SimulatedBoard32 : public ProfileBoard {
 public:
  static constexpr DWORD kBar1 = 0xD1000000;

  explicit SimulatedBoard32(const std::string& extraProfile = {})
      : ProfileBoard("platform = Mainboard\nmodule = PhasedArray32\nplatform.type = 4\n" + extraProfile) {}
  sim::Array32Module& Module() { return *board->FindModel<sim::Array32Module>(); }
  DWORD General(DWORD offset) { return Module().GeneralWord(offset); }
  DWORD Context(unsigned context, unsigned word) { return Module().ContextWord(context, word); }
  DWORD Bank(unsigned bank, DWORD offset) { return Module().BankWord(bank, offset); }
  DWORD Beam(unsigned bank, unsigned beam, DWORD offset) { return Bank(bank, 0x40000 + 96 * beam + offset); }
  void Write(DWORD offset, DWORD value) { board->WriteMemory(kBar1 + offset, 4, value); }

};

// A driver context on the simulated board, opened, with a caller of its I/O controls.
class Array32Fixture : public ::testing::Test {
 protected:
  explicit Array32Fixture(const std::string& profile = {}, BYTE variant = 6, BYTE platform = 4)
      : sim(profile), identity(std::make_shared<FakeIdentity32>(variant, platform)) {}
  void SetUp() override {
    device = std::make_unique<CPA32DriverContext>(io, identity);
    ASSERT_TRUE(device->Open());
  }

  Reply Call(DWORD code, const Record& in = Record(), DWORD outSize = kAcqLargestReply) {
    return CallEntry(in.Bytes(), outSize, [&](auto... a) { return device->IoControl(code, a...); });
  }
  DWORD Status(DWORD code, const Record& in = Record()) { return Call(code, in).Status(); }
  static Record Range(WORD first, WORD last) { return Record().Set<WORD>(0, first).Set<WORD>(2, last); }
  static Record Context(WORD context) { return Record().Set<WORD>(0, context); }

  SimulatedBoard32 sim;
  std::shared_ptr<FakeGeneralIo> io = std::make_shared<FakeGeneralIo>();
  std::shared_ptr<FakeIdentity32> identity;
  std::unique_ptr<CPA32DriverContext> device;
};

}  // namespace array32card_test
