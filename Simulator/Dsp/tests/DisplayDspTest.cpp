// The display DSP: its command table drawn into a small view port (compared with golden images),
// the view ports it refuses, the beam lines it answers, and the scans of the default scene and of
// a wedge scene where the ray geometry puts the echoes.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

#include "Platform/Devices/DspCommands.h"
#include "Platform/Devices/DspPixelWords.h"
#include "Platform/Gdi/Surface.h"
#include "Platform/Gdi/SurfacePng.h"
#include "Simulator/Dsp/DisplayDsp.h"
#include "Simulator/Dsp/DspCycleSetup.h"
#include "Simulator/Dsp/DspCycleSynthesizer.h"
#include "Simulator/Dsp/ScanPainters.h"
#include "Simulator/Scene/AcousticScene.h"
#include "Simulator/Scene/SceneFile.h"

namespace {

using sim::DisplayDsp;
using WordList = std::vector<uint32_t>;

// The DSP colour word of a colour, as the host writes it.
uint32_t ColourWord(uint32_t rgb) { return DspColorWord(rgb); }

// A palette message (0x103): the view port, the background, the count, 256 colour places.
WordList PaletteMessage(uint32_t port, uint32_t background, const WordList& colours) {
  WordList words = {port, background, static_cast<uint32_t>(colours.size())};
  for (uint32_t i = 0; i < 256; ++i) words.push_back(i < colours.size() ? colours[i] : 0);
  return words;
}

// The twelve-entry A-scan palette as the host sends it: background, five curve colours, the two
// fixed words, four scheme colours.
WordList AScanPalette(uint32_t port) {
  WordList colours = {ColourWord(0x000000), ColourWord(0x00FF00), ColourWord(0xFFFF00), ColourWord(0xFF00FF),
                   ColourWord(0x00FFFF), ColourWord(0x0080FF), 0x04F1, 0x3E08,
                   ColourWord(0xFFFFFF), ColourWord(0x808080), ColourWord(0x404040), ColourWord(0xC0C0C0)};
  return PaletteMessage(port, colours[0], colours);
}

// A grey ramp for the B- and S-scans, blue where there is no data.
WordList RampPalette(uint32_t port) {
  WordList colours;
  for (uint32_t i = 0; i < 256; ++i) colours.push_back(ColourWord(i * 0x010101));
  return PaletteMessage(port, ColourWord(0xFF0000), colours);
}

// The A-scan definition as the host fills it: beam, envelope, fixed element words, peak, gates.
WordList AScanDefinition(uint32_t port, uint32_t beam, bool envelope = false, uint32_t hold = 0, bool peak = false,
                      bool gates = false) {
  WordList words = {port, port, 1, beam, envelope ? 1u : 0u, 1, envelope ? hold : 0u};
  for (uint32_t w : {0, 3, 2, 0, 6, 4, 5, 1, 8, 9, 10, 11}) words.push_back(w);
  words.push_back(3);  // source sub-mode
  words.push_back(0);
  words.push_back(peak ? 1 : 0);
  words.push_back(0);
  for (int g = 0; g < 3; ++g) words.push_back(gates ? 1 : 0);
  return words;
}

// A firing sequence of `beams` contexts, each an 8-bit A-scan of `points` samples at 10 ns.
std::vector<sim::DspContextSetup> Contexts(unsigned beams, uint32_t points, bool rectified = true) {
  std::vector<sim::DspContextSetup> contexts(beams);
  for (unsigned i = 0; i < beams; ++i) {
    sim::DspContextSetup& c = contexts[i];
    c.context = i;
    c.ascan = true;
    c.rectification = rectified ? 2 : 0;
    c.range = points;
    c.receive = {{static_cast<uint16_t>(i), 0}};
    c.gates[0] = {true, 10, 20, 150, 0};
    c.gates[1] = {true, 40, 30, 100, 0};
    c.gates[2] = {true, 80, 30, 50, 0};
  }
  return contexts;
}

// A-scans with one echo per beam: a triangle whose place and height follow the beam.
std::vector<uint8_t> Echoes(unsigned beams, uint32_t points, bool rectified = true, int shift = 0) {
  std::vector<uint8_t> bytes;
  for (unsigned b = 0; b < beams; ++b) {
    int centre = static_cast<int>(points / 4 + b * points / (2 * beams)) + shift;
    int height = rectified ? 120 + static_cast<int>(b * 100 / beams) : 100;
    for (uint32_t p = 0; p < points; ++p) {
      int d = std::abs(static_cast<int>(p) - centre);
      int v = std::max(0, height - d * 12);
      if (!rectified) v = (p % 2 ? v : -v);
      bytes.push_back(static_cast<uint8_t>(static_cast<int8_t>(rectified ? std::min(v, 255) : std::clamp(v, -128, 127))));
      if (rectified) bytes.back() = static_cast<uint8_t>(std::min(v + 5, 255));
    }
  }
  return bytes;
}

constexpr uint32_t kPort = 3;

// The encoder information (0x501) as the driver lays it out: flags, two zeros, the scan axis's
// positioning less one, both positions, each encoder's steps per millimetre and increment, the
// scan's steps, the patch limits, the directions.
WordList EncoderInfo(uint32_t scanPositioning, uint32_t stepsPerMm, uint32_t indexStepsPerMm = 0) {
  return {scanPositioning == 1 ? 1u : 2u, 0, 0, scanPositioning - 1, 0, 0, stepsPerMm, 1000, indexStepsPerMm, 1000,
          100, 0, 0, 0, 0, 1, 1};
}

// Eight beams from -35 to 35 degrees in steps of 10, without delays, drawn as a true-depth sector.
void DefineSector(DisplayDsp& dsp) {
  for (uint32_t law = 0; law < 8; ++law)
    dsp.SetLaw(law, static_cast<int32_t>(std::tan((-35.0 + 10.0 * law) * std::numbers::pi / 180) * 2048), 0);
  dsp.Take(dspcode::kSScanDefine, WordList{kPort, kPort, 0, 7, 1, 1});
}
constexpr uint32_t kLeft = 8, kTop = 6, kWidth = 64, kHeight = 48;

class DisplayDspTest : public ::testing::Test {
 protected:
  void Define(uint32_t flag = 0) { ASSERT_TRUE(dsp.Take(dspcode::kViewPortDefine, WordList{kPort, kLeft, kTop, kWidth, kHeight, flag})); }
  void Cycle(unsigned beams, uint32_t points, bool rectified = true, int shift = 0, int32_t encoder = 0) {
    contexts = Contexts(beams, points, rectified);
    std::vector<uint8_t> bytes = Echoes(beams, points, rectified, shift);
    int32_t encoders[2] = {encoder, 0};
    // Cycles a B-scan line's time apart: each one a line on time.
    dsp.TakeCycle(contexts, bytes.data(), encoders, cycleMilliseconds += 10);
  }
  // The view port as an image.
  uint64_t cycleMilliseconds = 0;
  platform::SurfacePtr Picture() const {
    platform::SurfacePtr image = platform::Surface::Create(kWidth, kHeight, platform::PixelFormat::Rgb565);
    for (uint32_t y = 0; y < kHeight; ++y)
      for (uint32_t x = 0; x < kWidth; ++x) image->SetValue(int(x), int(y), dsp.Pixel(kLeft + x, kTop + y));
    return image;
  }
  // Compares the view port with its golden image; TESSIVOR_GOLDEN_OUT names a folder that takes
  // the pictures drawn (to look at, or to make the golden images anew).
  void ExpectGolden(const std::string& name) {
    platform::SurfacePtr actual = Picture();
    if (const char* out = std::getenv("TESSIVOR_GOLDEN_OUT")) platform::SavePng(*actual, std::string(out) + "/" + name + ".png");
    platform::SurfacePtr expected = platform::LoadPng("golden/" + name + ".png");
    ASSERT_TRUE(expected) << "no golden image " << name;
    platform::SurfaceDifference diff = platform::CompareSurfaces(*expected, *actual);
    EXPECT_TRUE(diff.sameSize) << name;
    EXPECT_EQ(diff.pixels, 0) << name << ": first at (" << diff.x << "," << diff.y << ")";
  }

