// The manager's port, PCI and memory commands on the simulated main board with a phased-array
// module: what they read is what the board's configuration space and the module's registers hold.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "Application/Remoteconsole/CRemoteCommandInterpreter.h"
#include "Application/Remoteconsole/tests/RemoteconsoleTestSupport.h"
#include "Platform/Devices/CurrentBoard.h"
#include "Platform/Devices/PhysicalWindow.h"
#include "Platform/Kernel/DeviceIo.h"
#include "Platform/Kernel/Files.h"
#include "Simulator/Dsp/DspProgramImage.h"
#include "Simulator/Mainboard/Mainboard.h"
#include "Simulator/Mainboard/VideoHardware.h"
#include "Simulator/Modules/EddyCurrentBoard.h"
#include "Simulator/Modules/PhasedArrayModule.h"
#include "Simulator/TestSupport/MainboardProfile.h"
#include "System/Dspmailbox/Dspmailbox.h"
#include "System/Videochip/Videochip.h"

namespace {

using remoteconsole_test::Narrow;
using remoteconsole_test::Wide;

class ManagerCommandsOnBoardTest : public ::testing::Test {
 protected:
  explicit ManagerCommandsOnBoardTest(const char* module = "PhasedArray16x128") : module(module) {}
  void SetUp() override {
    board = sim::testing::MainboardFromProfile(root, "module = " + module + "\neeprom.module0 = current\n");
    std::string error;
    ASSERT_TRUE(board->PowerOn(&error)) << error;
    platform::SetCurrentBoard(board);
  }
  void TearDown() override {
    platform::SetCurrentBoard(nullptr);
    board->PowerOff();
  }
  std::string Run(const std::string& line) { return Narrow(interpreter.RunCommand(Wide(line), true)); }
  std::string Hex(uint32_t value) {
    char text[16];
    std::snprintf(text, sizeof text, "%X", value);
    return text;
  }

