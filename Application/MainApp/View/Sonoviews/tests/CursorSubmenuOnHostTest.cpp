// The Cursor submenu of the phased-array view on the device host: the selector and the controls
// each selection lays out, typed positions moving the scans' cursors (reference and measure
// together keeping their gap, the angle and law axes together), the data cursor choosing the law
// and the encoder cells the frozen display shows, and the data cursor's link.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Application/Control/Paramcontrol/CVQDControlList.h"
#include "Application/MainApp/View/Sonoviews/tests/MainViewOnHost.h"
#include "Application/Plotcore/AxisContainer.h"
#include "Application/Plotcore/GViewScans.h"
#include "Application/Plotcore/Sonoplot/UltrasoundAxes.h"

namespace sonoviewstest {
namespace {

constexpr uint32_t kAngleAxis = 3001, kVpaAxis = 3002, kIndexAxis = 3004, kScanAxis = 3008, kUSoundAxis = 3010;
constexpr uint32_t kRef = 2, kMeas = 3, kData = 5;

// A view whose frozen-display refreshes are kept.
class CCursorView : public CPAMainView {
 public:
  struct SRefresh {
    unsigned char first, last;
    int mask;
    long axis;
  };
  std::vector<SRefresh> frozen;
  void OnUpdateFreezedDisplay(unsigned char first, unsigned char last, int mask, long axis, long second) override {
    frozen.push_back({first, last, mask, axis});
    CPAMainView::OnUpdateFreezedDisplay(first, last, mask, axis, second);
  }
  using CVQDUTViewClass::m_scanGraphics;
};

std::string Caption(CVQDControl* control) {
  return platform::ToUtf8(std::u16string(
      static_cast<LPCTSTR>(control->GetCurrent() ? control->GetCurrent()->GetCaption() : CString())));
}

class CursorSubmenuOnHost : public MainViewOnHost<CCursorView, Module::PhasedArray> {
 protected:
  void Show(eParam param) {
    view->OnHotKey(eMenu_Measurements, eSubMenu_2, param, false);
    driver->PumpUntilIdle();
  }
  CVQDControl* P(int position) { return view->GetParamControl(position); }
  std::vector<std::string> Captions() {
    std::vector<std::string> captions;
    for (int i = 0; i < CVQDViewClass::kParams; ++i) captions.push_back(Caption(P(i)));
    return captions;
  }
  // The selection chosen on the selector and accepted.
  void Select(CVQDUTViewClass::ECursorSelector selection) {
    Show(eParam_1);
    P(0)->SelectListItemData(static_cast<unsigned long>(selection));
    view->SelectionChange(CVQDViewClass::kEventAccept);
    driver->PumpUntilIdle();
    ASSERT_EQ(view->GetCursorSelection(), selection);
  }
  // A value typed into a control and accepted.
  void Type(eParam param, double value) {
    Show(param);
    P(static_cast<int>(param))->SetValue(value);
    view->TextChange(CVQDViewClass::kEventAccept);
    driver->PumpUntilIdle();
  }
  CAxis* Axis(uint32_t id) { return view->GetScans()->GetAxisPtr(id); }
  double Pos(uint32_t axis, uint32_t index) {
    PLOTCORE_STATUS status = kPlotcoreDone;
    const double p = Axis(axis)->GetPos(index, status, 0);
    EXPECT_FALSE(PlotcoreFailed(status));
    return p;
  }
  void SetPos(uint32_t axis, uint32_t index, double value) {
    ASSERT_FALSE(PlotcoreFailed(Axis(axis)->SetPos(index, value, false, true, 0)));
  }
  void ExpectNothingReported() {
    EXPECT_TRUE(view->reports.empty());
    for (const std::u16string& f : fatal) ADD_FAILURE() << "reported: " << platform::ToUtf8(f);
  }
  IGroupUTPtr Group0() { return document->GetGroupUTPointerValue(0); }
};

// The array view offers the S-scan before the separator, which cannot be chosen; each selection
// lays out its controls.
TEST_F(CursorSubmenuOnHost, EachSelectionLaysOutItsControls) {
  Show(eParam_1);
  const std::vector<std::string> items = {"A-scan", "B-scan",  "C-scan",    "Strip Chart", "S-scan",
                                          "----------", "R and M", "Reference", "Measure",     "Data"};
  ASSERT_EQ(P(0)->GetListItemQuantity(), items.size());
  for (unsigned char i = 0; i < items.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(platform::ToUtf8(std::u16string(static_cast<LPCTSTR>(P(0)->GetStringValue(i)))), items[i]);
    EXPECT_EQ(P(0)->GetControlList()->IsListItemLocked(i), i == 5);
  }
  EXPECT_EQ(P(0)->GetListItemData(4), 9u);
  EXPECT_EQ(P(0)->GetListItemData(9), 8u);
  EXPECT_EQ(Captions(), (std::vector<std::string>{"Selection", "%(r)", "%(m)", "U(r)", "U(m)", ""}));

  struct Case {
    CVQDUTViewClass::ECursorSelector selection;
    std::vector<std::string> captions;
  } cases[] = {
      {CVQDUTViewClass::eCursorSelector_BScan, {"Selection", "S(r)", "S(m)", "U(r)", "U(m)", "Data Link"}},
      {CVQDUTViewClass::eCursorSelector_CScan, {"Selection", "S(r)", "S(m)", "I(r)", "I(m)", "Data Link"}},
      {CVQDUTViewClass::eCursorSelector_StripChart, {"Selection", "S(r)", "S(m)", "S(r&m)", "Data Link", ""}},
      {CVQDUTViewClass::eCursorSelector_Reference, {"Selection", "Angle", "Amplitude", "UT", "Scan", "Index"}},
      {CVQDUTViewClass::eCursorSelector_Data, {"Selection", "Angle", "Scan", "Index", "Add Entry", ""}},
      {CVQDUTViewClass::eCursorSelector_AScan, {"Selection", "%(r)", "%(m)", "U(r)", "U(m)", ""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.selection));
    Select(c.selection);
    EXPECT_EQ(Captions(), c.captions);
  }
  ExpectNothingReported();
}

// A-scan cursors typed where they go; a reference typed on the angle axis of a sector takes the
// reference of the law axis to that angle's law number (the first law is number 1); reference and
// measure typed together move by the same distance.
TEST_F(CursorSubmenuOnHost, TypedPositionsMoveTheCursors) {
  Show(eParam_1);
  ASSERT_EQ(view->GetCursorSelection(), CVQDUTViewClass::eCursorSelector_AScan);
  Type(eParam_4, 20.0);
  EXPECT_DOUBLE_EQ(Pos(kUSoundAxis, kRef), 20.0);
  Type(eParam_5, 35.5);
  EXPECT_DOUBLE_EQ(Pos(kUSoundAxis, kMeas), 35.5);
  EXPECT_DOUBLE_EQ(Pos(kUSoundAxis, kRef), 20.0);
  EXPECT_DOUBLE_EQ(P(4)->GetDoubleValue(), 35.5) << "the control shows the cursor";
  CAxis* amplitude = view->m_scanGraphics.AmplitudeAxis();
  ASSERT_TRUE(amplitude);
  Type(eParam_3, 40.0);
  PLOTCORE_STATUS status = kPlotcoreDone;
  EXPECT_DOUBLE_EQ(amplitude->GetPos(kMeas, status, 0), 40.0);

  // The default array group sweeps -30 to 30 degrees by 1 degree: 10 degrees is its 41st law.
  ASSERT_EQ(Group0()->GetLawConfigurationValue(), eLawConfiguration_Sectorial);
  Select(CVQDUTViewClass::eCursorSelector_Reference);
  EXPECT_DOUBLE_EQ(P(1)->GetDoubleMinValue(), -30.0);
  EXPECT_DOUBLE_EQ(P(1)->GetDoubleMaxValue(), 30.0);
  Type(eParam_2, 10.0);
  EXPECT_DOUBLE_EQ(Pos(kAngleAxis, kRef), 10.0);
  EXPECT_DOUBLE_EQ(Pos(kVpaAxis, kRef), 41.0);
  Select(CVQDUTViewClass::eCursorSelector_Measure);
  Type(eParam_2, -20.0);
  EXPECT_DOUBLE_EQ(Pos(kAngleAxis, kMeas), -20.0);
  EXPECT_DOUBLE_EQ(Pos(kVpaAxis, kMeas), 11.0);
  EXPECT_DOUBLE_EQ(Pos(kVpaAxis, kRef), 41.0) << "the other cursor stays";

  // Measure at 20, reference at 12: R and M typed to 30 takes them to 30 and 22.
  SetPos(kUSoundAxis, kMeas, 20.0);
  SetPos(kUSoundAxis, kRef, 12.0);
  Select(CVQDUTViewClass::eCursorSelector_RAndM);
  EXPECT_EQ(Caption(P(3)), "UT");
  EXPECT_DOUBLE_EQ(P(3)->GetDoubleValue(), 20.0) << "the measure cursor is the one shown";
  Type(eParam_4, 30.0);
  EXPECT_DOUBLE_EQ(Pos(kUSoundAxis, kMeas), 30.0);
  EXPECT_DOUBLE_EQ(Pos(kUSoundAxis, kRef), 22.0);
  ExpectNothingReported();
}

// The link list offers R and M only with the strip chart and changes only in analysis; the data
// cursor linked to both cursors cannot be typed; Auto follows the reference until told otherwise;
// a B-scan scan cursor cannot be typed during acquisition.
TEST_F(CursorSubmenuOnHost, TheDataLinkAndWhatCanBeTyped) {
  IUTViewPtr settings = document->GetUTViewPointerValue(0);
  const auto stored = [&] {
    EDataCursorLinkState state = eDataCursorLinkState_Invalid;
    EXPECT_EQ(settings->GetDataCursorLinkState(&state), S_OK);
    return state;
  };
  Select(CVQDUTViewClass::eCursorSelector_CScan);
  EXPECT_EQ(Caption(P(5)), "Data Link");
  const std::vector<std::string> items = {"None", "Reference", "Measure", "Auto", "R and M"};
  ASSERT_EQ(P(5)->GetListItemQuantity(), items.size());
  for (unsigned char i = 0; i < items.size(); ++i) {
    EXPECT_EQ(platform::ToUtf8(std::u16string(static_cast<LPCTSTR>(P(5)->GetStringValue(i)))), items[i]);
    EXPECT_EQ(P(5)->GetControlList()->IsListItemLocked(i), i == 4) << i;
  }
  EXPECT_TRUE(P(5)->IsReadOnly()) << "live";
  Select(CVQDUTViewClass::eCursorSelector_BScan);
  EXPECT_TRUE(P(1)->IsReadOnly());
  EXPECT_TRUE(P(2)->IsReadOnly());

  view->ToggleAnalysisMode();
  ASSERT_TRUE(run->engine.IsInAnalysisMode());
  Select(CVQDUTViewClass::eCursorSelector_BScan);
  EXPECT_FALSE(P(1)->IsReadOnly());
  EXPECT_FALSE(P(5)->IsReadOnly());
  // Reference, dialled then accepted.
  Show(eParam_6);
  P(5)->SetListSelection(1);
  view->SelectionChange(0);
  EXPECT_EQ(stored(), eDataCursorLinkState_None) << "nothing while dialling";
  view->SelectionChange(CVQDViewClass::kEventAccept);
  driver->PumpUntilIdle();
  EXPECT_EQ(stored(), eDataCursorLinkState_Reference);
  EXPECT_EQ(P(5)->GetListSelection(), 1);

  view->ChangeDataCursorLinkState(0, eDataCursorLinkState_Auto);
  EXPECT_EQ(view->GetAutoLinkCursor(), 1) << "Auto starts on the reference";
  view->ChangeDataCursorLinkState(0, eDataCursorLinkState_ReferenceAndMeasure);
  Select(CVQDUTViewClass::eCursorSelector_Data);
  EXPECT_TRUE(P(3)->IsReadOnly()) << "the index data cursor follows both cursors";
  view->ChangeDataCursorLinkState(0, eDataCursorLinkState_None);
  EXPECT_EQ(view->GetAutoLinkCursor(), 0);
  EXPECT_FALSE(P(3)->IsReadOnly()) << "the submenu was described again";
  ExpectNothingReported();
}

// A patch of 50 scan cells of 2 mm and 20 index cells of 1 mm, in analysis.
class CursorPatchOnHost : public CursorSubmenuOnHost {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(CursorSubmenuOnHost::SetUp());
    view->ToggleAnalysisMode();
    ASSERT_TRUE(run->engine.IsInAnalysisMode());
    ASSERT_FALSE(PlotcoreFailed(view->GetScans()->SetPatchSize(0, 100, 0, 20, 50, 20)));
  }
};

// The data cursor typed on the scan axis takes the encoder to the cell under it and refreshes the
// frozen display of every group; on the index axis too; typed as an angle it makes that law
// current. Its steps are the cell and ten cells, a hundred cells being past the axis.
TEST_F(CursorPatchOnHost, TheDataCursorChoosesTheCellsAndTheLaw) {
  Select(CVQDUTViewClass::eCursorSelector_Data);
  double start = 0, range = 0;
  ASSERT_FALSE(PlotcoreFailed(Axis(kScanAxis)->GetAxisStart(start, 0)));
  ASSERT_FALSE(PlotcoreFailed(Axis(kScanAxis)->GetAxisRange(range, 0)));
  ASSERT_DOUBLE_EQ(range, 100.0);
  EXPECT_EQ(P(2)->GetCurrent()->Steps(), (std::vector<double>{2, 20}));
  EXPECT_EQ(P(2)->GetCurrent()->GetIncrementIndex(), 0u);
  EXPECT_DOUBLE_EQ(P(2)->GetDoubleMinValue(), start);
  EXPECT_DOUBLE_EQ(P(2)->GetDoubleMaxValue(), start + range);

  // 21.5 cells of 2 mm from the start: the cursor goes to the middle of the 22nd cell.
  view->frozen.clear();
  Type(eParam_3, start + 43.0);
  EXPECT_DOUBLE_EQ(Pos(kScanAxis, kData), start + 43.0);
  ASSERT_EQ(view->frozen.size(), 1u);
  EXPECT_EQ(view->frozen[0].first, 0);
  EXPECT_EQ(view->frozen[0].last, view->GetGroupQty() - 1);
  EXPECT_EQ(view->frozen[0].mask, 0x4);
  EXPECT_EQ(view->frozen[0].axis, 0);
  EXPECT_DOUBLE_EQ(P(2)->GetDoubleValue(), start + 43.0) << "the control shows the cursor";
  // The same cell again changes nothing.
  view->frozen.clear();
  Type(eParam_3, start + 42.2);
  EXPECT_TRUE(view->frozen.empty());

  double indexStart = 0;
  ASSERT_FALSE(PlotcoreFailed(Axis(kIndexAxis)->GetAxisStart(indexStart, 0)));
  Type(eParam_4, indexStart + 12.0);
  ASSERT_FALSE(view->frozen.empty());
  EXPECT_EQ(view->frozen.back().mask & 0x8, 0x8);
  EXPECT_NEAR(Pos(kIndexAxis, kData), indexStart + 12.0, 1.0);

  // -30 + 40 degrees.
  view->frozen.clear();
  Type(eParam_2, 10.0);
  EXPECT_EQ(Group0()->GetCurrentContextValue(), 40u);
  ASSERT_EQ(view->frozen.size(), 1u);
  EXPECT_EQ(view->frozen[0].mask, 0x10);
  ExpectNothingReported();
}

class CursorSubmenuUTOnHost : public MainViewOnHost<CUTMainView, Module::Conventional> {};

// The conventional view offers no S-scan, and its angle control cannot be typed.
TEST_F(CursorSubmenuUTOnHost, NoSScanAndNoAngleToType) {
  view->OnHotKey(eMenu_Measurements, eSubMenu_2, eParam_1, false);
  driver->PumpUntilIdle();
  CVQDControl* selector = view->GetParamControl(0);
  const std::vector<std::string> items = {"A-scan", "B-scan",    "C-scan",  "Strip Chart", "----------",
                                          "R and M", "Reference", "Measure", "Data"};
  ASSERT_EQ(selector->GetListItemQuantity(), items.size());
  for (unsigned char i = 0; i < items.size(); ++i) {
    EXPECT_EQ(platform::ToUtf8(std::u16string(static_cast<LPCTSTR>(selector->GetStringValue(i)))), items[i]);
    EXPECT_EQ(selector->GetControlList()->IsListItemLocked(i), i == 4) << i;
  }
  selector->SelectListItemData(CVQDUTViewClass::eCursorSelector_Data);
  view->SelectionChange(CVQDViewClass::kEventAccept);
  driver->PumpUntilIdle();
  CVQDControl* law = view->GetParamControl(1);
  EXPECT_TRUE(law->IsReadOnly());
  EXPECT_TRUE(view->reports.empty());
  for (const std::u16string& f : fatal) ADD_FAILURE() << "reported: " << platform::ToUtf8(f);
}

}  // namespace
}  // namespace sonoviewstest
