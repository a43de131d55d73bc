// The container's window procedure: the message table (what goes to the owner, to the DSP
// definitions and to the components), the cursors moved with the mouse as the owner hears of
// them, the data cursors that follow the reference or measure cursors, and the current scan and
// index positions.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Application/Plotcore/GraphicComponent.h"
#include "Application/Plotcore/Sonoplot/GCScanUT.h"
#include "Application/Plotcore/Sonoplot/tests/UltrasoundSettingsTestSupport.h"
#include "Application/Plotcore/tests/ViewScansTestSupport.h"
#include "Platform/Mfc/Wnd.h"

namespace viewmessagestest {

using plotcoretest::CRecordingComponent;
using sonoplottest::CSettingsScanUT;
using sonoplottest::kBadArgument;
using sonoplottest::kUnchanged;
using Moved = CGViewScansUT::SCursorMovedToOwner;

constexpr UINT kMute = 4070, kCursorsMoved = 4034;

// An owner that keeps a copy of each cursor-moved record while it is valid.
class COwner : public CWnd {
 public:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == 4036) {
      if (wParam) records.push_back(*reinterpret_cast<const Moved*>(wParam));
      return 0;
    }
    return CWnd::WindowProc(message, wParam, lParam);
  }
  std::vector<Moved> records;
};

class GViewScansUTMessagesTest : public sonoplottest::SettingsViewUTTest {
 protected:
  void SetUp() override {
    SettingsViewUTTest::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_EQ(m_component.Initialise(&m_view, nullptr, CGWndObject::eDeviceContextWindow, &m_manager, 0, 0, 0, 0, 0,
                                     0, 0, 0),
              kPlotcoreDone);
    ASSERT_EQ(m_view.AddGraphicComponent(&m_component), 0);
    m_component.steps.clear();
    m_reports.Clear();
  }
  void TearDown() override {
    m_view.RemoveGraphicComponent(&m_component);
    for (CGScan* scan : m_added) m_view.RemoveScan(scan);
    m_view.m_parent = &m_parent;
    SettingsViewUTTest::TearDown();
  }
  LRESULT Send(UINT message, WPARAM wParam, LPARAM lParam) { return m_view.SendMessage(message, wParam, lParam); }
  // A scan in the base's list, so that the container finds it by its window.
  CSettingsScanUT& Listed(uint32_t type, uint8_t group) {
    CSettingsScanUT& scan = Scan(type, group, true, false);
    EXPECT_EQ(m_view.AddScan(&scan, false), 0);
    m_added.push_back(&scan);
    return scan;
  }
  // What the owner received among the container's own messages to it.
  std::vector<platform::RecordedMessage> Told() {
    std::vector<platform::RecordedMessage> told;
    for (const platform::RecordedMessage& m : m_parentLog->Entries()) {
      if (m.message == 1177 || m.message == 1178 || m.message == 4036 || m.message == 4075) told.push_back(m);
    }
    m_parentLog->Clear();
    return told;
  }
  std::vector<UINT> TakeComponentMessages() {
    std::vector<UINT> messages = std::move(m_component.messages);
    m_component.messages.clear();
    return messages;
  }
  // One mouse record as a scan sends it.
  static CGScan::SPositionRecord Record(uint8_t moving, uint8_t group, uint32_t axis, double value) {
    CGScan::SPositionRecord record;
    record.moving = moving;
    record.group = group;
    record.axisId = axis;
    record.positionIndex = 2;
    record.value = value;
    return record;
  }
  // A position anywhere from -100 to 200 of its axis, without a step.
  void Free(uint32_t id, uint32_t position, uint8_t group) {
    Axis(id).SetPosInputLockedState(position, false, group);
    Axis(id).SetPosResol(position, 0, false, false, group);
    Axis(id).SetPosStartOffset(position, 0, false, false, group);
    Axis(id).SetPosMin(position, -100, false, false, group);
    Axis(id).SetPosMax(position, 200, false, false, group);
    // Positions bound by the axis ends refuse a value limit; that is no fault here.
    TakeReports();
  }
  CRecordingComponent m_component{0};
  std::vector<CGScan*> m_added;
};