  DisplayDsp dsp;
  std::vector<sim::DspContextSetup> contexts;
};

TEST(DspColourTest, WordsDecodeToTheirColours) {
  struct Case {
    uint32_t word;
    uint16_t pixel;
  } cases[] = {
      {0x21F0, 0xF021},  // the host's word for pure red: red 30, green 1, blue 1
      {0x04F1, 0xF104},  // the fixed red of the A-scan palette
      {0x3E08, 0x083E},  // the fixed blue
      {0x0000, 0x0000},
      {0xFFFF, 0xFFFF},
  };
  for (const Case& c : cases) EXPECT_EQ(DspColorWordToPixel(c.word), c.pixel) << std::hex << c.word;
  EXPECT_EQ(ColourWord(0x0000FF), 0x21F0u);
}

TEST_F(DisplayDspTest, ViewPortsOnlyInsideTheScreen) {
  struct Case {
    uint32_t left, top, width, height;
    bool kept;
  } cases[] = {
      {0, 0, 640, 400, true},   {639, 399, 1, 1, true}, {10, 20, 300, 200, true},
      {0, 0, 641, 400, false},  {0, 0, 640, 401, false}, {640, 0, 1, 1, false},
      {0, 400, 1, 1, false},    {5, 5, 0, 10, false},   {5, 5, 10, 0, false},
      {600, 0, 41, 10, false},  {0xFFFFFFF0u, 0, 32, 10, false},
  };
  for (const Case& c : cases) {
    DisplayDsp fresh;
    fresh.Take(dspcode::kViewPortDefine, WordList{1, c.left, c.top, c.width, c.height, 0});
    EXPECT_EQ(fresh.ViewPorts(), c.kept ? 1u : 0u) << c.left << "," << c.top << " " << c.width << "x" << c.height;
    EXPECT_EQ(*fresh.Answer(dspcode::kRequestViewPortQuantity, WordList{}), WordList{c.kept ? 1u : 0u});
  }
  dsp.Take(dspcode::kViewPortDefine, WordList{0, 0, 0, 10, 10, 0});
  dsp.Take(dspcode::kViewPortDefine, WordList{1, 10, 0, 10, 10, 0});
  dsp.Take(dspcode::kViewPortDefine, WordList{1, 10, 0, 10, 10, 0});  // defined again, not twice
  EXPECT_EQ(*dsp.Answer(dspcode::kRequestViewPortQuantity, WordList{}), WordList{2});
  dsp.Take(dspcode::kViewPortRemove, WordList{0});
  EXPECT_EQ(*dsp.Answer(dspcode::kRequestViewPortQuantity, WordList{}), WordList{1});
}

// Each command's effect on a small view port.
struct GoldenCase {
  const char* name;
  std::function<void(DisplayDsp&)> setUp;  // after the view port and its palette
  bool rectified = true;
  uint32_t flag = 0;
};

TEST_F(DisplayDspTest, CommandsDrawTheirGoldenPictures) {
  const uint32_t points = 100;
  std::vector<GoldenCase> cases = {
      {"ascan", [](DisplayDsp& d) { d.Take(dspcode::kAScanDefine, AScanDefinition(kPort, 2)); }},
      {"ascan-bipolar", [](DisplayDsp& d) { d.Take(dspcode::kAScanDefine, AScanDefinition(kPort, 2)); }, false},
      {"ascan-vertical", [](DisplayDsp& d) { d.Take(dspcode::kAScanDefine, AScanDefinition(kPort, 2)); }, true, 1},
      {"ascan-peak", [](DisplayDsp& d) { d.Take(dspcode::kAScanDefine, AScanDefinition(kPort, 2, false, 0, true)); }},
      {"ascan-gates", [](DisplayDsp& d) { d.Take(dspcode::kAScanDefine, AScanDefinition(kPort, 2, false, 0, false, true)); }},
      {"ascan-time-zoom",
       [](DisplayDsp& d) {
         d.Take(dspcode::kAScanDefine, AScanDefinition(kPort, 2));
         d.Take(dspcode::kAScanUtAxisZoom, WordList{kPort, kPort, 1, 200, 600});  // 20 to 60 samples
       }},
      // A quarter to three quarters of the full scale (32640).
      {"ascan-amplitude-zoom",
       [](DisplayDsp& d) {
         d.Take(dspcode::kAScanDefine, AScanDefinition(kPort, 2));
         d.Take(dspcode::kAScanAmplitudeZoom, WordList{kPort, kPort, 1, 8160, 24480});
       }},
      {"sscan-linear", [](DisplayDsp& d) { d.Take(dspcode::kSScanDefine, WordList{kPort, kPort, 0, 7, 0, 1}); }},
      {"sscan-linear-nearest", [](DisplayDsp& d) { d.Take(dspcode::kSScanDefine, WordList{kPort, kPort, 0, 7, 0, 0}); }},
      {"sscan-sector",
       [](DisplayDsp& d) {
         DefineSector(d);
       }},
      {"sscan-beams-2-5", [](DisplayDsp& d) { d.Take(dspcode::kSScanDefine, WordList{kPort, kPort, 2, 5, 0, 1}); }},
      // The beams leave the probe 0.6 mm apart, their samples reach 2.93 mm: the sector is 7.56 mm
      // (2554 ns at half the steel's velocity) wide and 990 ns deep. Its middle third across
      // (851 ns from its left, 851 ns wide) and its lower half (495 ns from its top, 495 ns).
      {"sscan-sector-zoom",
       [](DisplayDsp& d) {
         DefineSector(d);
         d.Take(dspcode::kSScanZoom, WordList{kPort, kPort, 1, 0, 851, 851, 1, 1, 495, 495});
       }},
      // As the host sends it off true depth: X the sound path (samples 20 to 69 across), Y the
      // beams (2 to 5 down).
      {"sscan-linear-zoom",
       [](DisplayDsp& d) {
         d.Take(dspcode::kSScanDefine, WordList{kPort, kPort, 0, 7, 0, 1});
         d.Take(dspcode::kSScanZoom, WordList{kPort, kPort, 1, 3, 200, 500, 1, 2, 2, 4});
       }},
      {"bscan", [](DisplayDsp& d) { d.Take(dspcode::kBScanDefine, WordList{kPort, kPort, 4, 3, 1, 1}); }},
      // On encoder 1 at a step a millimetre, one step a cycle: the lines of 2 to 6 mm (the 3rd to
      // the 6th of the ten) down the height, 12 rows each.
      {"bscan-scan-zoom",
       [](DisplayDsp& d) {
         d.Take(dspcode::kEncoderInfo, EncoderInfo(1, 1));
         d.Take(dspcode::kBScanDefine, WordList{kPort, kPort, 4, 3, 2, 1});
         d.Take(dspcode::kBScanScanAxisZoom, WordList{kPort, kPort, 1, 2, 6});
       }},
      {"bscan-time-zoom",
       [](DisplayDsp& d) {
         d.Take(dspcode::kBScanDefine, WordList{kPort, kPort, 4, 3, 1, 1});
         d.Take(dspcode::kBScanUtAxisZoom, WordList{kPort, kPort, 1, 300, 700});
       }},
  };
  for (const GoldenCase& c : cases) {
    SCOPED_TRACE(c.name);
    dsp.Reset();
    Define(c.flag);
    bool ascan = std::string(c.name).starts_with("ascan");
    dsp.Take(dspcode::kPaletteDefine, ascan ? AScanPalette(kPort) : RampPalette(kPort));
    c.setUp(dsp);
    // A few cycles, each echo one sample later and the encoder a step on, so that the B-scan
    // shows its scrolling.
    for (int i = 0; i < 10; ++i) Cycle(8, points, c.rectified, i, i);
    dsp.Refresh(0);
    ExpectGolden(c.name);
  }
}

// The amplitude zoom is in the words of the A-scan data, whose full scale is 32640 (raw 255 x 128):
// a zoom over the whole scale draws what no zoom draws, rectified and bipolar.
TEST_F(DisplayDspTest, AnAmplitudeZoomOverTheFullScaleDrawsAsNoZoom) {
  for (bool rectified : {true, false}) {
    SCOPED_TRACE(rectified ? "rectified" : "bipolar");
    auto draw = [&](bool zoomed) {
      dsp.Reset();
      Define();
      dsp.Take(dspcode::kPaletteDefine, AScanPalette(kPort));
      dsp.Take(dspcode::kAScanDefine, AScanDefinition(kPort, 2, false, 0, true, true));
      if (zoomed) dsp.Take(dspcode::kAScanAmplitudeZoom, WordList{kPort, kPort, 1, rectified ? 0u : static_cast<uint32_t>(-32640), 32640});
      Cycle(8, 100, rectified);
      dsp.Refresh(0);
      return Picture();
    };
    platform::SurfacePtr whole = draw(false);
    platform::SurfacePtr zoomed = draw(true);
    const platform::SurfaceDifference diff = platform::CompareSurfaces(*whole, *zoomed);
    EXPECT_EQ(diff.pixels, 0) << "first at (" << diff.x << "," << diff.y << ")";
  }
}

TEST_F(DisplayDspTest, EnvelopeHoldsForItsTimeThenStartsAgain) {
  Define();
  dsp.Take(dspcode::kPaletteDefine, AScanPalette(kPort));
  dsp.Take(dspcode::kAScanDefine, AScanDefinition(kPort, 2, true, 500));
  for (int i = 0; i < 10; ++i) {
    Cycle(8, 100, true, 2 * i);
    dsp.Refresh(uint64_t(i) * 30);
  }
  ExpectGolden("ascan-envelope");
  // 500 ms after it began the envelope holds only what came since.
  Cycle(8, 100, true, 0);
  dsp.Refresh(500);
  ExpectGolden("ascan-envelope-restarted");
}

TEST_F(DisplayDspTest, ReferenceShowsTheAScanTakenWhenAsked) {
  Define();
  dsp.Take(dspcode::kPaletteDefine, AScanPalette(kPort));
  dsp.Take(dspcode::kAScanDefine, AScanDefinition(kPort, 2));
  Cycle(8, 100, true, -15);
  dsp.Take(dspcode::kAScanReferenceAcquire, WordList{kPort, kPort, 1});
  dsp.Take(dspcode::kAScanReferenceDisplay, WordList{kPort, kPort, 1});
  Cycle(8, 100, true, 10);
  dsp.Refresh(0);
  ExpectGolden("ascan-reference");
  dsp.Take(dspcode::kAScanReferenceDisplay, WordList{kPort, kPort, 0});
  dsp.Refresh(30);
  ExpectGolden("ascan-reference-hidden");
}

// Each element of the A-scan in the entry of the host's twelve-entry palette that is its own:
// the signal curve type 0 (entry 1), the reference type 3 (entry 4), the peak type 4 (entry 5),
// and gates I, A and B the scheme's first three colours (entries 8, 9 and 10), as their marks
// on the zoom bar. What an element adds to the picture is drawn in its colour alone.
TEST_F(DisplayDspTest, EveryAScanElementTakesItsOwnPaletteEntry) {
  const WordList palette = AScanPalette(kPort);
  auto entryPixel = [&](uint32_t entry) { return DspColorWordToPixel(palette[3 + entry]); };
  auto draw = [&](bool peak, std::array<bool, 3> gates, bool reference) {
    dsp.Reset();
    Define();
    dsp.Take(dspcode::kPaletteDefine, palette);
    WordList words = AScanDefinition(kPort, 2, false, 0, peak);
    for (unsigned g = 0; g < 3; ++g) words[2 + offsetof(TDspAScanDefine, gateShown) / 4 + g] = gates[g] ? 1 : 0;
    dsp.Take(dspcode::kAScanDefine, words);
    Cycle(8, 100, true, -15);
    dsp.Take(dspcode::kAScanReferenceAcquire, WordList{kPort, kPort, 1});
    dsp.Take(dspcode::kAScanReferenceDisplay, WordList{kPort, kPort, reference ? 1u : 0u});
    Cycle(8, 100, true, 10);
    dsp.Refresh(0);
    std::vector<uint16_t> pixels;
    for (uint32_t y = 0; y < kHeight; ++y)
      for (uint32_t x = 0; x < kWidth; ++x) pixels.push_back(dsp.Pixel(kLeft + x, kTop + y));
    return pixels;
  };
  const std::vector<uint16_t> plain = draw(false, {}, false);
  EXPECT_NE(std::count(plain.begin(), plain.end(), entryPixel(1)), 0) << "the signal";
  struct Case {
    const char* element;
    bool peak;
    std::array<bool, 3> gates;
    bool reference;
    uint32_t entry;
  } cases[] = {
      {"peak", true, {}, false, 5},
      {"reference", false, {}, true, 4},
      {"gate I", false, {true, false, false}, false, 8},
      {"gate A", false, {false, true, false}, false, 9},
      {"gate B", false, {false, false, true}, false, 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.element);
    std::vector<uint16_t> drawn = draw(c.peak, c.gates, c.reference);
    size_t added = 0, own = 0;
    for (size_t i = 0; i < drawn.size(); ++i) {
      if (drawn[i] == plain[i]) continue;
      ++added;
      own += drawn[i] == entryPixel(c.entry);
    }
    EXPECT_GT(added, 0u);
    EXPECT_EQ(own, added);
  }
}

// A gate's line is drawn at its detection threshold, the level the acquisition program compares
// with: in 8-bit data a level of 128 is half of full scale, in 16-bit data 256 is. The line sits
// on the row of a signal of half the full scale drawn before the gate.
TEST_F(DisplayDspTest, AGateIsDrawnAtItsThreshold) {
  const WordList palette = AScanPalette(kPort);
  const uint16_t signal = DspColorWordToPixel(palette[3 + 1]), gateA = DspColorWordToPixel(palette[3 + 9]);
  struct Case {
    bool wide;
    uint32_t level;
  } cases[] = {{false, 128}, {true, 256}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.wide ? "16-bit" : "8-bit");
    dsp.Reset();
    Define();
    dsp.Take(dspcode::kPaletteDefine, palette);
    WordList words = AScanDefinition(kPort, 0);
    words[2 + offsetof(TDspAScanDefine, gateShown) / 4 + 1] = 1;
    dsp.Take(dspcode::kAScanDefine, words);
    constexpr uint32_t kPoints = 100;
    contexts = Contexts(1, kPoints);
    contexts[0].wide = c.wide;
    contexts[0].gates[1] = {true, 60, 30, c.level, 0};
    // Half of full scale over the first half of the A-scan, nothing after it.
    std::vector<uint8_t> bytes;
    for (uint32_t p = 0; p < kPoints; ++p) {
      if (c.wide) {
        bytes.push_back(0);
        bytes.push_back(p < kPoints / 2 ? 0x80 : 0);
      } else {
        bytes.push_back(p < kPoints / 2 ? 128 : 0);
      }
    }
    int32_t encoders[2] = {};
    dsp.TakeCycle(contexts, bytes.data(), encoders, cycleMilliseconds += 10);
    dsp.Refresh(0);
    int signalRow = -1, gateRow = -1;
    for (uint32_t y = 0; y < kHeight; ++y) {
      if (dsp.Pixel(kLeft + 10, kTop + y) == signal) signalRow = static_cast<int>(y);
      if (dsp.Pixel(kLeft + 48, kTop + y) == gateA) gateRow = static_cast<int>(y);
    }
    ASSERT_GE(signalRow, 0);
    ASSERT_GE(gateRow, 0);
    EXPECT_NEAR(gateRow, signalRow, 1);
    EXPECT_NEAR(gateRow, kHeight / 2.0, 2) << "half of full scale";
  }
}

