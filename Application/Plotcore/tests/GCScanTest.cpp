// A C-scan window: the descriptions of its two directions from the rulers, its tables from the
// container's pool, its Z limits, its patch size, and a patch drawn through its tables.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Application/Plotcore/GCScan.h"
#include "Application/Plotcore/GRulerZoombar.h"
#include "Application/Plotcore/tests/CScanTestSupport.h"
#include "Application/Plotcore/tests/ScanTestSupport.h"

namespace {

using plotcoretest::CPatchCScan;
using Strings = std::vector<std::string>;

class GCScanTest : public plotcoretest::ScanTest {
 protected:
  // Builds a scan on the fixture's three rulers. The pool pointer is set before Create, and
  // SizeChanged comes last, once the window exists and its activity is known. Create is checked
  // with EXPECT and not ASSERT because a gtest ASSERT can only return from a void function, so a
  // failed Create is recorded and the helper still returns the scan.
  std::unique_ptr<CPatchCScan> MakeCScan(const RECT& rect, bool active = true) {
    auto scan = std::make_unique<CPatchCScan>(9, &x, &y, &z, nullptr);
    scan->SetLUTPoolPointer(&owner.pool);
    EXPECT_EQ(scan->Create(rect, &m_parent, 60, CGWndObject::eDeviceContextWindow, &m_manager), kPlotcoreDone);
    scan->SetActive(active);
    scan->SizeChanged();
    return scan;
  }
  // The pool lives in the fixture, so it outlives the scans, which are locals of the test bodies.
  // A scan holds only a pointer to it.
  plotcoretest::CScanPoolOwner owner;
};

// A data area 400 x 300: one ruler each side, the title and the palette.
constexpr RECT kWide{0, 0, 20 + 400 + 30, 20 + 300 + 20};

TEST_F(GCScanTest, TheVisiblePartFollowsTheRulersDirection) {
  auto scan = MakeCScan(kWide);
  // The expected description for one direction of one axis. Over 400 pixels the ascending axis
  // starts at 0 with length 400; the descending one starts at the last pixel, 399, with length
  // -400. The values for cells out of view lie well outside the area, at -2 and at twice the
  // length plus one (801 for 400, 601 for 300), and they change places with the direction.
  struct Case {
    CGScan::eGraphicalAxisIndex axis;
    bool ascendant;
    double start, length;
    int below, above;
  };
  const Case cases[] = {
      {CGScan::eXAxis, true, 0, 400, -2, 801},
      {CGScan::eXAxis, false, 399, -400, 801, -2},
      {CGScan::eYAxis, true, 0, 300, -2, 601},
      {CGScan::eYAxis, false, 299, -300, 601, -2},
  };
  for (const Case& c : cases) {
    // Only a failure stops the test here. A direction that is already set may answer with a
    // positive note, which PlotcoreFailed does not count as a failure.
    ASSERT_FALSE(PlotcoreFailed(scan->SetRulerAscendant(c.axis, 0, c.ascendant)));
    const bool isX = c.axis == CGScan::eXAxis;
    // Only the axis under test is rebuilt, and its parameters are read back after that, since they
    // describe the direction at the time of the update.
    isX ? scan->UpdateXLUT() : scan->UpdateYLUT();
    const SLUTParameters& p = isX ? scan->GetXLUTParameters() : scan->GetYLUTParameters();
    EXPECT_EQ(p.visibleStart, c.start) << c.axis << c.ascendant;
    EXPECT_EQ(p.visibleLength, c.length) << c.axis << c.ascendant;
    EXPECT_EQ(p.belowValue, c.below) << c.axis << c.ascendant;
    EXPECT_EQ(p.aboveValue, c.above) << c.axis << c.ascendant;
  }
  // The window never changes its own step or kind.
  EXPECT_EQ(scan->GetXLUTParameters().pixelStep, 1);
  // The kind stays unchosen in the window's own description. This is also why two windows of equal
  // geometry get separate tables from the pool.
  EXPECT_EQ(scan->GetXLUTParameters().storageKind, SLUTParameters::eNotChosen);
  EXPECT_TRUE(m_reports.Reports().empty());
}

TEST_F(GCScanTest, TheSpanIsTheWholeAxisInRoundedPixels) {
  // The ruler shows 0 to 50 over 101 pixels: two pixels per unit from the data area's edge.
  auto scan = MakeCScan(kStandard);
  // One axis against a fixed ruler. The start is the axis start in pixels, rounded with halves
  // away from zero: -5.25 * 2 = -10.5 gives -11. The length is the rounded range plus one, because
  // both end pixels count: 99.7 * 2 = 199.4 gives 199 + 1 = 200, and 99.8 * 2 = 199.6 gives 201.
  // Descending, the start is counted back from pixel 100, so 100 + 10.5 = 110.5 gives 111, and the
  // length is negative.
  struct Case {
    bool ascendant;
    double axisStart, axisRange;
    double spanStart, spanLength;
  };
  const Case cases[] = {
      {true, 0, 50, 0, 101},           // the axis as shown: pixels 0 to 100, both included
      {true, -5.25, 99.7, -11, 200},   // starts at pixel -10.5, spans 199.4 pixels
      {true, -5.25, 99.8, -11, 201},   // spans 199.6 pixels
      {false, -5.25, 99.7, 111, -200}, // from pixel 110.5 backwards over 199.4 pixels
      {false, -5.25, 99.8, 111, -201},
  };
  for (const Case& c : cases) {
    ASSERT_FALSE(PlotcoreFailed(x.SetAxisLimits(c.axisStart, c.axisRange, false, true, false, 0)));
    // The ruler is put back to 0 to 50 after every change of the axis, so each case is measured at
    // the same two pixels per unit.
    ASSERT_FALSE(PlotcoreFailed(x.SetRulerLimits(0, 50, true, true, false, 0)));
    ASSERT_FALSE(PlotcoreFailed(scan->SetRulerAscendant(CGScan::eXAxis, 0, c.ascendant)));
    // The scan takes over the ruler's new limits here. UpdateXLUT must follow, as it derives the
    // span from them.
    scan->UpdateRulerZoombars(plotcoretest::kScanX, 0x0F);
    scan->UpdateXLUT();
    const SLUTParameters& p = scan->GetXLUTParameters();
    EXPECT_EQ(p.spanStart, c.spanStart) << c.axisStart << " " << c.axisRange << " " << c.ascendant;
    EXPECT_EQ(p.spanLength, c.spanLength) << c.axisStart << " " << c.axisRange << " " << c.ascendant;
  }
  EXPECT_TRUE(m_reports.Reports().empty());
}

TEST_F(GCScanTest, AnActiveScanFetchesItsOwnTableWhenItsGeometryChanged) {
  auto scan = MakeCScan(kStandard);
  // Setting the patch size on an active scan only marks the tables as wanted. The index stays
  // kNoTable until the request call fetches a table from the pool.
  ASSERT_EQ(scan->SetPatchSize(10, 5), kPlotcoreDone);
  EXPECT_TRUE(scan->IsXRequestPending());
  EXPECT_EQ(scan->GetXLUTIndex(), CGCScan::kNoTable);
  // The order of the two requests decides the indices: X comes first and gets entry 0, then Y gets
  // entry 1.
  scan->RequestXLUTIndex();
  scan->RequestYLUTIndex();
  EXPECT_FALSE(scan->IsXRequestPending());
  EXPECT_EQ(scan->GetXLUTIndex(), 0);
  EXPECT_EQ(scan->GetYLUTIndex(), 1);
  // 10 cells over pixels 0 to 100: 10.1 pixels a cell.
  const TLookUpTable<int16_t>* xs = owner.pool.GetLUT(0);
  ASSERT_EQ(xs->GetEntryCount(), 10u);
  EXPECT_EQ(xs->GetEntries()[1], 10);
  // Cell starts are cut to whole pixels and not rounded: 9 * 10.1 = 90.9 is stored as 90.
  EXPECT_EQ(xs->GetEntries()[9], 90);
  // An entry is an int16_t of 2 bytes, so 10 columns and 5 rows take 20 + 10 = 30 bytes.
  EXPECT_EQ(owner.pool.GetMemoryInUse(), 2u * 10 + 2u * 5);

  // A second window of the same geometry does not share: its description keeps the unchosen kind.
  auto other = MakeCScan(RECT{200, 0, 200 + kStandard.right, kStandard.bottom});
  ASSERT_EQ(other->SetPatchSize(10, 5), kPlotcoreDone);
  other->RequestXLUTIndex();
  EXPECT_EQ(other->GetXLUTIndex(), 2);
  EXPECT_EQ(owner.pool.GetUsers(0), 1);

  // A zoom: the old table stays in use until the next request gives it back.
  ASSERT_FALSE(PlotcoreFailed(x.SetRulerLimits(0, 50, true, true, false, 0)));
  ASSERT_EQ(scan->UpdateRulerZoombars(plotcoretest::kScanX, 0x0F), kPlotcoreDone);
  EXPECT_TRUE(scan->IsXRequestPending());
  // The span covers the whole axis and not just the visible half: with 0 to 50 shown at two pixels
  // per unit, the axis of 100 units takes 200 + 1 pixels. Spread over 10 cells that makes the 20.1
  // pixels a cell checked below.
  EXPECT_EQ(scan->GetXLUTParameters().spanLength, 201);
  EXPECT_TRUE(owner.pool.IsInUse(0));
  scan->RequestXLUTIndex();
  EXPECT_EQ(scan->GetXLUTIndex(), 0) << "the freed entry is reused";
  EXPECT_DOUBLE_EQ(owner.pool.GetLUT(0)->GetPixelsPerCell(), 20.1);
  EXPECT_EQ(owner.pool.GetLUT(0)->GetEntryCount(), 5u) << "half the cells are shown";
  // Counted by cells: both X tables of 10 cells, the Y table of 5.
  EXPECT_EQ(owner.pool.GetMemoryInUse(), 2u * 10 + 2u * 10 + 2u * 5);
  EXPECT_TRUE(m_reports.Reports().empty());
}

TEST_F(GCScanTest, ADestroyedScanLeavesItsTablesToThePool) {
  auto scan = MakeCScan(kStandard);
  ASSERT_EQ(scan->SetPatchSize(10, 5), kPlotcoreDone);
  scan->RequestXLUTIndex();
  ASSERT_EQ(scan->GetXLUTIndex(), 0);
  scan.reset();
  // The pool frees every table when the container goes.
  EXPECT_TRUE(owner.pool.IsInUse(0));
  // Destroying the scan does not lower the user count, so the entry is not free for another window
  // to reuse while the pool lives.
  EXPECT_EQ(owner.pool.GetUsers(0), 1);
  EXPECT_NE(owner.pool.GetLUT(0)->GetEntries(), nullptr);
}

TEST_F(GCScanTest, AnInactiveScanRequestsNothing) {
  auto scan = MakeCScan(kStandard, false);
  // The size itself is accepted while the scan is inactive. Only the request for tables is left
  // out, so the explicit request below finds nothing pending and the pool stays empty.
  ASSERT_EQ(scan->SetPatchSize(10, 5), kPlotcoreDone);
  EXPECT_FALSE(scan->IsXRequestPending());
  EXPECT_FALSE(scan->IsYRequestPending());
  scan->RequestXLUTIndex();
  EXPECT_EQ(scan->GetXLUTIndex(), CGCScan::kNoTable);
  EXPECT_EQ(owner.pool.GetEntryQty(), 0u);
}

TEST_F(GCScanTest, ARefusedTableLeavesNoIndexAndIsReported) {
  // Declared before the scan, so it is destroyed after it and the scan's pool pointer stays valid
  // to the end.
  TLUTPool<int16_t> small;
  ASSERT_TRUE(small.SetMemoryLimit(10));
  ASSERT_TRUE(small.SetMemoryType(SLUTParameters::eHeap));
  auto scan = MakeCScan(kStandard);
  // The pool is exchanged before any table was fetched, so the scan holds no index that belongs to
  // the other pool.
  scan->SetLUTPoolPointer(&small);
  ASSERT_EQ(scan->SetPatchSize(10, 5), kPlotcoreDone);
  scan->RequestXLUTIndex();
  scan->RequestYLUTIndex();
  EXPECT_EQ(scan->GetXLUTIndex(), CGCScan::kNoTable) << "20 bytes do not fit in 10";
  // A table that fills the limit exactly is accepted: 5 cells * 2 bytes = 10. It gets index 0
  // because the refused X table took no entry.
  EXPECT_EQ(scan->GetYLUTIndex(), 0) << "10 bytes do";
  // The request is used up even though it was refused, so the scan does not ask again, and report
  // again, until something marks the table as wanted.
  EXPECT_FALSE(scan->IsXRequestPending());
  EXPECT_EQ(m_reports.Tags(), std::vector<std::u16string>{u"GCScan"});
}

TEST_F(GCScanTest, ThePatchSizeRebuildsTheTablesOnlyWhenItChanges) {
  auto scan = MakeCScan(kStandard);
  // Creating the scan already called the derived window's hooks, so the record is emptied to count
  // only what SetPatchSize does.
  scan->calls.clear();
  // A zero in either direction is turned down as "unchanged" and not as an error, and no hook
  // runs.
  EXPECT_EQ(scan->SetPatchSize(0, 5), kPlotcoreUnchanged);
  EXPECT_EQ(scan->SetPatchSize(5, 0), kPlotcoreUnchanged);
  EXPECT_TRUE(scan->calls.empty());
  EXPECT_EQ(scan->SetPatchSize(10, 5), kPlotcoreDone);
  // The order matters to a derived window: resolutions first, then the tables that depend on them,
  // then the clearing of the old picture.
  EXPECT_EQ(scan->calls, (Strings{"UpdateResols", "ResizeLUTs", "Clear"}));
  EXPECT_EQ(scan->GetXLUTParameters().cellCount, 10u);
  EXPECT_EQ(scan->GetYLUTParameters().cellCount, 5u);
  scan->calls.clear();
  EXPECT_EQ(scan->SetPatchSize(10, 5), kPlotcoreUnchanged);
  EXPECT_TRUE(scan->calls.empty());
}

TEST_F(GCScanTest, ZLimitsRebuildTheColoursOnlyWhenTheyMoved) {
  auto scan = MakeCScan(kStandard);
  EXPECT_EQ(scan->GetZAxisRange(), 255);
  EXPECT_EQ(scan->GetZRulerRange(), 255);
  scan->calls.clear();
  // The arguments are a start and a range, not two ends. UpdateZLimits compares them with the
  // values it read last, and it answers kPlotcoreDone whether or not the colours are rebuilt.
  ASSERT_FALSE(PlotcoreFailed(z.SetRulerLimits(1e-10, 255, true, true, false, 0)));
  EXPECT_EQ(scan->UpdateZLimits(), kPlotcoreDone);
  EXPECT_TRUE(scan->calls.empty()) << "a move below 5e-10 rebuilds nothing";
  ASSERT_FALSE(PlotcoreFailed(z.SetRulerLimits(10, 100, true, true, false, 0)));
  EXPECT_EQ(scan->UpdateZLimits(), kPlotcoreDone);
  EXPECT_EQ(scan->calls, (Strings{"UpdateLUT", "Clear"}));
  EXPECT_EQ(scan->GetZRulerStart(), 10);
  EXPECT_EQ(scan->GetZRulerRange(), 100);
  // The Z zoom bar's update reads them again even when the bar did not move.
  scan->calls.clear();
  ASSERT_FALSE(PlotcoreFailed(z.SetRulerLimits(20, 100, true, true, false, 0)));
  EXPECT_FALSE(PlotcoreFailed(scan->UpdateZRulerZoombar(0, 0)));
  EXPECT_EQ(scan->calls, (Strings{"UpdateLUT", "Clear"}));
  EXPECT_EQ(scan->GetZRulerStart(), 20);
}

TEST_F(GCScanTest, PaletteStateAndActivityReachTheDerivedWindow) {
  auto scan = MakeCScan(kStandard);
  scan->calls.clear();
  // Only a real change of state reaches the derived window, so two equal calls leave a single
  // UpdateScanAxis in the record.
  EXPECT_EQ(scan->SetUpdateState(ePlotcore_Update_Acquisition), kPlotcoreDone);
  EXPECT_EQ(scan->SetUpdateState(ePlotcore_Update_Acquisition), kPlotcoreUnchanged);
  EXPECT_EQ(scan->calls, (Strings{"UpdateScanAxis"}));
  scan->calls.clear();
  scan->SetActive(true);
  EXPECT_TRUE(scan->calls.empty()) << "no change of activity";
  scan->SetActive(false);
  // Going inactive rebuilds the colour table alone. A moved Z limit would have added "Clear", as
  // in the test of the Z limits.
  EXPECT_EQ(scan->calls, (Strings{"UpdateLUT"})) << "the Z limits did not move";
  EXPECT_TRUE(m_reports.Reports().empty());
}

}  // namespace
