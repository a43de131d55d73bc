// The driver as the instrument reaches it: registered, activated and opened as "UTS1:" by the
// driver initialisation on a board whose profile plugs the UT module, then driven with
// DeviceIoControl.
#include <gtest/gtest.h>

#include "Platform/Devices/DeviceManager.h"
#include "Platform/Kernel/DeviceIo.h"
#include "Platform/Kernel/Files.h"
#include "Platform/Kernel/Image.h"
#include "Platform/Kernel/KernelObject.h"
#include "Platform/Registry/Registry.h"
#include "System/Boardservices/CDriverInitialisation.h"
#include "System/Drivers/Pulsecard/tests/PulsecardTestSupport.h"

namespace {

using namespace pulsecard_test;

class Installer : public CDriverInitialisation {
 public:
  using CDriverInitialisation::GetAcquisitionDriverActivationHandle;
  using CDriverInitialisation::GetAcquisitionDriverIOControlHandle;
  using CDriverInitialisation::InitKBRW463Driver;
};

class PulsecardDriver : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(platform::StageImage(TESSIVOR_TEST_IMAGE_MANIFEST, &error)) << error;
    result = installer.InitKBRW463Driver(u"\\Windows\\");
    ASSERT_TRUE(result) << result.GetCode() << " " << result.GetManagerError();
    device = installer.GetAcquisitionDriverIOControlHandle();
  }
  void TearDown() override {
    CloseHandle(device);
    DeactivateDevice(installer.GetAcquisitionDriverActivationHandle());
  }
  Reply Call(DWORD code, const std::vector<BYTE>& in, DWORD outSize) {
    return CallEntry(in, outSize, [&](auto... a) { return DeviceIoControl(device, code, a..., nullptr); });
  }

  UtBoard sim;
  Installer installer;
  CDriverInitialisationResult result;
  HANDLE device = nullptr;
};

TEST_F(PulsecardDriver, TheKeyNamesTheLibraryAndThePrefix) {
  HKEY key = nullptr;
  ASSERT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, u"Drivers\\KestrixNDT\\KBRW463", 0, KEY_READ, &key), ERROR_SUCCESS);
  WCHAR text[64] = {};
  DWORD size = sizeof text;
  RegQueryValueEx(key, u"Dll", nullptr, nullptr, reinterpret_cast<BYTE*>(text), &size);
  EXPECT_EQ(std::u16string(text), u"Windows\\Pulsecard.dll");
  size = sizeof text;
  RegQueryValueEx(key, u"Prefix", nullptr, nullptr, reinterpret_cast<BYTE*>(text), &size);
  EXPECT_EQ(std::u16string(text), u"UTS");
  RegCloseKey(key);
  EXPECT_EQ(CreateFile(u"UTS1:", GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr),
            INVALID_HANDLE_VALUE)
      << "one open at a time";
}

