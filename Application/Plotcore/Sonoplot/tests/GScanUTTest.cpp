// The ultrasound scan base on the screen: gates made from the axis types and marked on the zoom
// bars, their visibility rules, mouse editing through injected mouse messages (grab order,
// handle swap, Shift, the axes written and the owner told), the zoom on a gate, the skip lines,
// the data cursors, and the palette lookup tables with their worked examples.
#include "Application/Plotcore/Sonoplot/GScanUT.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <vector>

#include "Application/Plotcore/AxisContainer.h"
#include "Application/Plotcore/GCursorObj.h"
#include "Application/Plotcore/Sonoplot/GGateObj.h"
#include "Application/Plotcore/Sonoplot/GRulerZoombarUT.h"
#include "Application/Plotcore/Sonoplot/GSkipIndicator.h"
#include "Application/Plotcore/Sonoplot/tests/UltrasoundScanTestSupport.h"
#include "Application/Plotcore/tests/PlotcoreTestSupport.h"
#include "Application/Signalworks/CAScanDataProcessorUltrasound.h"

namespace scanuttest {

using plotcoretest::GraphicWindowTest;
using Gates = CCScanDataProcessorUltrasound;

constexpr uint32_t kUltrasoundId = 3010;
constexpr uint32_t kAmplitudeId = 3000;
constexpr uint32_t kScanId = 3008;
constexpr uint32_t kIndexId = 3004;
constexpr uint32_t kPaletteId = 3005;
// Neither type carries gate values, so two such axes give a scan without gates. Both types do ask
// for a data cursor on position 5.
constexpr int32_t kScanAxisType = 13;
constexpr int32_t kIndexAxisType = 7;
// A data area of 101 x 51 with a ruler each side, the title and the palette.
constexpr RECT kScanPlace{10, 10, 10 + 20 + 101 + 30, 10 + 20 + 51 + 20};

class GScanUTTest : public GraphicWindowTest {
 protected:
  void SetUp() override {
    GraphicWindowTest::SetUp();
    // The scans container stand-in, a child of the owner view (the fixture's parent).
    ASSERT_TRUE(m_container.CreateEx(0, nullptr, u"", WS_CHILD | WS_VISIBLE, 0, 0, 400, 300, m_parent.m_hWnd,
                                     nullptr));
    // Two logs are needed because the messages go to different windows: the container hears a gate
    // grabbed and a zoom requested, the owner view hears a gate released.
    m_containerLog = m_driver.Record(m_container.m_hWnd);
    sonoplottest::MakeScanAxis(ultrasound, kUltrasoundId, 100, CGScanUT::kUltrasoundAxisType, 11);
    sonoplottest::MakeScanAxis(amplitude, kAmplitudeId, 50, CGScanUT::kAmplitudeAxisType, 8);
    sonoplottest::MakeScanAxis(scanAxis, kScanId, 50, kScanAxisType, 6);
    sonoplottest::MakeScanAxis(indexAxis, kIndexId, 100, kIndexAxisType, 6);
    sonoplottest::MakeScanAxis(palette, kPaletteId, 100, CGScanUT::kAmplitudePaletteAxisType, 6);
    // The processor and the axes are ready before Make, which hands their addresses to the scan.
    processor.SetDataPercentLimit(100);
  }
  void TearDown() override {
    // The scan's window is a child of the container, so it goes first.
    scan.reset();
    m_container.DestroyWindow();
  }
  // May be called again within a test. The assignment destroys the previous scan before Create
  // runs, so the place and the window id 50 are free again. Callers wrap it in
  // ASSERT_NO_FATAL_FAILURE, since a failed ASSERT in here ends only this function.
  void Make(CAxis& x, CAxis& y) {
    scan = std::make_unique<sonoplottest::CTestScanUT>(201000, &x, &y, &palette, nullptr, &processor);
    ASSERT_EQ(scan->Create(kScanPlace, &m_container, 50, CGWndObject::eDeviceContextWindow, &m_manager),
              kPlotcoreDone);
    scan->SetActive(true);
    scan->SizeChanged();
    m_driver.PumpUntilIdle();
  }
  // Writes to the axis in group 0 without telling the scan. A test that then looks at the gates'
  // places calls UpdateToolsPos first.
  void Put(CAxis& axis, uint32_t index, double value) {
    ASSERT_FALSE(PlotcoreFailed(axis.SetPos(index, value, false, false, 0)));
  }
  double At(CAxis& axis, uint32_t index) {
    PLOTCORE_STATUS status = 0;
    return axis.GetPos(index, status, 0);
  }
  // A point of the data area, in screen coordinates.
  POINT OnScreen(LONG x, LONG y) const {
    // The data rectangle is relative to the scan, whose place is relative to the container. The
    // container sits at 0,0 of its parent, so adding the two gives the screen point. On the 0 to
    // 100 ultrasound axis, x is also the axis value.
    const RECT data = scan->GetClientDataRect();
    return POINT{kScanPlace.left + data.left + x, kScanPlace.top + data.top + y};
  }
  CGRulerZoombarUT* Bar(CGScan::eGraphicalAxisIndex index) const {
    // The cast gives null for a bar of another class, and the tests use the result without a
    // check.
    return dynamic_cast<CGRulerZoombarUT*>(scan->GetRulerZoombar(index, 0));
  }
  // Call this only while GatesExist holds, since GetGate returns null once the gates are deleted.
  CGGateObj& Gate(int gate) const { return *scan->GetGate(static_cast<Gates::eGate>(gate)); }

