// The driver as the instrument reaches it: registered, activated and opened as "PHA1:" by the
// driver initialisation, then driven with DeviceIoControl.
#include <gtest/gtest.h>

#include <map>

#include "Platform/Devices/DeviceManager.h"
#include "Platform/Kernel/DeviceIo.h"
#include "Platform/Kernel/Files.h"
#include "Platform/Kernel/Image.h"
#include "Platform/Kernel/KernelObject.h"
#include "Platform/Kernel/WinError.h"
#include "Platform/Registry/Registry.h"
#include "System/Boardio/Boardio.h"
#include "System/Boardservices/CDriverInitialisation.h"
#include "System/Drivers/Arraycard/tests/ArraycardTestSupport.h"

namespace {

using namespace arraycard_test;

class Installer : public CDriverInitialisation {
 public:
  using CDriverInitialisation::GetAcquisitionDriverActivationHandle;
  using CDriverInitialisation::GetAcquisitionDriverIOControlHandle;
  using CDriverInitialisation::InitKBRW464Driver;
};

// On either main board: 2000, and 2001 with its second general I/O FPGA.
class ArraycardDriver : public ::testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(platform::StageImage(TESSIVOR_TEST_IMAGE_MANIFEST, &error)) << error;
    result = installer.InitKBRW464Driver(u"\\Windows\\");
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

  SimulatedBoard sim{GetParam()};
  Installer installer;
  CDriverInitialisationResult result;
  HANDLE device = nullptr;
};

TEST_P(ArraycardDriver, TheDriverKeyHoldsItsValuesInOrder) {
  HKEY key = nullptr;
  ASSERT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, u"Drivers\\KestrixNDT\\KBRW464", 0, KEY_READ, &key), ERROR_SUCCESS);
  const char16_t* names[] = {u"Dll", u"Prefix", u"Index"};
  for (DWORD i = 0; i < 3; ++i) {
    WCHAR name[32];
    DWORD length = 32;
    ASSERT_EQ(RegEnumValue(key, i, name, &length, nullptr, nullptr, nullptr, nullptr), ERROR_SUCCESS);
    EXPECT_EQ(std::u16string(name), names[i]);
  }
  WCHAR text[64] = {};
  DWORD size = sizeof text;
  RegQueryValueEx(key, u"Dll", nullptr, nullptr, reinterpret_cast<BYTE*>(text), &size);
  EXPECT_EQ(std::u16string(text), u"Windows\\Arraycard.dll");
  DWORD index = 0;
  size = sizeof index;
  RegQueryValueEx(key, u"Index", nullptr, nullptr, reinterpret_cast<BYTE*>(&index), &size);
  EXPECT_EQ(index, 1u);
  RegCloseKey(key);
}

TEST_P(ArraycardDriver, OneHandleAtATimeAndNoStream) {
  EXPECT_EQ(CreateFile(u"PHA1:", GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr),
            INVALID_HANDLE_VALUE);
  BYTE buffer[4];
  DWORD count = 0;
  EXPECT_FALSE(ReadFile(device, buffer, 4, &count, nullptr));
  EXPECT_FALSE(WriteFile(device, buffer, 4, &count, nullptr));
  // Initialising again finds the active driver and opens it anew once the first handle is gone.
  CloseHandle(device);
  Installer again;
  EXPECT_TRUE(again.InitKBRW464Driver(u"\\Windows"));
  device = again.GetAcquisitionDriverIOControlHandle();
  EXPECT_EQ(again.GetAcquisitionDriverActivationHandle(), installer.GetAcquisitionDriverActivationHandle());
}