TEST_F(PulsecardDriver, EveryCodeAnswersWithItsFixedReply) {
  struct Case {
    DWORD code, input, reply;
  };
  const Case cases[] = {
      {0x80020840, 0, 10},      {0x80020841, 2, 6},       {0x80020842, 0, 6},       {0x80020843, 2, 6},
      {0x80020844, 0, 4},       {0x80020845, 1, 5},       {0x80020846, 0, 5},       {0x80020847, 12, 16},
      {0x80020848, 0, 16},      {0x80020849, 8, 12},      {0x8002084A, 0, 12},      {0x8002084B, 1, 5},
      {0x8002084C, 0, 5},       {0x8002084D, 2, 6},       {0x8002084E, 0, 6},       {0x8002084F, 0, 4},
      {0x80020850, 0, 4},       {0x80020851, 0, 4},       {0x80020852, 0, 8},       {0x80020853, 0, 0},
      {0x80020856, 0, 0},       {0x80020857, 0, 8},       {0x80020858, 2, 6},       {0x80020859, 0, 6},
      {0x8002085A, 8, 12},      {0x8002085B, 0, 4},       {0x8002085D, 0, 1996},    {0x8002085F, 0, 20},
      {0x80020860, 44, 48},     {0x80020861, 5, 48},      {0x80020862, 5, 10},      {0x80020863, 2, 10},
      {0x80020864, 6, 10},      {0x80020865, 2, 10},      {0x80020868, 5, 10},      {0x80020869, 2, 10},
      {0x8002086A, 3, 4},       {0x8002086B, 2, 8},       {0x8002086C, 28, 32},     {0x8002086D, 2, 32},
      {0x8002086E, 8, 12},      {0x8002086F, 2, 12},      {0x80020870, 2064, 2068}, {0x80020871, 2, 2068},
      {0x80020872, 6, 10},      {0x80020873, 2, 10},      {0x80020874, 6, 10},      {0x80020875, 2, 10},
      {0x80020876, 10, 14},     {0x80020877, 2, 16},      {0x80020878, 6, 10},      {0x80020879, 2, 10},
      {0x8002087A, 5, 10},      {0x8002087B, 2, 10},      {0x8002087C, 2, 112},     {0x8002087D, 6, 10},
      {0x8002087E, 2, 10},      {0x8002087F, 6, 10},      {0x80020880, 2, 10},      {0x80020881, 1032, 1036},
      {0x80020882, 1032, 1036}, {0x80020883, 1028, 1032}, {0x80020884, 516, 520},   {0x80020885, 28, 32},
      {0x80020886, 36, 40},     {0x80020887, 2, 40},      {0x80020888, 4, 520},     {0x80020889, 2, 40},
      {0x8002088A, 528, 532},   {0x8002088B, 0, 4},       {0x8002088C, 2, 532},     {0x8002088D, 16, 20},
      {0x8002088E, 2, 20},      {0x8002088F, 6, 10},      {0x80020893, 4, 10},      {0x80020894, 4, 8},
      {0x80020895, 0, 8},       {0x80020900, 4, 4},       {0x80020901, 0, 4},       {0x80020902, 0, 20},
      {0x80020903, 0, 20},      {0x80020904, 4, 4},       {0x80020905, 0, 4},       {0x80020906, 0, 4},
      {0x80020907, 0, 4},       {0x80020A00, 2, 12},      {0x80020A01, 12, 14},     {0x80020A02, 12, 14},
      {0x80020A03, 140, 144},   {0x80020A04, 2, 144},     {0x800E0800, 0, 4},       {0x800E0801, 2, 4},
      {0x800E0802, 0, 2},       {0x800E0803, 1, 4},       {0x800E0804, 0, 1},       {0x800E0805, 1, 4},
      {0x800E0806, 0, 1},       {0x800E0807, 1, 4},       {0x800E0808, 0, 1},       {0x800E0809, 1, 4},
      {0x800E080A, 0, 1},       {0x800E080B, 0, 1},       {0x800E080C, 0, 1},       {0x800E080E, 0, 0},
      {0x800E080F, 0, 2},       {0x800E0890, 0, 4},       {0x800E089A, 0, 144},     {0x800E089B, 0, 108},
      {0x800E089C, 104, 108},   {0x800E089D, 0, 76},      {0x800E089E, 72, 76},
  };
  for (const Case& c : cases) {
    std::vector<BYTE> in(c.input, 0);
    Reply whole = Call(c.code, in, kAcqLargestReply);
    EXPECT_TRUE(whole.ok) << std::hex << c.code;
    EXPECT_EQ(whole.returned, c.reply) << std::hex << c.code;
    EXPECT_EQ(whole.out[c.reply], 0xCC) << std::hex << c.code << ": wrote beyond its reply";
    if (c.reply) {
      EXPECT_FALSE(Call(c.code, in, c.reply - 1).ok) << std::hex << c.code;
    }
    if (c.input) {
      EXPECT_FALSE(Call(c.code, std::vector<BYTE>(c.input - 1, 0), kAcqLargestReply).ok) << std::hex << c.code;
    }
  }
  EXPECT_FALSE(Call(0x80020A05, {}, kAcqLargestReply).ok) << "unknown code";
}

TEST_F(PulsecardDriver, CommonModuleCodes) {
  EXPECT_EQ(Call(0x800E080C, {}, 1).Byte(0), 10) << "interrupt line";
  EXPECT_EQ(Call(0x800E080F, {}, 2).Word(0), 0x8002);
  Reply bars = Call(0x80020852, {}, 8);
  EXPECT_EQ(bars.Dword(0), 0xD1000000u);
  EXPECT_EQ(bars.Dword(4), 0xD2000000u);
  EXPECT_EQ(Call(0x800E0801, {5, 0}, 4).Status(), 0u);
  EXPECT_EQ(Call(0x800E0802, {}, 2).Word(0), 5);
  EXPECT_EQ((sim.Control(0, 4) >> 24) & 0xFF, 4u);
  // A header with a wrong sum is no header: the record after it is too short.
  std::vector<BYTE> headered = ForSubUnit(1, {7, 0});
  EXPECT_EQ(Call(0x800E0801, headered, 4).Status(), 0u);
  EXPECT_EQ((sim.Control(1, 4) >> 24) & 0xFF, 6u);
  headered[16] ^= 1;
  EXPECT_EQ(Call(0x800E0801, headered, 4).Status(), kAcqOutOfRange) << "taken as 20 contexts";
  EXPECT_EQ(Call(0x8002085F, {}, 20).Status(), 0u);
}

}  // namespace