// The appearance word: the curve alone; filled down to the zero line in the signal's colour;
// its part below the zero line in the second curve's colour; filled in the second curve's
// colour under the signal's outline. A bipolar A-scan of one beam: +50 % over samples 20 to 39,
// -50 % over samples 60 to 79, zero elsewhere; 100 samples over 64 columns, the zero line in the
// middle of the 48 rows.
TEST_F(DisplayDspTest, TheAppearanceWordFillsAndColoursTheSignal) {
  const WordList palette = AScanPalette(kPort);
  const uint16_t background = DspColorWordToPixel(palette[3 + 0]), signal = DspColorWordToPixel(palette[3 + 1]),
                 second = DspColorWordToPixel(palette[3 + 2]);
  contexts = Contexts(1, 100, false);
  std::vector<uint8_t> bytes(100, 0);
  for (uint32_t p = 20; p < 40; ++p) bytes[p] = 64;
  for (uint32_t p = 60; p < 80; ++p) bytes[p] = static_cast<uint8_t>(-64);
  struct Case {
    uint32_t appearance;
    uint16_t insideUp, insideDown, topUp, bottomDown;
  } cases[] = {
      {1, background, background, signal, signal},
      {2, signal, signal, signal, signal},
      {4, background, background, signal, second},
      {8, second, second, signal, signal},
  };
  // Columns 19 (sample 30) and 44 (sample 70). Full scale up and down over the 48 rows: 64 of
  // 127 (+50.4 %) lies on row 12 and -64 on row 35, the zero line on row 23; rows 18 and 29 lie
  // between.
  const uint32_t up = 19, down = 44, top = 12, bottom = 35;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.appearance);
    dsp.Reset();
    Define();
    dsp.Take(dspcode::kPaletteDefine, palette);
    WordList words = AScanDefinition(kPort, 0);
    words[2 + offsetof(TDspAScanDefine, appearance) / 4] = c.appearance;
    dsp.Take(dspcode::kAScanDefine, words);
    int32_t encoders[2] = {};
    dsp.TakeCycle(contexts, bytes.data(), encoders, cycleMilliseconds += 10);
    dsp.Refresh(0);
    EXPECT_EQ(dsp.Pixel(kLeft + up, kTop + top), c.topUp);
    EXPECT_EQ(dsp.Pixel(kLeft + down, kTop + bottom), c.bottomDown);
    EXPECT_EQ(dsp.Pixel(kLeft + up, kTop + 18), c.insideUp);
    EXPECT_EQ(dsp.Pixel(kLeft + down, kTop + 29), c.insideDown);
    EXPECT_EQ(dsp.Pixel(kLeft + up, kTop + 2), background) << "above the signal";
  }
}

