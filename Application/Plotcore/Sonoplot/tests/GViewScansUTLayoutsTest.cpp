// The container's layouts: the scans each built-in layout shows and the quadrants they take, the
// forms that follow the update state and the sound path, the layouts refused, the layout-update
// lock around the components' rearrangement, and the numbering of the view ports.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Application/Plotcore/Sonoplot/tests/ViewScansUTLayoutSupport.h"

namespace {

using sonoplottest::CLayoutViewUT;
using sonoplottest::CTestScanUT;

// Writes a quadrant rectangle as top, left, bottom, right, so that the expected layouts can be
// kept as text and a mismatch prints readably. "5,0,16,16" is everything below row 5 at full width
// of the 16 by 16 grid.
std::string QuadText(const SQuadRect& q) {
  return std::to_string(q.top) + "," + std::to_string(q.left) + "," + std::to_string(q.bottom) + "," +
         std::to_string(q.right);
}

// Writes down the layout-update lock each time it is called.
struct SLockProbe : IEventHandler<bool, int32_t> {
  // With relayout set, the probe also asks for a new layout from inside the event, which is the
  // moment when the view holds its lock.
  SLockProbe(CGViewScans* view, std::vector<bool>* seen, bool relayout) : view(view), seen(seen), relayout(relayout) {}
  void Invoke(bool, int32_t) override {
    // The state is noted before the relayout is requested, so the request cannot influence what is
    // recorded.
    seen->push_back(view->GetLayoutUpdateLockedState());
    if (relayout) view->UpdateLayout();
  }
  // Handlers are equal only if they are the same object, so two probes with the same targets stay
  // distinct.
  bool IsEqual(const IEventHandler<bool, int32_t>* other) const override { return other == this; }
  CGViewScans* view;
  std::vector<bool>* seen;
  bool relayout;
};

// Build fills a container with named scans, Apply puts one layout in place, and Shown turns the
// result into a map from scan name to quadrant that is compared with an expected row. The names
// map ties scan pointers to short names such as C01, the second C-scan of pair 0. The strip chart
// is not in that map, so it never appears in Shown and is checked on its own.
class GViewScansUTLayoutsTest : public plotcoretest::GraphicWindowTest {
 protected:
  // The base goes first because the library is placed under the m_root that it provides.
  void SetUp() override {
    GraphicWindowTest::SetUp();
    sonoplottest::PlaceLibraryInRoot(m_root.path());
  }
  // The view goes first, since it points at the strip chart and the scans. The strip chart follows
  // because it was built on axes that belong to the scans object.
  void TearDown() override {
    view.reset();
    stripChart.reset();
    scans.reset();
  }
  // A created container of `groups` groups and `pairs` C-scan pairs with every scan a layout can
  // show: an A-scan and an S-scan per group, both C-scans of every pair, the B-scan, D-scan, FFT
  // scan and both calibration scans.
  void Build(uint8_t pairs, uint8_t groups) {
    // The order matters to the tests: pairs are set and scans registered before Create, which
    // already applies a first layout, and the group count comes last.
    scans = std::make_unique<sonoplottest::SLaidOutScans>();
    view = std::make_unique<CLayoutViewUT>();
    ASSERT_EQ(view->SetCScanPairQuantity(pairs), kPlotcoreDone);
    // Makes a scan that the scans object keeps, registers it with the view and notes its name. The
    // order of these calls is the list order that the view port test relies on.
    auto add = [&](const std::string& name, uint32_t type, UINT id, uint8_t group) {
      CTestScanUT* scan = scans->Make(type, m_parent, m_manager, id, group);
      view->Register(scan);
      names[scan] = name;
      return scan;
    };
    // Three A-scans, and three S-scans further down, are made whatever the group count is. Scans
    // of groups that the container lacks therefore exist and can be seen to stay off.
    for (uint8_t g = 0; g < 3; ++g) add("A" + std::to_string(g), sonoplottest::kAScanType, 301000 + g, g);
    view->m_bscan = add("B", sonoplottest::kBScanType, 201000, 0);
    for (uint8_t p = 0; p < pairs; ++p) {
      for (uint8_t s = 0; s < 2; ++s) {
        view->m_cscans.push_back(
            add("C" + std::to_string(p) + std::to_string(s), sonoplottest::kCScanType, 202000 + 2 * p + s, p));
      }
    }
    view->m_dscan = add("D", sonoplottest::kDScanType, 203000, 0);
    add("CP", sonoplottest::kCalibrationPositionType, 205000, 0);
    add("CS", sonoplottest::kCalibrationSensitivityType, 206000, 0);
    view->m_fftScan = add("FFT", sonoplottest::kFFTType, 204000, 0);
    for (uint8_t g = 0; g < 3; ++g) add("S" + std::to_string(g), sonoplottest::kSScanType, 101000 + g, g);
    stripChart = std::make_unique<sonoplottest::CRecordingStripChart>(&scans->scanAxis, &scans->amplitude);
    ASSERT_EQ(stripChart->Create(RECT{0, 0, 120, 90}, &m_parent, 207000, CGWndObject::eDeviceContextWindow,
                                 &m_manager),
              kPlotcoreDone);
    view->m_stripChart = stripChart.get();
    view->Register(stripChart.get());
    ASSERT_EQ(view->Create(RECT{0, 0, 400, 300}, &m_parent, 400, CGWndObject::eDeviceContextWindow, &m_manager),
              kPlotcoreDone);
    // Any code that is not a failure will do here, unlike the calls above, which must return
    // kPlotcoreDone.
    ASSERT_FALSE(PlotcoreFailed(view->SetGroupQty(groups)));
    // Whatever was reported during the set-up is dropped, so a test sees only the reports of its
    // own calls.
    m_reports.Clear();
  }
  // The active scans by name, each with its quadrant rectangle.
  std::map<std::string, std::string> Shown() const {
    std::map<std::string, std::string> shown;
    for (const auto& [scan, name] : names) {
      if (scan->IsActive()) shown[name] = QuadText(scan->GetQuadPos());
    }
    return shown;
  }
  // Applies the layout as the ultrasound view does: chosen, then positioned.
  void Apply(uint32_t layout) {
    ASSERT_EQ(view->SetLayout(layout), kPlotcoreDone) << layout;
    ASSERT_EQ(view->UpdateLayoutWithoutValidating(), kPlotcoreDone) << layout;
  }
  // Returns null for a name that Build did not add. Most tests use the result directly, so they
  // may ask only for scans that exist with their pair count.
  CGScan* Named(const std::string& name) const {
    for (const auto& [scan, n] : names) {
      if (n == name) return scan;
    }
    return nullptr;
  }

