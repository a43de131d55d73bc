// The server's own start-up of the hardware on a main board powered in the process, its FPGAs not
// yet programmed: the steps it reports, the folders it takes its files from, and the driver call
// failures it reports through the message queue and the error level.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "Application/Hostserver/CLawWriter.h"
#include "Application/Hostserver/CServerHardware.h"
#include "Application/Hostserver/EngineOperations.h"
#include "Application/Hostserver/tests/HostserverTestSupport.h"
#include "Application/Hostserver/tests/ServerFirmware.h"
#include "Platform/Devices/AcqIoControls.h"
#include "Platform/Controls/Dialogs.h"
#include "Platform/Kernel/Image.h"
#include "System/Boardaccess/ModuleIdentification.h"
#include "System/Boardio/Boardio.h"
#include "System/Boardservices/tests/PoweredBoard.h"
#include "System/Dspmailbox/Dspmailbox.h"

namespace hostserver {
namespace {

namespace fs = std::filesystem;

constexpr const char* kOwn = testing::kOwnHardware;
constexpr const char* kSystem = testing::kSystemHardware;

struct Line {
  std::u16string text;
  int kind;
  bool operator==(const Line&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Line& line) {
  std::string text;
  for (char16_t c : line.text) text += static_cast<char>(c);
  return out << "(" << text << ", " << line.kind << ")";
}

int AnswerOk(LPCWSTR, LPCWSTR, UINT, void* said) {
  ++*static_cast<int*>(said);
  return IDOK;
}

class ServerHardwareTest : public ::testing::Test {
 protected:
  ServerHardwareTest() : board("module = PhasedArray16x128\nmainboard.fpgas = absent\nplatform.type = 0\n") {}
  void SetUp() override {
    ASSERT_TRUE(board.Powered());
    std::string error;
    ASSERT_TRUE(platform::StageImage(TESSIVOR_TEST_IMAGE_MANIFEST, &error)) << error;
    platform::SetMessageBoxAnswerer(AnswerOk, &boxes);
  }
  void TearDown() override {
    platform::SetMessageBoxAnswerer(nullptr, nullptr);
  }

  void LayFirmware(const char* folder) { testing::LayServerFirmware(board.Root(), folder); }
  std::vector<Line> Drain() {
    std::vector<Line> lines;
    while (auto message = messages.PopFront()) lines.push_back({message->text, static_cast<int>(message->kind)});
    return lines;
  }
  static bool Has(const std::vector<Line>& lines, const Line& line) {
    for (const Line& l : lines) {
      if (l == line) return true;
    }
    return false;
  }