// The highest row the signal's colour reaches in a column, kHeight when none.
uint32_t SignalTop(const DisplayDsp& dsp, uint32_t x, uint16_t signal) {
  for (uint32_t y = 0; y < kHeight; ++y)
    if (dsp.Pixel(kLeft + x, kTop + y) == signal) return y;
  return kHeight;
}

// A group's combined A-scan (256 + group, source mode 8) is the largest excursion over the
// group's beams, those of its law formation; the highest law of the group (mode 2, sub-mode 0)
// is the group's beam whose A-scan rises highest. Eight beams, an echo each at sample
// 25 + 6.25 b rising 120 + 12.5 b (see Echoes); formation 0 holds beams 0-3, 1 beams 4-7.
TEST_F(DisplayDspTest, TheGroupSourcesTakeTheGroupsBeams) {
  const WordList palette = AScanPalette(kPort);
  const uint16_t signal = DspColorWordToPixel(palette[3 + 1]);
  auto draw = [&](WordList words) {
    dsp.Take(dspcode::kAScanDefine, words);
    Cycle(8, 100);
    dsp.Refresh(0);
  };
  Define();
  dsp.Take(dspcode::kPaletteDefine, palette);
  dsp.Take(dspcode::kLawFormationDefine, WordList{0, 0, 3});
  dsp.Take(dspcode::kLawFormationTrackingDefine, WordList{1, 4, 7, 0, 0});
  // Beam 1's echo at sample 31.25 (column 20), beam 7's at 68.75 (column 44); neither reaches
  // the other's place.
  const uint32_t beam1 = 20, beam7 = 44, baseline = kHeight - 4;
  WordList combined = AScanDefinition(kPort, 256 + 0);
  combined[2] = 8;
  draw(combined);
  EXPECT_LT(SignalTop(dsp, beam1, signal), kHeight / 2) << "beam 1 of group 0";
  EXPECT_GE(SignalTop(dsp, beam7, signal), baseline) << "beam 7 is not of group 0";
  combined[3] = 256 + 1;
  draw(combined);
  EXPECT_GE(SignalTop(dsp, beam1, signal), baseline) << "beam 1 is not of group 1";
  EXPECT_LT(SignalTop(dsp, beam7, signal), kHeight / 2) << "beam 7 of group 1";

  // The highest of group 1, asked for with its beam 5: beam 7.
  WordList highest = AScanDefinition(kPort, 5);
  highest[2] = 2;
  highest[2 + offsetof(TDspAScanDefine, sourceSubMode) / 4] = 0;
  highest[2 + offsetof(TDspAScanDefine, allLawsFamily) / 4] = 1;
  draw(highest);
  const uint32_t beam5 = 36;  // beam 5's echo at sample 56.25
  EXPECT_LT(SignalTop(dsp, beam7, signal), SignalTop(dsp, beam5, signal));

  // Without formations every beam is of the group.
  dsp.Take(dspcode::kLawFormationRemove, WordList{0xFFFFFFFF});
  combined[3] = 256 + 0;
  draw(combined);
  EXPECT_LT(SignalTop(dsp, beam1, signal), kHeight / 2);
  EXPECT_LT(SignalTop(dsp, beam7, signal), kHeight / 2);
}

// With its projection on, the A-scan's ultrasound zoom counts along the normal: on a 60-degree
// law (cos 60 = 0.5) a zoom of 0 to 500 ns shows the 1000 ns of the whole A-scan; without it,
// the first half.
TEST_F(DisplayDspTest, AProjectedAScanZoomsAlongTheNormal) {
  dsp.SetLaw(2, static_cast<int32_t>(std::tan(60 * std::numbers::pi / 180) * 2048), 0);
  auto picture = [&](bool projected, bool zoomed) {
    dsp.Reset();
    dsp.SetLaw(2, static_cast<int32_t>(std::tan(60 * std::numbers::pi / 180) * 2048), 0);
    Define();
    dsp.Take(dspcode::kPaletteDefine, AScanPalette(kPort));
    WordList words = AScanDefinition(kPort, 2);
    words[2 + offsetof(TDspAScanDefine, projection) / 4] = projected ? 1 : 0;
    dsp.Take(dspcode::kAScanDefine, words);
    if (zoomed) dsp.Take(dspcode::kAScanUtAxisZoom, WordList{kPort, kPort, 1, 0, 500});
    Cycle(8, 100);
    dsp.Refresh(0);
    std::vector<uint16_t> pixels;
    for (uint32_t y = 0; y < kHeight; ++y)
      for (uint32_t x = 0; x < kWidth; ++x) pixels.push_back(dsp.Pixel(kLeft + x, kTop + y));
    return pixels;
  };
  const std::vector<uint16_t> whole = picture(false, false);
  EXPECT_EQ(picture(true, true), whole);
  EXPECT_NE(picture(false, true), whole);
}

// An interface echo, then nothing: five samples at 80 % of full scale from `at` (10 ns units).
class InterfaceEcho final : public sim::EchoSource {
 public:
  int32_t at = 0;
  void Fill(const sim::EchoRequest& request, std::span<float> out) override {
    for (uint32_t k = 0; k < request.samples; ++k) {
      int64_t t = request.startNs / 10 + k;
      out[k] = t >= at && t < at + 5 ? 0.8f : 0.0f;
    }
  }
};

// Gate A synchronised on gate I stands where the cycle measures it, from gate I's detection of
// the interface echo, and moves with that echo; a gate following a gate that detected nothing
// is not drawn.
TEST_F(DisplayDspTest, AGateSynchronisedOnGateIFollowsTheInterfaceEcho) {
  const WordList palette = AScanPalette(kPort);
  const uint16_t gateA = DspColorWordToPixel(palette[3 + 9]);
  Define();
  dsp.Take(dspcode::kPaletteDefine, palette);
  WordList words = AScanDefinition(kPort, 0);
  words[2 + offsetof(TDspAScanDefine, gateShown) / 4 + 1] = 1;
  dsp.Take(dspcode::kAScanDefine, words);
  // 100 samples of 10 ns from the pulse across the 64 columns; gate I over samples 10 to 70,
  // gate A 5 to 15 samples after gate I's detection.
  contexts = Contexts(1, 100);
  contexts[0].gates[0] = {true, 10, 60, 150, 0};
  contexts[0].gates[1] = {true, 5, 10, 100, 1};
  InterfaceEcho echo;
  sim::DspCycleSynthesizer synthesizer(echo);
  synthesizer.SetContexts(contexts);
  auto columnsWithGateA = [&](int32_t interface) {
    echo.at = interface;
    synthesizer.SetSource(echo);
    std::vector<uint8_t> bytes(synthesizer.AScanBytesPerCycle());
    int32_t encoders[2] = {};
    synthesizer.Synthesize(encoders, bytes.data(), nullptr);
    dsp.TakeCycle(contexts, bytes.data(), encoders, cycleMilliseconds += 10, synthesizer.Edges());
    dsp.Refresh(cycleMilliseconds);
    std::vector<bool> columns(kWidth, false);
    for (uint32_t x = 0; x < kWidth; ++x)
      for (uint32_t y = 0; y < kHeight; ++y) columns[x] = columns[x] || dsp.Pixel(kLeft + x, kTop + y) == gateA;
    return columns;
  };
  // Echo at sample 20: gate A over samples 25 to 35, columns 16 to 22.
  std::vector<bool> columns = columnsWithGateA(20);
  for (uint32_t x : {17u, 19u, 21u}) EXPECT_TRUE(columns[x]) << x;
  for (uint32_t x : {10u, 14u, 24u, 28u, 31u}) EXPECT_FALSE(columns[x]) << x;
  // Echo at sample 35: gate A over samples 40 to 50, columns 26 to 32.
  columns = columnsWithGateA(35);
  for (uint32_t x : {27u, 29u, 31u}) EXPECT_TRUE(columns[x]) << x;
  for (uint32_t x : {17u, 19u, 21u, 24u, 34u}) EXPECT_FALSE(columns[x]) << x;
  // Echo outside gate I: no detection, no gate A.
  columns = columnsWithGateA(80);
  EXPECT_EQ(std::count(columns.begin(), columns.end(), true), 0);
}

