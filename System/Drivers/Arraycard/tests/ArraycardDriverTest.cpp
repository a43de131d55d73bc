// The driver as the instrument reaches it: registered, activated and opened as "PHA1:" by the
// driver initialisation, then driven with DeviceIoControl.
#include <gtest/gtest.h>

#include <map>

#include "Platform/Devices/AcqIoControls.h"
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
      {kAcqIoIdentification, 0, 10},  {kAcqIoSetCountA, 2, 6},      {kAcqIoGetCountA, 0, 6},      {kAcqIoSetCountB, 2, 6},
      {kAcqIoGetCountB, 0, 4},   {kAcqIoSetUtVoltage, 1, 5},      {kAcqIoGetUtVoltage, 0, 5},      {kAcqIoSetSyncPeriod, 12, 16},
      {kAcqIoGetSyncPeriod, 0, 16},  {kAcqIoSetReceiverMode, 1, 5},      {kAcqIoGetReceiverMode, 0, 5},      {kAcqIoSetAttenuation, 1, 5},
      {kAcqIoGetAttenuation, 0, 5},   {kAcqIoSetFrequency, 2, 6},      {kAcqIoGetFrequency, 0, 6},      {kAcqIoReserved084F, 0, 4},
      {kAcqIoStartPace, 0, 4},   {kAcqIoStopPace, 0, 4},      {kAcqIoPhysicalAddresses, 0, 8},      {kAcqIoSinglePace, 0, 0},
      {kAcqIoReserved0856, 0, 0},   {kAcqIoSequenceDuration, 0, 8},      {kAcqIoSetReject, 2, 6},      {kAcqIoGetReject, 0, 6},
      {kAcqIoSetUtFilter, 8, 12},  {kAcqIoModuleInformation, 0, 1996},   {kAcqIoSetVoltageHandle, 4, 4},      {kAcqIoVersionCheck, 0, 20},
      {kAcqIoSetGate, 44, 48}, {kAcqIoGetGate, 5, 48},     {kAcqIoSetAveraging, 5, 10},     {kAcqIoGetAveraging, 2, 10},
      {kAcqIoSetUtPulseWidth, 6, 4},   {kAcqIoGetUtPulseWidth, 2, 4},      {kAcqIoSetRectification, 5, 10},     {kAcqIoGetRectification, 2, 10},
      {kAcqIoSetContextType, 3, 4},   {kAcqIoGetContextType, 2, 8},      {kAcqIoSetAScan, 28, 32},    {kAcqIoGetAScan, 2, 32},
      {kAcqIoSetCompression, 8, 12},  {kAcqIoGetCompression, 2, 12},     {kAcqIoSetGain, 6, 10},     {kAcqIoGetGain, 2, 10},
      {kAcqIoSetContextValue, 6, 10},  {kAcqIoGetContextValue, 2, 10},     {kAcqIoSetPulserReceiver, 6, 10},     {kAcqIoGetPulserReceiver, 2, 10},
      {kAcqIoSetContextField, 5, 10},  {kAcqIoGetContextField, 2, 10},     {kAcqIoContextDescription, 2, 112},    {kAcqIoSetSmoothing, 6, 10},
      {kAcqIoGetSmoothing, 2, 10},  {kAcqIoSetReceiverFilter, 6, 10},     {kAcqIoGetReceiverFilter, 2, 10},     {kAcqIoGateStarts, 1032, 1036},
      {kAcqIoGateWidths, 1032, 1036}, {kAcqIoAScanStarts, 1028, 1032}, {kAcqIoSetGains, 516, 520}, {kAcqIoDataProduction, 28, 32},
      {kAcqIoSetAScanCompression, 36, 40}, {kAcqIoGetAScanCompression, 2, 40},     {kAcqIoGetGains, 4, 520},    {kAcqIoSequenceAmounts, 2, 40},
      {kAcqIoSetDataSync, 16, 20}, {kAcqIoGetDataSync, 2, 20},     {kAcqIoSetSyncOnGateI, 6, 10},     {kAcqIoGetSyncOnGateI, 4, 10},
      {kAcqIoSetFrequencyMilli, 4, 8},   {kAcqIoGetFrequencyMilli, 0, 8},      {kAcqIoSetRepetitionLimit, 4, 4},      {kAcqIoGetRepetitionLimit, 0, 4},
      {kAcqIoSetEnables, 0, 20},  {kAcqIoGetEnables, 0, 20},     {kAcqIoSetSpeedMode, 4, 4},      {kAcqIoGetSpeedMode, 0, 4},
      {kAcqIoRebuildChannelMap, 0, 4},   {kAcqIoGetUtFilter, 2, 12},     {kAcqIoSetGateMode, 12, 14},    {kAcqIoGetGateMode, 12, 14},
      {kAcqIoSetLinearTcg, 0, 144}, {kAcqIoGetLinearTcg, 0, 144},      {0x800E0800, 0, 4},      {0x800E0801, 2, 4},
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
  EXPECT_EQ(Call(kAcqIoSetContextValue, headered(0, {3, 0, 3, 0, 100, 0}), 10).Status(), 0u);
  EXPECT_EQ(sim.ContextWord(3, 14) & 0xFF, 10u);
  // A context index of 256 in a range: refused, still a known code.
  Reply refused = Call(kAcqIoSetContextValue, headered(0, {0, 0, 0, 1, 100, 0}), 10);
  EXPECT_TRUE(refused.ok);
  EXPECT_EQ(refused.Status(), kAcqBadContext);
}

