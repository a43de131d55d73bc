// The driver as the instrument reaches it: the board profile plugs the 32-channel module, the
// driver initialisation registers and activates it as "P321:", and the module is driven with
// DeviceIoControl, ReadFile and WriteFile. The module's identity comes from the simulated
// identification memories.
#include <gtest/gtest.h>

#include <vector>

#include "Platform/Devices/AcqIoControls.h"
#include "Platform/Devices/DeviceManager.h"
#include "Platform/Kernel/DeviceIo.h"
#include "Platform/Kernel/Files.h"
#include "Platform/Kernel/Image.h"
#include "Platform/Kernel/KernelObject.h"
#include "Platform/Registry/Registry.h"
#include "Simulator/Mainboard/VoltageControl.h"
#include "System/Boardservices/CDriverInitialisation.h"
#include "System/Drivers/Array32card/tests/Array32cardTestSupport.h"

namespace {

using namespace array32card_test;

// Adds no behaviour: the using-declarations make these inherited members public here, whatever
// their access in the base, so the fixture can call them.
class Installer : public CDriverInitialisation {
 public:
  using CDriverInitialisation::GetAcquisitionDriverActivationHandle;
  using CDriverInitialisation::GetAcquisitionDriverIOControlHandle;
  using CDriverInitialisation::InitKBRW591Driver;
};

// SetUp stages the image, has the installer load the driver and takes its I/O handle. The tests
// talk to that one handle and compare the answers with the simulated board.
class Array32Driver : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(platform::StageImage(TESSIVOR_TEST_IMAGE_MANIFEST, &error)) << error;
    result = installer.InitKBRW591Driver(u"\\Windows\\");
    ASSERT_TRUE(result) << result.GetCode() << " " << result.GetManagerError() << " " << GetLastError();
    device = installer.GetAcquisitionDriverIOControlHandle();
  }
  void TearDown() override {
    // Reverse order of SetUp: the I/O handle closes while the driver behind it is still active,
    // and only then is the driver deactivated.
    CloseHandle(device);
    DeactivateDevice(installer.GetAcquisitionDriverActivationHandle());
  }

  // CallEntry supplies the buffers, their sizes and the returned count; the lambda puts them
  // between the control code and the null overlapped pointer that DeviceIoControl takes last.
  Reply Call(DWORD code, const Record& in = Record(), DWORD outSize = kAcqLargestReply) {
    return CallEntry(in.Bytes(), outSize, [&](auto... a) { return DeviceIoControl(device, code, a..., nullptr); });
  }

  // Declared before installer, so it is constructed first and destroyed last: the simulated board
  // outlives the installer.
  SimulatedBoard32 sim;
  Installer installer;
  CDriverInitialisationResult result;
  HANDLE device = nullptr;
};

TEST_F(Array32Driver, LoadsAsP321AndPassesItsVersionCheck) {
  HKEY key = nullptr;
  ASSERT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, u"Drivers\\KestrixNDT\\KBRW591", 0, KEY_READ, &key), ERROR_SUCCESS);
  WCHAR text[64] = {};
  DWORD size = sizeof text;
  RegQueryValueEx(key, u"Prefix", nullptr, nullptr, reinterpret_cast<BYTE*>(text), &size);
  EXPECT_EQ(std::u16string(text), u"P32");
  RegCloseKey(key);
  EXPECT_EQ(CreateFile(u"P321:", GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr),
            INVALID_HANDLE_VALUE)
      << "one handle at a time";
  Reply version = Call(0x8002085F, Record(), 20);
  ASSERT_TRUE(version.ok);
  EXPECT_EQ(version.Status(), 0u);
  EXPECT_EQ(version.Dword(4), 0xC1020400u);
  EXPECT_EQ(Call(0x800E080F, Record(), 2).Word(0), 0x800A);
  // The identification memory: board 0 of kind 10, variant 2 with the option, on a type-4
  // platform, so 40, 80 and 115 V.
  Reply capabilities = Call(0x800A08B2);
  EXPECT_EQ(capabilities.Byte(0x280 + 20), 10);
  EXPECT_EQ(capabilities.Byte(0x280 + 20 + 56), 11);
  EXPECT_EQ(capabilities.Word(0x21C + 0x26 + 8), 115);
  EXPECT_EQ(capabilities.Word(0x21C + 0x0C), 2) << "two channel banks";
  EXPECT_EQ(sim.Bank(1, 0xA4), capabilities.Dword(0x3D0 + 136)) << "element table 2 from board record 0";
}