TEST_F(GViewScansUTMessagesTest, TheMessageTableReachesTheOwnerTheDspDefinitionsAndThenTheComponents) {
  struct Case {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    std::vector<std::string> log;
    UINT told;
  };
  const Case cases[] = {
      {4045, 2, 1, {}, 1178},
      {4063, 0x101, 0, {"SendDSPSScanDefinition 1 0"}, 0},
      {4064, 1, 0x100, {"CalculDSPPaletteLUT 0 1"}, 0},
      {4064, 0, 1, {"CalculDSPPaletteLUT 1 0"}, 0},
      {4065, 1, 0, {"SendProbeAxisUpdateMessage 1 0"}, 0},
      {4068, 0x201, 0, {"SendDSPAScanDefinition 1 0"}, 0},
      {4076, 1, 0, {"SendDSPBScanDefinition 1 0 1", "SendBScanDefineToDsp 1 1"}, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Send(c.message, c.wParam, c.lParam), 0) << c.message;
    EXPECT_EQ(TakeLog(), c.log) << c.message;
    const std::vector<platform::RecordedMessage> told = Told();
    if (c.told) {
      ASSERT_EQ(told.size(), 1u) << c.message;
      EXPECT_EQ(told[0].message, c.told);
      EXPECT_EQ(told[0].wParam, c.wParam);
      EXPECT_EQ(told[0].lParam, c.lParam);
    } else {
      EXPECT_TRUE(told.empty()) << c.message;
    }
    EXPECT_EQ(TakeComponentMessages(), std::vector<UINT>{c.message}) << "after the container, once";
  }
  EXPECT_TRUE(m_reports.Reports().empty());

  // Muted out-messages (nested) keep the grabbed gate from the owner; the DSP still hears.
  Send(kMute, 1, 0);
  Send(kMute, 1, 0);
  Send(4045, 0, 0);
  Send(kMute, 3, 0);
  Send(4045, 0, 0);
  EXPECT_TRUE(Told().empty()) << "still muted after one of two ends";
  Send(kMute, 3, 0);
  Send(4045, 1, 0);
  EXPECT_EQ(Told().size(), 1u);
  Send(4076, 0, 0);
  EXPECT_EQ(TakeLog(), (std::vector<std::string>{"SendDSPBScanDefinition 0 0 1", "SendBScanDefineToDsp 0 1"}));
}

TEST_F(GViewScansUTMessagesTest, TheStripChartsRealTimeRangeReachesItsHandlers) {
  std::vector<std::string> events;
  m_view.StripChartRealTimeRangeChangeEvent->Register(
      new sonoplottest::SLoggingHandler<double, int32_t>(&events, "range"));
  const double range = 12.5;
  EXPECT_EQ(Send(4077, reinterpret_cast<WPARAM>(&range), 0), 0);
  EXPECT_EQ(events, std::vector<std::string>{"range " + std::to_string(12.5) + " 0"});
  Send(4077, 0, 0);
  EXPECT_EQ(events.size(), 1u) << "no range, nothing told";
  EXPECT_EQ(TakeReports(), 1u);
}

TEST_F(GViewScansUTMessagesTest, ATitleDoubleClickAsksForItsScanAloneUnlessMuted) {
  struct Case {
    uint32_t type;
    WPARAM layout;
  };
  for (const Case& c : {Case{201000, 3010}, Case{201001, 3011}, Case{201005, 3023}, Case{201002, 0}}) {
    CSettingsScanUT& scan = Listed(c.type, 0);
    Send(4069, 0, scan.GetDlgCtrlID());
    const std::vector<platform::RecordedMessage> told = Told();
    if (c.layout) {
      ASSERT_EQ(told.size(), 1u) << c.type;
      EXPECT_EQ(told[0].message, 1177u);
      EXPECT_EQ(told[0].wParam, c.layout);
      EXPECT_EQ(told[0].lParam, 0);
    } else {
      EXPECT_TRUE(told.empty()) << "a D-scan title: the components answer for theirs";
    }
    Send(kMute, 1, 0);
    Send(4069, 0, scan.GetDlgCtrlID());
    EXPECT_TRUE(Told().empty()) << c.type << " muted";
    Send(kMute, 3, 0);
  }
  Send(4069, 0, 9999);
  EXPECT_TRUE(Told().empty()) << "no scan has that window";
  size_t doubleClicks = 0;
  for (UINT message : TakeComponentMessages()) doubleClicks += message == 4069 ? 1 : 0;
  EXPECT_EQ(doubleClicks, 9u);
  EXPECT_TRUE(m_reports.Reports().empty());
}

