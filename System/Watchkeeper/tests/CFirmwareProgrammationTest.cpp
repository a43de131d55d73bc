// The older firmware chain on the simulated board: images laid out in the application folders of
// a root, the driver key written as the chain expects it to exist.
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Application/Foundation/Basekit/CDriverManager.h"
#include "Platform/Devices/DeviceManager.h"
#include "Platform/Kernel/Clock.h"
#include "Platform/Kernel/Image.h"
#include "Platform/Kernel/KernelObject.h"
#include "Platform/Registry/Registry.h"
#include "Simulator/Modules/PhasedArrayModule.h"
#include "System/Boardaccess/CSystemUtil.h"
#include "System/Boardaccess/ModuleIdentification.h"
#include "System/Boardservices/CFirmwareInfo.h"
#include "System/Boardservices/tests/PoweredBoard.h"
#include "System/Dspmailbox/Dspmailbox.h"
#include "System/Watchkeeper/CFirmwareProgrammation.h"

namespace {

namespace fs = std::filesystem;
using testing_board::PoweredBoard;
using Error = CFirmwareProgrammation::EError;

constexpr const char* kBoard = "module = PhasedArray16x128\nmainboard.fpgas = absent\n";
constexpr const char* kStaged = "/Storage Card/App/UT/Hardware/";
constexpr const char* kLaidOut = "/Storage Card/App/PA/Hardware/";
constexpr const char* kLaidOutUt = "/Storage Card/App/UT/Hardware/";

bool OnBus(WORD device) {
  CSystemUtil util;
  DWORD slot = 0;
  return util.FindDeviceOnPCIBus(device, slot);
}

CString VersionText(DWORD version) {
  CString text;
  CFirmwareInfo::VersionDwordToString(version, text);
  return text;
}

class FirmwareChain {
 public:
  explicit FirmwareChain(const std::string& profile) : m_board(std::string(kBoard) + profile) {
    std::string error;
    EXPECT_TRUE(platform::StageImage(TESSIVOR_TEST_IMAGE_MANIFEST, &error)) << error;
    // The images under the names of the older chain.
    Copy("KBRW614/GFRN352c.bit", "FPGA/GFRN352.bit");
    Copy("KBRW464/GFRN419.bit", "FPGA/GFRN419.bit");
    // The module's board is of revision B.
    Copy("KBRW464/GFRW419.bit", "FPGA/GFRW419_OCG.bit");
    Copy("KBRW614/KBRW464/DSP_ZP_KBRW464.rec", "DSP/PaApp464.rec");
    WriteDriverKey();
  }
  ~FirmwareChain() {
    if (m_ioControl) CloseHandle(m_ioControl);
    if (m_activation) DeactivateDevice(m_activation);
    // A chain that reached the DSP leaves the link open for the programs after it, and the link
    // holds windows on this board: the next board of the process must open a link of its own,
    // or its DSP is never reached.
    if (!m_programming.GetDSPExpectedVersion().IsEmpty()) DspmailboxDeInit();
  }

  // Into the folders of both calls.
  void Copy(const std::string& from, const std::string& to) {
    for (const char* folder : {kLaidOut, kLaidOutUt}) {
      fs::path target = m_board.Root() + folder + to;
      fs::create_directories(target.parent_path());
      fs::copy_file(m_board.Root() + kStaged + from, target, fs::copy_options::overwrite_existing);
    }
  }
  void Remove(const std::string& laidOut) { fs::remove(m_board.Root() + kLaidOut + laidOut); }
  void WriteDriverKey() {
    HKEY key;
    ASSERT_EQ(RegCreateKeyEx(HKEY_LOCAL_MACHINE, u"Drivers\\Halvex\\PADriver", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                             &key, nullptr),
              ERROR_SUCCESS);
    std::u16string dll = u"Storage Card\\App\\UT\\Hardware\\KBRW464\\Arraycard.dll", prefix = u"PHA";
    DWORD index = 1;
    RegSetValueEx(key, u"Dll", 0, REG_SZ, reinterpret_cast<const BYTE*>(dll.c_str()),
                  static_cast<DWORD>((dll.size() + 1) * 2));
    RegSetValueEx(key, u"Prefix", 0, REG_SZ, reinterpret_cast<const BYTE*>(prefix.c_str()), 8);
    RegSetValueEx(key, u"Index", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&index), 4);
    RegCloseKey(key);
  }
  void RemoveDriverKey() { RegDeleteKey(HKEY_LOCAL_MACHINE, u"Drivers\\Halvex\\PADriver"); }