  testing_board::PoweredBoard board;
  CServerMessages messages;
  int boxes = 0;
};

TEST_F(ServerHardwareTest, FpgaStepsFailTheStartUp) {
  struct Case {
    const char* name;
    bool lay;
    const char* removed;  // under the server's own folder
    BYTE boardType;       // 0: the module's own
    BYTE platformType;
    std::vector<Line> lines;
  };
  const Case cases[] = {
      {"no firmware at all", false, nullptr, 0, 0, {{u"Unable to find FPGA file", 2}}},
      {"no front-end FPGA", true, "FPGA/GFRN419.bit", 0, 0, {{u"Unable to find FPGA file", 2}}},
      {"no acquisition FPGA", true, "FPGA/GFRW419.bit", 0, 0, {{u"Unable to find FPGA file", 2}}},
      // Platforms of types 2 and 3 have a second controller FPGA.
      {"platform type 3 without its second FPGA", true, "FPGA/GFRL283.bit", 0, 3, {{u"Unable to find FPGA file", 2}}},
      // A board type the server has no driver for stops after the controller FPGA, silently.
      {"board type 2", true, nullptr, 2, 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(board.Root() + "/Storage Card/App/LMCTRL");
    if (c.lay) LayFirmware(kOwn);
    if (c.removed) fs::remove(board.Root() + kOwn + c.removed);
    if (c.boardType) {
      SModuleInformations info{};
      ASSERT_EQ(moduleID_ReadModuleInfo(&info), 0);
      info.boards[0].boardType = c.boardType;
      ASSERT_EQ(moduleID_WriteInfo(&info, nullptr, nullptr, nullptr, nullptr), 0);
    }
    tPlatformIdInformation2 platform{};
    ASSERT_EQ(ReadInfo(&platform), 0);
    platform.platformType = c.platformType;
    ASSERT_EQ(WriteInfo(&platform), 0);
    CServerHardware hardware(messages, u"\\Storage Card\\");
    EXPECT_EQ(hardware.StartHardware(), 0);
    EXPECT_EQ(Drain(), c.lines);
    EXPECT_EQ(hardware.GetDriverHandle(), nullptr);
  }
}

TEST_F(ServerHardwareTest, TheWholeStartUpFromTheSystemsOwnFolders) {
  LayFirmware(kSystem);
  CServerHardware hardware(messages, u"\\Storage Card");
  ASSERT_EQ(hardware.StartHardware(), 1);
  EXPECT_EQ(hardware.GetBoardFamily(), kFamilyPa);
  EXPECT_NE(hardware.GetDriverHandle(), nullptr);
  EXPECT_EQ(boxes, 0);
  // The image's general-IO library, DSP program and DSP link are newer than what the server
  // expects (1.0R0 and 1.2R10): the start-up goes on, with the mismatches reported.
  const std::vector<Line> expected = {
      {u"FPGA loaded successfully", 1},
      {u"Driver initialization success", 1},
      {u"Wrong Driver File Version: Boardio.dll", 2},
      {u"Current Version: 1.0R1   , Expected Version: 1.0R0", 2},
      {u"DSP initialization success (1)", 1},
      {u"Wrong DSP File Version: PxApp464.rec", 2},
      {u"Current Version: 1.3R7   , Expected Version: 1.2R10", 2},
      {u"DspLink component DSP wong version", 2},
      {u"Current Version: 1.3R7   , Expected Version: 1.2D0T9", 2},
  };
  EXPECT_EQ(Drain(), expected);
  // The driver the start-up opened answers.
  BYTE block[2068] = {};
  EXPECT_TRUE(hardware.SendIoControl(0x8002085F, nullptr, 0, block, sizeof block));
  EXPECT_EQ(hardware.GetErrorLevel(), 0);

  // A gate of a context the module does not have: the driver answers 0x800B0005.
  struct Call {
    const char* name;
    DWORD code;
    bool quiet;
    bool worked;
    std::vector<Line> lines;
    int level;
  };
  const Call calls[] = {
      {"quiet: the caller reads the status itself", 0x80020860, true, true, {}, 0},
      {"the driver's error", 0x80020860, false, false, {{u"Call Driver Error: 0X80020860 (drv err:800b0005)", 2}}, 2},
      // A lower level never replaces a higher one.
      {"a refused call after it", 0x80020861, false, false, {{u"Call Driver Error: 0X80020861", 2}}, 2},
  };
  for (const Call& c : calls) {
    SCOPED_TRACE(c.name);
    DWORD input[64] = {0xFFFF, 0xFFFFFFF, 0xFFFFFF, 99};
    DWORD output[64] = {};
    EXPECT_EQ(hardware.SendIoControl(c.code, input, c.code == 0x80020861 ? 0 : sizeof input, output, sizeof output,
                                     c.quiet),
              c.worked);
    EXPECT_EQ(Drain(), c.lines);
    EXPECT_EQ(hardware.GetErrorLevel(), c.level);
  }
}

TEST_F(ServerHardwareTest, AnAcquisitionFpgaAlreadyProgrammedIsNotLoadedAgain) {
  LayFirmware(kOwn);
  {
    CServerHardware first(messages, u"\\Storage Card");
    ASSERT_EQ(first.StartHardware(), 1);
  }
  Drain();
  // Not an image at all: loading it would fail.
  fs::resize_file(board.Root() + kOwn + "FPGA/GFRW419.bit", 100);
  CServerHardware again(messages, u"\\Storage Card");
  EXPECT_EQ(again.StartHardware(), 1);
  const std::vector<Line> lines = Drain();
  EXPECT_TRUE(Has(lines, {u"FPGA loaded successfully", 1}));
  EXPECT_FALSE(Has(lines, {u"Unable to load FPGA", 2}));
}

TEST_F(ServerHardwareTest, ADriverThatCannotBeOpenedIsReportedAndTheStartUpGoesOn) {
  LayFirmware(kOwn);
  fs::remove(board.Root() + "/Windows/Arraycard.dll");
  CServerHardware hardware(messages, u"\\Storage Card");
  EXPECT_EQ(hardware.StartHardware(), 1);
  EXPECT_EQ(hardware.GetDriverHandle(), nullptr);
  EXPECT_EQ(boxes, 1) << "the open error is shown";
  const std::vector<Line> lines = Drain();
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines[0], (Line{u"FPGA loaded successfully", 1}));
  EXPECT_EQ(lines[1], (Line{u"Driver initialization failed", 2}));
  EXPECT_FALSE(Has(lines, {u"Driver initialization success", 1}));
  EXPECT_EQ(hardware.GetErrorLevel(), 1);
}

TEST_F(ServerHardwareTest, DriverCallFailuresRaiseTheErrorLevel) {
  CServerHardware closed(messages, u"\\Storage Card");
  DWORD status[4] = {};
  EXPECT_FALSE(closed.SendIoControl(0x8002085F, nullptr, 0, status, sizeof status));
  EXPECT_EQ(Drain(), (std::vector<Line>{{u"Call Driver Error: 0X8002085f", 2}}));
  EXPECT_EQ(closed.GetErrorLevel(), 1);
  closed.ResetErrorLevel();
  EXPECT_EQ(closed.GetErrorLevel(), 0);
}

}  // namespace
}  // namespace hostserver

namespace hostserver {
namespace {

// The law writer on the started hardware, against the module's own driver: the 16/128 module has
// 128 elements and 16 pulser-receiver channels.
TEST_F(ServerHardwareTest, TheLawWriterSpeaksToTheModulesDriver) {
  LayFirmware(kOwn);
  CServerHardware hardware(messages, u"\\Storage Card");
  ASSERT_EQ(hardware.StartHardware(), 1);
  ASSERT_NE(hardware.GetDriverHandle(), nullptr);
  Drain();
  CLawWriter writer(hardware);
  writer.Initialize();
  CommandReply reply;
  EXPECT_EQ(writer.SendCommand("EQ", reply), 0);
  EXPECT_EQ(reply.status, 1);
  EXPECT_STREQ(reply.text.data(),
               "OK,V 3.00,128,128,256,256,4,None,0.5M - 5M,2M - 10M,5M - 15M,25000,1,25000,1,2,16,B\r");

  // A law on context 2 of a single-context module: the count grows to 3 and the module fires
  // element 10 with its delay; element 200 is beyond the probe: the driver says so, and the
  // record shows it refused.
  FocalLaw law;
  law.number = 2;
  law.transmission.items = {{10, true, 1200, 0}, {200, true, 800, 0}};
  law.reception.items = {{10, true, 1200, 0}};
  law.shortA = 1;  // filter kind 1, value 6
  law.shortB = 6;
  EXPECT_EQ(writer.WriteLaw(law, 0), 1);
  EXPECT_EQ(law.shortA, 1);
  EXPECT_EQ(law.shortB, 6);
  EXPECT_EQ(Drain(), (std::vector<Line>{{u"Call Driver Error: 0X800a08a9 (drv err:800b0060)", 2}}));
  EXPECT_EQ(writer.GetLawCount(), 3);
  ASSERT_EQ(law.transmission.items.size(), 2u);
  EXPECT_TRUE(law.transmission.items[0].active);
  EXPECT_EQ(law.transmission.items[0].delay, 1200);
  EXPECT_FALSE(law.transmission.items[1].active);
  EXPECT_TRUE(law.reception.items[0].active);
  for (const Line& line : Drain()) ADD_FAILURE() << line;
}

// The engine reads the context count as the module's driver answers it: the count alone.
TEST_F(ServerHardwareTest, TheEngineReadsTheContextCountTheDriverKeeps) {
  LayFirmware(kOwn);
  CServerHardware hardware(messages, u"\\Storage Card");
  ASSERT_EQ(hardware.StartHardware(), 1);
  Drain();
  const uint16_t five = 5;
  std::vector<uint8_t> answer(kAcqIoAnswerSize);
  ASSERT_TRUE(hardware.SendIoControl(kAcqIoSetContextQuantity, &five, sizeof five, answer.data(), kAcqIoAnswerSize));
  testing::FakeGeneralIo generalIo;
  CEngineOperations operations(hardware, generalIo, 0);
  uint16_t count = 0;
  EXPECT_TRUE(operations.ContextCount(count));
  EXPECT_EQ(count, 5);
  EXPECT_TRUE(Drain().empty());
}

}  // namespace
}  // namespace hostserver