TEST_F(GViewScansUTMessagesTest, AClickOnAScanOfAnotherGroupTellsTheOwnerEvenMuted) {
  CSettingsScanUT& own = Listed(201000, 0);
  CSettingsScanUT& other = Listed(201001, 1);
  ASSERT_EQ(m_view.GetCurrentGroup(), 0);
  Send(4074, own.GetDlgCtrlID(), 0);
  EXPECT_TRUE(Told().empty());
  Send(kMute, 1, 0);
  Send(4074, other.GetDlgCtrlID(), 0);
  Send(kMute, 3, 0);
  const std::vector<platform::RecordedMessage> told = Told();
  ASSERT_EQ(told.size(), 1u);
  EXPECT_EQ(told[0].message, 4075u);
  EXPECT_EQ(told[0].wParam, 1u);
  EXPECT_EQ(told[0].lParam, 0);
}

TEST_F(GViewScansUTMessagesTest, TheForcedAScanProjectionIsStoredOnceThenTheScansArePlaced) {
  // In half path the forced projection is kept but not shown: the scans stay where they are.
  Send(4066, 1, 1);
  EXPECT_TRUE(m_view.GetGroupInformation(1)->ascanProjectionForced);
  EXPECT_FALSE(m_view.GetGroupInformation(1)->ascanProjectionInForce);
  EXPECT_EQ(TakeLog(), (std::vector<std::string>{"UpdateAScanProjectionState 1"}));
  Send(4066, 1, 1);
  Send(4066, 1, 2);
  EXPECT_TRUE(TakeLog().empty()) << "already stored; a group without a record";
  EXPECT_EQ(TakeComponentMessages(), (std::vector<UINT>{4066, 4066, 4066}));

  // In true depth it is shown, and the scans are placed again.
  Send(4066, 0, 1);
  ASSERT_EQ(m_view.SetUSoundPath(1, eTrueDepth), 0);
  TakeLog();
  Send(4066, 1, 1);
  EXPECT_TRUE(m_view.GetGroupInformation(1)->ascanProjectionInForce);
  const std::string placed = "UpdateScansPosVSLayout " + std::to_string(m_view.GetLayout());
  EXPECT_EQ(TakeLog(), (std::vector<std::string>{"UpdateAScanProjectionState 1", placed}));
}

TEST_F(GViewScansUTMessagesTest, LinkMessagesAreQueuedOnlyWhileALinkIsValidated) {
  SAxisMessageInfo first{};
  first.axisId = 3010;
  first.position = 7;
  SAxisMessageInfo second{};
  second.axisId = 3011;
  m_view.m_linkValidationNesting = 1;
  Send(4049, reinterpret_cast<WPARAM>(&first), reinterpret_cast<LPARAM>(&second));
  Send(4049, 0, reinterpret_cast<LPARAM>(&first));
  m_view.m_linkValidationNesting = 0;
  ASSERT_EQ(m_view.m_pendingLinkMessages.size(), 3u);
  EXPECT_EQ(m_view.m_pendingLinkMessages[0].axisId, 3010u);
  EXPECT_EQ(m_view.m_pendingLinkMessages[1].axisId, 3011u);
  EXPECT_EQ(m_view.m_pendingLinkMessages[2].position, 7u);
  EXPECT_EQ(TakeComponentMessages(), (std::vector<UINT>{4049, 4049}));
  m_view.m_pendingLinkMessages.clear();
}

