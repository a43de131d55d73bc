// The volumetric axis: the extent of every followed group, positions bounded to the part all
// groups share, linked positions copied both ways without echo, and messages passed on after it
// reacted.
#include "Application/Plotcore/VolumetricAxis.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "Application/Plotcore/tests/AxisTestSupport.h"
#include "Application/Plotcore/tests/PlotcoreTestSupport.h"

namespace {

using plotcoretest::RecordingChannel;
using plotcoretest::ReportRecorder;

constexpr uint32_t kBounded = 2;  // the volumetric position
constexpr uint32_t kLinked = 3;   // a position kept equal with the followed axis

// Reads the volumetric bound at the moment the container hears of a followed axis's change.
class BoundWitness : public IEventHandler<CNotification::SNotification, long> {
 public:
  // It takes the address of the fixture's pointer because it is registered before the volumetric
  // axis exists. While that pointer is null nothing is read, so the messages sent during SetUp
  // leave no entry.
  BoundWitness(CAxis** axis, std::vector<double>* seen) : m_axis(axis), m_seen(seen) {}
  void Invoke(CNotification::SNotification n, long) override {
    if (n.code != plotcore_msg::kAxisStart || !*m_axis) return;
    double minimum = 0;
    (*m_axis)->GetPosMin(kBounded, 0, &minimum, nullptr);
    m_seen->push_back(minimum);
  }
  bool IsEqual(const IEventHandler* other) const override { return other == this; }

 private:
  CAxis** m_axis;
  std::vector<double>* m_seen;
};

class VolumetricAxisTest : public ::testing::Test {
 protected:
  void SetUp() override {
    container.event.Register(new BoundWitness(&watched, &boundsSeen));
    ASSERT_EQ(followed.Create(3, 10), kPlotcoreDone);
    followed.SetNotification(&container.notification);
    // Each row is a start and a range: the groups cover 0 to 100, 10 to 120 and -5 to 90. The
    // whole extent is therefore -5 to 120, and the part common to the groups is 10 to 90.
    const double limits[3][2] = {{0, 100}, {10, 110}, {-5, 95}};  // ends 100, 120, 90
    for (uint8_t g = 0; g < 3; ++g) {
      ASSERT_EQ(followed.SetAxisLimits(limits[g][0], limits[g][1], false, true, false, g), kPlotcoreDone) << int(g);
    }
    followed.SendTypeMessage(0);  // the changes above, announced before the volumetric axis comes
    volumetric = std::make_unique<CVolumetricAxis>(&followed, kBounded);
    volumetric->SetNotification(&own.notification);
    ASSERT_EQ(volumetric->Create(1, 20), kPlotcoreDone);
    ASSERT_EQ(volumetric->AddNonVolumetricAxisLinkedPosition(kLinked, true), kPlotcoreDone);
    volumetric->SetUpdateLockedState(CVolumetricAxis::eUpdateLocked);
    volumetric->SetUpdateLockedState(CVolumetricAxis::eUpdateUnlocked);  // recomputed at once
    // Set near the end, so that boundsSeen is still empty when a test starts. The log is cleared
    // after it, so the tests count just the messages they cause.
    watched = volumetric.get();
    container.log.clear();
  }
  // Group 0 is read because the volumetric axis keeps a single group, however many groups it
  // follows.
  std::pair<double, double> Bounds(uint32_t index) {
    double minimum = 0, maximum = 0;
    volumetric->GetPosMin(index, 0, &minimum, nullptr);
    volumetric->GetPosMax(index, 0, &maximum, nullptr);
    return {minimum, maximum};
  }
  std::pair<double, double> Extent() {
    double start = 0, end = 0;
    volumetric->GetAxisStart(start, 0);
    volumetric->GetAxisEnd(end, 0);
    return {start, end};
  }

