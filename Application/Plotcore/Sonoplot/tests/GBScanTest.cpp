// The B-scan and D-scan window's settings, the cut's lines and resolutions, the zoom area it
// keeps while live and the zooms it sends the simulated DSP, byte for byte.
#include <gtest/gtest.h>

#include "Application/Plotcore/Sonoplot/tests/BScanTestSupport.h"
#include "System/Dspmailbox/DspUtCommands.h"

namespace {

using bscantest::BScanBoardTest;
using bscantest::kBadArgument;
using Message = std::pair<uint32_t, std::vector<uint32_t>>;

constexpr uint32_t kScanZoom = 0x20B;
constexpr uint32_t kUltrasoundZoom = 0x20A;
constexpr WORD kPort = 2;

// A zoom command as the DSP takes it: its words, then zeros to its declared 112 bytes.
Message Zoom(uint32_t code, std::vector<uint32_t> words) {
  words.resize(26, 0);
  return Message{code, words};
}

class BScanLiveTest : public BScanBoardTest {
 protected:
  // The live B-scan of view port 2: ultrasound across 0..100 us (time in display units of 1e-6 s),
  // scan travel down 0..400 mm in display units of 1/1000 m, on encoder 1.
  void MakeLive() {
    processors = std::make_unique<sonoplottest::ArrayDataProcessors>(400, 1, std::vector<DWORD>{1},
                                                                     std::vector<DWORD>{64});
    bscantest::MakeAxis(ultrasound, bscantest::kUltrasoundId, 100, CGScanUT::kUltrasoundAxisType);
    bscantest::MakeAxis(scanAxis, bscantest::kScanId, 400, bscantest::kScanAxisType);
    bscantest::MakeAxis(paletteAxis, bscantest::kPaletteId, 100, CGScanUT::kAmplitudePaletteAxisType);
    Make(ePlotcore_BScan, &ultrasound, &scanAxis, 40, 20);
    ASSERT_EQ(scan->SetUpdateState(ePlotcore_Update_Acquisition), kPlotcoreDone);
    ASSERT_EQ(scan->SetUltrasoundConverterFactorSecondToDisplayUnit(1e6), kPlotcoreDone);
    ASSERT_EQ(scan->SetDistanceFactor(1000), kPlotcoreDone);
    scan->SetViewportID(kPort);
    TakeDspMessages();
  }
  void ZoomRuler(CAxis& axis, double start, double range) {
    ASSERT_FALSE(PlotcoreFailed(axis.SetRulerLimits(start, range, false, false, false, 0)));
  }
};

TEST_F(BScanBoardTest, PlainSettingsKeepTheirLimits) {
  ASSERT_NO_FATAL_FAILURE(MakeFrozenBScan(4, 2, 1, 3, 8, 6));
  EXPECT_EQ(scan->GetMode(), ePlotcore_BScan_Mode_None);
  EXPECT_FALSE(scan->SetMode(ePlotcore_BScan_Mode_None));
  EXPECT_EQ(scan->GetMode(), ePlotcore_BScan_Mode_None);
  EXPECT_TRUE(scan->SetMode(static_cast<ePlotcore_BScan_Mode>(1)));
  EXPECT_TRUE(scan->SetMode(static_cast<ePlotcore_BScan_Mode>(1))) << "also when already set";
  EXPECT_EQ(scan->GetMode(), 1);

  EXPECT_EQ(scan->SetPRF(200), kPlotcoreDone);
  EXPECT_EQ(scan->GetPRF(), 120);
  EXPECT_EQ(scan->SetPRF(120), kPlotcoreUnchanged);

  EXPECT_EQ(scan->SetType(ePlotcore_BScan_None), kBadArgument);
  EXPECT_EQ(scan->SetType(ePlotcore_BScan), kPlotcoreUnchanged);
  EXPECT_EQ(scan->SetScanAxisPositioning(static_cast<EGdiAxisPositioning>(6)), kBadArgument);
  EXPECT_EQ(scan->SetScanAxisPositioning(static_cast<EGdiAxisPositioning>(5)), kPlotcoreDone);
  EXPECT_EQ(scan->SetEnvelope(1), 1);
  EXPECT_EQ(scan->SetEnvelope(1), 0);
  EXPECT_EQ(scan->SetDistanceFactor(0), kBadArgument);
  EXPECT_EQ(scan->SetNoDataColor(RGB(0xFF, 0, 0)), kPlotcoreDone);
  EXPECT_EQ(scan->GetColorTable()[0], 0xF800) << "red in 5:6:5";
  EXPECT_EQ(reports.Reports().size(), 3u) << "the three refusals";
}

TEST_F(BScanBoardTest, TheDScanCutsAcrossThePatchWithALinePerContext) {
  ASSERT_NO_FATAL_FAILURE(MakeFrozenDScan(10, 4, 3, 8, 24, 12));
  EXPECT_FALSE(scan->IsRotated()) << "the ultrasound path runs across";
  EXPECT_EQ(scan->GetCellsAlong(), 4u);
  EXPECT_EQ(scan->GetCellsAcross(), 10u);
  EXPECT_EQ(scan->GetLineQty(), 12u);
  // The index axis of 12 units over 12 lines.
  EXPECT_DOUBLE_EQ(scan->GetYResolution(), 1.0);
  EXPECT_EQ(scan->GetYLUTInfo().parameters.cellCount, 12u);
  EXPECT_EQ(scan->GetXLUTInfo().parameters.cellCount, 8u);
}

TEST_F(BScanBoardTest, TimePositioningSpansTheDataAreaAtTheLineRate) {
  processors = std::make_unique<sonoplottest::ArrayDataProcessors>(4, 1, std::vector<DWORD>{1}, std::vector<DWORD>{8});
  CAxis time;
  bscantest::MakeAxis(ultrasound, bscantest::kUltrasoundId, 8, CGScanUT::kUltrasoundAxisType);
  bscantest::MakeAxis(time, bscantest::kTimeId, 1, bscantest::kTimeAxisType);
  bscantest::MakeAxis(paletteAxis, bscantest::kPaletteId, 100, CGScanUT::kAmplitudePaletteAxisType);
  Make(ePlotcore_BScan, &ultrasound, &time, 40, 400);
  ASSERT_EQ(scan->SetPRF(50), kPlotcoreDone);
  double range = 0;
  ASSERT_EQ(time.GetAxisRange(range, 0), kPlotcoreDone);
  EXPECT_DOUBLE_EQ(range, 8.0) << "400 rows at 50 lines a second";
  scan.reset();
}

TEST_F(BScanLiveTest, TheScanRulerSpansWhatTheCompressionLetsTheAreaShow) {
  ASSERT_NO_FATAL_FAILURE(MakeLive());
  ASSERT_EQ(scan->SetPatchSize(400, 1), kPlotcoreDone);
  parentLog->Clear();
  ASSERT_EQ(scan->SetScanAxisPositioning(eGdiPositioningEncoder1), kPlotcoreDone);
  ASSERT_EQ(parentLog->Count(plotcore_msg::kZoomRequest), 1u);
  // 400 mm over 400 lines: 1 mm a line; the ruler spans 19 pixel steps of the 20 rows.
  const CGScan::SScanZoomInfo* zoom = reinterpret_cast<const CGScan::SScanZoomInfo*>(
      parentLog->Last(plotcore_msg::kZoomRequest).wParam);
  EXPECT_EQ(zoom->axis, CGScan::eYAxis);
  EXPECT_DOUBLE_EQ(zoom->value1, 0);
  EXPECT_DOUBLE_EQ(zoom->value2, 19.0);

  parentLog->Clear();
  ASSERT_EQ(scan->SetCompRatio(2.0, false), kPlotcoreDone);
  EXPECT_EQ(parentLog->Count(plotcore_msg::kZoomRequest), 1u) << "from 1.0: no reset";
  EXPECT_DOUBLE_EQ(zoom->value2, 38.0);
  parentLog->Clear();
  ASSERT_EQ(scan->SetCompRatio(3.0, false), kPlotcoreDone);
  EXPECT_EQ(parentLog->Count(plotcore_msg::kZoomRequest), 2u) << "reset to the origin, then the new area";
  EXPECT_DOUBLE_EQ(zoom->value2, 57.0);
  EXPECT_EQ(scan->SetCompRatio(3.0, false), kPlotcoreUnchanged);
  EXPECT_TRUE(reports.Reports().empty());
}

TEST_F(BScanLiveTest, ZoomsGoToTheDspInNanosecondsAndMillimetres) {
  ASSERT_NO_FATAL_FAILURE(MakeLive());
  // The definition the container sends for this view port, then the window's zooms.
  const TDspBScanDefine define{{0, 1, 2, 1}};
  DspUtBScanDefine(kPort, kPort, &define);
  std::vector<uint32_t> defined(26, 0);
  defined[0] = kPort;
  defined[1] = kPort;
  defined[2] = 0;
  defined[3] = 1;
  defined[4] = 2;
  defined[5] = 1;
  ZoomRuler(ultrasound, 10, 20);
  ZoomRuler(scanAxis, 150, 100);
  ASSERT_EQ(scan->SendZoomToDSP(), kPlotcoreDone);
  const std::vector<Message> sent = TakeDspMessages();
  ASSERT_EQ(sent.size(), 3u);
  EXPECT_EQ(sent[0].first, 0x206u);
  EXPECT_EQ(std::vector<uint32_t>(sent[0].second.begin(), sent[0].second.begin() + 6),
            (std::vector<uint32_t>{kPort, kPort, 0, 1, 2, 1}));
  // 150..250 display units at 1000 a metre; 10 us from the origin for 20 us, each plus a half.
  EXPECT_EQ(sent[1], Zoom(kScanZoom, {kPort, kPort, 1, 150, 250}));
  EXPECT_EQ(sent[2], Zoom(kUltrasoundZoom, {kPort, kPort, 1, 10000, 30001}));

  // Not zoomed: the whole axis, start and end 0.
  ZoomRuler(scanAxis, 0, 400);
  ASSERT_EQ(scan->SendZoomToDSP(), kPlotcoreDone);
  const std::vector<Message> whole = TakeDspMessages();
  ASSERT_EQ(whole.size(), 2u);
  EXPECT_EQ(whole[0], Zoom(kScanZoom, {kPort, kPort, 0, 0, 0}));

  // A held zoom lock, another view port or a frozen scan sends nothing.
  scan->SetDSPZoomState(false);
  EXPECT_EQ(scan->SendZoomToDSP(), kPlotcoreUnchanged);
  scan->SetDSPZoomState(true);
  scan->SetViewportID(0xFFFFFFFF);
  EXPECT_EQ(scan->SendZoomToDSP(), kPlotcoreUnchanged);
  EXPECT_TRUE(TakeDspMessages().empty());
  EXPECT_TRUE(reports.Reports().empty());
}

TEST_F(BScanLiveTest, ARulerChangeWhileLiveSendsTheZoomOnce) {
  ASSERT_NO_FATAL_FAILURE(MakeLive());
  ZoomRuler(ultrasound, 25, 50);
  ASSERT_EQ(scan->UpdateXRulerZoombar(8, 0), kPlotcoreDone);
  const std::vector<Message> sent = TakeDspMessages();
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[1], Zoom(kUltrasoundZoom, {kPort, kPort, 1, 25000, 75001}));
  // The scan ruler changes only reach the DSP on an encoder.
  ASSERT_EQ(scan->UpdateYRulerZoombar(8, 0), kPlotcoreDone);
  EXPECT_TRUE(TakeDspMessages().empty());
  ASSERT_EQ(scan->SetScanAxisPositioning(eGdiPositioningEncoder2), kPlotcoreDone);
  ASSERT_EQ(scan->UpdateYRulerZoombar(8, 0), kPlotcoreDone);
  EXPECT_EQ(TakeDspMessages().size(), 2u);
}

