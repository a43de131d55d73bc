// The platform update program of a package on a USB drive, on the board in the device host with
// the board's own parts (a model whose flash disk already has its layout, so nothing is
// repartitioned): started as the launcher starts it and answered on the keypad, it writes
// the boot loader, the BIOS, the keyboard program and the start-up partition into the flash disk,
// refreshes the system's start-up and service folders and restarts the board, whose start-up road
// reaches the launcher again. A package the hardware does not accept writes nothing and leaves
// the board as it booted. The test image's child program stands in for the launcher.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "Application/Bootpanel/Descriptors/CFileVersionReader.h"
#include "Application/Bootpanel/Installation/tests/FileTrees.h"
#include "Package/Update/tests/PackageComponents.h"
#include "Platform/Devices/Control.h"
#include "Platform/Devices/DeviceHostClient.h"
#include "Platform/Kernel/Image.h"
#include "Platform/Kernel/SystemRoot.h"
#include "Platform/Registry/StageRoot.h"
#include "Platform/Win32.h"
#include "Simulator/DeviceHost/tests/HostedPrograms.h"
#include "Simulator/Mainboard/FlashDiskState.h"
#include "System/Boardservices/CDiskOnChip.h"

// A named namespace: the test sources are compiled together, and the others have names of these.
namespace update_on_host {

using file_trees::Narrow;

constexpr const char* kBoard =
    "platform = Mainboard\nplatform.type = 1\nmodule = PhasedArray16x128\n";
constexpr int kModel = 1;
constexpr const char16_t* kPackage = u"\\Hard Disk\\System";
constexpr const char16_t* kProgram = u"\\Hard Disk\\System\\Startup\\Update.exe";
constexpr const char16_t* kLauncher = u"\\Storage Card\\System\\Bootpanel.exe";
constexpr const char16_t* kMarker = u"\\System\\System\\Update.sys";
// The version the board's power-up logic reports: the package's is the same, so it is kept.
constexpr TPackedVersion kBoardPowerUpLogic = 0x00010004;
constexpr TPackedVersion k1_3R0 = 0xC1030000, k2_0R0 = 0xC2000000;
constexpr DWORD kBiosDependency = 10;
constexpr DWORD kNotEnded = 99;
const std::string kLaunched = "\\Storage Card\\System\\Bootpanel.exe|";

std::string Pattern(size_t size, unsigned seed) {
  std::string bytes(size, 0);
  for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>(seed + i * 13 + (i >> 7));
  return bytes;
}

const std::string kBootLoader = Pattern(1024, 5);
const std::string kBios = Pattern(600, 11);
const std::string kFirstFpga = "first FPGA of the start-up partition";
const std::string kSecondFpga = "second FPGA of the start-up partition";
const std::string kBootImage = "boot image of the start-up partition";
// Two program words at address 0, with the end record.
const std::string kKeyboardProgram = ":0400000001020304F2\n:00000001FF\n";

std::string Record() { return Narrow(host_test::ChildRecord()); }

bool Press(const char* key) {
  sim::Control control;
  return control.Connected() && control.Set("keyboard.key", key);
}

bool Exists(const char16_t* path) { return GetFileAttributes(path) != INVALID_FILE_ATTRIBUTES; }

std::string FileBytes(const std::u16string& path) {
  const file_trees::Tree tree = file_trees::Contents(path.substr(0, path.rfind(u'\\')));
  std::u16string name = path.substr(path.rfind(u'\\'));
  for (char16_t& c : name) c = static_cast<char16_t>(c >= u'a' && c <= u'z' ? c - 32 : c);
  return tree.count(name) ? tree.at(name) : "<missing>";
}

// What the flash disk holds: image `index` of a binary partition (0 the BIOS's, 1 the start-up
// partition).
std::string PartitionImage(int partition, int index, size_t size) {
  std::string bytes(size, 0);
  const CDiskOnChip::CResult result =
      CDiskOnChip().ReadBin(partition, index, reinterpret_cast<BYTE*>(bytes.data()), static_cast<DWORD>(size));
  return result.IsOk() ? bytes : "<not read: " + std::to_string(result.m_code) + ">";
}

bool BootLoaderIs(const std::u16string& path) {
  bool same = false;
  return CDiskOnChip().CompareIPLToFile(path.c_str(), same).IsOk() && same;
}

class UpdateOnHost : public ::testing::Test {
 protected:
  UpdateOnHost() = default;
  UpdateOnHost(const char* board, int model) : m_board(board), m_model(model) {}

  // Before the board boots: what its disks hold.
  virtual void LayDisks() {}

