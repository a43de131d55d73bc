// The zoom manager on a scan of one pixel per unit: requests by zoom type, object-centred zooms
// fitted into the axis, zooming off, the current scan of the short forms, and its messages.
#include "Application/Plotcore/ZoomManager.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "Application/Plotcore/tests/ScanTestSupport.h"

namespace {

using plotcoretest::CTestScan;
using plotcoretest::ScanTest;

class ZoomManagerTest : public ScanTest {
 protected:
  void SetUp() override {
    ScanTest::SetUp();
    scan = Make(kStandard, false);
    ASSERT_EQ(manager.Create(&m_parent), kPlotcoreDone);
    ASSERT_EQ(manager.AddScan(scan.get()), kPlotcoreDone);
    ASSERT_EQ(manager.AddAxis(&x), kPlotcoreDone);
    ASSERT_EQ(manager.AddAxis(&y), kPlotcoreDone);
    // Cleared last, so that the message counts in the tests start at zero.
    m_parentLog->Clear();
  }
  // Destroys the scan before the manager, which as the later member would otherwise go first.
  void TearDown() override { scan.reset(); }
  // Compares group 0 of the axis. The tolerance allows for rounding in starts computed from a
  // centre, such as 70 - 20 / 2.
  void ExpectRuler(CAxis& axis, double start, double range) {
    double s = 0, r = 0;
    axis.GetRulerStart(s, 0);
    axis.GetRulerRange(r, 0);
    EXPECT_NEAR(s, start, 1e-9);
    EXPECT_NEAR(r, range, 1e-9);
  }

