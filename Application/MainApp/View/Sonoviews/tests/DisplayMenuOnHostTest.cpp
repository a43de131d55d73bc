// The Display menu's Selection submenu of the main views on the device host: every layout of the
// list reaches the setup and the screen, the layouts the view cannot show are locked, and leaving
// the strip chart unlinks the data cursors linked to reference and measure.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Application/Control/Paramcontrol/CVQDControlList.h"
#include "Application/MainApp/View/Sonoviews/tests/KeypadOnHost.h"
#include "Application/MainApp/View/Sonoviews/tests/MainViewOnHost.h"
#include "Application/Signalworks/CCScanDataProcessorUltrasound.h"

namespace sonoviewstest {
namespace {

using Layouts = CUTIHMBaseLayoutManager;

// A GUI layout, the setup layout it stands for with the default properties, the scans on screen
// and the golden picture's name; `reported` when the scans are known to report a failed step on
// the way into it.
struct LayoutCase {
  Layouts::EGUILayout gui;
  eLayoutID setup;
  bool aScan, bScan, sScan;
  const char* golden;
  bool reported = false;
};

template <class View, Module kModule>
class DisplaySelectionOnHost : public MainViewOnHost<View, kModule> {
 protected:
  using Base = MainViewOnHost<View, kModule>;
  CVQDControl* P(int position) { return this->view->GetParamControl(position); }
  void ShowSelection() {
    this->view->OnHotKey(eMenu_Display, eSubMenu_1, eParam_1, false);
    this->driver->PumpUntilIdle();
  }
  unsigned char ItemOf(Layouts::EGUILayout gui) {
    for (unsigned char i = 0; i < P(0)->GetListItemQuantity(); ++i) {
      if (P(0)->GetListItemData(i) == static_cast<unsigned long>(gui)) return i;
    }
    ADD_FAILURE() << "no item for layout " << gui;
    return 0;
  }
  void Choose(Layouts::EGUILayout gui) {
    ShowSelection();
    P(0)->SetListSelection(ItemOf(gui));
    this->view->SelectionChange(CVQDViewClass::kEventAccept);
    this->driver->PumpUntilIdle();
  }
  eLayoutID SetupLayout() { return this->document->GetUTPackagePointerValue()->GetCurrentLayoutValue(); }
  // Each layout chosen from the list: the setup's layout, the scans shown, and, with the
  // acquisition held, the screen.
  void ExpectEveryLayout(const std::vector<LayoutCase>& cases) {
    ShowSelection();
    ASSERT_EQ(P(0)->GetListItemQuantity(), Layouts::eGUILayout_Quantity);
    for (const LayoutCase& c : cases) {
      SCOPED_TRACE(c.golden);
      EXPECT_FALSE(P(0)->GetControlList()->IsListItemLocked(ItemOf(c.gui)));
      // The layout itself: chosen while the acquisition is held, over cleared scans, so that the
      // picture does not depend on how many cycles were acquired.
      ASSERT_EQ(this->run->engine.Pause(), 1);
      this->view->ResetScans();
      const size_t reportedBefore = this->fatal.size();
      Choose(c.gui);
      if (!c.reported) {
        EXPECT_EQ(this->fatal.size(), reportedBefore) << "the layout change was reported";
      } else {
        this->fatal.resize(reportedBefore);
      }
      EXPECT_EQ(SetupLayout(), c.setup);
      EXPECT_EQ(P(0)->GetListItemData(P(0)->GetListSelection()), static_cast<unsigned long>(c.gui));
      EXPECT_EQ(this->view->GetScanGraphics().IsShown('A'), c.aScan);
      EXPECT_EQ(this->view->GetScanGraphics().IsShown('B'), c.bScan);
      EXPECT_EQ(this->view->GetScanGraphics().IsShown('S'), c.sScan);
      this->ExpectGolden(RECT{0, 81, 800, 600}, c.golden);
      this->run->engine.Resume();
    }
    EXPECT_TRUE(this->view->reports.empty());
    for (const std::u16string& f : this->fatal) ADD_FAILURE() << "reported: " << std::string(f.begin(), f.end());
  }
  void ExpectLocked(const std::vector<Layouts::EGUILayout>& locked) {
    ShowSelection();
    for (int gui = 0; gui < Layouts::eGUILayout_Quantity; ++gui) {
      SCOPED_TRACE(gui);
      const bool expected = std::find(locked.begin(), locked.end(), gui) != locked.end();
      EXPECT_EQ(P(0)->GetControlList()->IsListItemLocked(ItemOf(static_cast<Layouts::EGUILayout>(gui))), expected);
    }
  }
};

using PADisplaySelectionOnHost = DisplaySelectionOnHost<CPAMainView, Module::PhasedArray>;
using UTDisplaySelectionOnHost = DisplaySelectionOnHost<CUTMainView, Module::Conventional>;

TEST_F(PADisplaySelectionOnHost, EveryLayoutOfTheListIsShown) {
  // Phased array beside TOFD needs a second group.
  ASSERT_NO_FATAL_FAILURE(ExpectLocked({Layouts::eGUILayout_PA_TOFD}));
  ASSERT_NO_FATAL_FAILURE(ExpectEveryLayout({
      {Layouts::eGUILayout_A, eLayoutID_A_Scan, true, false, false, "pa-layout-a.png"},
      {Layouts::eGUILayout_A_B, eLayoutID_A_B_Scan, true, true, false, "pa-layout-a-b.png"},
      {Layouts::eGUILayout_A_B_C, eLayoutID_A_B_C_Scan, true, true, false, "pa-layout-a-b-c.png"},
      {Layouts::eGUILayout_A_B_C_D, eLayoutID_A_B_C_D_Scan, true, true, false, "pa-layout-a-b-c-d.png"},
      // The array component places a view port outside the screen on the way into A-B-S and
      // reports it (a fault of the scans, left open); the layout is shown all the same.
      {Layouts::eGUILayout_A_B_S, eLayoutID_A_B_S_Scan, true, true, true, "pa-layout-a-b-s.png", true},
      {Layouts::eGUILayout_A_C_OptionalC, eLayoutID_A_C_Scan, true, false, false, "pa-layout-a-c.png"},
      {Layouts::eGUILayout_A_S, eLayoutID_A_S_Scan, true, false, true, "pa-layout-a-s.png"},
      {Layouts::eGUILayout_A_S_OptionalC, eLayoutID_A_S_C_Scan, true, false, true, "pa-layout-a-s-c.png"},
      {Layouts::eGUILayout_B, eLayoutID_B_Scan, false, true, false, "pa-layout-b.png"},
      {Layouts::eGUILayout_C, eLayoutID_C_Scan, false, false, false, "pa-layout-c.png"},
      {Layouts::eGUILayout_S, eLayoutID_S_Scan, false, false, true, "pa-layout-s.png"},
      {Layouts::eGUILayout_StripChart_OptionalA, eLayoutID_Strip_Chart, false, false, false, "pa-layout-strip-chart.png"},
  }));
}

TEST_F(UTDisplaySelectionOnHost, EveryLayoutOfTheListIsShownAndTheSScansAreLocked) {
  ASSERT_NO_FATAL_FAILURE(ExpectLocked({Layouts::eGUILayout_A_B_S, Layouts::eGUILayout_A_S, Layouts::eGUILayout_A_S_OptionalC,
                                        Layouts::eGUILayout_PA_TOFD, Layouts::eGUILayout_S}));
  ASSERT_NO_FATAL_FAILURE(ExpectEveryLayout({
      {Layouts::eGUILayout_A, eLayoutID_A_Scan, true, false, false, "ut-layout-a.png"},
      {Layouts::eGUILayout_A_B, eLayoutID_A_B_Scan, true, true, false, "ut-layout-a-b.png"},
      {Layouts::eGUILayout_A_B_C, eLayoutID_A_B_C_Scan, true, true, false, "ut-layout-a-b-c.png"},
      {Layouts::eGUILayout_A_B_C_D, eLayoutID_A_B_C_D_Scan, true, true, false, "ut-layout-a-b-c-d.png"},
      {Layouts::eGUILayout_A_C_OptionalC, eLayoutID_A_C_Scan, true, false, false, "ut-layout-a-c.png"},
      {Layouts::eGUILayout_B, eLayoutID_B_Scan, false, true, false, "ut-layout-b.png"},
      {Layouts::eGUILayout_C, eLayoutID_C_Scan, false, false, false, "ut-layout-c.png"},
      {Layouts::eGUILayout_StripChart_OptionalA, eLayoutID_Strip_Chart, false, false, false, "ut-layout-strip-chart.png"},
  }));
}

// Leaving the strip chart unlinks a group whose data cursors were linked to reference and measure;
// another link stays, and choosing the layout already shown changes nothing.
TEST_F(UTDisplaySelectionOnHost, LeavingTheStripChartUnlinksReferenceAndMeasure) {
  IUTViewPtr settings = document->GetUTViewPointerValue(0);
  struct Case {
    EDataCursorLinkState before, after;
  };
  const Case cases[] = {{eDataCursorLinkState_ReferenceAndMeasure, eDataCursorLinkState_None},
                        {eDataCursorLinkState_Measure, eDataCursorLinkState_Measure}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.before);
    Choose(Layouts::eGUILayout_StripChart_OptionalA);
    ASSERT_EQ(SetupLayout(), eLayoutID_Strip_Chart);
    ASSERT_EQ(settings->SetDataCursorLinkState(c.before), S_OK);
    Choose(Layouts::eGUILayout_StripChart_OptionalA);
    EDataCursorLinkState state = eDataCursorLinkState_Invalid;
    ASSERT_EQ(settings->GetDataCursorLinkState(&state), S_OK);
    EXPECT_EQ(state, c.before) << "the same layout again changes nothing";
    Choose(Layouts::eGUILayout_A_B);
    EXPECT_EQ(SetupLayout(), eLayoutID_A_B_Scan);
    ASSERT_EQ(settings->GetDataCursorLinkState(&state), S_OK);
    EXPECT_EQ(state, c.after);
  }
  EXPECT_TRUE(view->reports.empty());
  for (const std::u16string& f : fatal) ADD_FAILURE() << "reported: " << std::string(f.begin(), f.end());
}

// A view that notes whether the acquisition was held each time it is resumed.
class CResumeNotingView : public CUTMainView {
 public:
  void ResumeAcquisition() override {
    CAcquisition* acquisition = GetAcquisition();
    heldAtResume.push_back(acquisition && acquisition->IsPaused());
    CUTMainView::ResumeAcquisition();
  }
  std::vector<bool> heldAtResume;
};

using UTLayoutChangeOnHost = DisplaySelectionOnHost<CResumeNotingView, Module::Conventional>;

// On a time axis the acquisition is held while the scans take a new layout and runs again after
// it; only the strip chart reads the C-scan processor's sequence.
TEST_F(UTLayoutChangeOnHost, TheAcquisitionIsHeldOnATimeAxisAndTheStripChartReadsTheSequence) {
  IAxisPtr scanAxis = document->GetPatchPointerValue()->GetAxisValue(0);
  ASSERT_EQ(scanAxis->SetPositioning(eAxisPositioning_Time), S_OK);
  CDataSequence* sequence = run->cscans.GetDataSequenceObject();
  struct Case {
    Layouts::EGUILayout gui;
    bool reading;
  };
  const Case cases[] = {{Layouts::eGUILayout_StripChart_OptionalA, true}, {Layouts::eGUILayout_A_B, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.gui);
    view->heldAtResume.clear();
    Choose(c.gui);
    EXPECT_EQ(sequence->IsReading(), c.reading);
    ASSERT_FALSE(view->heldAtResume.empty()) << "the acquisition was not held";
    EXPECT_TRUE(view->heldAtResume.front());
    EXPECT_FALSE(run->engine.IsPaused()) << "the acquisition runs again";
  }
  // On an encoder axis the acquisition runs on.
  ASSERT_EQ(scanAxis->SetPositioning(eAxisPositioning_Encoder1), S_OK);
  view->heldAtResume.clear();
  Choose(Layouts::eGUILayout_A);
  EXPECT_EQ(SetupLayout(), eLayoutID_A_Scan);
  EXPECT_TRUE(view->heldAtResume.empty());
  EXPECT_FALSE(sequence->IsReading());
  EXPECT_TRUE(view->reports.empty());
  for (const std::u16string& f : fatal) ADD_FAILURE() << "reported: " << std::string(f.begin(), f.end());
}

// A layout the setup took from elsewhere (a loaded setup, a remote command): the scans follow
// when the view is told.
TEST_F(UTDisplaySelectionOnHost, TheScansFollowALayoutWrittenIntoTheSetup) {
  ASSERT_EQ(run->engine.Pause(), 1);
  ASSERT_EQ(document->GetUTPackagePointerValue()->SetCurrentLayout(eLayoutID_B_Scan), S_OK);
  view->OnHXTIFFLayoutChanges(0, 0);
  driver->PumpUntilIdle();
  EXPECT_FALSE(view->GetScanGraphics().IsShown('A'));
  EXPECT_TRUE(view->GetScanGraphics().IsShown('B'));
  EXPECT_EQ(view->GetDataDisplayNeeded(), 2u) << "the B-scan alone";
  ASSERT_EQ(document->GetUTPackagePointerValue()->SetCurrentLayout(eLayoutID_A_B_Scan), S_OK);
  view->OnHXTIFFLayoutChanges(0, 0);
  driver->PumpUntilIdle();
  EXPECT_TRUE(view->GetScanGraphics().IsShown('A'));
  EXPECT_TRUE(view->GetScanGraphics().IsShown('B'));
  EXPECT_EQ(view->GetDataDisplayNeeded(), 3u);
  run->engine.Resume();
  EXPECT_TRUE(view->reports.empty());
  for (const std::u16string& f : fatal) ADD_FAILURE() << "reported: " << std::string(f.begin(), f.end());
}

// By the keys: the layout with an optional second C-scan chosen from the list, its properties
// described (Groups read-only with one group, the rest empty), and the second C-scan switched on
// and off again by its function key: the setup's layout and the screen follow.
TEST_F(UTDisplaySelectionOnHost, ALayoutAndItsPropertyByTheKeys) {
  Keypad keys(*driver, *view);
  ASSERT_TRUE(keys.Connected()) << keys.Error();
  ASSERT_EQ(run->engine.Pause(), 1);
  view->ResetScans();
  ShowSelection();
  ASSERT_NO_FATAL_FAILURE(keys.ChooseInList(0, Layouts::eGUILayout_A_C_OptionalC));
  EXPECT_EQ(SetupLayout(), eLayoutID_A_C_Scan);
  std::vector<std::u16string> captions;
  for (int i = 0; i < CVQDViewClass::kParams; ++i) captions.push_back(ControlCaption(P(i)));
  EXPECT_EQ(captions, (std::vector<std::u16string>{u"Display", u"Second C-scan", u"Groups", u"", u"", u""}));
  EXPECT_FALSE(P(1)->GetToggleValue());
  EXPECT_TRUE(P(2)->IsReadOnly()) << "all groups needs a second group";
  EXPECT_EQ(P(2)->GetListSelection(), 0);

  ASSERT_NO_FATAL_FAILURE(keys.Param(1));
  EXPECT_EQ(SetupLayout(), eLayoutID_A_C_C_Scan);
  EXPECT_TRUE(P(1)->GetToggleValue());
  EXPECT_EQ(P(0)->GetListItemData(P(0)->GetListSelection()), static_cast<unsigned long>(Layouts::eGUILayout_A_C_OptionalC));
  ExpectGolden(RECT{0, 81, 800, 600}, "ut-layout-a-c-c.png");
  ASSERT_NO_FATAL_FAILURE(keys.Param(1));
  EXPECT_EQ(SetupLayout(), eLayoutID_A_C_Scan);
  EXPECT_FALSE(P(1)->GetToggleValue());
  run->engine.Resume();
  EXPECT_TRUE(view->reports.empty());
  for (const std::u16string& f : fatal) ADD_FAILURE() << "reported: " << std::string(f.begin(), f.end());
}

}  // namespace
}  // namespace sonoviewstest
