// A simulated board with the phased-array module in slot 12, stand-ins for the board I/O library
// and the identification memory, and a caller of I/O controls that keeps what came back.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "Platform/Devices/CurrentBoard.h"
#include "Platform/Kernel/SystemRoot.h"
#include "Simulator/Bus/LocalBoard.h"
#include "Simulator/Mainboard/Mainboard.h"
#include "Simulator/Modules/PhasedArrayModule.h"
#include "System/Drivers/Arraycard/CPABoard.h"
#include "System/Drivers/Moduledriver/AcqProtocol.h"
#include "System/Drivers/Moduledriver/GeneralIoPort.h"

namespace arraycard_test {

// Lets tests drive a CPABoard without hardware. SimulatedBoard powers a simulated module and
// installs it as the current board for its own lifetime, and its register readers ask the model
// directly, so a call's effect can be checked apart from its reply. OpenedBoard builds and opens
// the driver over the two fakes; Call sends it a Record and returns a Reply. The fakes stay shared
// with the driver, so a test can change their fields or read what they recorded between calls.
class FakeGeneralIo final : public acqdriver::GeneralIoPort {
 public:
  bool pace = false;
  BYTE mode = 2;
  // Starts at neither 0 nor 1, so a test can tell whether SetSlowPace was called.
  BYTE slowPace = 0xEE;
  double limiter = 0, frequency = 0;
  int purges = 0;
  BYTE producers = 0;
  // Clock, pace, mode and single-pace calls are logged here in order; the other setters leave just
  // their last value or a count.
  std::vector<std::string> calls;

  bool Open() override { return true; }
  DWORD SetReferenceClock(BYTE kind) override {
    calls.push_back("clock " + std::to_string(kind));
    return 0;
  }
  DWORD EnablePace(BYTE on) override {
    pace = on != 0;
    calls.push_back(on ? "pace on" : "pace off");
    return 0;
  }
  bool GetEnablePace() override { return pace; }
  DWORD SelectPaceMode(BYTE m, BYTE source) override {
    mode = m;
    calls.push_back("mode " + std::to_string(m) + "," + std::to_string(source));
    return 0;
  }
  BYTE GetPaceMode() override { return mode; }
  DWORD SetPaceFrequency(double hz, double* applied) override {
    frequency = hz;
    if (applied) *applied = hz;
    return 0;
  }
  DWORD GetPaceFrequency(double* hz) override {
    *hz = frequency;
    return 0;
  }
  void SetPaceLimiter(double hz) override { limiter = hz; }
  DWORD GetPaceLimiter(double* hz) override {
    *hz = limiter;
    return 0;
  }
  DWORD EnableSlowMode(BYTE on) override { return 0; }
  void SetSlowPace(BYTE on) override { slowPace = on; }
  void GeneratePace() override { calls.push_back("single pace"); }
  void PurgeEncoderFifo() override { ++purges; }
  BYTE GetDataProducers() override { return producers; }
  DWORD GetGeneralIoStatus(BYTE* status) override {
    // Byte i holds i + 1, so the block runs from 1 to 140 and a shifted or shortened copy shows.
    for (DWORD i = 0; i < kGeneralIoStatusSize; ++i) status[i] = static_cast<BYTE>(i + 1);
    return 0;
  }
  DWORD GetGeneralIoControl(BYTE* control) override {
    std::memcpy(control, m_control, sizeof m_control);
    return 0;
  }
  DWORD SetGeneralIoControl(const BYTE* control, BYTE* applied) override {
    std::memcpy(m_control, control, sizeof m_control);
    return GetGeneralIoControl(applied);
  }
  DWORD GetGeneralIoConfig(BYTE* config) override {
    std::memcpy(config, m_config, sizeof m_config);
    return 0;
  }
  DWORD SetGeneralIoConfig(const BYTE* config, BYTE* applied) override {
    // A first byte above 5 is refused before anything is stored, so the previous configuration
    // stays and the applied block is not written.
    if (config[0] > 5) return 0x800B001A;
    std::memcpy(m_config, config, sizeof m_config);
    return GetGeneralIoConfig(applied);
  }