TEST_F(DisplayDspTest, EraseClearAndRemoveBlankThePicture) {
  Define();
  dsp.Take(dspcode::kPaletteDefine, RampPalette(kPort));
  dsp.Take(dspcode::kBScanDefine, WordList{kPort, kPort, 4, 3, 1, 1});
  for (int i = 0; i < 10; ++i) Cycle(8, 100, true, i);
  dsp.Refresh(0);
  // Erase: the whole display black until the next refresh draws the scans again.
  dsp.Take(dspcode::kDisplayErase, WordList{});
  EXPECT_EQ(dsp.Pixel(kLeft + kWidth - 1, kTop + 20), 0);
  dsp.Refresh(30);
  EXPECT_NE(dsp.Pixel(kLeft + kWidth - 1, kTop + 20), 0);
  // Clear: the B-scan forgets its lines, no data everywhere.
  dsp.Take(dspcode::kClearAllScans, WordList{});
  dsp.Refresh(60);
  ExpectGolden("bscan-cleared");
  // The views' reset of their scans (0x304) clears them the same way.
  Cycle(8, 100, true, 0);
  dsp.Refresh(70);
  const platform::SurfaceDifference drawn =
      platform::CompareSurfaces(*platform::LoadPng("golden/bscan-cleared.png"), *Picture());
  ASSERT_GT(drawn.pixels, 0) << "a line after the clear";
  dsp.Take(0x304, WordList{});
  dsp.Refresh(80);
  ExpectGolden("bscan-cleared");
  // Removing the scan (0x203) and the view port (0x102) leaves black.
  dsp.Take(dspcode::kScanRemove, WordList{kPort});
  dsp.Refresh(90);
  EXPECT_EQ(dsp.Pixel(kLeft, kTop), 0);
  dsp.Take(dspcode::kViewPortRemove, WordList{kPort});
  EXPECT_EQ(dsp.ViewPorts(), 0u);
}

TEST_F(DisplayDspTest, VideoAreaHeightLimitsTheCapturedField) {
  dsp.Take(dspcode::kViewPortDefine, WordList{0, 0, 0, 640, 400, 0});
  dsp.Take(dspcode::kPaletteDefine, RampPalette(0));
  dsp.Take(dspcode::kBScanDefine, WordList{0, 0, 0, 3, 1, 0});
  dsp.Refresh(0);  // no data: the no-data colour everywhere
  const uint16_t blue = DspColorWordToPixel(ColourWord(0xFF0000));
  std::vector<uint8_t> field(480 * 1440, 0xAA);
  auto pixel = [&field](unsigned x, unsigned y) { return uint16_t(field[y * 1440 + 2 * x] | field[y * 1440 + 2 * x + 1] << 8); };
  dsp.CopyField(field.data(), 480, 1440);
  EXPECT_EQ(pixel(30, 30), 0) << "no video area yet";
  dsp.Take(dspcode::kVipHeight, WordList{202});
  dsp.CopyField(field.data(), 480, 1440);
  EXPECT_EQ(pixel(0, 3), 0) << "the DSP's first row is the field's fifth";
  EXPECT_EQ(pixel(0, 4), blue);
  EXPECT_EQ(pixel(639, 205), blue) << "the DSP's row 201";
  EXPECT_EQ(pixel(640, 205), 0);
  EXPECT_EQ(pixel(0, 206), 0) << "below the video area";
  dsp.Take(dspcode::kVipHeight, WordList{1000});
  EXPECT_EQ(dsp.VipHeight(), 400u);
}

TEST_F(DisplayDspTest, RefreshFollowsThirtyMillisecondsOfTheClock) {
  Define();
  dsp.Take(dspcode::kPaletteDefine, RampPalette(kPort));
  dsp.Take(dspcode::kBScanDefine, WordList{kPort, kPort, 0, 3, 1, 1});
  EXPECT_TRUE(dsp.CatchUp(0));
  EXPECT_FALSE(dsp.CatchUp(29));
  EXPECT_TRUE(dsp.CatchUp(30));
  EXPECT_FALSE(dsp.CatchUp(59));
  EXPECT_TRUE(dsp.CatchUp(95));
}

// One line per cycle on time; one per encoder step on the encoder, none while it stands.
TEST_F(DisplayDspTest, BScanScrollsOneLinePerCycleOrEncoderStep) {
  const uint16_t none = DspColorWordToPixel(ColourWord(0xFF0000));
  // Rows that show a line: a line a row, the newest at the bottom.
  auto filled = [&] {
    unsigned rows = 0;
    for (uint32_t y = 0; y < kHeight; ++y) rows += dsp.Pixel(kLeft + kWidth / 2, kTop + y) != none;
    EXPECT_TRUE(rows == 0 || dsp.Pixel(kLeft + kWidth / 2, kTop + kHeight - 1) != none) << "from the bottom up";
    return rows;
  };
  Define();
  dsp.Take(dspcode::kPaletteDefine, RampPalette(kPort));
  dsp.Take(dspcode::kBScanDefine, WordList{kPort, kPort, 0, 3, 1, 0});
  uint64_t now = 0;
  for (unsigned cycle = 1; cycle <= 5; ++cycle) {
    Cycle(1, 100, true, 25);
    EXPECT_TRUE(dsp.CatchUp(now += 30));
    EXPECT_EQ(filled(), cycle);
    EXPECT_EQ(*dsp.Answer(dspcode::kRequestBScanPosition, WordList{kPort}), WordList{cycle * 1000000});
  }
  // Two cycles between refreshes: two lines.
  Cycle(1, 100, true, 25);
  Cycle(1, 100, true, 25);
  dsp.CatchUp(now += 30);
  EXPECT_EQ(filled(), 7u);

  dsp.Take(dspcode::kEncoderInfo, EncoderInfo(1, 4));  // the scan axis on encoder 1, 4 steps a mm
  dsp.Take(dspcode::kBScanDefine, WordList{kPort, kPort, 0, 3, 2, 0});
  int32_t encoder = 100;
  Cycle(1, 100, true, 25, encoder);
  Cycle(1, 100, true, 25, encoder);
  dsp.CatchUp(now += 30);
  EXPECT_EQ(filled(), 1u);
  for (int step = 1; step <= 3; ++step) {
    Cycle(1, 100, true, 25, ++encoder);
    Cycle(1, 100, true, 25, encoder);
    dsp.CatchUp(now += 30);
    EXPECT_EQ(filled(), 1u + step);
  }
  // Count 103 at 4 steps a millimetre: 25.75 mm, in micrometres.
  EXPECT_EQ(*dsp.Answer(dspcode::kRequestBScanPosition, WordList{kPort}), WordList{25750});
}

