// The A-scan component inside an ultrasound scans container on the simulated board: the plug-in
// steps and ids, the A-scans following the group quantity, the group settings reaching the
// A-scans and the DSP, the gate-level bracket, and handlers taken back when it is taken out.
#include "Application/Plotcore/Ascanplot/UTBaseComponent.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Application/Plotcore/Ascanplot/AscanplotResources.h"
#include "Application/Plotcore/AxisContainer.h"
#include "Application/Plotcore/BitmapFile.h"
#include "Application/Plotcore/GBitmapCtrl.h"
#include "Application/Plotcore/GCursorDblAxis.h"
#include "Application/Plotcore/GTitle.h"
#include "Application/Plotcore/GdiLayout.h"
#include "Application/Plotcore/Sonoplot/tests/ViewScansUTTestSupport.h"
#include "Platform/Controls/Resources.h"
#include "Platform/Devices/DspCommands.h"
#include "Platform/Kernel/Module.h"

namespace utbasecomponenttest {

using Message = std::pair<uint32_t, std::vector<uint32_t>>;
using Gate = CCScanDataProcessorUltrasound::eGate;
// The tests expect this status for a null container, for an index or group that does not exist and
// for an image of the wrong size. kRefused stands for an unsuitable container, a gate the
// component does not handle or an envelope the A-scan turns down.
constexpr PLOTCORE_STATUS kBadArgument = static_cast<PLOTCORE_STATUS>(0x80000005);
constexpr PLOTCORE_STATUS kRefused = static_cast<PLOTCORE_STATUS>(0x80000001);

// What the container's events are: the tests fire those the container has no setter for yet.
template <typename T, typename R>
void Fire(IMultiCastEvent<T, R>* event, T first, R second) {
  // The cast is not checked at run time, so the event must really be a CMultiCastEvent with these
  // types. T and R are deduced from the event and from the values alike, which is why callers
  // write uint8_t{1} or int32_t{0}: a plain 1 would not compile.
  static_cast<CMultiCastEvent<T, R>*>(event)->Fire(first, second);
}

// A grey 5 x 5 junction for a two-axis cursor.
constexpr UINT kJunctionBitmap = 7201;
// Filling starts at file.bits, so the headers before the pixels stay intact. With 24 bits a pixel,
// three bytes of 0x80 make one mid-grey pixel; the padding at the end of each row is filled as
// well, which does not show.
std::vector<unsigned char> JunctionFile() {
  plotcore::SBitmapFile file = plotcore::MakeBitmapFile(5, 5, 24);
  for (size_t i = file.bits; i < file.bytes.size(); ++i) file.bytes[i] = 0x80;
  return file.bytes;
}
// These three objects must keep this order. Objects at namespace scope in one file are initialised
// from top to bottom, and kImages takes the address and size of this vector's data before g_images
// takes kImages.
const std::vector<unsigned char> kJunctionFile = JunctionFile();
const platform::ImageEntry kImages[] = {
    {kJunctionBitmap, platform::ImageKind::Bitmap, kJunctionFile.data(), kJunctionFile.size()}};
const platform::ModuleImageTable g_images(kImages);

// A cursor drawn on a white square of its size, compared with its golden picture.
void ExpectCursorPicture(HCURSOR cursor, const std::string& golden) {
  plotcoretest::DrawingCanvas canvas(32, 32);
  // Width and height 0 without DI_DEFAULTSIZE make DrawIconEx use the cursor's real size, so the
  // picture is not scaled. A failed ASSERT leaves this helper only, and the calling test carries
  // on.
  ASSERT_TRUE(DrawIconEx(canvas.drawing->GetSource().hDC, 0, 0, cursor, 0, 0, 0, nullptr, DI_NORMAL));
  canvas.Expect(golden);
}

// The container with its list of the components' A-scans in view.
class CAScanListView : public sonoplottest::CLoggingViewUT {
 public:
  using CGViewScansUT::m_ascans;
  using CGViewScansUT::m_ascanTypeId;
};

// The component is declared after the view and the processor it was given, so even without
// TearDown it would be destroyed before them.
class UTBaseComponentTest : public sonoplottest::SimulatedBoardTest {
 protected:
  void SetUp() override {
    SimulatedBoardTest::SetUp();
    sonoplottest::PlaceLibraryInRoot(board.Root());
    view = std::make_unique<CAScanListView>();
    ASSERT_EQ(view->SetCScanPairQuantity(1), 0);
    ASSERT_EQ(view->Create(RECT{0, 0, 400, 300}, &parent, 400, CGWndObject::eDeviceContextWindow, &manager), 0);
    // Recording starts after Create, which keeps the messages of creation out of both logs.
    // containerLog watches the container's own window, while viewLog watches its parent, where the
    // requests for another layout arrive.
    containerLog = driver->Record(view->m_hWnd);
    viewLog = driver->Record(parent.m_hWnd);
    // The component is left uninitialised here, so that a test can check the first and the
    // repeated Initialise itself.
    component = std::make_unique<CUTBaseComponent>(1113, &processor);
    processor.SetDataPercentLimit(100);
    // The axes belong to the container, so they can be fetched only once the view exists. Axis
    // 3011 is later expected back as eUSoundAxis2, the very same object.
    ASSERT_EQ(component->PresetAxis(1, view->GetAxisPtr(3010)), kPlotcoreDone);
    ASSERT_EQ(component->PresetAxis(2, view->GetAxisPtr(3011)), kPlotcoreDone);
    ASSERT_EQ(component->PresetAxis(3, view->GetAxisPtr(3005)), kPlotcoreDone);
    // Clearing the reports last means that a test counting them sees its own and none from the
    // set-up.
    reports.Clear();
  }
  void TearDown() override {
    // The component has handlers on the view's events and scans in its lists, so it is taken out
    // and deleted while the view still exists. The null check covers the test that has already
    // deleted it.
    if (component && component->IsInitialised()) component->Uninitialise();
    component.reset();
    view.reset();
    SimulatedBoardTest::TearDown();
  }
  PLOTCORE_STATUS Initialise() {
    // The ids the tests expect start at these numbers: layouts 4000 and 4001, A-scans from 301000
    // upwards, and the amplitude axis at 4000.
    return component->Initialise(view.get(), &parent, CGWndObject::eDeviceContextWindow, &manager, 4000, 1000,
                                 301000, 100000, 301000, 100000, 4000, 1000);
  }
  CGAScan* AScan(uint32_t index) {
    // The pointer starts as null and the status is ignored, so an index for which no pointer is
    // written gives null and not a stray value.
    CGAScan* ascan = nullptr;
    component->GetAScanPointer(index, ascan);
    return ascan;
  }
  // The scan is compared by address and not used, so a test may also ask about an A-scan that has
  // been deleted in the meantime.
  bool Registered(CGScan* scan) const {
    for (size_t i = 0; i < view->GetScansQuantity(); ++i) {
      if (view->GetScan(i) && view->GetScan(i)->scan == scan) return true;
    }
    return false;
  }
  // The wParams come back in the order of the log, which lets a test compare a whole sequence and
  // not just a count.
  std::vector<WPARAM> WParams(UINT message) const {
    std::vector<WPARAM> values;
    for (const auto& entry : containerLog->Entries()) {
      if (entry.message == message) values.push_back(entry.wParam);
    }
    return values;
  }