  CWnd m_container;
  std::shared_ptr<platform::MessageLog> m_containerLog;
  CAxis ultrasound, amplitude, scanAxis, indexAxis, palette;
  CAScanDataProcessorUltrasound processor;
  std::unique_ptr<sonoplottest::CTestScanUT> scan;
};

TEST_F(GScanUTTest, TheAxisTypesDecideTheGatesPartsAndOrientation) {
  // The parts are a bit mask: 7 is start, end and level, 3 is start and end without a level. The
  // last two flags tell which bar holds the gates.
  struct Case {
    const char* name;
    CAxis* x;
    CAxis* y;
    uint8_t parts;
    ePlotcore_Orientation orientation;
    bool xBarMarks, yBarMarks;
  };
  const Case cases[] = {
      {"A-scan: ultrasound across, amplitude up", &ultrasound, &amplitude, 7, ePlotcore_Horizontal, true, true},
      {"B-scan: scan across, ultrasound down", &scanAxis, &ultrasound, 3, ePlotcore_Vertical, false, true},
      {"turned A-scan: amplitude across", &amplitude, &ultrasound, 7, ePlotcore_Vertical, true, true},
  };
  // Each case builds a new scan on the same axes, so nothing carries over from the one before.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_NO_FATAL_FAILURE(Make(*c.x, *c.y));
    ASSERT_TRUE(scan->GatesExist());
    for (int g = 0; g < 3; ++g) {
      CGGateObj& gate = Gate(g);
      EXPECT_EQ(gate.GetPartsMask(), c.parts);
      EXPECT_EQ(gate.GetOrientation(), c.orientation);
      EXPECT_EQ(gate.GetGateIndex(), g);
      EXPECT_EQ(gate.GetPenStyle(), CCompatiblePen::eDashed);
      EXPECT_TRUE(gate.IsOnBkgnd());
      EXPECT_FALSE(gate.IsVisible()) << "no gate asked for yet";
      if (c.parts & CGGateObj::kStartPart) {
        EXPECT_EQ(gate.GetStartIndex(), 5 + 2 * g);
        EXPECT_EQ(gate.GetEndIndex(), 6 + 2 * g);
      }
      if (c.parts & CGGateObj::kLevelPart) {
        // Levels lie side by side on the amplitude axis, at 5, 6 and 7 for I, A and B.
        EXPECT_EQ(gate.GetLevelIndex(), 5 + g);
      }
    }
    EXPECT_EQ(Bar(CGScan::eXAxis)->IsGatesInZoombar(), c.xBarMarks);
    EXPECT_EQ(Bar(CGScan::eYAxis)->IsGatesInZoombar(), c.yBarMarks);
    // A bar whose axis carries no gate values keeps its indexes at 0, as the X bar of the B-scan
    // shows.
    EXPECT_EQ(Bar(CGScan::eXAxis)->GetGateAxisValueIndex(CGRulerZoombarUT::eGateBEnd), c.xBarMarks ? 10u : 0u);
  }
  ASSERT_NO_FATAL_FAILURE(Make(scanAxis, indexAxis));
  EXPECT_FALSE(scan->GatesExist()) << "neither axis shows gate values";
  // With no gates to act on, the call answers unchanged and not an error.
  EXPECT_EQ(scan->ShowGate(Gates::eGateA, true), kPlotcoreUnchanged);
}

TEST_F(GScanUTTest, AnAxisChangeDeletesTheGatesAndMakesThemAgainWithTheRequestsKept) {
  // One axis with gate values is enough. Replacing it below therefore leaves the scan with none.
  ASSERT_NO_FATAL_FAILURE(Make(ultrasound, scanAxis));
  ASSERT_TRUE(scan->GatesExist());
  ASSERT_EQ(scan->ShowGate(Gates::eGateA, true), kPlotcoreDone);
  EXPECT_TRUE(Gate(1).IsVisible());
  EXPECT_TRUE(Bar(CGScan::eXAxis)->IsGateVisible(Gates::eGateA));

  // The new X axis is an index axis and Y is a scan axis, so the gates go, and the bars must let
  // go of their pointers as well.
  ASSERT_EQ(scan->SetAxis(CGScan::eXAxis, &indexAxis, 0, true), kPlotcoreDone);
  EXPECT_FALSE(scan->GatesExist());
  EXPECT_EQ(scan->GetGate(Gates::eGateA), nullptr);
  EXPECT_FALSE(Bar(CGScan::eXAxis)->IsGatesInZoombar()) << "the bars hold no gates any more";
  EXPECT_FALSE(Bar(CGScan::eYAxis)->IsGatesInZoombar());

  ASSERT_EQ(scan->SetAxis(CGScan::eXAxis, &ultrasound, 0, true), kPlotcoreDone);
  ASSERT_TRUE(scan->GatesExist());
  // The request is kept by the scan and not by the gate objects, so the new gate A comes up
  // visible while gate I, which nobody asked for, stays hidden.
  EXPECT_TRUE(scan->IsGateVisible(Gates::eGateA)) << "the request outlives the gates";
  EXPECT_TRUE(Gate(1).IsVisible());
  EXPECT_FALSE(Gate(0).IsVisible());
  EXPECT_TRUE(Bar(CGScan::eXAxis)->IsGatesInZoombar());
  EXPECT_TRUE(Bar(CGScan::eXAxis)->IsGateVisible(Gates::eGateA));
}