 private:
  BYTE m_control[kGeneralIoControlSize] = {};
  BYTE m_config[kGeneralIoConfigSize] = {};
};

// The module's identification: one board of the given type and revision, its board record with
// block A counting up from 0 and block B from 0x80.
class FakeIdentity final : public acqdriver::ModuleIdentityPort {
 public:
  BYTE module[kModuleInformationSize] = {};
  BYTE boards[2][kBoardInformationSize] = {};
  DWORD moduleResult = 0;

  explicit FakeIdentity(BYTE boardType = 1, WORD revision = 67) {
    WORD count = 1;
    // The count goes in as two bytes at offset 16, the type as one at 20 and the revision as two
    // at 22; the rest of the record stays zero.
    std::memcpy(module + 16, &count, 2);
    module[20] = boardType;
    std::memcpy(module + 22, &revision, 2);
    // Block A fills bytes 8 to 135 with 0 to 0x7F and block B bytes 136 to 263 with 0x80 to 0xFF,
    // so no value occurs in both. Board 1 stays all zero.
    for (int i = 0; i < 128; ++i) {
      boards[0][8 + i] = static_cast<BYTE>(i);
      boards[0][136 + i] = static_cast<BYTE>(0x80 + i);
    }
  }
  DWORD ReadModuleInfo(BYTE* record) override {
    std::memcpy(record, module, sizeof module);
    // The record is copied even when a test sets a failing result.
    return moduleResult;
  }
  DWORD ReadBoardInfo(unsigned board, BYTE* record) override {
    if (board >= 2) return 1;
    std::memcpy(record, boards[board], kBoardInformationSize);
    return 0;
  }
};

// Powers the main board with the module a profile names and makes it the current one.
class ProfileBoard {
 public:
  explicit ProfileBoard(const std::string& profile) {
    std::string path = m_root.path() + "/profile.txt";
    // The stream is a temporary, closed at the end of this statement, so the profile is complete
    // on disk before the board gets its path.
    std::ofstream(path) << profile;
    board = std::make_shared<sim::LocalBoard>(path);
    std::string error;
    EXPECT_TRUE(board->PowerOn(&error)) << error;
    platform::SetCurrentBoard(board);
  }
  ~ProfileBoard() {
    // The current board is cleared before power-off, so that lookups no longer find a board that
    // is going down.
    platform::SetCurrentBoard(nullptr);
    board->PowerOff();
  }
  // A copy's destructor would power off the board while the original still uses it.
  ProfileBoard(const ProfileBoard&) = delete;
  ProfileBoard& operator=(const ProfileBoard&) = delete;

  std::shared_ptr<sim::LocalBoard> board;

 private:
  platform::TemporaryRoot m_root;
};

// Powers the main board with the phased-array module plugged and makes it the current one.
class SimulatedBoard : public ProfileBoard {
 public:
  static constexpr DWORD kRegisterWindow = 0xD1000000;

