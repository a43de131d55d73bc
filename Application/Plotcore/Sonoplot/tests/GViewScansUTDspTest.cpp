// The container and the DSP on the simulated board: the view ports it defines for the scans the
// DSP draws, the height of the DSP's video area, the B-scan definition and its synchro source,
// and the definition requests held back while locked and sent in one go afterwards.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "Application/Plotcore/Sonoplot/tests/SonoplotFixtures.h"
#include "Application/Plotcore/Sonoplot/tests/ViewScansUTLayoutSupport.h"

namespace {

using sonoplottest::CLayoutViewUT;
using sonoplottest::kAScanType;
using sonoplottest::kBScanType;
using sonoplottest::kCScanType;
using sonoplottest::kNone;
using sonoplottest::kSScanType;

constexpr PLOTCORE_STATUS kRefused = static_cast<PLOTCORE_STATUS>(0x80040001);

// Writes down the group of every event it takes, with a prefix naming the event.
struct SNamedHandler : IEventHandler<uint8_t, int32_t> {
  SNamedHandler(std::vector<std::string>* log, std::string name) : log(log), name(std::move(name)) {}
  void Invoke(uint8_t group, int32_t second) override {
    log->push_back(name + " " + std::to_string(group) + " " + std::to_string(second));
  }
  bool IsEqual(const IEventHandler<uint8_t, int32_t>* other) const override { return other == this; }
  std::vector<std::string>* log;
  std::string name;
};

class GViewScansUTDspTest : public sonoplottest::SimulatedBoardTest {
 protected:
  void SetUp() override {
    SimulatedBoardTest::SetUp();
    sonoplottest::PlaceLibraryInRoot(board.Root());
    scans = std::make_unique<sonoplottest::SLaidOutScans>();
    view = std::make_unique<CLayoutViewUT>();
    ASSERT_EQ(view->SetCScanPairQuantity(1), 0);
    bscan = scans->Make(kBScanType, parent, manager, 201000, 0, RECT{200, 40, 400, 200});
    view->m_bscan = bscan;
    view->Register(bscan);
    ASSERT_EQ(view->Create(RECT{0, 0, 500, 380}, &parent, 400, CGWndObject::eDeviceContextWindow, &manager), 0);
    ASSERT_EQ(view->SetGroupQty(3), kPlotcoreDone);
    parentLog = driver->Record(parent.m_hWnd);
    view->DSPAScanParamChangeEvent->Register(new SNamedHandler(&events, "A"));
    view->DSPSScanParamChangeEvent->Register(new SNamedHandler(&events, "S"));
    TakeDspMessages();
    reports.Clear();  // no strip chart for its layouts
  }
  void TearDown() override {
    view.reset();
    scans.reset();
    SimulatedBoardTest::TearDown();
  }
  // Codes of the DSP messages since the last look.
  std::vector<uint32_t> Codes() {
    std::vector<uint32_t> codes;
    for (const Message& message : TakeDspMessages()) codes.push_back(message.first);
    return codes;
  }
  // A scan's data rectangle in DSP pixels: 20 pixels in from the container's corner at (0, 0).
  static std::vector<uint32_t> ViewPortWords(uint32_t id, const RECT& data, uint32_t flag) {
    return {id, static_cast<uint32_t>(data.left - 20), static_cast<uint32_t>(data.top - 20),
            static_cast<uint32_t>(data.right - data.left), static_cast<uint32_t>(data.bottom - data.top), flag};
  }

