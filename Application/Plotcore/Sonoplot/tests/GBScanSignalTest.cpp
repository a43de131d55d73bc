// The frozen B-scan and D-scan redrawn from stored A-scans into the video layout, pixel by
// pixel, against pictures worked out by hand from the tables' pixels.
#include <gtest/gtest.h>

#include <functional>
#include <iterator>
#include <set>

#include "Application/Plotcore/Sonoplot/tests/BScanTestSupport.h"

namespace {

using bscantest::BScanBoardTest;

// Levels far enough apart to take different palette colours: cell c, sample s.
BYTE Level(DWORD c, DWORD s) { return static_cast<BYTE>(20 + 12 * c + 50 * s); }

TEST_F(BScanBoardTest, AFrozenBScanPaintsEachAScanOverItsColumnsAndRepeatsRows) {
  ASSERT_NO_FATAL_FAILURE(MakeFrozenBScan(4, 2, 1, 3, 8, 6));
  // Index cell 1 holds the cut; the others must not show.
  for (DWORD c = 0; c < 4; ++c) {
    Put(c, 1, 0, {Level(c, 0), Level(c, 1), Level(c, 2)});
    Put(c, 0, 0, {99, 99, 99});
  }
  uint32_t cut = 1;
  POINT first{1, 0};
  scan->UpdateBScanTypeSignal(cut, first);
  // Four scan units over 8 columns and 3 samples over 6 rows: two pixels each; the patch starts
  // at scan cell 1, so the columns show cells 1, 2, 3, 0.
  std::map<BYTE, char> legend;
  for (DWORD c = 0; c < 4; ++c) {
    for (DWORD s = 0; s < 3; ++s) legend[Level(c, s)] = static_cast<char>('a' + 3 * c + s);
  }
  EXPECT_EQ(Picture(legend), (std::vector<std::string>{"ddggjjaa", "ddggjjaa", "eehhkkbb", "eehhkkbb", "ffiillcc",
                                                        "ffiillcc"}));
  EXPECT_TRUE(reports.Reports().empty());
}

// A-scans of a few known levels over columns and rows that do not divide evenly.
struct UnevenCase {
  const char* name;
  DWORD cells, samples;
  int width, height;
  bool rectified;
  std::vector<std::vector<BYTE>> ascans;
  std::map<BYTE, char> legend;
  std::vector<std::string> picture;
};

class UnevenBScanTest : public BScanBoardTest, public ::testing::WithParamInterface<UnevenCase> {};

TEST_P(UnevenBScanTest, EachPixelShowsItsAScansSampleOrMergedPair) {
  const UnevenCase& c = GetParam();
  ASSERT_NO_FATAL_FAILURE(MakeFrozenBScan(c.cells, 1, 1, c.samples, c.width, c.height));
  if (c.rectified) {
    ASSERT_EQ(scan->SetDataRectified(true), kPlotcoreDone);
  }
  for (DWORD a = 0; a < c.cells; ++a) Put(a, 0, 0, c.ascans[a]);
  uint32_t cut = 0;
  POINT origin{0, 0};
  scan->UpdateBScanTypeSignal(cut, origin);
  EXPECT_EQ(Picture(c.legend), c.picture);
  EXPECT_TRUE(reports.Reports().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UnevenBScanTest,
    ::testing::Values(
        // 5 A-scans over 8 columns start at trunc(1.6 i): 0, 1, 3, 4, 6; 5 samples over 4 rows at
        // trunc(0.8 s): samples 0 and 1 share row 0, merged by magnitude as signed levels.
        UnevenCase{"Bipolar",
                   5,
                   5,
                   8,
                   4,
                   false,
                   {{0x10, 0xE0, 10, 24, 36},     // -32 beats 16
                    {0x70, 0x90, 48, 60, 72},     // 112 and -112: the first
                    {0xC8, 0x30, 84, 96, 140},    // -56 beats 48
                    {0xF6, 0x0A, 152, 164, 176},  // -10 and 10: the first
                    {0x02, 0x81, 188, 212, 30}},  // -127 beats 2
                   {{0xE0, 'a'}, {10, 'b'}, {24, 'c'}, {36, 'd'}, {0x70, 'e'}, {48, 'f'}, {60, 'g'},
                    {72, 'h'}, {0xC8, 'i'}, {84, 'j'}, {96, 'k'}, {140, 'l'}, {0xF6, 'm'}, {152, 'n'},
                    {164, 'o'}, {176, 'p'}, {0x81, 'q'}, {188, 'r'}, {212, 's'}, {30, 't'}},
                   {"aeeimmqq", "bffjnnrr", "cggkooss", "dhhlpptt"}},
        // 3 A-scans over 8 columns start at 0, 2, 5 (2.67 a scan); 3 samples over 4 rows at 0, 1,
        // 2, and the last row repeats the one above.
        UnevenCase{"Rectified",
                   3,
                   3,
                   8,
                   4,
                   true,
                   {{20, 90, 160}, {40, 110, 180}, {60, 130, 200}},
                   {{20, 'a'}, {90, 'b'}, {160, 'c'}, {40, 'd'}, {110, 'e'}, {180, 'f'}, {60, 'g'}, {130, 'h'},
                    {200, 'i'}},
                   {"aadddggg", "bbeeehhh", "ccfffiii", "ccfffiii"}},
        // Rectified pairs over 4 rows (0.5 a sample) on 16 columns (4 an A-scan): the larger
        // unsigned level of each pair, 0xF0 over 0x10 where the signed magnitude would not.
        UnevenCase{"RectifiedPairs",
                   4,
                   8,
                   16,
                   4,
                   true,
                   {{0x10, 0xF0, 30, 20, 50, 60, 0, 70},
                    {90, 80, 100, 110, 0x81, 0x7F, 120, 5},
                    {130, 140, 150, 145, 160, 170, 180, 175},
                    {190, 200, 210, 205, 220, 215, 230, 225}},
                   {{0xF0, 'a'}, {30, 'b'}, {60, 'c'}, {70, 'd'}, {90, 'e'}, {110, 'f'}, {0x81, 'g'}, {120, 'h'},
                    {140, 'i'}, {150, 'j'}, {170, 'k'}, {180, 'l'}, {200, 'm'}, {210, 'n'}, {220, 'o'},
                    {230, 'p'}},
                   {"aaaaeeeeiiiimmmm", "bbbbffffjjjjnnnn", "ccccggggkkkkoooo", "ddddhhhhllllpppp"}}),
    [](const ::testing::TestParamInfo<UnevenCase>& info) { return std::string(info.param.name); });

// An A-scan a column over enough columns for the redraw's widest steps and what is left after
// them: 61 A-scans over 61 columns, 6 samples over 4 rows at trunc(2 s / 3), so that samples 0
// and 1 share row 0 and samples 3 and 4 row 2. Rows 1 and 3 show each A-scan's own level, rows 0
// and 2 the sample each pair keeps.
TEST_F(BScanBoardTest, EveryColumnOfAWideBScanShowsItsOwnAScan) {
  constexpr DWORD kScans = 61;
  ASSERT_NO_FATAL_FAILURE(MakeFrozenBScan(kScans, 1, 1, 6, kScans, 4));
  struct Pair {
    BYTE first, second, shown;
  };
  struct Case {
    const char* name;
    bool rectified;
    std::vector<Pair> pairs;
  };
  const Case cases[] = {
      {"bipolar",
       false,
       {{0x10, 0xE0, 0xE0},    // -32 beats 16
        {0x70, 0x90, 0x70},    // 112 and -112: the first
        {0x90, 0x70, 0x90},    // -112 and 112: the first
        {0x80, 0x7F, 0x80},    // -128 beats 127
        {0x7F, 0x80, 0x80},    // 127 loses to -128
        {0x05, 0x06, 0x06},    // 6 beats 5
        {0xFB, 0x05, 0xFB}}},  // -5 and 5: the first
      {"rectified",
       true,
       {{0x10, 0xF0, 0xF0},
        {0x7F, 0x81, 0x81},
        {0xF0, 0x10, 0xF0},
        {0x80, 0x7F, 0x80},
        {0x05, 0x06, 0x06},
        {0x06, 0x05, 0x06},
        {0x30, 0x30, 0x30}}},
  };
  // Levels of their own, 4 apart: each row's 61 columns in 61 colours.
  const auto own = [](DWORD a, int row) { return static_cast<BYTE>(row == 1 ? 2 + 4 * a : 250 - 4 * a); };
  for (int row : {1, 3}) {
    std::set<uint16_t> colours;
    for (DWORD a = 0; a < kScans; ++a) colours.insert(Colour(own(a, row)));
    ASSERT_EQ(colours.size(), kScans) << "row " << row;
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_FALSE(PlotcoreFailed(scan->SetDataRectified(c.rectified)));
    std::vector<std::vector<BYTE>> expected(4, std::vector<BYTE>(kScans));
    for (DWORD a = 0; a < kScans; ++a) {
      const Pair& top = c.pairs[a % c.pairs.size()];
      const Pair& lower = c.pairs[(a + 3) % c.pairs.size()];
      Put(a, 0, 0, {top.first, top.second, own(a, 1), lower.first, lower.second, own(a, 3)});
      expected[0][a] = top.shown;
      expected[1][a] = own(a, 1);
      expected[2][a] = lower.shown;
      expected[3][a] = own(a, 3);
    }
    uint32_t cut = 0;
    POINT origin{0, 0};
    scan->UpdateBScanTypeSignal(cut, origin);
    const std::vector<std::string> shown = Dump(scan->GetLayout());
    ASSERT_EQ(shown.size(), 4u);
    for (int row = 0; row < 4; ++row) {
      ASSERT_GE(shown[row].size(), 5 * kScans - 1);
      for (DWORD a = 0; a < kScans; ++a) {
        const auto pixel = static_cast<uint16_t>(std::stoul(shown[row].substr(5 * a, 4), nullptr, 16));
        EXPECT_EQ(pixel, Colour(expected[row][a])) << "row " << row << " column " << a;
      }
    }
  }
  EXPECT_TRUE(reports.Reports().empty());
}

TEST_F(BScanBoardTest, AlignmentOffsetsShiftTheSamplesAndNeverReadPastThem) {
  ASSERT_NO_FATAL_FAILURE(MakeFrozenBScan(4, 1, 1, 3, 4, 3));
  struct Case {
    short offset;
    const char* column;  // rows 0..2 of the A-scan's column, top down
  };
  // Samples a, b, c; '0' is data value 0.
  const Case cases[] = {{0, "abc"}, {1, "0ab"}, {2, "00a"}, {-1, "bc0"}, {-2, "c00"}, {3, "000"}, {-3, "000"},
                        {32767, "000"}, {-32768, "000"}};
  for (DWORD c = 0; c < 4; ++c) {
    Put(c, 0, 0, {30, 90, 150});
    Align(c, 0, 0, cases[c % std::size(cases)].offset);
  }
  const std::map<BYTE, char> legend{{0, '0'}, {30, 'a'}, {90, 'b'}, {150, 'c'}};
  for (size_t first = 0; first < std::size(cases); first += 4) {
    for (DWORD c = 0; c < 4; ++c) Align(c, 0, 0, first + c < std::size(cases) ? cases[first + c].offset : 0);
    uint32_t cut = 0;
    POINT origin{0, 0};
    scan->UpdateBScanTypeSignal(cut, origin);
    const std::vector<std::string> picture = Picture(legend);
    for (DWORD c = 0; c < 4 && first + c < std::size(cases); ++c) {
      std::string column;
      for (const std::string& row : picture) column += row[c];
      EXPECT_EQ(column, cases[first + c].column) << "offset " << cases[first + c].offset;
    }
  }
  EXPECT_TRUE(reports.Reports().empty());
}

TEST_F(BScanBoardTest, ManyAScansOnAColumnShowTheLastOfThem) {
  // Ten A-scans over 4 columns: column boundaries at 0, 1.1, 2.2 ... (entries 0..9 at 0.4 pixel
  // steps from the truncated span of 4 pixels).
  ASSERT_NO_FATAL_FAILURE(MakeFrozenBScan(10, 1, 1, 2, 4, 2));
  for (DWORD c = 0; c < 10; ++c) Put(c, 0, 0, {static_cast<BYTE>(20 + 20 * c), static_cast<BYTE>(20 + 20 * c)});
  uint32_t cut = 0;
  POINT origin{0, 0};
  scan->UpdateBScanTypeSignal(cut, origin);
  std::map<BYTE, char> legend;
  for (DWORD c = 0; c < 10; ++c) legend[static_cast<BYTE>(20 + 20 * c)] = static_cast<char>('0' + c);
  // Entry c lands on column trunc(0.4 c): 0,0,0,1,1,2,2,2,3,3.
  EXPECT_EQ(Picture(legend), (std::vector<std::string>{"2479", "2479"}));
}

TEST_F(BScanBoardTest, TheDScanShowsEveryContextOfAPositionOnItsOwnRows) {
  // 2 index positions of 2 contexts over 8 rows; 4 samples over 4 columns; scan cell 1 is cut.
  ASSERT_NO_FATAL_FAILURE(MakeFrozenDScan(3, 2, 2, 4, 4, 8));
  std::map<BYTE, char> legend;
  for (DWORD i = 0; i < 2; ++i) {
    for (DWORD k = 0; k < 2; ++k) {
      std::vector<BYTE> line;
      for (DWORD s = 0; s < 4; ++s) {
        const BYTE v = static_cast<BYTE>(10 + 60 * i + 30 * k + 8 * s);
        line.push_back(v);
        legend[v] = static_cast<char>('a' + 8 * i + 4 * k + s);
      }
      Put(1, i, k, line);
      Put(0, i, k, {250, 250, 250, 250});
    }
  }
  uint32_t cut = 1;
  POINT origin{0, 0};
  scan->UpdateDScanTypeSignal(cut, origin);
  // Lines (position, context) top down: (0,0) (0,1) (1,0) (1,1), two rows each.
  EXPECT_EQ(Picture(legend), (std::vector<std::string>{"abcd", "abcd", "efgh", "efgh", "ijkl", "ijkl", "mnop",
                                                        "mnop"}));
  EXPECT_TRUE(reports.Reports().empty());
}

TEST_F(BScanBoardTest, SamplesSharingADScanColumnAreMergedByMagnitude) {
  // 8 samples over 4 columns, bipolar: the larger magnitude as signed levels wins.
  ASSERT_NO_FATAL_FAILURE(MakeFrozenDScan(1, 1, 1, 8, 4, 2));
  Put(0, 0, 0, {10, 40, 0xF0, 20, 0x90, 0x70, 5, 6});
  uint32_t cut = 0;
  POINT origin{0, 0};
  scan->UpdateDScanTypeSignal(cut, origin);
  // Pairs: (10, 40) -> 40; (-16, 20) -> 20; (-112, 112) -> the first, -112; (5, 6) -> 6.
  const std::map<BYTE, char> bipolar{{40, 'a'}, {20, 'b'}, {0x90, 'c'}, {6, 'd'}};
  EXPECT_EQ(Picture(bipolar), (std::vector<std::string>{"abcd", "abcd"}));
  // Rectified levels: the larger unsigned value.
  ASSERT_EQ(scan->SetDataRectified(true), kPlotcoreDone);
  scan->UpdateDScanTypeSignal(cut, origin);
  const std::map<BYTE, char> rectified{{40, 'a'}, {0xF0, 'b'}, {0x90, 'c'}, {6, 'd'}};
  EXPECT_EQ(Picture(rectified), (std::vector<std::string>{"abcd", "abcd"}));
}

TEST_F(BScanBoardTest, NothingIsDrawnWithoutItsTablesCellsOrActivity) {
  ASSERT_NO_FATAL_FAILURE(MakeFrozenBScan(4, 1, 1, 2, 4, 2));
  for (DWORD c = 0; c < 4; ++c) Put(c, 0, 0, {200, 200});
  const std::map<BYTE, char> legend{{200, 'x'}};
  const std::vector<std::string> blank = Picture(legend);
  uint32_t cut = 0;
  POINT origin{0, 0};
  struct Case {
    const char* name;
    std::function<void()> before, after;
  };
  const Case cases[] = {
      {"inactive", [&] { scan->SetActive(false); }, [&] { scan->SetActive(true); }},
      {"no pool", [&] { scan->SetLUTPoolPointer(nullptr); }, [&] { scan->SetLUTPoolPointer(&pool); }},
      {"no cells", [&] { scan->SetPatchSize(0, 0); }, [&] { scan->SetPatchSize(4, 1); }},
  };
  for (const Case& c : cases) {
    c.before();
    scan->SizeChanged();
    scan->UpdateBScanTypeSignal(cut, origin);
    scan->UpdateDScanTypeSignal(cut, origin);
    EXPECT_EQ(Picture(legend), blank) << c.name;
    c.after();
    scan->SizeChanged();
  }
  scan->UpdateBScanTypeSignal(cut, origin);
  EXPECT_EQ(Picture(legend), (std::vector<std::string>{"xxxx", "xxxx"})) << "drawn once all is back";
}

TEST_F(BScanBoardTest, EntriesOffAZoomedRulerTakeTheOffScreenPixels) {
  // 40 scan units over 40 columns, zoomed to 10..30: the axis spans pixels -19.5..58.5, held
  // as 79 pixels from -20, 1.975 a unit; unit 10 starts a quarter pixel before the left edge.
  ASSERT_NO_FATAL_FAILURE(MakeFrozenBScan(40, 1, 1, 2, 40, 2));
  ASSERT_FALSE(PlotcoreFailed(scanAxis.SetRulerLimits(10, 20, false, false, false, 0)));
  scan->UpdateXRulerZoombar(0x0C, 0);
  uint32_t cut = 0;
  POINT origin{0, 0};
  scan->UpdateBScanTypeSignal(cut, origin);
  const TLookUpTable<int16_t>* table = pool.GetLUT(static_cast<unsigned long>(scan->GetXLUTInfo().index));
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(CGBScan::PixelOfEntry(*table, 9), -2);
  EXPECT_EQ(CGBScan::PixelOfEntry(*table, 10), -1);
  EXPECT_EQ(CGBScan::PixelOfEntry(*table, 11), 0);
  EXPECT_EQ(CGBScan::PixelOfEntry(*table, 29), 36);
  EXPECT_EQ(CGBScan::PixelOfEntry(*table, 30), 801);
}

class CParsingBScan : public CGBScan {
 public:
  using CGBScan::CalculateDataParsingIncrement;
};

TEST(BScanParsingTest, EverySecondSampleFromTwoSamplesAPixel) {
  struct Case {
    uint32_t entries, pixels, increment;
  };
  const Case cases[] = {{1000, 400, 2}, {800, 400, 2}, {799, 400, 1}, {600, 400, 1}, {400, 400, 1}, {10, 0, 1}};
  for (const Case& c : cases) {
    EXPECT_EQ(CParsingBScan::CalculateDataParsingIncrement(c.entries, c.pixels), c.increment)
        << c.entries << " over " << c.pixels;
  }
}

TEST_F(BScanBoardTest, AcceleratedParsingSkipsSamplesButReadsTheLast) {
  // 8 rectified samples over 2 rows: four a row.
  ASSERT_NO_FATAL_FAILURE(MakeFrozenBScan(1, 1, 1, 8, 2, 2));
  ASSERT_EQ(scan->SetDataRectified(true), kPlotcoreDone);
  Put(0, 0, 0, {20, 240, 60, 30, 10, 20, 40, 180});
  uint32_t cut = 0;
  POINT origin{0, 0};
  const std::map<BYTE, char> legend{{240, 'A'}, {60, 'c'}, {180, 'H'}, {40, 'g'}};
  scan->UpdateBScanTypeSignal(cut, origin);
  EXPECT_EQ(Picture(legend), (std::vector<std::string>{"AA", "HH"})) << "every sample merged";
  scan->SetAcceleratedParsingState(true);
  scan->UpdateBScanTypeSignal(cut, origin);
  // Samples 0, 2, 4, 6 and the last, 7.
  EXPECT_EQ(Picture(legend), (std::vector<std::string>{"cc", "HH"}));
  Put(0, 0, 0, {20, 240, 60, 30, 10, 20, 40, 5});
  scan->UpdateBScanTypeSignal(cut, origin);
  EXPECT_EQ(Picture(legend), (std::vector<std::string>{"cc", "gg"}));
}

}  // namespace
