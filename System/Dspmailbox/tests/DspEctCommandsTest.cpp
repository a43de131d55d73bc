// The eddy-current command set against the DSP model's eddy-current program and the simulated
// module driver: exact message words, the argument checks, and the driver and board figures
// that the data format and the rate limiter take.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <set>
#include <vector>

#include "Platform/Kernel/Clock.h"
#include "Platform/Kernel/DeviceIo.h"
#include "Platform/Kernel/Files.h"
#include "Platform/Kernel/KernelObject.h"
#include "Simulator/Dsp/DspProgram.h"
#include "Simulator/EddycardDriver/EddyCurrentDevice.h"
#include "System/Boardio/Boardio.h"
#include "System/Dspmailbox/DspEctCommands.h"
#include "System/Dspmailbox/tests/ControlOnlyFile.h"
#include "System/Dspmailbox/tests/DspLinkFixture.h"

namespace {

using Words = std::vector<uint32_t>;

// Payload length in words: a 2620-byte message less its first 8 bytes gives 653. A field at byte
// offset o is found at index (o - 8) / 4, so offset 8 is index 0 and offset 2616 is the last,
// index 652.
constexpr size_t kPayloadWords = (2620 - 8) / 4;
// Steps per unit for the correction pairs, about 2317.33. The area test uses a slightly different
// factor, 2316.977, so the two must not be merged: the expected words are exact.
constexpr double K = 32767 / 14.14;

// The simulated module driver behind "ECT1:", with codes that can be made to fail.
class EctFile final : public dsp_test::ControlOnlyFile {
 public:
  // Public members let a test make chosen control codes fail and read back which codes were asked
  // for.
  explicit EctFile(const sim::EddyCurrentConfig& config) : device(config) {}
  sim::EddyCurrentDevice device;
  std::set<DWORD> failing;
  std::vector<DWORD> codes;

