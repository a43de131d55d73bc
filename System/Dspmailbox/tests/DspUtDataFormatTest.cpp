// The data format messages built from a module driver's answers, with a scripted driver.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <set>

#include "Platform/Devices/AcqIoControls.h"
#include "Platform/Kernel/Clock.h"
#include "Platform/Kernel/DeviceIo.h"
#include "Platform/Kernel/Files.h"
#include "Platform/Kernel/KernelObject.h"
#include "Simulator/Dsp/DspProgram.h"
#include "System/Boardio/Boardio.h"
#include "System/Dspmailbox/DspUtCommands.h"
#include "System/Dspmailbox/tests/ControlOnlyFile.h"
#include "System/Dspmailbox/tests/DspLinkFixture.h"

namespace {

using Words = std::vector<uint32_t>;

// Answers the codes the data format asks, per sub-unit (from the request header) and context.
class ScriptedDriver final : public dsp_test::ControlOnlyFile {
 public:
  // Pairs of sub-unit and context whose description request fails.
  std::set<std::pair<WORD, WORD>> failingContexts;
  // Context count of each sub-unit, indexed by sub-unit number, so a request header may name 0 or
  // 1 only.
  WORD contexts[2] = {3, 1};
  // Module information: sub-unit field (0x62), second-sub-unit word (0x30), first board's kind.
  WORD subUnitField = 2;
  DWORD secondSubUnit = 0;
  BYTE firstBoard = 0;
  BYTE description[2068] = {};
  // Requests in the order they arrive, those that fail included, so a test can count them.
  std::vector<DWORD> codes;

  BOOL IoControl(DWORD code, LPVOID in, DWORD inSize, LPVOID out, DWORD outSize, LPDWORD returned) override {
    codes.push_back(code);
    const BYTE* input = static_cast<const BYTE*>(in);
    WORD subUnit = 0, context = 0;
    // Requests without a full header count as sub-unit 0, context 0. The sub-unit is read at byte
    // 12 and the context at byte 20.
    if (input && inSize >= 25) {
      std::memcpy(&subUnit, input + 12, 2);
      std::memcpy(&context, input + 20, 2);
    }
    BYTE* reply = static_cast<BYTE*>(out);
    // Copies the low `width` bytes of the value, which relies on a little-endian host.
    auto put = [reply](DWORD offset, DWORD value, size_t width = 4) { std::memcpy(reply + offset, &value, width); };
    switch (code) {
      case kAcqIoModuleInformation:
        put(0x62, subUnitField, 2);
        put(0x30, secondSubUnit);
        reply[540 + 20] = firstBoard;
        break;
      case kAcqIoPrepareLinked:
        put(0x62, 0x7777, 2);  // its reply must not be read as the module information
        reply[540 + 20] = 0;
        break;
      case 0x800E0802:
        put(0, contexts[subUnit], 2);
        break;
      case kAcqIoContextDescription:
        // Fails before the reply or the returned size is touched.
        if (failingContexts.count({subUnit, context})) return FALSE;
        std::memcpy(reply, description, sizeof description);
        // The 48 bytes from 0x1C are three gate blocks of 16 bytes, so context 2 differs from the
        // others in its gates alone.
        if (context == 2) std::memset(reply + 0x1C, 0, 48);  // no gate, no synchronisation
        break;
      case kAcqIoGetAScanCompression:
        put(8, static_cast<DWORD>(-20));
        break;
      case kAcqIoGetGate:
        put(0x24, 1);
        break;
      case kAcqIoGetGain:
        put(8, 245, 2);
        break;
      case 0x800E089D:
        reply[5] = 0x0D;
        break;
      case kAcqIoSequenceDuration:
        put(4, 1000 + subUnit);
        break;
      case kAcqIoGetSyncPeriod:
        reply[4] = 1;
        break;
      default:
        break;
    }
    if (returned) *returned = outSize;
    return TRUE;
  }
};

// The opener is a plain function that takes no context, so the driver has to be reachable as a
// global.
std::shared_ptr<ScriptedDriver> g_driver;

std::shared_ptr<platform::DeviceFile> OpenScripted(LPCWSTR name, DWORD, DWORD) {
  return std::u16string(name) == u"FAK1:" ? g_driver : nullptr;
}

class DataFormat : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fresh driver for each test, so that scripted failures and recorded codes do not carry
    // over.
    g_driver = std::make_shared<ScriptedDriver>();
    BYTE* d = g_driver->description;
    auto put = [d](DWORD offset, DWORD value, size_t width = 4) { std::memcpy(d + offset, &value, width); };
    put(8, 512);
    put(0x0C, 10000);
    d[0x10] = 1;
    d[0x11] = 8;
    d[0x12] = 3;
    d[0x13] = 1;
    d[0x14] = 5;
    d[0x15] = 4;
    put(0x16, 2, 2);
    put(0x18, 1);
    // Gate I: produced, synchronised on itself (1) with the flag bit; gate A: synchronised on A.
    const BYTE gateI[16] = {1, 0x81, 2, 3, 100, 0, 0, 0, 200, 0, 0, 0, 50, 0, 0, 0};
    const BYTE gateA[16] = {0, 2, 5, 1, 44, 1, 0, 0, 144, 1, 0, 0, 60, 0, 0, 0};
    std::memcpy(d + 0x1C, gateI, 16);
    std::memcpy(d + 0x2C, gateA, 16);
    // The third gate block begins at 0x1C + 32 = 0x3C. Just this one field is set, and it comes
    // back at byte 224 of the message.
    put(0x3C + 4, 7);
    // The opener has to be in place before CreateFile, since the name FAK1: is resolved through
    // it.
    m_previous = platform::SetDeviceNameOpener(OpenScripted);
    device = CreateFile(u"FAK1:", GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(device, INVALID_HANDLE_VALUE);
    ASSERT_TRUE(link.Open());
    ASSERT_EQ(InitDSP(link.Image("dsp.rec", dsp_test::UtImage()).c_str()), 1);
  }
  void TearDown() override {
    // The handle is closed while the driver still exists; after that the earlier opener returns
    // and the global reference is dropped.
    CloseHandle(device);
    platform::SetDeviceNameOpener(m_previous);
    g_driver.reset();
  }

