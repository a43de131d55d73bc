// The hardware initialisation from power-on, on the simulated board with the firmware images of
// the system image: in this process, and through the device host as the instrument runs it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "Platform/Devices/Control.h"
#include "Platform/Devices/DeviceHostClient.h"
#include "Platform/Devices/DeviceManager.h"
#include "Platform/Kernel/Files.h"
#include "Platform/Kernel/Image.h"
#include "Platform/Kernel/KernelObject.h"
#include "Platform/Kernel/SystemRoot.h"
#include "Platform/Registry/Registry.h"
#include "Simulator/DeviceHost/tests/HostedPrograms.h"
#include "Simulator/Mainboard/IdentificationImages.h"
#include "Simulator/Mainboard/SerialEeprom.h"
#include "Simulator/Modules/Array32Module.h"
#include "Simulator/Modules/ConventionalUtModule.h"
#include "Simulator/Modules/EddyCurrentBoard.h"
#include "Simulator/Modules/PhasedArrayModule.h"
#include "System/Boardaccess/CSystemUtil.h"
#include "System/Boardservices/CFirmwareInfo.h"
#include "System/Boardservices/CHardwareInitialisation.h"
#include "System/Boardservices/tests/PoweredBoard.h"

namespace {

using testing_board::PoweredBoard;

constexpr const char16_t* kImages = u"\\Storage Card\\App\\UT\\Hardware\\";
constexpr const char* kHardware = "/Storage Card/App/UT/Hardware/";
// A board 2000 of the platform type that carries the main board alone, with blank FPGAs.
constexpr const char* kBlankBoard = "module = PhasedArray16x128\n";
constexpr const char* kBlankFpgas = "mainboard.fpgas = absent\n";
constexpr const char* kMainBoardAlone = "platform.type = 0\n";

struct Entry {
  DWORD code;
  DWORD board;
  DWORD expected = 0xFFFFFFFF;
  DWORD current = 0xFFFFFFFF;
  const char16_t* text = u"";
};

bool OnBus(WORD device) {
  CSystemUtil util;
  DWORD slot = 0;
  return util.FindDeviceOnPCIBus(device, slot);
}

// Closes and deactivates the driver as the caller of the initialisation does at exit.
void ReleaseDriver(CHardwareInitialisation& init) {
  if (HANDLE device = init.GetAcquisitionDriverIOControlHandle()) CloseHandle(device);
  if (HANDLE active = init.GetAcquisitionDriverActivationHandle()) DeactivateDevice(active);
  init.Uninit();
}

TEST(HardwareInitialisation, BringsUpABlankBoardWithNoEntries) {
  PoweredBoard board(std::string(kBlankBoard) + kBlankFpgas + kMainBoardAlone);
  std::string error;
  ASSERT_TRUE(platform::StageImage(TESSIVOR_TEST_IMAGE_MANIFEST, &error)) << error;
  ASSERT_FALSE(OnBus(0x0301));

  CHardwareInitialisation init;
  EXPECT_EQ(init.GetAcquisitionDriverIOControlHandle(), nullptr);
  CArray<CHardwareInitialisationResult> results;
  ASSERT_TRUE(init.Init(kImages, &results));
  EXPECT_EQ(results.GetSize(), 0);
  EXPECT_TRUE(OnBus(0x0301));
  EXPECT_TRUE(OnBus(0x0300));
  EXPECT_TRUE(board.Board().FindModel<sim::PhasedArrayModule>()->AcquisitionConfigured());
  auto running = board.Model().Dsp().Running();
  ASSERT_TRUE(running.has_value());
  EXPECT_EQ(running->version, 0xC1030700u);
  EXPECT_NE(init.GetAcquisitionDriverActivationHandle(), nullptr);
  EXPECT_NE(init.GetAcquisitionDriverIOControlHandle(), nullptr);
  ReleaseDriver(init);
  EXPECT_EQ(init.GetAcquisitionDriverIOControlHandle(), nullptr);
  // A second Uninit closes nothing twice.
  init.Uninit();
}

// Every module kind from blank FPGAs: the interface FPGA of the module on the bus, its
// acquisition FPGA loaded, its driver open, its DSP program running, and its FPGA version read
// where the firmware information looks for it.
struct ModuleKind {
  const char* what;
  const char* module;
  WORD interfaceDevice;
  const char16_t* driverDevice;
  DWORD dspVersion;
  const char16_t* fpgaVersion;
};

const ModuleKind kModuleKinds[] = {
    {"16/128 phased array", "PhasedArray16x128", 0x0300, u"PHA1:", 0xC1030700, u"1.2R3"},
    {"conventional UT", "ConventionalUt", 0x0300, u"UTS1:", 0xC1030700, u"1.1R2T1"},
    {"32-channel phased array", "PhasedArray32", 0x0302, u"P321:", 0xC1030700, u"1.2R1"},
    {"eddy current", "EddyCurrent", 0x0300, u"ECT1:", 0xA1010007, u"1.1R2"},
};

bool AcquisitionConfigured(sim::LocalBoard& board) {
  if (auto* pa = board.FindModel<sim::PhasedArrayModule>()) return pa->AcquisitionConfigured();
  if (auto* ut = board.FindModel<sim::ConventionalUtModule>()) return ut->AcquisitionConfigured();
  if (auto* pa32 = board.FindModel<sim::Array32Module>()) return pa32->AcquisitionConfigured();
  if (auto* ec = board.FindModel<sim::EddyCurrentBoard>()) return ec->AcquisitionConfigured();
  return false;
}

// The module's driver answers under its own device name.
bool DriverOpens(const char16_t* device) {
  HANDLE handle = CreateFileW(device, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return false;
  CloseHandle(handle);
  return true;
}

TEST(HardwareInitialisation, EveryModuleKindBootsFromBlankFpgas) {
  for (const ModuleKind& kind : kModuleKinds) {
    SCOPED_TRACE(kind.what);
    PoweredBoard board(std::string("module = ") + kind.module + "\n" + kBlankFpgas + kMainBoardAlone);
    std::string error;
    ASSERT_TRUE(platform::StageImage(TESSIVOR_TEST_IMAGE_MANIFEST, &error)) << error;
    ASSERT_FALSE(OnBus(kind.interfaceDevice));
    CHardwareInitialisation init;
    CArray<CHardwareInitialisationResult> results;
    EXPECT_TRUE(init.Init(kImages, &results));
    for (INT_PTR i = 0; i < results.GetSize(); ++i) {
      ADD_FAILURE() << "entry " << results[i].GetCode() << "/" << results[i].GetBoardCode() << " expected "
                    << std::hex << results[i].GetExpected() << " current " << results[i].GetCurrent();
    }
    EXPECT_TRUE(OnBus(0x0301));
    EXPECT_TRUE(OnBus(kind.interfaceDevice));
    EXPECT_TRUE(AcquisitionConfigured(board.Board()));
    auto running = board.Model().Dsp().Running();
    ASSERT_TRUE(running.has_value());
    EXPECT_EQ(running->version, kind.dspVersion);
    CString text;
    CFirmwareInfo().GetAcquisitionFPGAVersion(text);
    EXPECT_EQ(std::u16string(text.GetString()), kind.fpgaVersion);
    // The active driver is the module's: once the initialisation's handle is closed, its device
    // opens by name.
    HANDLE device = init.GetAcquisitionDriverIOControlHandle();
    ASSERT_NE(device, nullptr);
    CloseHandle(device);
    EXPECT_TRUE(DriverOpens(kind.driverDevice));
    if (HANDLE active = init.GetAcquisitionDriverActivationHandle()) DeactivateDevice(active);
    init.Uninit();
  }
}

// The other board types of the phased-array module take its path, and the UT module on the
// platform of type 3 brings up the second platform FPGA and that platform's DSP program.
TEST(HardwareInitialisation, PathsByModuleTypeAndPlatform) {
  struct Case {
    const char* what;
    const char* profile;
    BYTE boardType;  // 0: as the profile's memory says
    WORD interfaceDevice;
    bool secondPlatformFpga;
  } cases[] = {
      {"board type 12", "module = PhasedArray16x128\nplatform.type = 4", 12, 0x0300, false},
      {"board type 126", "module = PhasedArray16x128\nplatform.type = 0", 126, 0x0300, false},
      {"board type 127", "module = PhasedArray16x128\nplatform.type = 0", 127, 0x0300, false},
      {"UT on the platform of type 3", "module = ConventionalUt\nmainboard.board = 2001", 0, 0x0300, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PoweredBoard board(std::string(c.profile) + "\n" + kBlankFpgas);
    std::string error;
    ASSERT_TRUE(platform::StageImage(TESSIVOR_TEST_IMAGE_MANIFEST, &error)) << error;
    if (c.boardType) {
      // Board descriptor 0's type in the module record, sealed again.
      sim::SerialEeprom* memory = board.Model().Eeprom(0xA0);
      ASSERT_NE(memory, nullptr);
      std::vector<uint8_t> bytes(memory->Contents().begin(), memory->Contents().end());
      bytes[20] = c.boardType;
      uint16_t sum = sim::IdentificationChecksum(bytes.data() + 2, 334);
      bytes[0] = static_cast<uint8_t>(sum);
      bytes[1] = static_cast<uint8_t>(sum >> 8);
      memory->SetContents(bytes);
    }
    CHardwareInitialisation init;
    CArray<CHardwareInitialisationResult> results;
    EXPECT_TRUE(init.Init(kImages, &results));
    for (INT_PTR i = 0; i < results.GetSize(); ++i)
      ADD_FAILURE() << "entry " << results[i].GetCode() << "/" << results[i].GetBoardCode();
    EXPECT_TRUE(OnBus(c.interfaceDevice));
    EXPECT_EQ(OnBus(0x0303), c.secondPlatformFpga);
    EXPECT_TRUE(AcquisitionConfigured(board.Board()));
    auto running = board.Model().Dsp().Running();
    ASSERT_TRUE(running.has_value());
    EXPECT_EQ(running->version, 0xC1030700u);
    ReleaseDriver(init);
  }
}

TEST(HardwareInitialisation, FailureMatrix) {
  struct Case {
    const char* what;
    const char* profile;
    std::function<void(PoweredBoard&)> prepare;
    bool ok;
    std::vector<Entry> entries;
  } cases[] = {
      {"missing acquisition bit file", kMainBoardAlone,
       [](PoweredBoard& b) { std::filesystem::remove(b.Root() + kHardware + "KBRW464/GFRW419.bit"); }, false,
       {{5, 12}}},
      {"missing platform bit file", kMainBoardAlone,
       // Without its FPGA the board library cannot open either, and that is what the entry
       // reports. (The revision that picks the image is kept per process: both images go.)
       [](PoweredBoard& b) {
         std::filesystem::remove(b.Root() + kHardware + "KBRW614/GFRN352b.bit");
         std::filesystem::remove(b.Root() + kHardware + "KBRW614/GFRN352c.bit");
       },
       false,
       {{3, 25}}},
      {"driver of another version", kMainBoardAlone,
       [](PoweredBoard& b) {
         std::filesystem::copy_file(b.Root() + "/Windows/OlderDriver.dll", b.Root() + kHardware + "KBRW464/Arraycard.dll",
                                    std::filesystem::copy_options::overwrite_existing);
       },
       true, {{4, 16, 0xC1020400, 0xC1020300}}},
      {"acquisition FPGA of another version", "platform.type = 4\nmodule.fpga_version = C1020301", [](PoweredBoard&) {}, true,
       {{4, 14, 0xC1020300, 0xC1020301, u"GFRW419"}}},
      // A program that never answers is a version warning, and the initialisation goes on.
      {"silent DSP", kMainBoardAlone, [](PoweredBoard& b) { b.Model().Dsp().SetSilentBoots(100); }, true,
       {{6, 20, 0xC1030700, 0xFFFFFFFF}}},
      // The loader and the step each ask the program's version once; the link's check asks it
      // again.
      {"DSP that stops answering before the link's check",
       "platform.type = 0\ndsp.own_version_answers = 2\ndsp.later_version = none", [](PoweredBoard&) {}, true,
       {{6, 21, 0xC1010800, 0xFFFFFFFF}}},
      {"DSP that answers the link's check another version",
       "platform.type = 0\ndsp.own_version_answers = 2\ndsp.later_version = C1030600", [](PoweredBoard&) {}, true,
       {{6, 22, 0xC1030700, 0xC1030600}}},
      // A driver of another minor version fails the driver's own check and the link's: the link
      // expects 0xE1020303 in the bits that count, major and minor.
      {"driver of another minor version", kMainBoardAlone,
       [](PoweredBoard& b) {
         std::filesystem::copy_file(b.Root() + "/Windows/OlderDriver.dll", b.Root() + kHardware + "KBRW464/Arraycard.dll",
                                    std::filesystem::copy_options::overwrite_existing);
         HKEY key = nullptr;
         ASSERT_EQ(RegCreateKeyEx(HKEY_LOCAL_MACHINE, u"Drivers\\KestrixNDT\\KBRW464", 0, nullptr, 0, KEY_ALL_ACCESS,
                                  nullptr, &key, nullptr),
                   ERROR_SUCCESS);
         const DWORD version = 0xC1030400;
         ASSERT_EQ(RegSetValueEx(key, u"TestVersion", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&version), sizeof version),
                   ERROR_SUCCESS);
         RegCloseKey(key);
       },
       true, {{4, 16, 0xC1020400, 0xC1030400}, {6, 23, 0xE1020303, 0xC1030400}}},
      {"phased-array module on the platform of type 3", "mainboard.board = 2001", [](PoweredBoard&) {}, false,
       {{7, 2}}},
      // With its FPGAs configured the board library opens, and the platform type is what fails.
      {"unsupported platform type", "mainboard.fpgas = placed\nplatform.type = 2", [](PoweredBoard&) {}, false,
       {{3, 1}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string profile = std::string(c.profile) + "\n";
    if (profile.find("mainboard.fpgas") == std::string::npos) profile += kBlankFpgas;
    PoweredBoard board(std::string(kBlankBoard) + profile);
    std::string error;
    ASSERT_TRUE(platform::StageImage(TESSIVOR_TEST_IMAGE_MANIFEST, &error)) << error;
    c.prepare(board);
    CHardwareInitialisation init;
    CArray<CHardwareInitialisationResult> results;
    EXPECT_EQ(init.Init(kImages, &results), c.ok);
    ASSERT_EQ(results.GetSize(), static_cast<INT_PTR>(c.entries.size()));
    for (size_t i = 0; i < c.entries.size(); ++i) {
      const CHardwareInitialisationResult& r = results[static_cast<INT_PTR>(i)];
      EXPECT_EQ(r.GetCode(), c.entries[i].code);
      EXPECT_EQ(r.GetBoardCode(), c.entries[i].board);
      EXPECT_EQ(r.GetExpected(), c.entries[i].expected);
      EXPECT_EQ(r.GetCurrent(), c.entries[i].current);
      EXPECT_EQ(std::u16string(r.GetText().GetString()), c.entries[i].text);
      EXPECT_FALSE(r);
    }
    ReleaseDriver(init);
  }
}

TEST(HardwareInitialisation, AMissingAcquisitionImageLeavesTheDriverUnregistered) {
  PoweredBoard board(std::string(kBlankBoard) + kBlankFpgas + kMainBoardAlone);
  std::string error;
  ASSERT_TRUE(platform::StageImage(TESSIVOR_TEST_IMAGE_MANIFEST, &error)) << error;
  std::filesystem::remove(board.Root() + kHardware + "KBRW464/GFRW419.bit");
  CHardwareInitialisation init;
  CArray<CHardwareInitialisationResult> results;
  EXPECT_FALSE(init.Init(kImages, &results));
  HKEY key = nullptr;
  EXPECT_NE(RegOpenKeyEx(HKEY_LOCAL_MACHINE, u"Drivers\\KestrixNDT\\KBRW464", 0, KEY_READ, &key), ERROR_SUCCESS);
  // Nothing was sent to the acquisition FPGA.
  EXPECT_EQ(board.Model().Dma().Transfers(), 0u);
  init.Uninit();
}

TEST(HardwareInitialisation, RecordsThatCannotBeReadStopBeforeAnyHardware) {
  struct Case {
    const char* profile;
    DWORD code;
  } cases[] = {
      {"eeprom.platform = erased\nmodule = PhasedArray16x128", 1},
      {"platform.type = 0", 2},  // no module plugged
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.profile);
    PoweredBoard board(std::string(kBlankFpgas) + c.profile);
    CHardwareInitialisation init;
    CArray<CHardwareInitialisationResult> results;
    EXPECT_FALSE(init.Init(kImages, &results));
    ASSERT_EQ(results.GetSize(), 1);
    EXPECT_EQ(results[0].GetCode(), c.code);
    EXPECT_NE(results[0].GetBoardCode(), 0u);
    EXPECT_FALSE(OnBus(0x0301));
    EXPECT_EQ(init.GetAcquisitionDriverActivationHandle(), nullptr);
  }
}

// The host started by the test with a profile, and the host that the program's first board
// access starts with the root's own profile, as the instrument's programs start it (the program's
// environment names the host, and the host inherits the rest of it).
TEST(HardwareInitialisation, ThroughTheDeviceHost) {
  for (bool onDemand : {false, true}) {
    SCOPED_TRACE(onDemand ? "started on demand" : "started by the test");
    platform::TemporaryRoot root;
    std::string error;
    ASSERT_TRUE(platform::StageImage(TESSIVOR_TEST_IMAGE_MANIFEST, &error)) << error;
    std::string profile = onDemand ? platform::PlatformStateDir() + "/board/profile.txt" : root.path() + "/blank-board.txt";
    std::filesystem::create_directories(std::filesystem::path(profile).parent_path());
    std::ofstream(profile) << "platform = Mainboard\n" << kBlankBoard << kBlankFpgas << kMainBoardAlone;
    if (onDemand) {
      ::setenv(platform::kDeviceHostVariable, DEVICE_HOST, 1);
      ASSERT_TRUE(platform::UseDeviceHost({}, &error)) << error;
    } else {
      ASSERT_TRUE(platform::StartDeviceHost(DEVICE_HOST, {"--profile", profile, "--close-wait", "300"}, &error))
          << error;
      ASSERT_TRUE(platform::UseDeviceHost(DEVICE_HOST, &error)) << error;
    }
    {
      EXPECT_FALSE(OnBus(0x0300));
      CHardwareInitialisation init;
      CArray<CHardwareInitialisationResult> results;
      EXPECT_TRUE(init.Init(kImages, &results));
      EXPECT_EQ(results.GetSize(), 0);
      for (int i = 0; i < results.GetSize(); ++i) ADD_FAILURE() << "entry " << results[i].GetCode();
      EXPECT_TRUE(OnBus(0x0301));
      EXPECT_TRUE(OnBus(0x0300));
      EXPECT_NE(init.GetAcquisitionDriverIOControlHandle(), nullptr);
      ReleaseDriver(init);
    }
    {
      sim::Control control;
      if (control.Connected()) control.PowerOff();
    }
    platform::StopUsingDeviceHost();
  }
}

// The instrument's boards as the image carries them, one profile per module kind, each with its
// own identification memories: the initialisation on the device host finds the module that the
// profile names.
TEST(HardwareInitialisation, EveryBoardOfTheImageBootsOnTheDeviceHost) {
  struct Case {
    const char* profile;
    const char16_t* fpgaVersion;
  } cases[] = {
      {"profile.txt", u"1.2R3"},
      {"profile-ut.txt", u"1.1R2T1"},
      {"profile-array32.txt", u"1.2R1"},
      {"profile-ec.txt", u"1.1R2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.profile);
    platform::TemporaryRoot root;
    std::string error;
    ASSERT_TRUE(platform::StageImage(TESSIVOR_TEST_IMAGE_MANIFEST, &error)) << error;
    std::string profile = root.path() + "/.platform/board/" + c.profile;
    ASSERT_TRUE(std::filesystem::exists(profile));
    ASSERT_TRUE(platform::StartDeviceHost(DEVICE_HOST, {"--profile", profile, "--close-wait", "300"}, &error)) << error;
    ASSERT_TRUE(platform::UseDeviceHost(DEVICE_HOST, &error)) << error;
    {
      CHardwareInitialisation init;
      CArray<CHardwareInitialisationResult> results;
      EXPECT_TRUE(init.Init(kImages, &results));
      for (INT_PTR i = 0; i < results.GetSize(); ++i)
        ADD_FAILURE() << "entry " << results[i].GetCode() << "/" << results[i].GetBoardCode();
      CString text;
      CFirmwareInfo().GetAcquisitionFPGAVersion(text);
      EXPECT_EQ(std::u16string(text.GetString()), c.fpgaVersion);
      ReleaseDriver(init);
    }
    {
      sim::Control control;
      if (control.Connected()) control.PowerOff();
    }
    platform::StopUsingDeviceHost();
  }
}

// The platform revision picks the platform FPGA's image: revision 1 (B) GFRN352b, every other
// GFRN352c. A process reads the revision once, so each board is brought up by a program of its
// own, the instrument's hardware initialisation as the image's demonstration runs it.
TEST(HardwareInitialisation, ThePlatformRevisionPicksThePlatformImage) {
  struct Case {
    const char* revision;
    const char* removed;
    DWORD exitCode;
  } cases[] = {
      {"1", "GFRN352c.bit", 0},
      {"1", "GFRN352b.bit", 1},
      {"2", "GFRN352b.bit", 0},
      {"2", "GFRN352c.bit", 1},
      {"0", "GFRN352b.bit", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("revision ") + c.revision + " without " + c.removed);
    platform::TemporaryRoot root;
    std::string error;
    ASSERT_TRUE(platform::StageImage(TESSIVOR_TEST_IMAGE_MANIFEST, &error)) << error;
    std::filesystem::remove(root.path() + kHardware + "KBRW614/" + c.removed);
    ASSERT_TRUE(host_test::UseHostedBoard(root.path(),
                                          std::string("platform = Mainboard\n") + kBlankBoard + kBlankFpgas +
                                              kMainBoardAlone + "platform.revision = " + c.revision + "\n",
                                          DEVICE_HOST, &error))
        << error;
    EXPECT_EQ(host_test::RunProgram(u"\\Windows\\HardwareDemo.exe", 99), c.exitCode);
    host_test::ReleaseHostedBoard();
  }
}

}  // namespace