TEST_F(BScanLiveTest, ValuesOutsideTheDspRangeAreHeldAndAnEmptyWindowIsNotZoomed) {
  ASSERT_NO_FATAL_FAILURE(MakeLive());
  ZoomRuler(ultrasound, 10, 20);
  // 5 display units a second: 2e9 ns from the origin for 4e9 ns, past the DSP's 32 bits.
  ASSERT_EQ(scan->SetUltrasoundConverterFactorSecondToDisplayUnit(5), kPlotcoreDone);
  double start = 0, end = 0;
  ASSERT_EQ(scan->GetDSPUSoundZoomValues(scan->GetRuler(CGScan::eXAxis, 0), start, end), kPlotcoreDone);
  EXPECT_DOUBLE_EQ(start, 2e9 + 0.5);
  EXPECT_DOUBLE_EQ(end, 6e9 + 1);
  ASSERT_EQ(scan->SendZoomToDSP(), kPlotcoreDone);
  std::vector<Message> sent = TakeDspMessages();
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[1], Zoom(kUltrasoundZoom, {kPort, kPort, 1, 2000000000, 0xFFFFFFFF})) << "the end held";
  EXPECT_FALSE(reports.Reports().empty());

  // One display unit a second: both ends beyond 32 bits, held on one value, an empty window.
  ASSERT_EQ(scan->SetUltrasoundConverterFactorSecondToDisplayUnit(1), kPlotcoreDone);
  ASSERT_EQ(scan->SendZoomToDSP(), kPlotcoreDone);
  sent = TakeDspMessages();
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[1], Zoom(kUltrasoundZoom, {kPort, kPort, 0, 0, 0}));
}