  CAScanDataProcessorUltrasound processor;
  std::unique_ptr<CAScanListView> view;
  std::unique_ptr<CUTBaseComponent> component;
  std::shared_ptr<platform::MessageLog> containerLog, viewLog;
  plotcoretest::ReportRecorder reports;
};

TEST_F(UTBaseComponentTest, InitialiseMakesOneAScanInBothLayoutsOnce) {
  CUTBaseComponent lonely(1113, &processor);
  EXPECT_EQ(lonely.Initialise(static_cast<CGViewScansUT*>(nullptr), &parent, CGWndObject::eDeviceContextWindow,
                              &manager, 4000, 1000, 301000, 100000, 301000, 100000, 4000, 1000),
            kBadArgument);
  // Here the view is handed over as a plain CGViewScans pointer, although it is the same object
  // that the fixture's Initialise() passes as an ultrasound container.
  EXPECT_EQ(lonely.Initialise(static_cast<CGViewScans*>(view.get()), &parent, CGWndObject::eDeviceContextWindow,
                              &manager, 4000, 1000, 301000, 100000, 301000, 100000, 4000, 1000),
            kRefused)
      << "only an ultrasound container";
  EXPECT_EQ(reports.Reports().size(), 2u) << "both refusals are reported";
  reports.Clear();

  ASSERT_EQ(Initialise(), kPlotcoreDone);
  // A second call must change nothing: the checks that follow still find one A-scan and id 301000.
  EXPECT_EQ(Initialise(), kPlotcoreUnchanged);
  ASSERT_EQ(component->GetAScanQuantity(), 1u);
  unsigned long id = 0;
  ASSERT_EQ(component->GetScanIDFromScanIndex(301000, 0, id), kPlotcoreDone);
  EXPECT_EQ(id, 301000u);
  EXPECT_TRUE(Registered(AScan(0)));
  for (unsigned long index : {0ul, 1ul}) {
    ASSERT_EQ(component->GetLayoutIDFromLayoutIndex(index, id), kPlotcoreDone);
    EXPECT_EQ(id, 4000u + index);
    EXPECT_TRUE(component->IsValidComponentLayout(id));
  }
  // The amplitude axis and the first layout both have the number 4000. They are looked up
  // separately, so the two don't clash.
  EXPECT_EQ(component->GetAxisPointer(CUTBaseComponent::eAmplitudeAxis)->GetRegisteredID(), 4000u);
  EXPECT_EQ(component->GetAxisPointer(CUTBaseComponent::eUSoundAxis2), view->GetAxisPtr(3011));
  // Each report becomes a failure of its own with its tag and line, which says more than a wrong
  // count would.
  for (const plotcoretest::Report& r : reports.Reports()) ADD_FAILURE() << std::string(r.tag.begin(), r.tag.end()) << ":" << r.line;
  // One scan type, two layouts and one A-scan exist at this point, so index 1, 2 and 1 are the
  // first ones past the end.
  EXPECT_EQ(component->GetScanTypeIDFromScanTypeIndex(1, id), kBadArgument);
  EXPECT_EQ(component->GetLayoutIDFromLayoutIndex(2, id), kBadArgument);
  EXPECT_EQ(component->GetScanIDFromScanIndex(301000, 1, id), kBadArgument);
}

TEST_F(UTBaseComponentTest, TheAmplitudeAxisOfEachGroup) {
  ASSERT_EQ(Initialise(), kPlotcoreDone);
  CAxis* amplitude = component->GetAxisPointer(CUTBaseComponent::eAmplitudeAxis);
  double start = 0, range = 0;
  amplitude->GetAxisStart(start, 0);
  amplitude->GetAxisRange(range, 0);
  // The fixture set the data limit to 100 percent, so a signed signal runs from -100 to 100. The
  // range is the length of the axis, 200, and not its end.
  EXPECT_EQ(start, -100.0);
  EXPECT_EQ(range, 200.0);
  std::u16string name;
  amplitude->GetName(0, name);
  EXPECT_EQ(name, u"Amplitude");
  uint32_t message = 0;
  // Position 6 of this axis is gate A's level; the gate test reads the level back from the same
  // position.
  amplitude->GetPosMessageID(6, 0, message);
  EXPECT_EQ(message, 4046u) << "gate A's level";

  // Group 1 has to exist before it can be told that its signal is rectified. Its axis then runs
  // from 0 to 100, so both the start and the range change.
  ASSERT_EQ(view->SetGroupQty(2), 0);
  Fire(view->RectificationChangeEvent, true, uint8_t{1});
  amplitude->GetAxisStart(start, 1);
  amplitude->GetAxisRange(range, 1);
  EXPECT_EQ(start, 0.0);
  EXPECT_EQ(range, 100.0);
  amplitude->GetAxisStart(start, 0);
  EXPECT_EQ(start, -100.0) << "group 0 stays signed";
}

TEST_F(UTBaseComponentTest, TheAScansFollowTheGroupQuantity) {
  ASSERT_EQ(Initialise(), kPlotcoreDone);
  // Only the container is told the new quantity. The component adds its A-scans through the
  // container's event, without a call from the test.
  ASSERT_EQ(view->SetGroupQty(3), 0);
  ASSERT_EQ(component->GetAScanQuantity(), 3u);
  unsigned long id = 0;
  for (uint32_t i = 0; i < 3; ++i) {
    ASSERT_EQ(component->GetScanIDFromScanIndex(301000, i, id), kPlotcoreDone);
    EXPECT_EQ(id, 301000u + i);
    uint8_t group = 0;
    ASSERT_EQ(component->GetAScanGroupIndex(i, group), kPlotcoreDone);
    EXPECT_EQ(group, i) << "A-scan 0 shows the current group, the others their own";
    EXPECT_TRUE(Registered(AScan(i)));
  }
  // The pointer is kept now because AScan(2) can't find this A-scan any more once the quantity has
  // dropped.
  CGAScan* third = AScan(2);
  // Group 2 is made current so that shrinking to one group would leave the current group out of
  // range. The component must end on group 0.
  ASSERT_EQ(view->SetCurrentGroup(2, false), 0);
  ASSERT_EQ(view->SetGroupQty(1), 0);
  EXPECT_EQ(component->GetCurrentGroup(), 0u) << "the current group came back first";
  EXPECT_EQ(component->GetAScanQuantity(), 1u);
  EXPECT_FALSE(Registered(third)) << "a surplus A-scan leaves the container before it is deleted";
  // Asking by group falls back to the last A-scan and succeeds, whereas GetScanIDFromScanIndex
  // refuses an index past the end.
  ASSERT_EQ(component->GetAScanID(5, id), kPlotcoreDone);
  EXPECT_EQ(id, 301000u) << "no A-scan shows group 5: the last one's id";
}

// The A-scans are the container's A-scans: listed under the component's scan-type id, off the list
// before they are deleted, and, live, drawn by the DSP in a view port of their own.
TEST_F(UTBaseComponentTest, TheAScansAreTheContainersAScans) {
  ASSERT_EQ(Initialise(), kPlotcoreDone);
  ASSERT_EQ(view->SetGroupQty(3), 0);
  EXPECT_EQ(view->m_ascanTypeId, 301000u);
  // The comparison covers the order too: the container lists the A-scans by their index in the
  // component.
  EXPECT_EQ(view->m_ascans, (std::vector<CGScan*>{AScan(0), AScan(1), AScan(2)}));
  ASSERT_EQ(view->SetGroupQty(1), 0);
  EXPECT_EQ(view->m_ascans, std::vector<CGScan*>{AScan(0)}) << "the surplus A-scans left the list";

  ASSERT_EQ(view->SetUpdateState(ePlotcore_Update_Acquisition), kPlotcoreDone);
  // This empties the queue, so the messages counted below come from applying the layout and not
  // from the change of state.
  TakeDspMessages();
  ASSERT_GE(view->SetLayout(4000), 0);
  // The test container shows and places no scan itself: the layout is computed again here.
  ASSERT_FALSE(PlotcoreFailed(view->RecalcLayout()));
  ASSERT_EQ(view->GetDSPViewPorts().size(), 1u);
  EXPECT_EQ(view->GetDSPViewPorts()[0].scanType, 301000u);
  EXPECT_EQ(AScan(0)->GetViewportID(), 0u);
  size_t defined = 0;
  for (const Message& message : TakeDspMessages()) {
    // The first word of the message is the view port's number, and the test for an empty message
    // keeps the access to it valid. The layout is computed twice above, yet view port 0 may be
    // defined just once.
    if (message.first == dspcode::kViewPortDefine && !message.second.empty() && message.second[0] == 0) ++defined;
  }
  EXPECT_EQ(defined, 1u) << "the A-scan's view port is defined to the DSP";

  ASSERT_EQ(component->Uninitialise(), kPlotcoreDone);
  EXPECT_TRUE(view->m_ascans.empty());
}

// The A-scans' group cursors are the library's own images: a zoom box being drawn shows cursor 14,
// the junction of a two-axis cursor cursor 15 under the mouse, while it is dragged and let go.
TEST_F(UTBaseComponentTest, TheAScansShowTheLibrarysOwnCursors) {
  // The flag tells whether this call loaded the module. The test frees it at the end only in that
  // case, after the last use of the cursors.
  bool loaded = false;
  HINSTANCE module = ascanplot::LoadOwnModule(loaded);
  // The checks compare cursor handles and not pictures, so the test must get the same handles that
  // the A-scan sets.
  const HCURSOR zoom = ascanplot::LoadOwnCursor(module, ascanplot::kCursorZoomActive);
  const HCURSOR hand = ascanplot::LoadOwnCursor(module, ascanplot::kCursorHand);
  ASSERT_NE(zoom, nullptr);
  ASSERT_NE(hand, nullptr);
  EXPECT_EQ(ascanplot::LoadOwnCursor(module, 16), nullptr) << "no such cursor";
  ExpectCursorPicture(zoom, "cursor-zoom-active.png");
  ExpectCursorPicture(hand, "cursor-hand.png");

  ASSERT_EQ(Initialise(), kPlotcoreDone);
  ASSERT_GE(view->SetLayout(4000), 0);
  driver->PumpUntilIdle();
  CGAScan* ascan = AScan(0);
  ASSERT_TRUE(ascan && ascan->IsActive());
  // The test container shows no scan itself.
  view->ShowWindow(SW_SHOW);
  ascan->ShowWindow(SW_SHOW);
  driver->PumpUntilIdle();
  const RECT data = ascan->GetClientDataRect();
  // The driver's mouse works in screen coordinates. The point is passed by value, so
  // ClientToScreen changes a copy and the caller's point stays as it was.
  const auto onScreen = [&](POINT client) {
    ::ClientToScreen(ascan->m_hWnd, &client);
    return client;
  };
  ::SetCursor(nullptr);
  // Away from the cursor lines and gates at the axes' starts.
  driver->ButtonDown(onScreen(POINT{data.left + 150, data.top + 100}));
  // The drag covers 70 by 60 pixels inside the data zone, which is enough for a zoom box to be
  // under way when the cursor is read.
  driver->MoveTo(onScreen(POINT{data.left + 220, data.top + 160}));
  driver->PumpUntilIdle();
  EXPECT_EQ(::GetCursor(), zoom) << "a zoom box is being drawn";
  // Out of the data zone the zoom is given up.
  driver->MoveTo(onScreen(POINT{data.right + 5, data.top + 160}));
  // The button is let go five pixels right of the data zone, so no zoom box is left open when the
  // junction is tried.
  driver->ButtonUp(onScreen(POINT{data.right + 5, data.top + 160}));
  driver->PumpUntilIdle();
  EXPECT_NE(::GetCursor(), zoom);

  {
    // A two-axis cursor's junction in the data zone; the A-scan only looks at it under the mouse,
    // and the mouse stays still once it is gone.
    CGCursorDblAxis junction(ascan->GetDrawingInterface());
    ASSERT_EQ(junction.Create(ascan, 9, 2, ascan->GetRuler(CGScan::eXAxis, 0), ascan->GetRuler(CGScan::eYAxis, 0),
                              CGCursorObj::eReference, kJunctionBitmap, nullptr),
              kPlotcoreDone);
    ASSERT_EQ(junction.SetContRect(data, true), kPlotcoreDone);
    ASSERT_EQ(ascan->AddDoubleAxisCursor(&junction), kPlotcoreDone);
    ASSERT_FALSE(PlotcoreFailed(junction.ShowObj(true)));
    // The position counts from the corner of the data zone, so (100, 100) is the same spot as
    // centre below, which is in client coordinates.
    ASSERT_FALSE(PlotcoreFailed(junction.GetBitmapObj()->SetPixPos(POINT{100, 100}, true)));
    const POINT centre{data.left + 100, data.top + 100};
    ASSERT_TRUE(junction.IsJunctionUnder(centre));
    driver->Advance(1000);
    driver->MoveTo(onScreen(centre));
    driver->PumpUntilIdle();
    EXPECT_EQ(::GetCursor(), hand) << "over the junction";
    ::SetCursor(nullptr);
    // The cursor was cleared just before, so the hand seen next must have been set by the button
    // press and can't be left over from the move. The release is checked in the same way.
    driver->ButtonDown(onScreen(centre));
    driver->PumpUntilIdle();
    EXPECT_EQ(::GetCursor(), hand) << "the junction grabbed";
    ::SetCursor(nullptr);
    driver->ButtonUp(onScreen(centre));
    driver->PumpUntilIdle();
    EXPECT_EQ(::GetCursor(), hand) << "the junction let go, the mouse still over it";
  }
  if (loaded) FreeLibrary(module);
}

TEST_F(UTBaseComponentTest, UninitialiseTakesItsHandlersBack) {
  ASSERT_EQ(Initialise(), kPlotcoreDone);
  CGAScan* first = AScan(0);
  ASSERT_EQ(component->Uninitialise(), kPlotcoreDone);
  EXPECT_FALSE(Registered(first));
  EXPECT_EQ(component->Uninitialise(), kPlotcoreUnchanged);
  // The component keeps its one A-scan after Uninitialise. If its handler were still attached, the
  // count would follow the container to 3.
  ASSERT_EQ(view->SetGroupQty(3), 0);
  EXPECT_EQ(component->GetAScanQuantity(), 1u) << "the container's event no longer reaches it";
  component.reset();
  // Nothing is left behind to call into the deleted component.
  ASSERT_EQ(view->SetGroupQty(2), 0);
  // Nothing is compared after these calls: the events are fired with the component gone, and a
  // handler still attached would run on a deleted object.
  Fire(view->DSPAScanParamChangeEvent, uint8_t{0}, int32_t{0});
  Fire(view->CurveColorChangeEvent, uint32_t{0x00010003}, uint32_t{0xFF});
}

TEST_F(UTBaseComponentTest, TheAllLawsSourceForcesTheProjectionAndDefinesAllLawsToTheDsp) {
  ASSERT_EQ(Initialise(), kPlotcoreDone);
  ASSERT_EQ(view->SetGroupQty(2), 0);
  // Two groups exist, so group 5 is refused; the next call uses group 1, the last valid one.
  EXPECT_EQ(component->SetAScanSource(CGAScan::eSourceAllLaws, 5), kBadArgument);
  containerLog->Clear();
  ASSERT_EQ(component->SetAScanSource(CGAScan::eSourceAllLaws, 1), kPlotcoreDone);
  EXPECT_EQ(component->GetGroupInformation(1)->source, CGAScan::eSourceAllLaws);
  EXPECT_EQ(AScan(1)->GetSource(), CGAScan::eSourceAllLaws);
  // The log was cleared just before, so this one message comes from the accepted change. It
  // carries the group in wParam and 1 for forced in lParam.
  ASSERT_EQ(containerLog->Count(plotcore_msg::kAScanProjectionForced), 1u);
  EXPECT_EQ(containerLog->Last(plotcore_msg::kAScanProjectionForced).wParam, 1u);
  EXPECT_EQ(containerLog->Last(plotcore_msg::kAScanProjectionForced).lParam, 1);
  EXPECT_EQ(component->SetAScanSource(CGAScan::eSourceAllLaws, 1), kPlotcoreUnchanged);

  // The A-scan is made active, given a view port and put into the acquisition state before the
  // event is fired. The next test shows that an inactive one gets no definition.
  AScan(1)->SetActive(true);
  AScan(1)->SetViewportID(1);
  ASSERT_EQ(AScan(1)->SetUpdateState(ePlotcore_Update_Acquisition), kPlotcoreDone);
  TakeDspMessages();
  Fire(view->DSPAScanParamChangeEvent, uint8_t{1}, int32_t{0});
  std::vector<Message> sent = TakeDspMessages();
  // This points into the vector sent, which must stay unchanged while it is used. If several
  // definitions were sent, the loop would end on the last.
  const Message* define = nullptr;
  for (const Message& m : sent) {
    if (m.first == dspcode::kAScanDefine) define = &m;
  }
  ASSERT_NE(define, nullptr);
  // The first two words of the message come before the fields checked here, hence the offset of 2.
  EXPECT_EQ(define->second[2 + 0], 8u);
  EXPECT_EQ(define->second[2 + 1], 257u);
  EXPECT_EQ(sent.back().first, dspcode::kPaletteDefine) << "the colours follow the definition";
}

TEST_F(UTBaseComponentTest, InactiveAScansAreNotDefinedButGetTheirColours) {
  ASSERT_EQ(Initialise(), kPlotcoreDone);
  // The A-scan is given a view port but is not active, so the missing definition comes from its
  // state and not from a missing port.
  AScan(0)->SetActive(false);
  AScan(0)->SetViewportID(0);
  TakeDspMessages();
  EXPECT_EQ(component->SendAScanDefineToDsp(0), kPlotcoreUnchanged);
  const std::vector<Message> sent = TakeDspMessages();
  // A single message that is the palette proves that no definition went out, while
  // kPlotcoreUnchanged tells the caller the same.
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].first, dspcode::kPaletteDefine);
  EXPECT_EQ(component->SendAScanDefineToDsp(1), kBadArgument);
}