  void SetUp() override {
    std::string error;
    // The instrument's registry names the flash disk among the drivers its boot loads.
    ASSERT_TRUE(platform::StageSystemRoot(TESSIVOR_TEST_IMAGE_MANIFEST, &error)) << error;
    // The image's platform was installed by an update of its own; this package brings another.
    ASSERT_TRUE(DeleteFile(kMarker));
    LayPackage();
    ASSERT_TRUE(CopyFile(u"\\Storage Card\\App\\Test\\ProcessChild.exe", kLauncher, FALSE));
    ASSERT_TRUE(host_test::StartAtPowerOn(u"\"\\Storage Card\\System\\Bootinit.exe\""));
    ASSERT_NO_FATAL_FAILURE(LayDisks());
    ASSERT_TRUE(host_test::UseHostedBoard(m_root.path(), m_board, DEVICE_HOST, &error)) << error;
    ASSERT_TRUE(host_test::Eventually([] { return Record() == kLaunched; }, 120)) << "the board did not boot";
    if (m_model == kModel) {
      // The flash disk has the layout of the board's model (one data partition), so the update
      // does not repartition it.
      bool formatted = false;
      ASSERT_TRUE(CDiskOnChip().Format(true, nullptr, &formatted, kModel).IsOk());
    }
    ASSERT_TRUE(DeleteFile(u"\\Temp\\child.txt"));
  }
  void TearDown() override {
    if (HasFailure()) host_test::PrintHostLog(m_root.path());
    host_test::ReleaseHostedBoard();
  }

  static void LayPackage() {
    const std::u16string package = kPackage;
    // The programs of the package's start-up folder, and the keyboard controller's driver they
    // open from there.
    const std::pair<std::u16string, const char16_t*> programs[] = {
        {u"\\Storage Card\\System\\Startup\\Update.exe", u"\\Update.exe"},
        {u"\\Windows\\Poweroff.exe", u"\\Poweroff.exe"},
        {u"\\Windows\\Keyboard.dll", u"\\Keyboard.dll"}};
    for (const auto& [from, name] : programs) {
      const std::u16string to = package + u"\\Startup" + name;
      file_trees::Put(to, "");
      ASSERT_TRUE(CopyFile(from.c_str(), to.c_str(), FALSE)) << Narrow(from);
    }
    const std::u16string hardware = package + u"\\Hardware";
    package_components::Lay(hardware + u"\\bios.bin", 2, k1_3R0, kBios);
    package_components::Lay(hardware + u"\\start16.com", 3, k1_3R0, kBootLoader);
    package_components::Lay(hardware + u"\\GFRN425.xsvf", 9, kBoardPowerUpLogic, "power-up logic");
    package_components::Lay(hardware + u"\\FPGA\\Rev-C\\GFRN352.bit", 5, k1_3R0, kFirstFpga);
    package_components::Lay(hardware + u"\\FPGA\\Rev-C\\GFRN426.bit", 7, k1_3R0, kSecondFpga);
    package_components::Lay(hardware + u"\\HMDQ417.a90", 12, k1_3R0, kKeyboardProgram);
    file_trees::Lay(package, {{u"\\AlternateBoot\\nk.bin", kBootImage},
                              {u"\\AlternateBoot\\Bin\\ALTBOOT.REG", "alternate registry"},
                              {u"\\Service\\TOOL.TXT", "service tool"}});
  }

  // Starts the update program as the launcher does, and presses Enter on the keypad once a second
  // until `answered` holds (then runs `then`, once) or the program ends; its exit code, or
  // kNotEnded when the board's restart ended it or it did not end within the bound.
  static DWORD RunAnswering(const std::function<bool()>& answered, const std::function<void()>& then = {}) {
    std::vector<WCHAR> line(1, 0);
    PROCESS_INFORMATION info{};
    if (!CreateProcess(kProgram, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, nullptr, &info)) {
      ADD_FAILURE() << "the update program did not start";
      return kNotEnded;
    }
    CloseHandle(info.hThread);
    bool pressing = true;
    DWORD code = kNotEnded;
    for (int tenth = 0; tenth < 1800; ++tenth) {
      if (WaitForSingleObject(info.hProcess, 100) == WAIT_OBJECT_0) {
        GetExitCodeProcess(info.hProcess, &code);
        break;
      }
      if (pressing && answered()) {
        pressing = false;
        if (then) then();
      }
      if (pressing && tenth % 10 == 0) Press("enter");
    }
    CloseHandle(info.hProcess);
    return code;
  }

  // After the board restarted: the start-up road reached the launcher.
  static bool BackInTheLauncher() {
    const bool launched = host_test::Eventually([] { return Record() == kLaunched; }, 120);
    return launched && DeleteFile(u"\\Temp\\child.txt");
  }

