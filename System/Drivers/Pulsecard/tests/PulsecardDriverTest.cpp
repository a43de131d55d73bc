// The driver as the instrument reaches it: registered, activated and opened as "UTS1:" by the
// driver initialisation on a board whose profile plugs the UT module, then driven with
// DeviceIoControl.
#include <gtest/gtest.h>

#include "Platform/Devices/AcqIoControls.h"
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

// Lifts the three protected members the fixture needs into public view.
class Installer : public CDriverInitialisation {
 public:
  using CDriverInitialisation::GetAcquisitionDriverActivationHandle;
  using CDriverInitialisation::GetAcquisitionDriverIOControlHandle;
  using CDriverInitialisation::InitKBRW463Driver;
};

// Each test runs the whole installation again: image staged, driver activated, device opened. The
// tests therefore share no board state.
class PulsecardDriver : public ::testing::Test {
 protected:
  // A fatal failure here skips the test body, but TearDown still runs. The result's codes are
  // printed because they tell which installation step failed.
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(platform::StageImage(TESSIVOR_TEST_IMAGE_MANIFEST, &error)) << error;
    result = installer.InitKBRW463Driver(u"\\Windows\\");
    ASSERT_TRUE(result) << result.GetCode() << " " << result.GetManagerError();
    device = installer.GetAcquisitionDriverIOControlHandle();
  }
  // The open handle goes first, then the device behind it.
  void TearDown() override {
    CloseHandle(device);
    DeactivateDevice(installer.GetAcquisitionDriverActivationHandle());
  }
  // CallEntry supplies the buffers, the sizes and the returned count as the pack; only the last
  // argument of DeviceIoControl, the overlapped pointer, is added here.
  Reply Call(DWORD code, const std::vector<BYTE>& in, DWORD outSize) {
    return CallEntry(in, outSize, [&](auto... a) { return DeviceIoControl(device, code, a..., nullptr); });
  }

  // Declared first, so the simulated board exists before the installer and outlives it.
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
  // The query before overwrote size with the length of its value, so it has to be set to the full
  // buffer again.
  size = sizeof text;
  RegQueryValueEx(key, u"Prefix", nullptr, nullptr, reinterpret_cast<BYTE*>(text), &size);
  EXPECT_EQ(std::u16string(text), u"UTS");
  RegCloseKey(key);
  // SetUp already holds the device open, which makes this second open fail.
  EXPECT_EQ(CreateFile(u"UTS1:", GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr),
            INVALID_HANDLE_VALUE)
      << "one open at a time";
}

// The device has no stream: reading and seeking fail, and a write is taken and drops nothing
// but answers that no byte went anywhere.
TEST_F(PulsecardDriver, NoStreamButAWriteAnswersNothingWritten) {
  BYTE buffer[4] = {};
  // Preset to a value no 4-byte transfer can give, so the 0 checked after the write must have come
  // from the call.
  DWORD count = 0xFFFF;
  EXPECT_FALSE(ReadFile(device, buffer, 4, &count, nullptr));
  count = 0xFFFF;
  EXPECT_TRUE(WriteFile(device, buffer, 4, &count, nullptr));
  EXPECT_EQ(count, 0u);
}