TEST_F(GScanUTTest, EditionModeEditedGateSynchroAndReferencesCorrectTheRequests) {
  ASSERT_NO_FATAL_FAILURE(Make(ultrasound, amplitude));
  for (int g = 0; g < 3; ++g) ASSERT_EQ(scan->ShowGate(static_cast<Gates::eGate>(g), g != 2), kPlotcoreDone);
  // Reads the three flags for the scan or for the zoom bars. On the scan side it also checks that
  // each gate object agrees with the flag, so a rule that changes the answer but not the drawing
  // is caught.
  auto shown = [&](bool scanSide) {
    std::array<bool, 3> flags{};
    for (int g = 0; g < 3; ++g) {
      const auto gate = static_cast<Gates::eGate>(g);
      flags[g] = scanSide ? scan->IsGateShownOnScan(gate) : scan->IsGateShownOnZoombars(gate);
      if (scanSide) {
        EXPECT_EQ(Gate(g).IsVisible(), flags[g]) << "gate " << g;
      }
    }
    return flags;
  };
  using Flags = std::array<bool, 3>;
  EXPECT_EQ(shown(true), (Flags{true, true, false}));
  // Hiding gate B takes it off the scan but leaves its marks on the zoom bars.
  EXPECT_EQ(shown(false), (Flags{true, true, true}));

  // The hidden mode overrides the requests on both sides without erasing them: the old flags count
  // again once the mode is set back.
  ASSERT_EQ(scan->SetGateEditionMode(CGScanUT::eGatesHidden), kPlotcoreDone);
  EXPECT_EQ(shown(true), (Flags{false, false, false}));
  EXPECT_EQ(shown(false), (Flags{false, false, false}));
  EXPECT_FALSE(Bar(CGScan::eXAxis)->IsGateVisible(Gates::eGateI));
  ASSERT_EQ(scan->SetGateEditionMode(CGScanUT::eGatesFollowVisibility), kPlotcoreDone);

  // Gate B, hidden by the user, shows while it is edited.
  ASSERT_EQ(scan->ShowTempGate(Gates::eGateB, true, false), kPlotcoreDone);
  // The temporary request above makes B the gate in edition. Ending it brings back the user's
  // choice, hidden, and puts the gate back on the background.
  EXPECT_EQ(scan->GetGateInEdition(), Gates::eGateB);
  EXPECT_EQ(shown(true), (Flags{true, true, true}));
  EXPECT_FALSE(Gate(2).IsOnBkgnd()) << "the edited gate is drawn on every paint";
  EXPECT_EQ(scan->ShowTempGate(Gates::eGateB, true, false), kPlotcoreUnchanged);
  ASSERT_EQ(scan->ShowTempGate(Gates::eGateB, false, false), kPlotcoreDone);
  EXPECT_EQ(shown(true), (Flags{true, true, false}));
  EXPECT_TRUE(Gate(2).IsOnBkgnd());

  // Gate A synchronised on gate I: neither shown nor grabbable.
  const Gates::SReferenceSource onGateI{1, Gates::eGateI, Gates::ePeak};
  ASSERT_EQ(scan->SetGateRef(Gates::eGateA, onGateI), kPlotcoreDone);
  EXPECT_EQ(scan->SetGateRef(Gates::eGateA, onGateI), kPlotcoreUnchanged);
  // Gate A drops out on both sides. Gate B is as before: off the scan, on the bars.
  EXPECT_EQ(shown(true), (Flags{true, false, false}));
  EXPECT_EQ(shown(false), (Flags{true, false, true}));

  // A-scan synchronisation on gate I: gate I leaves the zoom bars, synchronised gates show.
  ASSERT_EQ(scan->SetAScanSynchro(eGdiAScanSynchroGateI), kPlotcoreDone);
  EXPECT_EQ(shown(true), (Flags{true, true, false}));
  EXPECT_EQ(shown(false), (Flags{false, true, true}));
  EXPECT_FALSE(Bar(CGScan::eXAxis)->IsGateVisible(Gates::eGateI));

  // Gates are numbered 0 to 2, so 3 is the first bad one. The setter refuses it, while the
  // question after it still gets an answer.
  EXPECT_EQ(scan->ShowGate(static_cast<Gates::eGate>(3), true), kPlotcoreBadArgument);
  EXPECT_TRUE(scan->IsGateVisible(static_cast<Gates::eGate>(3))) << "a bad gate answers true";
  EXPECT_EQ(scan->SetGateEditionMode(static_cast<CGScanUT::eGateEditionMode>(2)), kPlotcoreBadArgument);
}

