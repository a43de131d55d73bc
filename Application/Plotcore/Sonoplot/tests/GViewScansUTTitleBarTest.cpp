// The common title bar of the multiple-group layouts, its colours and columns, and the borders
// that tell the current group's B-scan and C-scans from the others.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Application/Plotcore/GTitle.h"
#include "Application/Plotcore/Sonoplot/tests/ViewScansUTTestSupport.h"
#include "Application/Plotcore/tests/ScanTestSupport.h"

namespace {

// COLORREF keeps red in the lowest byte, so 0x9BC175 is red 0x75, green 0xC1, blue 0x9B. Both
// values belong to colour scheme 0/0, so the tests that compare with them select that scheme
// first.
constexpr COLORREF kGrey0 = 0x646464, kHighlight0 = 0x9BC175;

// The logging container with the title-bar steps of its own.
class CTitleBarViewUT : public sonoplottest::CLoggingViewUT {
 public:
  using CGViewScansUT::GetCommonTitleBar;
  using CGViewScansUT::UpdateCommonTitleBarColors;
  // The container's own border steps, with what the last call of each answered.
  bool UpdateBScansBorderLineStyle() override { return bscanStyleChanged = CGViewScansUT::UpdateBScansBorderLineStyle(); }
  bool UpdateCScansBorderLineStyle() override { return cscansStyleChanged = CGViewScansUT::UpdateCScansBorderLineStyle(); }
  // A call overwrites the flag and nothing else resets it. A test must clear both before a layout
  // change, or it could read the answer of an earlier one.
  bool bscanStyleChanged = false, cscansStyleChanged = false;
  // Naming CGViewScansUT in the call runs the container's own step whatever the logging class puts
  // in its place. These tests look at the resulting window, columns and colours instead of at a
  // log.
  PLOTCORE_STATUS UpdateCommonTitleBar() override { return CGViewScansUT::UpdateCommonTitleBar(); }
  PLOTCORE_STATUS UpdateCommonTitleBarColumnQuantity() override {
    return CGViewScansUT::UpdateCommonTitleBarColumnQuantity();
  }
  PLOTCORE_STATUS UpdateCommonTitleBarColumnColor() override {
    return CGViewScansUT::UpdateCommonTitleBarColumnColor();
  }
  PLOTCORE_STATUS UpdateBScanCurrentGroupIndicator() override {
    return CGViewScansUT::UpdateBScanCurrentGroupIndicator();
  }
  PLOTCORE_STATUS UpdateCScanCurrentGroupIndicator() override {
    return CGViewScansUT::UpdateCScanCurrentGroupIndicator();
  }
};

class GViewScansUTTitleBarTest : public sonoplottest::CreatedViewTest<CTitleBarViewUT> {
 protected:
  // The container holds plain pointers to scans owned by this fixture. The fixture's members are
  // destroyed before the inherited container, so the pointers are cleared here to keep it from
  // reaching deleted scans.
  void TearDown() override {
    m_view.m_bscan = nullptr;
    m_view.m_cscans.clear();
  }
  // A B-scan and one C-scan pair below the title bar, every one a window of its own.
  void MakeScans() {
    // Three scans, each 100 pixels wide, fill the container's width of 300 side by side. They
    // start at 20, just below the bar.
    m_bscan = MakeScan(201000, RECT{0, 20, 100, 120});
    m_cscans[0] = MakeScan(201001, RECT{100, 20, 200, 120});
    m_cscans[1] = MakeScan(201002, RECT{200, 20, 300, 120});
    // Only plain pointers are handed on; the fixture keeps the ownership.
    m_view.m_bscan = m_bscan.get();
    m_view.m_cscans = {m_cscans[0].get(), m_cscans[1].get()};
  }
  std::unique_ptr<plotcoretest::CTestScan> MakeScan(uint32_t type, const RECT& place) {
    auto scan = std::make_unique<plotcoretest::CTestScan>(type, m_view.GetAxisPtr(3008), m_view.GetAxisPtr(3010),
                                                          nullptr, nullptr);
    EXPECT_EQ(scan->Create(place, &m_view, type, CGWndObject::eDeviceContextWindow, &m_manager), kPlotcoreDone);
    // The steps that colour the borders pass over inactive scans, so a scan has to be active
    // before its pen can be tested.
    scan->SetActive(true);
    return scan;
  }
  // Enters a layout as the container's layout step does: the scans active again, the bar retitled.
  // The PA-TOFD layout is only entered with three groups: any other quantity the case asks for
  // comes after.
  void EnterLayout(uint32_t layout) {
    // Remembers the quantity the case asked for. With four groups and layout 3021 the container
    // goes from 4 to 3, enters the layout, and then returns to 4.
    const uint8_t groups = m_view.GetGroupQty();
    if (layout == 3021 && groups != 3) {
      ASSERT_GE(m_view.SetGroupQty(3), 0);
    }
    // Any answer from zero up passes, because a test may enter the layout that is already shown,
    // as the border test does with 3021.
    ASSERT_GE(m_view.SetLayout(layout), 0);
    if (m_view.GetGroupQty() != groups) {
      ASSERT_GE(m_view.SetGroupQty(groups), 0);
    }
    for (CGScan* scan : {static_cast<CGScan*>(m_bscan.get()), static_cast<CGScan*>(m_cscans[0].get()),
                         static_cast<CGScan*>(m_cscans[1].get())}) {
      // Tests that never call MakeScans have null scans here.
      if (scan) scan->SetActive(true);
    }
    // A failed ASSERT leaves only this function, so callers wrap the call in
    // ASSERT_NO_FATAL_FAILURE to stop as well.
    ASSERT_EQ(m_view.UpdateCommonTitleBar(), kPlotcoreDone);
  }
  // The brushes of the bar's columns, as many as it has.
  std::string Brushes() {
    std::string brushes;
    uint8_t brush = 0;
    // The bar is asked column by column until it refuses an index, so the length of the string
    // also checks the number of columns. The digit 0 marks the current group's column and 1 any
    // other: "110" is three columns with the last one lit.
    for (uint8_t c = 0; m_view.GetCommonTitleBar()->GetColumnBrushIndex(c, brush) == kPlotcoreDone; ++c) {
      brushes += std::to_string(brush);
    }
    m_reports.Clear();  // the column past the last is refused with a report
    return brushes;
  }
  // Reads the window's own style bit. IsWindowVisible would also depend on the parents and answer
  // false while the container itself is hidden.
  static bool Visible(CWnd& window) { return (window.GetStyle() & WS_VISIBLE) != 0; }