  platform::TemporaryRoot root;
  std::string module;
  std::shared_ptr<sim::LocalBoard> board;
  remoteconsole::CRemoteCommandInterpreter interpreter;
};

TEST_F(ManagerCommandsOnBoardTest, GetBaseAddressReadsTheFirstThreeBarsOfTheSlot) {
  // The DSP bridge decodes a window of its own: a reading of nothing would not show here.
  const uint32_t bridgeWindow = board->Pci().ReadConfig(0, sim::kDspBridgeSlot, 0, 0x10, 4);
  ASSERT_NE(bridgeWindow, 0u);
  ASSERT_NE(bridgeWindow, 0xFFFFFFFFu);
  for (unsigned slot : {sim::kDspBridgeSlot, sim::kCompanionSlot, 0u}) {
    SCOPED_TRACE(slot);
    const std::string expected = "0, " + Hex(board->Pci().ReadConfig(0, slot, 0, 0x10, 4)) + ", " +
                                 Hex(board->Pci().ReadConfig(0, slot, 0, 0x14, 4)) + ", " +
                                 Hex(board->Pci().ReadConfig(0, slot, 0, 0x18, 4));
    EXPECT_EQ(Run("GetBaseAddress " + std::to_string(slot)), expected);
  }
  EXPECT_EQ(Run("GetBaseAddress 32"), "0, 0, 0, 0");
}

TEST_F(ManagerCommandsOnBoardTest, PortCommandsReachTheBoardsPorts) {
  const unsigned slot = sim::kDspBridgeSlot;
  // The configuration address by SetIoRegister, its data by GetIoRegister: the vendor and device.
  EXPECT_EQ(Run("SetIoRegister 0xCF8, " + std::to_string(0x80000000u | (slot << 11)) + ", 4"), "0");
  EXPECT_EQ(Run("GetIoRegister 0xCFC, 4"), "0," + Hex(board->Pci().ReadConfig(0, slot, 0, 0, 4)));
  EXPECT_EQ(Run("GetIoRegister 0xCFC, 2"), "0," + Hex(board->Pci().ReadConfig(0, slot, 0, 0, 2)));
  EXPECT_EQ(Run("SetIoRegister 0xCF8, 0, 3"), "2147549183");
  EXPECT_EQ(Run("GetIoRegister 0xCFC, 3"), "");
}

// The module's identification memory on the ACCESS.bus: layout version 8 at byte 2; nothing
// answers at 0xA4.
TEST_F(ManagerCommandsOnBoardTest, AccessBusCommandsReadTheMemoriesOnTheBus) {
  EXPECT_EQ(Run("GetAccessBus 0xA0,2,2"), "0, 8");
  EXPECT_EQ(Run("GetAccessBus 0xA4,0,2"), "1, 0");
  EXPECT_EQ(Run("SetAccessBus 0xA4,0,1,2"), "1");
  EXPECT_EQ(Run("GetAccessBus 0xA0,2,2"), "0, 8") << "the bus is usable after a failure";
}

// The module's registers: its identification word at 0x2000, a word that keeps what is written
// at 0x2010.
TEST_F(ManagerCommandsOnBoardTest, MemoryCommandsWorkInTheMappedRange) {
  const std::string id = Hex(sim::PhasedArrayModule::kIdentification);
  const struct {
    const char* line;
    std::string reply;
  } steps[] = {
      {"UnmapMemory", "2147549183"},  // nothing mapped
      {"GetRegister 0, 4", "2147549183,0"},
      {"MapMemory 0xD1002001, 256", "87"},  // the board maps in 256-byte units
      {"MapMemory 0xD1002000, 256", "0"},
      {"GetRegister 0, 4", "0," + id},
      {"GetRegister 0, 3", "2147549183"},
      {"GetRegister 0xFD, 4", "2147549183,0"},  // past the range's end
      {"SetRegister 0x10,0x12345678,4", "0"},
      {"GetRegister 0x12, 2", "0,1234"},
      {"GetRegister 0x10, 1", "0,78"},
      {"GetRegister 0x10,4", "0,12345678"},
      {"SetRegister 0x10, 1, 3", "2147549183"},
      {"SetRegisterMask 0x10,0xFF,0xAB,4", "0"},
      {"GetRegister 0x10, 4", "0,123456AB"},
      {"GetMemory 0x10, 4", "0,AB,56,34,12"},
      {"GetMemory 0x10,0x100", "2147549183"},
      // A hexadecimal argument must follow its comma without a blank: " 0x10" reads as 0.
      {"GetRegister 4, 0x10", "2147549183"},
      {"GetMemory 0x10, 0x100", "0"},
      {"GetMemory 0, 99999999", "2147549183"},
      {"GetData 0, 4, 2", "0,0x" + std::string(id.size(), '?')},  // filled in below
      {"GetData 0x10, 2, 3", "0,0x56ab,0x56ab,0x56ab"},
      {"GetData 0, 3, 1", "2147549183"},
      {"UnmapMemory", "0"},
      {"GetRegister 0, 4", "2147549183,0"},
  };
  for (const auto& step : steps) {
    std::string expected = step.reply;
    if (std::string(step.line) == "GetData 0, 4, 2") {
      char text[32];
      std::snprintf(text, sizeof text, "0,0x%x,0x%x", sim::PhasedArrayModule::kIdentification,
                    sim::PhasedArrayModule::kIdentification);
      expected = text;
    }
    EXPECT_EQ(Run(step.line), expected) << step.line;
  }
}

// The overlay as the capture path needs it: the display controller's video input word, the window,
// the colour key.
TEST_F(ManagerCommandsOnBoardTest, InitVIPStartsTheOverlayAndItsInputPort) {
  GXVideoInit();
  sim::VideoHardware& video = board->FindModel<sim::Mainboard>()->Video();
  EXPECT_EQ(Run("InitVIP"), "0");
  EXPECT_EQ(video.DisplayController(0x328), 0x3FFF00CAu);
  GXVideoRelease();
}

// The acquisition FPGA's image by DMA, forced: the loader's own code comes back (4: no such file,
// 10: not an image of ours).
TEST_F(ManagerCommandsOnBoardTest, LoadFPGACodeRepliesTheLoadersCode) {
  EXPECT_EQ(Run("LoadFPGACode \"\\Temp\\missing.bit\""), "4");
  std::ofstream(root.path() + "/Temp/junk.bit", std::ios::binary) << "not an image";
  EXPECT_EQ(Run("LoadFPGACode \"\\Temp\\junk.bit\""), "10");
}

// "0" once the DSP took the program, "1" when it did not.
TEST_F(ManagerCommandsOnBoardTest, LoadDSPCodeBootsTheDsp) {
  ASSERT_EQ(DspmailboxInit(nullptr), 1);
  std::ofstream(root.path() + "/Temp/dsp.rec", std::ios::binary) << sim::FormatSRecords(
      sim::BuildDspBootWords({sim::DspProgramKind::Ultrasound, sim::kUltrasoundProgramVersion}, 500));
  EXPECT_EQ(Run("LoadDSPCode \"\\Temp\\missing.rec\""), "1");
  EXPECT_EQ(Run("LoadDSPCode \"\\Temp\\dsp.rec\""), "0");
}

// Levels 1 to 3 write 512 patterns a pass into the TCG memory's port: two 10-bit gains a word, one
// table of 1,024 gains a pass. The full test reads back what it wrote, which the gain port (write
// only) cannot give: it ends after 101 differences. Each leaves the memory enabled for writing.
TEST_F(ManagerCommandsOnBoardTest, TestRamTCGWritesTheGainPort) {
  sim::PhasedArrayModule& array = *board->FindModel<sim::PhasedArrayModule>();
  const size_t tables = array.GainTables().size();
  EXPECT_EQ(Run("TestRamTCG 1, 2, 0"), "0");
  EXPECT_EQ(array.GainTables().size(), tables + 2);
  EXPECT_EQ(Run("TestRamTCG 3, 1, 0"), "0");
  EXPECT_EQ(array.GainTables().size(), tables + 3);
  EXPECT_NE(array.RegisterWord(0x2018) & (1u << 31), 0u);
  EXPECT_EQ(array.RegisterWord(0x202C) & (1u << 8), 0u);
  EXPECT_EQ(Run("TestRamTCG 0, 1, 0"), "101");
  EXPECT_EQ(array.RegisterWord(0x202C) & (1u << 8), 0u);
}

// The eddy-current module's driver as the manager's commands reach it: every call recorded, and
// answers of its own.
class RecordingDriver : public platform::DeviceFile {
 public:
  struct SCall {
    DWORD code;
    std::vector<BYTE> input;
  };
  BOOL Read(LPVOID, DWORD, LPDWORD) override { return FALSE; }
  BOOL Write(LPCVOID, DWORD, LPDWORD) override { return FALSE; }
  DWORD Seek(LONG, PLONG, DWORD) override { return 0; }
  void Close() override {}
  BOOL IoControl(DWORD code, LPVOID in, DWORD inSize, LPVOID out, DWORD outSize, LPDWORD returned) override {
    const BYTE* bytes = static_cast<const BYTE*>(in);
    calls.push_back({code, std::vector<BYTE>(bytes, bytes + (bytes ? inSize : 0))});
    if (code == refused || !out) return FALSE;
    std::memset(out, 0, outSize);
    BYTE* answer = static_cast<BYTE*>(out);
    const double real = 1234.567;
    if (outSize == 8) std::memcpy(answer, &real, 8);
    if (outSize > 11) {
      answer[0] = static_cast<BYTE>(status);
      answer[10] = 0x23;
      answer[11] = 0x01;
    }
    if (outSize == 2) answer[0] = 16;
    if (outSize == 1) answer[0] = 3;
    if (returned) *returned = outSize;
    return TRUE;
  }
  std::vector<SCall> calls;
  DWORD refused = 0;
  DWORD status = 0;
};

std::shared_ptr<RecordingDriver> g_driver;
std::shared_ptr<platform::DeviceFile> OpenDriver(LPCWSTR name, DWORD, DWORD) {
  if (g_driver && std::u16string(name) == u"ECT1:") return g_driver;
  SetLastError(ERROR_FILE_NOT_FOUND);
  return nullptr;
}

class EddyCurrentCommandsOnBoardTest : public ManagerCommandsOnBoardTest {
 protected:
  EddyCurrentCommandsOnBoardTest() : ManagerCommandsOnBoardTest("EddyCurrent") {}
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(ManagerCommandsOnBoardTest::SetUp());
    g_driver = std::make_shared<RecordingDriver>();
    previous = platform::SetDeviceNameOpener(&OpenDriver);
    handle = CreateFile(u"ECT1:", GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(handle, INVALID_HANDLE_VALUE);
    registers = platform::MapPhysicalWindow(0xD1000000, 0x10A0);
    ASSERT_TRUE(registers);
  }
  void TearDown() override {
    registers.reset();
    if (handle != INVALID_HANDLE_VALUE) CloseHandle(handle);
    platform::SetDeviceNameOpener(previous);
    g_driver.reset();
    ManagerCommandsOnBoardTest::TearDown();
  }
  DWORD Control(DWORD word) { return registers->Read32(0x400 + word); }
  DWORD Context(DWORD record, DWORD word) { return registers->Read32(record * 64 + word); }