TEST_F(GScanUTTest, TheMouseGrabsGateIBeforeAAndDragsWithSwapAndShift) {
  ASSERT_NO_FATAL_FAILURE(Make(ultrasound, amplitude));
  // Gate I 20..40 and gate A 30..60 overlap at level 25; gate B far off.
  Put(ultrasound, 5, 20);
  Put(ultrasound, 6, 40);
  Put(ultrasound, 7, 30);
  Put(ultrasound, 8, 60);
  Put(ultrasound, 9, 80);
  Put(ultrasound, 10, 90);
  for (uint32_t i = 5; i <= 7; ++i) Put(amplitude, i, 25);
  // The values were put straight on the axes, so the gate rectangles read below would be out of
  // date without this.
  ASSERT_EQ(scan->UpdateToolsPos(), kPlotcoreDone);
  for (int g = 0; g < 3; ++g) ASSERT_EQ(scan->ShowGate(static_cast<Gates::eGate>(g), true), kPlotcoreDone);
  // With one unit a pixel, gate A's rectangle starts 10 columns after gate I's, as 30 lies 10
  // after 20. Equal levels give equal bottoms, so one row hits both bodies.
  const RECT i = Gate(0).GetGateRect();
  const RECT a = Gate(1).GetGateRect();
  ASSERT_EQ(a.left - i.left, 10) << "one unit a pixel";
  ASSERT_EQ(i.bottom, a.bottom);

  // On the body where both gates lie: gate I is grabbed and the container hears 4045 (gate 0).
  const LONG row = (i.top + i.bottom) / 2 - scan->GetClientDataRect().top;
  // Column 35 lies inside both 20..40 and 30..60 and is clear of the handles at 30 and 40.
  const LONG inBoth = 35;
  m_driver.ButtonDown(OnScreen(inBoth, row));
  m_driver.PumpUntilIdle();
  ASSERT_EQ(scan->GetGrabbedGate(), &Gate(0));
  EXPECT_EQ(Gate(0).GetGrabbedPart(), ePlotcore_Is_Under_Body);
  ASSERT_EQ(m_containerLog->Count(CGScanUT::kGateGrabbedMessage), 1u);
  EXPECT_EQ(m_containerLog->Last(CGScanUT::kGateGrabbedMessage).wParam, 0u);
  EXPECT_EQ(m_containerLog->Last(CGScanUT::kGateGrabbedMessage).lParam, 0);
  // Pressing and letting go on one spot already moves the gate: its width of 20 is kept and
  // centred on 35, which gives 25..45.
  m_driver.ButtonUp(OnScreen(inBoth, row));
  m_driver.PumpUntilIdle();
  EXPECT_EQ(scan->GetGrabbedGate(), nullptr);
  EXPECT_DOUBLE_EQ(At(ultrasound, 5), 25) << "a body dragged is centred on the point";
  EXPECT_DOUBLE_EQ(At(ultrasound, 6), 45);
  ASSERT_EQ(m_parentLog->Count(CGScanUT::kGateReleasedMessage), 1u) << "the owner view hears the release";
  EXPECT_EQ(m_parentLog->Last(CGScanUT::kGateReleasedMessage).wParam, 0u);

  // Gate B's start dragged past its end (80 -> 95): the gate becomes 90..95 and the axis
  // positions 9 and 10 are written on release.
  // The window takes two presses within the double-click time for a double click.
  m_driver.Advance(1000);
  // Column 80 is gate B's start, clear of gate A, which ends at 60. The second move takes the
  // handle past the end at 90, where start and end change roles. Position 9 keeps the lower value.
  m_driver.ButtonDown(OnScreen(80, row));
  m_driver.MoveTo(OnScreen(88, row));
  m_driver.MoveTo(OnScreen(95, row));
  m_driver.ButtonUp(OnScreen(95, row));
  m_driver.PumpUntilIdle();
  EXPECT_DOUBLE_EQ(At(ultrasound, 9), 90);
  EXPECT_DOUBLE_EQ(At(ultrasound, 10), 95);
  // wParam carries the gate number, here 2 for gate B.
  EXPECT_EQ(m_parentLog->Last(CGScanUT::kGateReleasedMessage).wParam, 2u);

  m_driver.Advance(1000);
  // With Shift the end handle of gate A carries the whole gate: 30..60 becomes 40..70.
  m_driver.KeyDown(VK_SHIFT);
  // The handle is taken at 60 and let go at 70, so both ends move by 10. The button is released 5
  // columns after the last move, so the release point itself has to count.
  m_driver.ButtonDown(OnScreen(60, row));
  m_driver.MoveTo(OnScreen(65, row));
  m_driver.ButtonUp(OnScreen(70, row));
  m_driver.KeyUp(VK_SHIFT);
  m_driver.PumpUntilIdle();
  EXPECT_DOUBLE_EQ(At(ultrasound, 7), 40);
  EXPECT_DOUBLE_EQ(At(ultrasound, 8), 70);

  m_driver.Advance(1000);
  // A gate synchronised on another cannot be grabbed: the press falls through to the mouse zoom.
  ASSERT_EQ(scan->SetGateRef(Gates::eGateB, Gates::SReferenceSource{1, Gates::eGateA, Gates::ePeak}), kPlotcoreDone);
  // Gate B now covers 90..95, so the press falls on its body and only the reference keeps it from
  // being grabbed.
  m_driver.ButtonDown(OnScreen(92, row));
  m_driver.PumpUntilIdle();
  EXPECT_EQ(scan->GetGrabbedGate(), nullptr);
  EXPECT_TRUE(scan->IsZoomTracking());
  m_driver.ButtonUp(OnScreen(92, row));
  m_driver.PumpUntilIdle();
  // The three grabs are those of gates I, B and A; the refused press sent nothing.
  EXPECT_EQ(m_containerLog->Count(CGScanUT::kGateGrabbedMessage), 3u);
}

