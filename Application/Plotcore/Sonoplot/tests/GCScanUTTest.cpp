// The ultrasound C-scan: the colour index of a data point from its source and the palette
// ruler, and the pixels a zone of data leaves in the video layout of an 8 x 4 scan on the
// simulated board, one pixel a cell.
#include <gtest/gtest.h>

#include "Application/Plotcore/GCursorObj.h"

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "Application/Plotcore/AxisContainer.h"
#include "Application/Plotcore/GBitmapCtrl.h"
#include "Application/Plotcore/Sonoplot/GCScanUT.h"
#include "Application/Plotcore/Sonoplot/tests/SonoplotFixtures.h"
#include "Application/Plotcore/Sonoplot/tests/UltrasoundScanTestSupport.h"
#include "Application/Plotcore/Sonoplot/tests/ViewScansUTTestSupport.h"
#include "Application/Plotcore/tests/CScanTestSupport.h"
#include "Application/Plotcore/tests/PlotcoreTestSupport.h"
#include "Platform/Kernel/Module.h"
#include "Platform/Mfc/GdiObject.h"

namespace {

using Processor = CCScanDataProcessorUltrasound;

constexpr DWORD kPresent = 1u << 24;
constexpr DWORD kDetected = 1u << 30;
constexpr int kWidth = 8;
constexpr int kHeight = 4;
// Rulers left and below, title above, palette strip right: a data area of 8 x 4.
constexpr RECT kPlace{10, 10, 10 + 20 + kWidth + 30, 10 + 20 + kHeight + 20};

// The C-scan with the palette limits it would read from its palette axis set straight.
class CProbeCScanUT : public CGCScanUT {
 public:
  using CGCScanUT::CGCScanUT;
  using CGCScanUT::UpdateDataCursorPointers;
  void SetPaletteLimits(double axisRange, double rulerStart, double rulerRange) {
    m_zAxisStart = 0;
    m_zAxisRange = axisRange;
    m_zRulerStart = rulerStart;
    m_zRulerRange = rulerRange;
  }
};

void MakeAxis(CAxis& axis, uint32_t id, double range, int32_t type) {
  sonoplottest::MakeScanAxis(axis, id, range, type, 8);
}

// Palette entry i has its low five bits in red and the next three in green, so that every index
// keeps a colour of its own in 5:6:5: pixel ((i & 31) << 11) | ((i >> 5) << 8).
std::unique_ptr<CPalette> IndexPalette() {
  std::vector<PALETTEENTRY> entries(256);
  for (int i = 0; i < 256; ++i) {
    entries[i] = PALETTEENTRY{static_cast<BYTE>((i & 31) << 3), static_cast<BYTE>(((i >> 5) & 7) << 5), 0, 0};
  }
  return plotcoretest::MakePalette(entries);
}

class GCScanUTTest : public sonoplottest::SimulatedBoardTest {
 protected:
  void SetUp() override {
    SimulatedBoardTest::SetUp();
    MakeAxis(scanAxis, CGCScanUT::kScanAxisId, kWidth, 13);
    MakeAxis(indexAxis, CGCScanUT::kIndexAxisId, kHeight, 7);
    MakeAxis(paletteAxis, 3005, 100, 8);
    scan = std::make_unique<CProbeCScanUT>(201001, &scanAxis, &indexAxis, &paletteAxis, nullptr, &data.cscan);
    scan->SetLUTPoolPointer(&pool.pool);
  }
  void TearDown() override {
    scan.reset();
    SimulatedBoardTest::TearDown();
  }
  // Created on the board over 8 x 4 pixels, one context, the patch and the palette set.
  void Place(bool patch = true) {
    ASSERT_EQ(scan->Create(kPlace, &parent, 50, CGWndObject::eDeviceContextWindow, &manager), kPlotcoreDone);
    scan->SetActive(true);
    scan->SizeChanged();
    const RECT area = scan->GetClientDataRect();
    ASSERT_EQ(area.right - area.left, kWidth);
    ASSERT_EQ(area.bottom - area.top, kHeight);
    ASSERT_FALSE(PlotcoreFailed(scan->SetContextNamesAndQuantity(nullptr, 1)));
    ASSERT_EQ(scan->SetGroupFirstContext(SContextIndexs{0, 0}), kPlotcoreDone);
    if (patch) {
      ASSERT_EQ(scan->SetPatchSize(kWidth, kHeight), kPlotcoreDone);
    }
    ASSERT_EQ(scan->SetPalette(palette.get()), kPlotcoreDone);
  }
  DWORD* Record(DWORD x, DWORD y) {
    Processor::Reading reading(data.cscan);
    return const_cast<DWORD*>(reading.Record(x, y, 0, 0));
  }
  // Gate A of a cell: present or not, detected or not, a raw amplitude (511 is 100 %).
  void SetGateA(DWORD x, DWORD y, bool present, bool detected, DWORD raw) {
    DWORD& status = Record(x, y)[Processor::eGateA * 3 + 2];
    status = (present ? kPresent : 0) | (detected ? kDetected : 0) | raw;
  }
  uint8_t IndexOf(DWORD x, DWORD y, uint16_t context = 0) {
    HDATA handle = 0;
    data.cscan.SetCurrentPosition(x, y, 0, 0, handle);
    uint8_t index = 0xEE;
    EXPECT_EQ(scan->GetCScanDataColorIndex(handle, scan->GetDataSource(), context, index), kPlotcoreDone);
    data.cscan.CloseHDATA(handle);
    return index;
  }
  CDataZone::SZone Zone(LONG left, LONG top, LONG right, LONG bottom) {
    return CDataZone::SZone{RECT{left, top, right, bottom}, POINT{left, bottom}, POINT{right, top}};
  }