TEST_P(ArraycardDriver, ThePaceRunsOnTheMainBoardAtTheAppliedFrequency) {
  EXPECT_EQ(Call(kAcqIoSetFrequency, {0xE8, 0x03}, 6).Word(4), 1000);
  EXPECT_EQ(Call(0x800E0890, {}, 4).Status(), 0u);
  EXPECT_EQ(Call(kAcqIoStartPace, {}, 4).Status(), 0u);
  EXPECT_EQ(Call(0x800E0890, {}, 4).Status(), 1u);
  // The acquisition starts the generator that the driver enabled.
  ASSERT_EQ(DrvGeneralIoInit(nullptr), 1);
  StartStop(1);
  EXPECT_NEAR(sim.Mainboard().PaceFrequencyHz(), 1000.0, 10.0);
  StartStop(0);
  DrvGeneralIoDeInit();
  EXPECT_NEAR(Call(kAcqIoGetFrequency, {}, 6).Word(4), 1000, 10);
  EXPECT_EQ((sim.ModuleWord(5) >> 31) & 1, 1u) << "armed before the start";
}

TEST_P(ArraycardDriver, TheModuleIsIdentifiedFromItsMemory) {
  Reply info = Call(kAcqIoModuleInformation, {}, 1996);
  ASSERT_EQ(info.returned, 1996u);
  EXPECT_EQ(info.Byte(540 + 20), 1) << "board 0: the 16/128 main board";
  EXPECT_EQ(info.Word(540 + 22), 'B');
  EXPECT_EQ(info.Dword(4 + 532), 22000000u) << "revision B";
  EXPECT_EQ(info.Dword(4 + 188), 0u) << "its first option turns element sharing off";
  // Calibration block A of the board record (0x11, then steps of 7) in the first table.
  EXPECT_EQ(info.Dword(876 + 8), 0x261F1811u);
  EXPECT_EQ(sim.Reg(0x04), 0x261F1811u);
  EXPECT_EQ((sim.ModuleWord(11) >> 29) & 3, 2u);
  EXPECT_EQ(Call(kAcqIoVersionCheck, {}, 20).Status(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Boards, ArraycardDriver,
                         ::testing::Values("mainboard.board = 2000\n", "mainboard.board = 2001\n"),
                         [](const auto& info) { return info.index == 0 ? "Board2000" : "Board2001"; });

}  // namespace
