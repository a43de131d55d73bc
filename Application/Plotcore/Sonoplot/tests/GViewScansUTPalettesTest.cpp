// The container's palettes and special colours: refusals, the defaults of the cell colours
// without a value, the colours reaching the C-scans, and the B-scan's colour table as the DSP
// receives it on the simulated board.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "Application/Plotcore/AxisContainer.h"
#include "Application/Plotcore/Sonoplot/GBScan.h"
#include "Application/Plotcore/Sonoplot/GCScanUT.h"
#include "Application/Plotcore/Sonoplot/tests/SonoplotFixtures.h"
#include "Application/Plotcore/Sonoplot/tests/UltrasoundScanTestSupport.h"
#include "Application/Plotcore/Sonoplot/tests/UltrasoundSettingsTestSupport.h"
#include "Application/Plotcore/Sonoplot/tests/ViewScansUTTestSupport.h"
#include "Platform/Devices/DspPixelWords.h"
#include "Platform/Mfc/GdiObject.h"

namespace {

using sonoplottest::kBadArgument;
using sonoplottest::kMissing;

// Entry i: red i, green 255 - i, blue i / 2.
std::vector<PALETTEENTRY> Ramp(size_t count) {
  std::vector<PALETTEENTRY> entries(count);
  for (size_t i = 0; i < count; ++i) {
    // The casts keep the low byte, so entries past 255 wrap: entry 256 has red 0, green 255 and
    // blue 128. Entry 7 is red 7, green 248, blue 3.
    entries[i] = PALETTEENTRY{static_cast<BYTE>(i), static_cast<BYTE>(255 - i), static_cast<BYTE>(i / 2), 0};
  }
  return entries;
}

// A colour as the DSP link words it.
uint32_t Word(uint32_t r, uint32_t g, uint32_t b) { return DspColorWord(r | (g << 8) | (b << 16)); }

// Fixture for a container created on the simulated board. The tests lend it scans through raw
// pointers in its public members, set colours on it, then read them back from the scans or compare
// the messages the DSP received.
class GViewScansUTPalettesTest : public sonoplottest::SimulatedBoardTest {
 protected:
  void SetUp() override {
    SimulatedBoardTest::SetUp();
    sonoplottest::PlaceLibraryInRoot(board.Root());
    view = std::make_unique<sonoplottest::CLoggingViewUT>();
    // Set before the view is created, so that the palette code already runs during creation.
    view->runPalettes = true;
    ASSERT_EQ(view->SetCScanPairQuantity(1), 0);
    ASSERT_EQ(view->Create(RECT{0, 0, 400, 300}, &parent, 400, CGWndObject::eDeviceContextWindow, &manager), 0);
    // Drops what the creation sent, so that a test compares only the messages it causes itself.
    TakeDspMessages();
  }
  void TearDown() override {
    if (view) {
      // The lent scans are detached before the view is destroyed. Scans local to a test are
      // already gone here, and a failed ASSERT leaves the test before its own clean-up, so the
      // view must not reach them while it closes.
      view->m_bscan = nullptr;
      view->m_dscan = nullptr;
      view->m_cscans.clear();
      for (auto* record : added) {
        // The fixture allocated these records itself. Each leaves the view's list before it is
        // deleted, or the list would hold a dangling pointer.
        std::erase(view->m_utScans, record);
        delete record;
      }
    }
    // The view goes before the B-scan it was showing, and both go before the base class takes down
    // the board.
    view.reset();
    bscan.reset();
    SimulatedBoardTest::TearDown();
  }

