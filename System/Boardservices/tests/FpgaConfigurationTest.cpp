// Slave-serial and DMA configuration of the board's FPGAs from the firmware images of the
// system image, on the simulated main board.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "Platform/Kernel/CString.h"
#include "Platform/Kernel/Clock.h"
#include "Platform/Kernel/Image.h"
#include "Simulator/Bus/ConfigurationFrame.h"
#include "Simulator/Modules/PhasedArrayModule.h"
#include "System/Boardaccess/CSystemUtil.h"
#include "System/Boardservices/CSlaveSerial.h"
#include "System/Boardservices/CVirtex.h"
#include "System/Boardservices/FirmwareImage.h"
#include "System/Boardservices/tests/PoweredBoard.h"

namespace {

using testing_board::ClockPump;
using testing_board::PoweredBoard;

constexpr const char16_t* kPlatformBit = u"\\Storage Card\\App\\UT\\Hardware\\KBRW614\\GFRN352c.bit";
constexpr const char16_t* kSecondBit = u"\\Storage Card\\App\\UT\\Hardware\\KBRL738\\GFRL283.bit";
constexpr const char16_t* kInterfaceBit = u"\\Storage Card\\App\\UT\\Hardware\\KBRW464\\GFRN419.bit";
constexpr const char16_t* kAcquisitionImage = u"\\Storage Card\\App\\UT\\Hardware\\KBRW464\\GFRW419.bit";

// The protected steps, for driving the lines by hand.
class Programmer : public CSlaveSerial {
 public:
  using CSlaveSerial::DownloadData;
  using CSlaveSerial::InitFpgaDownload;
};

class Staged : public PoweredBoard {
 public:
  explicit Staged(const std::string& settings) : PoweredBoard(settings) {
    std::string error;
    EXPECT_TRUE(platform::StageImage(TESSIVOR_TEST_IMAGE_MANIFEST, &error)) << error;
  }
  bool OnBus(WORD device) {
    CSystemUtil util;
    DWORD slot = 0;
    return util.FindDeviceOnPCIBus(device, slot);
  }
  sim::SlaveSerialLines& Lines() { return Model().Gpio(); }
  uint64_t Edges(unsigned id) {
    std::lock_guard bus(Board().Bus());
    return Lines().ClockEdges(id);
  }
  // The lines come up as inputs; a first programming makes them outputs.
  void SetUpLines() {
    CSlaveSerial programmer;
    EXPECT_EQ(programmer.ProgramFPGA(CSlaveSerial::eFPGA_GFRN352, kPlatformBit, true, nullptr), CSlaveSerial::eSuccess);
  }
  // Writes a file of the instrument's file system.
  void Write(const char* name, const std::vector<uint8_t>& bytes) {
    std::ofstream(Root() + "/Temp/" + name, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  std::vector<uint8_t> Read(const std::string& path) {
    std::ifstream in(Root() + "/" + path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
};

TEST(SlaveSerial, ProgramsBlankFpgasFromTheirBitFiles) {
  struct Case {
    const char* profile;
    CSlaveSerial::eFPGA_ID id;
    const char16_t* path;
    WORD device;
  } cases[] = {
      {"mainboard.fpgas = absent", CSlaveSerial::eFPGA_GFRN352, kPlatformBit, 0x0301},
      {"mainboard.fpgas = absent\nmodule = PhasedArray16x128", CSlaveSerial::eFPGA_GFRN419, kInterfaceBit, 0x0300},
      {"mainboard.fpgas = absent\nmainboard.board = 2001", CSlaveSerial::eFPGA_GFRL283, kSecondBit, 0x0303},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.profile);
    Staged board(c.profile);
    ASSERT_FALSE(board.OnBus(c.device));
    CSlaveSerial programmer;
    bool attempted = false;
    EXPECT_EQ(programmer.ProgramFPGA(c.id, c.path, false, &attempted), CSlaveSerial::eSuccess);
    EXPECT_TRUE(attempted);
    EXPECT_TRUE(board.OnBus(c.device));
    // The lines are left driven: PROG high, data and clock outputs.
    std::lock_guard bus(board.Board().Bus());
    EXPECT_TRUE(board.Lines().IsOutput(7));
    EXPECT_TRUE(board.Lines().PinLevel(c.id == CSlaveSerial::eFPGA_GFRL283 ? 38 : c.id == 1 ? 9 : 10));
  }
}

TEST(SlaveSerial, AConfiguredFpgaOnlyGetsItsClockPulses) {
  Staged board("");
  board.SetUpLines();
  uint64_t before = board.Edges(1);
  CSlaveSerial programmer;
  bool attempted = true;
  // Not even the file is looked at.
  EXPECT_EQ(programmer.ProgramFPGA(CSlaveSerial::eFPGA_GFRN352, u"\\nowhere.bit", false, &attempted),
            CSlaveSerial::eSuccess);
  EXPECT_FALSE(attempted);
  EXPECT_EQ(board.Edges(1) - before, 128u);
  std::lock_guard bus(board.Board().Bus());
  EXPECT_TRUE(board.Lines().IsConfigured(1));
}

TEST(SlaveSerial, BitsGoOutMostSignificantFirstOnRisingEdges) {
  Staged board("mainboard.fpgas = absent");
  Programmer programmer;
  ASSERT_EQ(programmer.InitFpgaDownload(CSlaveSerial::eFPGA_Clocked, true), CSlaveSerial::eSuccess);
  const BYTE byte = 0xA5;
  programmer.DownloadData(&byte, 1);
  std::lock_guard bus(board.Board().Bus());
  EXPECT_EQ(board.Lines().Bits(0), (std::vector<bool>{1, 0, 1, 0, 0, 1, 0, 1}));
  EXPECT_TRUE(board.Lines().PinLevel(8));  // the clock stays high
}

TEST(SlaveSerial, TheHandshakeOnInitIsBounded) {
  struct Case {
    const char* what;
    const char* profile;
    bool badStreamFirst;  // an FPGA that saw a bad stream holds INIT low
    int id;
    CSlaveSerial::eErrorCode expected;
  } cases[] = {
      {"an FPGA answers", "mainboard.fpgas = absent", false, 1, CSlaveSerial::eSuccess},
      {"nothing on that PROG line", "mainboard.fpgas = absent", false, 3, CSlaveSerial::eInitNotLow},
      {"INIT held low by another FPGA", "", true, 0, CSlaveSerial::eInitNotHigh},
      {"no such FPGA", "", false, 7, CSlaveSerial::eUnsupportedFpga},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Staged board(c.profile);
    if (c.badStreamFirst) {
      board.Write("other.bit", board.Read("Storage Card/App/UT/Hardware/KBRW464/GFRN419.bit"));
      CSlaveSerial().ProgramFPGA(CSlaveSerial::eFPGA_GFRN352, u"\\Temp\\other.bit", true, nullptr);
    }
    Programmer programmer;
    EXPECT_EQ(programmer.InitFpgaDownload(static_cast<CSlaveSerial::eFPGA_ID>(c.id), false), c.expected);
  }
}

TEST(SlaveSerial, FilesThatAreNotBitFilesAreRefusedBeforeTheReset) {
  Staged board("");
  std::vector<uint8_t> good = board.Read("Storage Card/App/UT/Hardware/KBRW614/GFRN352c.bit");
  ASSERT_GT(good.size(), 68u);
  std::vector<uint8_t> cut(good.begin(), good.end() - 1);
  std::vector<uint8_t> header(good.begin(), good.begin() + 68);
  std::vector<uint8_t> foreign = good;
  foreign[0] = 'X';
  board.Write("cut.bit", cut);
  board.Write("header.bit", header);
  board.Write("foreign.bit", foreign);
  board.SetUpLines();
  uint64_t before = board.Edges(1);
  struct Case {
    const char16_t* path;
    CSlaveSerial::eErrorCode expected;
  } cases[] = {
      {u"\\Temp\\cut.bit", CSlaveSerial::eBadBitFile},
      {u"\\Temp\\header.bit", CSlaveSerial::eBadBitFile},
      {u"\\Temp\\foreign.bit", CSlaveSerial::eBadBitFile},
      {u"\\Temp\\missing.bit", CSlaveSerial::eCannotOpenFile},
  };
  for (const Case& c : cases) {
    CSlaveSerial programmer;
    bool attempted = false;
    EXPECT_EQ(programmer.ProgramFPGA(CSlaveSerial::eFPGA_GFRN352, c.path, true, &attempted), c.expected);
    EXPECT_TRUE(attempted);
    // No reset pulse reached the FPGA: it keeps its configuration and only saw clock pulses.
    EXPECT_TRUE(board.OnBus(0x0301));
  }
  EXPECT_EQ(board.Edges(1) - before, 4 * 128u);
}

TEST(SlaveSerial, AStreamForAnotherDeviceLeavesTheFpgaOffTheBus) {
  Staged board("");
  // A well-formed bit file whose design belongs to the module interface.
  std::vector<uint8_t> other = board.Read("Storage Card/App/UT/Hardware/KBRW464/GFRN419.bit");
  board.Write("other.bit", other);
  CSlaveSerial programmer;
  EXPECT_EQ(programmer.ProgramFPGA(CSlaveSerial::eFPGA_GFRN352, u"\\Temp\\other.bit", true, nullptr),
            CSlaveSerial::eSuccess);
  EXPECT_FALSE(board.OnBus(0x0301));
  CSystemUtil util;
  CSlaveSerial::eFPGA_ID id = CSlaveSerial::eFPGA_GFRN352;
  EXPECT_EQ(util.Allocate(id), CSystemUtil::eFailedGFRN352);
  std::lock_guard bus(board.Board().Bus());
  EXPECT_FALSE(board.Lines().PinLevel(18));  // INIT reports the bad stream
}

TEST(SlaveSerial, TheOtherFpgaOnTheSharedClockIsHeldInReset) {
  // Board 2001 with a module: the second platform FPGA (id 4) shares CCLK with the interface.
  Staged board("mainboard.fpgas = absent\nmainboard.board = 2001\nmodule = PhasedArray16x128");
  CSlaveSerial programmer;
  ASSERT_EQ(programmer.ProgramFPGA(CSlaveSerial::eFPGA_GFRN419, kInterfaceBit, false, nullptr), CSlaveSerial::eSuccess);
  EXPECT_TRUE(board.OnBus(0x0300));
  {
    std::lock_guard bus(board.Board().Bus());
    // Held through the whole stream, released before the closing clock pulses.
    EXPECT_EQ(board.Lines().ClockEdges(4), 128u);
    EXPECT_TRUE(board.Lines().IsOutput(38));
    EXPECT_TRUE(board.Lines().PinLevel(38));
    EXPECT_TRUE(board.Lines().PinLevel(10));
  }
  // With the interface configured, programming id 4 holds nothing.
  ASSERT_EQ(programmer.ProgramFPGA(CSlaveSerial::eFPGA_GFRL283, kSecondBit, false, nullptr), CSlaveSerial::eSuccess);
  EXPECT_TRUE(board.OnBus(0x0303));
  EXPECT_TRUE(board.OnBus(0x0300));
}

// A module whose interface FPGA is configured and placed, with a blank acquisition FPGA.
class DmaLoad : public ::testing::Test {
 protected:
  void SetUp() override {
    CSlaveSerial programmer;
    ASSERT_EQ(programmer.ProgramFPGA(CSlaveSerial::eFPGA_GFRN419, kInterfaceBit, false, nullptr),
              CSlaveSerial::eSuccess);
    CSlaveSerial::eFPGA_ID id = CSlaveSerial::eFPGA_GFRN419;
    ASSERT_EQ(CSystemUtil().Allocate(id), CSystemUtil::eSuccess);
  }
  sim::PhasedArrayModule& Module() { return *board.Board().FindModel<sim::PhasedArrayModule>(); }
  uint64_t Transfers() {
    std::lock_guard bus(board.Board().Bus());
    return board.Model().Dma().Transfers();
  }

  Staged board{"mainboard.fpgas = absent\nmodule = PhasedArray16x128"};
  CVirtex virtex;
};

TEST_F(DmaLoad, LoadsTheAcquisitionFpgaFromItsEncipheredImage) {
  EXPECT_EQ(virtex.IsVirtexProgrammed(), 0);
  CString path = kAcquisitionImage;
  ASSERT_EQ(virtex.LoadVirtexCodeDMA(path, 0x0300, 0), CVirtex::eSuccess);
  EXPECT_TRUE(Module().AcquisitionConfigured());
  EXPECT_EQ(virtex.IsVirtexProgrammed(), 1);
  EXPECT_EQ(Transfers(), 2u);  // one block, two phases

  // Configured: no file is opened without force; with force the load runs again.
  CString missing = u"\\Temp\\missing.bit";
  EXPECT_EQ(virtex.LoadVirtexCodeDMA(missing, 0x0300, 0), CVirtex::eSuccess);
  EXPECT_EQ(virtex.LoadVirtexCodeDMA(missing, 0x0300, 1), CVirtex::eCannotOpenFile);
  EXPECT_EQ(virtex.LoadVirtexCodeDMA(path, 0x0300, 1), CVirtex::eSuccess);
  EXPECT_EQ(Transfers(), 4u);
  EXPECT_EQ(virtex.LoadVirtexCodeDMA(path, 0x0999, 1), CVirtex::eNoInterfaceFpga);
}

TEST_F(DmaLoad, ImagesThatAreNotOursNeverReachThePort) {
  std::vector<uint8_t> good = board.Read("Storage Card/App/UT/Hardware/KBRW464/GFRW419.bit");
  ASSERT_EQ(good.size() % 8, 0u);
  std::vector<uint8_t> odd = good;
  odd.push_back(0);
  std::vector<uint8_t> cut(good.begin(), good.end() - 8);
  std::vector<uint8_t> scrambled = good;
  scrambled[3] ^= 0x40;
  board.Write("odd.bit", odd);
  board.Write("cut.bit", cut);
  board.Write("scrambled.bit", scrambled);
  board.Write("empty.bit", {});
  for (const char16_t* name : {u"\\Temp\\odd.bit", u"\\Temp\\cut.bit", u"\\Temp\\scrambled.bit", u"\\Temp\\empty.bit"}) {
    CString path = name;
    EXPECT_EQ(virtex.LoadVirtexCodeDMA(path, 0x0300, 1), CVirtex::eBadImage);
  }
  EXPECT_EQ(Transfers(), 0u);
  // Without the deciphering settings nothing is loaded either.
  ASSERT_EQ(std::remove((board.Root() + "/Windows/Firmware.prov").c_str()), 0);
  CString path = kAcquisitionImage;
  EXPECT_EQ(virtex.LoadVirtexCodeDMA(path, 0x0300, 1), CVirtex::eBadImage);
  EXPECT_FALSE(Module().AcquisitionConfigured());
}

TEST_F(DmaLoad, AStreamForAnotherDesignIsAConfigurationError) {
  firmware::CipherSettings settings;
  ASSERT_TRUE(firmware::ReadCipherSettings(&settings));
  std::vector<uint8_t> image = sim::BuildConfigurationFrame(1003, 0xC1030000, 1000, 7);
  image.resize((image.size() + 7) / 8 * 8);
  firmware::ImageCipher(settings).Encipher(image.data(), image.size() / 8);
  board.Write("other.bit", image);
  CString path = u"\\Temp\\other.bit";
  EXPECT_EQ(virtex.LoadVirtexCodeDMA(path, 0x0300, 1), CVirtex::eConfigurationError);
  EXPECT_FALSE(Module().AcquisitionConfigured());
}

TEST_F(DmaLoad, AStreamThatFillsItsBlockEndsTheLoadAtDone) {
  // A stream that fills exactly one 512 KB block.
  firmware::CipherSettings settings;
  ASSERT_TRUE(firmware::ReadCipherSettings(&settings));
  std::vector<uint8_t> image = sim::BuildConfigurationFrame(1000, 0xC1020300, 0x80000 - 20, 9);
  ASSERT_EQ(image.size(), 0x80000u);
  firmware::ImageCipher(settings).Encipher(image.data(), image.size() / 8);
  board.Write("whole.bit", image);
  CString path = u"\\Temp\\whole.bit";
  // DONE comes with the first block: no empty block follows it.
  EXPECT_EQ(virtex.LoadVirtexCodeDMA(path, 0x0300, 1), CVirtex::eSuccess);
  EXPECT_EQ(Transfers(), 2u);
}

TEST_F(DmaLoad, ATransferThatNeverEndsIsTriedFiveTimes) {
  platform::ManualClock clock;
  ClockPump pump(clock);
  {
    std::lock_guard bus(board.Board().Bus());
    board.Model().Dma().SetStalled(true);
  }
  CString path = kAcquisitionImage;
  EXPECT_EQ(virtex.LoadVirtexCodeDMA(path, 0x0300, 1), CVirtex::eDmaTimeout);
  EXPECT_EQ(Transfers(), 5u);  // the first phase of each attempt
  EXPECT_FALSE(Module().AcquisitionConfigured());
}

TEST_F(DmaLoad, DoneThatNeverComesIsWaitedForABoundedTime) {
  platform::ManualClock clock;
  ClockPump pump(clock, 50);
  {
    std::lock_guard bus(board.Board().Bus());
    board.Model().Dma().SetDropping(true);
  }
  CString path = kAcquisitionImage;
  EXPECT_EQ(virtex.LoadVirtexCodeDMA(path, 0x0300, 1), CVirtex::eDoneTimeout);
  EXPECT_EQ(Transfers(), 5u * 2);  // five attempts of one block
  EXPECT_GE(clock.Now(), 5u * 1000);
  EXPECT_FALSE(Module().AcquisitionConfigured());
}

}  // namespace