TEST_F(GViewScansUTMessagesTest, CursorsMovedWithTheMouseReachTheOwnerAsBeamAndCellNumbers) {
  COwner owner;
  ASSERT_TRUE(owner.CreateEx(0, nullptr, u"", WS_CHILD, 0, 0, 10, 10, m_parent.m_hWnd, nullptr));
  m_view.m_parent = &owner;
  ASSERT_GE(Axis(3008).SetAxisLimits(10, 50, false, true, true, 0), 0);
  m_view.m_utGroups[0].scanResolution = 0.5;

  // Still dragging the VPA cursor, then the scan cursor let go: (12.7 - 10) / 0.5 = 5.4.
  const CGScan::SPositionRecord drag[2] = {Record(1, 0, 3002, 4.0), Record(0, 0, 3008, 12.7)};
  Send(kCursorsMoved, reinterpret_cast<WPARAM>(drag), 2);
  ASSERT_EQ(owner.records.size(), 1u);
  const Moved& moved = owner.records[0];
  EXPECT_TRUE(moved.context.set);
  EXPECT_EQ(moved.context.value, 3u) << "VPA 4 is beam 3";
  EXPECT_FALSE(moved.context.finished);
  EXPECT_TRUE(moved.scanIndex.set);
  EXPECT_EQ(moved.scanIndex.value, 5u);
  EXPECT_TRUE(moved.scanIndex.finished);
  EXPECT_FALSE(moved.patchIndex.set);
  EXPECT_TRUE(m_reports.Reports().empty());

  // An axis of no cursor the owner follows is reported and skipped; the rest still goes.
  owner.records.clear();
  const CGScan::SPositionRecord odd[2] = {Record(0, 1, 3010, 5.0), Record(0, 1, 3002, 2.0)};
  Send(kCursorsMoved, reinterpret_cast<WPARAM>(odd), 2);
  ASSERT_EQ(owner.records.size(), 1u);
  EXPECT_EQ(owner.records[0].context.value, 1u);
  EXPECT_EQ(owner.records[0].context.group, 1);
  EXPECT_FALSE(owner.records[0].scanIndex.set);
  EXPECT_EQ(TakeReports(), 1u);

  // An angle gives the nearest beam of its group; a second record of the same entry is reported
  // and the later one kept.
  const double angles[3] = {30, 31, 32};
  ASSERT_EQ(m_view.SetContextQty({0, 0}, {2, 0}, angles, 0), 0);
  TakeReports();
  owner.records.clear();
  const CGScan::SPositionRecord twice[2] = {Record(1, 0, 3001, 31.2), Record(0, 0, 3001, 31.8)};
  Send(kCursorsMoved, reinterpret_cast<WPARAM>(twice), 2);
  ASSERT_EQ(owner.records.size(), 1u);
  EXPECT_EQ(owner.records[0].context.value, 2u) << "31.8 is nearest 32";
  EXPECT_TRUE(owner.records[0].context.finished) << "the later record's flag";
  EXPECT_EQ(TakeReports(), 1u);

  // Muted, or with the link state that ignores the mouse, nothing is sent.
  owner.records.clear();
  Send(kMute, 1, 0);
  Send(kCursorsMoved, reinterpret_cast<WPARAM>(drag), 2);
  Send(kMute, 3, 0);
  m_view.SetDataCursorLinkState(CGViewScansUT::eGDIDataCursorMouseIgnored);
  Send(kCursorsMoved, reinterpret_cast<WPARAM>(drag), 2);
  EXPECT_TRUE(owner.records.empty());
  m_view.SetDataCursorLinkState(CGViewScansUT::eGDIDataCursorFree);
  EXPECT_EQ(TakeReports(), 0u);

  // Without an owner window the move is reported and goes nowhere; so do a grabbed gate and a
  // double-clicked title, which the components still receive.
  m_view.m_parent = nullptr;
  CSettingsScanUT& bscan = Listed(201000, 0);
  TakeComponentMessages();
  Send(kCursorsMoved, reinterpret_cast<WPARAM>(drag), 2);
  EXPECT_EQ(TakeReports(), 1u);
  Send(4045, 0, 0);
  EXPECT_EQ(TakeReports(), 1u);
  Send(4069, 0, bscan.GetDlgCtrlID());
  EXPECT_EQ(TakeReports(), 1u);
  EXPECT_EQ(TakeComponentMessages(), (std::vector<UINT>{kCursorsMoved, 4045, 4069}));
  EXPECT_TRUE(owner.records.empty());
  m_view.m_parent = &m_parent;
  owner.DestroyWindow();
}