TEST_F(GScanUTTest, ZoomOnGateBAsksForItsStartAndEndAndKeepsTheZoomType) {
  ASSERT_NO_FATAL_FAILURE(Make(ultrasound, amplitude));
  Put(ultrasound, 9, 62.5);
  Put(ultrasound, 10, 81);
  ASSERT_EQ(scan->SetCurrentZoomType(eZoomStartRange), kPlotcoreDone);
  // The log is emptied after the first zoom type is set, so the count belongs to the next call
  // alone.
  m_containerLog->Clear();
  // This type acts once: it sends a zoom request and leaves the current type as it was. Nothing
  // updated the gates after the two positions were written, yet the request has to carry them.
  ASSERT_EQ(scan->SetCurrentZoomType(eZoomStartEndOnceAgain), kPlotcoreDone);
  EXPECT_EQ(scan->GetCurrentZoomType(), eZoomStartRange);
  ASSERT_EQ(m_containerLog->Count(plotcore_msg::kZoomRequest), 1u);
  // wParam is a pointer to the request, read here after the message was handled. The structure
  // must therefore outlive the send.
  const auto* zoom =
      reinterpret_cast<const CGScan::SScanZoomInfo*>(m_containerLog->Last(plotcore_msg::kZoomRequest).wParam);
  ASSERT_NE(zoom, nullptr);
  EXPECT_EQ(zoom->windowId, 50u);
  EXPECT_EQ(zoom->axis, CGScan::eXAxis);
  EXPECT_DOUBLE_EQ(zoom->value1, 62.5);
  EXPECT_DOUBLE_EQ(zoom->value2, 81);
  ASSERT_EQ(scan->SetCurrentZoomType(eZoomCentreRange), kPlotcoreDone);
  EXPECT_EQ(m_containerLog->Count(plotcore_msg::kZoomRequest), 1u) << "other types ask for nothing";
}

TEST_F(GScanUTTest, SkipLinesFollowTheSpecimenLengthFromTheAxisOrigin) {
  ASSERT_NO_FATAL_FAILURE(Make(ultrasound, amplitude));
  CGSkipIndicator* skip = scan->GetSkipIndicator(0);
  ASSERT_NE(skip, nullptr) << "the ultrasound axis 3010 is skip 0";
  EXPECT_EQ(scan->GetSkipIndicator(1), nullptr);
  EXPECT_EQ(skip->GetRuler(), scan->GetRulerZoombar(CGScan::eXAxis, 0));
  EXPECT_FALSE(skip->IsVisible());
  // The variable starts at the opposite of the expected answer, so the check fails if the call
  // leaves it untouched. The text position below starts at another corner for the same reason.
  bool visible = true;
  ASSERT_EQ(scan->IsSkipVisible(kUltrasoundId, visible), kPlotcoreDone);
  EXPECT_FALSE(visible);
  ASSERT_EQ(scan->ShowSkip(kUltrasoundId, true), kPlotcoreDone);
  ASSERT_EQ(scan->IsSkipVisible(kUltrasoundId, visible), kPlotcoreDone);
  EXPECT_TRUE(visible);
  EXPECT_EQ(scan->ShowSkip(kAmplitudeId, true), kPlotcoreUnchanged) << "no skip lines on an amplitude axis";

  ASSERT_EQ(scan->SetSpecimenLength(30), kPlotcoreDone);
  // A difference of 4e-10 counts as no change, which keeps rounding noise from moving the lines.
  EXPECT_EQ(scan->SetSpecimenLength(30 + 4e-10), kPlotcoreUnchanged);
  EXPECT_DOUBLE_EQ(skip->GetSpacing(), 30);
  // The axis now starts at 10: lines still count from the axis origin, at 30, 60 and 90.
  ASSERT_FALSE(PlotcoreFailed(ultrasound.SetAxisLimits(10, 100, false, false, false, 0)));
  ASSERT_FALSE(PlotcoreFailed(ultrasound.SetRulerLimits(10, 100, false, false, false, 0)));
  ASSERT_EQ(scan->UpdateSkipsPos(kUltrasoundId), kPlotcoreDone);
  // The offset is the axis origin seen from the axis start, 0 - 10. The axis now runs from 10 to
  // 110, so the lines at 30, 60 and 90 fit and the next one, at 120, does not.
  EXPECT_DOUBLE_EQ(skip->GetStartOffset(), -10);
  EXPECT_DOUBLE_EQ(skip->GetFirstVisiblePosition(), 30);
  EXPECT_DOUBLE_EQ(skip->GetLastVisiblePosition(), 90);
  EXPECT_EQ(skip->GetMaximumQuantityOfLine(), 32u);
  bool textShown = false;
  ASSERT_EQ(skip->IsTextVisible(CGSkipIndicator::eText1, textShown), kPlotcoreDone);
  EXPECT_TRUE(textShown);
  CGSkipIndicator::eTextPosition place = CGSkipIndicator::eAboveLeft;
  ASSERT_EQ(skip->GetTextPosition(CGSkipIndicator::eText1, place), kPlotcoreDone);
  EXPECT_EQ(place, CGSkipIndicator::eAboveRight) << "a horizontal ruler";
  ASSERT_EQ(skip->GetTextPosition(CGSkipIndicator::eText0, place), kPlotcoreDone);
  EXPECT_EQ(place, CGSkipIndicator::eBelowRight);
  // An index with no skip line of its own is passed over without an error.
  EXPECT_EQ(scan->ApplySkipSpecificInitialisation(scan->GetRulerZoombar(CGScan::eXAxis, 0), 2), kPlotcoreUnchanged);

  // The ultrasound axis moved to Y: its skip lines go with it and the X side has none.
  ASSERT_EQ(scan->SetAxis(CGScan::eXAxis, &scanAxis, 0, true), kPlotcoreDone);
  // The X side was given the scan axis first, so the ultrasound axis is never on both sides at
  // once.
  ASSERT_EQ(scan->SetAxis(CGScan::eYAxis, &ultrasound, 0, true), kPlotcoreDone);
  ASSERT_NE(scan->GetSkipIndicator(0), nullptr);
  EXPECT_EQ(scan->GetSkipIndicator(0)->GetRuler(), scan->GetRulerZoombar(CGScan::eYAxis, 0));
  ASSERT_EQ(scan->GetSkipIndicator(0)->GetTextPosition(CGSkipIndicator::eText0, place), kPlotcoreDone);
  EXPECT_EQ(place, CGSkipIndicator::eBelowLeft) << "a vertical ruler";
  // The gates follow the new roles: start and end along the vertical ultrasound axis.
  ASSERT_TRUE(scan->GatesExist());
  // The amplitude axis has left the scan, so the level part goes and start and end remain.
  EXPECT_EQ(Gate(0).GetPartsMask(), 3);
  EXPECT_EQ(Gate(0).GetOrientation(), ePlotcore_Vertical);
  EXPECT_TRUE(m_reports.Reports().empty()) << "no gate reads a position its axis lacks";
}