  std::unique_ptr<CTestScan> scan;
  CZoomManager manager;
};

TEST_F(ZoomManagerTest, EachZoomTypeGivesItsStartAndRange) {
  ASSERT_FALSE(PlotcoreFailed(x.SetPos(2, 70, true, false, 0)));
  struct Case {
    eZoomType type;
    double value1, value2;
    double start, range;
  };
  // The two values change meaning with the type. As ends, 20 and 60 give a range of 40; as centre
  // and range, 50 and 20 start at 50 - 10 = 40. For the object type the centre is position 2, at
  // 70, so a range of 20 starts at 60. On a single axis the last type gives the same ruler as a
  // plain start and range.
  const Case cases[] = {
      {eZoomStartEnd, 20, 60, 20, 40},
      {eZoomStartRange, 10, 30, 10, 30},
      {eZoomCentreRange, 50, 20, 40, 20},
      {eZoomCentredOnObject, 0, 20, 60, 20},
      {eZoomStartRangeBoth, 5, 50, 5, 50},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(manager.SetZoomOnAxis(plotcoretest::kScanX, 0, c.type, c.value1, c.value2, 2, false, true),
              kPlotcoreDone)
        << c.type;
    ExpectRuler(x, c.start, c.range);
  }
  EXPECT_EQ(m_parentLog->Count(plotcore_msg::kZoomComplete), 5u);
  // Type 7 and group 1 count as bad arguments, while an id with no added axis has a status of its
  // own.
  EXPECT_EQ(manager.SetZoomOnAxis(plotcoretest::kScanX, 0, static_cast<eZoomType>(7), 0, 1, 0, false, false),
            kPlotcoreBadArgument);
  EXPECT_EQ(manager.SetZoomOnAxis(999, 0, eZoomStartEnd, 0, 1, 0, false, false), kPlotcoreUnknownAxis);
  EXPECT_EQ(manager.SetZoomOnAxis(plotcoretest::kScanX, 1, eZoomStartEnd, 0, 1, 0, false, false),
            kPlotcoreBadArgument) << "one group only";
}

TEST_F(ZoomManagerTest, AZoomOnAnObjectIsFittedIntoTheAxis) {
  struct Case {
    double object, range;
    double start, shown;
    const char* why;
  };
  // Centred without fitting, the first three would cover -25 to 125, -5 to 15 and 85 to 105. The
  // first is cut to the axis of 0 to 100; the next two keep their range of 20 and are shifted, to
  // 0 to 20 and 80 to 100. Being fitted is not a failure.
  const Case cases[] = {
      {50, 150, 0, 100, "wider than the axis: the whole axis"},
      {5, 20, 0, 20, "would start below the axis: starts at it"},
      {95, 20, 80, 20, "would end beyond the axis: ends at it"},
      {50, 20, 40, 20, "inside: as asked"},
  };
  for (const Case& c : cases) {
    ASSERT_FALSE(PlotcoreFailed(x.SetPos(2, c.object, true, false, 0)));
    EXPECT_FALSE(PlotcoreFailed(manager.SetZoomOnAxis(plotcoretest::kScanX, 0, eZoomCentredOnObject, 0, c.range, 2,
                                                      false, false)))
        << c.why;
    ExpectRuler(x, c.start, c.shown);
  }
}

TEST_F(ZoomManagerTest, ZoomsThatCannotApplyChangeNothing) {
  // The last flag asks for the zoom-complete message. It is true here and for the Y axis below, so
  // the counts of 0 show that nothing was announced, not that nothing was asked for.
  EXPECT_EQ(manager.SetZoomOnAxis(plotcoretest::kScanX, 0, eZoomStartEnd, 30, 30, 0, true, true),
            kPlotcoreZoomLimitsNotReached) << "a range of 0";
  EXPECT_EQ(manager.SetZoomOnAxis(plotcoretest::kScanX, 0, eZoomStartRange, 30, -5, 0, true, true),
            kPlotcoreZoomLimitsNotReached);
  ExpectRuler(x, 0, 100);
  ASSERT_FALSE(PlotcoreFailed(y.SetZoomable(false, false, 0)));
  EXPECT_EQ(manager.SetZoomOnAxis(plotcoretest::kScanY, 0, eZoomStartEnd, 10, 20, 0, true, true), kPlotcoreUnchanged);
  EXPECT_EQ(m_parentLog->Count(plotcore_msg::kZoomComplete), 0u);
  EXPECT_EQ(m_parentLog->Count(plotcore_msg::kDspZoomState), 0u);
  CAxis* none = nullptr;
  // With one value given, the other has to come from the present ruler. These types are refused in
  // the one-value forms, even with a usable number.
  EXPECT_EQ(manager.SetZoomValue1OnAxis(&x, 0, eZoomCentredOnObject, 10, false, false), kPlotcoreZoomTypeRefused);
  EXPECT_EQ(manager.SetZoomValue1OnAxis(&x, 0, eZoomStartRangeBoth, 10, false, false), kPlotcoreZoomTypeRefused);
  EXPECT_EQ(manager.SetZoomValue2OnAxis(&x, 0, eZoomStartRangeBoth, 0, 10, false, false), kPlotcoreZoomTypeRefused);
  EXPECT_EQ(manager.SetZoomOnAxis(none, 0, eZoomStartEnd, 0, 1, 2, false, false), kPlotcoreBadArgument);
}

TEST_F(ZoomManagerTest, OneValueKeepsTheOtherEndOfTheRuler) {
  // Each call starts from the ruler the one before left, so their order matters: 20 to 60, then 30
  // to 60, then 40 to 50, then 70 to 80.
  ASSERT_EQ(manager.SetZoomOnAxis(plotcoretest::kScanX, 0, eZoomStartEnd, 20, 60, 0, false, false), kPlotcoreDone);
  ASSERT_EQ(manager.SetZoomValue1OnAxis(&x, 0, eZoomStartEnd, 30, false, false), kPlotcoreDone);
  ExpectRuler(x, 30, 30);  // the end stays at 60
  ASSERT_EQ(manager.SetZoomValue2OnAxis(&x, 0, eZoomCentreRange, 0, 10, false, false), kPlotcoreDone);
  ExpectRuler(x, 40, 10);  // the centre stays at 45
  ASSERT_EQ(manager.SetZoomValue1OnAxis(&x, 0, eZoomStartRange, 70, false, false), kPlotcoreDone);
  ExpectRuler(x, 70, 10);  // the range stays
}

TEST_F(ZoomManagerTest, ZoomingOffAScanGivesBothRulersTheirAxis) {
  EXPECT_EQ(manager.SetZoomOffOnScan(50, true, true), kPlotcoreUnchanged) << "nothing zoomed";
  EXPECT_EQ(m_parentLog->Count(plotcore_msg::kZoomComplete), 0u);
  // Done without messages, so the counts further down belong to the zoom off alone.
  ASSERT_EQ(manager.SetZoomOnScan(50, CGScan::eXAxis, 20, 60, false, false), kPlotcoreDone);
  bool zoomed = false;
  ASSERT_EQ(manager.IsScanZoomed(50, zoomed), kPlotcoreDone);
  EXPECT_TRUE(zoomed);
  bool* supported = scan->GetZoomTypeSupportedArray();
  // The scan is put on the object type so that the change of type by zooming off shows. With start
  // and end switched off, the first type left to fall back on is start and range.
  supported[eZoomCentredOnObject] = true;
  supported[eZoomStartEnd] = false;
  ASSERT_EQ(scan->SetCurrentZoomType(eZoomCentredOnObject), kPlotcoreDone);
  ASSERT_EQ(manager.SetZoomOffOnScan(50, true, true), kPlotcoreDone);
  ExpectRuler(x, 0, 100);
  EXPECT_EQ(scan->GetCurrentZoomType(), eZoomStartRange) << "the first type the scan allows";
  EXPECT_EQ(m_parentLog->Count(plotcore_msg::kZoomComplete), 1u);
  EXPECT_EQ(m_parentLog->Count(plotcore_msg::kDspZoomState), 2u) << "suspended and given back";
  EXPECT_NE(m_parentLog->Last(plotcore_msg::kZoomComplete).wParam, 0u) << "X changed";
  EXPECT_EQ(m_parentLog->Last(plotcore_msg::kZoomComplete).lParam, 0) << "Y did not";
  ASSERT_EQ(manager.IsScanZoomed(50, zoomed), kPlotcoreDone);
  EXPECT_FALSE(zoomed);
}

// A parent that keeps one DSP zoom state as the scans container does: 4057 writes the state it
// had to lParam when given, then takes wParam.
class CDspZoomParent : public CWnd {
 public:
  bool state = true;
  std::vector<std::pair<WPARAM, bool>> received;  // wParam, and whether a place was given

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == plotcore_msg::kDspZoomState) {
      received.emplace_back(wParam, lParam != 0);
      // The old state has to go out before wParam replaces it, or the sender would get its own new
      // value back.
      if (lParam) *reinterpret_cast<bool*>(lParam) = state;
      state = wParam != 0;
      return 0;
    }
    return CWnd::WindowProc(message, wParam, lParam);
  }
};