TEST_F(GViewScansUTMessagesTest, ADataCursorDraggedWithTheMouseGivesTheOwnerItsScanCell) {
  COwner owner;
  ASSERT_TRUE(owner.CreateEx(0, nullptr, u"", WS_CHILD, 0, 0, 10, 10, m_parent.m_hWnd, nullptr));
  m_view.m_parent = &owner;
  ASSERT_GE(Axis(3008).SetAxisLimits(10, 100, false, true, true, 0), 0);
  Free(3008, 5, 0);
  m_view.m_utGroups[0].scanResolution = 0.5;
  CSettingsScanUT& scan = Scan(201000, 0, true);
  scan.SizeChanged();
  // Shown, so that the pointer finds the scan.
  m_view.ShowWindow(SW_SHOW);
  scan.ShowWindow(SW_SHOW);
  ASSERT_GE(Axis(3008).SetPos(5, 30, true, false, 0), 0);
  scan.UpdateXCursors(ePlotcore_Update_Cursor_Positions);
  m_driver.PumpUntilIdle();
  // The scan lies at the screen's origin; its data area spans the axis, one pixel less than
  // its width for the range.
  const RECT data = scan.GetClientDataRect();
  const double perPixel = 100.0 / static_cast<double>(data.right - data.left - 1);
  const LONG y = (data.top + data.bottom) / 2;
  const LONG from = data.left + static_cast<LONG>(std::lround(20 / perPixel));
  const LONG to = from + 15;
  auto viewLog = m_driver.Record(m_view.m_hWnd);
  m_driver.ButtonDown(POINT{from, y});
  m_driver.PumpUntilIdle();
  m_driver.MoveTo(POINT{to, y});
  m_driver.PumpUntilIdle();
  m_driver.ButtonUp(POINT{to, y});
  m_driver.PumpUntilIdle();
  m_driver.Advance(1000);
  EXPECT_EQ(viewLog->Count(kCursorsMoved), 2u) << "the scan told the container of the move and of the drop";
  ASSERT_GE(owner.records.size(), 2u) << "while dragging, then at the drop";
  const Moved& last = owner.records.back();
  EXPECT_TRUE(last.scanIndex.set);
  EXPECT_TRUE(last.scanIndex.finished);
  EXPECT_FALSE(last.context.set);
  // The value under the drop pixel, in cells of 0.5 from the axis start 10.
  const double value = 10 + static_cast<double>(to - data.left) * perPixel;
  EXPECT_EQ(last.scanIndex.value, static_cast<uint32_t>((value - 10) / 0.5)) << value;
  EXPECT_FALSE(owner.records.front().scanIndex.finished) << "still dragging";
  owner.DestroyWindow();
}

TEST_F(GViewScansUTMessagesTest, TheDataCursorsFollowTheReferenceCursorThenMoveFreely) {
  for (uint32_t id : {3008u, 3004u}) {
    ASSERT_GE(Axis(id).SetAxisLimits(0, 100, false, true, true, 0), 0);
    for (uint32_t position : {2u, 5u}) Free(id, position, 0);
  }
  m_view.SetDataCursorLinkState(CGViewScansUT::eGDIDataCursorOnReference);
  EXPECT_EQ(m_view.GetDataCursorLinkState(), CGViewScansUT::eGDIDataCursorOnReference);
  for (uint32_t id : {3008u, 3004u}) {
    ASSERT_GE(Axis(id).SetPos(2, 42, true, true, 0), 0);
    EXPECT_DOUBLE_EQ(Pos(id, 5, 0), 42) << id << " follows the reference cursor";
  }
  // The measure cursor instead, then free.
  m_view.SetDataCursorLinkState(CGViewScansUT::eGDIDataCursorOnMeasure);
  for (uint32_t id : {3008u, 3004u}) {
    Free(id, 3, 0);
    ASSERT_GE(Axis(id).SetPos(3, 70, true, true, 0), 0);
    EXPECT_DOUBLE_EQ(Pos(id, 5, 0), 70) << id << " follows the measure cursor";
    ASSERT_GE(Axis(id).SetPos(2, 10, true, true, 0), 0);
    EXPECT_DOUBLE_EQ(Pos(id, 5, 0), 70) << id << " no longer the reference";
  }
  m_view.SetDataCursorLinkState(CGViewScansUT::eGDIDataCursorFree);
  for (uint32_t id : {3008u, 3004u}) {
    ASSERT_GE(Axis(id).SetPos(5, 20, true, true, 0), 0);
    ASSERT_GE(Axis(id).SetPos(2, 60, true, true, 0), 0);
    EXPECT_DOUBLE_EQ(Pos(id, 5, 0), 20) << id << " free again";
  }
  EXPECT_TRUE(m_reports.Reports().empty());
}