// Synchro source 2 follows the scan axis's encoder, whichever it is, and 4 (a raster) the scan
// axis's encoder alone: an index step draws no line. The position and the scan zoom are in
// metres and millimetres of scan travel, from the encoder's steps per millimetre.
TEST_F(DisplayDspTest, BScanFollowsTheScanAxisEncoderInItsUnits) {
  const uint16_t none = DspColorWordToPixel(ColourWord(0xFF0000));
  auto filled = [&] {
    unsigned rows = 0;
    for (uint32_t y = 0; y < kHeight; ++y) rows += dsp.Pixel(kLeft + kWidth / 2, kTop + y) != none;
    return rows;
  };
  contexts = Contexts(1, 100);
  const std::vector<uint8_t> bytes = Echoes(1, 100);
  uint64_t now = 0;
  auto cycle = [&](int32_t first, int32_t second) {
    int32_t encoders[2] = {first, second};
    dsp.TakeCycle(contexts, bytes.data(), encoders, now += 10);
  };
  struct Case {
    const char* name;
    uint32_t synchro, scanPositioning;
    unsigned scanEncoder;
  } cases[] = {{"scan axis on encoder 2", 2, 2, 1}, {"scan axis on encoder 1", 2, 1, 0}, {"raster", 4, 1, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    dsp.Reset();
    Define();
    dsp.Take(dspcode::kPaletteDefine, RampPalette(kPort));
    dsp.Take(dspcode::kEncoderInfo, EncoderInfo(c.scanPositioning, 20, 5));
    dsp.Take(dspcode::kBScanDefine, WordList{kPort, kPort, 0, 3, c.synchro, 0});
    int32_t counts[2] = {0, 0};
    cycle(counts[0], counts[1]);
    for (int step = 1; step <= 4; ++step) {
      ++counts[1 - c.scanEncoder];  // the other encoder (the index axis of a raster) moves alone
      cycle(counts[0], counts[1]);
    }
    dsp.Refresh(now);
    EXPECT_EQ(filled(), 1u) << "the other encoder draws no line";
    for (int step = 1; step <= 3; ++step) {
      ++counts[c.scanEncoder];
      cycle(counts[0], counts[1]);
    }
    dsp.Refresh(now);
    EXPECT_EQ(filled(), 4u);
    // 1,234 steps at 20 a millimetre: 61.7 mm, 0.0617 m; 100,000 steps: 5 m.
    counts[c.scanEncoder] = 1234;
    cycle(counts[0], counts[1]);
    EXPECT_EQ(*dsp.Answer(dspcode::kRequestBScanPosition, WordList{kPort}), WordList{61700});
    counts[c.scanEncoder] = 100000;
    cycle(counts[0], counts[1]);
    EXPECT_EQ(*dsp.Answer(dspcode::kRequestBScanPosition, WordList{kPort}), WordList{5000000});
  }

  // A zoom of 2 to 6 mm at 2 steps a millimetre: counts 0 to 7 (0 to 4 mm) fill its upper half.
  dsp.Reset();
  Define();
  dsp.Take(dspcode::kPaletteDefine, RampPalette(kPort));
  dsp.Take(dspcode::kEncoderInfo, EncoderInfo(1, 2));
  dsp.Take(dspcode::kBScanDefine, WordList{kPort, kPort, 0, 3, 2, 0});
  dsp.Take(dspcode::kBScanScanAxisZoom, WordList{kPort, kPort, 1, 2, 6});
  for (int32_t count = 0; count < 8; ++count) cycle(count, 0);
  dsp.Refresh(now);
  for (uint32_t y = 0; y < kHeight; ++y) {
    EXPECT_EQ(dsp.Pixel(kLeft + kWidth / 2, kTop + y) != none, y < kHeight / 2) << "row " << y;
  }
}

// On time the B-scan takes at most 120 lines a second, whatever the PRF, so that a ruler of time
// along it holds: a second of cycles at 1 kHz, at 100 Hz and at 50 Hz.
TEST_F(DisplayDspTest, BScanOnTimeTakesAtMost120LinesASecond) {
  struct Case {
    uint32_t prf;
    uint32_t lines;  // in one second
  } cases[] = {{1000, 120}, {100, 100}, {50, 50}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.prf);
    dsp.Reset();
    Define();
    dsp.Take(dspcode::kPaletteDefine, RampPalette(kPort));
    dsp.Take(dspcode::kBScanDefine, WordList{kPort, kPort, 0, 3, 1, 0});
    std::vector<sim::DspContextSetup> setups = Contexts(1, 100);
    std::vector<uint8_t> bytes = Echoes(1, 100);
    int32_t encoders[2] = {};
    const uint64_t start = 5000;
    for (uint32_t i = 0; i < c.prf; ++i) dsp.TakeCycle(setups, bytes.data(), encoders, start + i * 1000 / c.prf);
    uint32_t lines = (*dsp.Answer(dspcode::kRequestBScanPosition, WordList{kPort}))[0] / 1000000;
    EXPECT_NEAR(lines, c.lines, 1);
  }
}

// Beam lines of a sector: every beam from the exit point along its angle, the first and last
// sample's path from the A-scan's window; the box of them all fitted with one scale, centred
// across, from the top. They are known from the contexts the acquisition starts with, before
// the first cycle, as the host asks for them while it lays its scans out.
TEST_F(DisplayDspTest, SectorBeamLinesLieAlongTheirAngles) {
  const double velocity = 5.92;
  const unsigned width = 210, height = 150;
  const double degrees[] = {-20, -5, 10, 25, 40};
  const int32_t delays[] = {0, 120, 40, 300, 80};
  const uint32_t points = 1000, start = 50;  // 10 ns units
  sim::DisplayProbe probe;
  probe.velocity = velocity;
  probe.pitch = 0.5;
  dsp.SetProbe(probe);
  dsp.Take(dspcode::kViewPortDefine, WordList{1, 100, 50, width, height, 0});
  dsp.Take(dspcode::kSScanDefine, WordList{1, 1, 0, 4, 1, 1});
  contexts = Contexts(5, points);
  for (unsigned i = 0; i < 5; ++i) {
    contexts[i].start = start;
    contexts[i].receive = {{static_cast<uint16_t>(4 + i), 0}, {static_cast<uint16_t>(6 + i), 0}};  // centre 5 + i
    dsp.SetLaw(i, static_cast<int32_t>(std::tan(degrees[i] * std::numbers::pi / 180) * 2048), delays[i]);
  }
  dsp.TakeContexts(contexts);

  struct Point {
    double x, z;
  };
  std::vector<Point> starts, ends;
  for (unsigned i = 0; i < 5; ++i) {
    double angle = std::atan(std::trunc(std::tan(degrees[i] * std::numbers::pi / 180) * 2048) / 2048);
    double exit = (5 + i) * 0.5;
    // Round-trip time less the law's delay, halved, at the specimen's velocity.
    double r0 = (start * 10.0 - delays[i]) * velocity / 2000;
    double r1 = ((start + points - 1) * 10.0 - delays[i]) * velocity / 2000;
    starts.push_back({exit + r0 * std::sin(angle), r0 * std::cos(angle)});
    ends.push_back({exit + r1 * std::sin(angle), r1 * std::cos(angle)});
  }
  double xmin = 1e9, xmax = -1e9, zmin = 1e9, zmax = -1e9;
  for (const auto* list : {&starts, &ends})
    for (const Point& p : *list) {
      xmin = std::min(xmin, p.x), xmax = std::max(xmax, p.x), zmin = std::min(zmin, p.z), zmax = std::max(zmax, p.z);
    }
  double scale = std::max((xmax - xmin) / width, (zmax - zmin) / height);
  double left = xmin - (width * scale - (xmax - xmin)) / 2;
  // The pixel a point falls in; the box's far edges belong to the last column and row.
  auto pixel = [&](const Point& p) {
    return WordList{std::min(static_cast<uint32_t>(std::floor((p.x - left) / scale)), width - 1),
                 std::min(static_cast<uint32_t>(std::floor((p.z - zmin) / scale)), height - 1)};
  };
  for (unsigned i = 0; i < 5; ++i) {
    std::optional<WordList> answer = dsp.Answer(dspcode::kRequestSScanCursors, WordList{1, i});
    ASSERT_TRUE(answer);
    WordList expected = pixel(starts[i]);
    WordList end = pixel(ends[i]);
    expected.insert(expected.end(), end.begin(), end.end());
    EXPECT_EQ(*answer, expected) << "beam " << i;
  }
  EXPECT_EQ(*dsp.Answer(dspcode::kRequestSScanCursors, WordList{1, 5}), WordList(4, 0)) << "a beam beyond the last";

  // The picture's extents, in ns of sound path at half the velocity: across from the array's
  // element 0 (the box widened to the view port's shape, centred), down from the surface.
  const auto ns = [&](double mm) { return static_cast<uint32_t>(std::lround(mm * 2000 / velocity)); };
  std::optional<WordList> dimensions = dsp.Answer(dspcode::kRequestSScanDimension, WordList{1});
  ASSERT_TRUE(dimensions);
  const WordList extents{ns(left), ns(zmin), ns(left + width * scale), ns(zmin + height * scale)};
  EXPECT_EQ(*dimensions, extents);
  EXPECT_FALSE(dsp.Answer(dspcode::kRequestSScanDimension, WordList{7})) << "no S-scan there";

  // The first cycle of those contexts moves nothing.
  std::vector<uint8_t> bytes(5 * points, 0);
  int32_t encoders[2] = {};
  dsp.TakeCycle(contexts, bytes.data(), encoders, 0);
  EXPECT_EQ(*dsp.Answer(dspcode::kRequestSScanDimension, WordList{1}), extents);
  WordList line = pixel(starts[4]), end = pixel(ends[4]);
  line.insert(line.end(), end.begin(), end.end());
  EXPECT_EQ(*dsp.Answer(dspcode::kRequestSScanCursors, WordList{1, 4}), line);
}