TEST_F(GScanUTTest, AngleVpaIndexAndScanAxesNeedADataCursorOnPositionFive) {
  ASSERT_NO_FATAL_FAILURE(Make(scanAxis, ultrasound));
  // The answer is the position index the cursor reads; 0xFFFFFFFF means that the axis needs no
  // data cursor.
  EXPECT_EQ(scan->IsDataCursorNeeded(CGScan::eXAxis), 5u);
  EXPECT_EQ(scan->IsDataCursorNeeded(CGScan::eYAxis), 0xFFFFFFFFu);
  ASSERT_NE(scan->GetCursor(ePlotcore_Cursor_X_Data), nullptr);
  EXPECT_EQ(scan->GetCursor(ePlotcore_Cursor_X_Data)->GetPosIndex(), 5u);
  EXPECT_EQ(scan->GetCursor(ePlotcore_Cursor_Y_Data), nullptr);
  // Another axis of a type that needs a cursor takes the X side, so the cursor must be there again
  // after the change.
  ASSERT_EQ(scan->SetAxis(CGScan::eXAxis, &indexAxis, 0, true), kPlotcoreDone);
  EXPECT_EQ(scan->GetZoomCenterObjectIndex(CGScan::eXAxis), 5u) << "a zoom on object centres on the data cursor";
  // The Y axis has no data cursor, so its zoom centre falls back to position 2.
  EXPECT_EQ(scan->GetZoomCenterObjectIndex(CGScan::eYAxis), 2u);
  ASSERT_NE(scan->GetCursor(ePlotcore_Cursor_X_Data), nullptr);
}

TEST_F(GScanUTTest, SettersAnswerUnchangedAndRefuseBadValues) {
  ASSERT_NO_FATAL_FAILURE(Make(ultrasound, amplitude));
  // Unchanged on a first call shows the value a new scan starts with: sectorial here, not
  // rectified and a factor of 1 below.
  EXPECT_EQ(scan->SetScanningMode(ePlotcore_UT_Sectorial), kPlotcoreUnchanged);
  EXPECT_EQ(scan->SetScanningMode(ePlotcore_UT_No_Scanning_Mode), kPlotcoreBadArgument);
  ASSERT_EQ(scan->SetScanningMode(ePlotcore_UT_Custom), kPlotcoreDone);
  EXPECT_EQ(scan->SetDataRectified(false), kPlotcoreUnchanged);
  ASSERT_EQ(scan->SetDataRectified(true), kPlotcoreDone);
  // The factor starts at 1, and a difference of 4e-10 counts as equal.
  EXPECT_EQ(scan->SetUltrasoundConverterFactorSecondToDisplayUnit(1 + 4e-10), kPlotcoreUnchanged);
  ASSERT_EQ(scan->SetUltrasoundConverterFactorSecondToDisplayUnit(2960), kPlotcoreDone);
  EXPECT_DOUBLE_EQ(scan->GetUltrasoundConverterFactorSecondToDisplayUnit(), 2960);
  EXPECT_EQ(scan->SetZeroAngleUltrasoundConverterFactorSecondToDisplayUnit(1), kPlotcoreUnchanged);
  const double angles[2] = {40, 50};
  ASSERT_EQ(scan->SetContextAngles(angles, 45), kPlotcoreDone);
  // This compares addresses, not values: the scan hands back the caller's own array. The array has
  // to stay alive for as long as the scan may read it.
  EXPECT_EQ(scan->GetContextAngles(), angles);
  ASSERT_EQ(scan->SetGateMouseGrabTolerance(6), kPlotcoreDone);
  // The setting is made on the scan and read from a gate, which shows that it is passed on. The
  // grab state and the transparent colour below are checked in the same way.
  EXPECT_EQ(Gate(2).GetMouseGrabTolerance(), 6);
  ASSERT_EQ(scan->SetGateMouseGrabState(false), kPlotcoreDone);
  EXPECT_FALSE(Gate(0).IsGrabbable());
  ASSERT_EQ(scan->SetColor(RGB(1, 2, 3)), kPlotcoreDone);
  EXPECT_EQ(Gate(1).GetTransparentColor(), RGB(1, 2, 3));
  EXPECT_EQ(scan->GetSkipIndicator(0)->GetTransparentColor(), RGB(1, 2, 3));
}