  explicit SimulatedBoard(const std::string& extraProfile = {})
      : ProfileBoard("platform = Mainboard\nmodule = PhasedArray16x128\n" + extraProfile) {}
  sim::PhasedArrayModule& Module() { return *board->FindModel<sim::PhasedArrayModule>(); }
  sim::Mainboard& Mainboard() { return *board->FindModel<sim::Mainboard>(); }
  // Register window word, straight from the model.
  DWORD Reg(DWORD offset) { return Module().RegisterWord(offset); }
  DWORD ModuleWord(unsigned word) { return Reg(0x2000 + 4 * word); }
  // A context takes 64 bytes, or 16 words: word 3 of context 2 is at 0x4000 + 128 + 12 = 0x408C.
  DWORD ContextWord(unsigned context, unsigned word) { return Reg(0x4000 + 64 * context + 4 * word); }
  // Writes go through board memory at the window's address, not to the model directly as reads do.
  void WriteReg(DWORD offset, DWORD value) {
    board->WriteMemory(kRegisterWindow + offset, 4, value);
  }
};

// The readers check no bounds: offset plus width must lie within the output. The initial count of
// 0xFFFFFFFF shows when an entry never set it.
struct Reply {
  BOOL ok = FALSE;
  DWORD returned = 0xFFFFFFFF;
  std::vector<BYTE> out;
  DWORD Status() const { return Dword(0); }
  DWORD Dword(size_t offset) const {
    DWORD v = 0;
    std::memcpy(&v, out.data() + offset, 4);
    return v;
  }
  WORD Word(size_t offset) const {
    WORD v = 0;
    std::memcpy(&v, out.data() + offset, 2);
    return v;
  }
  BYTE Byte(size_t offset) const { return out[offset]; }
};

// One call of an I/O-control entry, given as `entry(in, inSize, out, outSize, &returned)`. The
// reply starts as 0xCC bytes, so that what the entry did not write shows.
template <class Entry>
Reply CallEntry(std::vector<BYTE> input, DWORD outSize, Entry entry) {
  Reply reply;
  reply.out.assign(outSize, 0xCC);
  // An empty input is passed as null with size 0. The output keeps its full size whatever count is
  // returned.
  reply.ok = entry(input.empty() ? nullptr : input.data(), static_cast<DWORD>(input.size()), reply.out.data(), outSize,
                   &reply.returned);
  return reply;
}

// Input records built field by field.
class Record {
 public:
  explicit Record(size_t size = 0) : m_bytes(size) {}
  template <typename T>
  Record& Set(size_t offset, T value) {
    // Grows the record with zeros as needed: a WORD 7 set at offset 2 of an empty record gives 00
    // 00 07 00. The value's type decides the width, so a plain int writes four bytes.
    if (m_bytes.size() < offset + sizeof(T)) m_bytes.resize(offset + sizeof(T));
    std::memcpy(m_bytes.data() + offset, &value, sizeof(T));
    return *this;
  }
  Record& Raw(const BYTE* data, size_t size) {
    m_bytes.assign(data, data + size);
    return *this;
  }
  // Cuts the record or pads it with zeros, for inputs of a chosen length.
  Record& Size(size_t size) {
    m_bytes.resize(size);
    return *this;
  }
  const std::vector<BYTE>& Bytes() const { return m_bytes; }

 private:
  std::vector<BYTE> m_bytes;
};

// An opened phased-array board on the simulated module, with a caller of its I/O controls.
class OpenedBoard {
 public:
  explicit OpenedBoard(std::shared_ptr<FakeIdentity> identity = std::make_shared<FakeIdentity>())
      : identity(std::move(identity)), board(std::make_unique<CPABoard>(io, this->identity)) {
    EXPECT_TRUE(board->Open());
  }

  Reply Call(DWORD code, const Record& in = Record(), DWORD outSize = kAcqLargestReply) {
    return CallEntry(in.Bytes(), outSize, [&](auto... a) { return board->IoControl(code, a...); });
  }
  template <typename T>
  static Record Of(const T& record) {
    const BYTE* bytes = reinterpret_cast<const BYTE*>(&record);
    return Record().Raw(bytes, sizeof record);
  }
  // Offset 4 skips the status word; the reply must hold the whole record from there.
  template <typename T>
  static T As(const Reply& reply, size_t offset = 4) {
    T record{};
    std::memcpy(&record, reply.out.data() + offset, sizeof record);
    return record;
  }

  // Declared before the board, so both fakes exist when its constructor receives them.
  std::shared_ptr<FakeGeneralIo> io = std::make_shared<FakeGeneralIo>();
  std::shared_ptr<FakeIdentity> identity;
  std::unique_ptr<CPABoard> board;
};

}  // namespace arraycard_test