  std::unique_ptr<plotcoretest::CTestScan> m_bscan;
  std::unique_ptr<plotcoretest::CTestScan> m_cscans[2];
};

TEST_F(GViewScansUTTitleBarTest, OnlyTheMultipleGroupLayoutsShowTheBarWithTheirName) {
  struct {
    uint32_t layout;
    const char16_t* text;  // null: hidden
  } const cases[] = {
      {3010, nullptr},
      {3013, u"Multiple A-C Scan (Uncorrected)"},
      {3014, u"Multiple A-C-C Scan (Uncorrected)"},
      {3015, u"Multiple A-S Scan"},
      {3016, u"Multiple A-C-S Scan (Uncorrected C)"},
      {3021, u"PA-TOFD"},
      {3008, nullptr},
  };
  CGTitle* bar = m_view.GetCommonTitleBar();
  ASSERT_NE(bar, nullptr) << "made when the container is created";
  ASSERT_NE(bar->m_hWnd, nullptr);
  EXPECT_FALSE(Visible(*bar)) << "the container starts in a single-group layout";
  // The cases run in order on one container, so the bar must also hide again when 3021 gives way
  // to 3008.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.layout);
    ASSERT_NO_FATAL_FAILURE(EnterLayout(c.layout));
    EXPECT_EQ(Visible(*bar), c.text != nullptr);
    if (c.text) {
      std::u16string text;
      ASSERT_EQ(bar->GetText(text), kPlotcoreDone);
      EXPECT_EQ(text, c.text);
    }
    RECT place{};
    bar->GetWindowRect(&place);
    // GetWindowRect answers in screen coordinates; they are brought into the container's own
    // before comparing. The place is checked for the hidden bar too.
    m_view.ScreenToClient(&place);
    EXPECT_EQ(place, (RECT{0, 0, 300, 20})) << "across the top 20 pixels of the container";
  }
  EXPECT_EQ(m_view.GetCommonTitleBar(), bar) << "one bar for the container's life";
}

