// The graphic component base: the axis table with the client's shared axes, look-ups by the
// axes' ids of the moment, the refusals of Initialise, the receiver window and patches.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Application/Plotcore/AxisContainer.h"
#include "Application/Plotcore/GraphicComponent.h"
#include "Application/Plotcore/tests/PlotcoreTestSupport.h"
#include "Application/Plotcore/tests/ViewScansTestSupport.h"

namespace {

// With a quantity of two the valid preset indexes are 0 and 1. The quantity is an open member that
// a test may change afterwards, as the test without axes does.
class CTwoAxisComponent : public plotcoretest::CRecordingComponent {
 public:
  explicit CTwoAxisComponent(unsigned long id) : CRecordingComponent(id) { quantity = 2; }
};

TEST(GraphicComponentTest, PresetAxesAreFoundByTheirIdOfTheMoment) {
  plotcoretest::ReportRecorder reports;
  CAxis a, b;
  // Both axes get the id 11 on purpose, so that a look-up by id has two candidates.
  ASSERT_EQ(a.Create(1, 11), kPlotcoreDone);
  ASSERT_EQ(b.Create(1, 11), kPlotcoreDone);
  CTwoAxisComponent component(5);
  EXPECT_EQ(component.GetComponentID(), 5u);
  EXPECT_EQ(component.GetAxisIndex(11), -1);
  // Index 1 is filled before index 0, so the answer 0 below comes from the position in the table
  // and not from the order of the presets.
  ASSERT_EQ(component.PresetAxis(1, &a), kPlotcoreDone);
  ASSERT_EQ(component.PresetAxis(0, &b), kPlotcoreDone);
  // Two records with the same id: the lower index.
  EXPECT_EQ(component.GetAxisIndex(11), 0);
  EXPECT_EQ(component.GetAxisPointer(11), &b);
  // The axis gets a new id without the component being told. The look-ups follow at once, so the
  // table must hold the axes themselves and read their ids at each query: 12 is now index 0, and
  // 11 is left to the other axis at index 1.
  ASSERT_EQ(b.Create(1, 12), kPlotcoreDone);
  EXPECT_EQ(component.GetAxisIndex(12), 0);
  EXPECT_EQ(component.GetAxisIndex(11), 1);
  unsigned long id = 0;
  ASSERT_EQ(component.GetAxisIDFromAxisIndex(0, id), kPlotcoreDone);
  EXPECT_EQ(id, 12u);

  EXPECT_EQ(component.PresetAxis(2, &a), kPlotcoreBadArgument);  // the quantity itself is out of range
  // A null pointer empties the record. Afterwards the two failures stay distinct: index 0 is in
  // range but holds no axis, while index 2 is outside the table.
  ASSERT_EQ(component.PresetAxis(0, nullptr), kPlotcoreDone);
  EXPECT_EQ(component.GetAxisIDFromAxisIndex(0, id), kPlotcoreMissingObject);
  EXPECT_EQ(component.GetAxisIDFromAxisIndex(2, id), kPlotcoreBadArgument);
  // The axis still has the id 12, but it can no longer be reached through the component.
  EXPECT_EQ(component.GetAxisPointer(12), nullptr);
  // Checks only that no other tag turns up; the loop would also pass with no reports.
  for (const auto& tag : reports.Tags()) EXPECT_EQ(tag, u"CGraphicComponent");
}

TEST(GraphicComponentTest, AComponentWithoutAxesTakesNoPreset) {
  plotcoretest::ReportRecorder reports;
  CAxis a;
  ASSERT_EQ(a.Create(1, 11), kPlotcoreDone);
  CTwoAxisComponent component(5);
  // Index 0 equals the quantity now and is out of range. The range is checked for a null axis too,
  // so clearing is refused as well.
  component.quantity = 0;
  EXPECT_EQ(component.PresetAxis(0, &a), kPlotcoreBadArgument);
  EXPECT_EQ(component.GetAxisIndex(11), -1);
  EXPECT_EQ(component.PresetAxis(0, nullptr), kPlotcoreBadArgument);
}

TEST(GraphicComponentTest, InitialiseRefusesWhatItCannotUse) {
  plotcoretest::ReportRecorder reports;
  CTwoAxisComponent component(5);
  // Neither a view nor a viewport manager is given. The refusal comes before the first step, hence
  // the empty list of steps.
  EXPECT_EQ(component.Initialise(nullptr, nullptr, CGWndObject::eDeviceContextWindow, nullptr, 1, 2, 3, 4, 5, 6, 7,
                                 8),
            kPlotcoreBadArgument);
  EXPECT_TRUE(component.steps.empty());
  EXPECT_FALSE(component.IsInitialised());
}

TEST(GraphicComponentTest, WithoutReceiverNothingIsSent) {
  // This component was never initialised and so was never given a receiver; the call reports that
  // nothing was done instead of failing.
  CTwoAxisComponent component(5);
  EXPECT_EQ(component.SendMessageToReceiverWnd(1179, 0, 0), kPlotcoreUnchanged);
}

// Both edges belong to the patch, so a size is the distance between them plus one and the offset
// is the distance itself: left 2 and right 11 give a width of 10 and an offset of 9.
TEST(GraphicComponentTest, PatchSizesCountInclusiveCells) {
  CPatchRect single;
  single.left = single.right = 4;
  single.top = single.bottom = 9;
  EXPECT_EQ(single.Width(), 1);
  EXPECT_EQ(single.Height(), 1);
  EXPECT_EQ(single.PatchWidthOffset(), 0);
  EXPECT_EQ(single.PatchHeightOffset(), 0);
  CPatchRect patch;
  patch.left = 2;
  patch.right = 11;
  // Top lies above bottom in value here, and the height still comes out positive: 20 - 5 + 1 = 16.
  patch.top = 20;
  patch.bottom = 5;
  // Measured through a copy, so the copy constructor has to carry over all four edges.
  CPatchRect copy(patch);
  EXPECT_EQ(copy.Width(), 10);
  EXPECT_EQ(copy.Height(), 16);
  EXPECT_EQ(copy.PatchWidthOffset(), 9);
  EXPECT_EQ(copy.PatchHeightOffset(), 15);
}

}  // namespace