TEST_F(UTBaseComponentTest, ASignalColourAlreadyStoredSendsNothing) {
  ASSERT_EQ(Initialise(), kPlotcoreDone);
  AScan(0)->SetViewportID(0);
  ASSERT_EQ(component->SetCurveColor(eCurveSignal, 0, 0x00FFFF), kPlotcoreDone);
  // The first setting of the colour may send messages; they are removed here so that the repeat is
  // judged alone.
  TakeDspMessages();
  // The repeat returns kPlotcoreDone and not kPlotcoreUnchanged, so the empty queue is the only
  // sign that nothing was sent.
  ASSERT_EQ(component->SetCurveColor(eCurveSignal, 0, 0x00FFFF), kPlotcoreDone);
  EXPECT_TRUE(TakeDspMessages().empty());
  Fire(view->CurveColorChangeEvent, uint32_t{eCurveReference}, uint32_t{0x123456});
  EXPECT_EQ(AScan(0)->GetCurveColor(eCurveReference), 0x123456u);
  EXPECT_EQ(TakeDspMessages().size(), 1u) << "the DSP colours again";
}

TEST_F(UTBaseComponentTest, GateLevelsAndTheRelayBracket) {
  ASSERT_EQ(Initialise(), kPlotcoreDone);
  containerLog->Clear();
  // The refused call must still send both ends of the bracket: 1 first, then 3. Without the second
  // the owner would be left waiting with the bracket open.
  EXPECT_EQ(component->SetGateLevel(static_cast<Gate>(3), 40.0, 0), kRefused);
  EXPECT_EQ(WParams(CUTBaseComponent::kOwnerRelayMessage), (std::vector<WPARAM>{1, 3})) << "closed on failure too";
  EXPECT_EQ(component->SetGateLevel(CCScanDataProcessorUltrasound::eGateA, 40.0, 1), kBadArgument);
  // 47.5 has an exact binary form, so the axis position and the level read back can be compared
  // without a tolerance.
  ASSERT_EQ(component->SetGateLevel(CCScanDataProcessorUltrasound::eGateA, 47.5, 0), kPlotcoreDone);
  PLOTCORE_STATUS status = 0;
  EXPECT_EQ(component->GetAxisPointer(CUTBaseComponent::eAmplitudeAxis)->GetPos(6, status, 0), 47.5);
  double level = 0;
  ASSERT_EQ(component->GetGateLevel(CCScanDataProcessorUltrasound::eGateA, level, 0), kPlotcoreDone);
  EXPECT_EQ(level, 47.5);
  EXPECT_EQ(component->GetGateLevel(static_cast<Gate>(3), level, 0), kRefused);
}