// Each row holds a code, the input length it needs and the length of its reply: a gain is set with
// 6 bytes and answered with 10, the status of 4 bytes in front. The requests are all zeros, so
// some are refused in their status; what counts here is that the call succeeds and its lengths are
// exact.
TEST_F(PulsecardDriver, EveryCodeAnswersWithItsFixedReply) {
  struct Case {
    DWORD code, input, reply;
  };
  const Case cases[] = {
      {kAcqIoIdentification, 0, 10},      {kAcqIoSetCountA, 2, 6},       {kAcqIoGetCountA, 0, 6},       {kAcqIoSetCountB, 2, 6},
      {kAcqIoGetCountB, 0, 4},       {kAcqIoSetUtVoltage, 1, 5},       {kAcqIoGetUtVoltage, 0, 5},       {kAcqIoSetSyncPeriod, 12, 16},
      {kAcqIoGetSyncPeriod, 0, 16},      {kAcqIoSetReceiverMode, 8, 12},      {kAcqIoGetReceiverMode, 0, 12},      {kAcqIoSetAttenuation, 1, 5},
      {kAcqIoGetAttenuation, 0, 5},       {kAcqIoSetFrequency, 2, 6},       {kAcqIoGetFrequency, 0, 6},       {kAcqIoReserved084F, 0, 4},
      {kAcqIoStartPace, 0, 4},       {kAcqIoStopPace, 0, 4},       {kAcqIoPhysicalAddresses, 0, 8},       {kAcqIoSinglePace, 0, 0},
      {kAcqIoReserved0856, 0, 0},       {kAcqIoSequenceDuration, 0, 8},       {kAcqIoSetReject, 2, 6},       {kAcqIoGetReject, 0, 6},
      {kAcqIoSetUtFilter, 8, 12},      {kAcqIoApplyTcgCurves, 0, 4},       {kAcqIoModuleInformation, 0, 1996},    {kAcqIoVersionCheck, 0, 20},
      {kAcqIoSetGate, 44, 48},     {kAcqIoGetGate, 5, 48},      {kAcqIoSetAveraging, 5, 10},      {kAcqIoGetAveraging, 2, 10},
      {kAcqIoSetUtPulseWidth, 6, 10},      {kAcqIoGetUtPulseWidth, 2, 10},      {kAcqIoSetRectification, 5, 10},      {kAcqIoGetRectification, 2, 10},
      {kAcqIoSetContextType, 3, 4},       {kAcqIoGetContextType, 2, 8},       {kAcqIoSetAScan, 28, 32},     {kAcqIoGetAScan, 2, 32},
      {kAcqIoSetCompression, 8, 12},      {kAcqIoGetCompression, 2, 12},      {kAcqIoSetTcg, 2064, 2068}, {kAcqIoGetTcg, 2, 2068},
      {kAcqIoSetGain, 6, 10},      {kAcqIoGetGain, 2, 10},      {kAcqIoSetContextValue, 6, 10},      {kAcqIoGetContextValue, 2, 10},
      {kAcqIoSetAcquisitionRate, 10, 16},     {kAcqIoGetAcquisitionRate, 2, 16},      {kAcqIoSetPulserReceiver, 6, 10},      {kAcqIoGetPulserReceiver, 2, 10},
      {kAcqIoSetContextField, 5, 10},      {kAcqIoGetContextField, 2, 10},      {kAcqIoContextDescription, 2, 112},     {kAcqIoSetSmoothing, 6, 10},
      {kAcqIoGetSmoothing, 2, 10},      {kAcqIoSetReceiverFilter, 6, 10},      {kAcqIoGetReceiverFilter, 2, 10},      {kAcqIoGateStarts, 1032, 1036},
      {kAcqIoGateWidths, 1032, 1036}, {kAcqIoAScanStarts, 1028, 1032}, {kAcqIoSetGains, 516, 520},   {kAcqIoDataProduction, 28, 32},
      {kAcqIoSetAScanCompression, 36, 40},     {kAcqIoGetAScanCompression, 2, 40},      {kAcqIoGetGains, 4, 520},     {kAcqIoSequenceAmounts, 2, 40},
      {kAcqIoSetGainTable, 528, 532},   {kAcqIoApplyGainTables, 0, 4},       {kAcqIoGetGainTable, 2, 532},     {kAcqIoSetDataSync, 16, 20},
      {kAcqIoGetDataSync, 2, 20},      {kAcqIoSetSyncOnGateI, 6, 10},      {kAcqIoGetSyncOnGateI, 4, 10},      {kAcqIoSetFrequencyMilli, 4, 8},
      {kAcqIoGetFrequencyMilli, 0, 8},       {kAcqIoSetRepetitionLimit, 4, 4},       {kAcqIoGetRepetitionLimit, 0, 4},       {kAcqIoSetEnables, 0, 20},
      {kAcqIoGetEnables, 0, 20},      {kAcqIoSetSpeedMode, 4, 4},       {kAcqIoGetSpeedMode, 0, 4},       {kAcqIoPrepareLinked, 0, 4},
      {kAcqIoRebuildChannelMap, 0, 4},       {kAcqIoGetUtFilter, 2, 12},      {kAcqIoSetGateMode, 12, 14},     {kAcqIoGetGateMode, 12, 14},
      {kAcqIoSetLinearTcg, 140, 144},   {kAcqIoGetLinearTcg, 2, 144},     {0x800E0800, 0, 4},       {0x800E0801, 2, 4},
      {0x800E0802, 0, 2},       {0x800E0803, 1, 4},       {0x800E0804, 0, 1},       {0x800E0805, 1, 4},
      {0x800E0806, 0, 1},       {0x800E0807, 1, 4},       {0x800E0808, 0, 1},       {0x800E0809, 1, 4},
      {0x800E080A, 0, 1},       {0x800E080B, 0, 1},       {0x800E080C, 0, 1},       {0x800E080E, 0, 0},
      {0x800E080F, 0, 2},       {0x800E0890, 0, 4},       {0x800E089A, 0, 144},     {0x800E089B, 0, 108},
      {0x800E089C, 104, 108},   {0x800E089D, 0, 76},      {0x800E089E, 72, 76},
  };
  // All rows run on one open device, so a row meets the state that the rows before it left.
  for (const Case& c : cases) {
    std::vector<BYTE> in(c.input, 0);
    Reply whole = Call(c.code, in, kAcqLargestReply);
    EXPECT_TRUE(whole.ok) << std::hex << c.code;
    EXPECT_EQ(whole.returned, c.reply) << std::hex << c.code;
    // The reply buffer is filled with 0xCC beforehand, so the byte just behind the reply must
    // still hold it.
    EXPECT_EQ(whole.out[c.reply], 0xCC) << std::hex << c.code << ": wrote beyond its reply";
    if (c.reply) {
      // One byte less room has to fail the call. Codes without a reply are left out, since 0 - 1
      // would wrap to a huge size.
      EXPECT_FALSE(Call(c.code, in, c.reply - 1).ok) << std::hex << c.code;
    }
    if (c.input) {
      // One byte less input has to fail as well, which shows the length is checked and not only
      // the content.
      EXPECT_FALSE(Call(c.code, std::vector<BYTE>(c.input - 1, 0), kAcqLargestReply).ok) << std::hex << c.code;
    }
  }
  EXPECT_FALSE(Call(0x80020A05, {}, kAcqLargestReply).ok) << "unknown code";
}