  BOOL IoControl(DWORD code, LPVOID in, DWORD inSize, LPVOID out, DWORD outSize, LPDWORD returned) override {
    // Recorded before the failure check, so a refused code is in the list too.
    codes.push_back(code);
    // A failing code never reaches the simulated device, so neither its state nor the caller's
    // output buffer changes.
    if (failing.count(code)) return FALSE;
    return device.IoControl(code, static_cast<const BYTE*>(in), inSize, static_cast<BYTE*>(out), outSize, returned);
  }
};

// The opener is a plain function and can capture nothing, so the device it hands out lives here.
// It must be set before CreateFile runs, and the test and the open handle then share one object.
std::shared_ptr<EctFile> g_file;

// Any name but "ECT1:" gets a null pointer. The name is wrapped in a string so that the text is
// compared and not the pointers.
std::shared_ptr<platform::DeviceFile> OpenEct(LPCWSTR name, DWORD, DWORD) {
  return std::u16string(name) == u"ECT1:" ? g_file : nullptr;
}

// A payload of a 2620-byte message (words from offset 8) with the given words set.
Words Payload(std::initializer_list<std::pair<DWORD, DWORD>> fields) {
  // Words not named stay zero, so comparing with a whole payload also proves that the command left
  // the other fields at zero.
  Words words(kPayloadWords, 0);
  // Offsets are bytes from the start of the message and must be multiples of 4 from 8 to 2616.
  // Nothing checks them here, and a later pair with the same offset overwrites an earlier one.
  for (auto [offset, value] : fields) words[(offset - 8) / 4] = value;
  return words;
}

// Gives the 32-bit two's complement word of a signed value, for example 0xFFFFFFFB for -5. The
// explicit cast is needed because a negative constant in a braced DWORD field would be a narrowing
// error.
DWORD Word(int32_t value) { return static_cast<DWORD>(value); }

// Each test gets a freshly opened driver with the default configuration and a DSP running the
// eddy-current program. Commands are then judged by the log of messages that the program has
// taken, which holds nothing before the first command.
class EctCommands : public ::testing::Test {
 protected:
  void SetUp() override {
    // The order matters: the device must exist before the opener is installed and used, and the
    // link must be open before the program image is loaded over it.
    g_file = std::make_shared<EctFile>(sim::EddyCurrentConfig{});
    // The opener is global to the process, so the earlier one is kept and put back in TearDown;
    // otherwise later tests would still be given this fixture's device.
    m_previous = platform::SetDeviceNameOpener(OpenEct);
    driver = CreateFile(u"ECT1:", GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(driver, INVALID_HANDLE_VALUE);
    ASSERT_TRUE(link.Open());
    std::string image = dsp_test::UtImage(true, sim::kEddyCurrentProgramVersion, sim::DspProgramKind::EddyCurrent);
    ASSERT_EQ(InitDSP(link.Image("ECTApp.rec", image).c_str()), 1);
  }
  // A module of another configuration behind the same name, opened afresh.
  void Replug(const sim::EddyCurrentConfig& config, std::set<DWORD> failing = {}) {
    // The old handle is closed first and the global replaced before CreateFile, because the opener
    // returns whatever the global holds at that moment. The DSP link is untouched, so its message
    // log carries on across the change.
    CloseHandle(driver);
    g_file = std::make_shared<EctFile>(config);
    g_file->failing = std::move(failing);
    driver = CreateFile(u"ECT1:", GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    // A failed ASSERT here leaves only this helper; the calling test goes on with the invalid
    // handle.
    ASSERT_NE(driver, INVALID_HANDLE_VALUE);
  }
  void TearDown() override {
    // The handle goes before the opener and the device behind it, the reverse of the set-up order.
    CloseHandle(driver);
    platform::SetDeviceNameOpener(m_previous);
    g_file.reset();
  }

  // Returns a snapshot by value, so a result held by a test does not follow later messages; call
  // it again after each command.
  sim::DspEcState State() { return link.Dsp().EcState(); }
  // Codes of the messages the program took, in order.
  std::vector<uint32_t> Codes() {
    std::vector<uint32_t> codes;
    // The loop's range is a member of the returned temporary, and binding it keeps the whole
    // snapshot alive until the loop ends.
    for (const auto& [code, payload] : State().log) codes.push_back(code);
    return codes;
  }
  std::vector<Words> Sent(uint32_t code) {
    std::vector<Words> messages;
    for (const auto& [c, payload] : State().log) {
      if (c == code) messages.push_back(payload);
    }
    return messages;
  }
  // Gives the newest payload for a code, or an empty vector when the code was never taken. A bare
  // command is also logged with an empty payload, so emptiness alone does not prove that nothing
  // was sent; Codes() or Taken() does.
  Words Last(uint32_t code) {
    sim::DspEcState state = State();
    auto found = state.last.find(code);
    return found == state.last.end() ? Words{} : found->second;
  }
  // Counts messages of all codes. Taking it before and after a call shows whether a refused
  // command stayed silent.
  size_t Taken() { return State().log.size(); }

  // Declaration order is part of the set-up: the pump refers to the clock and so must come after
  // it, and destruction in reverse order removes the link first, then the pump, then the clock.
  platform::ManualClock clock;
  testing_board::ClockPump pump{clock};
  dsp_test::DspLink link;
  HANDLE driver = INVALID_HANDLE_VALUE;

 private:
  platform::DeviceNameOpener m_previous = nullptr;
};

// The mantissa is x times 2^shift cut towards zero, with the largest shift up to 15 that keeps it
// within 16 bits: 1000.25 x 32 = 32008 at shift 5, while 0.3 x 32768 = 9830.4 becomes 9830. Values
// too large even at shift 0 are clamped. Exact zero takes shift 0, but 1e-9, which also ends as
// mantissa 0, keeps shift 15.
TEST(EctFixedPoint, MantissaAndShift) {
  struct Case {
    double x;
    short mantissa;
    WORD shift;
  };
  const Case cases[] = {
      {1.0, 16384, 14},  {0.3, 9830, 15},     {32767, 32767, 0}, {100000, 32767, 0}, {-32768, -32768, 0},
      {0, 0, 0},         {-1.0, -16384, 14},  {0.5, 16384, 15},  {-100000, -32768, 0}, {1e-9, 0, 15},
      {1000.25, 32008, 5},
  };
  for (const Case& c : cases) {
    EctFixedPoint point = EctToFixedPoint(c.x);
    EXPECT_EQ(point.mantissa, c.mantissa) << c.x;
    EXPECT_EQ(point.shift, c.shift) << c.x;
  }
}

TEST_F(EctCommands, RotationAndGainWords) {
  // Gains are in dB: 0 is a factor of 1 and 6.0206 a factor of 2. At 60 degrees the four products
  // are 0.5, 0.866, 1.0 and 1.732. The first two fit at shift 15 and the last two need shift 14,
  // so 0.866 and 1.732 share the mantissa 28377 and differ only in their shift words.
  const double gains[2] = {0.0, 6.020599913279624};  // x1 and x2
  EXPECT_EQ(DspEctSetRotationGain(3, 1, 7, 8, 60, gains).status, 0u);
  EXPECT_EQ(Last(0x9), Payload({{8, 1}, {12, 3}, {16, 7}, {20, 8},
                                {24, 16384}, {28, 28377}, {32, 16384}, {36, 28377},
                                {40, 15}, {44, 15}, {48, 14}, {52, 14}}));
  // Angles reduce by 360 keeping their sign.
  for (auto [turned, plain] : {std::pair{370.0, 10.0}, std::pair{-370.0, -10.0}}) {
    // The turned angle and the plain one must give the same words, so the first payload is copied
    // before the second call replaces it as the last one.
    DspEctSetRotationGain(1, 1, 0, 0, turned, gains);
    Words first = Last(0x9);
    DspEctSetRotationGain(1, 1, 0, 0, plain, gains);
    EXPECT_EQ(first, Last(0x9)) << turned;
  }
  // Header kinds send their four words only, with no check at all.
  EXPECT_EQ(DspEctSetRotationGain(0, 4, 5, 6, 45, nullptr).status, 0u);
  EXPECT_EQ(Last(0x9), Payload({{8, 4}, {12, 0}, {16, 5}, {20, 6}}));
}

TEST_F(EctCommands, MixWordsPutTheSecondSineFirst) {
  // At 60 and -30 degrees with gains 1 and 2 the products go out as cos 0.5, sin 0.866, then sin
  // -1.0 before cos 1.732. In floating point 2 sin(-30) falls just short of -1, so it goes out as
  // -32767 at shift 15 and not as -16384 at shift 14. Of the last four fields, the middle two are
  // also swapped in the message: 2, 4, 3, 5.
  TEctMixDefinition mix{0, 0, 1.0, 2.0, 60, -30, 2, 3, 4, 5};
  EXPECT_EQ(DspEctSetMix(2, 1, &mix).status, 0u);
  EXPECT_EQ(Last(0x11), Payload({{8, 1}, {12, 2}, {16, 1}, {20, 2}, {24, 4}, {28, 3}, {32, 5},
                                 {36, 16384}, {40, 28377}, {44, Word(-32767)}, {48, 28377},
                                 {52, 15}, {56, 15}, {60, 15}, {64, 14}}));
  // A fixed gain is 10^0.05 whatever was given.
  TEctMixDefinition fixed{1, 0, 5.0, 1.0, 0, 0, 1, 0, 0, 0};
  DspEctSetMix(2, 1, &fixed);
  EXPECT_EQ(Last(0x11)[(36 - 8) / 4], 18383u);  // 1.1220 x 2^14
  // Kind 3 is a header form: the definition is not needed, so null is accepted and only the first
  // three words are filled.
  EXPECT_EQ(DspEctSetMix(9, 3, nullptr).status, 0u);
  EXPECT_EQ(Last(0x11), Payload({{8, 3}, {12, 9}, {16, 1}}));
}

// Where a row holds two bad arguments, the expected status fixes which check comes first: the mix
// command tests its group before its kind, the area command its kind before its group. Callers see
// the difference as 9 or 10.
TEST_F(EctCommands, ChecksReturnTheirStatusAndSendNothing) {
  TEctMixDefinition mix{0, 0, 1.0, 1.0, 0, 0, 1, 0, 0, 0};
  TEctMixDefinition badType = mix, negativeGain = mix;
  badType.type = 3;
  negativeGain.gain2 = -0.5;
  TEctAreaDefinition area{1, 2, 100, 3, 1.0, 1.0, 0, 4};
  TEctAreaDefinition farElement = area, longClose = area, longWindow = area;
  farElement.element = 65;
  longClose.maxCloseLength = 10.5;
  longWindow.windowLength = 401;
  TEctOffsetVectorDefinition vector{};
  vector.count = 1;
  vector.mode1 = vector.mode2 = 1;
  TEctOffsetVectorDefinition badMode = vector, noPairs = vector;
  badMode.mode2 = 5;
  noPairs.count = 0;
  TEctProbeDefinition probe{};
  probe.count = 65;
  TEctAnalogDefinition analog{0, 4, 0};
  struct Case {
    const char* name;
    // The calls capture the definitions by reference, so those records must stay alive and
    // unchanged until the loop below has run them.
    std::function<TSEctDspLinkReturn()> call;
    DWORD status;
  };
  const Case cases[] = {
      {"mix, group 0 and kind 7: the group first", [&] { return DspEctSetMix(0, 7, &mix); }, 9},
      {"mix, kind 5", [&] { return DspEctSetMix(1, 5, &mix); }, 10},
      {"mix, type 3", [&] { return DspEctSetMix(1, 1, &badType); }, 3},
      {"mix, negative gain", [&] { return DspEctSetMix(1, 1, &negativeGain); }, 3},
      {"area, group 0 and kind 7: the kind first", [&] { return DspEctSetArea(0, 7, 0, &area); }, 10},
      {"area, group 0", [&] { return DspEctSetArea(0, 1, 0, &area); }, 9},
      {"area 2", [&] { return DspEctSetArea(1, 3, 2, &area); }, 3},
      {"area, element 65", [&] { return DspEctSetArea(1, 1, 0, &farElement); }, 3},
      {"area, close length above 10", [&] { return DspEctSetArea(1, 1, 0, &longClose); }, 3},
      {"area, window above 400", [&] { return DspEctSetArea(1, 1, 0, &longWindow); }, 3},
      {"offset vector 3", [&] { return DspEctSetOffsetVector(1, 3, 3, &vector); }, 3},
      {"offset vector, kind 5", [&] { return DspEctSetOffsetVector(1, 5, 0, &vector); }, 10},
      {"offset vector, group 0", [&] { return DspEctSetOffsetVector(0, 1, 0, &vector); }, 9},
      {"offset vector, mode 5", [&] { return DspEctSetOffsetVector(1, 1, 0, &badMode); }, 3},
      {"offset vector, no pairs", [&] { return DspEctSetOffsetVector(1, 1, 0, &noPairs); }, 3},
      {"probe block 6", [&] { return DspEctSetProbeBlock(1, 1, 6, &probe); }, 3},
      {"probe block, 65 pairs", [&] { return DspEctSetProbeBlock(1, 1, 0, &probe); }, 3},
      {"probe block, group 0", [&] { return DspEctSetProbeBlock(0, 2, 0, &probe); }, 9},
      {"override index 64", [&] { return DspEctSetOveride(1, 64, 0); }, 3},
      {"override kind 0", [&] { return DspEctSetOveride(0, 1, 0); }, 6},
      {"override kind 5", [&] { return DspEctSetOveride(5, 1, 0); }, 6},
      {"analog kind 5", [&] { return DspEctSetAnalog(5, 0, &analog); }, 6},
      {"analog selector 4", [&] { return DspEctSetAnalog(1, 0, &analog); }, 6},
      {"analog output 2", [&] { return DspEctSetAnalog(0, 2, &analog); }, 6},
      {"alarm output 16", [&] { return DspEctAlarmHardwareOutputDefine(16, 0, 0, 0, 0, 0); }, 3},
      {"alarm output reset 16", [&] { return DspEctAlarmHardwareReset(16); }, 3},
      {"alarm bind to 16", [&] { return DspEctAlarmBind(1, 1, 16); }, 3},
  };
  // One count spans the whole table: a single message from any row makes the last check fail,
  // without telling which row sent it.
  size_t before = Taken();
  for (const Case& c : cases) EXPECT_EQ(c.call().status, c.status) << c.name;
  EXPECT_EQ(Taken(), before);
}

TEST_F(EctCommands, OffsetVectorProbeBlockAreaAndAnalogWords) {
  // The pair table has a fixed size of 64 pairs of 8 bytes from offset 24, so the modes always
  // start at 24 + 512 = 536 however few pairs are given. Offsets are clamped to 16 bits: -40000
  // goes out as -32768, while 1234 passes unchanged.
  TEctOffsetVectorDefinition vector{};
  vector.count = 2;
  vector.pairs[0][0] = 1;
  vector.pairs[0][1] = 2;
  vector.pairs[1][0] = 3;
  vector.pairs[1][1] = 4;
  vector.mode1 = 2;
  vector.mode2 = 4;
  vector.offset1 = -40000;
  vector.offset2 = 1234;
  EXPECT_EQ(DspEctSetOffsetVector(5, 1, 2, &vector).status, 0u);
  EXPECT_EQ(Last(0x12), Payload({{8, 1}, {12, 5}, {16, 2}, {20, 2}, {24, 1}, {28, 2}, {32, 3}, {36, 4},
                                 {536, 2}, {540, 4}, {544, Word(-32768)}, {548, 1234}}));
  // The form with a body is followed by a bare 0xA, so the vector message is not the last one in
  // the log.
  EXPECT_EQ(Codes().back(), 0xAu);
  // The header forms send no 0xA.
  DspEctSetOffsetVector(5, 4, 1, nullptr);
  EXPECT_EQ(Codes().back(), 0x12u);
  EXPECT_EQ(Last(0x12), Payload({{8, 4}, {12, 5}, {16, 1}}));

  TEctProbeDefinition probe{};
  probe.count = 1;
  probe.pairs[0][0] = 9;
  probe.pairs[0][1] = 10;
  EXPECT_EQ(DspEctSetProbeBlock(2, 0, 5, &probe).status, 0u);
  EXPECT_EQ(Last(0x17), Payload({{8, 0}, {12, 2}, {16, 5}, {20, 1}, {24, 9}, {28, 10}}));

  // Element 64, window 400 and length 10.0 sit exactly on their limits and must pass. The two
  // lengths are sent as squares of the rounded step counts, cut to whole numbers: 4634.45 squared
  // gives 21478159 and 23170.27 squared gives 536861314. The 99.0 reaches no word of the message.
  TEctAreaDefinition area{3, 64, 400, 7, 10.0, 2.0, 99.0, 11};
  EXPECT_EQ(DspEctSetArea(4, 2, 1, &area).status, 0u);
  // a = 2 x 2316.977 + 0.5 = 4634.45, b = 10 x 2316.977 + 0.5 = 23170.27
  EXPECT_EQ(Last(0x19), Payload({{8, 2}, {12, 4}, {16, 1}, {20, 1}, {24, 3}, {28, 64}, {536, 7}, {540, 11},
                                 {544, 400}, {548, 21478159}, {552, 536861314}}));

  TEctAnalogDefinition analog{1, 3, 500};
  EXPECT_EQ(DspEctSetAnalog(2, 1, &analog).status, 0u);
  EXPECT_EQ(Last(0x15), Payload({{8, 2}, {12, 1}, {16, 1}, {20, 3}, {24, 500}, {28, 1}}));
  // Kind 3 sends its header alone, and output 7 is accepted here although output 2 is refused for
  // kind 0.
  EXPECT_EQ(DspEctSetAnalog(3, 7, nullptr).status, 0u);
  EXPECT_EQ(Last(0x15), Payload({{8, 3}, {12, 7}, {16, 1}}));
}

TEST_F(EctCommands, OverridesSaturationAndAlarmOutputs) {
  // Kind 2 sets the override and sends its value; kind 3 clears it and drops the value given.
  EXPECT_EQ(DspEctSetOveride(2, 5, -5).status, 0u);
  EXPECT_EQ(Last(0xE), Payload({{8, 1}, {12, 5}, {16, Word(-5)}}));
  DspEctSetOveride(3, 6, 100);
  EXPECT_EQ(Last(0xE), Payload({{8, 0}, {12, 6}, {16, 0}}));
  // Kind 4 ignores the index and sends one clearing message for each of the 64 indices, in
  // ascending order. Counting from here leaves out the two messages already sent.
  size_t before = Sent(0xE).size();
  DspEctSetOveride(4, 0, 100);
  std::vector<Words> all = Sent(0xE);
  ASSERT_EQ(all.size(), before + 64);
  for (DWORD i = 0; i < 64; ++i) EXPECT_EQ(all[before + i], Payload({{8, 0}, {12, i}, {16, 0}}));

  // Flag [i][j] becomes bit 4 x (i mod 8) + j, with rows 0 to 7 in the first word and 8 to 15 in
  // the second. So [1][3] is bit 7, [7][1] is bit 29, and [15][0] with [15][3] give 0x90000000.
  TDspEctSaturationDefinition saturation{};
  saturation.flags[0][0] = 1;
  saturation.flags[1][3] = 1;
  saturation.flags[7][1] = 0x10001;  // only the low 16 bits count
  saturation.flags[8][2] = 1;
  saturation.flags[15][0] = saturation.flags[15][3] = 1;
  EXPECT_EQ(DspEctSetSaturationDetectConfig(&saturation).status, 0u);
  EXPECT_EQ(Last(0x1A), Payload({{8, 0x20000081}, {12, 0x90000004}}));

  DspEctAlarmHardwareOutputDefine(15, 0x0F, -1, 0x3, 7, 8);
  EXPECT_EQ(Last(0x1B), Payload({{8, 15}, {12, 0x0F}, {24, 0xFFFFFFFF}, {28, 3}, {32, 7}, {36, 8}}));
  DspEctAlarmHardwareReset(3);
  EXPECT_EQ(Last(0x1C), Payload({{20, 1}}));
  DspEctAlarmBind(-2, 9, 4);
  EXPECT_EQ(Last(0x1D), Payload({{8, 0}, {12, Word(-2)}, {16, 1}, {20, 9}, {24, 4}}));
  // The reset sends 5 as its kind word in place of the header's 2; only the header's second field
  // is carried over.
  TEctAlarmHdr header{2, 6};
  DspEctResetAlarm(&header);
  EXPECT_EQ(Last(0x14), Payload({{8, 5}, {12, 6}, {16, 1}}));
}

// Builds a ring zone from two radii and two angles in degrees; all other fields stay zero, which
// the checks on zone values accept.
TEctAlarmZone Ring(LONG r1, LONG r2, double start, double end) {
  TEctAlarmZone zone{};
  zone.shape = 1;
  zone.ring.radius[0] = r1;
  zone.ring.radius[1] = r2;
  zone.ring.angle[0] = start;
  zone.ring.angle[1] = end;
  return zone;
}

// Zones take 40 bytes each from offset 28, so the three used here start at 28, 68 and 108, and the
// closing fields stay at 2600 to 2616 whatever the zone count.
TEST_F(EctCommands, AlarmZonesAndRingEncoding) {
  TEctAlarmDefinition alarm{};
  alarm.count = 3;
  alarm.zones[0].shape = 0;
  alarm.zones[0].value1 = 1;
  alarm.zones[0].value2 = 2;
  alarm.zones[0].value3 = 3;
  alarm.zones[0].value4 = 4;
  const short box[4] = {-10, 20, -30, 40};
  std::memcpy(alarm.zones[0].coordinates, box, sizeof box);
  // Angles are sent in tenths of a degree with the turn that brings the start to 0: 3500 + 100
  // wraps to 0 and the end becomes 100 + 100 = 200. Radii are sent squared, so 46341 gives
  // 2147488281, which fits an unsigned word but not a signed one.
  alarm.zones[1] = Ring(100, 46341, 350, 10);
  // Angles outside 0 to 360 are wrapped before the turn is worked out, and squaring drops the sign
  // of a radius: -3 is sent as 9.
  alarm.zones[2] = Ring(-3, 0, -90, 370);
  alarm.valueA = 0x55;
  alarm.valueB = 0x66;
  alarm.c[0] = 1;
  alarm.c[3] = 0xFFFFFFFF;
  TEctAlarmHdr header{1, 9};
  EXPECT_EQ(DspEctSetAlarm(&header, &alarm).status, 0u);
  EXPECT_EQ(Last(0x13), Payload({{8, 1}, {12, 9}, {16, 1}, {20, 3}, {24, 0x55},
                                 // rectangle: value 3, 4, 2, 1, shape, then the corners
                                 {28, 3}, {32, 4}, {36, 2}, {40, 1}, {44, 0},
                                 {52, Word(-10)}, {56, 20}, {60, Word(-30)}, {64, 40},
                                 // 350 to 10 degrees: turned by 10 degrees to start at 0
                                 {68 + 16, 1}, {68 + 20, 100}, {68 + 24, 0}, {68 + 28, 200},
                                 {68 + 32, 10000}, {68 + 36, 2147488281},
                                 // -90 becomes 2700, 370 becomes 100: turned by 900
                                 {108 + 16, 1}, {108 + 20, 900}, {108 + 24, 0}, {108 + 28, 1000},
                                 {108 + 32, 9}, {108 + 36, 0},
                                 {2600, 0x66}, {2604, 1}, {2616, 0xFFFFFFFF}}));

  TEctAlarmHdr kind3{3, 2};
  EXPECT_EQ(DspEctSetAlarm(&kind3, nullptr).status, 0u);
  EXPECT_EQ(Last(0x13), Payload({{8, 3}, {12, 2}, {16, 1}}));

  struct Case {
    const char* name;
    DWORD kind;
    WORD count;
    TEctAlarmZone zone;
    DWORD status;
  };
  TEctAlarmZone fine = Ring(1, 1, 0, 90);
  TEctAlarmZone badShape = fine, badValue3 = fine;
  badShape.shape = 2;
  badValue3.value3 = 4;
  const Case cases[] = {
      {"kind 5", 5, 1, fine, 10},
      {"no zone", 1, 0, fine, 6},
      {"65 zones", 1, 65, fine, 6},
      {"shape 2", 1, 1, badShape, 6},
      {"value 3 above 3", 1, 1, badValue3, 6},
      {"radius 46342", 1, 1, Ring(46342, 0, 0, 90), 6},
      {"radius -46342", 1, 1, Ring(0, -46342, 0, 90), 6},
      {"64 zones", 1, 64, fine, 0},
  };
  for (const Case& c : cases) {
    TEctAlarmDefinition definition{};
    definition.count = c.count;
    // All zone slots get the same zone, so a count of 64 reads valid data throughout and the 65
    // case is refused for its count alone.
    for (auto& zone : definition.zones) zone = c.zone;
    TEctAlarmHdr h{c.kind, 1};
    size_t before = Taken();
    EXPECT_EQ(DspEctSetAlarm(&h, &definition).status, c.status) << c.name;
    // A good definition adds exactly one message, a refused one none.
    EXPECT_EQ(Taken(), before + (c.status == 0 ? 1 : 0)) << c.name;
  }
}

TEST_F(EctCommands, FilterBodiesByType) {
  struct Case {
    const char* name;
    WORD type, length, band;
    DWORD status;
    // The list does not own its elements; they live as long as the table it is written in, so a
    // row must not be kept beyond this test.
    std::initializer_list<std::pair<DWORD, DWORD>> body;  // from +24
    DWORD result1, result2;
  };
  const Case cases[] = {
      {"mean, length 9, delayed", 2, 9, 1, 0, {{24, 2}, {28, 1}, {32, 9}, {36, 5}}, 5, 9},
      {"median, length 10, delayed", 3, 10, 1, 0, {{24, 3}, {28, 1}, {32, 10}, {36, 6}}, 6, 10},
      {"mean, not delayed", 2, 9, 0, 0, {{24, 2}, {28, 0}, {32, 9}, {36, 0}}, 0, 9},
      {"window flag 2", 2, 9, 2, 5, {}, 0, 0},
      {"window of 1", 3, 1, 0, 3, {}, 0, 0},
      {"window of 201", 3, 201, 0, 3, {}, 0, 0},
      {"delay line of 400", 4, 400, 0, 0, {{24, 4}, {28, 400}}, 400, 400},
      {"delay line of 401", 4, 401, 0, 3, {}, 0, 0},
      {"delay line of 1", 4, 1, 0, 3, {}, 0, 0},
      {"FIR of 3 taps", 1, 3, 0, 4, {}, 0, 0},
      {"FIR of 201 taps", 1, 201, 0, 3, {}, 0, 0},
      {"FIR band kind 4", 1, 35, 4, 5, {}, 0, 0},
      {"type 6", 6, 9, 0, 7, {}, 0, 0},
  };
  // The single entry {7, 2, 3} supplies the words at 12, 16 and 20, and every row that sends a
  // message shares them.
  TEctCmdHeader header{};
  header.kind = 1;
  header.count = 1;
  header.entries[0] = {7, 2, 3};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TEctFilterDefinition filter{};
    filter.type = c.type;
    filter.length = c.length;
    filter.band = c.band;
    // Filled in for every type, so that the FIR rows are refused for their length or band kind and
    // not for an empty definition.
    filter.fir = {0.1, 0.2, 0.1, 0.05, 40};
    size_t before = Taken();
    TSEctDspLinkReturn result = DspEctSetFilter(&header, &filter);
    ASSERT_EQ(result.status, c.status);
    if (c.status != 0) {
      EXPECT_EQ(Taken(), before);
      continue;
    }
    std::vector<std::pair<DWORD, DWORD>> fields = {{8, 1}, {12, 7}, {16, 2}, {20, 3}};
    fields.insert(fields.end(), c.body.begin(), c.body.end());
    // Built by hand because Payload takes only a braced list, while the fields here are joined at
    // run time. A delayed window of n reports n / 2 + 1 in whole numbers: 5 for 9 and 6 for 10.
    Words expected(kPayloadWords, 0);
    for (auto [offset, value] : fields) expected[(offset - 8) / 4] = value;
    EXPECT_EQ(Last(0xC), expected);
    EXPECT_EQ(result.result1, c.result1);
    EXPECT_EQ(result.result2, c.result2);
  }
}

// The body is compared with a direct call of the design function on the same input, so this test
// covers how the taps are packed and not how good the filter is.
TEST_F(EctCommands, FirFilterBodyCarriesTheDesign) {
  TEctCmdHeader header{};
  header.kind = 2;
  header.count = 1;
  header.entries[0] = {1, 0, 0};
  TEctFilterDefinition filter{};
  filter.type = 1;
  filter.length = 51;
  filter.band = eEctFirLowPass;
  filter.fir = {0, 0.4, 0.1, 0.04, 40};
  TSEctDspLinkReturn result = DspEctSetFilter(&header, &filter);
  ASSERT_EQ(result.status, 0u);
  EctFirDesign design = EctDesignFirFilter(eEctFirLowPass, 51, filter.fir);
  // The command sends the tap count the design settled on, 50, and not the 51 asked for.
  ASSERT_EQ(design.tapCount, 50);  // an even length above 0.3
  Words body = Last(0xC);
  EXPECT_EQ(body[(24 - 8) / 4], 1u);
  EXPECT_EQ(body[(28 - 8) / 4], 1u);
  EXPECT_EQ(body[(32 - 8) / 4], 50u);
  // There are always 200 tap slots from offset 36, and those beyond the count must be zero. This
  // keeps the scale pair at 36 + 800 = 836 for any filter length.
  for (DWORD i = 0; i < 200; ++i) {
    DWORD expected = i < 50 ? Word(design.q[i]) : 0;
    ASSERT_EQ(body[(36 + 4 * i - 8) / 4], expected) << i;
  }
  EXPECT_EQ(body[(836 - 8) / 4], design.scale[0]);
  EXPECT_EQ(body[(840 - 8) / 4], 10000u);
  EXPECT_GT(design.scale[0], 0u);
  // Delay of 50 taps: trunc(49 x 0.5 + 0.5).
  EXPECT_EQ(result.result1, 25u);
  EXPECT_EQ(result.result2, 25u);
  // Exact comparison of doubles is right here, because both reports come from the same calculation
  // on the same input.
  for (int i = 0; i < 7; ++i) EXPECT_EQ(result.report[i], design.report[i]) << i;
  EXPECT_LT(result.report[1], 0.4);  // the second design's edge, pulled in by the first one's miss

  // A negative transition width puts the band edges out of order. The design's status 6 is handed
  // back as the command's own, and no filter message goes out.
  filter.fir.tw = -0.1;
  filter.fir.f2 = 0.2;
  size_t before = Taken();
  EXPECT_EQ(DspEctSetFilter(&header, &filter).status, 6u);
  EXPECT_EQ(Taken(), before);
}

TEST_F(EctCommands, CorrectionPairs) {
  TEctCmdHeader header{};
  header.kind = 1;
  header.count = 1;
  header.entries[0] = {1, 0, 0};
  TEctFilterDefinition filter{};
  filter.type = 5;
  // Five pairs in one flat array, each scaled by K and cut towards zero: 0.1 gives 231.7 and goes
  // out as 231, -0.4 gives -926.9 and goes out as -926. The 20 would give 46346 and is clamped to
  // 32767.
  const double pairs[10] = {-0.5, 0.4 / K, 0.1, -0.2, 0.3, -0.4, -0.01, 20, 1, -2};
  std::memcpy(filter.pairs, pairs, sizeof pairs);
  TSEctDspLinkReturn result = DspEctSetFilter(&header, &filter);
  ASSERT_EQ(result.status, 0u);
  EXPECT_EQ(Last(0xC), Payload({{8, 1}, {12, 1}, {24, 5},
                                {28, 231}, {32, 463},              // |pair 1|
                                {36, 695}, {40, Word(-926)},       // pair 2, sign kept
                                {44, 23}, {48, 32767},             // |pair 3|, clamped
                                {52, 2317}, {56, 4634},            // |pair 4|
                                {60, 1158}, {64, 1},               // pair 0: whole steps, or 1
                                {68, 0}, {72, 3}}));               // every 3 samples for 0.4
  // The caller's record holds the absolute values of pairs 0, 3 and 4.
  const double kept[10] = {0.5, 0.4 / K, 0.1, -0.2, 0.3, -0.4, 0.01, 20, 1, 2};
  for (int i = 0; i < 10; ++i) EXPECT_EQ(filter.pairs[i], kept[i]) << i;
  EXPECT_EQ(result.correction[0], 0.5);
  // The rate actually achieved is reported, not the one asked for: 0.4 of a step per sample
  // becomes one step of 1 / K every third sample.
  EXPECT_DOUBLE_EQ(result.correction[1], 0.0004315317239906003 / 3);
  for (int i = 2; i < 10; ++i) EXPECT_EQ(result.correction[i], kept[i]) << i;

  // A pair-0 component of 0 would need an endless divider: refused, after the absolute values.
  filter.pairs[0] = -0.0;
  filter.pairs[6] = -3;
  size_t before = Taken();
  EXPECT_EQ(DspEctSetFilter(&header, &filter).status, 3u);
  EXPECT_EQ(Taken(), before);
  EXPECT_EQ(filter.pairs[6], 3);
}

// An entry whose third field is above 63 is passed over without an error, and the entries after it
// are still sent, so three entries give two messages and status 0.
TEST_F(EctCommands, FilterHeaderEntries) {
  TEctFilterDefinition filter{};
  filter.type = 4;
  filter.length = 10;
  TEctCmdHeader header{};
  header.kind = 2;
  header.count = 3;
  header.entries[0] = {1, 5, 6};
  header.entries[1] = {2, 7, 64};  // skipped
  header.entries[2] = {3, 8, 63};
  size_t before = Sent(0xC).size();
  EXPECT_EQ(DspEctSetFilter(&header, &filter).status, 0u);
  std::vector<Words> sent = Sent(0xC);
  ASSERT_EQ(sent.size(), before + 2);
  EXPECT_EQ(sent[before], Payload({{8, 2}, {12, 1}, {16, 5}, {20, 6}, {24, 4}, {28, 10}}));
  EXPECT_EQ(sent[before + 1], Payload({{8, 2}, {12, 3}, {16, 8}, {20, 63}, {24, 4}, {28, 10}}));

  struct Case {
    const char* name;
    WORD kind, count;
    DWORD status;
    size_t messages;
    std::initializer_list<std::pair<DWORD, DWORD>> last;
  };
  const Case cases[] = {
      {"65 entries", 1, 65, 3, 0, {}},
      {"kind 0", 0, 1, 3, 0, {}},
      {"kind 5", 5, 1, 3, 0, {}},
      {"no entries", 1, 0, 0, 0, {}},
      {"kind 3 sends no body", 3, 1, 0, 1, {{8, 3}, {12, 1}, {16, 5}, {20, 6}}},
      {"kind 4 sends the first entry alone", 4, 3, 0, 1, {{8, 4}, {12, 1}, {16, 5}, {20, 6}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The entries set above are reused, so only the kind and the count decide each outcome.
    header.kind = c.kind;
    header.count = c.count;
    size_t count = Sent(0xC).size();
    // Kinds 3 and 4 are given a null filter to prove that the definition is not read for them.
    EXPECT_EQ(DspEctSetFilter(&header, c.kind == 4 || c.kind == 3 ? nullptr : &filter).status, c.status);
    EXPECT_EQ(Sent(0xC).size(), count + c.messages);
    if (c.messages) {
      EXPECT_EQ(Last(0xC), Payload(c.last));
    }
  }
}

// Each step adds to one log, so the order of the calls below is what the expected list spells out;
// adding or moving a call changes everything after it.
TEST_F(EctCommands, InitStartAndStopSequences) {
  EXPECT_EQ(DspEctInit(driver), 1);
  DWORD bar0 = 0, bar1 = 0;
  // The two base addresses are read from the board layer and not written as constants, so the
  // check follows whatever the simulated board reports.
  GetFpgaIoBar(&bar0, &bar1);
  EXPECT_EQ(Last(0x1), Payload({{8, 0xE4000000}, {12, 0xE4100000}, {16, bar0}, {20, bar1}}));
  TSGeneralIoConfig config{};
  ASSERT_EQ(GetGeneralIoConfig(&config), 0u);
  EXPECT_EQ(Last(0xD), Payload({{8, config.dataProducers}}));
  EXPECT_EQ(Codes(), (std::vector<uint32_t>{0x1, 0x2, 0xD, 0xA}));
  // Bare commands carry no payload.
  EXPECT_TRUE(Last(0xA).empty());

  EXPECT_EQ(DspEctStart(driver), 1);
  EXPECT_TRUE(State().running);
  EXPECT_EQ(DspEctStartPlayBack(driver), 1);
  EXPECT_TRUE(State().playback);
  DspEctStartSimulation();
  EXPECT_TRUE(State().simulation);
  DspEctStopPlayBack();
  EXPECT_FALSE(State().running);
  DspEctResetOverrun();
  DspEctResetSaturation();
  // The first row is the initialisation. Each start then opens with the stop pair 0x3, 0xA; the
  // normal and play-back starts also send the data format and the producers again before their own
  // code, while simulation does not. The last row is the stop followed by the two resets.
  std::vector<uint32_t> expected = {0x1, 0x2, 0xD, 0xA,
                                    0x3, 0xA, 0x2, 0xD, 0xA, 0x5, 0xA,
                                    0x3, 0xA, 0x2, 0xD, 0xA, 0xF, 0xA,
                                    0x3, 0xA, 0x16, 0xA,
                                    0x3, 0xA, 0xB, 0x18};
  EXPECT_EQ(Codes(), expected);
  EXPECT_EQ(State().overrunResets, 1u);
  EXPECT_EQ(State().saturationResets, 1u);

  // The last argument, 4096, goes first in the message; the other eight follow in the order given.
  EXPECT_EQ(DspEctSetDataStorage(1, 2, 3, 4, 5, 6, 7, 8, 4096), 1);
  EXPECT_EQ(Last(0x6), Payload({{8, 4096}, {12, 1}, {16, 2}, {20, 3}, {24, 4}, {28, 5}, {32, 6}, {36, 7}, {40, 8}}));
}

TEST_F(EctCommands, StartFailsStoppedWhenTheDriverFails) {
  // The stop pair goes out before the driver is asked, so a driver failure leaves the DSP stopped
  // and not running on an old format.
  g_file->failing = {0x8004081F};
  EXPECT_EQ(DspEctStart(driver), 0);
  EXPECT_EQ(Codes(), (std::vector<uint32_t>{0x3, 0xA}));
  // Here the driver is asked before anything is sent, so a failed initialisation leaves the
  // message log as it was.
  g_file->failing = {0x80040835};
  size_t before = Taken();
  EXPECT_EQ(DspEctInit(driver), 0);
  EXPECT_EQ(Taken(), before);
}

TEST_F(EctCommands, DataFormatTableOfSubUnits) {
  sim::EddyCurrentConfig config;
  config.subUnits = 2;
  // Only the low four bits select inputs: 0xBB has 1011 there, which counts as three, and the
  // upper half is ignored.
  config.activeInputs = 0xBB;  // inputs 0, 1 and 3
  // Each table entry is 12 bytes: start, 2^shift, N1. The starts run on from one entry to the
  // next, giving {0, 64, 64} and {64, 8, 32} with a total of 96. Room for 16 entries from offset
  // 20 puts the limiter word at 212.
  config.n1 = {64, 32};
  config.n1Shift = {6, 3};
  Replug(config);
  SetPaceLimiter(DWORD{1500});
  DWORD limiter = 0;
  // Read back and not assumed to be 1500, because the stored limiter may differ slightly from the
  // value set. The message carries it times the number of sub-units.
  GetPaceLimiter(&limiter);
  EXPECT_EQ(DspEctGenDataFormat(driver), 1);
  EXPECT_EQ(Last(0x2), Payload({{8, 2}, {12, 3}, {16, 96},
                                {20, 0}, {24, 64}, {28, 64},
                                {32, 64}, {36, 8}, {40, 32},
                                {212, 2 * limiter}}));
}

TEST_F(EctCommands, DataFormatRefusalsSendNothing) {
  struct Case {
    const char* name;
    uint16_t subUnits;
    uint8_t active;
    DWORD failing;
    // Serves both as the return value expected and as the number of messages expected, since a
    // success sends exactly one.
    int result;
  };
  const Case cases[] = {
      {"no active input among bits 0 to 3", 2, 0x30, 0, 0},
      {"no sub-unit", 0, 0x01, 0, 0},
      {"17 sub-units overflow the table", 17, 0x01, 0, 0},
      {"16 sub-units fill it", 16, 0x01, 0, 1},
      {"sub-unit count fails", 2, 0x01, 0x800E0802, 0},
      {"active inputs fail", 2, 0x01, 0x8004082F, 0},
      {"N1 fails", 2, 0x01, 0x8004081E, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    sim::EddyCurrentConfig config;
    config.subUnits = c.subUnits;
    config.activeInputs = c.active;
    // Seventeen entries, so that the 17 sub-unit row has data for all of them and fails on the
    // size of the table alone.
    config.n1.assign(17, 10);
    config.n1Shift.assign(17, 1);
    Replug(config, c.failing ? std::set<DWORD>{c.failing} : std::set<DWORD>{});
    size_t before = Taken();
    EXPECT_EQ(DspEctGenDataFormat(driver), c.result);
    EXPECT_EQ(Taken(), before + c.result);
    if (c.result) {
      EXPECT_EQ(Last(0x2)[(28 + 12 * 15 - 8) / 4], 10u);  // N1 of the 16th sub-unit
    }
  }
}

TEST_F(EctCommands, Requests) {
  DWORD version = 0;
  EXPECT_EQ(DspEctGetDspVersion(&version), 1);
  EXPECT_EQ(version, 0xA1010007u);
  link.Dsp().SetEcPlayBackCycles(77);
  DWORD cycles = 0;
  EXPECT_EQ(DspEctGetDspPlayBackCycles(&cycles), 1);
  EXPECT_EQ(cycles, 77u);

  // One tick is 0.00002 ms, so 40000 ticks are 0.8 ms. The highest rate comes from times 1 and 4
  // together: 1000 / (0.8 + 0.2) = 1000 per second.
  link.Dsp().SetEcProcessingTicks({50, 40000, 0, 100, 10000, 1});
  TDspEctCpuLoad load{};
  EXPECT_EQ(DspEctGetCpuLoad(&load), 1);
  const double times[6] = {0.001, 0.8, 0, 0.002, 0.2, 0.00002};
  for (int k = 0; k < 6; ++k) EXPECT_DOUBLE_EQ(load.time[k], times[k]) << k;
  EXPECT_EQ(load.maxRate, 1000u);

  // No time for the cycle: no rate, the field kept.
  link.Dsp().SetEcProcessingTicks({5, 0, 5, 5, 0, 5});
  load.maxRate = 123;
  EXPECT_EQ(DspEctGetCpuLoad(&load), 0);
  EXPECT_EQ(load.maxRate, 123u);
}

TEST_F(EctCommands, RequestsFailOnASilentDsp) {
  link.Close();
  // Both start at 5 so that the zeros below prove the outputs are cleared on failure.
  DWORD version = 5, cycles = 5;
  EXPECT_EQ(DspEctGetDspVersion(&version), 0);
  EXPECT_EQ(version, 0u);
  EXPECT_EQ(DspEctGetDspPlayBackCycles(&cycles), 0);
  EXPECT_EQ(cycles, 0u);
}

// Ticks of one cycle (times 1 and 4) that make the DSP's rate `hz`.
std::vector<uint32_t> TicksFor(DWORD hz) {
  // For 1100 Hz this is 45454 ticks after cutting, split as 44454 and 1000. The rate must not be 0
  // and must stay well below 50000, or the count falls under 1000 and the unsigned subtraction
  // wraps.
  uint32_t ticks = static_cast<uint32_t>(1000.0 / hz / 2e-5);
  return {0, ticks - 1000, 0, 0, 1000, 0};
}

// The limiter holds the rate for all sub-units together, so L is 2000 / 2 = 1000. The DSP must
// manage at least 1.18 L = 1180: at 1100 the limiter drops to 1100 - 150 = 950, at 1200 it is set
// to L itself.
TEST_F(EctCommands, RateLimiter) {
  struct Case {
    const char* name;
    DWORD dspRate;
    DWORD limiterSet;
    bool dspBehind;
  };
  const Case cases[] = {
      {"DSP below 1.18 L: runs 0.15 L below it", 1100, 950, true},
      {"DSP fast enough: L", 1200, 1000, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Set again for each row, because the call under test overwrites the limiter and the next row
    // would otherwise start from its result.
    SetPaceLimiter(DWORD{2000});  // two sub-units: L = 1000
    link.Dsp().SetEcProcessingTicks(TicksFor(c.dspRate));
    TEctAcqRateStatus status{};
    EXPECT_EQ(DspEctSetAcqRateLimiter(driver, &status), 0u);
    DWORD applied = 0;
    GetPaceLimiter(&applied);
    // A tolerance of 1 covers rounding on the way to the limiter and back; the status words are
    // then compared with the value read back.
    EXPECT_NEAR(applied, c.limiterSet, 1);
    EXPECT_EQ(status.words[0], applied);
    // With the DSP behind, the second word repeats the applied rate and the third gives the L that
    // was wanted; otherwise they hold the DSP's own rate and the applied one.
    EXPECT_EQ(status.words[1], c.dspBehind ? applied : c.dspRate);
    EXPECT_EQ(status.words[2], c.dspBehind ? 1000u : applied);
    EXPECT_TRUE(State().simulation);
  }
  EXPECT_EQ(g_file->codes.back(), 0x80040827u);
}

TEST_F(EctCommands, RateLimiterFailures) {
  // Starts with known values so that the check at the end can show a failed call leaving the first
  // status word as it was.
  TEctAcqRateStatus status{{1, 2, 3}};
  g_file->failing = {0x8004083B};
  EXPECT_EQ(DspEctSetAcqRateLimiter(driver, &status), 12u);
  g_file->failing = {0x800E0802};
  EXPECT_EQ(DspEctSetAcqRateLimiter(driver, &status), 12u);
  g_file->failing.clear();
  // With no cycle time the DSP's rate cannot be worked out, which has its own status, 11, apart
  // from the 12 of a driver failure. By then the DSP has been switched to simulation, and it stays
  // there after the failure.
  link.Dsp().SetEcProcessingTicks({0, 0, 0, 0, 0, 0});
  EXPECT_EQ(DspEctSetAcqRateLimiter(driver, &status), 11u);
  EXPECT_TRUE(State().simulation);
  EXPECT_EQ(status.words[0], 1u);
}

TEST_F(EctCommands, RateLimiterWithoutSubUnits) {
  sim::EddyCurrentConfig config;
  // L is a share per sub-unit, so a count of 0 would mean dividing by zero. It is refused with the
  // status of a driver failure, before any message goes to the DSP.
  config.subUnits = 0;
  Replug(config);
  TEctAcqRateStatus status{};
  size_t before = Taken();
  EXPECT_EQ(DspEctSetAcqRateLimiter(driver, &status), 12u);
  EXPECT_EQ(Taken(), before);
}

}  // namespace