TEST_F(GViewScansUTTitleBarTest, EveryColourSchemeGivesTheBarItsFourColours) {
  struct {
    int32_t set;
    uint8_t index;
    COLORREF title, border, text, background;
  } const cases[] = {
      {0, 0, 0x739E47, 0x9BC175, 0xFFFFFF, 0x646464},
      {0, 1, 0xDAFAC3, 0x9BC175, 0x000000, 0xC8C8C8},
      {1, 0, 0x9E7347, 0xC19B75, 0xFFFFFF, 0x646464},
      {1, 1, 0xFADAC3, 0xC19B75, 0x000000, 0xC8C8C8},
  };
  CGTitle* bar = m_view.GetCommonTitleBar();
  ASSERT_NE(bar, nullptr);
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.set) + "/" + std::to_string(c.index));
    // The change of scheme must recolour the bar by itself, so UpdateCommonTitleBarColors is not
    // called here.
    ASSERT_EQ(m_view.SetColorScheme(c.set, c.index), kPlotcoreDone);
    EXPECT_EQ(bar->GetColor(), c.title);
    EXPECT_EQ(bar->GetBorderColor(), c.border);
    EXPECT_EQ(bar->GetTextColor(), c.text);
    COLORREF background = 0;
    ASSERT_EQ(bar->GetBackgroundColor(1, background), kPlotcoreDone);
    EXPECT_EQ(background, c.background);
  }
}

TEST_F(GViewScansUTTitleBarTest, ThePATOFDLayoutShowsGroupsZeroTwoOneAndGreysTheOtherGroupsBScan) {
  MakeScans();
  ASSERT_EQ(m_view.SetColorScheme(0, 0), kPlotcoreDone);
  ASSERT_EQ(m_view.SetGroupQty(3), kPlotcoreDone);
  ASSERT_NO_FATAL_FAILURE(EnterLayout(3021));
  // The B-scan shows group 2 while group 1 becomes current, so in this layout its border has to
  // turn grey.
  ASSERT_EQ(m_bscan->SetCurrentGroup(2), kPlotcoreDone);
  ASSERT_GE(m_view.SetCurrentGroup(1, false), 0);
  // The columns show groups 0, 2 and 1 in that order. With group 1 current the first two get brush
  // 1 and the last gets brush 0.
  EXPECT_EQ(Brushes(), "110") << "column 2 shows group 1";
  EXPECT_EQ(m_bscan->GetBorderPenColor(), kGrey0);

  ASSERT_EQ(m_bscan->SetCurrentGroup(1), kPlotcoreDone);
  // The scan's group was changed on the scan directly, not through the container, so the step is
  // called by hand to compare the groups again.
  ASSERT_GE(m_view.UpdateBScanCurrentGroupIndicator(), 0);
  EXPECT_EQ(m_bscan->GetBorderPenColor(), kHighlight0) << "the B-scan now shows the current group";

  ASSERT_NO_FATAL_FAILURE(EnterLayout(3013));
  ASSERT_EQ(m_bscan->SetCurrentGroup(2), kPlotcoreDone);
  ASSERT_GE(m_view.UpdateBScanCurrentGroupIndicator(), 0);
  EXPECT_EQ(m_bscan->GetBorderPenColor(), kHighlight0) << "outside the PA-TOFD layout the B-scan is never grey";
  EXPECT_EQ(Brushes(), "101") << "column c shows group c";

  // Neither an inactive nor a missing B-scan is an error: the step answers unchanged for both.
  m_bscan->SetActive(false);
  EXPECT_EQ(m_view.UpdateBScanCurrentGroupIndicator(), kPlotcoreUnchanged);
  m_view.m_bscan = nullptr;
  EXPECT_EQ(m_view.UpdateBScanCurrentGroupIndicator(), kPlotcoreUnchanged);
}