TEST_F(UTBaseComponentTest, GroupSettingsAndCalibrationReferencesReachTheAScans) {
  ASSERT_EQ(Initialise(), kPlotcoreDone);
  ASSERT_EQ(component->SetContextGain(0, 6.0), kPlotcoreDone);
  // Gains are compared with a small tolerance: a difference of 1e-10 dB counts as the same gain
  // and sets nothing.
  EXPECT_EQ(component->SetContextGain(0, 6.0 + 1e-10), kPlotcoreUnchanged);
  EXPECT_EQ(AScan(0)->GetContextGain(), 6.0);
  ASSERT_EQ(component->SetAScanEnvelope(CGAScan::eEnvelope500ms, 0), kPlotcoreDone);
  EXPECT_EQ(AScan(0)->GetEnvelope(), CGAScan::eEnvelope500ms);
  EXPECT_EQ(component->SetAScanEnvelope(CGAScan::eEnvelopeNone, 0), kRefused) << "the A-scan refuses it";
  ASSERT_EQ(component->SetAScanOverlayTextType(0, CGAScan::eOverlayNone, CGAScan::eTextGroupAndGain), kPlotcoreDone);
  // Group 0 is shown as G1, since the text counts groups from one, and the gain set above appears
  // with one decimal.
  EXPECT_EQ(AScan(0)->GetTextBox(0)->GetText(), u"G1 : 6.0 dB");
  ASSERT_EQ(component->SetCalibrationAmplitudePeakReference(0, 80.0, 5.0), kPlotcoreDone);
  // The reference and its tolerance become two limits, 80 - 5 = 75 and 80 + 5 = 85. The position
  // reference below comes without a tolerance, so both its limits are 33.
  EXPECT_EQ(AScan(0)->GetToleranceValues(0), (std::vector<double>{75.0, 85.0}));
  ASSERT_EQ(component->SetCalibrationAmplitudePeakPositionReference(0, CGAScan::eUSoundTolerance1, 33.0),
            kPlotcoreDone);
  EXPECT_EQ(AScan(0)->GetToleranceValues(1), (std::vector<double>{33.0, 33.0}));
  // A missing group is accepted quietly here, unlike in SetAScanSource, which refuses one.
  EXPECT_EQ(component->SetCalibrationAmplitudePeakReference(4, 80.0, 5.0), kPlotcoreDone) << "no A-scan: nothing to do";

  // An image must cover the data zone exactly.
  AScan(0)->SetActive(true);
  // Ten samples can't fill the data zone, so the size alone is enough for the refusal.
  std::vector<uint16_t> image(10);
  EXPECT_EQ(component->UpdateAScanSignal(image.data(), image.size(), 0), kBadArgument);
}