// Off true depth the host's ultrasound axis runs across and its beam axis down: four beams over
// 80 rows lie in the middles of rows 0-19, 20-39, 40-59 and 60-79, their 100 samples across the
// 100 columns.
TEST_F(DisplayDspTest, LinearBeamLinesAreRows) {
  dsp.Take(dspcode::kViewPortDefine, WordList{2, 0, 0, 100, 80, 0});
  dsp.Take(dspcode::kSScanDefine, WordList{2, 2, 3, 6, 0, 1});
  Cycle(8, 100);
  const WordList expected[] = {{0, 10, 99, 10}, {0, 30, 99, 30}, {0, 50, 99, 50}, {0, 70, 99, 70}};
  for (uint32_t beam = 3; beam <= 6; ++beam) EXPECT_EQ(*dsp.Answer(dspcode::kRequestSScanCursors, WordList{2, beam}), expected[beam - 3]);
  EXPECT_FALSE(dsp.Answer(dspcode::kRequestSScanCursors, WordList{7, 3})) << "no S-scan there";
  EXPECT_EQ(*dsp.Answer(dspcode::kRequestSScanDimension, WordList{2}), WordList(4, 0)) << "beam rows have no extents in mm";
}

// A zoom fits its part of the picture to the view port: where the beams' first and last samples
// then lie follows from the zoomed part alone.
TEST_F(DisplayDspTest, ZoomsFitTheirPartToTheViewPort) {
  const double velocity = 5.92, mmPerNs = velocity / 2000;
  Define();
  DefineSector(dsp);
  // The middle third across (851 ns from the sector's left, 851 ns wide), the lower half of its
  // depth (495 ns from its top, 495 ns).
  dsp.Take(dspcode::kSScanZoom, WordList{kPort, kPort, 1, 0, 851, 851, 1, 1, 495, 495});
  Cycle(8, 100);
  // Beam i leaves the probe at element i (0.6 mm apart); its samples run 0 to 990 ns.
  auto angle = [](uint32_t beam) {
    return std::atan(std::trunc(std::tan((-35.0 + 10.0 * beam) * std::numbers::pi / 180) * 2048) / 2048);
  };
  const double far = 990 * mmPerNs;
  const double left = far * std::sin(angle(0)) + 851 * mmPerNs, top = 495 * mmPerNs;
  const double scale = std::max(851 * mmPerNs / kWidth, 495 * mmPerNs / kHeight);
  // The pixel of a point, those outside the picture on its edge.
  auto pixel = [&](double v, double from, uint32_t size) {
    return static_cast<uint32_t>(std::clamp(std::floor((v - from) / scale), 0.0, size - 1.0));
  };
  for (uint32_t beam : {3u, 4u}) {
    double exit = beam * 0.6;
    WordList expected = {pixel(exit, left, kWidth), pixel(0, top, kHeight),
                         pixel(exit + far * std::sin(angle(beam)), left, kWidth),
                         pixel(far * std::cos(angle(beam)), top, kHeight)};
    EXPECT_EQ(*dsp.Answer(dspcode::kRequestSScanCursors, WordList{kPort, beam}), expected) << "beam " << beam;
  }

  // Beam rows, the zoom as the host sends it: X the sound path, samples 20 to 69 across the 64
  // columns, so that the first sample lies left of the picture and the last right of it; Y the
  // beams, 2 to 5 down the 48 rows (12 each).
  dsp.Take(dspcode::kSScanDefine, WordList{kPort, kPort, 0, 7, 0, 1});
  dsp.Take(dspcode::kSScanZoom, WordList{kPort, kPort, 1, 3, 200, 500, 1, 2, 2, 4});
  Cycle(8, 100);
  EXPECT_EQ(*dsp.Answer(dspcode::kRequestSScanCursors, WordList{kPort, 3}), (WordList{0, 18, kWidth - 1, 18}));
  EXPECT_EQ(*dsp.Answer(dspcode::kRequestSScanCursors, WordList{kPort, 5}), (WordList{0, 42, kWidth - 1, 42}));
  // Zoomed out again: the eight beams share the height.
  dsp.Take(dspcode::kSScanZoom, WordList{kPort, kPort, 0, 3, 0, 0, 0, 2, 0, 0});
  EXPECT_EQ(*dsp.Answer(dspcode::kRequestSScanCursors, WordList{kPort, 3}), (WordList{0, 21, kWidth - 1, 21}));
}

// A scene seen through focal laws built here from the ray geometry: each beam steered to a
// refracted angle and focused at one hole's distance, the times worked out by least-time paths
// through the wedge (Fermat), the exit points by Snell's law.
struct SceneCase {
  const char* name;
  std::function<sim::SceneDescription()> scene;
};

class SceneTest : public ::testing::TestWithParam<SceneCase> {
 protected:
  static constexpr uint32_t kPoints = 1600;  // 16 us at 10 ns

  struct Hole {
    double x, depth, radius;
  };
  struct Point {
    double x, z;
  };

  void SetUp() override {
    scene = GetParam().scene();
    for (const auto& r : scene.reflectors)
      if (r.kind == sim::SceneDescription::ReflectorKind::SideDrilledHole) holes.push_back({r.x, r.depth, r.size / 2});
    ASSERT_EQ(holes.size(), 2u);
    velocity = scene.SpecimenVelocity();
    wedgeVelocity = scene.wedge ? scene.wedgeVelocity : velocity;
    double tilt = scene.wedge ? scene.wedgeAngle * std::numbers::pi / 180 : 0;
    for (unsigned e = 0; e < scene.elements; ++e)
      elements.push_back({scene.positionX + e * scene.pitch * std::cos(tilt),
                          scene.wedge ? scene.wedgeHeight + e * scene.pitch * std::sin(tilt) : 0});
    double along = (scene.elements - 1) * scene.pitch / 2;
    centre = {scene.positionX + along * std::cos(tilt), scene.wedge ? scene.wedgeHeight + along * std::sin(tilt) : 0};
    for (unsigned h = 0; h < 2; ++h) {
      Point target{holes[h].x, holes[h].depth};
      exitOf[h] = Crossing(centre, target);
      angle[h] = std::atan2(target.x - exitOf[h], target.z);
      distance[h] = std::hypot(target.x - exitOf[h], target.z);
    }
  }

  // Where the least-time path from a point above the surface (z its height) to a point of the
  // specimen crosses the surface, and the time it takes (us).
  double Crossing(const Point& from, const Point& to, double* timeUs = nullptr) const {
    auto time = [&](double u) {
      return std::hypot(u - from.x, from.z) / wedgeVelocity + std::hypot(to.x - u, to.z) / velocity;
    };
    double low = std::min(from.x, to.x), high = std::max(from.x, to.x);
    for (int i = 0; i < 200; ++i) {
      double a = low + (high - low) / 3, b = high - (high - low) / 3;
      (time(a) < time(b) ? high : low) = (time(a) < time(b) ? b : a);
    }
    double u = (low + high) / 2;
    if (timeUs) *timeUs = time(u);
    return u;
  }

  // Beams from angle[0] in steps of a quarter of the holes' angular distance: beam kFirstHole
  // points at hole 0, beam kSecondHole at hole 1.
  static constexpr unsigned kBeams = 21, kFirstHole = 8, kSecondHole = 12;
  double BeamAngle(unsigned beam) const { return angle[0] + (int(beam) - int(kFirstHole)) * (angle[1] - angle[0]) / 4; }
  double Focus(unsigned beam) const { return beam <= kFirstHole + 2 ? distance[0] : distance[1]; }
  // Snell's law: the incidence in the wedge that refracts into the beam's angle, and where the
  // ray from the aperture's centre meets the surface.
  double Exit(double refracted) const {
    double incidence = std::asin(std::sin(refracted) * wedgeVelocity / velocity);
    return centre.x + centre.z * std::tan(incidence);
  }