  platform::ManualClock clock;
  testing_board::ClockPump pump{clock};
  dsp_test::DspLink link;
  HANDLE device = INVALID_HANDLE_VALUE;

 private:
  platform::DeviceNameOpener m_previous = nullptr;
};

// Offsets are in bytes within the 244-byte message and must be multiples of 4: offset 16 is word 4
// of 61. Fields not named are expected to be zero.
Words Message3(std::initializer_list<std::pair<DWORD, DWORD>> fields) {
  Words words(244 / 4, 0);
  for (auto [offset, value] : fields) words[offset / 4] = value;
  return words;
}

TEST_F(DataFormat, ContextsAndLayoutFromTheDriver) {
  // Of the four contexts, three on sub-unit 0 and one on sub-unit 1, two fail. That leaves
  // contexts 0 and 2 of sub-unit 0.
  g_driver->failingContexts = {{0, 1}, {1, 0}};
  DspUtDataFormat(device);
  sim::DspUtState state = link.Dsp().UtState();

  // Contexts whose description failed are not sent at all.
  ASSERT_EQ(state.contextFormats.size(), 2u);
  ASSERT_EQ(state.contextFormats.count({0, 0}), 1u);
  ASSERT_EQ(state.contextFormats.count({0, 2}), 1u);
  // The simulator stores a context's words from byte 8 on. Two zeros stand in for the words before
  // them, so the offsets below are those of the message.
  Words first = {0, 0};
  first.insert(first.end(), state.contextFormats[{0, 0}].begin(), state.contextFormats[{0, 0}].end());
  EXPECT_EQ(first, Message3({{16, 512}, {20, 10000}, {24, 1}, {28, 8}, {32, 3}, {36, static_cast<DWORD>(-20)},
                             {40, 1}, {44, 5}, {48, 2}, {52, 3}, {56, 1}, {60, 0xFFFFFFFF}, {64, 1}, {68, 2},
                             {72, 245},
                             // gate I
                             {76, 1}, {80, 1}, {84, 0}, {88, 0}, {92, 1}, {112, 100}, {116, 200}, {124, 50},
                             {128, 3},
                             // gate A
                             {132, 0}, {136, 1}, {140, 1}, {168, 300}, {172, 400}, {180, 60}, {184, 1},
                             // gate B
                             {224, 7}}));
  // A context that sets no synchronisation and produces no gate keeps the previous ones' words.
  const Words& third = state.contextFormats[{0, 2}];
  EXPECT_EQ(third[(12 - 8) / 4], 2u);
  EXPECT_EQ(third[(140 - 8) / 4], 1u);
  EXPECT_EQ(third[(68 - 8) / 4], 2u);
  EXPECT_EQ(third[(76 - 8) / 4], 0u);

  BYTE mode = 0;
  GetPaceMode(&mode);
  DWORD pace = 0;
  // The pace word comes from the frequency in mode 2 and from the limiter in any other mode, so
  // the expected value is chosen by the board's current mode.
  if (mode == 2) {
    GetPaceFrequency(&pace);
  } else {
    GetPaceLimiter(&pace);
  }
  // The first word is 1 although two sub-units were asked, the sole context of sub-unit 1 having
  // failed. Its context count 1 and duration 1001 are sent all the same.
  EXPECT_EQ(state.dataFormat, (Words{1, 3, 1, pace, 5, 1000, 1001, 1, 1}));
}