TEST_F(UTBaseComponentTest, ATitleDoubleClickShowsTheAScanLayout) {
  ASSERT_EQ(Initialise(), kPlotcoreDone);
  viewLog->Clear();
  // The lParam carries the id of the scan whose title was clicked. Id 301000 belongs to the
  // component's A-scan, so its parent window is asked for layout 4000.
  EXPECT_EQ(component->HandleMessage(CUTBaseComponent::kTitleDoubleClickMessage, 0, 301000), kPlotcoreDone);
  ASSERT_EQ(viewLog->Count(CUTBaseComponent::kShowLayoutMessage), 1u);
  EXPECT_EQ(viewLog->Last(CUTBaseComponent::kShowLayoutMessage).wParam, 4000u);
  // Id 999 is not one of the component's scans. The message is still answered with kPlotcoreDone,
  // but no second request is sent.
  EXPECT_EQ(component->HandleMessage(CUTBaseComponent::kTitleDoubleClickMessage, 0, 999), kPlotcoreDone);
  EXPECT_EQ(viewLog->Count(CUTBaseComponent::kShowLayoutMessage), 1u);
}

// --- The multiple A-scan layout ---------------------------------------------------------------

TEST(UTBaseComponentPlaceTest, AScansTileInOneColumnBelowFourAndTwoFromFourOn) {
  // The grid is 16 units on a side and neighbours share an edge, so there are neither gaps nor
  // overlaps. Three rows get 5, 6 and 5 units, because 16 does not divide evenly; two columns meet
  // at 7.
  struct {
    uint32_t index, count;
    SQuadRect place;  // {top, left, bottom, right}
  } const cases[] = {
      {0, 1, {0, 0, 16, 16}},  {0, 2, {0, 0, 7, 16}},   {1, 2, {7, 0, 16, 16}},  {0, 3, {0, 0, 5, 16}},
      {1, 3, {5, 0, 11, 16}},  {2, 3, {11, 0, 16, 16}}, {0, 4, {0, 0, 7, 7}},    {1, 4, {0, 7, 7, 16}},
      {2, 4, {7, 0, 16, 7}},   {3, 4, {7, 7, 16, 16}},  {0, 5, {0, 0, 5, 7}},    {3, 5, {5, 7, 11, 16}},
      {4, 5, {11, 0, 16, 7}},  {5, 6, {11, 7, 16, 16}}, {0, 8, {0, 0, 3, 7}},    {3, 8, {3, 7, 7, 16}},
      {5, 8, {7, 7, 12, 16}},  {6, 8, {12, 0, 16, 7}},  {7, 7, {0, 0, 16, 16}},  {3, 3, {0, 0, 16, 16}},
      {0, 9, {0, 0, 16, 16}},  {0, 0, {0, 0, 16, 16}},
  };
  // With two columns the index runs along the rows: A-scan 5 of 8 is in row 2 on the right, {7, 7,
  // 12, 16}. The last cases have an index past the count, more A-scans than the limit of 8, or
  // none, and get the whole area.
  for (const auto& c : cases) {
    const SQuadRect place = CUTBaseComponent::CalculateMultipleGroupLayoutScansPosition(c.index, c.count, 8);
    EXPECT_EQ(place, c.place) << "A-scan " << c.index << " of " << c.count << ": {" << place.top << ", "
                              << place.left << ", " << place.bottom << ", " << place.right << "}";
  }
}

