/*
 * Calls the DSP command functions against a simulated board and checks them from three sides: the
 * exact words left in the mailbox, the number of messages the DSP took, and the state or answers
 * the simulated DSP gives back. The fixture opens the link and loads a program before each of its
 * tests, while the last test opens the link without a program to see what callers get when nothing
 * answers. Within a test the order of calls matters, because the mailbox holds just the last
 * message and the simulated DSP remembers earlier definitions.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <vector>

#include "Platform/Kernel/Clock.h"
#include "Simulator/Dsp/DisplayDsp.h"
#include "Simulator/Dsp/DspProgram.h"
#include "System/Boardio/Boardio.h"
#include "System/Dspmailbox/DspUtCommands.h"
#include "System/Dspmailbox/tests/DspLinkFixture.h"

namespace {

using dsp_test::DspLink;
using Words = std::vector<uint32_t>;

constexpr double kPi = 3.14159265358979323846;
// Red is the low byte of these values, so 0x0000FF is red and not blue.
constexpr DWORD kWhite = 0xFFFFFF, kBlack = 0x000000, kRed = 0x0000FF, kGreen = 0x00FF00;
// The words DspColorWord gives for the four colours above. A channel of 0 becomes 1, so black is
// 0x2108 and not 0. Red 0x21F0 reads as r = 30 in bits 3-7, g = 1 split over bits 0-2 and 13-15,
// and b = 1 in bits 8-12.
constexpr uint32_t kWhiteWord = 0xFEF7, kBlackWord = 0x2108, kRedWord = 0x21F0, kGreenWord = 0xE10F;

// A message of `length` bytes: the given words from the start, zeros after them.
Words Padded(uint32_t length, Words head) {
  // The length is in bytes and the vector in words: 112 gives 28 words. A head longer than that
  // would be cut without notice.
  head.resize(length / 4, 0);
  return head;
}

class DspUtCommands : public ::testing::Test {
 protected:
  // The link must be open before the program is loaded through it. Both steps are fatal
  // assertions, so a test body does not run on a board that failed to start.
  void SetUp() override {
    ASSERT_TRUE(link.Open());
    ASSERT_EQ(InitDSP(link.Image("dsp.rec", dsp_test::UtImage()).c_str()), 1);
  }
  unsigned Taken() { return link.Dsp().MessagesTaken(); }

  // Declaration order matters: the link is built last and destroyed first, so its closing calls
  // still find the clock and the pump alive.
  platform::ManualClock clock;
  testing_board::ClockPump pump{clock};
  DspLink link;
};

TEST(DspColorWord, FieldsOfTheSwapped565Word) {
  struct Case {
    DWORD rgb;
    unsigned r, g, b;
  };
  const Case cases[] = {{kWhite, 30, 63, 30}, {kBlack, 1, 1, 1}, {kRed, 30, 1, 1}, {0x808080, 15, 32, 15}};
  // The low three bits of green sit at the top of the word and its high three bits at the bottom,
  // hence the two shifts. For 0x808080 the fields come out as 15, 32 and 15.
  for (const Case& c : cases) {
    WORD word = DspColorWord(c.rgb);
    EXPECT_EQ((word >> 3) & 31, c.r) << std::hex << c.rgb;
    EXPECT_EQ(((word & 7) << 3) | (word >> 13), c.g) << std::hex << c.rgb;
    EXPECT_EQ((word >> 8) & 31, c.b) << std::hex << c.rgb;
  }
}

// Each call and the exact message it leaves in the mailbox.
TEST_F(DspUtCommands, GoldenMessages) {
  const DWORD palette[] = {kWhite, kBlack};
  const std::vector<DWORD> whites(300, kWhite);
  // Of the 300 colours given, 256 are sent: five leading words and 256 colours make 261 words, or
  // 1044 bytes. The count word says 256 too.
  Words manyWhites = {1044, 0x103, 0, kRedWord, 256};
  manyWhites.insert(manyWhites.end(), 256, kWhiteWord);
  const int enabled[2] = {1, 0};
  const WORD values[2] = {10, 20};
  const LONG starts[2] = {-5, 6};
  const DWORD ranges[2] = {100, 0};
  // Every word its own value, the beam 101 and the third gate's flag 123.
  TDspAScanDefine ascan{100, 101, 102, 103, 104, {105, 106, 107, 108, 109, 110, 111, 112, 113, 114, 115, 116},
                        117, 118, 119, 120, {121, 122, 123}};
  const TDspCScanProcessing cscanSetup{{11, 12, 13, 14, 15, 16, 17, 18}};
  // Four leading words and the 24 of the structure make 28 words, or 112 bytes. The first two
  // arguments, 5 and 6, arrive swapped as 6 and 5, and the distinct values 100 to 123 reveal any
  // field out of place.
  Words ascanMessage = {112, 0x201, 6, 5};
  for (DWORD i = 0; i < 24; ++i) ascanMessage.push_back(100 + i);
  struct Case {
    const char* name;
    std::function<void()> call;
    Words message;
  };
  // Several rows fix a conversion. Fractions are cut toward zero, so 1234.9 becomes 1234 and -56.7
  // becomes -56; the 1182 for 30 degrees agrees with 2048 × tan 30° = 1182.4. In the storage row
  // the third start is 0, and its end is then sent as 0 instead of 0x3FFF. In the encoder row
  // -5000 and 25000 arrive as -5 and 25. The zoom row has a range of 0 on an entry that is
  // switched off, and is still sent.
  const Case cases[] = {
      {"palette", [&] { DspUtPaletteDefine(3, palette, 2, kRed); },
       Padded(1044, {1044, 0x103, 3, kRedWord, 2, kWhiteWord, kBlackWord})},
      {"palette of 300", [&] { DspUtPaletteDefine(0, whites.data(), 300, kRed); }, manyWhites},
      {"empty palette", [&] { DspUtPaletteDefine(1, nullptr, 0, kBlack); }, Padded(1044, {1044, 0x103, 1, kBlackWord})},
      {"a-scan colours",
       [] { DspUtAScanSetColor(5, kWhite, kBlack, kRed, kWhite, kBlack, kRed, kWhite, kBlack, kRed, kGreen); },
       Padded(1044, {1044, 0x103, 5, kGreenWord, 12, kGreenWord, kWhiteWord, kBlackWord, kRedWord, kWhiteWord,
                     kBlackWord, 0x04F1, 0x3E08, kRedWord, kWhiteWord, kBlackWord, kRedWord})},
      {"whole view area", [] { EXPECT_TRUE(DspUtViewPortDefine(2, RECT{0, 0, 640, 400}, 1)); },
       {32, 0x101, 2, 0, 0, 640, 400, 1}},
      {"law", [] { DspUtLawDefine(7, 30 * kPi / 180, 1234.9, -56.7); },
       Padded(112, {112, 0x204, 7, 1182, 1234, 0, static_cast<uint32_t>(-56)})},
      {"law below the axis", [] { DspUtLawDefine(8, -30 * kPi / 180, 0.99, 0); },
       Padded(112, {112, 0x204, 8, static_cast<uint32_t>(-1182), 0, 0, 0})},
      {"storage", [] { DspUtSetDataStorage(0x1000, 0x2000, 0, 0x4000, 0x1FFF, 0x2FFF, 0x3FFF, 0x4FFF, 512); },
       Padded(248, {248, 0x11, 1, 512, 50, 0x1000, 0x1FFF, 1, 0, 0, 0x2000, 0x2FFF, 0, 0, 0, 0, 0, 4, 0, 0, 0x4000,
                    0x4FFF})},
      {"alarm reset of output 3", [] { DspAlarmHardwareReset(3); }, Padded(72, {72, 0x404, 0, 0, 0, 1})},
      {"alarm", [] { DspUtAlarmDefine(2, 1, 3, 4, 5, 0, 1, 6, 7, 8, 1, 1); },
       {80, 0x401, 2, 1, 4, 5, 0, 3, 1, 7, 8, 1, 6, 0, 0, 0, 0, 0, 1, 0}},
      {"alarm output, raw", [] { DspAlarmHardwareOutputDefine(1, 1, 0x30, 1, 0x1234, 5, 6); },
       {44, 0x402, 1, 0x30, 0, 0, 1, 0x1234, 5, 6, 1}},
      {"encoders", [] { DspEncoderInfo(1, 1, 4, -100, 200, 1000, 7, -1, 2000, 9, 1, -5000, 25000, 0, 3000); },
       {76, 0x501, 3, 0, 0, 3, static_cast<uint32_t>(-100), 200, 1000, 7, 2000, 9, 30, static_cast<uint32_t>(-5), 25, 0,
        6, static_cast<uint32_t>(-1), 1}},
      {"analog output", [] { DspUtAnalogOutput(1, 2, 3, 4); }, {24, 0x601, 1, 2, 3, 4}},
      {"s-scan zoom", [&] { DspUtSScanZoom(4, 4, enabled, values, starts, ranges); },
       Padded(112, {112, 0x208, 4, 4, 1, 10, static_cast<uint32_t>(-5), 100, 0, 20, 6, 0})},
      {"a-scan", [&] { DspUtAScanDefine(5, 6, &ascan); }, Padded(112, ascanMessage)},
      {"tracking", [] { DspUtLawFormationTrackingDefine(3, eDspTrackingMode2, 1, 10, 20); },
       {28, 0xC, 3, 10, 20, 2, 1}},
      {"remove every formation", [] { DspUtLawFormationRemoveAllLaw(); }, {12, 0xF, 0xFFFFFFFF}},
      {"exact range", [] { DspUtSetExactRange(1, 2, 3); }, {24, 0xD, 0, 1, 2, 3}},
      {"amplitude zoom", [] { DspUtAScanAmplitudeAxisZoomDefine(1, 2, 1, -10, 90); },
       Padded(112, {112, 0x20D, 2, 1, 1, static_cast<uint32_t>(-10), 90})},
      {"view port removed", [] { DspUtViewPortRemove(9); }, {12, 0x203, 9}},
      {"alarm output, short form", [] { DspAlarmHardwareOutputDefine(2, 0x30, 1, 0x1234, 5, 6); },
       {44, 0x402, 2, 0x30, 0, 0, 1, 0x1234, 5, 6, 0}},
      {"data-server pipe", [] { DspUtDataServerPipeDefine(1, 1, 6000, 50, 0x1004, 0x2000, 0x5004, 0x6000); },
       {40, 0x12, 1, 1, 6000, 50, 0x1004, 0x2000, 0x5004, 0x6000}},
      {"c-scan processing", [&] { DspUtCScanProcessing(3, &cscanSetup); },
       {44, 0x13, 3, 11, 12, 13, 14, 15, 16, 17, 18}},
      {"c-gate peak shift", [] { DspProdSetCGatePeakShifting(0xFFFF); }, {12, 0x14, 0xFFFF}},
      {"thickness", [] { DspUtThicknessDefine(3378, 16891, 2, 1, 1, 0, 3); }, {36, 0xA, 3378, 16891, 2, 1, 1, 0, 3}},
  };
  // The rows share one link, and each call overwrites the mailbox. A call that sent nothing would
  // leave the previous row's message there, so neighbouring rows must differ for the check to
  // notice.
  for (const Case& c : cases) {
    c.call();
    EXPECT_EQ(link.LastMessage(), c.message) << c.name;
  }
}

TEST_F(DspUtCommands, RefusedCallsSendNothing) {
  const int on[2] = {1, 1};
  const WORD values[2] = {1, 1};
  const LONG starts[2] = {0, 0};
  // The zero belongs to an entry that is switched on, and that is what makes the zoom refused. The
  // same zero on a disabled entry passes in GoldenMessages.
  const DWORD noRange[2] = {100, 0};
  struct Case {
    const char* name;
    std::function<void()> call;
  };
  // The view area is 640 by 400: a right edge of 640 is accepted in GoldenMessages and 641 is
  // refused here. The cursor row asks for laws 5 to 4, an empty range, which succeeds with null
  // arrays and no message.
  const Case cases[] = {
      {"left at the edge", [] { EXPECT_FALSE(DspUtViewPortDefine(1, RECT{640, 0, 641, 10}, 0)); }},
      {"no width", [] { EXPECT_FALSE(DspUtViewPortDefine(1, RECT{10, 0, 10, 10}, 0)); }},
      {"negative left", [] { EXPECT_FALSE(DspUtViewPortDefine(1, RECT{-1, 0, 10, 10}, 0)); }},
      {"past the right", [] { EXPECT_FALSE(DspUtViewPortDefine(1, RECT{0, 0, 641, 10}, 0)); }},
      {"past the bottom", [] { EXPECT_FALSE(DspUtViewPortDefine(1, RECT{0, 0, 10, 401}, 0)); }},
      {"upside down", [] { EXPECT_FALSE(DspUtViewPortDefine(1, RECT{0, 20, 10, 10}, 0)); }},
      {"zoom on a range of 0", [&] { DspUtSScanZoom(1, 1, on, values, starts, noRange); }},
      {"zoom without values", [&] { DspUtSScanZoom(1, 1, on, nullptr, starts, noRange); }},
      {"cursors of no law", [] { EXPECT_EQ(DspUtRequestSScanCursors(1, 5, 4, nullptr, nullptr), 1); }},
  };
  for (const Case& c : cases) {
    // The mailbox keeps its old content when nothing is sent, so the count of messages taken is
    // what shows a refusal.
    unsigned before = Taken();
    c.call();
    EXPECT_EQ(Taken(), before) << c.name;
  }
}

TEST_F(DspUtCommands, StructuredAlarmOutputAsksTheBoardForItsMasks) {
  // Board 2000: three alarm outputs with LED colour 1 only, three TTL outputs, no buzzer.
  TAlarmLED leds{};
  // Outputs 0 and 1 both end up with colour 1 and give bits 3 and 4 of the LED mask, 0x18. Output
  // 5 adds no bit.
  leds.colors[0] = 2;  // not supported: colour 1 instead
  leds.colors[1] = 1;
  leds.colors[5] = 1;  // beyond the board's outputs
  TAlarmTTL ttl{};
  // Outputs 0 and 2 give the mask 0x5, and output 7 is dropped.
  ttl.outputs[0] = 1;
  ttl.outputs[2] = 1;
  ttl.outputs[7] = 1;
  TAlarmBuzzer buzzer{1};
  TAlarmAudio audio{1, 0, 1000};
  DspAlarmHardwareOutputDefine(2, 0, &ttl, &buzzer, &audio, 7, 8, &leds);
  // The volume 1000 is sent as 64 × 257 = 0x4040, the byte 64 in both halves of a 16-bit word. The
  // zero after the TTL mask is the buzzer, which the call also clears in the caller's structure.
  EXPECT_EQ(link.LastMessage(), (Words{44, 0x402, 2, 0x18, 0x5, 0, 1, 64 * 257, 7, 8, 0}));
  EXPECT_EQ(buzzer.state, 0u) << "the board has no buzzer";
  EXPECT_EQ(audio.volume, 1000u);
}

// One acquired cycle of `beams` contexts of 100 rectified 8-bit points, on the display.
void DisplayCycle(DspLink& link, unsigned beams, int32_t scanCount) {
  std::vector<sim::DspContextSetup> contexts(beams);
  for (unsigned i = 0; i < beams; ++i) {
    contexts[i].context = i;
    contexts[i].ascan = true;
    contexts[i].rectification = 2;
    contexts[i].range = 100;
    // Each beam receives on the element of its own number, so the beams start at different places
    // along the array.
    contexts[i].receive = {{static_cast<uint16_t>(i), 0}};
  }
  // One byte a point, context after context: eight beams need 800 bytes. The widening to size_t
  // comes before the multiplication.
  const std::vector<uint8_t> samples(size_t{beams} * 100, 0);
  const int32_t encoders[2] = {scanCount, 0};
  link.Dsp().Display().TakeCycle(contexts, samples.data(), encoders, 0);
}

TEST_F(DspUtCommands, RequestsAnswerFromWhatTheDspWasTold) {
  // A true-depth sector of eight beams from -35 to 35 degrees: it reaches left of element 0.
  ASSERT_TRUE(DspUtViewPortDefine(2, RECT{10, 20, 330, 220}, 0));
  // Law 0 gets -35 degrees and law 7 gets -35 + 70 = 35.
  for (WORD law = 0; law < 8; ++law) DspUtLawDefine(law, (-35.0 + 10.0 * law) * kPi / 180, 0, 0);
  DspUtSScanDefine(2, 2, 0, 7, 1, 0);
  DisplayCycle(link, 8, 0);
  // The expected extents are taken from the display model itself, so this checks that the request
  // carries them back unchanged, signs included, and not the geometry behind them.
  const Words extents = *link.Dsp().Display().Answer(0x1001, Words{2});
  LONG a = 0, b = 0;
  DWORD c = 0, d = 0;
  EXPECT_EQ(DspUtRequestSScanDimension(2, &a, &b, &c, &d), 1);
  EXPECT_LT(a, 0) << "signed";
  EXPECT_EQ((std::vector<LONG>{a, b, static_cast<LONG>(c), static_cast<LONG>(d)}),
            (std::vector<LONG>{static_cast<LONG>(extents[0]), static_cast<LONG>(extents[1]),
                               static_cast<LONG>(extents[2]), static_cast<LONG>(extents[3])}));
  // Each out pointer may be null; the request still reports success.
  EXPECT_EQ(DspUtRequestSScanDimension(2, nullptr, nullptr, nullptr, nullptr), 1);
  POINT top[3] = {}, bottom[3] = {};
  unsigned before = Taken();
  EXPECT_EQ(DspUtRequestSScanCursors(2, 3, 5, top, bottom), 1);
  // Laws 3 to 5 are inclusive and cost one message each: 5 - 3 + 1 = 3.
  EXPECT_EQ(Taken() - before, 3u);
  // The arrays start at the first law asked for, so index 2 holds law 5.
  const Words line = *link.Dsp().Display().Answer(0x1002, Words{2, 5});
  EXPECT_EQ((std::vector<LONG>{top[2].x, top[2].y, bottom[2].x, bottom[2].y}),
            (std::vector<LONG>{static_cast<LONG>(line[0]), static_cast<LONG>(line[1]), static_cast<LONG>(line[2]),
                               static_cast<LONG>(line[3])}));
  EXPECT_LT(top[2].y, bottom[2].y) << "the beam runs down";
  EXPECT_EQ(DspUtRequestViewPortQuantity(), 1);
  EXPECT_EQ(DspRequestViewPortImage(2, 0), 1);
  // View port 9 was never defined, unlike view port 2 above.
  EXPECT_EQ(DspRequestViewPortImage(9, 0), 0);

  EXPECT_EQ(DspRequestAcqRunning(), 0);
  DspUtQuickStart();
  EXPECT_EQ(DspRequestAcqRunning(), 1);
  DspUtStop();
  EXPECT_EQ(DspRequestAcqRunning(), 0);
  DWORD caps[3] = {};
  EXPECT_EQ(DspUtRequestAcqCaps(&caps[0], &caps[1], &caps[2]), 1);
  // The points of all contexts together: the acquisition module's budget of 0x28000.
  EXPECT_EQ(caps[0], 163840u);

  // A B-scan on encoder 1 at 4 steps a millimetre, its line at count -10,000: 2.5 m back.
  ASSERT_TRUE(DspUtViewPortDefine(5, RECT{0, 300, 100, 350}, 0));
  const TDspBScanDefine bscan{{0, 3, 2, 0}};
  DspUtBScanDefine(5, 5, &bscan);
  DspEncoderInfo(0, 1, 1, 0, 0, 4, 1000, 1, 4, 1000, 1, 0, 100000, 0, 8000);
  DisplayCycle(link, 1, -10000);
  BOOL answered = FALSE;
  // -10,000 counts at 4 a millimetre are -2500 mm, returned in metres.
  EXPECT_DOUBLE_EQ(DspUtRequestBScanPosition(5, &answered), -2.5);
  EXPECT_TRUE(answered);
  // Of a view port without such a scan the DSP gives no answer.
  EXPECT_EQ(DspUtRequestBScanPosition(2, &answered), 0.0);
  // A position of 0.0 is also a possible answer, so a caller has to look at the flag to tell it
  // from no answer.
  EXPECT_FALSE(answered);
  // View port 5 exists but shows a B-scan, so requests about a sector fail there just as for the
  // undefined view port 9.
  EXPECT_EQ(DspUtRequestSScanDimension(5, &a, &b, &c, &d), 0);
  EXPECT_EQ(DspUtRequestSScanCursors(5, 0, 0, top, bottom), 0);
  EXPECT_EQ(DspUtRequestSScanDimension(9, nullptr, nullptr, nullptr, nullptr), 0);

  TAlarmPxDefine alarm{};
  // The first word, 4, is the number the alarm is asked back by. The others, 1001 to 1013, are all
  // different so that a shifted copy shows. With two leading words the message has 16.
  for (DWORD i = 0; i < 14; ++i) alarm.words[i] = i == 0 ? 4 : 1000 + i;
  DspPXAlarmDefine(&alarm);
  EXPECT_EQ(link.LastMessage().size(), 16u);
  TAlarmPxDefine back;
  // The fill pattern makes a word the request failed to write differ from the original.
  std::memset(&back, 0xCC, sizeof back);
  EXPECT_EQ(DspPXRequestAlarmDefine(4, 0, &back), 1);
  EXPECT_EQ(std::memcmp(&back, &alarm, sizeof alarm), 0);

  TDspCScanProcessing setup{};
  EXPECT_EQ(DspUtRequestCScanProcessing(1, &setup), 1);
  EXPECT_EQ(std::vector<DWORD>(std::begin(setup.words), std::end(setup.words)), std::vector<DWORD>(8, 0));
  const TDspCScanProcessing told{{1, 2, 3, 4, 5, 6, 7, 8}};
  DspUtCScanProcessing(1, &told);
  EXPECT_EQ(DspUtRequestCScanProcessing(1, &setup), 1);
  EXPECT_EQ(std::memcmp(&setup, &told, sizeof told), 0);
  // Setup 2 was never sent. The structure still holds the values of setup 1, so a zero proves that
  // the request overwrote them.
  EXPECT_EQ(DspUtRequestCScanProcessing(2, &setup), 1);
  EXPECT_EQ(setup.words[0], 0u);
  DspUtDataServerPipeDefine(1, 0, 1000, 50, 0x100, 0x134, 0x900, 0x934);
  DspProdSetCGatePeakShifting(12);
  EXPECT_EQ(link.Dsp().UtState().pipes.at(0), (Words{1, 0, 1000, 50, 0x100, 0x134, 0x900, 0x934}));
  EXPECT_EQ(link.Dsp().UtState().cgatePeakShift, 12u);

  TDspCommand envelope{};
  // The envelope comes back as the whole reply, with its length and code in front.
  DspUtRequestAScanEnvelope(2, 1, &envelope);
  EXPECT_EQ(envelope.length, 112u);
  EXPECT_EQ(envelope.code, 0x1006u);
}

TEST_F(DspUtCommands, InitAndDataFormatWithoutADriver) {
  DspUtInit(nullptr);
  DWORD bar0 = 0, bar1 = 0;
  GetFpgaIoBar(&bar0, &bar1);
  // The expected addresses are read from the board I/O layer, so the test does not depend on their
  // values.
  EXPECT_EQ(link.LastMessage(), (Words{24, 0x1, 0, 0, bar0, bar1}));
  sim::DspUtState state = link.Dsp().UtState();
  EXPECT_EQ(state.analogSpan, (Words{0, 2048, 4095}));

  // No module information: one sub-unit, whose context count cannot be read either.
  DspUtStart(nullptr);
  // The state is a copy taken at the time of the call and has to be fetched again after each
  // command.
  state = link.Dsp().UtState();
  EXPECT_TRUE(state.contextFormats.empty());
  ASSERT_EQ(state.dataFormat.size(), 9u);
  EXPECT_EQ(state.dataFormat[0], 0u);
  EXPECT_EQ(state.defineCompletes, 1u);
  EXPECT_TRUE(state.running);

  // A playback of stored data lasts until the acquisition starts or stops again.
  DspUtStartPlayback(nullptr);
  EXPECT_TRUE(link.Dsp().UtState().playback);
  DspUtQuickStart();
  EXPECT_FALSE(link.Dsp().UtState().playback);
  DspUtStartPlayback(nullptr);
  DspUtStop();
  EXPECT_FALSE(link.Dsp().UtState().playback);
}

TEST(DspUtRequests, ASilentDspAnswersNothing) {
  platform::ManualClock clock;
  testing_board::ClockPump pump(clock);
  DspLink link;
  // No InitDSP follows, so no program is there to answer the requests below.
  ASSERT_TRUE(link.Open());
  BOOL answered = TRUE;
  EXPECT_EQ(DspUtRequestBScanPosition(1, &answered), 0.0);
  EXPECT_FALSE(answered);
  DWORD caps = 5;
  EXPECT_EQ(DspUtRequestAcqCaps(&caps, nullptr, nullptr), 0);
  // A failed request leaves the caller's value as it was, whereas the alarm structure below is
  // zeroed even on failure.
  EXPECT_EQ(caps, 5u);
  TAlarmPxDefine alarm;
  std::memset(&alarm, 0xCC, sizeof alarm);
  EXPECT_EQ(DspPXRequestAlarmDefine(1, 0, &alarm), 0);
  EXPECT_EQ(alarm.words[0], 0u) << "cleared before the request";
  DWORD quantity = 0;
  DspGetSupportedTTLQty(&quantity);
  // This quantity does not depend on an answer from the DSP.
  EXPECT_EQ(quantity, 16u);
}

}  // namespace
