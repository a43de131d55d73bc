// The phased-array component inside an ultrasound scans container on the simulated board: the
// plug-in steps and ids, the scan sets following the groups, the container's events reaching
// it in the order it was registered and no more once it is taken out, the probe axis, the
// calibration scans and the DSP's S-scan definition.
#include "Application/Plotcore/Paplot/PABaseComponent.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "Application/Plotcore/AxisContainer.h"
#include "Application/Plotcore/GTitle.h"
#include "Application/Plotcore/GdiLayout.h"
#include "Application/Plotcore/Sonoplot/tests/ViewScansUTTestSupport.h"
#include "Platform/Devices/DspCommands.h"

namespace pabasecomponenttest {

using Message = std::pair<uint32_t, std::vector<uint32_t>>;
// The tests expect this code for a null pointer, an index past the end or a value out of range,
// and kRefused when the container is of the wrong kind. A repeated call that changes nothing is
// neither: it gives kPlotcoreUnchanged.
constexpr PLOTCORE_STATUS kBadArgument = static_cast<PLOTCORE_STATUS>(0x80000005);
constexpr PLOTCORE_STATUS kRefused = static_cast<PLOTCORE_STATUS>(0x80000001);

// T and R are deduced from the event and again from the arguments, so a call must pass the exact
// types: 0l for a long, uint8_t{0} for a byte. A plain 0 for a uint8_t would not compile. The cast
// is unchecked and relies on the event being a CMultiCastEvent. Firing directly runs the handlers
// without going through the container's setter.
template <typename T, typename R>
void Fire(IMultiCastEvent<T, R>* event, T first, R second) {
  static_cast<CMultiCastEvent<T, R>*>(event)->Fire(first, second);
}

// Uses the same unchecked cast as Fire, as the tests reach the handler count through the concrete
// class.
template <typename T, typename R>
size_t Count(IMultiCastEvent<T, R>* event) {
  return static_cast<CMultiCastEvent<T, R>*>(event)->GetCount();
}

// Runs a check when the event reaches it.
template <typename T, typename R>
struct SProbe : IEventHandler<T, R> {
  explicit SProbe(std::function<void(T, R)> check) : check(std::move(check)) {}
  void Invoke(T first, R second) override { check(first, second); }
  // Compares by identity, so two probes with the same check still count as different handlers.
  bool IsEqual(const IEventHandler<T, R>* other) const override { return other == this; }
  std::function<void(T, R)> check;
};

// The container, with its S-scan list in view.
class CPAView : public sonoplottest::CLoggingViewUT {
 public:
  using CGViewScansUT::m_sscans;
  using CGViewScansUT::m_sscanTypeId;
};

// The first value goes into the low 16 bits and the second into the high 16: Packed(0, 10) is 10 *
// 65536 = 655360. The widening to uint32_t comes before the shift, because a uint16_t would be
// promoted to a signed int and a value from 0x8000 up would reach its sign bit.
long Packed(uint16_t first, uint16_t second) { return static_cast<long>(uint32_t{first} | (uint32_t{second} << 16)); }

// Builds a real container view on the simulated board and a component that is constructed and
// given its shared axes but not yet initialised. A test calls Initialise() itself, so it can
// register handlers or count them beforehand. Afterwards it drives the component through the
// view's setters or by firing the view's events, and reads the outcome from the component, the
// scans, the two window logs and the recorded reports.
class PABaseComponentTest : public sonoplottest::SimulatedBoardTest {
 protected:
  // The order matters: the base class sets up the board whose root the library is placed in, the
  // logs need the handles of created windows, and the presets need both the component and the
  // view's axes.
  void SetUp() override {
    SimulatedBoardTest::SetUp();
    sonoplottest::PlaceLibraryInRoot(board.Root());
    view = std::make_unique<CPAView>();
    ASSERT_EQ(view->SetCScanPairQuantity(1), 0);
    ASSERT_EQ(view->Create(RECT{0, 0, 400, 300}, &parent, 400, CGWndObject::eDeviceContextWindow, &manager), 0);
    // One log follows the container's own window and the other its parent, so a test can tell whom
    // the component addressed.
    containerLog = driver->Record(view->m_hWnd);
    viewLog = driver->Record(parent.m_hWnd);
    component = std::make_unique<CPABaseComponent>(1112, &ascanProcessor, &cscanProcessor);
    ascanProcessor.SetDataPercentLimit(100);
    // The axes the view shares with the component, by entry.
    const std::pair<unsigned long, uint32_t> presets[] = {{1, 3001}, {2, 3002}, {3, 3004}, {5, 3008},
                                                          {7, 3010}, {8, 3011}, {10, 3005}};
    // These seven of the component's eleven axis entries are borrowed from the view. The remaining
    // entries 0, 4, 6 and 9 become the component's own axes, with ids 2000, 2004, 2006 and 2009.
    for (const auto& [entry, id] : presets) {
      ASSERT_NE(view->GetAxisPtr(id), nullptr) << id;
      ASSERT_EQ(component->PresetAxis(entry, view->GetAxisPtr(id)), kPlotcoreDone);
    }
    // Drops whatever the set-up reported, so that a test counting reports sees just its own.
    reports.Clear();
  }
  void TearDown() override {
    // A failed ASSERT in SetUp still leads here, possibly with no component, and some tests have
    // already taken it out or destroyed it. Otherwise it must leave the container while the view
    // still exists, hence the component before the view.
    if (component && component->IsInitialised()) component->Uninitialise();
    component.reset();
    view.reset();
    SimulatedBoardTest::TearDown();
  }
  // The ids the ultrasound view hands over.
  PLOTCORE_STATUS Initialise() {
    // The numbers are pairs of a first id and a count. The id test reads them back: own axes and
    // layouts count up from 2000, scan types and scan windows from 101000.
    return component->Initialise(view.get(), &parent, CGWndObject::eDeviceContextWindow, &manager, 2000, 1000,
                                 101000, 100000, 101000, 100000, 2000, 1000);
  }
  // The status is dropped, and the null start value is what shows when a lookup leaves the pointer
  // alone. Callers that dereference the result directly rely on an initialised component and an
  // index from 0 to 2.
  CGSScan* SScan(uint32_t index) {
    CGSScan* scan = nullptr;
    component->GetSScanPointer(index, &scan);
    return scan;
  }
  CGCalibScan* Calibration(CPABaseComponent::eCalibrationScanType type) {
    CGCalibScan* scan = nullptr;
    component->GetGalibrationScanPointer(type, &scan);
    return scan;
  }
  // Searches the container's list by address and skips empty entries. The scan itself is not
  // dereferenced, so a pointer kept from before Uninitialise() can still be looked up.
  bool Registered(CGScan* scan) const {
    for (size_t i = 0; i < view->GetScansQuantity(); ++i) {
      if (view->GetScan(i) && view->GetScan(i)->scan == scan) return true;
    }
    return false;
  }
  // Keeps the order of the log and repeats a message as often as it was logged, so a comparison
  // with a list checks order and number together. Messages not asked for are left out, which lets
  // other traffic fall in between.
  std::vector<UINT> ContainerMessages(std::initializer_list<UINT> wanted) const {
    std::vector<UINT> seen;
    for (const auto& entry : containerLog->Entries()) {
      for (UINT message : wanted) {
        if (entry.message == message) seen.push_back(message);
      }
    }
    return seen;
  }
  // Turns each report into a failure of its own, giving tag and line, so the output says where it
  // came from. The list is emptied at the end, and a later check starts afresh.
  void ExpectNoReports() {
    for (const plotcoretest::Report& r : reports.Reports()) {
      ADD_FAILURE() << std::string(r.tag.begin(), r.tag.end()) << ":" << r.line;
    }
    reports.Clear();
  }