  // Axes of the scans the DSP draws, a depth palette on Z, and the processor they read.
  void MakeAxes() {
    sonoplottest::MakeScanAxis(scanAxis, 3008, 100, 13, 8);
    sonoplottest::MakeScanAxis(ultrasound, 3010, 100, 16, 11);
    sonoplottest::MakeScanAxis(depth, 3006, 100, 10, 8);
    processor.SetDataPercentLimit(100);
  }
  std::unique_ptr<sonoplottest::CTestScanUT> NewScan(uint32_t type) {
    // The scan receives the addresses of the fixture's axes and processor, so these must outlive
    // it. There is no palette on the fourth axis.
    return std::make_unique<sonoplottest::CTestScanUT>(type, &scanAxis, &ultrasound, &depth, nullptr, &processor);
  }
  // The container's B-scan, in view port 3, first of the ultrasound list.
  void PlaceBScan() {
    bscan = NewScan(201000);
    // A failed ASSERT only leaves this helper, hence the ASSERT_NO_FATAL_FAILURE around its calls
    // in the tests.
    ASSERT_EQ(bscan->Create(RECT{10, 10, 200, 150}, &parent, 201000, CGWndObject::eDeviceContextWindow, &manager),
              kPlotcoreDone);
    bscan->SetViewportID(3);
    view->m_bscan = bscan.get();
    // The record is kept here as well as in the view's list, so that TearDown can find it and
    // delete it.
    added.push_back(new CGViewScans::SScanOwner{bscan.get(), false});
    view->m_utScans.push_back(added.back());
  }
  // The ramp through a depth palette's look-up: level j is entry j, levels 0 to 2 entry 3.
  static Message DepthTableMessage(uint32_t viewport, uint32_t noData) {
    // Three leading words, the view port, the no-data colour and the entry count, then 256
    // colours: 259 words in all.
    std::vector<uint32_t> words{viewport, noData, 256};
    for (uint32_t j = 0; j < 256; ++j) {
      // Levels 0, 1 and 2 give (3, 252, 1), the same as level 3; level 4 gives (4, 251, 2).
      const uint32_t e = j < 3 ? 3 : j;
      words.push_back(Word(e, 255 - e, e / 2));
    }
    return Message{0x103, words};
  }

  // Members are destroyed in reverse order, so the axes and the processor, declared first, outlast
  // the view and the B-scan.
  CAxis scanAxis, ultrasound, depth;
  CAScanDataProcessorUltrasound processor;
  std::unique_ptr<sonoplottest::CLoggingViewUT> view;
  std::unique_ptr<sonoplottest::CTestScanUT> bscan;
  std::vector<CGViewScans::SScanOwner*> added;
  plotcoretest::ReportRecorder reports;
};

TEST_F(GViewScansUTPalettesTest, APaletteHasExactlyTwoHundredFiftySixEntries) {
  const std::vector<PALETTEENTRY> short_ = Ramp(255), full = Ramp(300);
  // Three refusals: one entry too few, a palette index of 3, and null entries with a valid count.
  EXPECT_EQ(view->SetPaletteEntries(0, short_.data(), 255), kBadArgument);
  EXPECT_EQ(view->SetPaletteEntries(3, full.data(), 256), kBadArgument);
  EXPECT_EQ(view->SetPaletteEntries(1, nullptr, 256), kBadArgument);
  // Also guards the access to element 1 further down.
  ASSERT_GE(view->m_palettes.size(), 3u);
  for (CPalette* palette : view->m_palettes) EXPECT_EQ(palette, nullptr) << "nothing made";

  // A longer list is accepted and cut: the palette made from 300 entries holds 256.
  ASSERT_EQ(view->SetPaletteEntries(1, full.data(), 300), kPlotcoreDone);
  CPalette* made = view->m_palettes[1];
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->GetEntryCount(), 256);
  const HGDIOBJ first = made->m_hObject;
  std::vector<PALETTEENTRY> other = Ramp(256);
  // Differs from the ramp, which has red 7 at this index, so the red read back shows that the
  // second list was taken.
  other[7] = PALETTEENTRY{1, 2, 3, 0};
  ASSERT_EQ(view->SetPaletteEntries(1, other.data(), 256), kPlotcoreDone);
  // A second call refills the existing object, so a pointer to the palette obtained earlier stays
  // valid.
  EXPECT_EQ(view->m_palettes[1], made) << "the same palette object";
  EXPECT_NE(made->m_hObject, nullptr);
  PALETTEENTRY seven{};
  ASSERT_EQ(made->GetPaletteEntries(7, 1, &seven), 1u);
  EXPECT_EQ(seven.peRed, 1);
  EXPECT_EQ(seven.peBlue, 3);
  (void)first;
}