class UTBaseComponentLayoutTest : public UTBaseComponentTest {
 protected:
  // Initialised with `groups` groups, the multiple A-scan layout applied.
  void ShowMultiple(uint8_t groups) {
    // The groups are set before the layout because with one A-scan the multiple layout only sends
    // the view back to layout 4000. A failed ASSERT leaves this helper alone, so callers wrap it
    // in ASSERT_NO_FATAL_FAILURE.
    ASSERT_EQ(Initialise(), kPlotcoreDone);
    ASSERT_EQ(view->SetColorScheme(0, 0), kPlotcoreDone);
    ASSERT_GE(view->SetGroupQty(groups), 0);
    ASSERT_GE(view->SetLayout(4001), 0);
  }
  // One digit for each A-scan, in index order: "021" means that A-scan 1 shows group 2. This stays
  // readable while group numbers have one digit.
  std::string Groups() {
    std::string groups;
    for (uint32_t i = 0; i < component->GetAScanQuantity(); ++i) groups += std::to_string(AScan(i)->GetCurrentGroup());
    return groups;
  }
  // The window's own style bit is read because IsWindowVisible would also need the parents to be
  // visible, and most of these tests do not show the container.
  static bool Visible(CWnd* window) { return window && window->m_hWnd && (window->GetStyle() & WS_VISIBLE) != 0; }
  static bool Framed(CGAScan* ascan) {
    // An A-scan without a text box counts as not framed.
    return ascan->GetTextBox(0) && ascan->GetTextBox(0)->GetStyle() == ePlotcore_Text_Box_Framed;
  }
};

