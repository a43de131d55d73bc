// One I/O control from fuzzer bytes, for the drivers' fuzz targets. The first eight bytes choose
// the code, an optional request header and its sub-unit, and the buffer lengths; the rest is the
// input. Buffers are exactly as long as stated, so that a read or write past them is caught.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/Devices/CurrentBoard.h"
#include "Platform/Kernel/SystemRoot.h"
#include "Simulator/Bus/LocalBoard.h"
#include "System/Drivers/Moduledriver/AcqProtocol.h"
#include "System/Drivers/Moduledriver/AcqRequest.h"
#include "System/Drivers/Moduledriver/CAcqBoard.h"
#include "System/Drivers/Moduledriver/GeneralIoPort.h"
#include "System/Drivers/Moduledriver/tests/SubUnitRequest.h"

namespace acqdriver {

// The module's identification memories as a fresh board answers them: read over the bus once,
// then handed out again, so that opening a driver for each input costs no bus traffic. No I/O
// control changes what a freshly powered board holds there.
class RecordedIdentity : public ModuleIdentityPort {
 public:
  DWORD ReadModuleInfo(BYTE* record) override {
    if (!m_module) {
      m_module.emplace();
      m_moduleStatus = Source().ReadModuleInfo(m_module->data());
    }
    std::memcpy(record, m_module->data(), m_module->size());
    return m_moduleStatus;
  }
  DWORD ReadBoardInfo(unsigned board, BYTE* record) override {
    if (board >= m_boards.size()) return Source().ReadBoardInfo(board, record);
    if (!m_boards[board]) {
      m_boards[board].emplace();
      m_boardStatus[board] = Source().ReadBoardInfo(board, m_boards[board]->data());
    }
    std::memcpy(record, m_boards[board]->data(), m_boards[board]->size());
    return m_boardStatus[board];
  }
  BYTE ReadPlatformType() override {
    if (!m_platform) m_platform = Source().ReadPlatformType();
    return *m_platform;
  }

 private:
  ModuleIdentityPort& Source() {
    if (!m_source) m_source = MakeModuleIdentityPort();
    return *m_source;
  }
  std::shared_ptr<ModuleIdentityPort> m_source;
  std::optional<std::array<BYTE, kModuleInformationSize>> m_module;
  DWORD m_moduleStatus = 0;
  std::array<std::optional<std::array<BYTE, kBoardInformationSize>>, 2> m_boards;
  std::array<DWORD, 2> m_boardStatus{};
  std::optional<BYTE> m_platform;
};

// The driver of one module on a board of the simulator, both made afresh for each input in a
// root of their own: what an earlier input left on the board or in the driver never changes what
// an input does, so that every saved input reproduces alone.
template <class Device>
class FuzzBench {
 public:
  explicit FuzzBench(const char* profile) : m_profile(profile) {}
  ~FuzzBench() { Close(); }

  Device& Fresh() {
    Close();
    m_root = std::make_unique<platform::TemporaryRoot>();
    const std::string path = m_root->path() + "/profile.txt";
    std::ofstream(path) << m_profile;
    m_board = std::make_shared<sim::LocalBoard>(path);
    m_board->PowerOn();
    platform::SetCurrentBoard(m_board);
    m_device = std::make_unique<Device>(nullptr, m_identity);
    m_device->Open();
    return *m_device;
  }

 private:
  void Close() {
    m_device.reset();
    platform::SetCurrentBoard(nullptr);
    if (m_board) m_board->PowerOff();
    m_board.reset();
    m_root.reset();
  }

  std::string m_profile;
  std::shared_ptr<RecordedIdentity> m_identity = std::make_shared<RecordedIdentity>();
  std::unique_ptr<platform::TemporaryRoot> m_root;
  std::shared_ptr<sim::LocalBoard> m_board;
  std::unique_ptr<Device> m_device;
};

// The buffers of one call for a code already chosen from the first bytes.
inline void FuzzIoControlBuffers(CAcqBoard& board, DWORD code, const uint8_t* data, size_t size) {
  bool header = data[3] & 1;
  WORD subUnit = data[3] >> 1;
  DWORD outSize = (data[4] | data[5] << 8) % 2200;
  DWORD inLimit = data[6] | data[7] << 8;
  std::vector<BYTE> record(data + 8, data + size);
  std::vector<BYTE> input = header ? ForSubUnit(subUnit, record) : record;
  if (input.size() > inLimit) input.resize(inLimit);
  std::vector<BYTE> output(outSize);
  DWORD returned = 0;
  board.IoControl(code, input.empty() ? nullptr : input.data(), static_cast<DWORD>(input.size()),
                  output.empty() ? nullptr : output.data(), outSize, &returned);
}

inline void FuzzIoControl(CAcqBoard& board, const uint8_t* data, size_t size) {
  if (size < 8) return;
  static const DWORD families[4] = {0x80020000, 0x800E0000, 0x800A0000, 0x80020000};
  DWORD code = families[data[0] & 3] | ((data[1] | data[2] << 8) & 0xFFF);
  if ((data[0] & 0xC0) == 0xC0) std::memcpy(&code, data + 1, 3), code |= 0x80000000;
  FuzzIoControlBuffers(board, code, data, size);
}

}  // namespace acqdriver