  // What a complete update leaves.
  static void ExpectUpdated() {
    EXPECT_TRUE(BootLoaderIs(u"\\Hard Disk\\System\\Hardware\\start16.com"));
    EXPECT_EQ(PartitionImage(0, 0, kBios.size()), kBios);
    EXPECT_EQ(PartitionImage(1, 0, kFirstFpga.size()), kFirstFpga);
    EXPECT_EQ(PartitionImage(1, 1, kSecondFpga.size()), kSecondFpga);
    EXPECT_EQ(PartitionImage(1, 2, kBootImage.size()), kBootImage);
    EXPECT_EQ(file_trees::Contents(u"\\System\\System\\AlternateBoot"),
              (file_trees::Tree{{u"\\ALTBOOT.REG", "alternate registry"}}));
    EXPECT_EQ(file_trees::Contents(u"\\System\\System\\Service"), (file_trees::Tree{{u"\\TOOL.TXT", "service tool"}}));
    // The launcher will not run this update again.
    VS_FIXEDFILEINFO record{};
    ASSERT_TRUE(CFileVersionReader(kProgram).GetFixedFileInfo(record));
    EXPECT_EQ(FileBytes(kMarker), std::string(reinterpret_cast<const char*>(&record), 52));
  }

  static void Restart() {
    sim::Control control;
    ASSERT_TRUE(control.Connected() && control.Restart()) << control.Error();
  }

  platform::TemporaryRoot m_root{platform::TemporaryRoot::Durability::LikeTheInstrument};
  const char* m_board = kBoard;
  int m_model = kModel;
};

TEST_F(UpdateOnHost, APackageOnAUsbDriveIsWrittenAndTheBoardRestartsIntoTheLauncher) {
  ASSERT_FALSE(BootLoaderIs(u"\\Hard Disk\\System\\Hardware\\start16.com")) << "the board's own boot loader";
  // Yes to the offer; nothing else asks. The restart ends the program or it ends with 100.
  const DWORD code = RunAnswering([] { return Exists(kMarker); });
  EXPECT_TRUE(code == 100 || code == kNotEnded) << code;
  ASSERT_TRUE(BackInTheLauncher()) << "the board did not restart into the launcher: " << Record();
  ExpectUpdated();
}

// The power goes once the boot loader is written, wherever the update then is: the board boots
// its system, and the update, offered again, completes.
TEST_F(UpdateOnHost, APowerCutInTheMiddleLeavesABoardThatBootsAndTheUpdateCompletesOnItsNextRun) {
  RunAnswering([] { return BootLoaderIs(u"\\Hard Disk\\System\\Hardware\\start16.com"); }, [] { Restart(); });
  ASSERT_TRUE(BackInTheLauncher()) << "the board did not boot after the power cut: " << Record();

  const DWORD code = RunAnswering([] { return Exists(kMarker); });
  EXPECT_TRUE(code == 100 || code == kNotEnded) << code;
  ASSERT_TRUE(BackInTheLauncher()) << "the board did not restart into the launcher: " << Record();
  ExpectUpdated();
}

TEST_F(UpdateOnHost, APackageForOtherHardwareWritesNothingAndTheBoardStillBoots) {
  // The package's BIOS needs a BIOS of version 2.0R0.
  package_components::Lay(u"\\Hard Disk\\System\\Hardware\\bios.bin", 2, k1_3R0, kBios,
                          {{kBiosDependency, k2_0R0, k2_0R0}});
  const std::string before = PartitionImage(0, 0, kBios.size());
  // Enter on the message that names the component; the program ends after its last notice.
  EXPECT_EQ(RunAnswering([] { return false; }), 0u);

  EXPECT_FALSE(BootLoaderIs(u"\\Hard Disk\\System\\Hardware\\start16.com"));
  EXPECT_EQ(PartitionImage(0, 0, kBios.size()), before);
  EXPECT_FALSE(Exists(kMarker));
  EXPECT_EQ(Record(), "") << "the board restarted";
  // The next start boots the installed system as before.
  Restart();
  EXPECT_TRUE(BackInTheLauncher()) << Record();
}

// A keyboard program the controller refuses: the boxes that say so are answered on the keypad,
// the update ends unfinished (so the launcher offers it again) and the board still boots.
TEST_F(UpdateOnHost, AKeyboardProgramTheControllerRefusesIsAnsweredOnTheKeypadAndTheBoardStillBoots) {
  package_components::Lay(u"\\Hard Disk\\System\\Hardware\\HMDQ417.a90", 12, k1_3R0, "no program image\n");
  EXPECT_EQ(RunAnswering([] { return false; }), 0u);

  EXPECT_TRUE(BootLoaderIs(u"\\Hard Disk\\System\\Hardware\\start16.com"));
  EXPECT_EQ(PartitionImage(0, 0, kBios.size()), kBios);
  EXPECT_NE(PartitionImage(1, 2, kBootImage.size()), kBootImage);
  EXPECT_FALSE(Exists(kMarker));
  EXPECT_EQ(Record(), "") << "the board restarted";
  Restart();
  EXPECT_TRUE(BackInTheLauncher()) << Record();
}

// A board of the second model whose flash disk has an older layout, a first data partition of
// 8 MB: the update backs the user's volume up onto the USB drive beside two earlier backups,
// repartitions the disk and restarts; its next run (the Super I/O bit set) brings the newest
// backup back onto the new, empty volume, writes the start-up partition and ends.
class TwoRunUpdateOnHost : public UpdateOnHost {
 protected:
  TwoRunUpdateOnHost() : UpdateOnHost(kSecondModelBoard, 2) {}