  bool Run(bool phasedArray, std::vector<Error>& errors) {
    CArray<Error> array;
    bool ok = phasedArray ? m_programming.ProgramFirmware_PA(u"\\Storage Card\\", m_activation, m_ioControl, array)
                          : m_programming.ProgramFirmware_UT(u"\\Storage Card\\", m_activation, m_ioControl, array);
    errors.clear();
    for (INT_PTR i = 0; i < array.GetSize(); ++i) errors.push_back(array[i]);
    return ok;
  }

  PoweredBoard m_board;
  CFirmwareProgrammation m_programming;
  HANDLE m_activation = nullptr;
  HANDLE m_ioControl = nullptr;
};

// Board 1 of the module becomes a UT board beside the phased-array board 0.
void PlaceAUtBoardBesideThePhasedArrayBoard() {
  // The memory takes each byte in a write cycle that the writer sleeps out on the kernel clock:
  // a manual clock, moved on while it sleeps, rewrites the record without waiting seconds.
  platform::ManualClock clock;
  testing_board::ClockPump pump(clock);
  SModuleInformations module{};
  ASSERT_EQ(moduleID_ReadModuleInfo(&module), eModuleID_Success);
  module.boardCount = 2;
  module.boards[1] = module.boards[0];
  module.boards[1].boardType = eAcqBoard_UTBesidePA;
  module.boards[1].boardInfoOffset = 0;
  ASSERT_EQ(moduleID_WriteInfo(&module, nullptr, nullptr, nullptr, nullptr), eModuleID_Success);
}

TEST(CFirmwareProgrammation, ProgramsAPhasedArrayModuleAndWarnsOfTheNewerVersions) {
  FirmwareChain chain("platform.type = 0\n");
  ASSERT_FALSE(OnBus(0x0301));
  std::vector<Error> errors;
  ASSERT_TRUE(chain.Run(true, errors));
  // This board's driver, DSP program and link are newer than what the chain expects.
  EXPECT_EQ(errors, (std::vector<Error>{CFirmwareProgrammation::eDriverVersion, CFirmwareProgrammation::eDspVersion,
                                        CFirmwareProgrammation::eDspLinkStamp}));
  EXPECT_TRUE(OnBus(0x0301));
  EXPECT_TRUE(OnBus(0x0300));
  EXPECT_TRUE(chain.m_board.Board().FindModel<sim::PhasedArrayModule>()->AcquisitionConfigured());
  EXPECT_NE(chain.m_activation, nullptr);
  EXPECT_NE(chain.m_ioControl, nullptr);

  const CFirmwareProgrammation& p = chain.m_programming;
  EXPECT_EQ(p.GetDriverVersion(), 0xC1020400u);
  EXPECT_EQ(p.GetExpectedDriverVersion(), 0xE1010407u);
  EXPECT_EQ(p.GetDSPVersion(), VersionText(0xC1030700));
  EXPECT_EQ(p.GetDSPExpectedVersion(), VersionText(0x61020001));
  EXPECT_EQ(p.GetDSPLinkVersion(), VersionText(0xC1010800));
  EXPECT_EQ(p.GetDSPLinkExpectedVersion(), VersionText(0x81000300));
  EXPECT_TRUE(p.IsPAPRBoard());  // an option byte of the board is set
  auto running = chain.m_board.Model().Dsp().Running();
  ASSERT_TRUE(running.has_value());
  EXPECT_EQ(running->version, 0xC1030700u);

  // A copy keeps what the call found.
  CFirmwareProgrammation copy(p);
  EXPECT_EQ(copy.GetDSPExpectedVersion(), p.GetDSPExpectedVersion());
  EXPECT_EQ(copy.GetDriverVersion(), p.GetDriverVersion());
}