TEST_F(GScanUTTest, GatesReadTheScansGroupAndFollowAxisChangesAndTheColourScheme) {
  // Two groups: gate I starts at 20 in group 0 and at 60 in group 1.
  CAxis grouped, levels;
  ASSERT_EQ(grouped.Create(2, kUltrasoundId), kPlotcoreDone);
  ASSERT_EQ(levels.Create(2, kAmplitudeId), kPlotcoreDone);
  // Limits, unit, data type, axis type and positions are kept per group, so both groups are filled
  // alike. Only gate I's start differs, which makes it the value that tells the groups apart.
  for (uint8_t group = 0; group < 2; ++group) {
    for (CAxis* axis : {&grouped, &levels}) {
      ASSERT_FALSE(PlotcoreFailed(axis->SetPosQty(11, group)));
      for (uint32_t i = 0; i < 11; ++i) axis->SetPosInputLockedState(i, false, group);
      // The second number is a range from 0: 100 for the ultrasound axis and 50 for the levels.
      ASSERT_FALSE(PlotcoreFailed(axis->SetAxisLimits(0, axis == &grouped ? 100 : 50, false, true, false, group)));
      ASSERT_FALSE(PlotcoreFailed(axis->SetRulerLimits(0, axis == &grouped ? 100 : 50, true, true, false, group)));
      ASSERT_FALSE(PlotcoreFailed(axis->SetUnitType(1, false, group)));
      ASSERT_FALSE(PlotcoreFailed(axis->SetDataType(CAxis::eDataSample, false, group)));
    }
    ASSERT_FALSE(PlotcoreFailed(grouped.SetAxisType(CGScanUT::kUltrasoundAxisType, false, group)));
    ASSERT_FALSE(PlotcoreFailed(levels.SetAxisType(CGScanUT::kAmplitudeAxisType, false, group)));
    ASSERT_FALSE(PlotcoreFailed(grouped.SetPos(5, group == 0 ? 20 : 60, false, false, group)));
    ASSERT_FALSE(PlotcoreFailed(grouped.SetPos(6, 80, false, false, group)));
  }
  ASSERT_NO_FATAL_FAILURE(Make(grouped, levels));
  EXPECT_DOUBLE_EQ(Gate(0).GetStart(), 20);
  ASSERT_EQ(scan->SetCurrentGroup(1), kPlotcoreDone);
  EXPECT_EQ(Gate(0).GetXCurrentGroup(), 1);
  EXPECT_EQ(Gate(2).GetYCurrentGroup(), 1);
  EXPECT_DOUBLE_EQ(Gate(0).GetStart(), 60);
  EXPECT_DOUBLE_EQ(Gate(0).GetRange(), 20);

  // A position moved on the axis reaches the gate through the zoom bar update.
  ASSERT_FALSE(PlotcoreFailed(grouped.SetPos(5, 50, false, false, 1)));
  // Writing the position does not by itself count as telling the gate; this update is the step
  // after which the new start is expected.
  ASSERT_EQ(scan->UpdateRulerZoombars(kUltrasoundId, CGRulerZoombar::kAllChanges), kPlotcoreDone);
  EXPECT_DOUBLE_EQ(Gate(0).GetStart(), 50);

  ASSERT_EQ(scan->SetColorScheme(0, 1), kPlotcoreDone);
  EXPECT_EQ(Gate(1).GetColorScheme(), 1) << "the gates take the scheme for their next colours";
}

// --- Lookup tables --------------------------------------------------------------------------

class GScanUTLookUpTest : public GScanUTTest {
 protected:
  // One entry for each value of a data byte. It starts at 0, which an amplitude or depth table
  // does not contain, so an entry left unwritten shows up in those tests.
  std::array<uint8_t, 256> table{};
};

TEST_F(GScanUTLookUpTest, TheWholeAmplitudeRangeRisesFrom3To255) {
  ASSERT_NO_FATAL_FAILURE(Make(ultrasound, amplitude));
  // Earlier steps may already have moved the counter, so the test compares with its value just
  // before the call.
  const int clears = scan->clears;
  scan->CalcPaletteLUT(table.data(), 1);
  EXPECT_EQ(scan->clears, clears + 1);
  EXPECT_EQ(table[0], 3);
  EXPECT_EQ(table[255], 255);
  // 2 + (i + 1) x 255 / 252, truncated: 104.2 at 100, 255.99 at 250.
  EXPECT_EQ(table[1], 4);
  // 101 x 255 / 252 is 102.2, and adding 2 gives 104.2. From data 251 on the formula passes 255
  // and the entry is held there: at 251 it would be 257.
  EXPECT_EQ(table[100], 104);
  EXPECT_EQ(table[250], 255);
  EXPECT_EQ(table[249], 254);
  // The slope is just over 1, so truncation makes most steps 1 and a few 2. The order is checked
  // first, so the difference cannot be negative.
  for (size_t i = 1; i < table.size(); ++i) {
    ASSERT_GE(table[i], table[i - 1]) << i;
    ASSERT_LE(table[i] - table[i - 1], 2) << i;
  }
  EXPECT_EQ(*std::min_element(table.begin(), table.end()), 3) << "indices 0 to 2 are never produced";
}