namespace {

// Adds nothing to its base; a type of its own gives these tests their own suite name.
class GraphicComponentInViewTest : public plotcoretest::ViewScansTest {};

TEST_F(GraphicComponentInViewTest, InitialiseRunsTheStepsOnceAndStopsAtAFailure) {
  auto view = MakeView(300, 200);
  plotcoretest::CRecordingComponent component(4);
  // View and manager are valid, so the window type alone causes the refusal. The same component is
  // initialised successfully next, so a refused call does not use it up.
  EXPECT_EQ(component.Initialise(view.get(), nullptr, CGWndObject::eNoWindowType, &m_manager, 0, 0, 0, 0, 0, 0, 0,
                                 0),
            kPlotcoreBadArgument);
  // The second argument, the receiver window, may be null.
  ASSERT_EQ(component.Initialise(view.get(), nullptr, CGWndObject::eDeviceContextWindow, &m_manager, 1, 2, 3, 4, 5,
                                 6, 7, 8),
            kPlotcoreDone);
  // The order matters to derived components: axes exist and are set up before the scans, the links
  // come after both, and layouts are last. The exact list also shows that the refused call ran no
  // step.
  EXPECT_EQ(component.steps, (std::vector<std::string>{"CreateAxis", "InitAxis", "CreateScans", "InitScans",
                                                       "InitAxisLink", "CreateLayouts"}));
  EXPECT_TRUE(component.IsInitialised());
  // Emptied so that any step run by the repeated Initialise would show.
  component.steps.clear();
  EXPECT_EQ(component.Initialise(view.get(), nullptr, CGWndObject::eDeviceContextWindow, &m_manager, 0, 0, 0, 0, 0,
                                 0, 0, 0),
            kPlotcoreUnchanged);
  EXPECT_TRUE(component.steps.empty());

  plotcoretest::CRecordingComponent failing(5);
  // Names the step at which this component fails. That step is still recorded, the two after it
  // are never reached, and the component does not count as initialised.
  failing.failing = "InitScans";
  EXPECT_EQ(failing.Initialise(view.get(), nullptr, CGWndObject::eDeviceContextWindow, &m_manager, 0, 0, 0, 0, 0, 0,
                               0, 0),
            kPlotcoreNotApplicable);
  EXPECT_EQ(failing.steps, (std::vector<std::string>{"CreateAxis", "InitAxis", "CreateScans", "InitScans"}));
  EXPECT_FALSE(failing.IsInitialised());

  // Presets only before initialisation; clearing one is allowed at any time.
  CAxis shared;
  ASSERT_EQ(shared.Create(1, 30), kPlotcoreDone);
  // Two records are needed here, so that index 1 is in range and its refusal below can only come
  // from the finished initialisation.
  CTwoAxisComponent two(6);
  ASSERT_EQ(two.PresetAxis(0, &shared), kPlotcoreDone);
  ASSERT_EQ(two.Initialise(view.get(), nullptr, CGWndObject::eDeviceContextWindow, &m_manager, 0, 0, 0, 0, 0, 0, 0,
                           0),
            kPlotcoreDone);
  EXPECT_EQ(two.PresetAxis(1, &shared), kPlotcoreAxisPresetFailed);
  EXPECT_EQ(two.PresetAxis(0, nullptr), kPlotcoreDone);
  // Record 0 was cleared and record 1 never filled, so the id 30 is found nowhere.
  EXPECT_EQ(two.GetAxisIndex(30), -1);
}

TEST_F(GraphicComponentInViewTest, TheReceiverWindowGetsTheMessageWhateverItAnswers) {
  auto view = MakeView(300, 200);
  plotcoretest::CRecordingComponent component(4);
  // The parent window is passed as the receiver because the fixture already records its messages.
  ASSERT_EQ(component.Initialise(view.get(), &m_parent, CGWndObject::eDeviceContextWindow, &m_manager, 0, 0, 0, 0, 0,
                                 0, 0, 0),
            kPlotcoreDone);
  ASSERT_EQ(component.SendMessageToReceiverWnd(WM_USER + 5, 6, 7), kPlotcoreDone);
  const platform::RecordedMessage last = m_parentLog->Last(WM_USER + 5);
  EXPECT_EQ(last.wParam, 6u);
  EXPECT_EQ(last.lParam, 7);
}

}  // namespace