TEST_F(GViewScansUTPalettesTest, SpecialColoursKeepThreeAndFallBackToTheirDefaults) {
  const PALETTEENTRY five[5] = {{1, 2, 3, 0}, {4, 5, 6, 0}, {7, 8, 9, 0}, {10, 11, 12, 0}, {13, 14, 15, 0}};
  // Five colours are accepted, but only indices 0 to 2 can be read back. They come as blue, green,
  // red from the high byte down: {1, 2, 3} reads 0x030201.
  ASSERT_EQ(view->SetSpecialColors(0, five, 5), kPlotcoreDone);
  EXPECT_EQ(view->GetSpecialColorIndex(0, 0), 0x030201u);
  EXPECT_EQ(view->GetSpecialColorIndex(0, 2), 0x090807u);
  // A count of zero is no error: it puts all three colours back to black, white and grey.
  ASSERT_EQ(view->SetSpecialColors(0, five, 0), kPlotcoreDone);
  EXPECT_EQ(view->GetSpecialColorIndex(0, 0), 0x000000u);
  EXPECT_EQ(view->GetSpecialColorIndex(0, 1), 0xFFFFFFu);
  EXPECT_EQ(view->GetSpecialColorIndex(0, 2), 0x808080u);
  // The list starts at the fourth colour, {10, 11, 12}. The colours it does not reach take their
  // defaults.
  ASSERT_EQ(view->SetSpecialColors(2, five + 3, 1), kPlotcoreDone);
  EXPECT_EQ(view->GetSpecialColorIndex(2, 0), 0x0C0B0Au);
  EXPECT_EQ(view->GetSpecialColorIndex(2, 1), 0xFFFFFFu) << "white where the list is short";
  // Reported: an index above 2 (black), a type above 2, null colours.
  const size_t before = reports.Reports().size();
  // The getter has no status to return, so a bad index shows only as black plus a report. With the
  // two refused setters that makes three reports.
  EXPECT_EQ(view->GetSpecialColorIndex(2, 3), 0u);
  EXPECT_EQ(view->SetSpecialColors(3, five, 1), kBadArgument);
  EXPECT_EQ(view->SetSpecialColors(1, nullptr, 2), kBadArgument);
  EXPECT_EQ(reports.Reports().size(), before + 3);
}

TEST_F(GViewScansUTPalettesTest, TheCScansShowingTheGroupTakeTheSpecialColours) {
  const PALETTEENTRY blue[1] = {{0, 0, 255, 0}};
  EXPECT_EQ(view->SendSpecialColorsToScans(0), kMissing) << "no C-scans yet";
  CAxis scanAxis, indexAxis, palette;
  sonoplottest::MakeScanAxis(scanAxis, 3008, 8, 13, 8);
  sonoplottest::MakeScanAxis(indexAxis, 3004, 4, 7, 8);
  sonoplottest::MakeScanAxis(palette, 3005, 100, 8, 8);
  CGCScanUT first(201001, &scanAxis, &indexAxis, &palette, nullptr, nullptr);
  CGCScanUT second(201001, &scanAxis, &indexAxis, &palette, nullptr, nullptr);
  // The container has one group, so this scan shows a group outside it and must be passed over.
  ASSERT_EQ(second.SetCurrentGroup(1), kPlotcoreDone);
  view->m_cscans = {&first, &second};
  ASSERT_EQ(view->SetSpecialColors(0, blue, 1), kPlotcoreDone);
  EXPECT_EQ(first.GetNoDataColor(), 0xFF0000u);
  // The no-data colour is also entry 0 of the scan's 16-bit colour table. Blue takes the low five
  // bits: 255 >> 3 is 31, or 0x1F.
  EXPECT_EQ(first.GetColorTableEntry(0), 0x001F);
  // One colour was given, so the other two reach the scan as their defaults, white and grey.
  EXPECT_EQ(first.GetNoDetectionColor(), 0xFFFFFFu);
  EXPECT_EQ(first.GetNoSynchroColor(), 0x808080u);
  EXPECT_EQ(second.GetNoDataColor(), 0x000000u) << "shows group 1, which the container does not have";

  // The B-scan and the D-scan of the group take the no-data colour alone.
  CAxis ultrasound;
  sonoplottest::MakeScanAxis(ultrasound, 3010, 100, 16, 11);
  CAScanDataProcessorUltrasound processor;
  CGBScan b(201000, &scanAxis, &ultrasound, &palette, nullptr, &processor);
  CGBScan d(201002, &ultrasound, &indexAxis, &palette, nullptr, &processor);
  view->m_bscan = &b;
  view->m_dscan = &d;
  const PALETTEENTRY green[1] = {{0, 255, 0, 0}};
  ASSERT_EQ(view->SetSpecialColors(0, green, 1), kPlotcoreDone);
  EXPECT_EQ(b.GetNoDataColor(), 0x00FF00u);
  EXPECT_EQ(d.GetNoDataColor(), 0x00FF00u);
  EXPECT_EQ(first.GetNoDataColor(), 0x00FF00u);
  // Both scans are local to this test and end with it, so the view lets go of them first.
  view->m_bscan = nullptr;
  view->m_dscan = nullptr;
}