// A zoom turns the DSP zoom off while the rulers move and then gives back the state it found, so
// a hold taken by someone else outlives it.
TEST_F(ZoomManagerTest, TheDspZoomStateIsGivenBackAsItWas) {
  CDspZoomParent parent;
  ASSERT_TRUE(parent.CreateEx(0, nullptr, u"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr));
  // The fixture's manager reports to another parent, so this test needs one of its own. The scan
  // and the X axis are shared with it.
  CZoomManager own;
  ASSERT_EQ(own.Create(&parent), kPlotcoreDone);
  ASSERT_EQ(own.AddScan(scan.get()), kPlotcoreDone);
  ASSERT_EQ(own.AddAxis(&x), kPlotcoreDone);
  using Received = std::vector<std::pair<WPARAM, bool>>;
  struct Case {
    const char* name;
    bool before;
    std::function<PLOTCORE_STATUS()> zoom;
  };
  // The order matters: a zoom off needs a zoom before it, or there would be nothing to change and
  // no messages to look at. A state of true is "not held" and false is "held", so both kinds of
  // call are tried with both states.
  const Case cases[] = {
      {"zoom, not held", true,
       [&] { return own.SetZoomOnAxis(plotcoretest::kScanX, 0, eZoomStartEnd, 20, 60, 0, true, true); }},
      {"zoom off, held", false, [&] { return own.SetZoomOffOnScan(50, true, true); }},
      {"zoom, held", false,
       [&] { return own.SetZoomOnAxis(plotcoretest::kScanX, 0, eZoomStartRange, 10, 30, 0, true, true); }},
      {"zoom off, not held", true, [&] { return own.SetZoomOffOnScan(50, true, true); }},
  };
  for (const Case& c : cases) {
    parent.state = c.before;
    parent.received.clear();
    EXPECT_EQ(c.zoom(), kPlotcoreDone) << c.name;
    // Two messages are expected: the first turns the state off and gives a place for the old one,
    // the second hands the old one back without a place. When held, both carry FALSE, so the state
    // does not come on at the end.
    EXPECT_EQ(parent.received, (Received{{FALSE, true}, {c.before ? TRUE : FALSE, false}})) << c.name;
    EXPECT_EQ(parent.state, c.before) << c.name;
  }
  parent.received.clear();
  // The last case left the whole axis showing, so this zoom does move the ruler and the silence is
  // not for want of a change.
  EXPECT_EQ(own.SetZoomOnAxis(plotcoretest::kScanX, 0, eZoomStartEnd, 20, 60, 0, true, false), kPlotcoreDone);
  EXPECT_TRUE(parent.received.empty()) << "without a zoom-complete message nothing is held";
  parent.DestroyWindow();
}

// A scan that zooms by a type once and goes back to the type it had (as onto a gate) stays the
// current scan; a type the scan does not zoom by is refused and lets it go.
class COnceScan : public CTestScan {
 public:
  using CTestScan::CTestScan;
  PLOTCORE_STATUS SetCurrentZoomType(eZoomType type) override {
    // Read before the base call changes it. The way back calls the base class by name, so it does
    // not enter this override again, and the caller gets the status of the type it asked for.
    const eZoomType previous = GetCurrentZoomType();
    const PLOTCORE_STATUS status = CGScan::SetCurrentZoomType(type);
    if (type == eZoomStartEndOnce) CGScan::SetCurrentZoomType(previous);
    return status;
  }
};

TEST_F(ZoomManagerTest, AOneShotZoomTypeIsNoRefusal) {
  COnceScan once(8, &x, &y, nullptr, nullptr);
  ASSERT_EQ(once.Create(RECT{0, 100, 151, 191}, &m_parent, 60, CGWndObject::eDeviceContextWindow, &m_manager),
            kPlotcoreDone);
  once.SetActive(true);
  once.GetZoomTypeSupportedArray()[eZoomStartEndOnce] = true;
  ASSERT_EQ(manager.AddScan(&once), kPlotcoreDone);
  ASSERT_EQ(manager.SetScanID(60), kPlotcoreDone);
  ASSERT_EQ(manager.SetZoomType(eZoomStartRange), kPlotcoreDone);
  // After this call the scan is back on start and range, so its type differs from the one asked
  // for. The manager has to go by the returned status: comparing the types would look like a
  // refusal and drop the scan.
  EXPECT_EQ(manager.SetZoomType(eZoomStartEndOnce), kPlotcoreDone);
  EXPECT_EQ(manager.GetCurrentScanID(), 60u);
  eZoomType type = eZoomStartEnd;
  ASSERT_EQ(manager.GetZoomType(type), kPlotcoreDone);
  EXPECT_EQ(type, eZoomStartRange) << "the scan went back to its type";
  EXPECT_EQ(manager.SetZoomType(eZoomCentredOnObject), kPlotcoreZoomTypeRefused);
  EXPECT_EQ(manager.GetCurrentScanID(), 0u);
  // The scan is a local and is destroyed before the fixture's manager, so it is taken out while it
  // still exists.
  ASSERT_EQ(manager.RemoveScan(&once), kPlotcoreDone);
}

TEST_F(ZoomManagerTest, ShortFormsNeedACurrentScan) {
  CAxis* axis = nullptr;
  EXPECT_EQ(manager.GetAxis(CGScan::eXAxis, axis), kPlotcoreNoCurrentScan);
  EXPECT_EQ(manager.SetZoomOnAxisIndex(CGScan::eXAxis, 10, 20, false, false), kPlotcoreNoCurrentScan);
  EXPECT_EQ(manager.GetCurrentScanID(), 0u);
  EXPECT_EQ(manager.SetScanID(77), kPlotcoreUnknownScan);
  ASSERT_EQ(manager.SetScanID(50), kPlotcoreDone);
  EXPECT_EQ(manager.SetScanID(50), kPlotcoreUnchanged);
  EXPECT_EQ(manager.GetCurrentScanTypeID(), 7u);
  ASSERT_EQ(manager.GetAxis(CGScan::eYAxis, axis), kPlotcoreDone);
  EXPECT_EQ(axis, &y);
  // The values are read by the scan's current type, here start and end, hence a range of 20.
  ASSERT_EQ(manager.SetZoomOnAxisIndex(CGScan::eYAxis, 10, 30, false, false), kPlotcoreDone);
  ExpectRuler(y, 10, 20);
  EXPECT_EQ(manager.AddScan(scan.get()), kPlotcoreUnchanged) << "one record per window id";
  // Taking out the current scan also leaves the manager without one, so the short forms are
  // refused again and the id is 0.
  ASSERT_EQ(manager.RemoveScan(scan.get()), kPlotcoreDone);
  EXPECT_EQ(manager.SetZoomOnAxisIndex(CGScan::eYAxis, 0, 50, false, false), kPlotcoreNoCurrentScan);
  EXPECT_EQ(manager.GetCurrentScanID(), 0u);
}

TEST_F(ZoomManagerTest, AScanZoomedOnAnObjectFollowsIt) {
  bool* supported = scan->GetZoomTypeSupportedArray();
  supported[eZoomCentredOnObject] = true;
  ASSERT_EQ(scan->SetCurrentZoomType(eZoomCentredOnObject), kPlotcoreDone);
  ASSERT_FALSE(PlotcoreFailed(x.SetPos(2, 30, true, false, 0)));
  ASSERT_EQ(manager.SetZoomOnScan(50, CGScan::eXAxis, 0, 20, false, false), kPlotcoreDone);
  ExpectRuler(x, 20, 20);
  long found = -1;
  ASSERT_EQ(manager.IsAScanZoomedOnObject(plotcoretest::kScanX, 2, 0, found), kPlotcoreDone);
  EXPECT_EQ(found, 0);
  // An answer of -1 means none: the scan is centred on position 2, not 3.
  EXPECT_EQ(manager.IsAScanZoomedOnObject(plotcoretest::kScanX, 3, 0, found), kPlotcoreUnchanged);
  EXPECT_EQ(found, -1);
  ASSERT_FALSE(PlotcoreFailed(x.SetPos(2, 60, true, false, 0)));
  // Validation centres the ruler on the moved object and keeps the range of 20: position 60 gives
  // 50 to 70, and 70 then gives 60 to 80. Once the ruler fits the object, a further call reports
  // no change.
  ASSERT_EQ(manager.ValidateZoomOnObject(plotcoretest::kScanX, 2), kPlotcoreDone);
  ExpectRuler(x, 50, 20);
  ASSERT_FALSE(PlotcoreFailed(x.SetPos(2, 70, true, false, 0)));
  ASSERT_EQ(manager.ValidateAllZoomOnObject(), kPlotcoreDone);
  ExpectRuler(x, 60, 20);
  EXPECT_EQ(manager.ValidateAllZoomOnObject(), kPlotcoreUnchanged);
}

}  // namespace