  // Acquires every beam from the scene and gives the cycle to the display.
  void Acquire(sim::DisplayDsp& display) {
    sim::DisplayProbe probe;
    probe.velocity = velocity;
    probe.pitch = scene.pitch;
    probe.wedge = scene.wedge;
    probe.wedgeAngle = scene.wedgeAngle;
    probe.wedgeVelocity = scene.wedgeVelocity;
    probe.wedgeHeight = scene.wedgeHeight;
    display.SetProbe(probe);
    sim::AcousticScene source(scene);
    std::vector<sim::DspContextSetup> setups(kBeams);
    std::vector<std::vector<float>> signals(kBeams, std::vector<float>(kPoints));
    float peak = 0;
    std::vector<std::vector<sim::EchoElement>> laws(kBeams);
    for (unsigned b = 0; b < kBeams; ++b) {
      double a = BeamAngle(b), f = Focus(b), exit = Exit(a);
      Point focus{exit + f * std::sin(a), f * std::cos(a)};
      std::vector<double> times;
      for (const Point& element : elements) {
        double t = 0;
        Crossing(element, focus, &t);
        times.push_back(t * 1000);
      }
      double longest = *std::max_element(times.begin(), times.end());
      std::vector<sim::EchoElement>& law = laws[b];
      for (unsigned e = 0; e < elements.size(); ++e)
        law.push_back({static_cast<uint16_t>(e), static_cast<uint32_t>(std::lround((longest - times[e]) * 10))});
      // What the law and the wedge add to the round trip of an echo from the focus, beyond its
      // path in the specimen.
      lawDelayNs[b] = 2 * (longest - f / velocity * 1000);
      display.SetLaw(b, static_cast<int32_t>(std::tan(a) * 2048), static_cast<int32_t>(std::lround(lawDelayNs[b])));
    }
    // The A-scans start where the first echo of the specimen's surface can come back.
    start = static_cast<int32_t>(*std::min_element(lawDelayNs, lawDelayNs + kBeams) / 10);
    for (unsigned b = 0; b < kBeams; ++b) {
      const std::vector<sim::EchoElement>& law = laws[b];
      sim::DspContextSetup& c = setups[b];
      c.context = b;
      c.ascan = true;
      c.rectification = 2;
      c.range = kPoints;
      c.start = start;
      c.transmit = law;
      c.receive = law;
      sim::EchoRequest request;
      request.context = b;
      request.samples = kPoints;
      request.startNs = start * 10;
      request.gainTenthsDb = 200;
      request.transmit = c.transmit;
      request.receive = c.receive;
      source.Fill(request, signals[b]);
      for (float v : signals[b]) peak = std::max(peak, std::fabs(v));
    }
    ASSERT_GT(peak, 0);
    std::vector<uint8_t> bytes;
    for (const auto& signal : signals)
      for (float v : signal) bytes.push_back(static_cast<uint8_t>(std::lround(std::fabs(v) / peak * 250)));
    int32_t encoders[2] = {};
    display.TakeCycle(setups, bytes.data(), encoders, 0);
  }

  // A palette whose pixel is the level itself, so that the picture can be read back as levels.
  static WordList LevelPalette(uint32_t port) {
    WordList colours;
    for (uint32_t i = 0; i < 256; ++i) colours.push_back(((i & 0xFF) << 8) | (i >> 8));
    return PaletteMessage(port, 0, colours);
  }

  sim::SceneDescription scene;
  std::vector<Hole> holes;
  std::vector<Point> elements;
  Point centre;
  double velocity = 0, wedgeVelocity = 0;
  double exitOf[2] = {}, angle[2] = {}, distance[2] = {};
  double lawDelayNs[kBeams] = {};
  int32_t start = 0;  // of the A-scans, 10 ns units
};

TEST_P(SceneTest, SScanShowsTheHolesWhereTheRaysMeetThem) {
  const unsigned width = 128, height = 200;
  sim::DisplayDsp display;
  display.Take(dspcode::kViewPortDefine, WordList{0, 0, 0, width, height, 0});
  display.Take(dspcode::kPaletteDefine, LevelPalette(0));
  display.Take(dspcode::kSScanDefine, WordList{0, 0, 0, kBeams - 1, 1, 1});
  Acquire(display);
  display.Refresh(0);

  // The sector's box: every beam from its exit point, from the path of its first sample to that
  // of its last.
  double xmin = 1e9, xmax = -1e9, zmin = 1e9, zmax = -1e9;
  for (unsigned b = 0; b < kBeams; ++b) {
    double a = std::atan(std::trunc(std::tan(BeamAngle(b)) * 2048) / 2048);
    double delay = std::lround(lawDelayNs[b]), exit = Exit(a);
    for (double t : {start * 10.0, (start + kPoints - 1) * 10.0}) {
      double r = (t - delay) * velocity / 2000;
      double x = exit + r * std::sin(a), z = r * std::cos(a);
      xmin = std::min(xmin, x), xmax = std::max(xmax, x), zmin = std::min(zmin, z), zmax = std::max(zmax, z);
    }
  }
  double scale = std::max((xmax - xmin) / width, (zmax - zmin) / height);
  double left = xmin - (width * scale - (xmax - xmin)) / 2;
  for (unsigned h = 0; h < 2; ++h) {
    // The echo comes from the hole's near surface, one radius short of its centre.
    double path = distance[h] - holes[h].radius;
    double ex = (exitOf[h] + path * std::sin(angle[h]) - left) / scale;
    double ez = (path * std::cos(angle[h]) - zmin) / scale;
    // The echo's spot: the pixels within 70 % of the brightest near where the rays put the hole,
    // weighed by their level (the rectified carrier leaves ripples of a pixel along the beam).
    int best = -1;
    auto each = [&](const std::function<void(int, int, int)>& visit) {
      for (int y = int(ez) - 6; y <= int(ez) + 6; ++y)
        for (int x = int(ex) - 6; x <= int(ex) + 6; ++x)
          if (x >= 0 && y >= 0 && x < int(width) && y < int(height)) visit(x, y, display.Pixel(unsigned(x), unsigned(y)));
    };
    each([&](int, int, int level) { best = std::max(best, level); });
    double sum = 0, sx = 0, sy = 0;
    each([&](int x, int y, int level) {
      if (level * 10 < best * 7) return;
      sum += level;
      sx += level * (x + 0.5);
      sy += level * (y + 0.5);
    });
    EXPECT_GT(best, 50) << "hole " << h << ": an echo, not noise";
    EXPECT_NEAR(sx / sum, ex, 1.0) << "hole " << h;
    EXPECT_NEAR(sy / sum, ez, 1.0) << "hole " << h;
  }
}

TEST_P(SceneTest, AScanPeakSitsAtTheHolesSoundPath) {
  const unsigned width = 256, height = 100;
  sim::DisplayDsp display;
  display.Take(dspcode::kViewPortDefine, WordList{0, 0, 0, width, height, 0});
  display.Take(dspcode::kPaletteDefine, AScanPalette(0));
  for (unsigned h = 0; h < 2; ++h) {
    unsigned beam = h == 0 ? kFirstHole : kSecondHole;
    display.Take(dspcode::kAScanDefine, AScanDefinition(0, beam));
    Acquire(display);
    display.Refresh(0);
    // The echo's round trip: the law's and the wedge's delay and the path to the hole's surface
    // and back.
    double timeNs = lawDelayNs[beam] + 2 * (distance[h] - holes[h].radius) / velocity * 1000;
    double column = (timeNs / 10 - start) * width / kPoints;
    const uint16_t signal = DspColorWordToPixel(ColourWord(0x00FF00));
    int topColumn = -1;
    unsigned topRow = height;
    for (int x = int(column) - 12; x <= int(column) + 12; ++x)
      for (unsigned y = 0; y < topRow; ++y)
        if (display.Pixel(unsigned(x), y) == signal) {
          topRow = y;
          topColumn = x;
          break;
        }
    EXPECT_LT(topRow, height * 4 / 5) << "hole " << h << ": an echo, not noise";
    EXPECT_NEAR(topColumn + 0.5, column, 1.0) << "hole " << h;
  }
}

// A 36-degree wedge sending shear waves at about 45 degrees into the plate, two holes on the way.
sim::SceneDescription WedgeScene() {
  sim::SceneDescription scene = sim::SceneDescription::Default();
  scene.thickness = 30;
  scene.wave = sim::SceneDescription::Wave::Shear;
  scene.wedge = true;
  scene.wedgeAngle = 36;
  scene.wedgeVelocity = 2.33;
  scene.wedgeHeight = 5;
  using Kind = sim::SceneDescription::ReflectorKind;
  scene.reflectors = {{Kind::SideDrilledHole, 18, 10, 1.5}, {Kind::SideDrilledHole, 24, 15, 1.5}, {Kind::BackWall, 0, 30, 0}};
  return scene;
}

INSTANTIATE_TEST_SUITE_P(Scenes, SceneTest,
                         ::testing::Values(SceneCase{"Default", [] { return sim::SceneDescription::Default(); }},
                                           SceneCase{"Wedge", WedgeScene}),
                         [](const ::testing::TestParamInfo<SceneCase>& info) { return std::string(info.param.name); });

}  // namespace