TEST_F(GViewScansUTPalettesTest, TheDspGetsTheBScanTableThroughItsOwnPaletteLookUp) {
  const std::vector<PALETTEENTRY> ramp = Ramp(256);
  // Without a B-scan or without a palette there is nothing to send. That counts as unchanged, not
  // as an error.
  EXPECT_EQ(view->CalculDSPPaletteLUT(0, false), kPlotcoreUnchanged) << "no B-scan";
  MakeAxes();
  ASSERT_NO_FATAL_FAILURE(PlaceBScan());
  EXPECT_EQ(view->CalculDSPPaletteLUT(0, false), kPlotcoreUnchanged) << "no palette yet";
  EXPECT_TRUE(TakeDspMessages().empty());

  const PALETTEENTRY red[1] = {{255, 0, 0, 0}};
  // The special colour is set while there is still no palette and sends nothing by itself. The
  // palette then sends a single table, which already carries the red as its no-data word.
  ASSERT_EQ(view->SetSpecialColors(0, red, 1), kPlotcoreDone);
  ASSERT_EQ(view->SetPaletteEntries(0, ramp.data(), 256), kPlotcoreDone);
  EXPECT_EQ(TakeDspMessages(), (std::vector<Message>{DepthTableMessage(3, Word(255, 0, 0))}));
}

// The S-scans the DSP draws take the same table, each in its own view port: only the active ones
// of the group that have a view port, and only while there is a B-scan.
TEST_F(GViewScansUTPalettesTest, TheActiveSScansOfTheGroupGetTheTableInTheirViewPorts) {
  // The last case belongs to group 1, which must exist before its scan is added.
  ASSERT_EQ(view->SetGroupQty(2), kPlotcoreDone);
  MakeAxes();
  struct SSScanCase {
    uint8_t group;
    bool active;
    uint32_t viewport;
  };
  // Only the first and last cases should receive a table: the second is inactive and the third has
  // no view port.
  const SSScanCase cases[] = {{0, true, 5}, {0, false, 6}, {0, true, 0xFFFFFFFF}, {1, true, 7}};
  // Held by pointer, so that the addresses given to the view stay valid when the vector grows.
  std::vector<std::unique_ptr<sonoplottest::CTestScanUT>> sscans;
  view->runPalettes = false;  // no C-scans for the special colours of a new scan
  for (const SSScanCase& c : cases) {
    sscans.push_back(NewScan(101000));
    // The size is read after the push, so the window ids run from 101001 to 101004.
    const UINT id = 101000 + static_cast<UINT>(sscans.size());
    ASSERT_EQ(sscans.back()->Create(RECT{10, 10, 200, 150}, view.get(), id, CGWndObject::eDeviceContextWindow,
                                    &manager),
              kPlotcoreDone);
    sscans.back()->SetCurrentGroup(c.group);
    sscans.back()->SetActive(c.active);
    sscans.back()->SetViewportID(c.viewport);
    ASSERT_EQ(view->AddSScanPointer(sscans.back().get(), 101000), kPlotcoreDone);
  }
  view->runPalettes = true;
  const std::vector<PALETTEENTRY> ramp = Ramp(256);
  ASSERT_EQ(view->SetPaletteEntries(0, ramp.data(), 256), kPlotcoreDone);
  EXPECT_EQ(view->CalculDSPPaletteLUT(0, true), kPlotcoreUnchanged) << "no B-scan";
  EXPECT_TRUE(TakeDspMessages().empty());

  ASSERT_NO_FATAL_FAILURE(PlaceBScan());
  // The same ramp once more: equal entries are not skipped, and now that a B-scan exists the
  // tables go out.
  ASSERT_EQ(view->SetPaletteEntries(0, ramp.data(), 256), kPlotcoreDone);
  // No data is black.
  const uint32_t black = Word(0, 0, 0);
  // Group 0: the B-scan, then the S-scan of view port 5; group 1: its S-scan alone.
  EXPECT_EQ(TakeDspMessages(), (std::vector<Message>{DepthTableMessage(3, black), DepthTableMessage(5, black),
                                                     DepthTableMessage(7, black)}));
  // The view must forget the S-scans before the vector destroys them at the end of the test.
  for (auto& sscan : sscans) EXPECT_EQ(view->RemoveSScanPointer(sscan.get()), kPlotcoreDone);
}