  platform::DeviceNameOpener previous = nullptr;
  HANDLE handle = INVALID_HANDLE_VALUE;
  std::shared_ptr<platform::PhysicalWindow> registers;
};

// Fields of the control words and context records, each set through its command and read back
// from the module's registers; the fields around it keep their bits.
TEST_F(EddyCurrentCommandsOnBoardTest, RegisterFieldsOfTheModule) {
  EXPECT_EQ(Run("SetECTFilSel 1"), "2147549183") << "no driver yet";
  interpreter.SetEddyCurrentDriver(handle);
  registers->Write32(0x400 + 28, 0);
  registers->Write32(0x400 + 32, 0x00F0F000);
  registers->Write32(0x400 + 44, 0);
  const struct {
    const char* line;
    const char* reply;
  } steps[] = {
      {"SetECTSelBias 2, 3", "0"},         {"GetECTSelBias 2", "0, 3"},
      {"GetECTSelBias 1", "0, 0"},         {"GetECTSelBias 4", "2148204554, 0"},
      {"SetECTSelBias 4, 1", "2148204554"}, {"SetECTFinSel 2", "0"},
      {"GetECTFinSel", "0, 2"},            {"SetECTSelVMode 1", "0"},
      {"SetECTPCEnable 1, 1", "0"},        {"GetECTPCEnable 1", "0, 1"},
      {"GetECTPCEnable 0", "0, 0"},        {"SetECTPCEnable 2, 1", "2154037319"},
      {"GetECTPCStatus 2", "2154037319, 0"}, {"SetECTBalanceEnable 0x1F", "0"},
      {"GetECTBalanceEnable", "0, 15"},     {"SetECTEnableGen 1, 1", "0"},
      {"GetECTEnableGen 1", "0, 1"},        {"GetECTEnableGen 0", "0, 0"},
      {"SetECTEnableGen 2, 1", "2148204553"}, {"SetECTRampMode 1", "0"},
      {"GetECTRampMode", "0, 1"},
  };
  for (const auto& step : steps) EXPECT_EQ(Run(step.line), step.reply) << step.line;
  // Word 28: bias 2 at bits 28-29, the final selection at 14-15, the voltage mode at bit 11.
  EXPECT_EQ(Control(28), (3u << 28) | (2u << 14) | (1u << 11));
  // Word 32: generator 1 (bit 1) copied into bit 3, the balance enable at 8-11, the ramp at 31,
  // the bits that stood there before kept.
  EXPECT_EQ(Control(32), 0x00F0F000u | 0x2u | 0x8u | 0xF00u | 0x80000000u);
  EXPECT_EQ(Control(44), 0x2u);

  EXPECT_EQ(Run("SetECTContextMux 3, 5,0xAB, 6, 7"), "0");
  EXPECT_EQ(Context(3, 52) & 0x77FF, 0x76ABu);
  EXPECT_EQ((Context(3, 48) >> 20) & 0xF, 5u);
  EXPECT_EQ(Run("GetECTMuxTx 3"), "0, 171");
  EXPECT_EQ(Run("GetECTMuxRxPos 3"), "0, 6");
  EXPECT_EQ(Run("GetECTMuxRxNeg 3"), "0, 7");
  // 40,000 keeps its low 15 bits: 7,232.
  EXPECT_EQ(Run("SetECTNbSleepCycles 2, 40000"), "0");
  EXPECT_EQ(Run("GetECTNbSleepCycles 2"), "0, 7232");
  EXPECT_EQ(Run("SetECTN1Value 1,0x3FFF"), "0");
  EXPECT_EQ(Run("SetECTN1ShiftValue 1, 9"), "0");
  EXPECT_EQ(Context(1, 48) & 0xF3FFF, 0x93FFFu);
  EXPECT_EQ(Run("SetECTNbSleepCycles 16, 1"), "2147549183") << "no such context record";
  // The FPGA version 0xC1010200: 1.1, release 2.
  EXPECT_EQ(Run("GetECTBitFileVersion"), "0, 1.1R2");
}

// The driver's controls: each input record as laid out byte by byte, and the reply from what the
// driver answered.
TEST_F(EddyCurrentCommandsOnBoardTest, DriverControlsWithTheirRecords) {
  interpreter.SetEddyCurrentDriver(handle);
  auto real = [](double value) {
    std::vector<BYTE> bytes(8);
    std::memcpy(bytes.data(), &value, 8);
    return bytes;
  };
  auto join = [](std::vector<BYTE> head, const std::vector<BYTE>& tail) {
    head.insert(head.end(), tail.begin(), tail.end());
    return head;
  };
  const struct {
    const char* line;
    DWORD code;
    std::vector<BYTE> input;
    const char* reply;
  } cases[] = {
      {"SetECTFrequency 2, 100000", 0x80040810, {2, 0, 0, 0, 0xA0, 0x86, 0x01, 0, 0, 0, 0, 0, 0, 0, 0, 0}, "0"},
      {"GetECTFrequency 1", 0x80040811, {1}, "0 1234.57"},
      {"SetECTGenGain 1, 2, 0.5", 0x80040814, join({1, 0, 2, 0, 0, 0, 0, 0}, real(0.5)), "0"},
      {"GetECTGenPhase 1, 0", 0x80040813, {1, 0}, "0 1234.57"},
      {"SetECTBalPhase 1, 2, 45.5", 0x8004081A, join({1, 3}, real(45.5)), "0"},
      {"GetECTBalGain 0, 1", 0x8004081D, {0, 2}, "0 1234.57"},
      {"SetECTInputGain 0, 12.5", 0x80040830, join({1, 0, 0, 0, 0, 0, 0, 0}, real(12.5)), "0"},
      {"GetECTInputGain 3", 0x80040831, {4, 0}, "0 1234.57"},
      {"GetECTN1Value 5", 0x8004081E, {5, 0, 0, 0}, "0, 291"},
      {"GetECTMuxValue 2", 0x80040817, {2, 0, 0, 0, 0, 0}, "0, 35"},
      {"GetECTGainStep", 0x80040817, {0, 0, 0, 0, 0, 0}, "0, 35"},
      {"SetECTIntEnable 1", 0x800E0809, {1}, "0"},
      {"GetECTSelInput", 0x8004082C, {}, "0, 3"},
      {"SetECTNumberCtx 300", 0x800E0801, {0x2C, 0x01}, "0"},
      {"GetECTNumberCtx", 0x800E0802, {}, "0, 16"},
      {"GetECTEnableChannel", 0x8004082F, {}, "0, 3"},
  };
  for (const auto& each : cases) {
    SCOPED_TRACE(each.line);
    g_driver->calls.clear();
    EXPECT_EQ(Run(each.line), each.reply);
    ASSERT_EQ(g_driver->calls.size(), 1u);
    EXPECT_EQ(g_driver->calls[0].code, each.code);
    EXPECT_EQ(g_driver->calls[0].input, each.input);
  }
  // The status the driver put in its answer, and a control the driver refused.
  g_driver->status = 5;
  EXPECT_EQ(Run("SetECTFrequency 0, 1000"), "5");
  g_driver->refused = 0x80040811;
  EXPECT_EQ(Run("GetECTFrequency 0"), "2147549183 0.00");
}

}  // namespace