// Every general, module-service and per-context code with its input record and fixed reply.
TEST_P(ArraycardDriver, EveryCodeAnswersWithItsFixedReply) {
  struct Case {
    DWORD code;
    DWORD input;
    DWORD reply;
  };
  const Case cases[] = {
      {0x80020840, 0, 10},  {0x80020841, 2, 6},      {0x80020842, 0, 6},      {0x80020843, 2, 6},
      {0x80020844, 0, 4},   {0x80020845, 1, 5},      {0x80020846, 0, 5},      {0x80020847, 12, 16},
      {0x80020848, 0, 16},  {0x80020849, 1, 5},      {0x8002084A, 0, 5},      {0x8002084B, 1, 5},
      {0x8002084C, 0, 5},   {0x8002084D, 2, 6},      {0x8002084E, 0, 6},      {0x8002084F, 0, 4},
      {0x80020850, 0, 4},   {0x80020851, 0, 4},      {0x80020852, 0, 8},      {0x80020853, 0, 0},
      {0x80020856, 0, 0},   {0x80020857, 0, 8},      {0x80020858, 2, 6},      {0x80020859, 0, 6},
      {0x8002085A, 8, 12},  {0x8002085D, 0, 1996},   {0x8002085E, 4, 4},      {0x8002085F, 0, 20},
      {0x80020860, 44, 48}, {0x80020861, 5, 48},     {0x80020862, 5, 10},     {0x80020863, 2, 10},
      {0x80020864, 6, 4},   {0x80020865, 2, 4},      {0x80020868, 5, 10},     {0x80020869, 2, 10},
      {0x8002086A, 3, 4},   {0x8002086B, 2, 8},      {0x8002086C, 28, 32},    {0x8002086D, 2, 32},
      {0x8002086E, 8, 12},  {0x8002086F, 2, 12},     {0x80020872, 6, 10},     {0x80020873, 2, 10},
      {0x80020874, 6, 10},  {0x80020875, 2, 10},     {0x80020878, 6, 10},     {0x80020879, 2, 10},
      {0x8002087A, 5, 10},  {0x8002087B, 2, 10},     {0x8002087C, 2, 112},    {0x8002087D, 6, 10},
      {0x8002087E, 2, 10},  {0x8002087F, 6, 10},     {0x80020880, 2, 10},     {0x80020881, 1032, 1036},
      {0x80020882, 1032, 1036}, {0x80020883, 1028, 1032}, {0x80020884, 516, 520}, {0x80020885, 28, 32},
      {0x80020886, 36, 40}, {0x80020887, 2, 40},     {0x80020888, 4, 520},    {0x80020889, 2, 40},
      {0x8002088D, 16, 20}, {0x8002088E, 2, 20},     {0x8002088F, 6, 10},     {0x80020893, 4, 10},
      {0x80020894, 4, 8},   {0x80020895, 0, 8},      {0x80020900, 4, 4},      {0x80020901, 0, 4},
      {0x80020902, 0, 20},  {0x80020903, 0, 20},     {0x80020904, 4, 4},      {0x80020905, 0, 4},
      {0x80020907, 0, 4},   {0x80020A00, 2, 12},     {0x80020A01, 12, 14},    {0x80020A02, 12, 14},
      {0x80020A03, 0, 4},   {0x80020A04, 0, 4},      {0x800E0800, 0, 4},      {0x800E0801, 2, 4},
      {0x800E0802, 0, 2},   {0x800E0803, 1, 4},      {0x800E0804, 0, 1},      {0x800E0805, 1, 4},
      {0x800E0806, 0, 1},   {0x800E0807, 1, 4},      {0x800E0808, 0, 1},      {0x800E0809, 1, 4},
      {0x800E080A, 0, 1},   {0x800E080B, 0, 1},      {0x800E080C, 0, 1},      {0x800E080E, 0, 0},
      {0x800E080F, 0, 2},   {0x800E0890, 0, 4},      {0x800E089A, 0, 144},    {0x800E089B, 0, 108},
      {0x800E089C, 104, 108}, {0x800E089D, 0, 76},   {0x800E089E, 72, 76},
  };
  for (const Case& c : cases) {
    std::vector<BYTE> in(c.input, 0);
    Reply whole = Call(c.code, in, kAcqLargestReply);
    EXPECT_TRUE(whole.ok) << std::hex << c.code;
    EXPECT_EQ(whole.returned, c.reply) << std::hex << c.code;
    EXPECT_EQ(whole.out[c.reply], 0xCC) << std::hex << c.code << ": wrote beyond its reply";
    if (c.reply) {
      Reply tight = Call(c.code, in, c.reply - 1);
      EXPECT_FALSE(tight.ok) << std::hex << c.code;
    }
    if (c.input) {
      Reply shortInput = Call(c.code, std::vector<BYTE>(c.input - 1, 0), kAcqLargestReply);
      EXPECT_FALSE(shortInput.ok) << std::hex << c.code;
    }
  }
}