TEST_F(GViewScansUTTitleBarTest, TheColumnOrderOfThePATOFDLayoutStaysWithinTheGroups) {
  // The order names three groups: a fourth column, or one whose group is missing, shows its own.
  struct {
    uint8_t groups, current;
    const char* brushes;
  } const cases[] = {
      {4, 3, "1110"},
      {4, 2, "1011"},
      {2, 1, "10"},
      {2, 0, "01"},
  };
  // Four groups are shown in the order 0, 2, 1, 3, so current group 2 lights column 1 and gives
  // "1011". With two groups, column 1 would show the missing group 2 and falls back to group 1, so
  // current group 1 gives "10".
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.groups) + " groups, current " + std::to_string(c.current));
    ASSERT_GE(m_view.SetGroupQty(c.groups), 0);
    ASSERT_NO_FATAL_FAILURE(EnterLayout(3021));
    ASSERT_GE(m_view.SetCurrentGroup(c.current, false), 0);
    ASSERT_EQ(m_view.UpdateCommonTitleBarColumnColor(), kPlotcoreDone);
    EXPECT_EQ(Brushes(), c.brushes);
  }
}

TEST_F(GViewScansUTTitleBarTest, TheMultipleCScanLayoutsGreyTheCScansOfTheOtherGroups) {
  MakeScans();
  ASSERT_EQ(m_view.SetColorScheme(0, 0), kPlotcoreDone);
  ASSERT_EQ(m_view.SetGroupQty(2), kPlotcoreDone);
  // The scan may already show group 0, so an unchanged answer is accepted here, while the move to
  // group 1 below must be a real change.
  ASSERT_GE(m_cscans[0]->SetCurrentGroup(0), 0);
  ASSERT_EQ(m_cscans[1]->SetCurrentGroup(1), kPlotcoreDone);
  struct {
    uint32_t layout;
    uint8_t current;
    COLORREF first, second;
  } const cases[] = {
      {3013, 0, kHighlight0, kGrey0}, {3014, 1, kGrey0, kHighlight0}, {3016, 0, kHighlight0, kGrey0},
      {3008, 0, kHighlight0, kHighlight0}, {3021, 1, kHighlight0, kHighlight0},
  };
  // The order of the cases matters: 3016 leaves the second C-scan grey, and 3008 must then bring
  // it back to the highlight colour even though it shows group 1 and group 0 is current.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.layout);
    ASSERT_NO_FATAL_FAILURE(EnterLayout(c.layout));
    ASSERT_GE(m_view.SetCurrentGroup(c.current, false), 0);
    ASSERT_EQ(m_view.UpdateCScanCurrentGroupIndicator(), kPlotcoreDone);
    EXPECT_EQ(m_cscans[0]->GetBorderPenColor(), c.first);
    EXPECT_EQ(m_cscans[1]->GetBorderPenColor(), c.second);
  }
  // A new scheme marks them again in its own colours.
  ASSERT_NO_FATAL_FAILURE(EnterLayout(3013));
  ASSERT_GE(m_view.SetCurrentGroup(1, false), 0);
  // No indicator step is called by hand. With group 1 current, the first C-scan takes the grey of
  // scheme 1/1 and the second its highlight.
  ASSERT_EQ(m_view.SetColorScheme(1, 1), kPlotcoreDone);
  EXPECT_EQ(m_cscans[0]->GetBorderPenColor(), 0xC8C8C8u);
  EXPECT_EQ(m_cscans[1]->GetBorderPenColor(), 0xC19B75u);
  ASSERT_EQ(m_view.SetColorScheme(0, 0), kPlotcoreDone);

  // An inactive C-scan keeps its pen; a missing one is passed over.
  ASSERT_NO_FATAL_FAILURE(EnterLayout(3013));
  // This scan shows group 1 and is highlighted at this point. When group 0 becomes current below
  // it would turn grey if it were active, so the unchanged pen proves it was skipped.
  m_cscans[1]->SetActive(false);
  m_view.m_cscans = {m_cscans[0].get(), m_cscans[1].get()};
  ASSERT_GE(m_view.SetCurrentGroup(0, false), 0);
  ASSERT_EQ(m_view.UpdateCScanCurrentGroupIndicator(), kPlotcoreDone);
  EXPECT_EQ(m_cscans[1]->GetBorderPenColor(), kHighlight0);
  m_view.m_cscans = {m_cscans[0].get(), nullptr};
  // A missing C-scan still answers done, whereas the B-scan step answers unchanged when its scan
  // is missing.
  EXPECT_EQ(m_view.UpdateCScanCurrentGroupIndicator(), kPlotcoreDone);
}