  // The component is built with the addresses of both processors. They are declared ahead of it,
  // so they are also destroyed after it.
  CAScanDataProcessorUltrasound ascanProcessor;
  CCScanDataProcessorUltrasound cscanProcessor;
  std::unique_ptr<CPAView> view;
  std::unique_ptr<CPABaseComponent> component;
  std::shared_ptr<platform::MessageLog> containerLog, viewLog;
  plotcoretest::ReportRecorder reports;
};

TEST_F(PABaseComponentTest, InitialiseRefusesOtherContainersAndRunsOnce) {
  // A second component takes the refused calls, which leaves the fixture's own one untouched for
  // the successful Initialise() below.
  CPABaseComponent lonely(1112, &ascanProcessor, &cscanProcessor);
  EXPECT_EQ(lonely.Initialise(static_cast<CGViewScansUT*>(nullptr), &parent, CGWndObject::eDeviceContextWindow,
                              &manager, 2000, 1000, 101000, 100000, 101000, 100000, 2000, 1000),
            kBadArgument);
  // This is the same ultrasound view that is accepted further down, passed as a pointer to its
  // base class. The refusal therefore follows from the pointer's type, not from a look at the
  // object at run time.
  EXPECT_EQ(lonely.Initialise(static_cast<CGViewScans*>(view.get()), &parent, CGWndObject::eDeviceContextWindow,
                              &manager, 2000, 1000, 101000, 100000, 101000, 100000, 2000, 1000),
            kRefused)
      << "only an ultrasound container";
  EXPECT_EQ(reports.Reports().size(), 2u) << "both refusals are reported";
  reports.Clear();

  ASSERT_EQ(Initialise(), kPlotcoreDone);
  ExpectNoReports();
  const size_t handlers = Count(view->GroupQtyChangeEvent);
  // The handler count is compared as well as the status, since a second subscription would make
  // the component answer the same event twice.
  EXPECT_EQ(Initialise(), kPlotcoreUnchanged);
  EXPECT_EQ(Count(view->GroupQtyChangeEvent), handlers) << "nothing subscribed twice";
}

TEST_F(PABaseComponentTest, TheIdsOfTheViewsSetUp) {
  ASSERT_EQ(Initialise(), kPlotcoreDone);
  // Own axes at first axis id + entry, shared ones keep the container's id.
  const std::pair<CPABaseComponent::eAxisIndex, uint32_t> axes[] = {
      {CPABaseComponent::eAmplitudeAxis, 2000}, {CPABaseComponent::eAngleAxis, 3001},
      {CPABaseComponent::eProbeAxis, 2004},     {CPABaseComponent::eSoundSpeedAxis, 2006},
      {CPABaseComponent::eUSoundAxis, 3010},    {CPABaseComponent::eCalibrationUSoundAxis, 2009},
      {CPABaseComponent::eAmplitudeAxis2, 3005}};
  for (const auto& [entry, id] : axes) {
    ASSERT_NE(component->GetAxisPointer(entry), nullptr) << entry;
    EXPECT_EQ(component->GetAxisPointer(entry)->GetRegisteredID(), id) << entry;
    // Looking the axis up in the container by id must give the very same object, for own and
    // shared axes alike.
    EXPECT_EQ(view->GetAxisPtr(id), component->GetAxisPointer(entry)) << "known to the container";
  }
  // Entries run from 0 to 10, so 11 is the first one past the end.
  EXPECT_EQ(component->GetAxisPointer(static_cast<CPABaseComponent::eAxisIndex>(11)), nullptr);
  EXPECT_EQ(component->GetAxisQuantity(), 11u);

  // The scan id count cut into thirds of 33333: wedge delay, sensitivity, S-scans.
  const struct {
    unsigned long typeId, index, windowId;
  } scans[] = {{101000, 0, 101000}, {101001, 0, 134333}, {101002, 0, 167666}, {101002, 1, 167667}, {101002, 2, 167668}};
  // 100000 / 3 gives 33333 in whole numbers, so the second block starts at 101000 + 33333 = 134333
  // and the third at 101000 + 66666 = 167666. S-scan i then has the id 167666 + i.
  for (const auto& s : scans) {
    unsigned long id = 0;
    ASSERT_EQ(component->GetScanIDFromScanIndex(s.typeId, s.index, id), kPlotcoreDone) << s.typeId << "/" << s.index;
    EXPECT_EQ(id, s.windowId);
  }
  unsigned long id = 0;
  EXPECT_EQ(component->GetScanIDFromScanIndex(101003, 0, id), kBadArgument);
  EXPECT_EQ(component->GetScanIDFromScanIndex(101002, 3, id), kBadArgument);
  // There are three scan types and three layouts, numbered without gaps from their first ids.
  // Index 3 and layout id 2003 are the first values outside.
  for (unsigned long index = 0; index < 3; ++index) {
    ASSERT_EQ(component->GetScanTypeIDFromScanTypeIndex(index, id), kPlotcoreDone);
    EXPECT_EQ(id, 101000u + index);
    ASSERT_EQ(component->GetLayoutIDFromLayoutIndex(index, id), kPlotcoreDone);
    EXPECT_EQ(id, 2000u + index);
    EXPECT_TRUE(component->IsValidComponentLayout(id));
  }
  EXPECT_EQ(component->GetScanTypeIDFromScanTypeIndex(3, id), kBadArgument);
  EXPECT_EQ(component->GetLayoutIDFromLayoutIndex(3, id), kBadArgument);
  EXPECT_FALSE(component->IsValidComponentLayout(2003));
}

TEST_F(PABaseComponentTest, TheScansAndLayoutsAfterInitialise) {
  ASSERT_EQ(Initialise(), kPlotcoreDone);
  // All three S-scans exist from the start, although there is a single group. The group quantity
  // decides how many of them the multiple layout holds, not how many are created.
  ASSERT_EQ(component->GetSScanQuantity(), 3u);
  ASSERT_EQ(view->m_sscans.size(), 3u) << "the container lists the S-scans as such";
  EXPECT_EQ(view->m_sscanTypeId, 101002u);
  for (uint32_t i = 0; i < 3; ++i) {
    ASSERT_NE(SScan(i), nullptr);
    EXPECT_EQ(view->m_sscans[i], SScan(i));
    EXPECT_TRUE(Registered(SScan(i)));
    EXPECT_EQ(SScan(i)->GetName(), u"S-Scan");
  }
  CGCalibScan* wedge = Calibration(CPABaseComponent::eWedgeDelay);
  CGCalibScan* sensitivity = Calibration(CPABaseComponent::eSensitivity);
  ASSERT_NE(wedge, nullptr);
  ASSERT_NE(sensitivity, nullptr);
  EXPECT_EQ(wedge->GetMode(), CGCalibScan::eWedgeDelay);
  EXPECT_EQ(sensitivity->GetMode(), CGCalibScan::eSensitivity);
  EXPECT_EQ(wedge->GetName(), u"Calibration: Wedge Delay");
  EXPECT_EQ(sensitivity->GetName(), u"Calibration: Sensitivity");
  EXPECT_TRUE(Registered(wedge));
  EXPECT_EQ(component->GetICalibrationScanAccessPointer()->GetCalibrationScanQuantity(), 2u);
  EXPECT_EQ(component->GetISScanAccessPointer()->GetSScanQuantity(), 3u);
  EXPECT_EQ(component->GetLayout(CPABaseComponent::eCalibrationLayout)->GetCurrentScanQuantity(), 2);
  EXPECT_EQ(component->GetLayout(CPABaseComponent::eSScanLayout)->GetCurrentScanQuantity(), 1);
  EXPECT_EQ(component->GetLayout(CPABaseComponent::eMultipleSScanLayout)->GetCurrentScanQuantity(), 1)
      << "one group, one S-scan";
  // The title bar names groups side by side, so with one group there is none and callers must
  // expect null.
  EXPECT_EQ(component->GetMultipleSScanTitleBar(), nullptr);

  CGCalibScan* none = nullptr;
  EXPECT_EQ(component->GetGalibrationScanPointer(static_cast<CPABaseComponent::eCalibrationScanType>(2), &none),
            kBadArgument);
  EXPECT_EQ(component->GetGalibrationScanPointer(CPABaseComponent::eWedgeDelay, nullptr), kBadArgument);
  // The quantity may run from 1 to 3. Both ends are tried from outside, and asking for the present
  // 3 changes nothing.
  EXPECT_EQ(component->SetSScanQuantity(0), kBadArgument);
  EXPECT_EQ(component->SetSScanQuantity(4), kBadArgument);
  EXPECT_EQ(component->SetCalibrationScanQuantity(0, 2), kBadArgument);
  EXPECT_EQ(component->SetCalibrationScanQuantity(2, 1), kBadArgument);
  EXPECT_EQ(component->SetSScanQuantity(3), kPlotcoreUnchanged);
}

TEST_F(PABaseComponentTest, TheScansFollowTheGroupQuantity) {
  ASSERT_EQ(Initialise(), kPlotcoreDone);
  CGdiLayout* multiple = component->GetLayout(CPABaseComponent::eMultipleSScanLayout);
  // The quantity is set through the view rather than fired by hand, so the container's own state
  // and the component's stay in step.
  ASSERT_EQ(view->SetGroupQty(2), 0);
  EXPECT_EQ(component->GetGroupQuantity(), 2u);
  EXPECT_EQ(multiple->GetCurrentScanQuantity(), 2) << "S-scans 0 and 1 side by side";
  ASSERT_NE(component->GetMultipleSScanTitleBar(), nullptr);
  // Starts at 9, a value neither column is expected to have, so a brush index that was not written
  // would show up.
  uint8_t brushes[2] = {9, 9};
  for (uint8_t column = 0; column < 2; ++column) {
    EXPECT_EQ(component->GetMultipleSScanTitleBar()->GetColumnBrushIndex(column, brushes[column]), kPlotcoreDone);
  }
  EXPECT_EQ(brushes[0], 1u) << "one column per group, the current group's marked";
  EXPECT_EQ(brushes[1], 0u);
  // With two groups there is no group 2 for S-scan 2, so its group is held at the last valid one,
  // 2 - 1 = 1.
  EXPECT_EQ(SScan(2)->GetCurrentGroup(), 1u) << "the third S-scan shows the last group";
  EXPECT_EQ(containerLog->Count(CPABaseComponent::kReapplyLayoutMessage), 1u);

  ASSERT_EQ(view->SetGroupQty(3), 0);
  EXPECT_EQ(multiple->GetCurrentScanQuantity(), 3);
  // Group 2 is made current on purpose: the later drop to one group then leaves the current group
  // out of range unless it is moved back.
  ASSERT_EQ(view->SetCurrentGroup(2, false), 0);
  EXPECT_EQ(component->GetCurrentGroup(), 2u);
  EXPECT_EQ(SScan(0)->GetCurrentGroup(), 2u) << "the single S-scan follows the current group";
  uint8_t brush = 9;
  component->GetMultipleSScanTitleBar()->GetColumnBrushIndex(2, brush);
  EXPECT_EQ(brush, 1u) << "the current group's column";

  ASSERT_EQ(view->SetGroupQty(1), 0);
  EXPECT_EQ(component->GetCurrentGroup(), 0u) << "the current group came back first";
  EXPECT_EQ(component->GetMultipleSScanTitleBar(), nullptr) << "no title bar over one S-scan";
  EXPECT_EQ(multiple->GetCurrentScanQuantity(), 1);
  // All three S-scans must leave groups 1 and 2, which no longer exist, including the two that the
  // layout no longer shows.
  for (uint32_t i = 0; i < 3; ++i) EXPECT_EQ(SScan(i)->GetCurrentGroup(), 0u) << i;
}

TEST_F(PABaseComponentTest, TheContainersEventsReachItInRegistrationOrder) {
  // A handler registered before the component sees the old group quantity, one registered after
  // sees the component's answer already.
  std::vector<int> seen;
  // The probes capture locals of this test by reference and stay registered, so the event must not
  // be raised again once the test body has ended.
  view->GroupQtyChangeEvent->Register(new SProbe<long, long>([&](long, long) {
    seen.push_back(component->GetGroupQuantity());
  }));
  ASSERT_EQ(Initialise(), kPlotcoreDone);
  view->GroupQtyChangeEvent->Register(new SProbe<long, long>([&](long, long) {
    seen.push_back(component->GetGroupQuantity());
  }));
  ASSERT_EQ(view->SetGroupQty(2), 0);
  // The first probe runs before the component has handled the event and still reads 1. The second
  // runs after it and reads 2.
  EXPECT_EQ(seen, (std::vector<int>{1, 2}));

  // Each of the 28 events gets exactly one handler of the component, and loses it again.
  auto counts = [&] {
    CGViewScansUT& c = *view;
    return std::vector<size_t>{
        Count(c.GroupQtyChangeEvent),        Count(c.CurrentGroupChangeEvent),
        Count(c.CurrentContextChangeEvent),  Count(c.ContextQtyChangeEvent),
        Count(c.FirstContextChangeEvent),    Count(c.UpdateStateChangeEvent),
        Count(c.CurrentIndexChangeEvent),    Count(c.CurrentScanChangeEvent),
        Count(c.ColorSchemeChangeEvent),     Count(c.SoundPathChangeEvent),
        Count(c.BeamAndWedgeDelayChangeEvent), Count(c.InspectionTypeChangeEvent),
        Count(c.ScanAxisPositioningChangeEvent), Count(c.IndexAxisPositioningChangeEvent),
        Count(c.IndexOffsetChangeEvent),     Count(c.ScanOffsetChangeEvent),
        Count(c.CoderXResolutionChangeEvent), Count(c.CoderYResolutionChangeEvent),
        Count(c.CoderPositionChangeEvent),   Count(c.SkewAngleChangeEvent),
        Count(c.ScanningModeChangeEvent),    Count(c.PATOFDLayoutShownEvent),
        Count(c.CalibrationLimitsUpdateEvent), Count(c.CalibrationScansAxisEvent),
        Count(c.SScanAxisUpdateEvent),       Count(c.DSPSScanParamChangeEvent),
        Count(c.SScanPolarLimitsUpdateEvent), Count(c.MultipleSScanShownEvent)};
  };
  const std::vector<size_t> subscribed = counts();
  // Ties the list above to the component's own count: an event added to the component must be
  // added here too, or this check stops the test.
  ASSERT_EQ(subscribed.size(), CPABaseComponent::kEventQuantity);
  ASSERT_EQ(component->Uninitialise(), kPlotcoreDone);
  const std::vector<size_t> after = counts();
  for (size_t i = 0; i < after.size(); ++i) {
    // The difference is checked, not zero, because other handlers may remain. The two probes
    // above, for instance, are still on the group quantity event after the component has gone.
    EXPECT_EQ(after[i] + 1, subscribed[i]) << "event " << i;
  }
}

TEST_F(PABaseComponentTest, UninitialiseTakesEverythingOutAndNoEventReachesItAfterwards) {
  ASSERT_EQ(Initialise(), kPlotcoreDone);
  // The pointers are fetched before Uninitialise() and afterwards just compared, with the
  // container's list or with null.
  CGSScan* first = SScan(0);
  CGCalibScan* wedge = Calibration(CPABaseComponent::eWedgeDelay);
  CAxis* probe = component->GetAxisPointer(CPABaseComponent::eProbeAxis);
  ASSERT_EQ(component->Uninitialise(), kPlotcoreDone);
  EXPECT_FALSE(Registered(first));
  EXPECT_TRUE(view->m_sscans.empty()) << "no S-scan left in the container's list";
  EXPECT_FALSE(Registered(wedge));
  // 2004 is the component's own probe axis and leaves with it, while 3010 belongs to the view and
  // was merely lent.
  EXPECT_EQ(view->GetAxisPtr(2004), nullptr);
  EXPECT_NE(view->GetAxisPtr(3010), nullptr) << "shared axes stay";
  EXPECT_NE(probe, nullptr);
  EXPECT_EQ(component->Uninitialise(), kPlotcoreUnchanged);
  // The view now has three groups, but the component keeps the 1 it had when it was taken out.
  ASSERT_EQ(view->SetGroupQty(3), 0);
  EXPECT_EQ(component->GetGroupQuantity(), 1u) << "the container's event no longer reaches it";
  // From here the component no longer exists. A handler left behind would be called on a destroyed
  // object, so the check is that these events go through at all.
  component.reset();
  ASSERT_EQ(view->SetGroupQty(2), 0);
  Fire(view->DSPSScanParamChangeEvent, uint8_t{0}, int32_t{0});
  Fire(view->MultipleSScanShownEvent, true, int32_t{0});
  Fire(view->CoderPositionChangeEvent, OBJ_POINT{1, 2}, int32_t{0});
}

TEST_F(PABaseComponentTest, TheDspSScanDefinitionCoversTheGroupsBeams) {
  ASSERT_EQ(Initialise(), kPlotcoreDone);
  EXPECT_EQ(component->SendSScanDefineToDsp(0), kPlotcoreUnchanged) << "no view port yet: nothing sent";
  CGSScan* scan = SScan(0);
  scan->SetActive(true);
  scan->SetViewportID(3);
  // 64 beams from beam 10 of the second half, on the true-depth sound path, interpolated.
  Fire(view->ContextQtyChangeEvent, 0l, 64l);
  // The event carries both halves in one long, the second in the high word, which puts the 10 in
  // the half meant here.
  Fire(view->FirstContextChangeEvent, 0l, Packed(0, 10));
  Fire(view->SoundPathChangeEvent, eTrueDepth, uint8_t{0});
  ASSERT_EQ(component->SetSScanInterpolation(0, true), kPlotcoreDone);
  // Empties the DSP queue of what the preparation sent, so the definition found below comes from
  // the event fired next.
  TakeDspMessages();
  containerLog->Clear();
  Fire(view->DSPSScanParamChangeEvent, uint8_t{0}, int32_t{0});
  const std::vector<Message> sent = TakeDspMessages();
  const Message* define = nullptr;
  // Other DSP messages may be sent along with the definition. The loop picks it out by its code
  // and keeps the last one if there are several.
  for (const Message& m : sent) {
    if (m.first == dspcode::kSScanDefine) define = &m;
  }
  ASSERT_NE(define, nullptr);
  // The comparison below takes the first six words, which needs at least that many to be there.
  ASSERT_GE(define->second.size(), 6u);
  // The third and fourth words are the first and last beam, the last one included: 10 + 64 - 1 =
  // 73.
  EXPECT_EQ(std::vector<uint32_t>(define->second.begin(), define->second.begin() + 6),
            (std::vector<uint32_t>{3, 3, 10, 73, 1, 1}));
  EXPECT_EQ(containerLog->Count(CPABaseComponent::kPaletteTableMessage), 1u);
  EXPECT_EQ(component->SendSScanDefineToDsp(5), kBadArgument);
}

TEST_F(PABaseComponentTest, TheProbeAxisSetters) {
  ASSERT_EQ(Initialise(), kPlotcoreDone);
  // With two groups, group 1 is the last valid one and group 2 the first to be refused.
  ASSERT_EQ(view->SetGroupQty(2), 0);
  EXPECT_EQ(component->SetProbeAxisType(0, 12), kBadArgument);
  EXPECT_EQ(component->SetProbeAxisType(2, 7), kBadArgument);
  EXPECT_EQ(component->SetProbeAxisType(0, 7), kPlotcoreDone);
  EXPECT_EQ(component->SetProbeAxisType(0, 7), kPlotcoreUnchanged);
  EXPECT_EQ(component->GetGroupInformation(0)->probeAxisType, 7);

  // The multiplicator is compared with a tolerance: a difference of 1e-10 from the present value
  // counts as no change, so nothing is passed on. The 2.5 is a real change and reaches the S-scan
  // as its factor.
  EXPECT_EQ(component->SetProbeAxisToDSPMultiplicator(0, 1.0 + 1e-10), kPlotcoreUnchanged);
  EXPECT_EQ(component->SetProbeAxisToDSPMultiplicator(0, 2.5), kPlotcoreDone);
  EXPECT_EQ(SScan(0)->GetSecToDistFactor(), 2.5);
  EXPECT_EQ(component->SetProbeAxisToDSPMultiplicator(2, 1.0), kBadArgument);

  // The probe axis starts at the probe start plus the scan offset for a scan-direction probe.
  CAxis* probe = component->GetAxisPointer(CPABaseComponent::eProbeAxis);
  Fire(view->ScanOffsetChangeEvent, uint8_t{1}, 4.0);
  // The offset of 4 arrived first and was kept for group 1, so setting the position gives a start
  // of 10 + 4 = 14. The extent of 30 becomes the range unchanged.
  ASSERT_EQ(component->SetProbePosition(1, 10.0, 30.0), kPlotcoreDone);
  double start = 0, range = 0;
  probe->GetAxisStart(start, 1);
  probe->GetAxisRange(range, 1);
  EXPECT_DOUBLE_EQ(start, 14.0);
  EXPECT_DOUBLE_EQ(range, 30.0);
  EXPECT_EQ(component->SetProbePosition(1, 10.0, 30.0), kPlotcoreUnchanged);
  // A zero extent leaves the axis alone.
  ASSERT_EQ(component->SetProbePosition(1, 50.0, 0.0), kPlotcoreDone);
  probe->GetAxisStart(start, 1);
  EXPECT_DOUBLE_EQ(start, 14.0);
  // This counts as a change, which shows that the position with zero extent was stored even though
  // the axis did not follow it. Putting 10 back is also what makes the sums below work out.
  ASSERT_EQ(component->SetProbePosition(1, 10.0, 30.0), kPlotcoreDone);

  // While a data cursor is moved the start waits for the move to end.
  uint8_t moving[3] = {1, 1, 0};
  // The message carries the address of the three bytes in its wParam, so the array has to live
  // until the call returns. Between the two messages the second byte goes from 1 to 0 and the
  // third from 0 to 1.
  component->HandleMessage(CPABaseComponent::kDataCursorMovedMessage, reinterpret_cast<WPARAM>(moving), 0);
  // The new offset would move the start to 10 + 6 = 16, but the axis stays at 14 until the move is
  // over.
  Fire(view->ScanOffsetChangeEvent, uint8_t{1}, 6.0);
  probe->GetAxisStart(start, 1);
  EXPECT_DOUBLE_EQ(start, 14.0);
  uint8_t finished[3] = {1, 0, 1};
  // The end of the move applies the offset that was held back, without another offset event: 10 +
  // 6 = 16.
  component->HandleMessage(CPABaseComponent::kDataCursorMovedMessage, reinterpret_cast<WPARAM>(finished), 0);
  probe->GetAxisStart(start, 1);
  EXPECT_DOUBLE_EQ(start, 16.0);
  // Forgets the reports of the steps so far, so the single one expected belongs to the event for
  // group 7.
  reports.Clear();
  Fire(view->ScanOffsetChangeEvent, uint8_t{7}, 6.0);
  EXPECT_EQ(reports.Reports().size(), 1u) << "an offset of a group out of range is reported";
}

TEST_F(PABaseComponentTest, UpdateStateAndCoderPositions) {
  ASSERT_EQ(Initialise(), kPlotcoreDone);
  // Only 0 and 1 are used as states here. Another value is reported and the state in force stays.
  Fire(view->UpdateStateChangeEvent, 0l, 2l);
  EXPECT_EQ(reports.Reports().size(), 1u);
  EXPECT_EQ(component->GetUpdateState(), ePlotcore_Update_Acquisition) << "state 2 is not stored";
  reports.Clear();

  // Acquisition: the encoder event counts, the analysis cursors do not.
  Fire(view->CurrentIndexChangeEvent, 0l, 5.0);
  EXPECT_EQ(component->GetGroupInformation(0)->coderIndexPosition, 0.0);
  // The point's first coordinate is the scan position and the second the index position.
  Fire(view->CoderPositionChangeEvent, OBJ_POINT{3.0, 4.0}, int32_t{0});
  EXPECT_EQ(component->GetGroupInformation(0)->coderScanPosition, 3.0);
  EXPECT_EQ(component->GetGroupInformation(0)->coderIndexPosition, 4.0);
  // Analysis: the other way round.
  Fire(view->UpdateStateChangeEvent, 0l, 1l);
  ASSERT_EQ(component->GetUpdateState(), ePlotcore_Update_Analysis);
  Fire(view->CoderPositionChangeEvent, OBJ_POINT{8.0, 9.0}, int32_t{0});
  // The encoder's 8 was ignored, so the 3 from the acquisition phase is still there until the
  // cursor events replace it.
  EXPECT_EQ(component->GetGroupInformation(0)->coderScanPosition, 3.0);
  Fire(view->CurrentIndexChangeEvent, 0l, 5.0);
  Fire(view->CurrentScanChangeEvent, 0l, 6.0);
  EXPECT_EQ(component->GetGroupInformation(0)->coderIndexPosition, 5.0);
  EXPECT_EQ(component->GetGroupInformation(0)->coderScanPosition, 6.0);
  ExpectNoReports();
}

TEST_F(PABaseComponentTest, TheProbeAxisIsZoomableUnlessAnEncoderPlacesItDuringAcquisition) {
  ASSERT_EQ(Initialise(), kPlotcoreDone);
  // Type 7 lays the probe axis along the index direction, which makes the index axis positioning
  // the one that counts for this test.
  ASSERT_EQ(component->SetProbeAxisType(0, 7), kPlotcoreDone);
  CAxis* probe = component->GetAxisPointer(CPABaseComponent::eProbeAxis);
  const struct {
    uint32_t indexPositioning;
    long state;
    bool zoomable;
  } cases[] = {{3, 0, true}, {1, 0, false}, {2, 0, false}, {2, 1, true}, {0, 0, true}};
  // Positioning 1 and 2 block zooming, but just in state 0: the same 2 becomes zoomable in state
  // 1. Each row sets both inputs before the flag is worked out, so no row depends on the one
  // before it.
  for (const auto& c : cases) {
    Fire(view->UpdateStateChangeEvent, 0l, c.state);
    Fire(view->IndexAxisPositioningChangeEvent, c.indexPositioning, int32_t{0});
    component->UpdateProbeAxisZoomableState();
    EXPECT_EQ(probe->IsZoomable(0), c.zoomable) << c.indexPositioning << " in state " << c.state;
  }
}

TEST_F(PABaseComponentTest, CalibrationScansTitlesAndUnits) {
  ASSERT_EQ(Initialise(), kPlotcoreDone);
  // 1001 and 1000 switch the title of the sensitivity scan between two texts. The wedge delay scan
  // keeps its own, and 1002 is refused.
  ASSERT_EQ(component->SetCalibrationAmplitudePeakScanTitle(1001), kPlotcoreDone);
  EXPECT_EQ(Calibration(CPABaseComponent::eSensitivity)->GetName(), u"Calibration: TCG");
  EXPECT_EQ(Calibration(CPABaseComponent::eWedgeDelay)->GetName(), u"Calibration: Wedge Delay");
  EXPECT_EQ(component->SetCalibrationAmplitudePeakScanTitle(1002), kBadArgument);
  // Removes the reports up to the refused title. All the calls from here to the end must stay
  // silent, because the last check counts exactly one.
  reports.Clear();
  ASSERT_EQ(component->SetCalibrationAmplitudePeakScanTitle(1000), kPlotcoreDone);
  EXPECT_EQ(Calibration(CPABaseComponent::eSensitivity)->GetName(), u"Calibration: Sensitivity");

  // The reference and its tolerance become two limits, lower first: 80 - 5 = 75 and 80 + 5 = 85.
  ASSERT_EQ(component->SetCalibrationAmplitudePeakReference(80.0, 5.0), kPlotcoreDone);
  const std::vector<double>& values = Calibration(CPABaseComponent::eSensitivity)->GetToleranceValues();
  ASSERT_GE(values.size(), 2u);
  EXPECT_EQ(values[0], 75.0);
  EXPECT_EQ(values[1], 85.0);

  // The unit of the calibration ultrasound axis by sound path.
  CAxis* usound = component->GetAxisPointer(CPABaseComponent::eCalibrationUSoundAxis);
  const std::pair<eSoundPath, int32_t> units[] = {{eTimePath, 1}, {eFullPath, 10}, {eTrueDepth, 11}, {eHalfPath, 11}};
  for (const auto& [path, unit] : units) {
    Fire(view->SoundPathChangeEvent, path, uint8_t{0});
    CAxis::eUnitType type{};
    usound->GetUnitType(type, 0);
    EXPECT_EQ(static_cast<int32_t>(type), unit) << path;
  }
  // The four sound paths above are all there are. The value 4 must be caught before a unit is
  // chosen from it.
  Fire(view->SoundPathChangeEvent, static_cast<eSoundPath>(4), uint8_t{0});
  EXPECT_EQ(reports.Reports().size(), 1u) << "a fifth kind is refused";
}

TEST_F(PABaseComponentTest, AnSScanImageMustMatchTheDataZone) {
  ASSERT_EQ(Initialise(), kPlotcoreDone);
  CGSScan* scan = SScan(0);
  scan->SetActive(true);
  const RECT data = scan->GetClientDataRect();
  const auto width = static_cast<uint32_t>(data.right - data.left);
  const auto height = static_cast<uint32_t>(data.bottom - data.top);
  // An empty data zone would give an empty image, and image.size() - 1 below would wrap round to
  // the largest size_t.
  ASSERT_GT(width * height, 0u);
  std::vector<uint16_t> image(size_t{width} * height, 0x1234);
  // Each refused call breaks one condition alone: one sample too few, a width one more than the
  // data zone, or no data.
  EXPECT_EQ(component->UpdateSScanSignal(image.data(), image.size() - 1, width, height, 0), kBadArgument);
  EXPECT_EQ(component->UpdateSScanSignal(image.data(), image.size(), width + 1, height, 0), kBadArgument);
  EXPECT_EQ(component->UpdateSScanSignal(nullptr, image.size(), width, height, 0), kBadArgument);
  reports.Clear();
  EXPECT_EQ(component->UpdateSScanSignal(image.data(), image.size(), width, height, 0), kPlotcoreDone);
  // The image itself is valid, but with a single group no S-scan shows group 1. That is not an
  // error, there is just nothing to update.
  EXPECT_EQ(component->UpdateSScanSignal(image.data(), image.size(), width, height, 1), kPlotcoreUnchanged)
      << "no S-scan shows group 1";
}

TEST_F(PABaseComponentTest, MessagesTheContainerForwards) {
  ASSERT_EQ(Initialise(), kPlotcoreDone);
  // A double-click on the title bar of S-scan 1 asks the view for the S-scan layout.
  viewLog->Clear();
  // 167667 is 167666 + 1, the window id of S-scan 1, and travels in the lParam. The answer goes to
  // the parent window with layout id 2000 + 1 = 2001.
  EXPECT_EQ(component->HandleMessage(CPABaseComponent::kTitleDoubleClickMessage, 0, 167667), kPlotcoreDone);
  ASSERT_EQ(viewLog->Count(CPABaseComponent::kShowLayoutMessage), 1u);
  EXPECT_EQ(viewLog->Last(CPABaseComponent::kShowLayoutMessage).wParam, 2001u);
  // An id that belongs to none of the S-scans is passed over: the count stays at 1, and the check
  // at the end shows that nothing was reported either.
  component->HandleMessage(CPABaseComponent::kTitleDoubleClickMessage, 0, 4);
  EXPECT_EQ(viewLog->Count(CPABaseComponent::kShowLayoutMessage), 1u) << "not one of its S-scans";
  // The rotating-cursor lock of a group.
  component->HandleMessage(plotcore_msg::kAScanProjectionForced, 1, 0);
  EXPECT_TRUE(component->GetGroupInformation(0)->rotatingCursorLocked);
  component->HandleMessage(plotcore_msg::kAScanProjectionForced, 1, 3);
  ExpectNoReports();
}

TEST_F(PABaseComponentTest, TheSScanAxesFollowTheSoundPathWithTheirMessagesInOrder) {
  ASSERT_EQ(Initialise(), kPlotcoreDone);
  CGSScan* scan = SScan(0);
  scan->SetActive(true);
  // Any sound path but true depth: ultrasound across, the angle axis for a sectorial scan.
  Fire(view->SScanAxisUpdateEvent, uint8_t{0}, int32_t{0});
  EXPECT_EQ(scan->GetAxis(CGScan::eXAxis, 0), view->GetAxisPtr(3010));
  EXPECT_EQ(scan->GetAxis(CGScan::eYAxis, 0), view->GetAxisPtr(3001));
  EXPECT_EQ(scan->GetMode(), CGSScan::eBeamRows);

  // True depth: the probe axis across and the second ultrasound axis down, the probe axis named
  // after its direction; the container hears of the probe axis, then of the definition.
  containerLog->Clear();
  Fire(view->SoundPathChangeEvent, eTrueDepth, uint8_t{0});
  Fire(view->SScanAxisUpdateEvent, uint8_t{0}, int32_t{0});
  CAxis* probe = component->GetAxisPointer(CPABaseComponent::eProbeAxis);
  EXPECT_EQ(scan->GetAxis(CGScan::eXAxis, 0), probe);
  EXPECT_EQ(scan->GetAxis(CGScan::eYAxis, 0), view->GetAxisPtr(3011));
  EXPECT_EQ(scan->GetMode(), CGSScan::eTrueDepthSector);
  std::u16string name;
  probe->GetName(0, name);
  // No probe axis type has been set yet, so the axis carries a general name. Type 7 below renames
  // it after the index direction.
  EXPECT_EQ(name, u"S-Scan");
  EXPECT_EQ(ContainerMessages({CPABaseComponent::kProbeAxisUpdateMessage, CPABaseComponent::kDefineAgainMessage}),
            (std::vector<UINT>{CPABaseComponent::kProbeAxisUpdateMessage, CPABaseComponent::kDefineAgainMessage}));
  ASSERT_EQ(component->SetProbeAxisType(0, 7), kPlotcoreDone);
  probe->GetName(0, name);
  EXPECT_EQ(name, u"Index");
  // The coder axis of the index direction is coupled to the probe axis at both ends.
  const CAxisObjectLink& links = component->GetCoderToProbeLinks();
  ASSERT_EQ(links.GetQty(), 2u);
  for (uint16_t i = 0; i < 2; ++i) {
    CAxisObjectLink::SLinkInfo info;
    ASSERT_EQ(links.GetLink(info, i), kPlotcoreDone);
    EXPECT_EQ(info.key, i == 0 ? 4037u : 4038u);
    EXPECT_EQ(info.first.axis, probe);
    EXPECT_EQ(info.second.axis, view->GetAxisPtr(3004));
    EXPECT_EQ(info.first.positionIndex, 2u + i);
  }
  // No change, no messages.
  containerLog->Clear();
  // Repeating the event with the same sound path finds the same axes, so the container is not told
  // again.
  Fire(view->SScanAxisUpdateEvent, uint8_t{0}, int32_t{0});
  EXPECT_TRUE(ContainerMessages({CPABaseComponent::kProbeAxisUpdateMessage}).empty());
  ExpectNoReports();
}

TEST_F(PABaseComponentTest, TheMultipleSScanLayoutGivesEachSScanItsGroupAndADoubleBorder) {
  ASSERT_EQ(Initialise(), kPlotcoreDone);
  ASSERT_EQ(view->SetGroupQty(2), 0);
  for (uint32_t i = 0; i < 3; ++i) SScan(i)->SetActive(true);
  // Making group 1 current separates the two rules: S-scan 0 shows group 1 when it follows the
  // current group, and group 0 when it follows its own index.
  ASSERT_EQ(view->SetCurrentGroup(1, false), 0);
  EXPECT_EQ(SScan(0)->GetCurrentGroup(), 1u) << "alone, the first S-scan follows the current group";
  containerLog->Clear();
  Fire(view->MultipleSScanShownEvent, true, int32_t{0});
  EXPECT_EQ(SScan(0)->GetCurrentGroup(), 0u) << "side by side, S-scan i shows group i";
  EXPECT_EQ(SScan(1)->GetCurrentGroup(), 1u);
  // The borders change while the container holds its redraws (the scans' own requests fall
  // inside), then the hold is put back and one redraw asked for.
  const std::vector<UINT> hold = ContainerMessages(
      {CPABaseComponent::kReadRedrawHoldMessage, CPABaseComponent::kWriteRedrawHoldMessage, CPABaseComponent::kRedrawMessage});
  // Two messages are compared at each end, so at least four are needed to keep the two pairs from
  // overlapping. What lies between them is left open, as the scans may ask for redraws of their
  // own.
  ASSERT_GE(hold.size(), 4u);
  EXPECT_EQ(std::vector<UINT>(hold.begin(), hold.begin() + 2),
            (std::vector<UINT>{CPABaseComponent::kReadRedrawHoldMessage, CPABaseComponent::kWriteRedrawHoldMessage}));
  EXPECT_EQ(std::vector<UINT>(hold.end() - 2, hold.end()),
            (std::vector<UINT>{CPABaseComponent::kWriteRedrawHoldMessage, CPABaseComponent::kRedrawMessage}));
  // The applied layout holds the flag while the container says it is not shown.
  component->OnMultipleSScanLayoutApplied(0, 0);
  Fire(view->MultipleSScanShownEvent, false, int32_t{0});
  EXPECT_EQ(SScan(0)->GetCurrentGroup(), 0u);
  component->OnMultipleSScanLayoutUnApplied(0, 0);
  EXPECT_EQ(SScan(0)->GetCurrentGroup(), 1u) << "back to the current group";
  ExpectNoReports();
}

// A change of the container's colour scheme reaches the S-scans' current-group marks: side by
// side, the current group's S-scan gets the highlight border and the others the grey one.
TEST_F(PABaseComponentTest, TheCurrentGroupsSScanIsMarkedAfterAColourSchemeChange) {
  ASSERT_EQ(Initialise(), kPlotcoreDone);
  ASSERT_EQ(view->SetGroupQty(2), 0);
  for (uint32_t i = 0; i < 3; ++i) SScan(i)->SetActive(true);
  ASSERT_EQ(view->SetCurrentGroup(1, false), 0);
  Fire(view->MultipleSScanShownEvent, true, int32_t{0});
  ASSERT_EQ(SScan(1)->GetCurrentGroup(), 1u);
  // The scheme is set through the view, so its own event has to carry the change to the component
  // and on to the borders.
  ASSERT_EQ(view->SetColorScheme(0, 1), kPlotcoreDone);
  // Group 1 is current and S-scan 1 shows it, so that scan gets the highlight. S-scan 0 shows
  // group 0 and gets the grey.
  EXPECT_EQ(SScan(1)->GetBorderPenColor(), 0x9BC175u);
  EXPECT_EQ(SScan(0)->GetBorderPenColor(), 0xC8C8C8u);
  ASSERT_EQ(view->SetColorScheme(1, 0), kPlotcoreDone);
  // The other scheme has its own highlight and its own grey, so both borders have to be renewed,
  // not just the marked one.
  EXPECT_EQ(SScan(1)->GetBorderPenColor(), 0xC19B75u);
  EXPECT_EQ(SScan(0)->GetBorderPenColor(), 0x646464u);
  // Alone, every active S-scan is marked as the current group's.
  Fire(view->MultipleSScanShownEvent, false, int32_t{0});
  ASSERT_EQ(view->SetColorScheme(0, 0), kPlotcoreDone);
  // With the side-by-side state ended, all three S-scans show the current group, and the grey
  // border is no longer used.
  for (uint32_t i = 0; i < 3; ++i) EXPECT_EQ(SScan(i)->GetBorderPenColor(), 0x9BC175u) << i;
  ExpectNoReports();
}

}  // namespace pabasecomponenttest