TEST_F(GViewScansUTMessagesTest, TheCurrentScanGoesToTheScansAtTheirGroupsDataCursor) {
  CSettingsScanUT& first = Listed(201000, 0);
  CSettingsScanUT& second = Listed(201001, 1);
  ASSERT_GE(Axis(3008).SetAxisLimits(10, 100, false, true, true, 0), 0);
  ASSERT_GE(Axis(3008).SetAxisLimits(0, 100, false, true, true, 1), 0);
  for (uint8_t g = 0; g < 2; ++g) {
    Free(3008, 5, g);
    m_view.m_utGroups[g].scanResolution = 0.5;
  }
  ASSERT_GE(Axis(3008).SetPos(5, 30, true, false, 0), 0);
  ASSERT_GE(Axis(3008).SetPos(5, 60, true, false, 1), 0);
  std::vector<std::string> events;
  m_view.CurrentScanChangeEvent->Register(new sonoplottest::SLoggingHandler<long, double>(&events, "scan"));

  m_view.SetUpdateState(ePlotcore_Update_Analysis);
  ASSERT_EQ(m_view.GetUpdateState(), ePlotcore_Update_Analysis);
  ASSERT_EQ(m_view.SetCurrentScan(12.7, true), 0);
  EXPECT_DOUBLE_EQ(first.GetCurrentScan(), 30) << "its group's data cursor, not the position";
  EXPECT_DOUBLE_EQ(second.GetCurrentScan(), 60);
  // (12.7 - 10) / 0.5 = 5.4: cell 5 of group 0 (the current group), 2.5 from the axis start.
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0], "scan 0 " + std::to_string(2.5));
  EXPECT_EQ(m_view.m_coderScanPosition, 25) << "the last group's cell: (12.7 - 0) / 0.5";
  EXPECT_EQ(m_view.SetCurrentScan(12.7 + 1e-10, true), kUnchanged);
  EXPECT_EQ(events.size(), 1u) << "nothing fired for the same position";

  // Live, the encoder cells are the acquisition's.
  m_view.SetUpdateState(ePlotcore_Update_Acquisition);
  ASSERT_EQ(m_view.GetUpdateState(), ePlotcore_Update_Acquisition);
  m_view.m_coderScanPosition = 3;
  EXPECT_EQ(m_view.SetCurrentScan(1, 40.0, false), kUnchanged);
  EXPECT_EQ(m_view.m_coderScanPosition, 3);

  EXPECT_EQ(m_view.UpdateScanCurrentScan(nullptr), kBadArgument);
  EXPECT_EQ(m_view.UpdateScanCurrentIndex(nullptr), kBadArgument);
}

TEST_F(GViewScansUTMessagesTest, EveryCScanOfThePairsMovesItsContextIndicator) {
  EXPECT_EQ(m_view.ContainerUpdateContextIndicator(), sonoplottest::kMissing) << "no C-scans made yet";
  EXPECT_EQ(TakeReports(), 1u);
  // A C-scan without its indicator bitmap has nothing to move; that is no failure.
  CGCScanUT first(201001, &Axis(3008), &Axis(3004), nullptr, nullptr, m_view.GetCScanDataProcessor());
  CGCScanUT second(201001, &Axis(3008), &Axis(3004), nullptr, nullptr, m_view.GetCScanDataProcessor());
  m_view.m_cscans = {&first, &second};
  EXPECT_EQ(m_view.ContainerUpdateContextIndicator(), 0);
  // A pair that is not a C-scan of this library is missing too.
  CSettingsScanUT& plain = Scan(201001, 0, true, false);
  m_view.m_cscans = {&first, &plain};
  EXPECT_EQ(m_view.ContainerUpdateContextIndicator(), sonoplottest::kMissing);
  EXPECT_EQ(TakeReports(), 1u);
  m_view.m_cscans.clear();
}

}  // namespace viewmessagestest