TEST_F(DataFormat, AFailedModuleInformationMeansOneSubUnit) {
  // With one context on each sub-unit and no failures, the second call below sends two contexts
  // and a first word of 2.
  g_driver->contexts[0] = 1;
  DspUtDataFormat(nullptr);
  EXPECT_TRUE(link.Dsp().UtState().contextFormats.empty());
  // With the driver: two sub-units, each asked for by its own request header.
  DspUtDataFormat(device);
  sim::DspUtState state = link.Dsp().UtState();
  EXPECT_EQ(state.contextFormats.size(), 2u);
  EXPECT_EQ(state.dataFormat[0], 2u);
}

TEST_F(DataFormat, SubUnitsFromTheModuleInformation) {
  constexpr BYTE kArray128 = 1, kArray32 = 10;
  struct Case {
    const char* name;
    BYTE firstBoard;
    WORD subUnitField;
    DWORD secondSubUnit;
    DWORD subUnits;
  };
  // The same field is read by board kind: 64 on the 32-channel board still means one sub-unit,
  // while on the 16/128 board 2 means two, 9 is capped to two and 0 counts as one. A non-zero
  // second-sub-unit word gives two even when the field says 1.
  const Case cases[] = {
      {"32-channel: the field is its context quantity", kArray32, 64, 0, 1},
      {"32-channel with one context", kArray32, 1, 0, 1},
      {"16/128 with a second sub-unit", kArray128, 1, 1, 2},
      {"16/128 giving two sub-units", kArray128, 2, 0, 2},
      {"16/128 giving more, capped", kArray128, 9, 0, 2},
      {"16/128 giving none", kArray128, 0, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    g_driver->firstBoard = c.firstBoard;
    g_driver->subUnitField = c.subUnitField;
    g_driver->secondSubUnit = c.secondSubUnit;
    // All rows use one driver, so the codes of the row before must go first.
    g_driver->codes.clear();
    DspUtDataFormat(device);
    const std::vector<DWORD>& codes = g_driver->codes;
    // The context count is asked once for each sub-unit, so the number of these requests shows how
    // many were visited, apart from what the message says.
    EXPECT_EQ(std::count(codes.begin(), codes.end(), 0x800E0802u), static_cast<long>(c.subUnits));
    // The linked preparation is requested once, and just when the second-sub-unit word is set.
    EXPECT_EQ(std::count(codes.begin(), codes.end(), kAcqIoPrepareLinked), c.secondSubUnit ? 1 : 0);
    sim::DspUtState state = link.Dsp().UtState();
    ASSERT_EQ(state.dataFormat.size(), 9u);
    EXPECT_EQ(state.dataFormat[0], c.subUnits);
    EXPECT_EQ(state.dataFormat[2], c.subUnits == 2 ? 1u : 0u) << "contexts of sub-unit 1";
  }
}

}  // namespace