TEST_F(UTBaseComponentLayoutTest, FourGroupsTileTwoByTwoUnderTheTitleBar) {
  ASSERT_NO_FATAL_FAILURE(ShowMultiple(4));
  const SQuadRect places[] = {{0, 0, 7, 7}, {0, 7, 7, 16}, {7, 0, 16, 7}, {7, 7, 16, 16}};
  unsigned long id = 0;
  for (uint32_t i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    ASSERT_EQ(component->GetScanIDFromScanIndex(301000, i, id), kPlotcoreDone);
    EXPECT_EQ(id, 301000u + i);
    EXPECT_EQ(AScan(i)->GetQuadPos(), places[i]);
    // A-scan 1, top right, keeps both its title and its palette; A-scan 2, bottom left, keeps
    // neither.
    EXPECT_EQ(AScan(i)->IsTitleShown(), i < 2) << "the top row keeps its titles";
    EXPECT_EQ(AScan(i)->IsPaletteShown(), i % 2 == 1) << "the right column keeps its palettes";
  }
  EXPECT_TRUE(component->GetIsMultipleAScanCurrentlyShown());
  EXPECT_EQ(Groups(), "0123");
  CGTitle* bar = component->GetMultipleAScanLayoutTitleBar();
  ASSERT_NE(bar, nullptr);
  EXPECT_TRUE(Visible(bar));
  std::u16string text;
  ASSERT_EQ(bar->GetText(text), kPlotcoreDone);
  EXPECT_EQ(text, u"Multiple A-Scan");
  EXPECT_EQ(bar->GetColor(), 0x739E47u);
  EXPECT_EQ(bar->GetBorderColor(), 0x9BC175u);
  EXPECT_EQ(bar->GetTextColor(), 0xFFFFFFu);
  EXPECT_EQ(AScan(0)->GetBorderStyle(), CGScan::eDoubleBorder);

  // The bar's double click asks the container to show the A-scan layout.
  WPARAM wParam = 1;
  LPARAM lParam = 0;
  // wParam starts at 1 and lParam at 0, both different from what is expected, so a call that wrote
  // nothing would be noticed.
  bar->GetDoubleClickMessageParams(wParam, lParam);
  EXPECT_TRUE(bar->GetDoubleClickMessageState());
  EXPECT_EQ(wParam, 0u);
  EXPECT_EQ(lParam, 301000);
  // The message goes to the container with id 301000, the scan id that HandleMessage answers with
  // a request for layout 4000.
  EXPECT_EQ(bar->GetDoubleClickMessageReceiver(), view.get());

  ASSERT_GE(view->SetLayout(4000), 0);
  // The bar is hidden and not deleted here, so the pointer fetched above can still be used.
  EXPECT_FALSE(Visible(bar)) << "hidden with the layout";
  EXPECT_FALSE(component->GetIsMultipleAScanCurrentlyShown());
  EXPECT_EQ(AScan(0)->GetBorderStyle(), CGScan::eThinBorder);
  for (uint32_t i = 0; i < 4; ++i) EXPECT_TRUE(AScan(i)->IsTitleShown()) << i;
}

TEST_F(UTBaseComponentLayoutTest, FiveGroupsLeaveTheRightHalfOfTheLastRowEmpty) {
  ASSERT_NO_FATAL_FAILURE(ShowMultiple(5));
  EXPECT_EQ(AScan(4)->GetQuadPos(), (SQuadRect{11, 0, 16, 7}));
  EXPECT_TRUE(AScan(4)->IsPaletteShown() == false) << "a left-column A-scan";
  // The layout is still applied, so the new quantity alone must tile the A-scans again, from two
  // columns back to one.
  ASSERT_GE(view->SetGroupQty(2), 0);
  EXPECT_EQ(AScan(0)->GetQuadPos(), (SQuadRect{0, 0, 7, 16}));
  EXPECT_EQ(AScan(1)->GetQuadPos(), (SQuadRect{7, 0, 16, 16}));
  EXPECT_TRUE(AScan(0)->IsPaletteShown() && AScan(1)->IsPaletteShown()) << "one column: both at the right edge";
  EXPECT_TRUE(AScan(0)->IsTitleShown());
  EXPECT_FALSE(AScan(1)->IsTitleShown());
  ASSERT_GE(view->SetGroupQty(1), 0);
  // Here the bar is gone and not merely hidden. A pointer to it must be fetched again after the
  // group quantity has changed.
  EXPECT_EQ(component->GetMultipleAScanLayoutTitleBar(), nullptr) << "one A-scan needs no bar";
}

TEST_F(UTBaseComponentLayoutTest, OneAScanSendsTheViewToTheAScanLayout) {
  ASSERT_EQ(Initialise(), kPlotcoreDone);
  viewLog->Clear();
  ASSERT_GE(view->SetLayout(4001), 0);
  // The component does not switch by itself: it asks the parent window, which only records the
  // request here, so the flag and the bar can be checked in the state the refused layout leaves.
  ASSERT_EQ(viewLog->Count(CUTBaseComponent::kShowLayoutMessage), 1u);
  EXPECT_EQ(viewLog->Last(CUTBaseComponent::kShowLayoutMessage).wParam, 4000u);
  EXPECT_FALSE(component->GetIsMultipleAScanCurrentlyShown()) << "nothing else changes";
  EXPECT_EQ(component->GetMultipleAScanLayoutTitleBar(), nullptr);
}