  std::unique_ptr<sonoplottest::SLaidOutScans> scans;
  std::unique_ptr<sonoplottest::CRecordingStripChart> stripChart;
  std::unique_ptr<CLayoutViewUT> view;
  std::map<CGScan*, std::string> names;
};

// Three groups, three pairs, three S-scans, half path, analysis.
TEST_F(GViewScansUTLayoutsTest, EveryBuiltInLayoutShowsItsScansInTheirQuadrants) {
  Build(3, 3);
  using Row = std::map<std::string, std::string>;
  // Halves are cut at 7 and thirds at 5 and 11, and neighbours share the edge: in 3009 the A-scan
  // takes rows 0 to 5, the S-scan 5 to 11 and the C-scan 11 to 16. Layout 3004 has no row because
  // in analysis it turns into 3003, and 3022 and 3023 are tested with the strip chart.
  const std::map<uint32_t, Row> table{
      {3000, {{"A0", "0,0,5,16"}, {"B", "5,0,16,16"}}},
      {3001, {{"A0", "0,0,5,16"}, {"B", "5,0,11,16"}, {"C00", "11,0,16,16"}}},
      {3002, {{"C00", "0,0,7,7"}, {"D", "0,7,7,16"}, {"B", "7,0,16,7"}, {"A0", "7,7,16,16"}}},
      {3003, {{"S0", "0,0,7,7"}, {"A0", "0,7,7,16"}, {"C00", "7,0,16,7"}, {"B", "7,7,16,16"}}},
      {3005, {{"A0", "0,0,5,16"}, {"C00", "5,0,16,16"}}},
      {3006, {{"A0", "0,0,5,16"}, {"C00", "5,0,11,16"}, {"C01", "11,0,16,16"}}},
      {3007, {{"A0", "0,0,7,16"}, {"FFT", "7,0,16,16"}}},
      {3008, {{"A0", "0,0,5,16"}, {"S0", "5,0,16,16"}}},
      {3009, {{"A0", "0,0,5,16"}, {"S0", "5,0,11,16"}, {"C00", "11,0,16,16"}}},
      {3010, {{"B", "0,0,16,16"}}},
      {3011, {{"C00", "0,0,16,16"}}},
      {3012, {{"C00", "0,0,7,16"}, {"C01", "7,0,16,16"}}},
      {3013,
       {{"A0", "0,0,5,5"}, {"C00", "5,0,16,5"}, {"A1", "0,5,5,11"}, {"C10", "5,5,16,11"}, {"A2", "0,11,5,16"},
        {"C20", "5,11,16,16"}}},
      {3014,
       {{"A0", "0,0,5,5"}, {"C00", "5,0,11,5"}, {"C01", "11,0,16,5"}, {"A1", "0,5,5,11"}, {"C10", "5,5,11,11"},
        {"C11", "11,5,16,11"}, {"A2", "0,11,5,16"}, {"C20", "5,11,11,16"}, {"C21", "11,11,16,16"}}},
      {3015,
       {{"A0", "0,0,5,5"}, {"S0", "5,0,16,5"}, {"A1", "0,5,5,11"}, {"S1", "5,5,16,11"}, {"A2", "0,11,5,16"},
        {"S2", "5,11,16,16"}}},
      {3016,
       {{"A0", "0,0,5,5"}, {"S0", "5,0,11,5"}, {"C00", "11,0,16,5"}, {"A1", "0,5,5,11"}, {"S1", "5,5,11,11"},
        {"C10", "11,5,16,11"}, {"A2", "0,11,5,16"}, {"S2", "5,11,11,16"}, {"C20", "11,11,16,16"}}},
      {3017, {{"C00", "0,0,16,5"}, {"C10", "0,5,16,11"}, {"C20", "0,11,16,16"}}},
      {3018,
       {{"C00", "0,0,7,5"}, {"C01", "7,0,16,5"}, {"C10", "0,5,7,11"}, {"C11", "7,5,16,11"}, {"C20", "0,11,7,16"},
        {"C21", "7,11,16,16"}}},
      {3019, {{"S0", "0,0,7,7"}, {"A0", "0,7,7,16"}, {"CS", "7,0,16,16"}}},
      {3020, {{"S0", "0,0,7,7"}, {"A0", "0,7,7,16"}, {"CP", "7,0,16,16"}}},
      {3021,
       {{"A0", "0,0,5,5"}, {"A1", "0,5,5,11"}, {"A2", "0,11,5,16"}, {"S0", "5,0,16,5"}, {"B", "5,5,16,11"},
        {"S1", "5,11,16,16"}}},
  };
  // One container runs through all the rows without being rebuilt, so each row also proves that
  // the scans of the layout before it were switched off.
  for (const auto& [layout, row] : table) {
    Apply(layout);
    EXPECT_EQ(view->GetLayout(), layout);
    EXPECT_EQ(Shown(), row) << layout;
    EXPECT_EQ(view->IsPATOFDLayoutShown(), layout == 3021) << layout;
  }
  // The test scans' axes hold one group: the scans of groups 1 and 2 cannot read theirs.
  for (const plotcoretest::Report& report : m_reports.Reports()) {
    EXPECT_EQ(report.tag.find(u"GViewScansUT"), std::u16string::npos) << "the container reported line " << report.line;
  }
}

// The forms that depend on the sound path: the A-B-S layout live, the A-S layout by the current
// group, the A-S-C layout by the first S-scan's group.
TEST_F(GViewScansUTLayoutsTest, TrueDepthTurnsTheSectorLayoutsOnTheirSide) {
  Build(3, 3);
  using Row = std::map<std::string, std::string>;
  // Has to come first: in analysis, 3004 would be replaced by its C-scan form and the rows below
  // would not apply.
  ASSERT_EQ(view->SetUpdateState(ePlotcore_Update_Acquisition), kPlotcoreDone);
  Apply(3004);
  EXPECT_EQ(Shown(), (Row{{"A0", "0,0,5,16"}, {"S0", "5,0,11,16"}, {"B", "11,0,16,16"}}));
  // The sound path is written straight into the group's settings, which moves nothing by itself,
  // so the layout has to be positioned again to take the new form.
  view->m_utGroups[0].soundPath = eTrueDepth;  // S0 and the current group show group 0
  ASSERT_EQ(view->UpdateLayoutWithoutValidating(), kPlotcoreDone);
  // The S-scan now fills the left side from top to bottom, with the A-scan and B-scan stacked to
  // its right.
  EXPECT_EQ(Shown(), (Row{{"S0", "0,0,16,7"}, {"A0", "0,7,7,16"}, {"B", "7,7,16,16"}}));
  Apply(3008);
  EXPECT_EQ(Shown(), (Row{{"A0", "0,0,16,5"}, {"S0", "0,5,16,16"}}));
  Apply(3009);
  EXPECT_EQ(Shown(), (Row{{"A0", "0,0,11,7"}, {"S0", "0,7,11,16"}, {"C00", "11,0,16,16"}}));
  // The A-S layout follows the current group, not the S-scan's.
  ASSERT_EQ(view->SetCurrentGroup(1, false), kPlotcoreDone);
  Apply(3008);
  EXPECT_EQ(Shown(), (Row{{"A0", "0,0,5,16"}, {"S0", "5,0,16,16"}}));
}

TEST_F(GViewScansUTLayoutsTest, TheABSLayoutTakesTheFormOfTheUpdateState) {
  Build(1, 3);
  Apply(3004);
  // The layout asked for was 3004. The getter gives the form in force, so a caller must not expect
  // its own number back.
  EXPECT_EQ(view->GetLayout(), 3003u) << "analysis shows the C-scan form";
  // No layout is applied here: the change of update state alone swaps the form and with it the
  // active scans.
  ASSERT_EQ(view->SetUpdateState(ePlotcore_Update_Acquisition), kPlotcoreDone);
  EXPECT_EQ(view->GetLayout(), 3004u) << "live, the DSP's form";
  EXPECT_FALSE(Named("C00")->IsActive());
  ASSERT_EQ(view->SetUpdateState(ePlotcore_Update_Analysis), kPlotcoreDone);
  EXPECT_EQ(view->GetLayout(), 3003u);
  EXPECT_TRUE(Named("C00")->IsActive());
}

TEST_F(GViewScansUTLayoutsTest, LayoutsThatCannotBeShownAreRefused) {
  Build(1, 2);
  ASSERT_EQ(view->GetLayout(), 3010u) << "applied by Create";
  ASSERT_EQ(view->SetUpdateState(ePlotcore_Update_Acquisition), kPlotcoreDone);
  int shown = 0;
  // Counts how often the components are told of a layout, to show that a refused one leaves them
  // alone.
  view->MultipleAScanShownEvent->Register(new sonoplottest::SCountingHandler<bool, int32_t>(&shown));
  EXPECT_EQ(view->SetLayout(3002), kPlotcoreUnchanged) << "analysis only";
  EXPECT_EQ(view->GetLayout(), 3010u);
  EXPECT_EQ(view->SetLayout(3010), kPlotcoreUnchanged) << "already current";
  // The same layout is accepted in the table test, where the container has three groups. Here it
  // is refused without touching the current layout.
  EXPECT_EQ(view->SetLayout(3021), kPlotcoreNotApplicable) << "two groups";
  EXPECT_EQ(view->GetLayout(), 3010u);
  EXPECT_FALSE(view->IsPATOFDLayoutShown());
  EXPECT_TRUE(Named("B")->IsActive()) << "nothing was deactivated";
  EXPECT_EQ(view->SetLayout(3024), kPlotcoreDone) << "unknown here: nothing to show";
  // Choosing and positioning are checked apart: SetLayout takes a number it has no scans for, and
  // only the second step fails.
  EXPECT_EQ(view->UpdateLayoutWithoutValidating(), sonoplottest::kBadArgument) << "and no layout object to apply";
  EXPECT_EQ(shown, 1) << "only the accepted layout told the components";
  // Positioning works again as soon as a known layout is chosen, so the unknown number left
  // nothing stuck.
  Apply(3010);
  ASSERT_EQ(view->SetUpdateState(ePlotcore_Update_Analysis), kPlotcoreDone);
  Apply(3002);
  EXPECT_EQ(Shown().size(), 4u);
}

// Three groups over two pairs: reported, and two columns laid out.
TEST_F(GViewScansUTLayoutsTest, GroupColumnsAreBoundedByThePairs) {
  Build(2, 3);
  using Row = std::map<std::string, std::string>;
  // The report comes from choosing the layout, which still succeeds with the columns it can fill.
  ASSERT_EQ(view->SetLayout(3014), kPlotcoreDone);
  EXPECT_FALSE(m_reports.Reports().empty());
  ASSERT_EQ(view->UpdateLayoutWithoutValidating(), kPlotcoreDone);
  // With two columns the grid is cut at 7, as for halves, and not at 5 and 11 as with three pairs.
  const Row two{{"A0", "0,0,5,7"},   {"C00", "5,0,11,7"},   {"C01", "11,0,16,7"},
                {"A1", "0,7,5,16"},  {"C10", "5,7,11,16"},  {"C11", "11,7,16,16"},
                {"A2", "0,0,16,16"}};  // shown, with no column of its own
  EXPECT_EQ(Shown(), two);
}

// The components rearrange under the layout-update lock; a relayout they ask for runs once, after.
TEST_F(GViewScansUTLayoutsTest, TheLayoutLockIsRestoredAfterTheComponentsRearrange) {
  Build(1, 3);
  std::vector<bool> seen;
  // The probe both records the lock and requests a relayout while it is held.
  view->MultipleAScanShownEvent->Register(new SLockProbe(view.get(), &seen, true));
  ASSERT_EQ(view->SetLayout(3000), kPlotcoreDone);
  // A single entry means that the event came once, under the lock, and that the relayout requested
  // from within did not raise it a second time.
  EXPECT_EQ(seen, std::vector<bool>{true});
  EXPECT_FALSE(view->GetLayoutUpdateLockedState());
  EXPECT_FALSE(view->IsLayoutUpdateMessagesIntercepted());
  // The position belongs to layout 3000 although the test never positioned it: the postponed
  // request was carried out when the lock was released.
  EXPECT_EQ(QuadText(Named("B")->GetQuadPos()), "5,0,16,16") << "the relayout asked for ran";

  // Now the lock is held from outside, so SetLayout has to leave it as it found it instead of
  // simply releasing it.
  view->SetLayoutUpdateLockedState(true);
  ASSERT_EQ(view->SetLayout(3005), kPlotcoreDone);
  EXPECT_TRUE(view->GetLayoutUpdateLockedState()) << "a caller's lock stays";
  EXPECT_TRUE(view->IsLayoutUpdateMessagesIntercepted());
  // Releasing the lock is what lets the postponed update run, and only then is the C-scan checked
  // for its quadrant of layout 3005.
  view->SetLayoutUpdateLockedState(false);
  EXPECT_FALSE(view->IsLayoutUpdateMessagesIntercepted());
  EXPECT_EQ(QuadText(Named("C00")->GetQuadPos()), "5,0,16,16");
}

TEST_F(GViewScansUTLayoutsTest, TheScansTheDspDrawsTakeTheFirstViewPorts) {
  Build(1, 3);
  ASSERT_EQ(view->SetUpdateState(ePlotcore_Update_Acquisition), kPlotcoreDone);
  Apply(3001);
  // Numbers start at 0 and run without gaps over the three scans of layout 3001.
  EXPECT_EQ(Named("A0")->GetViewportID(), 0u);
  EXPECT_EQ(Named("B")->GetViewportID(), 1u);
  EXPECT_EQ(Named("C00")->GetViewportID(), 2u);
  // Every other scan gets the none value, so a port number from an earlier layout cannot linger on
  // a hidden scan.
  for (const char* name : {"A1", "A2", "C01", "D", "CP", "CS", "FFT", "S0", "S1", "S2"}) {
    EXPECT_EQ(Named(name)->GetViewportID(), sonoplottest::kNone) << name;
  }
  bool found = false;
  uint32_t viewport = 0;
  // The lookup goes by the scan's window id: 201000 is the B-scan, which holds port 1.
  ASSERT_EQ(view->DspViewPortId(201000, found, viewport), kPlotcoreDone);
  EXPECT_TRUE(found);
  EXPECT_EQ(viewport, 1u);
  // A hidden scan is an ordinary answer and not an error: the call succeeds, clears found and
  // overwrites the 1 left in viewport by the lookup before.
  ASSERT_EQ(view->DspViewPortId(203000, found, viewport), kPlotcoreDone);
  EXPECT_FALSE(found) << "the D-scan is not shown";
  EXPECT_EQ(viewport, sonoplottest::kNone);

  // In analysis the B-scan is drawn by the container: it goes after the A-scan's.
  ASSERT_EQ(view->SetUpdateState(ePlotcore_Update_Analysis), kPlotcoreDone);
  EXPECT_EQ(Named("A0")->GetViewportID(), 0u);
  EXPECT_EQ(Named("B")->GetViewportID(), 1u);
  EXPECT_EQ(Named("C00")->GetViewportID(), 2u);
  Apply(3002);
  EXPECT_EQ(Named("A0")->GetViewportID(), 0u);
  EXPECT_EQ(Named("B")->GetViewportID(), 1u) << "first of the others in list order";
  EXPECT_EQ(Named("C00")->GetViewportID(), 2u);
  // Ports 1 to 3 follow the order in which Build registers the scans: the B-scan, the C-scans,
  // then the D-scan. Reordering Build would change these numbers.
  EXPECT_EQ(Named("D")->GetViewportID(), 3u);
}

// What each layout switches off, scan by scan, from all on; every other ruler, palette, value box
// and title of the first scans is on. Analysis, half path, three groups, pairs and S-scans.
TEST_F(GViewScansUTLayoutsTest, EachLayoutSwitchesItsRulersPalettesBoxesAndTitles) {
  Build(3, 3);
  using Row = std::map<std::string, std::string>;
  // In these texts a minus means off: P is the palette, T the title, b0 to b3 are the value boxes
  // and the remaining letters are rulers. The titles go off on all six C-scans, even in 3013,
  // which shows only one of each pair.
  const Row everyC{{"C00", "T-"}, {"C01", "T-"}, {"C10", "T-"}, {"C11", "T-"}, {"C20", "T-"}, {"C21", "T-"}};
  Row with3016 = everyC;
  with3016.insert({{"S0", "T-"}, {"S1", "T-"}, {"S2", "T-"}});
  // An empty row means that the layout switches nothing off. Where two C-scans are stacked, as in
  // 3006, the upper one loses its X ruler and the lower one its first two boxes.
  const std::map<uint32_t, Row> table{
      {3000, {}},
      {3001, {{"B", "X-"}, {"C00", "b0- b1-"}}},
      {3002, {{"B", "Z- P- b0- b1-"}, {"C00", "X- Z- P-"}, {"D", "X- b2- b3-"}, {"A0", "b2- b3-"}}},
      {3003, {{"C00", "Z- P-"}, {"S0", "Z- P-"}}},
      {3005, {}},
      {3006, {{"C00", "X-"}, {"C01", "b0- b1-"}}},
      {3007, {}},
      {3008, {{"A0", "X-"}, {"S0", "b0- b1-"}}},
      {3009, {{"S0", "X- b0- b1-"}}},
      {3010, {}},
      {3011, {}},
      {3012, {{"C00", "X-"}, {"C01", "b0- b1-"}}},
      {3013, everyC},
      {3014,
       {{"C00", "X- T-"}, {"C01", "b0- b1- T-"}, {"C10", "X- T-"}, {"C11", "b0- b1- T-"}, {"C20", "X- T-"},
        {"C21", "b0- b1- T-"}}},
      {3015, {{"S0", "T-"}, {"S1", "T-"}, {"S2", "T-"}}},
      {3016, with3016},
      {3017, {}},
      {3018,
       {{"C00", "X-"}, {"C01", "b0- b1-"}, {"C10", "X-"}, {"C11", "b0- b1-"}, {"C20", "X-"}, {"C21", "b0- b1-"}}},
      {3019, {{"S0", "Z- P-"}}},
      {3020, {{"S0", "Z- P-"}}},
      {3021, {{"B", "T-"}, {"S0", "T-"}, {"S1", "T-"}, {"S2", "T-"}}},
  };
  for (const auto& [layout, row] : table) {
    // Everything is switched on again before each layout, so a row holds what that layout itself
    // turns off and nothing left by the one before.
    for (auto& scan : scans->scans) scan->Reset();
    Apply(layout);
    Row off;
    for (auto& scan : scans->scans) {
      // Only scans with something off enter the map, so an unexpected switch on any scan, shown or
      // hidden, makes the comparison fail.
      if (!scan->Off().empty()) off[names[scan.get()]] = scan->Off();
    }
    EXPECT_EQ(off, row) << layout;
  }
}

// Live, and in true depth: the rows that depend on the update state, the first S-scan's group,
// the current group and its A-scan projection. What a row left off comes back at the next one.
TEST_F(GViewScansUTLayoutsTest, LiveAndTrueDepthRowsAndTheRestoreAfterThem) {
  Build(1, 3);
  using Row = std::map<std::string, std::string>;
  // Unlike the table test, nothing is reset between the layouts here. Each comparison therefore
  // also checks that the view itself switched back on what the former layout had off.
  auto off = [&] {
    Row row;
    for (auto& scan : scans->scans) {
      if (!scan->Off().empty()) row[names[scan.get()]] = scan->Off();
    }
    return row;
  };
  ASSERT_EQ(view->SetUpdateState(ePlotcore_Update_Acquisition), kPlotcoreDone);
  Apply(3000);
  // The same layout switches nothing off in analysis. Live, the A-scan loses its X ruler and the
  // B-scan its first two boxes.
  EXPECT_EQ(off(), (Row{{"A0", "X-"}, {"B", "b0- b1-"}}));
  Apply(3001);
  EXPECT_EQ(off(), (Row{{"A0", "X-"}, {"B", "b0- b1-"}}));
  Apply(3004);
  EXPECT_EQ(off(), (Row{{"A0", "X-"}, {"B", "b0- b1-"}, {"S0", "X- b0- b1-"}}));
  view->m_utGroups[0].soundPath = eTrueDepth;
  ASSERT_EQ(view->UpdateLayoutWithoutValidating(), kPlotcoreDone);
  EXPECT_EQ(off(), (Row{{"A0", "X-"}, {"B", "b0- b1-"}})) << "the S-scan's rulers come back";
  Apply(3008);
  EXPECT_EQ(off(), (Row{{"A0", "Z- P-"}}));
  // Set directly in the group like the sound path, so it takes effect only at the next
  // positioning. It adds two boxes of the A-scan and the Y ruler of the S-scan to what true depth
  // already turned off.
  view->m_utGroups[0].ascanProjectionInForce = true;
  ASSERT_EQ(view->UpdateLayoutWithoutValidating(), kPlotcoreDone);
  EXPECT_EQ(off(), (Row{{"A0", "Z- P- b2- b3-"}, {"S0", "Y-"}}));
  Apply(3010);
  // Layout 3010 shows the B-scan alone, yet the A-scan and S-scan that it hides get their switches
  // back as well.
  EXPECT_EQ(off(), Row{}) << "all back on";
}

// The strip chart's layouts are layout objects of their own, made with the container.
TEST_F(GViewScansUTLayoutsTest, TheStripChartLayoutsAreRegisteredLayouts) {
  Build(1, 3);
  // Named gives the general scan type, so the cast is needed to reach Off, and a wrong type stops
  // the test here.
  auto* a0 = dynamic_cast<sonoplottest::CRulerScanUT*>(Named("A0"));
  ASSERT_NE(a0, nullptr);
  std::vector<bool> axisUpdates;
  // Keeps every flag it receives in order, so the comparison below checks both the value and the
  // number of events.
  struct SFlag : IEventHandler<bool, int32_t> {
    explicit SFlag(std::vector<bool>* seen) : seen(seen) {}
    void Invoke(bool flag, int32_t) override { seen->push_back(flag); }
    bool IsEqual(const IEventHandler<bool, int32_t>* other) const override { return other == this; }
    std::vector<bool>* seen;
  };
  view->AScanAxisUpdateEvent->Register(new SFlag(&axisUpdates));
  Apply(3002);  // which leaves two of the A-scan's boxes off
  ASSERT_EQ(a0->Off(), "b2- b3-");
  // Applying 3002 may have left entries in both records, and the exact counts below must cover
  // only the strip chart layout.
  view->log.clear();
  axisUpdates.clear();
  // SetLayout alone is enough here: the quadrants are checked without the separate positioning
  // step that Apply performs for the other layouts.
  ASSERT_EQ(view->SetLayout(3022), kPlotcoreDone);
  EXPECT_EQ(QuadText(a0->GetQuadPos()), "0,0,5,16");
  EXPECT_EQ(QuadText(stripChart->GetQuadPos()), "5,0,16,16");
  EXPECT_TRUE(a0->IsActive());
  EXPECT_TRUE(stripChart->IsActive());
  EXPECT_EQ(a0->Off(), "") << "every ruler, the palette and the four boxes of the A-scan on";
  EXPECT_EQ(std::count(view->log.begin(), view->log.end(), "UpdateStripChartScanAxis"), 1);
  EXPECT_EQ(axisUpdates, std::vector<bool>{false});

  view->log.clear();
  // The chart takes the whole grid and the A-scan goes off. The log was emptied first, so the
  // count shows that this layout updates the chart's scan axis once more by itself.
  ASSERT_EQ(view->SetLayout(3023), kPlotcoreDone);
  EXPECT_EQ(QuadText(stripChart->GetQuadPos()), "0,0,16,16");
  EXPECT_FALSE(a0->IsActive());
  EXPECT_EQ(std::count(view->log.begin(), view->log.end(), "UpdateStripChartScanAxis"), 1);
  EXPECT_EQ(view->CreateStripChartAScanLayout(), kPlotcoreUnchanged) << "made once";
}

TEST_F(GViewScansUTLayoutsTest, AnUltrasoundAxisChangeUpdatesBothUltrasoundResolutions) {
  Build(1, 3);
  int calibrations = 0;
  view->CalibrationLimitsUpdateEvent->Register(new sonoplottest::SCountingHandler<uint32_t, int32_t>(&calibrations));
  struct Case {
    uint32_t mask;
    bool resolutions;
    int calibrations;
  };
  // The resolutions follow the lowest bit, which masks 1 and 3 have and 4 and 0x80 lack. Mask 0x80
  // raises the calibration event instead, and 4 does neither.
  for (const Case& c : {Case{1, true, 0}, Case{3, true, 0}, Case{4, false, 0}, Case{0x80, false, 1}}) {
    view->log.clear();
    calibrations = 0;
    SAxisMessageInfo info;
    // The message names only axis 3010 with group 1, yet the expected log holds an update for 3011
    // too, after 3010 and with the same group.
    info.axisId = 3010;
    info.group = 1;
    EXPECT_FALSE(PlotcoreFailed(view->UpdateRulerZoombars(&info, c.mask)));
    const std::vector<std::string> both{"UpdateUSoundResols 3010 1", "UpdateUSoundResols 3011 1"};
    EXPECT_EQ(view->log, c.resolutions ? both : std::vector<std::string>{}) << c.mask;
    EXPECT_EQ(calibrations, c.calibrations) << c.mask;
  }
}

TEST_F(GViewScansUTLayoutsTest, BuiltInAndRegisteredLayoutIdentifiersAreValid) {
  Build(1, 1);
  // The range takes in 3022 and 3023, the strip chart's own layouts. A valid number is not a
  // promise that it can be shown: this container has one group, and 3021 is already refused with
  // two.
  for (uint32_t id = 3000; id <= 3023; ++id) EXPECT_TRUE(view->IsValidLayoutID(id)) << id;
  EXPECT_FALSE(view->IsValidLayoutID(2999));
  // SetLayout accepts this number all the same, so a caller that wants to know whether a layout
  // exists has to ask here.
  EXPECT_FALSE(view->IsValidLayoutID(3024));
  EXPECT_FALSE(view->IsValidLayoutID(0));
}

}  // namespace