TEST_F(GViewScansUTTitleBarTest, BorderStylesChangeOnlyWhenTheLayoutCrossesIntoOrOutOfItsKind) {
  MakeScans();
  // Starts with the lock released, so that the check at the end of each step can tell whether a
  // restyle left it held.
  m_view.SetLayoutUpdateLockedState(false);
  struct {
    uint32_t layout;
    bool bscanChanged, cscansChanged;
    CGScan::eBorderStyle bscan, cscans;
  } const steps[] = {
      {3013, false, true, CGScan::eThinBorder, CGScan::eDoubleBorder},
      {3014, false, false, CGScan::eThinBorder, CGScan::eDoubleBorder},
      {3021, true, true, CGScan::eDoubleBorder, CGScan::eThinBorder},
      {3021, false, false, CGScan::eDoubleBorder, CGScan::eThinBorder},
      {3016, true, true, CGScan::eThinBorder, CGScan::eDoubleBorder},
      {3010, false, true, CGScan::eThinBorder, CGScan::eThinBorder},
  };
  // Each step builds on the layout before it. 3013 to 3014 stays among the layouts with double
  // C-scan borders, so nothing changes. 3014 to 3021 swaps both styles, and 3016 to 3010 only
  // thins the C-scans because the B-scan is thin already.
  for (const auto& s : steps) {
    SCOPED_TRACE(s.layout);
    m_view.bscanStyleChanged = m_view.cscansStyleChanged = false;
    ASSERT_NO_FATAL_FAILURE(EnterLayout(s.layout));
    EXPECT_EQ(m_view.bscanStyleChanged, s.bscanChanged) << "the layout change restyles the borders";
    EXPECT_EQ(m_view.cscansStyleChanged, s.cscansChanged);
    // These direct calls go through the recording overrides and overwrite both flags, so they must
    // come after the flags have been checked.
    EXPECT_FALSE(m_view.UpdateBScansBorderLineStyle()) << "already done by the layout change";
    EXPECT_FALSE(m_view.UpdateCScansBorderLineStyle());
    EXPECT_EQ(m_bscan->GetBorderStyle(), s.bscan);
    EXPECT_EQ(m_cscans[0]->GetBorderStyle(), s.cscans);
    EXPECT_EQ(m_cscans[1]->GetBorderStyle(), s.cscans);
    EXPECT_FALSE(m_view.GetLayoutUpdateLockedState()) << "the lock is given back";
  }
  // A C-scan changed behind the container's back keeps its style until the layout kind changes.
  ASSERT_EQ(m_cscans[0]->SetBorderStyle(CGScan::eDoubleBorder), kPlotcoreDone);
  // 3010 and 3008 both use thin C-scan borders, so no restyle is due and the double border set by
  // hand survives.
  ASSERT_NO_FATAL_FAILURE(EnterLayout(3008));
  EXPECT_FALSE(m_view.cscansStyleChanged);
  EXPECT_EQ(m_cscans[0]->GetBorderStyle(), CGScan::eDoubleBorder);

  m_view.SetLayoutUpdateLockedState(true);
  ASSERT_NO_FATAL_FAILURE(EnterLayout(3021));
  EXPECT_TRUE(m_view.bscanStyleChanged);
  EXPECT_TRUE(m_view.GetLayoutUpdateLockedState()) << "a lock held before stays held";
  // Leaving 3021 would normally thin the B-scan's border and answer true; without a scan the
  // answer has to be false.
  m_view.m_bscan = nullptr;
  ASSERT_NO_FATAL_FAILURE(EnterLayout(3010));
  EXPECT_FALSE(m_view.bscanStyleChanged) << "no B-scan, nothing changed";
}

TEST_F(GViewScansUTTitleBarTest, AChangeOfGroupQuantityRecountsAndRecoloursTheColumns) {
  ASSERT_NO_FATAL_FAILURE(EnterLayout(3013));
  ASSERT_EQ(m_view.SetGroupQty(2), kPlotcoreDone);
  ASSERT_GE(m_view.SetCurrentGroup(1, false), 0);
  EXPECT_EQ(Brushes(), "10");
  // Group 1 stays current while the quantity grows from 2 to 4, so "10" becomes "1011". No colour
  // step is called by hand: the change of quantity must recolour the new columns itself.
  ASSERT_EQ(m_view.SetGroupQty(4), kPlotcoreDone);
  EXPECT_EQ(Brushes(), "1011");
  ASSERT_GE(m_view.SetCurrentGroup(3, false), 0);
  EXPECT_EQ(Brushes(), "1110");
}