  static constexpr const char* kSecondModelBoard =
      "platform = Mainboard\nplatform.type = 2\nmodule = PhasedArray16x128\n";

  void LayDisks() override {
    std::filesystem::create_directories(sim::FlashDiskFolder());
    std::ofstream(sim::FlashDiskFile("layout.txt")) << "data 2 8388608\n";
    file_trees::Lay(u"\\User", kUserFiles);
    // This model's keyboard controller runs the second keyboard program.
    package_components::Lay(std::u16string(kPackage) + u"\\Hardware\\HMDQ418.a90", 16, k1_3R0, kKeyboardProgram);
    file_trees::Lay(std::u16string(kPackage) + u"\\User Backup", {{u"\\OLD.TXT", "oldest"}});
    file_trees::Lay(std::u16string(kPackage) + u"\\User Backup1", {{u"\\OLD.TXT", "older"}});
  }

  static ULONGLONG VolumeTotal(const char16_t* volume) {
    ULARGE_INTEGER available{}, total{}, free{};
    return GetDiskFreeSpaceEx(volume, &available, &total, &free) ? total.QuadPart : 0;
  }

  inline static const file_trees::Tree kUserFiles = {{u"\\SETUPS\\WELD.SET", "weld setup"},
                                                    {u"\\DATA\\SCAN1.DAT", "scan"}};
};

TEST_F(TwoRunUpdateOnHost, TheUserVolumeIsBackedUpTheDiskRepartitionedAndTheBackupBroughtBack) {
  const std::u16string newest = std::u16string(kPackage) + u"\\User Backup12";
  ASSERT_EQ(VolumeTotal(u"\\System"), 8388608u) << "every program sees the older layout's volume";
  bool needed = false;
  ASSERT_TRUE(CDiskOnChip().IsFormatNeeded(needed, 2).IsOk());
  ASSERT_TRUE(needed);

  // Yes to the offer; the first run ends in the board's restart.
  const std::u16string backedUp = newest + u"\\SETUPS\\WELD.SET";
  const DWORD code = RunAnswering([&] { return Exists(backedUp.c_str()); });
  EXPECT_TRUE(code == 100 || code == kNotEnded) << code;
  ASSERT_TRUE(BackInTheLauncher()) << "the board did not restart into the launcher: " << Record();
  EXPECT_EQ(file_trees::Contents(newest), kUserFiles);
  EXPECT_EQ(file_trees::Contents(u"\\User"), file_trees::Tree{}) << "the repartition emptied the volume";
  EXPECT_EQ(VolumeTotal(u"\\System"), 0xAC0000u);
  // The rest of the 64 MB disk, after the BIOS's 128 KB, the start-up partition and "\System".
  EXPECT_EQ(VolumeTotal(u"\\User"), 39714816u);
  ASSERT_TRUE(CDiskOnChip().IsFormatNeeded(needed, 2).IsOk());
  EXPECT_FALSE(needed);
  EXPECT_FALSE(Exists(kMarker));

  // The launcher runs the update again: nothing asks, and it ends by itself.
  EXPECT_EQ(RunAnswering([] { return false; }), 0u);
  EXPECT_EQ(file_trees::Contents(u"\\User"), kUserFiles);
  EXPECT_FALSE(Exists(newest.c_str()));
  EXPECT_EQ(file_trees::Contents(std::u16string(kPackage) + u"\\User Backup1"),
            (file_trees::Tree{{u"\\OLD.TXT", "older"}}));
  ExpectUpdated();
}

}  // namespace update_on_host