TEST(CFirmwareProgrammation, AUtBoardBesideARevisionBPhasedArrayBoardTakesItsImageAndDriver) {
  FirmwareChain chain("platform.type = 0\n");
  ASSERT_NO_FATAL_FAILURE(PlaceAUtBoardBesideThePhasedArrayBoard());
  chain.Copy("KBRW614/KBRW464/DSP_ZP_KBRW464.rec", "DSP/UtApp464.rec");

  std::vector<Error> errors;
  ASSERT_TRUE(chain.Run(false, errors));
  EXPECT_EQ(errors, (std::vector<Error>{CFirmwareProgrammation::eDriverVersion, CFirmwareProgrammation::eDspVersion,
                                        CFirmwareProgrammation::eDspLinkStamp}));
  EXPECT_EQ(chain.m_programming.GetDSPExpectedVersion(), VersionText(0x61020002));
  // What the chain read is what this board's DSP runs: a link left on a board gone reads nothing.
  auto running = chain.m_board.Model().Dsp().Running();
  ASSERT_TRUE(running.has_value());
  EXPECT_EQ(chain.m_programming.GetDSPVersion(), VersionText(running->version));
  EXPECT_TRUE(chain.m_board.Board().FindModel<sim::PhasedArrayModule>()->AcquisitionConfigured());
  HANDLE device = nullptr;
  CDriverManager drivers;
  EXPECT_EQ(drivers.IsDriverActived(u"Drivers\\Halvex\\PADriver", &device), CDriverManager::eSuccess);
  EXPECT_EQ(device, chain.m_activation);
}

TEST(CFirmwareProgrammation, OnThePlatformOfType3TheUtCallTakesTheSecondFpgaAndTheCqProgram) {
  FirmwareChain chain("mainboard.board = 2001\n");
  ASSERT_NO_FATAL_FAILURE(PlaceAUtBoardBesideThePhasedArrayBoard());
  chain.Copy("KBRL738/GFRL283.bit", "FPGA/GFRL283.bit");
  chain.Copy("KBRL738/KBRW463/DSP_WQ_KBRW463.rec", "DSP/CQApp463.rec");
  ASSERT_FALSE(OnBus(0x0303));

  std::vector<Error> errors;
  ASSERT_TRUE(chain.Run(false, errors));
  EXPECT_EQ(errors, (std::vector<Error>{CFirmwareProgrammation::eDriverVersion, CFirmwareProgrammation::eDspVersion,
                                        CFirmwareProgrammation::eDspLinkStamp}));
  EXPECT_TRUE(OnBus(0x0303));
  EXPECT_EQ(chain.m_programming.GetDSPExpectedVersion(), VersionText(0x61000004));
  // What the chain read is what this board's DSP runs: a link left on a board gone reads nothing.
  auto running = chain.m_board.Model().Dsp().Running();
  ASSERT_TRUE(running.has_value());
  EXPECT_EQ(chain.m_programming.GetDSPVersion(), VersionText(running->version));
}

TEST(CFirmwareProgrammation, StopsAtTheFirstStoppingError) {
  struct Case {
    const char* what;
    const char* profile;
    std::function<void(FirmwareChain&)> prepare;
    bool phasedArray;
    std::vector<Error> errors;
  } cases[] = {
      {"acquisition image missing", "platform.type = 0", [](FirmwareChain& c) { c.Remove("FPGA/GFRW419_OCG.bit"); }, true,
       {CFirmwareProgrammation::eAcquisitionImageMissing}},
      {"platform image missing", "platform.type = 0", [](FirmwareChain& c) { c.Remove("FPGA/GFRN352.bit"); }, true,
       {CFirmwareProgrammation::eBitFileNotOpened}},
      {"second platform image missing", "mainboard.board = 2001", [](FirmwareChain&) {}, false,
       {CFirmwareProgrammation::eBitFileNotOpened}},
      {"no driver key", "platform.type = 0", [](FirmwareChain& c) { c.RemoveDriverKey(); }, true,
       {CFirmwareProgrammation::eDriverFailed}},
      {"DSP program missing", "platform.type = 0", [](FirmwareChain& c) { c.Remove("DSP/PaApp464.rec"); }, true,
       {CFirmwareProgrammation::eDriverVersion, CFirmwareProgrammation::eDspImageMissing}},
      {"platform type not handled", "platform.type = 2", [](FirmwareChain&) {}, true,
       {CFirmwareProgrammation::ePlatformRecord}},
      {"no UT board in the module", "platform.type = 0", [](FirmwareChain&) {}, false,
       {CFirmwareProgrammation::eNoMatchingBoard}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FirmwareChain chain(std::string(c.profile) + "\n");
    c.prepare(chain);
    std::vector<Error> errors;
    EXPECT_FALSE(chain.Run(c.phasedArray, errors));
    EXPECT_EQ(errors, c.errors);
  }
}

}  // namespace