  ReportRecorder reports;
  RecordingChannel container;  // the followed axis's channel before the volumetric axis came
  RecordingChannel own;
  CAxis followed;
  // Declared after the followed axis and both channels, so it is destroyed before them and they
  // still exist while it goes.
  std::unique_ptr<CVolumetricAxis> volumetric;
  CAxis* watched = nullptr;
  std::vector<double> boundsSeen;
};

TEST_F(VolumetricAxisTest, ItSpansEveryGroupAndBoundsToTheSharedPart) {
  EXPECT_EQ(Extent(), std::make_pair(-5.0, 120.0));
  // The bounds lie half a unit inside the shared part of 10 to 90, at either end.
  EXPECT_EQ(Bounds(kBounded), std::make_pair(10.5, 89.5));
  EXPECT_EQ(Bounds(kLinked), std::make_pair(10.5, 89.5)) << "linked positions are bounded too";
  EXPECT_TRUE(reports.Reports().empty());
}

TEST_F(VolumetricAxisTest, ItReactsBeforeTheContainerHearsOfAChange) {
  ASSERT_EQ(followed.SetAxisStart(20, false, true, true, 1), kPlotcoreDone);
  ASSERT_FALSE(container.log.empty());
  EXPECT_EQ(container.log[0].code, plotcore_msg::kAxisStart) << "passed on unchanged";
  EXPECT_EQ(container.log[0].group, 1);
  // Group 1 now has the largest start of 0, 20 and -5, which puts the bound at 20.5. Had the
  // container heard first, the witness would have read the old 10.5.
  EXPECT_EQ(boundsSeen, std::vector<double>{20.5});
}

TEST_F(VolumetricAxisTest, LinkedPositionsAreCopiedBothWaysOnce) {
  ASSERT_EQ(followed.SetPos(kLinked, 40, true, true, 1), kPlotcoreDone);
  PLOTCORE_STATUS status = 0;
  EXPECT_EQ(volumetric->GetPos(kLinked, status, 0), 40);
  for (uint8_t g = 0; g < 3; ++g) EXPECT_EQ(followed.GetPos(kLinked, status, g), 40) << int(g);
  // The change of group 1, then the copies into groups 0 and 2, each once.
  EXPECT_EQ(container.Codes(), (std::vector<uint32_t>{4038, 4033, 4038, 4033, 4038, 4033}));

  container.log.clear();
  // Set from the other side, the position goes into the three groups with two messages for each.
  // An echo back would push the count above six.
  ASSERT_EQ(volumetric->SetPos(kLinked, 50, true, true, 0), kPlotcoreDone);
  for (uint8_t g = 0; g < 3; ++g) EXPECT_EQ(followed.GetPos(kLinked, status, g), 50) << int(g);
  EXPECT_EQ(container.log.size(), 6u);
}

TEST_F(VolumetricAxisTest, ALockedUpdateStateFreezesTheBounds) {
  volumetric->SetUpdateLockedState(CVolumetricAxis::eUpdateLocked);
  ASSERT_EQ(followed.SetAxisStart(30, false, true, true, 1), kPlotcoreDone);
  EXPECT_EQ(Bounds(kBounded).first, 10.5);
  EXPECT_FALSE(container.log.empty()) << "messages still pass";
  // Unlocking catches up on the change made meanwhile: the largest start is 30, so the bound
  // becomes 30.5.
  volumetric->SetUpdateLockedState(CVolumetricAxis::eUpdateUnlocked);
  EXPECT_EQ(Bounds(kBounded).first, 30.5);
}

TEST_F(VolumetricAxisTest, ItsGroupsAndLimitsAreItsOwnBusiness) {
  EXPECT_EQ(volumetric->InsertGroup(0), kPlotcoreNotApplicable);
  EXPECT_EQ(volumetric->RemoveGroup(0), kPlotcoreNotApplicable);
  EXPECT_EQ(volumetric->SetAxisStart(-50, false, true, true, 0), kPlotcoreNotApplicable);
  // Asking for four groups returns done yet leaves one, and adds no report: the three tags below
  // belong to the three refused calls above.
  EXPECT_EQ(volumetric->SetGroupQty(4), kPlotcoreDone);
  EXPECT_EQ(volumetric->GetGroupQty(), 1);
  EXPECT_EQ(reports.Tags(), (std::vector<std::u16string>{u"VolumetricAxis", u"VolumetricAxis", u"VolumetricAxis"}));
}

TEST_F(VolumetricAxisTest, TheFollowedAxisGetsItsChannelBack) {
  volumetric.reset();
  // Cleared so that the witness cannot read through a pointer to the destroyed axis.
  watched = nullptr;
  EXPECT_EQ(followed.GetNotification(), &container.notification);
}

}  // namespace