TEST_F(GViewScansUTPalettesTest, CompressionValidationIsZeroOrOne) {
  ASSERT_EQ(view->SetCompressionValidation(1), kPlotcoreDone);
  EXPECT_EQ(view->SetCompressionValidation(2), kBadArgument);
  EXPECT_EQ(view->GetCompressionValidation(), 1u) << "the previous value stays";
  ASSERT_EQ(view->SetCompressionValidation(0), kPlotcoreDone);
  EXPECT_EQ(view->GetCompressionValidation(), 0u);
}

// The FFT scan's curve (type 5) is coloured only while that scan shows the group; every curve
// colour is announced as (group x 65536 + type, colour) for the A-scan component's curves.
TEST_F(GViewScansUTPalettesTest, ACurveColourReachesTheFFTScanOfItsGroupAndIsAnnounced) {
  view->CurveColorChangeEvent->Register(
      new sonoplottest::SLoggingHandler<uint32_t, uint32_t>(&view->log, "CurveColorChange"));
  view->log.clear();
  const size_t before = reports.Reports().size();
  // A refused colour is not announced: the log below holds only the peak curve's entry, 1 x 65536
  // + 4 = 65540 with colour 255.
  EXPECT_EQ(view->SetCurveColor(5, 0, 0x00FF00), kMissing) << "no FFT scan";
  EXPECT_EQ(reports.Reports().size(), before + 1);
  EXPECT_EQ(view->SetCurveColor(4, 1, 0x0000FF), kPlotcoreDone) << "the peak curve needs no FFT scan";
  EXPECT_EQ(view->log, (std::vector<std::string>{"CurveColorChange 65540 255"}));

  CAxis scanAxis, depth;
  sonoplottest::MakeScanAxis(scanAxis, 3008, 8, 13, 8);
  sonoplottest::MakeScanAxis(depth, 3010, 4, 7, 8);
  sonoplottest::CTestScanUT fft(201003, &scanAxis, &depth, nullptr, nullptr, nullptr);
  // The FFT scan shows group 1. The colour for group 0 is therefore accepted and announced as 5,
  // but not passed to the scan.
  fft.SetCurrentGroup(1);
  view->m_fftScan = &fft;
  view->log.clear();
  EXPECT_EQ(view->SetCurveColor(5, 0, 0x123456), kPlotcoreDone);
  EXPECT_EQ(view->SetCurveColor(5, 1, 0x123456), kPlotcoreDone);
  view->m_fftScan = nullptr;
  // 0x123456 is 1193046. For group 1 the scan is coloured first and the change announced
  // afterwards, as 65536 + 5 = 65541.
  EXPECT_EQ(view->log, (std::vector<std::string>{"CurveColorChange 5 1193046", "SetFFTScanCurveColor 1193046",
                                                 "CurveColorChange 65541 1193046"}));
}

}  // namespace