  std::unique_ptr<sonoplottest::SLaidOutScans> scans;
  std::unique_ptr<CLayoutViewUT> view;
  sonoplottest::CTestScanUT* bscan = nullptr;
  std::shared_ptr<platform::MessageLog> parentLog;
  std::vector<std::string> events;
  plotcoretest::ReportRecorder reports;
};

// The B-scan alone fills the 500 x 380 container live: one view port, the B-scan's definition,
// the clear of old images, the erase, and the video area down to the B-scan's bottom. Nothing
// is defined again while nothing changed.
TEST_F(GViewScansUTDspTest, TheFirstLayoutIsSentAndAnUnchangedOneIsNot) {
  ASSERT_EQ(view->SetUpdateState(ePlotcore_Update_Acquisition), kPlotcoreDone);
  const RECT data = bscan->GetDataRect();
  RECT window{};
  bscan->GetWindowRect(&window);
  ASSERT_EQ(window.top, 0);
  ASSERT_EQ(window.bottom, 380);
  std::vector<uint32_t> definition(26, 0);
  definition[3] = 3;  // the fixed value
  definition[4] = 1;  // synchro source: time
  // The height of the video area: from the container's top to the B-scan's bottom, less the
  // B-scan's own band above its data zone.
  const uint32_t height = static_cast<uint32_t>(380 - (data.top - window.top));
  const std::vector<Message> expected{{0x302, {0}},
                                      {0x1009, {0}},
                                      {0x101, ViewPortWords(0, data, 0)},
                                      {0x206, definition},
                                      {0x303, {}},
                                      {0x301, {}},
                                      {0x302, {height + height % 2}}};
  EXPECT_EQ(TakeDspMessages(), expected);
  ASSERT_EQ(view->GetDSPViewPorts().size(), 1u);
  EXPECT_EQ(view->GetDSPViewPorts()[0].scanType, kBScanType);

  EXPECT_EQ(view->AdjustDSPLayout(), kPlotcoreUnchanged);
  EXPECT_TRUE(TakeDspMessages().empty());
  ASSERT_EQ(view->RecalcLayout(), kPlotcoreDone);
  const std::vector<Message> again{{0x302, {0}}, {0x302, {height + height % 2}}};
  EXPECT_EQ(TakeDspMessages(), again) << "only the video area's height is sent again";
  EXPECT_TRUE(reports.Reports().empty());
}

// A-scan over B-scan live: the A-scan takes view port 0, its flag set because its X axis is not the
// ultrasound path, and its definition is asked of the A-scan component; the B-scan follows.
TEST_F(GViewScansUTDspTest, AnAScanIsDefinedFirstAndItsComponentAsked) {
  sonoplottest::CTestScanUT* ascan = scans->Make(kAScanType, parent, manager, 301000, 0, RECT{0, 0, 120, 90},
                                                 &scans->amplitude);
  view->Register(ascan);
  ASSERT_EQ(view->SetUpdateState(ePlotcore_Update_Acquisition), kPlotcoreDone);
  ASSERT_EQ(view->SetLayout(3000), kPlotcoreDone);
  TakeDspMessages();
  events.clear();
  ASSERT_EQ(view->UpdateLayoutWithoutValidating(), kPlotcoreDone);
  EXPECT_EQ(ascan->GetViewportID(), 1u) << "after the B-scan in the scan lists";
  EXPECT_EQ(bscan->GetViewportID(), 0u);
  std::vector<uint32_t> codes;
  std::vector<std::vector<uint32_t>> ports;
  for (const Message& message : TakeDspMessages()) {
    codes.push_back(message.first);
    if (message.first == 0x101) ports.push_back(message.second);
  }
  const std::vector<uint32_t> expectedCodes{0x302, 0x1009, 0x102, 0x203, 0x101, 0x206, 0x303, 0x101, 0x301, 0x302};
  EXPECT_EQ(codes, expectedCodes) << "the old view port removed, then both defined in list order";
  ASSERT_EQ(ports.size(), 2u);
  EXPECT_EQ(ports[0], ViewPortWords(0, bscan->GetDataRect(), 0));
  EXPECT_EQ(ports[1], ViewPortWords(1, ascan->GetDataRect(), 1));
  EXPECT_EQ(events, std::vector<std::string>{"A 0 0"}) << "the A-scan's own group";
}

// A data zone outside the DSP's 640 x 400: refused with the parameters shown, nothing defined
// after it.
TEST_F(GViewScansUTDspTest, ARefusedViewPortStopsTheDefinitions) {
  struct Case {
    RECT rect;
    bool accepted;
    const char16_t* shown;
  };
  const Case cases[] = {
      {{0, 0, 640, 400}, true, nullptr},
      {{600, 10, 700, 50}, false, u"Top : 10\r\nLeft : 600\r\nBottom : 50\r\nRight : 700"},
      {{10, 10, 10, 50}, false, u"Top : 10\r\nLeft : 10\r\nBottom : 50\r\nRight : 10"},
      {{-1, 0, 30, 30}, false, u"Top : 0\r\nLeft : -1\r\nBottom : 30\r\nRight : 30"},
  };
  for (const Case& c : cases) {
    view->refusals.clear();
    const PLOTCORE_STATUS status = view->SetDSPViewPort(5, c.rect, true);
    const std::vector<Message> sent = TakeDspMessages();
    if (c.accepted) {
      EXPECT_EQ(status, kPlotcoreDone);
      EXPECT_EQ(sent, (std::vector<Message>{{0x101, {5, 0, 0, 640, 400, 1}}}));
      EXPECT_TRUE(view->refusals.empty());
      continue;
    }
    EXPECT_EQ(status, kRefused) << c.rect.left;
    EXPECT_TRUE(sent.empty());
    ASSERT_EQ(view->refusals.size(), 1u);
    EXPECT_EQ(view->refusals[0], std::u16string(u"DspUtViewPortDefine failed : Parameter are : \r\n") + c.shown);
  }
  EXPECT_FALSE(reports.Reports().empty()) << "a refusal is reported";

  // The container grows beyond the DSP's area: the B-scan's view port is refused, none is kept.
  ASSERT_EQ(view->SetUpdateState(ePlotcore_Update_Acquisition), kPlotcoreDone);
  view->refusals.clear();
  view->MoveWindow(0, 0, 720, 480, FALSE);
  view->SizeChanged();
  EXPECT_EQ(view->refusals.size(), 1u);
  EXPECT_TRUE(view->GetDSPViewPorts().empty());
  EXPECT_EQ(view->AdjustDSPLayout(), kRefused) << "tried again at the next layout";
}

// The video area ends at the lowest scan the DSP draws, less the band above the data zones,
// raised to an even height and capped at 400; without such a scan it is empty.
TEST_F(GViewScansUTDspTest, TheVideoAreaHeightIsEvenAndAtMostFourHundred) {
  sonoplottest::CTestScanUT* probe = scans->Make(kAScanType, parent, manager, 301000, 0, RECT{0, 0, 120, 300});
  RECT window{};
  probe->GetWindowRect(&window);
  const LONG band = probe->GetDataRect().top - window.top;
  struct Case {
    LONG height;
    uint32_t sent;
  };
  for (const Case& c : {Case{201, 202}, Case{200, 200}, Case{399, 400}, Case{450, 400}}) {
    sonoplottest::CTestScanUT* ascan =
        scans->Make(kAScanType, parent, manager, 301000, 0, RECT{0, 0, 120, c.height + band});
    ascan->SetActive(true);
    view->Register(ascan);
    TakeDspMessages();
    ASSERT_EQ(view->AdjustVIPHeight(), kPlotcoreDone);
    EXPECT_EQ(TakeDspMessages(), (std::vector<Message>{{0x302, {c.sent}}})) << c.height;
    ascan->SetActive(false);
  }
  ASSERT_EQ(view->AdjustVIPHeight(), kPlotcoreDone);
  EXPECT_EQ(TakeDspMessages(), (std::vector<Message>{{0x302, {0}}})) << "no scan the DSP draws";
}

TEST_F(GViewScansUTDspTest, TheSynchroSourceFollowsBothPositionings) {
  struct Case {
    EGdiAxisPositioning scan, index;
    uint8_t source;
  };
  const Case cases[] = {
      {eGdiPositioningEncoder1, eGdiPositioningEncoder1, 4}, {eGdiPositioningEncoder2, eGdiPositioningEncoder1, 4},
      {eGdiPositioningEncoder1, eGdiPositioningEncoder2, 4}, {eGdiPositioningEncoder2, eGdiPositioningTime, 2},
      {eGdiPositioningEncoder2, eGdiPositioningOff, 2},      {eGdiPositioningEncoder1, EGdiAxisPositioning(4), 2},
      {eGdiPositioningTime, eGdiPositioningEncoder1, 1},     {eGdiPositioningOff, eGdiPositioningEncoder2, 1},
      {EGdiAxisPositioning(4), eGdiPositioningEncoder1, 1},
  };
  for (const Case& c : cases) {
    view->SetInspectionTypeAndPositioning(eGdiOneLineScan, c.scan, c.index);
    EXPECT_EQ(view->GetBScanSynchroSource(), c.source) << c.scan << " " << c.index;
  }
}

// The definition carries the group's context, 3, the synchro source and the compression
// validation, into the B-scan's view port; a B-scan that shows another group, is inactive or
// has no view port gets nothing.
TEST_F(GViewScansUTDspTest, TheBScanDefinitionGoesOnlyToTheGroupItShows) {
  ASSERT_EQ(view->SetUpdateState(ePlotcore_Update_Acquisition), kPlotcoreDone);
  ASSERT_EQ(view->SetCompressionValidation(1), kPlotcoreDone);
  view->SetInspectionTypeAndPositioning(eGdiOneLineScan, eGdiPositioningEncoder2, eGdiPositioningOff);
  bscan->SetViewportID(2);
  TakeDspMessages();
  ASSERT_EQ(view->SendBScanDefineToDsp(0, false), kPlotcoreDone);
  std::vector<uint32_t> definition(26, 0);
  definition[0] = definition[1] = 2;
  definition[3] = 3;
  definition[4] = 2;
  definition[5] = 1;
  EXPECT_EQ(TakeDspMessages(), (std::vector<Message>{{0x206, definition}}));

  EXPECT_EQ(view->SendBScanDefineToDsp(1, true), kPlotcoreUnchanged) << "another group";
  bscan->SetViewportID(kNone);
  EXPECT_EQ(view->SendBScanDefineToDsp(0, true), kPlotcoreUnchanged) << "no view port";
  bscan->SetViewportID(2);
  bscan->SetActive(false);
  EXPECT_EQ(view->SendBScanDefineToDsp(0, true), kPlotcoreUnchanged) << "inactive";
  EXPECT_TRUE(TakeDspMessages().empty());
}

// Locked, the B-scan kind keeps one definition a group, whose clear-all flag can only be set;
// the flush sends them in queue order, and a failing one keeps the whole queue.
TEST_F(GViewScansUTDspTest, HeldBScanDefinitionsAreSentInOneGo) {
  ASSERT_EQ(view->SetUpdateState(ePlotcore_Update_Acquisition), kPlotcoreDone);
  ASSERT_EQ(bscan->SetCurrentGroup(2), kPlotcoreDone);
  EXPECT_FALSE(view->SetDSPBScanDefineLockedState(true));
  EXPECT_EQ(view->SendDSPBScanDefinition(2, false, false), kPlotcoreDone);
  EXPECT_EQ(view->SendDSPBScanDefinition(2, false, true), kPlotcoreUnchanged);
  EXPECT_EQ(view->SendDSPBScanDefinition(2, true, false), kPlotcoreUnchanged) << "the flag stays set";
  EXPECT_EQ(view->SendDSPBScanDefinition(1, false, false), kPlotcoreDone);
  EXPECT_EQ(view->GetDSPBScanDefineInterceptedRequestQuantity(), 2u);
  TakeDspMessages();
  EXPECT_TRUE(view->SetDSPBScanDefineLockedState(false));
  EXPECT_TRUE(TakeDspMessages().empty()) << "unlocking sends nothing";
  ASSERT_EQ(view->SendDSPBScanDefinition(0, true, false), kPlotcoreDone);
  // Group 2's definition and its clear; group 1 is not the B-scan's.
  EXPECT_EQ(Codes(), (std::vector<uint32_t>{0x206, 0x303}));
  EXPECT_EQ(view->GetDSPBScanDefineInterceptedRequestQuantity(), 0u);
  ASSERT_EQ(view->SendDSPBScanDefinition(2, true, true), kPlotcoreDone);
  EXPECT_TRUE(TakeDspMessages().empty()) << "an empty queue sends nothing, not even the group given";

  // The B-scan shows a group the container does not have: its definition cannot be built.
  ASSERT_EQ(bscan->SetCurrentGroup(7), kPlotcoreDone);
  view->SetDSPBScanDefineLockedState(true);
  view->SendDSPBScanDefinition(2, false, false);
  view->SendDSPBScanDefinition(7, false, false);
  view->SetDSPBScanDefineLockedState(false);
  EXPECT_TRUE(PlotcoreFailed(view->SendDSPBScanDefinition(0, true, false)));
  EXPECT_EQ(view->GetDSPBScanDefineInterceptedRequestQuantity(), 2u) << "kept whole";
}

// The A-scan and S-scan kinds: each group once, in the order of its first request; the flush
// fires the component's event for each, whatever group it is given.
TEST_F(GViewScansUTDspTest, HeldAScanAndSScanRequestsFireInQueueOrder) {
  struct Kind {
    const char* name;
    bool (CGViewScansUT::*lock)(bool);
    void (CGViewScansUT::*send)(uint8_t, bool);
    uint32_t (CGViewScansUT::*quantity)() const;
  };
  const Kind kinds[] = {
      {"A", &CGViewScansUT::SetDSPAScanDefineLockedState, &CGViewScansUT::SendDSPAScanDefinition,
       &CGViewScansUT::GetDSPAScanDefineInterceptedRequestQuantity},
      {"S", &CGViewScansUT::SetDSPSScanDefineLockedState, &CGViewScansUT::SendDSPSScanDefinition,
       &CGViewScansUT::GetDSPSScanDefineInterceptedRequestQuantity},
  };
  for (const Kind& kind : kinds) {
    CGViewScansUT& v = *view;
    events.clear();
    (v.*kind.send)(2, false);
    EXPECT_EQ(events, std::vector<std::string>{std::string(kind.name) + " 2 0"}) << "sent at once";
    events.clear();
    EXPECT_FALSE((v.*kind.lock)(true));
    EXPECT_TRUE((v.*kind.lock)(true)) << "already locked";
    (v.*kind.send)(1, false);
    (v.*kind.send)(0, true);
    (v.*kind.send)(1, false);
    EXPECT_EQ((v.*kind.quantity)(), 2u);
    EXPECT_TRUE(events.empty());
    EXPECT_TRUE((v.*kind.lock)(false));
    EXPECT_TRUE(events.empty()) << "unlocking sends nothing";
    (v.*kind.send)(2, true);
    const std::string n = kind.name;
    EXPECT_EQ(events, (std::vector<std::string>{n + " 1 0", n + " 0 0"}));
    EXPECT_EQ((v.*kind.quantity)(), 0u);
    events.clear();
    (v.*kind.send)(2, true);
    EXPECT_TRUE(events.empty()) << "nothing queued";
  }
}

// The ultrasound view's batch around a layout change: all four kinds locked, the layout laid out
// (its B-scan definition goes out at once, the A-scan's is held), then each kind restored and
// flushed in turn, the probe axis last.
TEST_F(GViewScansUTDspTest, ABatchSendsWhatWasHeldKindByKindAfterTheLayout) {
  sonoplottest::CTestScanUT* ascan = scans->Make(kAScanType, parent, manager, 301000, 0);
  view->Register(ascan);
  ASSERT_EQ(view->SetUpdateState(ePlotcore_Update_Acquisition), kPlotcoreDone);
  const bool a = view->SetDSPAScanDefineLockedState(true);
  const bool b = view->SetDSPBScanDefineLockedState(true);
  const bool s = view->SetDSPSScanDefineLockedState(true);
  const bool p = view->SetProbeAxisUpdateMessageLockedState(true);
  TakeDspMessages();
  events.clear();
  ASSERT_EQ(view->SetLayout(3000), kPlotcoreDone);
  ASSERT_EQ(view->UpdateLayoutWithoutValidating(), kPlotcoreDone);
  view->SendDSPBScanDefinition(0, false, true);
  view->SendDSPSScanDefinition(2, false);
  view->SendProbeAxisUpdateMessage(1, false);
  const std::vector<uint32_t> layout = Codes();
  EXPECT_EQ(std::count(layout.begin(), layout.end(), 0x206u), 1) << "the B-scan's view port brings its definition";
  EXPECT_TRUE(events.empty());
  EXPECT_EQ(view->GetDSPAScanDefineInterceptedRequestQuantity(), 1u);

  view->SetDSPAScanDefineLockedState(a);
  view->SetDSPBScanDefineLockedState(b);
  view->SetDSPSScanDefineLockedState(s);
  view->SendDSPAScanDefinition(0, true);
  EXPECT_EQ(events, std::vector<std::string>{"A 0 0"});
  EXPECT_EQ(view->SendDSPBScanDefinition(0, true, false), kPlotcoreDone);
  EXPECT_EQ(Codes(), (std::vector<uint32_t>{0x206, 0x303}));
  view->SendDSPSScanDefinition(0, true);
  EXPECT_EQ(events, (std::vector<std::string>{"A 0 0", "S 2 0"}));
  EXPECT_EQ(parentLog->Count(4065), 0u) << "the probe axis waits for its own restore";
  view->SetProbeAxisUpdateMessageLockedState(p);
  view->SendProbeAxisUpdateMessage(0, true);
  EXPECT_EQ(parentLog->Count(4065), 1u);
  EXPECT_EQ(parentLog->Last(4065).wParam, WPARAM{1});
}

TEST_F(GViewScansUTDspTest, TheProbeAxisMessageGoesToTheParentOncePerGroup) {
  view->SendProbeAxisUpdateMessage(3, false);
  ASSERT_EQ(parentLog->Count(4065), 1u);
  EXPECT_EQ(parentLog->Last(4065).wParam, WPARAM{3});
  EXPECT_EQ(parentLog->Last(4065).lParam, LPARAM{0});
  parentLog->Clear();
  EXPECT_FALSE(view->SetProbeAxisUpdateMessageLockedState(true));
  view->SendProbeAxisUpdateMessage(1, false);
  view->SendProbeAxisUpdateMessage(0, false);
  view->SendProbeAxisUpdateMessage(1, true);
  EXPECT_EQ(view->GetProbeAxisUpdateMessageInterceptedRequestQuantity(), 2u);
  EXPECT_EQ(parentLog->Count(4065), 0u);
  EXPECT_TRUE(view->SetProbeAxisUpdateMessageLockedState(false));
  view->SendProbeAxisUpdateMessage(5, true);
  std::vector<WPARAM> groups;
  for (const platform::RecordedMessage& entry : parentLog->Entries()) {
    if (entry.message == 4065) groups.push_back(entry.wParam);
  }
  EXPECT_EQ(groups, (std::vector<WPARAM>{1, 0}));
  EXPECT_EQ(view->GetProbeAxisUpdateMessageInterceptedRequestQuantity(), 0u);
}

}  // namespace
