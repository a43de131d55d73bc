// The view settings of a channel group: its default views (two C-scans, amplitude then
// thickness), the exact file of a saved default, reopening, copying between lists of other
// lengths, and its size.
#include <gtest/gtest.h>

#include <vector>

#include "Application/HXTiff/Setupmodel/tests/ObjectTreeFixture.h"
#include "Application/HXTiff/Setupmodel/tests/TreeFile.h"
#include "CoUTView.h"

namespace {

using objecttree_test::kHostPath;
using treefile_test::GroupImage;

// Lengths of the four view lists, in the order A-, B-, C- and S-scan. A new view has {1, 1, 2, 1}.
struct Counts {
  ULONG a, b, c, s;
};

class UTViews : public objecttree_test::ObjectTree {
 protected:
  IUTViewPtr NewView() { return Make<IUTViewPtr>(CLSID_UTView, u"UTView_GROUP"); }

  // A view holding `n` views of each kind; view k of each kind carries k in one of its settings.
  IUTViewPtr Sample(const Counts& n) {
    IUTViewPtr view = NewView();
    view->SetFFTCurveColor(0x00804020);
    view->SetDataCursorLinkState(eDataCursorLinkState_ReferenceAndMeasure);
    // The lists get their lengths before the values are set, because the loops below address views
    // by index up to those lengths.
    Resize(view, n);
    // Adding k makes the views of a kind differ, so a load or copy that swaps or repeats them is
    // noticed. With three A-scans the curve colours are 100, 101 and 102. ExpectSample repeats
    // these formulas and has to change with them.
    for (ULONG k = 0; k < n.a; ++k) view->GetAScanViewValue(k)->SetCurveColor(100 + k);
    for (ULONG k = 0; k < n.b; ++k) view->GetBScanViewValue(k)->SetCompRatio(2.0 + k);
    for (ULONG k = 0; k < n.c; ++k) view->GetCScanViewValue(k)->SetZoomArea(0.5 + k);
    for (ULONG k = 0; k < n.s; ++k) view->GetSScanViewValue(k)->SetInterpolation(10 + k);
    return view;
  }
  // Removing from the end keeps the indexes and settings of the views that stay. For each list at
  // most one of its two loops runs: starting from two C-scans, a count of 1 removes index 1, while
  // a count of 4 adds two views.
  static void Resize(IUTView* view, const Counts& n) {
    while (view->GetAScanViewQtyValue() > n.a) view->RemoveAScanView(view->GetAScanViewQtyValue() - 1);
    while (view->GetBScanViewQtyValue() > n.b) view->RemoveBScanView(view->GetBScanViewQtyValue() - 1);
    while (view->GetCScanViewQtyValue() > n.c) view->RemoveCScanView(view->GetCScanViewQtyValue() - 1);
    while (view->GetSScanViewQtyValue() > n.s) view->RemoveSScanView(view->GetSScanViewQtyValue() - 1);
    while (view->GetAScanViewQtyValue() < n.a) view->AddAScanViewValue();
    while (view->GetBScanViewQtyValue() < n.b) view->AddBScanViewValue();
    while (view->GetCScanViewQtyValue() < n.c) view->AddCScanViewValue();
    while (view->GetSScanViewQtyValue() < n.s) view->AddSScanViewValue();
  }
  static void ExpectSample(IUTView* view, const Counts& n) {
    EXPECT_EQ(view->GetFFTCurveColorValue(), 0x00804020);
    EXPECT_EQ(view->GetDataCursorLinkStateValue(), eDataCursorLinkState_ReferenceAndMeasure);
    // The lengths are asserted because a wrong one would make the loops below ask for views that
    // are not there. ASSERT leaves only this helper, so the calling test carries on with its next
    // statement.
    ASSERT_EQ(view->GetAScanViewQtyValue(), n.a);
    ASSERT_EQ(view->GetBScanViewQtyValue(), n.b);
    ASSERT_EQ(view->GetCScanViewQtyValue(), n.c);
    ASSERT_EQ(view->GetSScanViewQtyValue(), n.s);
    for (ULONG k = 0; k < n.a; ++k) EXPECT_EQ(view->GetAScanViewValue(k)->GetCurveColorValue(), LONG(100 + k));
    for (ULONG k = 0; k < n.b; ++k) EXPECT_EQ(view->GetBScanViewValue(k)->GetCompRatioValue(), 2.0 + k);
    for (ULONG k = 0; k < n.c; ++k) EXPECT_EQ(view->GetCScanViewValue(k)->GetZoomAreaValue(), 0.5 + k);
    for (ULONG k = 0; k < n.s; ++k) EXPECT_EQ(view->GetSScanViewValue(k)->GetInterpolationValue(), LONG(10 + k));
  }
  static void ExpectDefaultSources(IUTView* view) {
    EXPECT_EQ(view->GetCScanViewValue(0)->GetDataSourceValue(), eCScanDataSource_AAmplitude);
    EXPECT_EQ(view->GetCScanViewValue(1)->GetDataSourceValue(), eCScanDataSource_Thickness);
  }
};

// Callers built against the interface reach a method by its position in the virtual table, so
// adding, removing or moving one in IUTView breaks them. The sampled slots are spread from 7 to 39
// to catch such a shift: one more method before FindAScanView would turn its 12 into 13.
TEST_F(UTViews, TheInterfaceKeepsItsSlots) {
  struct Case {
    size_t slot, expected;
  };
  const Case cases[] = {
      {SlotOf(&IUTView::SetFFTCurveColor), 7},   {SlotOf(&IUTView::GetDataCursorLinkState), 10},
      {SlotOf(&IUTView::AddAScanView), 11},      {SlotOf(&IUTView::FindAScanView), 12},
      {SlotOf(&IUTView::RemoveAScanView), 16},   {SlotOf(&IUTView::AddBScanView), 17},
      {SlotOf(&IUTView::GetCScanView), 25},      {SlotOf(&IUTView::InsertSScanView), 33},
      {SlotOf(&IUTView::RemoveSScanView), 34},   {SlotOf(&IUTView::CreateDefaultTree), 35},
      {SlotOf(&IUTView::Transfert), 38},         {SlotOf(&IUTView::GetSize), 39},
  };
  for (const Case& c : cases) EXPECT_EQ(c.slot, c.expected);
}

TEST_F(UTViews, ANewOneShowsOneViewOfEachKindAndTwoCScans) {
  IUTViewPtr view = NewView();
  EXPECT_EQ(view->GetFFTCurveColorValue(), 65535);
  EXPECT_EQ(view->GetDataCursorLinkStateValue(), eDataCursorLinkState_None);
  EXPECT_EQ(view->GetAScanViewQtyValue(), 1u);
  EXPECT_EQ(view->GetBScanViewQtyValue(), 1u);
  EXPECT_EQ(view->GetCScanViewQtyValue(), 2u);
  EXPECT_EQ(view->GetSScanViewQtyValue(), 1u);
  ExpectDefaultSources(view);
  EXPECT_EQ(view->GetBScanViewValue(0)->GetModeValue(), 2) << "each view has its own defaults";

  // Defaults again leave the views alone.
  view->GetCScanViewValue(0)->SetZoomArea(0.9);
  view->SetDataCursorLinkState(static_cast<EDataCursorLinkState>(99));  // stored unchecked
  EXPECT_EQ(view->GetDataCursorLinkStateValue(), 99);
  // The container's own setting goes back to its default, 99 becoming None, while the zoom area
  // stays at 0.9 instead of returning to 0.4. The list still has two C-scans, so the default views
  // are not added a second time.
  ASSERT_EQ(view->InitWithFileOrDefault(), S_OK);
  EXPECT_EQ(view->GetDataCursorLinkStateValue(), eDataCursorLinkState_None);
  EXPECT_EQ(view->GetCScanViewQtyValue(), 2u);
  EXPECT_EQ(view->GetCScanViewValue(0)->GetZoomAreaValue(), 0.9);
}

TEST_F(UTViews, ListOperations) {
  IUTViewPtr view = NewView();
  LONG found = 1;
  EXPECT_EQ(view->FindAScanView(view->GetAScanViewValue(0), &found), E_NOTIMPL);
  EXPECT_EQ(view->FindCScanView(view->GetCScanViewValue(0), &found), E_NOTIMPL);
  ICScanView* none = nullptr;
  // With two C-scans, index 2 is the first one out of range. The output pointer stays null on
  // refusal.
  EXPECT_EQ(view->GetCScanView(2, &none), E_INVALIDARG) << "the list's refusal";
  EXPECT_EQ(none, nullptr);
  // The inserted view takes index 0 and pushes the default pair to 1 and 2. The thickness source
  // at index 2 proves the shift; index 0 alone could not, since the former first view also shows
  // amplitude.
  ASSERT_EQ(view->InsertCScanView(0), S_OK);
  EXPECT_EQ(view->GetCScanViewValue(0)->GetDataSourceValue(), eCScanDataSource_AAmplitude);
  EXPECT_EQ(view->GetCScanViewValue(2)->GetDataSourceValue(), eCScanDataSource_Thickness);
  ASSERT_EQ(view->RemoveSScanView(0), S_OK);
  EXPECT_EQ(view->GetSScanViewQtyValue(), 0u);
}

// The comparison is byte for byte, so a changed default value, property type or writing order
// fails it even if the file could still be read back.
TEST_F(UTViews, ASavedDefaultIsItsGroupTheFiveViewsAndTheirValues) {
  IUTViewPtr view = NewView();
  const ULONG announced = Save(view, CLSID_UTView, UTView_GROUP, u"UTView_GROUP");

  // In the order of writing: the C-scans' data sources come with the default tree, before the
  // copy.
  const GroupImage ascan{AScanView_GROUP,
                         u"AScanView_GROUP",
                         {{AScanView_CURVE_COLOR, hxt_TYPE_LONG, 65535},
                          {AScanView_ENVELOPE, hxt_TYPE_ULONG, 0},
                          {AScanView_SOURCE, hxt_TYPE_ULONG, 0},
                          {AScanView_APPEARANCE, hxt_TYPE_UCHAR, 0},
                          {AScanView_REFERENCE_CURVE_ENABLE, hxt_TYPE_ULONG, 0},
                          {AScanView_OVERLAY, hxt_TYPE_ULONG, 0},
                          {AScanView_PROJECTION, hxt_TYPE_ULONG, 1}}};
  const GroupImage bscan{BScanView_GROUP,
                         u"BScanView_GROUP",
                         {{BScanView_MODE, hxt_TYPE_UCHAR, 2},
                          {BScanView_ROTATION, hxt_TYPE_ULONG, 0},
                          {BScanView_TYPE, hxt_TYPE_UCHAR, 0},
                          {BScanView_ENVELOPPE, hxt_TYPE_ULONG, 0},
                          {BScanView_COMP_RATIO, hxt_TYPE_DOUBLE, 1.0},
                          {BScanView_OPTIMUM, hxt_TYPE_ULONG, 1}}};
  auto cscan = [](double source) {
    return GroupImage{CScanView_GROUP,
                      u"CScanView_GROUP",
                      {{CScanView_DataSource, hxt_TYPE_ULONG, source},
                       {CScanView_ROTATION, hxt_TYPE_ULONG, 0},
                       {CScanView_MODE, hxt_TYPE_UCHAR, 0},
                       {CScanView_ZOOM_AREA, hxt_TYPE_DOUBLE, 0.4},
                       {CScanView_PALETTE_COMPRESSION, hxt_TYPE_ULONG, 1},
                       {CScanView_SELECTION_LINE, hxt_TYPE_ULONG, 1},
                       {CScanView_SCAN_PERSISTENCY, hxt_TYPE_DOUBLE, 1.0},
                       {CScanView_SCAN_PERSISTENCY_MAX, hxt_TYPE_ULONG, 1},
                       {CScanView_INDEX_PERSISTENCY, hxt_TYPE_DOUBLE, 0.001},
                       {CScanView_INDEX_PERSISTENCY_MAX, hxt_TYPE_ULONG, 1},
                       {CScanView_COMPONENT_CHOICE, hxt_TYPE_ULONG, 1},
                       {CScanView_SOURCE_1_OLD_USED_FOR_BACKWARD_COMPATIBILITY_ONLY, hxt_TYPE_ULONG, 0}}};
  };
  const GroupImage sscan{SScanView_GROUP,
                         u"SScanView_GROUP",
                         {{SScanView_INTERPOLATION, hxt_TYPE_ULONG, 0},
                          {SScanView_INTERPOLATION_STATE, hxt_TYPE_ULONG, 1}}};
  // The container's tags are written as numbers, so renumbering its constants fails here instead
  // of changing both sides of the comparison together.
  const GroupImage own{0x3D04, u"UTView_GROUP", {{0x3E04, hxt_TYPE_LONG, 65535}, {0x3F04, hxt_TYPE_ULONG, 0}}};
  // The views are listed kind by kind, with cscan(0) for the amplitude view and cscan(3) for the
  // thickness view.
  const std::string expected =
      treefile_test::FileOfTree(own, {ascan, bscan, cscan(0), cscan(3), sscan}, false).str();
  const std::string written = HostContent(kHostPath);
  EXPECT_EQ(written, expected);
  EXPECT_EQ(written.size(), kFileFrame + announced) << "GetSize is what the save writes";
}

TEST_F(UTViews, AViewComesBackFromItsFileAndCopiesBothWays) {
  struct Case {
    const char* what;
    Counts counts;
  };
  // Each list at least as long as the save's default one, so that the save only grows.
  const Case cases[] = {{"the default lengths", {1, 1, 2, 1}}, {"longer lists", {3, 2, 4, 2}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    IUTViewPtr source = Sample(c.counts);
    const ULONG announced = Save(source, CLSID_UTView, UTView_GROUP, u"UTView_GROUP");
    EXPECT_EQ(HostContent(kHostPath).size(), kFileFrame + announced);

    IUTViewPtr opened = Reopen<IUTViewPtr>(CLSID_UTView, u"UTView_GROUP");
    ExpectSample(opened, c.counts);
    EXPECT_EQ(IHXTGroupPtr(opened->GetCScanViewValue(1))->GetIndexValue(), 1);
    // GetSize adds to its arguments, so the totals start at zero. The reopened view must report
    // the same size as the one that was saved.
    ULONG names = 0, values = 0, tables = 0;
    ASSERT_EQ(opened->GetSize(&names, &values, &tables), S_OK);
    EXPECT_EQ(names + values + tables, announced);

    // The copy starts with the default lists, so for {3, 2, 4, 2} Transfert has to add two
    // A-scans, one B-scan, two C-scans and one S-scan.
    IUTViewPtr copy = NewView();
    ASSERT_EQ(opened->Transfert(copy), S_OK);
    ExpectSample(copy, c.counts);
    // The next case saves to the same host path, so each round closes its file, after the copy
    // from the opened view is done.
    ASSERT_EQ(file->Close(0), S_OK);
  }
}

// A source list that has views sets the length of the destination's list, by adding or removing;
// an empty one leaves the destination's list as it is. Copying therefore cannot be used to empty a
// list.
TEST_F(UTViews, CopyingFitsEachListToTheSourceUnlessTheSourceHasNone) {
  struct Case {
    const char* what;
    Counts source, result;
  };
  const Case cases[] = {
      {"no S-scan views: the destination keeps its own", {1, 1, 2, 0}, {1, 1, 2, 1}},
      {"three C-scans: one more is added", {1, 1, 3, 1}, {1, 1, 3, 1}},
      {"one C-scan: the second goes", {1, 1, 1, 1}, {1, 1, 1, 1}},
      {"none of any kind", {0, 0, 0, 0}, {1, 1, 2, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    IUTViewPtr source = Sample(c.source);
    IUTViewPtr destination = NewView();
    ASSERT_EQ(source->Transfert(destination), S_OK);
    EXPECT_EQ(destination->GetAScanViewQtyValue(), c.result.a);
    EXPECT_EQ(destination->GetBScanViewQtyValue(), c.result.b);
    EXPECT_EQ(destination->GetCScanViewQtyValue(), c.result.c);
    EXPECT_EQ(destination->GetSScanViewQtyValue(), c.result.s);
    for (ULONG k = 0; k < c.source.c; ++k)
      EXPECT_EQ(destination->GetCScanViewValue(k)->GetZoomAreaValue(), 0.5 + k) << "copied over the defaults";
    // An S-scan copied from Sample would carry 10, so 1 shows that the destination's own default
    // view was left alone.
    if (c.source.s == 0) {
      EXPECT_EQ(destination->GetSScanViewValue(0)->GetInterpolationValue(), 1);
    }
  }
}

// The table total counts 16 bytes for each name, property and child view. An A-scan has a name and
// seven properties, 8 * 16 = 128. The default container has a name, two properties and five views,
// also 128, and with its views that makes 128 + 128 + 112 + 2 * 208 + 48 = 832.
TEST_F(UTViews, GetSizeAddsTheViewsToTheCallersTotals) {
  struct Case {
    const char* what;
    Counts counts;
    ULONG names, values, tables;
  };
  // A: 32, 0, 128; B: 32, 8, 112; C: 32, 24, 208; S: 32, 0, 48; the container: 26, 0, 16 for
  // itself, each property and each view.
  const Case cases[] = {
      {"the default", {1, 1, 2, 1}, 26 + 5 * 32, 56, 832},
      {"no views", {0, 0, 0, 0}, 26, 0, 48},
      {"two A-scans, three C-scans", {2, 1, 3, 1}, 26 + 7 * 32, 8 + 72, 48 + 7 * 16 + 2 * 128 + 112 + 3 * 208 + 48},
  };
  // In these views only the doubles add to the value total: one in a B-scan and three in a C-scan,
  // so the default has 8 + 2 * 24 = 56 bytes.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    IUTViewPtr view = NewView();
    Resize(view, c.counts);
    // Three different non-zero starts reveal a total that is overwritten instead of added to, or
    // an amount added to the wrong counter.
    ULONG names = 1000, values = 2000, tables = 3000;
    ASSERT_EQ(view->GetSize(&names, &values, &tables), S_OK);
    EXPECT_EQ(names, 1000 + c.names);
    EXPECT_EQ(values, 2000 + c.values);
    EXPECT_EQ(tables, 3000 + c.tables);
  }
}

}  // namespace