// A container whose first scan exists, with its title, before the bar is set up.
class CViewWithScanUT : public CTitleBarViewUT {
 public:
  // The scan is taken out of the container here because the member is destroyed before the base
  // class, which would otherwise still hold a pointer to it. It is null if the container was never
  // created.
  ~CViewWithScanUT() override {
    if (first) RemoveScan(first.get());
  }
  std::unique_ptr<plotcoretest::CTestScan> first;

 protected:
  // Runs as part of the container's creation. The scan must be made and added here, since the bar
  // takes its font from the first scan when it is set up.
  PLOTCORE_STATUS CreateScans() override {
    first = std::make_unique<plotcoretest::CTestScan>(201000, GetAxisPtr(3008), GetAxisPtr(3010), nullptr, nullptr);
    const PLOTCORE_STATUS status =
        first->Create(RECT{0, 20, 100, 120}, this, 201000, CGWndObject::eDeviceContextWindow, m_viewportManager);
    // The scan joins the container only once its window exists; a failure is passed on to the
    // caller.
    return PlotcoreFailed(status) ? status : AddScan(first.get(), false);
  }
};
using GViewScansUTTitleBarFontTest = sonoplottest::CreatedViewTest<CViewWithScanUT>;

TEST_F(GViewScansUTTitleBarFontTest, TheBarWritesInTheFirstScansTitleFont) {
  ASSERT_NE(m_view.first, nullptr);
  // Zeroed first, so the sizes checked below can only come from GetFont.
  SCompatibleFontSettings font{};
  ASSERT_TRUE(m_view.GetCommonTitleBar()->GetFont(font));
  // A scan's title writes 15 pixels high and 4 wide.
  EXPECT_EQ(font.height, 15u);
  EXPECT_EQ(font.width, 4u);
}

// A plain TEST without the fixture, because the fixture's container is already created and has its
// bar. A missing bar must count as nothing to do, not as a failure.
TEST(GViewScansUTTitleBarAbsentTest, WithoutATitleBarTheStepsChangeNothing) {
  CTitleBarViewUT view;  // never created: no bar
  EXPECT_EQ(view.GetCommonTitleBar(), nullptr);
  EXPECT_EQ(view.UpdateCommonTitleBarColors(), kPlotcoreUnchanged);
  EXPECT_EQ(view.UpdateCommonTitleBarColumnQuantity(), kPlotcoreUnchanged);
  EXPECT_EQ(view.UpdateCommonTitleBarColumnColor(), kPlotcoreUnchanged);
}

TEST_F(GViewScansUTTitleBarTest, PictureOfThePATOFDBarWithTheCurrentGroupsColumnLit) {
  ASSERT_EQ(m_view.SetColorScheme(0, 0), kPlotcoreDone);
  ASSERT_EQ(m_view.UpdateCommonTitleBarColors(), kPlotcoreDone);
  ASSERT_EQ(m_view.SetGroupQty(3), kPlotcoreDone);
  ASSERT_NO_FATAL_FAILURE(EnterLayout(3021));
  // In the order 0, 2, 1 the current group 1 lights the rightmost of the three columns in the
  // picture.
  ASSERT_GE(m_view.SetCurrentGroup(1, false), 0);
  m_view.ShowWindow(SW_SHOW);
  // RDW_ALLCHILDREN includes the bar, which is a window of its own inside the container, and
  // RDW_UPDATENOW paints before the call returns. The remaining messages are then pumped before
  // the screen is read.
  m_view.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
  m_driver.PumpUntilIdle();
  // The part compared is 24 pixels high: the bar's 20 and four rows below it, so that its lower
  // edge is covered too.
  plotcoretest::ExpectMatchesGolden(*plotcoretest::ScreenPart(*m_screen, RECT{0, 0, 300, 24}),
                                    "common-title-bar-patofd.png");
}

}  // namespace