  CAxis scanAxis, indexAxis, paletteAxis;
  sonoplottest::ArrayDataProcessors data{kWidth, kHeight, {1}, {16}};
  plotcoretest::CScanPoolOwner pool;
  std::unique_ptr<CPalette> palette = IndexPalette();
  std::unique_ptr<CProbeCScanUT> scan;
  plotcoretest::ReportRecorder reports;
};

TEST_F(GCScanUTTest, AmplitudeLimitsAreInclusiveAndDepthLimitsStrict) {
  scan->SetPaletteLimits(100, 20, 50);
  struct Case {
    const char* what;
    int kind;  // 0 amplitude, 1 compressed depth, 2 non-compressed depth over 30 to 50
    double value;
    uint16_t echoes;
    uint8_t expected;
  };
  const Case cases[] = {
      {"amplitude at the ruler start", 0, 20, 1, 3},
      {"amplitude below the ruler", 0, 19, 1, 3},
      {"amplitude at start + range", 0, 70, 1, 255},
      {"amplitude in the middle: 25 x 255 / 50", 0, 45, 1, 127},
      {"amplitude scaled below 3", 0, 20.5, 1, 3},
      {"amplitude just under the end: 49.9 x 5.1", 0, 69.9, 1, 254},
      {"depth at the ruler start", 1, 20, 1, 3},
      {"depth at start + range, scaled", 1, 70, 1, 255},
      {"depth above the ruler", 1, 70.5, 1, 255},
      {"depth below the ruler", 1, 19.5, 1, 3},
      {"depth halved by two echoes", 1, 90, 2, 127},
      {"depth with one echo", 1, 90, 1, 255},
      {"depth with no echo count", 1, 45, 0, 127},
      {"non-compressed at the depth start: 10 x 255 / 100", 2, 30, 1, 25},
      {"non-compressed below the depth start", 2, 29.99, 1, 3},
      {"non-compressed at the depth end: 30 x 2.55", 2, 50, 1, 76},
      {"non-compressed beyond the depth end", 2, 50.01, 1, 255},
  };
  ASSERT_EQ(scan->SetDepthMinMax(30, 20), kPlotcoreDone);
  for (const Case& c : cases) {
    uint8_t index = 0;
    if (c.kind == 0) {
      ASSERT_EQ(scan->ConvertAmplitudeValueToColorIndex(c.value, index), kPlotcoreDone);
    } else {
      ASSERT_EQ(scan->SetDepthMode(c.kind == 1 ? ePlotcore_CScanUT_Compressed : ePlotcore_CScanUT_Non_Compressed),
                kPlotcoreDone);
      ASSERT_EQ(scan->ConvertDepthInDisplayUnitToColorIndex(c.value, c.echoes, index), kPlotcoreDone);
    }
    EXPECT_EQ(index, c.expected) << c.what;
  }
  // A shown range of zero scales nothing.
  scan->SetPaletteLimits(100, 20, 0);
  uint8_t index = 0;
  ASSERT_EQ(scan->ConvertValueToByte(25, 0, index), kPlotcoreDone);
  EXPECT_EQ(index, 3);
}

TEST_F(GCScanUTTest, DataStatesGiveTheReservedIndicesBySource) {
  scan->SetPaletteLimits(100, 20, 50);
  ASSERT_FALSE(PlotcoreFailed(scan->SetContextNamesAndQuantity(nullptr, 1)));
  // Gate A: cell 0 no data, cell 1 no detection, cell 3 detected, both at raw 256 (50.10 %);
  // cell 3's gate A peak at 40 us and gate B peak at 70 us (steps of 10 ns).
  SetGateA(0, 0, false, false, 0);
  SetGateA(1, 0, true, false, 256);
  SetGateA(3, 0, true, true, 256);
  data.cscan.SetPositionToDataPointer(Record(3, 0), Processor::eGateA, Processor::ePeak, 4000);
  Record(3, 0)[Processor::eGateB * 3 + 2] = kPresent | kDetected;
  data.cscan.SetPositionToDataPointer(Record(3, 0), Processor::eGateB, Processor::ePeak, 7000);

  ASSERT_EQ(scan->SetSource(Processor::eGateA, CGCScanUT::eAmplitude), kPlotcoreDone);
  EXPECT_EQ(IndexOf(0, 0), 0) << "no data";
  EXPECT_EQ(IndexOf(1, 0), 153) << "no detection still scales its amplitude: 30.10 x 5.1";
  EXPECT_EQ(IndexOf(3, 0), 153);

  ASSERT_EQ(scan->SetSource(Processor::eGateA, CGCScanUT::ePeakPosition), kPlotcoreDone);
  EXPECT_EQ(IndexOf(3, 0), 0) << "without the container's tables a depth has no value";
  const auto delays = std::make_shared<SContextTables>(SContextTables{{1e-6}});
  const auto converters = std::make_shared<SContextTables>(SContextTables{{1e6}});
  ASSERT_EQ(scan->SetBeamAndWedgeDelays(0, delays, 1), kPlotcoreDone);
  ASSERT_EQ(scan->SetSoundPathInSecondToDepthInDisplayUnitConverters(0, converters, 1), kPlotcoreDone);
  EXPECT_EQ(IndexOf(0, 0), 0);
  EXPECT_EQ(IndexOf(1, 0), 1) << "no detection";
  EXPECT_EQ(IndexOf(3, 0), 96) << "(40 us - 1 us) x 1e6 = 39: 19 x 5.1";
  EXPECT_EQ(IndexOf(3, 0, 1), 0) << "a context beyond the tables";

  ASSERT_EQ(scan->SetThicknessSource(Processor::eGateB, Processor::ePeak, Processor::eGateA, Processor::ePeak),
            kPlotcoreDone);
  EXPECT_EQ(IndexOf(3, 0), 51) << "70 us - 40 us = 30, no delay: 10 x 5.1";
  CGCScanUT::eGate gate{};
  CGCScanUT::ESourceValue value{};
  ASSERT_EQ(scan->GetSource(gate, value), kPlotcoreDone);
  EXPECT_EQ(gate, Processor::eNoGate);
  EXPECT_EQ(value, CGCScanUT::eThickness);
  scan->SetFormatTitleString(u"%s %s Gr:%u Ch:%03d");
  scan->ShowCoderPositionInTitleBar(false);
  scan->SetName(u"C-scan");
  EXPECT_EQ(scan->GetTitleText(), u"C-scan B^ - A^ Gr:1 Ch:001");

  // Gate A placed on gate I, which detected nothing: not synchronised.
  std::vector<Processor::ContextReferences> references(Processor::kContextCount);
  for (auto& context : references) {
    for (auto& r : context) r = Processor::SReferenceSource{0, Processor::eNoGate, Processor::ePeak};
  }
  references[0][Processor::eGateA] = Processor::SReferenceSource{1, Processor::eGateI, Processor::ePeak};
  data.cscan.SetGateReferences(references.data());
  EXPECT_EQ(IndexOf(3, 0), 2) << "thickness";
  ASSERT_EQ(scan->SetSource(Processor::eGateA, CGCScanUT::eEdgePosition), kPlotcoreDone);
  EXPECT_EQ(IndexOf(3, 0), 2) << "position";
  ASSERT_EQ(scan->SetSource(Processor::eGateA, CGCScanUT::eAmplitude), kPlotcoreDone);
  EXPECT_EQ(IndexOf(3, 0), 3) << "an amplitude not synchronised is 0, the lowest colour";
}

// Raw amplitudes and the colour each gives on the 0 to 100 % ruler: 511 is 100 % (255),
// 400 is 78.28 % (199), 300 58.71 % (149), 256 50.10 % (127), 200 39.14 % (99), 102 19.96 %
// (50), 50 9.78 % (24), 0 the lowest (3). The pixels are the index palette's.
struct SCellColour {
  DWORD raw;
  const char* pixel;
};
constexpr SCellColour kColours[8] = {{511, "FF00"}, {400, "3E00"}, {300, "AC00"}, {256, "FB00"},
                                     {200, "1B00"}, {102, "9100"}, {50, "C000"},  {0, "1800"}};

std::string Row(const std::vector<int>& colours) {
  std::string row;
  for (size_t i = 0; i < colours.size(); ++i) {
    row += (i ? " " : "");
    row += colours[i] < 0 ? "0000" : kColours[colours[i]].pixel;
  }
  return row;
}

TEST_F(GCScanUTTest, AZoneIsDrawnOnePixelACellWithIndexRowsUpwards) {
  ASSERT_NO_FATAL_FAILURE(Place());
  // Cell (x, y) takes colour (x + y) mod 8; the top row of the patch stays without data.
  for (DWORD y = 0; y < 3; ++y) {
    for (DWORD x = 0; x < kWidth; ++x) SetGateA(x, y, true, true, kColours[(x + y) % 8].raw);
  }
  const CDataZone::SZone zone = Zone(0, 3, 7, 0);
  ASSERT_EQ(scan->UpdateSignal(&zone, false, POINT{0, 0}, false), kPlotcoreDone);
  EXPECT_EQ(Dump(scan->GetLayout()), (std::vector<std::string>{
                                         "0000 0000 0000 0000 0000 0000 0000 0000",
                                         Row({2, 3, 4, 5, 6, 7, 0, 1}),
                                         Row({1, 2, 3, 4, 5, 6, 7, 0}),
                                         Row({0, 1, 2, 3, 4, 5, 6, 7}),
                                     }));
  // A zone of one cell redraws that cell only; one beyond the patch is cut to it.
  SetGateA(2, 1, true, true, 0);
  SetGateA(7, 2, true, false, 511);
  const CDataZone::SZone one = Zone(2, 1, 2, 1);
  ASSERT_EQ(scan->UpdateSignal(&one, false, POINT{0, 0}, false), kPlotcoreDone);
  const CDataZone::SZone beyond = Zone(7, 9, 12, 2);
  ASSERT_EQ(scan->UpdateSignal(&beyond, false, POINT{0, 0}, false), kPlotcoreDone);
  const std::vector<std::string> after = Dump(scan->GetLayout());
  EXPECT_EQ(after[2], Row({1, 2, 7, 4, 5, 6, 7, 0}));
  EXPECT_EQ(after[1], Row({2, 3, 4, 5, 6, 7, 0, 0})) << "no detection scales its amplitude too";
  EXPECT_TRUE(reports.Reports().empty());
}

// The colour of an amplitude is looked up once per zone and reused by the cells that share it;
// a palette ruler moved between two redraws must colour the same amplitudes anew.
TEST_F(GCScanUTTest, ARedrawAfterThePaletteRulerMovedRecoloursEqualAmplitudes) {
  ASSERT_NO_FATAL_FAILURE(Place());
  for (DWORD y = 0; y < kHeight; ++y) {
    for (DWORD x = 0; x < kWidth; ++x) SetGateA(x, y, true, true, x % 2 ? 200 : 256);
  }
  const CDataZone::SZone zone = Zone(0, 3, 7, 0);
  ASSERT_EQ(scan->UpdateSignal(&zone, false, POINT{0, 0}, false), kPlotcoreDone);
  EXPECT_EQ(Dump(scan->GetLayout())[0], Row({3, 4, 3, 4, 3, 4, 3, 4}));
  // Over 0 to 50 %: 50.10 % is past the end (255), 39.14 % is 199.
  scan->SetPaletteLimits(100, 0, 50);
  ASSERT_EQ(scan->UpdateSignal(&zone, false, POINT{0, 0}, false), kPlotcoreDone);
  const std::vector<std::string> after = Dump(scan->GetLayout());
  for (int y = 0; y < kHeight; ++y) EXPECT_EQ(after[y], Row({0, 1, 0, 1, 0, 1, 0, 1})) << "row " << y;
  EXPECT_TRUE(reports.Reports().empty());
}

// The redraw decides an amplitude from its gate's status word; a gate timed from another gate's
// detection is shown at 0 % wherever that gate detected nothing, and a raw amplitude past 511
// is below 0 %.
TEST_F(GCScanUTTest, AZoneShowsAGateTimedFromAnotherByThatGatesDetection) {
  ASSERT_NO_FATAL_FAILURE(Place());
  auto setGateI = [&](DWORD x, bool present, bool detected) {
    Record(x, 0)[Processor::eGateI * 3 + 2] = (present ? kPresent : 0) | (detected ? kDetected : 0);
  };
  // Row 0: gate I detected, present only, detected, absent, detected, detected; gate A 100 %,
  // 100 %, 50.10 %, 100 %, raw 1000 (-4.69 %), absent.
  const bool iDetected[6] = {true, false, true, false, true, true};
  const DWORD aRaw[6] = {511, 511, 256, 511, 1000, 0};
  for (DWORD x = 0; x < 6; ++x) {
    setGateI(x, true, iDetected[x]);
    SetGateA(x, 0, x != 5, true, aRaw[x]);
  }
  const CDataZone::SZone zone = Zone(0, 0, 7, 0);
  ASSERT_EQ(scan->UpdateSignal(&zone, false, POINT{0, 0}, false), kPlotcoreDone);
  EXPECT_EQ(Dump(scan->GetLayout())[3], Row({0, 0, 3, 0, 7, -1, -1, -1})) << "on the pulse";

  std::vector<Processor::ContextReferences> references(Processor::kContextCount);
  for (auto& context : references) {
    for (auto& r : context) r = Processor::SReferenceSource{0, Processor::eNoGate, Processor::ePeak};
  }
  references[0][Processor::eGateA] = Processor::SReferenceSource{1, Processor::eGateI, Processor::ePeak};
  data.cscan.SetGateReferences(references.data());
  ASSERT_EQ(scan->UpdateSignal(&zone, false, POINT{0, 0}, false), kPlotcoreDone);
  EXPECT_EQ(Dump(scan->GetLayout())[3], Row({0, 7, 3, 7, 7, -1, -1, -1})) << "timed from gate I";
  EXPECT_TRUE(reports.Reports().empty());
}

TEST_F(GCScanUTTest, AWrappedTimeScanScrollsLeftAndAFullRedrawPlacesColumnsFromTheLeft) {
  ASSERT_NO_FATAL_FAILURE(Place());
  for (DWORD y = 0; y < kHeight; ++y) {
    for (DWORD x = 0; x < kWidth; ++x) SetGateA(x, y, true, true, kColours[x].raw);
  }
  const CDataZone::SZone all = Zone(0, 3, 7, 0);
  ASSERT_EQ(scan->UpdateSignal(&all, false, POINT{0, 0}, false), kPlotcoreDone);
  ASSERT_EQ(Dump(scan->GetLayout())[0], Row({0, 1, 2, 3, 4, 5, 6, 7}));

  // The buffer wrapped: a new last column moves the picture one pixel left and lands at the
  // right edge, on every row, whatever rows the zone named.
  for (DWORD y = 0; y < kHeight; ++y) SetGateA(7, y, true, true, kColours[0].raw);
  const CDataZone::SZone last = Zone(7, 0, 7, 0);
  ASSERT_EQ(scan->UpdateSignal(&last, true, POINT{0, 0}, false), kPlotcoreDone);
  // The layout's scroll leaves its own last line and last column where they are: rows 0 to 2
  // move, column 6 keeps its pixel, and the new column covers column 7.
  const std::vector<std::string> scrolled = Dump(scan->GetLayout());
  for (int y = 0; y < kHeight - 1; ++y) {
    EXPECT_EQ(scrolled[y].substr(0, 29), Row({1, 2, 3, 4, 5, 6})) << "row " << y;
    EXPECT_EQ(scrolled[y].substr(35), Row({0})) << "row " << y;
  }
  EXPECT_EQ(scrolled[kHeight - 1].substr(35), Row({0}));

  // The whole patch again from the buffer's oldest column 3: columns are placed from the left
  // and read from 3 onwards.
  const CDataZone::SZone whole = Zone(0, 3, 7, 0);
  ASSERT_EQ(scan->UpdateSignal(&whole, true, POINT{3, 0}, true), kPlotcoreDone);
  for (const std::string& row : Dump(scan->GetLayout())) EXPECT_EQ(row, Row({3, 4, 5, 6, 0, 0, 1, 2}));
  EXPECT_TRUE(reports.Reports().empty());
}

TEST_F(GCScanUTTest, NothingIsDrawnWithoutPatchZoneOrContexts) {
  ASSERT_NO_FATAL_FAILURE(Place(false));
  for (DWORD x = 0; x < kWidth; ++x) SetGateA(x, 0, true, true, 511);
  const CDataZone::SZone zone = Zone(0, 3, 7, 0);
  const std::vector<std::string> empty(kHeight, Row({-1, -1, -1, -1, -1, -1, -1, -1}));
  ASSERT_EQ(scan->UpdateSignal(&zone, false, POINT{0, 0}, false), kPlotcoreDone) << "no patch yet";
  EXPECT_EQ(Dump(scan->GetLayout()), empty);
  EXPECT_TRUE(reports.Reports().empty());

  EXPECT_EQ(scan->UpdateSignal(nullptr, false, POINT{0, 0}, false), kPlotcoreBadArgument);
  CProbeCScanUT bare(201001, &scanAxis, &indexAxis, &paletteAxis, nullptr, &data.cscan);
  EXPECT_EQ(bare.UpdateSignal(&zone, false, POINT{0, 0}, false), kPlotcoreBadArgument) << "not active";
  bare.SetActive(true);
  EXPECT_EQ(bare.UpdateSignal(&zone, false, POINT{0, 0}, false), kPlotcoreMissingObject) << "no context table";
  EXPECT_FALSE(reports.Reports().empty());

  // A zone wholly outside the patch draws nothing either.
  ASSERT_EQ(scan->SetPatchSize(kWidth, kHeight), kPlotcoreDone);
  const CDataZone::SZone outside = Zone(-5, -1, -2, -3);
  ASSERT_EQ(scan->UpdateSignal(&outside, false, POINT{0, 0}, false), kPlotcoreDone);
  EXPECT_EQ(Dump(scan->GetLayout())[3].substr(0, 4), "FF00") << "clipped to column 0 of row 0";
}

TEST_F(GCScanUTTest, SpecialColoursTakeTheFirstThreeEntries) {
  ASSERT_NO_FATAL_FAILURE(Place());
  EXPECT_EQ(scan->GetColorTableEntry(0), 0x0000);
  EXPECT_EQ(scan->GetColorTableEntry(1), 0xFFFF);
  EXPECT_EQ(scan->GetColorTableEntry(2), 0x8410) << "grey 0x808080";
  EXPECT_EQ(scan->GetColorTableEntry(3), 0x1800) << "palette entry 3";
  EXPECT_EQ(scan->GetColorTableEntry(255), 0xFF00);
  ASSERT_EQ(scan->SetNoDataColor(RGB(0, 0, 255)), kPlotcoreDone);
  ASSERT_EQ(scan->SetNoDetectionColor(RGB(0, 255, 0)), kPlotcoreDone);
  ASSERT_EQ(scan->SetNoSynchroColor(RGB(255, 0, 0)), kPlotcoreDone);
  EXPECT_EQ(scan->GetColorTableEntry(0), 0x001F);
  EXPECT_EQ(scan->GetColorTableEntry(1), 0x07E0);
  EXPECT_EQ(scan->GetColorTableEntry(2), 0xF800);
  // A new palette keeps them.
  const std::unique_ptr<CPalette> again = IndexPalette();
  ASSERT_EQ(scan->SetPalette(again.get()), kPlotcoreDone);
  EXPECT_EQ(scan->GetColorTableEntry(0), 0x001F);
  EXPECT_EQ(scan->GetColorTableEntry(4), 0x2000);
  // Position cells without data and without detection show them.
  SetGateA(0, 0, false, false, 0);
  SetGateA(1, 0, true, false, 0);
  ASSERT_EQ(scan->SetSource(Processor::eGateA, CGCScanUT::ePeakPosition), kPlotcoreDone);
  const CDataZone::SZone two = Zone(0, 0, 1, 0);
  ASSERT_EQ(scan->UpdateSignal(&two, false, POINT{0, 0}, false), kPlotcoreDone);
  EXPECT_EQ(Dump(scan->GetLayout())[3].substr(0, 9), "001F 07E0");
}

TEST_F(GCScanUTTest, SettingsThatChangeNothingAnswerUnchanged) {
  EXPECT_EQ(scan->SetInterfaceSkewAngle(0), kPlotcoreUnchanged);
  EXPECT_EQ(scan->SetInterfaceSkewAngle(900), kPlotcoreDone);
  EXPECT_EQ(scan->SetDataRectified(false), kPlotcoreUnchanged);
  EXPECT_EQ(scan->SetScanningMode(ePlotcore_UT_Sectorial), kPlotcoreUnchanged);
  EXPECT_EQ(scan->SetScanningMode(ePlotcore_UT_No_Scanning_Mode), kPlotcoreBadArgument);
  EXPECT_EQ(scan->SetDepthMode(static_cast<ePlotcore_CScanUT_Depth_Mode>(2)), kPlotcoreBadArgument);
  EXPECT_EQ(scan->SetDepthMinMax(10, 0), kPlotcoreBadArgument);
  EXPECT_EQ(scan->SetGroupFirstContext(SContextIndexs{1, 1}), kPlotcoreMissingObject);
  // A horizontal VPA axis asks for no data cursor, a vertical one does.
  CAxis vpa;
  MakeAxis(vpa, CGCScanUT::kVpaAxisId, 4, 3);
  CProbeCScanUT across(201001, &vpa, &indexAxis, &paletteAxis, nullptr, &data.cscan);
  CProbeCScanUT along(201001, &scanAxis, &vpa, &paletteAxis, nullptr, &data.cscan);
  EXPECT_EQ(across.IsDataCursorNeeded(CGScan::eXAxis), 0xFFFFFFFFu);
  EXPECT_EQ(along.IsDataCursorNeeded(CGScan::eYAxis), 5u);
  uint32_t id = 0;
  EXPECT_EQ(along.IsAngleVisible(&id), 1);
  EXPECT_EQ(id, CGCScanUT::kVpaAxisId);
  EXPECT_EQ(scan->IsAngleVisible(&id), 0);
}

TEST_F(GCScanUTTest, TheViewFollowsNewDataBeyondItsRightEdge) {
  // Scan cells 0 to 3 of 8 shown, a cell a unit.
  ASSERT_FALSE(PlotcoreFailed(scanAxis.SetRulerLimits(0, 4, true, true, false, 0)));
  ASSERT_NO_FATAL_FAILURE(Place());
  EXPECT_DOUBLE_EQ(scan->GetScanResolution(), 1.0) << "the axis's range over the patch's cells";
  EXPECT_EQ(scan->GetViewWindow().left, 0);
  EXPECT_EQ(scan->GetViewWindow().right, 4);
  // New data in cells 5 and 6: the window moves right by the 3 cells it lacks and the zone
  // becomes the window.
  CDataZone::SZone zone = Zone(5, 3, 6, 0);
  scan->AdjustViewWnd(true, true, &zone);
  EXPECT_EQ(scan->GetViewWindow().left, 3);
  EXPECT_EQ(scan->GetViewWindow().right, 7);
  EXPECT_EQ(zone.rectangle.left, 3);
  EXPECT_EQ(zone.rectangle.right, 6);
  EXPECT_EQ(scan->GetXZoomInfo().value1, 3.0) << "zoom start in axis units";
  EXPECT_EQ(scan->GetXZoomInfo().value2, 7.0) << "its end: start + range 4, in the start-end zoom";
  // Data inside the window moves nothing.
  CDataZone::SZone inside = Zone(4, 3, 5, 0);
  scan->AdjustViewWnd(true, true, &inside);
  EXPECT_EQ(scan->GetViewWindow().left, 3);
  EXPECT_EQ(inside.rectangle.left, 4);
  EXPECT_EQ(inside.rectangle.right, 5);
}

// The context indicator is made only for a sectorial or custom scan of several contexts placed
// by an encoder on its index axis; it sits first in the drawing order over the data area and
// moves to the scan axis's position 5 and the index axis's position 6.
// Remaking the data cursors keeps to the positionings: in acquisition the data cursor of an axis
// positioned by time stays hidden, and a raster line at 0 degrees hides the one its skew makes
// meaningless.
TEST_F(GCScanUTTest, RemadeDataCursorsKeepThePositioningsVisibility) {
  ASSERT_NO_FATAL_FAILURE(Place());
  ASSERT_EQ(scan->SetUpdateState(ePlotcore_Update_Acquisition), kPlotcoreDone);
  struct Case {
    const char* name;
    EGdiInspectionType type;
    EGdiAxisPositioning scanPositioning, indexPositioning;
    ePlotcore_UT_Scanning_Mode mode;
    uint32_t skew;
    bool scanShown, indexShown;
  };
  const Case cases[] = {
      {"scan by time", eGdiOneLineScan, eGdiPositioningTime, eGdiPositioningEncoder1, ePlotcore_UT_Sectorial, 0,
       false, true},
      {"both encoded", eGdiRasterScan, eGdiPositioningEncoder1, eGdiPositioningEncoder2, ePlotcore_UT_Sectorial, 0,
       true, true},
      {"index by time", eGdiRasterScan, eGdiPositioningEncoder1, eGdiPositioningTime, ePlotcore_UT_Sectorial, 0,
       true, false},
      {"raster at 0 degrees, skew 90", eGdiRasterScan, eGdiPositioningEncoder1, eGdiPositioningEncoder2,
       ePlotcore_UT_Linear_0Deg, 900, true, false},
      {"raster at 0 degrees, skew 0", eGdiRasterScan, eGdiPositioningEncoder1, eGdiPositioningEncoder2,
       ePlotcore_UT_Linear_0Deg, 0, false, true},
      {"raster at 0 degrees, skew 45", eGdiRasterScan, eGdiPositioningEncoder1, eGdiPositioningEncoder2,
       ePlotcore_UT_Linear_0Deg, 450, false, false},
  };
  for (const Case& c : cases) {
    scan->SetInspectionTypeAndPositioning(c.type, c.scanPositioning, c.indexPositioning);
    scan->SetScanningMode(c.mode);
    scan->SetInterfaceSkewAngle(c.skew);
    ASSERT_FALSE(PlotcoreFailed(scan->UpdateDataCursorPointers())) << c.name;
    // The scan axis is horizontal: data cursor 4 is the scan axis's, 5 the index axis's.
    ASSERT_NE(scan->GetCursor(4), nullptr) << c.name;
    ASSERT_NE(scan->GetCursor(5), nullptr) << c.name;
    EXPECT_EQ(scan->GetCursor(4)->IsVisible(), c.scanShown) << c.name;
    EXPECT_EQ(scan->GetCursor(5)->IsVisible(), c.indexShown) << c.name;
  }
}

TEST_F(GCScanUTTest, TheContextIndicatorFollowsTheCursorPositionsWhereItIsNeeded) {
  ASSERT_NO_FATAL_FAILURE(Place());
  EXPECT_EQ(scan->GetContextIndicator(), nullptr) << "one context, time positioning";

  ASSERT_NO_FATAL_FAILURE(sonoplottest::PlaceLibraryInRoot(board.Root()));
  HMODULE library = LoadLibrary(u"Sonoplot.dll");
  ASSERT_NE(library, nullptr);
  {
    CProbeCScanUT live(201001, &scanAxis, &indexAxis, &paletteAxis, library, &data.cscan);
    live.SetLUTPoolPointer(&pool.pool);
    ASSERT_EQ(live.Create(kPlace, &parent, 51, CGWndObject::eDeviceContextWindow, &manager), kPlotcoreDone);
    live.SetActive(true);
    live.SizeChanged();
    ASSERT_FALSE(PlotcoreFailed(live.SetContextNamesAndQuantity(nullptr, 3)));
    ASSERT_EQ(live.SetInspectionTypeAndPositioning(eGdiOneLineScan, eGdiPositioningTime, eGdiPositioningEncoder1),
              kPlotcoreDone);
    EXPECT_EQ(live.GetContextIndicator(), nullptr) << "made when the scanning mode or index axis is set";
    EXPECT_EQ(live.UpdateContextIndicator(), kPlotcoreUnchanged);

    struct Case {
      ePlotcore_UT_Scanning_Mode mode;
      bool shown;
    } cases[] = {{ePlotcore_UT_Linear, false},
                 {ePlotcore_UT_Custom, true},
                 {ePlotcore_UT_Linear_0Deg, false},
                 {ePlotcore_UT_Sectorial, true}};
    for (const Case& c : cases) {
      SCOPED_TRACE(static_cast<int>(c.mode));
      ASSERT_EQ(live.SetScanningMode(c.mode), kPlotcoreDone);
      CGBitmapCtrl* indicator = live.GetContextIndicator();
      if (!c.shown && !indicator) continue;
      ASSERT_NE(indicator, nullptr);
      EXPECT_EQ(indicator->IsVisible(), c.shown);
    }
    CGBitmapCtrl* indicator = live.GetContextIndicator();
    ASSERT_NE(indicator, nullptr);
    EXPECT_EQ(indicator->GetBitmapWidth(), 12);
    EXPECT_EQ(indicator->GetBitmapHeight(), 12);
    const RECT area = live.GetClientDataRect(), held = indicator->GetContRect();
    EXPECT_EQ(held.left, area.left);
    EXPECT_EQ(held.top, area.top);
    EXPECT_EQ(held.right, area.right);
    EXPECT_EQ(held.bottom, area.bottom);
    ASSERT_FALSE(live.GetZOrderedObjects().empty());
    EXPECT_EQ(live.GetZOrderedObjects().front().object, indicator);

    // Placed on whole pixels: within one pixel of the positions (8 cells over 8 pixels across,
    // 4 over 4 up, the last pixel of each the range's end).
    const double pixelX = 8.0 / 7, pixelY = 4.0 / 3;
    const struct {
      double scan, index;
    } moves[] = {{6.0, 1.5}, {2.0, 3.0}};
    for (const auto& move : moves) {
      ASSERT_FALSE(PlotcoreFailed(scanAxis.SetPos(5, move.scan, false, false, 0)));
      ASSERT_FALSE(PlotcoreFailed(indexAxis.SetPos(6, move.index, false, false, 0)));
      ASSERT_FALSE(PlotcoreFailed(live.UpdateContextIndicator()));
      OBJ_POINT at;
      ASSERT_FALSE(PlotcoreFailed(indicator->GetRulerPos(at)));
      EXPECT_NEAR(at.x, move.scan, pixelX);
      EXPECT_NEAR(at.y, move.index, pixelY);
    }
  }
  FreeLibrary(library);

  // Without the library's resources the indicator cannot be made.
  ASSERT_FALSE(PlotcoreFailed(scan->SetContextNamesAndQuantity(nullptr, 2)));
  ASSERT_EQ(scan->SetInspectionTypeAndPositioning(eGdiOneLineScan, eGdiPositioningTime, eGdiPositioningEncoder2),
            kPlotcoreDone);
  const size_t before = reports.Reports().size();
  EXPECT_EQ(scan->SetScanningMode(ePlotcore_UT_Custom), sonoplottest::kMissing);
  EXPECT_EQ(scan->GetContextIndicator(), nullptr);
  EXPECT_GT(reports.Reports().size(), before);
}

}  // namespace