TEST_F(BScanLiveTest, LiveOnAnEncoderThePatchCursorAndZoomOnObjectGoAway) {
  ASSERT_NO_FATAL_FAILURE(MakeLive());
  const auto shown = [&](int cursor) { return scan->GetCursor(cursor) && scan->GetCursor(cursor)->IsVisible(); };
  ASSERT_EQ(scan->SetScanAxisPositioning(eGdiPositioningEncoder1), kPlotcoreDone);
  ASSERT_EQ(scan->UpdateDataCursorVisibleState(), kPlotcoreDone);
  EXPECT_FALSE(shown(5)) << "the scan axis's data cursor";
  EXPECT_FALSE(scan->IsZoomTypeSupported(eZoomCentredOnObject));
  // Frozen, with the scan axis across: both come back.
  ASSERT_EQ(scan->SetUpdateState(ePlotcore_Update_Analysis), kPlotcoreDone);
  ASSERT_EQ(scan->UpdateDataCursorVisibleState(), kPlotcoreDone);
  EXPECT_TRUE(shown(5));
  EXPECT_TRUE(scan->IsZoomTypeSupported(eZoomCentredOnObject));
  ASSERT_EQ(scan->SetCurrentZoomType(eZoomCentredOnObject), kPlotcoreDone);
  // Live again: the zoom type falls back to start and end.
  ASSERT_EQ(scan->SetUpdateState(ePlotcore_Update_Acquisition), kPlotcoreDone);
  EXPECT_EQ(scan->GetCurrentZoomType(), eZoomStartEnd);
  EXPECT_FALSE(scan->IsZoomTypeSupported(eZoomCentredOnObject));
}

TEST_F(BScanLiveTest, TheBScanTellsItsParentItsNewGroup) {
  ASSERT_NO_FATAL_FAILURE(MakeLive());
  parentLog->Clear();
  ASSERT_FALSE(PlotcoreFailed(scan->SetCurrentGroup(1)));
  ASSERT_EQ(parentLog->Count(CGBScan::kBScanGroupChanged), 1u);
  EXPECT_EQ(parentLog->Last(CGBScan::kBScanGroupChanged).wParam, 1u);
  EXPECT_EQ(scan->SetCurrentGroup(1), kPlotcoreUnchanged);
  EXPECT_EQ(parentLog->Count(CGBScan::kBScanGroupChanged), 1u);
}

}  // namespace