TEST_F(UTBaseComponentLayoutTest, TheCurrentGroupsAScanIsMarkedInEveryScheme) {
  ASSERT_NO_FATAL_FAILURE(ShowMultiple(3));
  ASSERT_GE(view->SetCurrentGroup(1, false), 0);
  ASSERT_EQ(view->SetColorScheme(0, 1), kPlotcoreDone);
  for (uint32_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    // In the multiple layout A-scan i shows group i, so the current group 1 marks A-scan 1.
    const bool current = i == 1;
    EXPECT_EQ(AScan(i)->GetBorderPenColor(), current ? 0x9BC175u : 0xC8C8C8u);
    EXPECT_EQ(AScan(i)->GetBackgroundStyle(), current ? CGScan::eBackgroundStyle0 : CGScan::eBackgroundStyle1);
    EXPECT_EQ(Framed(AScan(i)), current) << "only the current group's overlay text is framed";
  }
  ASSERT_EQ(view->SetColorScheme(1, 0), kPlotcoreDone);
  EXPECT_EQ(AScan(1)->GetBorderPenColor(), 0xC19B75u);
  EXPECT_EQ(AScan(0)->GetBorderPenColor(), 0x646464u);

  // The event saying the multiple A-scans are no longer shown is overruled while the layout is applied.
  Fire(view->MultipleAScanShownEvent, false, int32_t{0});
  EXPECT_TRUE(component->GetIsMultipleAScanCurrentlyShown());

  ASSERT_GE(view->SetLayout(4000), 0);
  for (uint32_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    // Layout 4000 need not use all the A-scans, and those it leaves inactive are not checked for
    // their colours.
    if (!AScan(i)->IsActive()) continue;
    EXPECT_EQ(AScan(i)->GetBorderPenColor(), 0xC19B75u) << "one colour outside the multiple layout";
    EXPECT_FALSE(Framed(AScan(i)));
  }
  EXPECT_EQ(AScan(0)->GetCurrentGroup(), 1u) << "A-scan 0 follows the current group again";
}

TEST_F(UTBaseComponentLayoutTest, ThePATOFDArrangementShowsGroupsZeroTwoOne) {
  ASSERT_EQ(Initialise(), kPlotcoreDone);
  ASSERT_GE(view->SetGroupQty(3), 0);
  // Group 2 is made current on purpose: the arrangement must put A-scan 0 on group 0 all the same,
  // and return it to group 2 afterwards.
  ASSERT_GE(view->SetCurrentGroup(2, false), 0);
  containerLog->Clear();
  component->OnUpdatePATOFDLayoutShown(true, 0);
  EXPECT_EQ(Groups(), "021");
  EXPECT_EQ(AScan(0)->GetBorderStyle(), CGScan::eDoubleBorder);
  // The border changes while the container holds its redraws; the scan and then the component
  // ask for a new placement.
  std::vector<std::pair<UINT, WPARAM>> hold;
  // Other messages are left out, so the test depends only on the order of the lock and the
  // placement requests. For the lock query the wParam is replaced by 0, as only its place in the
  // sequence matters.
  for (const auto& entry : containerLog->Entries()) {
    if (entry.message == plotcore_msg::kLockLayout || entry.message == plotcore_msg::kRecomputePlacement) {
      hold.emplace_back(entry.message, entry.wParam);
    } else if (entry.message == plotcore_msg::kReadLayoutLock) {
      hold.emplace_back(entry.message, 0);
    }
  }
  // The first placement request falls between locking and unlocking, the second after the release.
  // Changing the border outside the lock would alter this sequence.
  const std::vector<std::pair<UINT, WPARAM>> expected = {{plotcore_msg::kReadLayoutLock, 0},
                                                         {plotcore_msg::kLockLayout, 1},
                                                         {plotcore_msg::kRecomputePlacement, 0},
                                                         {plotcore_msg::kLockLayout, 0},
                                                         {plotcore_msg::kRecomputePlacement, 0}};
  EXPECT_EQ(hold, expected);

  component->OnUpdatePATOFDLayoutShown(false, 0);
  EXPECT_EQ(Groups(), "212") << "A-scan 0 on the current group, then groups 1 and 2";
  EXPECT_EQ(AScan(0)->GetBorderStyle(), CGScan::eThinBorder);
}

TEST_F(UTBaseComponentLayoutTest, WithTwoGroupsThePATOFDArrangementGivesNoMissingGroup) {
  ASSERT_EQ(Initialise(), kPlotcoreDone);
  ASSERT_GE(view->SetGroupQty(2), 0);
  component->OnUpdatePATOFDLayoutShown(true, 0);
  // The arrangement would put A-scan 1 on group 2. With groups 0 and 1 only, it stays on group 1,
  // and the empty report list shows that this counts as normal.
  EXPECT_EQ(Groups(), "01") << "group 2 does not exist: A-scan 1 keeps its group";
  EXPECT_TRUE(reports.Reports().empty());
}

TEST_F(UTBaseComponentLayoutTest, PictureOfFourTiledAScansUnderTheirTitleBar) {
  ASSERT_NO_FATAL_FAILURE(ShowMultiple(4));
  // The logging container only logs its own placing of the scans: the windows go where the
  // applied layout put them.
  ASSERT_GE(view->RecalcLayout(), 0);
  view->ShowWindow(SW_SHOW);
  // RDW_UPDATENOW paints before the call returns and RDW_ALLCHILDREN takes in the A-scans, so the
  // picture is complete before the snapshot is taken.
  view->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
  // Siblings do not clip each other: the bar, laid over the top row's titles, paints last.
  CGTitle* bar = component->GetMultipleAScanLayoutTitleBar();
  ASSERT_NE(bar, nullptr);
  bar->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
  platform::SurfacePtr screen = Snapshot();
  ASSERT_NE(screen, nullptr);
  // The part compared has the size the fixture gave the container, 400 by 300, so the rest of the
  // screen has no effect on the result.
  plotcoretest::ExpectMatchesGolden(*plotcoretest::ScreenPart(*screen, RECT{0, 0, 400, 300}),
                                    "multiple-ascans-tiled.png");
}

}  // namespace utbasecomponenttest