TEST_F(GScanUTLookUpTest, AZoomedPaletteKeeps3BelowItsStartAnd255AboveItsEnd) {
  ASSERT_NO_FATAL_FAILURE(Make(ultrasound, amplitude));
  // Ruler 50..100: data below 128 stay at the lowest index.
  ASSERT_FALSE(PlotcoreFailed(palette.SetRulerLimits(50, 50, false, false, false, 0)));
  // Half of the 256 data values lie below a ruler that starts at 50 of 100, which is why the rise
  // begins at 128.
  ASSERT_EQ(scan->UpdatePaletteLUT(&palette, 0, 100, 0, 128, 256, table.data()), kPlotcoreDone);
  for (size_t i = 0; i < 128; ++i) ASSERT_EQ(table[i], 3) << i;
  EXPECT_GT(table[200], 3);
  EXPECT_EQ(table[255], 255);
  // Ruler 0..50: the values reach 127.5 (the ruler end) at data 61 and are 255 from there on.
  ASSERT_FALSE(PlotcoreFailed(palette.SetRulerLimits(0, 50, false, false, false, 0)));
  // The same table is filled again, so the entries of the first ruler must all be overwritten.
  ASSERT_EQ(scan->UpdatePaletteLUT(&palette, 0, 100, 0, 128, 256, table.data()), kPlotcoreDone);
  EXPECT_EQ(table[0], 4) << "2 + 255 / 124.5";
  // 2 + 61 x 255 / 124.5 is 126.9. The next entry would be 128.99, past the ruler end at 127.5, so
  // the table jumps from 126 straight to 255.
  EXPECT_EQ(table[60], 126);
  for (size_t i = 61; i < 256; ++i) ASSERT_EQ(table[i], 255) << i;
  // Bounds and scales that cannot be used.
  EXPECT_EQ(scan->UpdatePaletteLUT(&palette, 0, 100, 0, 128, 257, table.data()), kPlotcoreBadArgument);
  // The refusals differ in kind: a bound past the 256 entries or a null axis is a bad argument,
  // while a zero scale or an axis of another type is not applicable.
  EXPECT_EQ(scan->UpdatePaletteLUT(&palette, 0, 0, 0, 128, 256, table.data()), kPlotcoreNotApplicable);
  EXPECT_EQ(scan->UpdatePaletteLUT(nullptr, 0, 100, 0, 128, 256, table.data()), kPlotcoreBadArgument);
  EXPECT_EQ(scan->UpdatePaletteLUT(&ultrasound, 0, 100, 0, 128, 256, table.data()), kPlotcoreNotApplicable)
      << "not a palette axis";
}

TEST_F(GScanUTLookUpTest, DepthEntriesAreTheirOwnValueFromThree) {
  ASSERT_NO_FATAL_FAILURE(Make(ultrasound, amplitude));
  ASSERT_FALSE(PlotcoreFailed(palette.SetAxisType(CGScanUT::kDepthPaletteAxisType, false, 0)));
  const int clears = scan->clears;
  scan->CalcPaletteLUT(table.data(), 0);
  EXPECT_EQ(scan->clears, clears);
  // Entries 0 to 2 are raised to 3, the lowest index used; from 3 on each entry equals its own
  // index.
  EXPECT_EQ(table[0], 3);
  EXPECT_EQ(table[1], 3);
  EXPECT_EQ(table[2], 3);
  for (size_t i = 3; i < 256; ++i) ASSERT_EQ(table[i], i);
  // With a first depth of 10 the entries below it take 10 in place of 3, and those inside the
  // range still hold their own index.
  ASSERT_EQ(scan->UpdateDepthPaletteLUT(10, 20, table.data()), kPlotcoreDone);
  EXPECT_EQ(table[0], 10) << "entries before the first take its low byte";
  EXPECT_EQ(table[15], 15);
}

TEST_F(GScanUTLookUpTest, TheWholeTofdRangeMapsSignedDataAroundTheMiddle) {
  ASSERT_NO_FATAL_FAILURE(Make(ultrasound, amplitude));
  ASSERT_FALSE(PlotcoreFailed(palette.SetAxisType(CGScanUT::kTofdPaletteAxisType, false, 0)));
  // Start -100 and range 200 give an axis from -100 to 100. The ruler takes the same limits, so
  // the whole range is shown.
  ASSERT_FALSE(PlotcoreFailed(palette.SetAxisLimits(-100, 200, false, false, false, 0)));
  ASSERT_FALSE(PlotcoreFailed(palette.SetRulerLimits(-100, 200, false, false, false, 0)));
  scan->CalcPaletteLUT(table.data(), 0);
  // The table is indexed by the raw byte, which stands for a signed value: 128 is -128 and 255 is
  // -1. Each entry is that value plus 128, so -128 gives 0, -1 gives 127, 0 gives 128 and 64 gives
  // 192.
  EXPECT_EQ(table[128], 0) << "the most negative value";
  EXPECT_EQ(table[255], 127);
  EXPECT_EQ(table[0], 128);
  EXPECT_EQ(table[127], 255);
  EXPECT_EQ(table[64], 192);
  // With 100 values from zero up, the other 156 of 256 would be negative, but indexes 128 to 255
  // have room for 128.
  EXPECT_EQ(scan->UpdateTOFDPaletteLUT(&palette, 0, 0, 100, 256, table.data()), kPlotcoreBadArgument)
      << "156 negative values do not fit the upper half";
}

}  // namespace scanuttest