TEST_F(Array32Driver, ThePulserVoltageGoesToTheSupplyItWasGiven) {
  // The test keeps its own shared pointer, so it can read the recorded voltages of the object the
  // driver is given by handle.
  auto supply = std::make_shared<sim::VoltageControl>();
  HANDLE handle = platform::InsertHandle(supply);
  ASSERT_EQ(Call(0x8002085E, Record().Set<DWORD>(0, platform::HandleKey(handle)), 4).Status(), 0u);
  struct Case {
    BYTE index;
    DWORD status;
  } cases[] = {{3, 0}, {1, 0}, {2, kAcqInvalidField}, {0, 0}};
  for (const Case& c : cases) EXPECT_EQ(Call(0x800A08AF, Record().Set<BYTE>(0, c.index), 14).Status(), c.status);
  // Entries follow the order of the calls: index 3 gives 115, 1 gives 80 and 0 gives 40. The
  // refused index 2 leaves no entry, so four calls yield three voltages.
  EXPECT_EQ(supply->Voltages(), (std::vector<uint32_t>{115, 80, 40}));
  EXPECT_EQ((sim.General(0x10) >> 29) & 3, 0u);
  // A new beam starts at the lowest voltage.
  ASSERT_EQ(Call(0x800E0801, Record().Set<WORD>(0, 3), 4).Status(), 0u);
  EXPECT_EQ(supply->Voltages().back(), 40u);
  CloseHandle(handle);
}

TEST_F(Array32Driver, BoardMemoryWindowsThroughReadFileAndWriteFile) {
  std::vector<BYTE> data(524288);
  // i * 7 repeats every 256 bytes, so i >> 11 adds one more for each 2048-byte block: offset 0
  // holds 0 and offset 2048 holds 1. The whole pattern first repeats after 524288 bytes, the
  // buffer's size, so a block stored at the wrong place shows up.
  for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<BYTE>(i * 7 + (i >> 11));
  DWORD count = 0;
  EXPECT_FALSE(ReadFile(device, data.data(), 16, &count, nullptr)) << "no window yet";
  ASSERT_EQ(Call(0x800A08B3, Record().Set<WORD>(2, 2), 4).Status(), 0u);
  ASSERT_TRUE(WriteFile(device, data.data(), static_cast<DWORD>(data.size()), &count, nullptr));
  EXPECT_EQ(count, data.size());
  EXPECT_EQ(sim.Module().Bytes(0x300000, 524288), data) << "window 2 is BAR1 + 0x300000";
  std::vector<BYTE> back(524289);
  EXPECT_FALSE(ReadFile(device, back.data(), 524289, &count, nullptr)) << "more than a quarter of the window";
  // The 13 bytes equal the start of data although 524288 bytes were just written: a transfer
  // starts at the window's beginning, not where the last one ended.
  ASSERT_TRUE(ReadFile(device, back.data(), 13, &count, nullptr));
  EXPECT_EQ(count, 13u);
  EXPECT_TRUE(std::equal(back.begin(), back.begin() + 13, data.begin()));
  // Window 1 lies in bank 0's block; window 3 would need a third bank.
  ASSERT_EQ(Call(kAcqIoSelectMemoryWindow, Record().Set<WORD>(2, 1), 4).Status(), 0u);
  ASSERT_TRUE(WriteFile(device, "\x5A\xA5", 2, &count, nullptr));
  EXPECT_EQ(sim.Module().Bytes(0x100000, 2), (std::vector<uint8_t>{0x5A, 0xA5}));
  EXPECT_EQ(Call(kAcqIoSelectMemoryWindow, Record().Set<WORD>(2, 3), 4).Status(), kAcqOutOfRange);
  // Window 1 accepted a write just before, so this failure shows that refusing window 3 also
  // dropped the earlier selection.
  EXPECT_FALSE(WriteFile(device, "x", 1, &count, nullptr)) << "a refused selection leaves none";
}

}  // namespace