TEST_P(ArraycardDriver, HeaderedRequestsReachTheSameRegistersFromEitherSubUnit) {
  auto headered = [](WORD subUnit, std::vector<BYTE> record) {
    std::vector<BYTE> in(20, 0);
    DWORD size = 20, magic = 0xDEADC0DE, version = 1;
    std::memcpy(in.data(), &size, 4);
    std::memcpy(in.data() + 4, &magic, 4);
    std::memcpy(in.data() + 8, &version, 4);
    std::memcpy(in.data() + 12, &subUnit, 2);
    DWORD sum = 0;
    for (int i = 0; i < 16; ++i) sum += in[i];
    sum &= 0xFF;
    std::memcpy(in.data() + 16, &sum, 4);
    in.insert(in.end(), record.begin(), record.end());
    return in;
  };
  EXPECT_EQ(Call(0x800E0801, headered(1, {5, 0}), 4).Status(), 0u);
  EXPECT_EQ(Call(0x800E0802, headered(1, {}), 2).Word(0), 5);
  EXPECT_EQ((sim.ModuleWord(4) >> 24) & 0xFF, 4u);
  EXPECT_EQ(Call(0x80020874, headered(0, {3, 0, 3, 0, 100, 0}), 10).Status(), 0u);
  EXPECT_EQ(sim.ContextWord(3, 14) & 0xFF, 10u);
  // A context index of 256 in a range: refused, still a known code.
  Reply refused = Call(0x80020874, headered(0, {0, 0, 0, 1, 100, 0}), 10);
  EXPECT_TRUE(refused.ok);
  EXPECT_EQ(refused.Status(), kAcqBadContext);
}

TEST_P(ArraycardDriver, ThePaceRunsOnTheMainBoardAtTheAppliedFrequency) {
  EXPECT_EQ(Call(0x8002084D, {0xE8, 0x03}, 6).Word(4), 1000);
  EXPECT_EQ(Call(0x800E0890, {}, 4).Status(), 0u);
  EXPECT_EQ(Call(0x80020850, {}, 4).Status(), 0u);
  EXPECT_EQ(Call(0x800E0890, {}, 4).Status(), 1u);
  // The acquisition starts the generator that the driver enabled.
  ASSERT_EQ(DrvGeneralIoInit(nullptr), 1);
  StartStop(1);
  EXPECT_NEAR(sim.Mainboard().PaceFrequencyHz(), 1000.0, 10.0);
  StartStop(0);
  DrvGeneralIoDeInit();
  EXPECT_NEAR(Call(0x8002084E, {}, 6).Word(4), 1000, 10);
  EXPECT_EQ((sim.ModuleWord(5) >> 31) & 1, 1u) << "armed before the start";
}

TEST_P(ArraycardDriver, TheModuleIsIdentifiedFromItsMemory) {
  Reply info = Call(0x8002085D, {}, 1996);
  ASSERT_EQ(info.returned, 1996u);
  EXPECT_EQ(info.Byte(540 + 20), 1) << "board 0: the 16/128 main board";
  EXPECT_EQ(info.Word(540 + 22), 'B');
  EXPECT_EQ(info.Dword(4 + 532), 22000000u) << "revision B";
  EXPECT_EQ(info.Dword(4 + 188), 0u) << "its first option turns element sharing off";
  // Calibration block A of the board record (0x11, then steps of 7) in the first table.
  EXPECT_EQ(info.Dword(876 + 8), 0x261F1811u);
  EXPECT_EQ(sim.Reg(0x04), 0x261F1811u);
  EXPECT_EQ((sim.ModuleWord(11) >> 29) & 3, 2u);
  EXPECT_EQ(Call(0x8002085F, {}, 20).Status(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Boards, ArraycardDriver,
                         ::testing::Values("mainboard.board = 2000\n", "mainboard.board = 2001\n"),
                         [](const auto& info) { return info.index == 0 ? "Board2000" : "Board2001"; });

}  // namespace