TEST_F(PulsecardDriver, CommonModuleCodes) {
  EXPECT_EQ(Call(0x800E080C, {}, 1).Byte(0), 10) << "interrupt line";
  EXPECT_EQ(Call(0x800E080F, {}, 2).Word(0), 0x8002);
  // This reply has no status: the two addresses fill its 8 bytes.
  Reply bars = Call(kAcqIoPhysicalAddresses, {}, 8);
  EXPECT_EQ(bars.Dword(0), 0xD1000000u);
  EXPECT_EQ(bars.Dword(4), 0xD2000000u);
  EXPECT_EQ(Call(0x800E0801, {5, 0}, 4).Status(), 0u);
  // The read returns the count itself, without a status in front.
  EXPECT_EQ(Call(0x800E0802, {}, 2).Word(0), 5);
  // The register holds the number of contexts less one, so 5 reads as 4.
  EXPECT_EQ((sim.Control(0, 4) >> 24) & 0xFF, 4u);
  // A header with a wrong sum is no header: the record after it is too short.
  std::vector<BYTE> headered = ForSubUnit(1, {7, 0});
  // The header sends the same code to sub-unit 1: its register gets 7 - 1 = 6.
  EXPECT_EQ(Call(0x800E0801, headered, 4).Status(), 0u);
  EXPECT_EQ((sim.Control(1, 4) >> 24) & 0xFF, 6u);
  // Flipping one bit breaks the header's sum, and the header bytes are then read as the record.
  // Their first word gives 20 contexts, more than the 16 there are.
  headered[16] ^= 1;
  EXPECT_EQ(Call(0x800E0801, headered, 4).Status(), kAcqOutOfRange) << "taken as 20 contexts";
  EXPECT_EQ(Call(kAcqIoVersionCheck, {}, 20).Status(), 0u);
}

}  // namespace
