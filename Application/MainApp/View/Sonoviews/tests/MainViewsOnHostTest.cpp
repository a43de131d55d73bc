// Both main views start on the device host with the default setup: the conventional view on the
// UT module, the phased-array view on the 16x128 module. Their menus, the scan container in the
// view's layout and the 30 ms display pump, and the first screen of each against a golden PNG.
// SONOVIEWS_UPDATE_GOLDEN writes the pictures instead, to be looked at before they are committed.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <numbers>
#include <string>
#include <thread>

#include "Application/MainApp/View/Sonoviews/tests/MainViewOnHost.h"
#include "Application/MainApp/View/Sonoviews/tests/ProbeRecords.h"
#include "Application/Plotcore/AxisContainer.h"
#include "Application/Plotcore/GViewScans.h"
#include "Platform/Devices/Control.h"
#include "System/tests/Eventually.h"

namespace sonoviewstest {
namespace {

std::u16string Caption(CVQDControl* control) {
  return std::u16string(static_cast<LPCTSTR>(control->GetCurrent() ? control->GetCurrent()->GetCaption() : CString()));
}

class PAMainViewOnHost : public MainViewOnHost<CPAMainView, Module::PhasedArray> {};
class UTMainViewOnHost : public MainViewOnHost<CUTMainView, Module::Conventional> {};

TEST_F(PAMainViewOnHost, StartsWithItsMenusAndTheDefaultSetup) {
  EXPECT_EQ(view->GetApplicationMode(), 1u);
  const std::vector<eMenu> menus = {eMenu_Wizard,    eMenu_File,    eMenu_Measurements, eMenu_Preferences,
                                    eMenu_UTSettings, eMenu_GateAlarm, eMenu_Display,   eMenu_ProbePart,
                                    eMenu_FocalLaw,  eMenu_Scan};
  EXPECT_EQ(view->m_menuList, menus);
  EXPECT_EQ(view->GetGroupQty(), 1);
  EXPECT_EQ(view->GetString(15272), CString(u"UT Settings"));
  // A text the library does not have comes from the view base's table.
  EXPECT_EQ(view->GetString(216), CString(u"File"));
  unsigned long points = 0;
  int mode = -1;
  view->GetDefaultAScanPointQty(&points, &mode);
  EXPECT_EQ(points, 320u);
  EXPECT_EQ(mode, CPAMainView::kPointQtyMode320);

  // The default group became an array group sweeping -30 to +30 degrees by 1 degree in steel
  // (5890 m/s, the material's longitudinal velocity), one focal law per degree.
  IGroupUTPtr group = document->GetGroupUTPointerValue(0);
  EXPECT_TRUE(view->IsAPhasedArrayGroup(0));
  EXPECT_DOUBLE_EQ(group->GetMaterialVelocityValue(), 5890.0);
  ASSERT_EQ(group->GetContextQtyValue(), 61u);
  for (ULONG c : {0u, 30u, 60u}) {
    EXPECT_NEAR(group->GetContextValue(c)->GetBeamGroupValue()->GetRefractedAngleValue(), -30.0 + c, 1e-9) << c;
    EXPECT_EQ(group->GetContextValue(c)->GetTypeValue(), VqdUTContext_TYPE_PA) << c;
  }
  // The A-scan and the S-scan in the container, acquired live.
  EXPECT_EQ(document->GetUTPackagePointerValue()->GetCurrentLayoutValue(), eLayoutID_A_S_Scan);
  EXPECT_EQ(view->GetScanGraphics().Layout(), 3008u);
  EXPECT_TRUE(view->GetScanGraphics().IsShown('A'));
  EXPECT_TRUE(view->GetScanGraphics().IsShown('S'));
  EXPECT_FALSE(view->GetScanGraphics().IsShown('B'));
  EXPECT_TRUE(run->engine.IsRunning());
  EXPECT_TRUE(Eventually([&] { return run->engine.GetAcquisitionQuantity() > 2u * 61; }, 600));
  // The display pump runs every 30 ms of the view's clock.
  driver->Advance(300);
  driver->PumpUntilIdle();
  EXPECT_TRUE(view->reports.empty()) << platform::ToUtf8(std::u16string(static_cast<LPCTSTR>(view->reports[0])));
  EXPECT_TRUE(fatal.empty()) << platform::ToUtf8(fatal[0]);
  // The A-scan on the normal law, which sees the back wall and the holes' echoes: the sector's
  // first law, at -30 degrees, meets no reflector of the scene.
  ASSERT_TRUE(view->ChangeCurrentContext(0, 30));
  view->UpdateGDIGroupFromHXTIFF(0);
  driver->Advance(300);
  driver->PumpUntilIdle();
  EXPECT_TRUE(view->reports.empty());
  // Still pictures: the engine holds while the screen is read.
  ASSERT_EQ(run->engine.Pause(), 1);
  // The pump values the four reading fields from the newest datum, each as its reading's
  // formatter gives it for the shown list of the group's readings mode.
  IReadingsListPtr list = view->GetReadingsList(0);
  ASSERT_TRUE(list);
  const EReading shownReadings[CVQDUTViewClass::kReadingFields] = {eReading_APercent, eReading_BPercent, eReading_AdBA,
                                                                   eReading_None};
  for (ULONG position = 0; position < CVQDUTViewClass::kReadingFields; ++position) {
    ASSERT_EQ(list->GetReadingValue(position)->SetID(shownReadings[position]), S_OK);
  }
  driver->Advance(30);
  driver->PumpUntilIdle();
  HDATA request{};
  ASSERT_TRUE(view->GetCurrentCScanData(request));
  for (ULONG position = 0; position < CVQDUTViewClass::kReadingFields; ++position) {
    CString expected;
    view->GetFormatedReadingValue(static_cast<EReading>(list->GetReadingValue(position)->GetIDValue()), request,
                                  &expected);
    CReadingControl* field = view->GetReading(static_cast<EReadingControl>(CVQDUTViewClass::kFirstReadingField + position));
    EXPECT_EQ(expected.IsEmpty(), shownReadings[position] == eReading_None) << position;
    EXPECT_EQ(field->GetValue(), expected) << position;
  }
  run->cscans.CloseHDATA(request);
  ExpectGolden(RECT{0, 81, 800, 600}, "pa-main-view-first-screen.png");
}

TEST_F(UTMainViewOnHost, StartsWithItsMenusAndTheDefaultSetup) {
  EXPECT_EQ(view->GetApplicationMode(), 0u);
  EXPECT_EQ(view->m_menuList.size(), 9u);
  EXPECT_EQ(view->m_menuList[4], eMenu_UTSettings);
  EXPECT_EQ(view->GetString(10181), CString(u"UT Settings"));
  EXPECT_EQ(Caption(view->GetMenuControl()).empty(), false);
  unsigned long points = 77;
  int mode = -1;
  view->GetDefaultAScanPointQty(&points, &mode);
  EXPECT_EQ(mode, 0);
  EXPECT_EQ(points, 77u);

  // The default group fires a conventional channel on the UT module, in steel (5890 m/s): its
  // push is accepted, no fatal error, and the acquisition runs.
  IGroupUTPtr group = document->GetGroupUTPointerValue(0);
  EXPECT_TRUE(view->IsAConventionalUltrasoundGroup(0));
  EXPECT_EQ(group->GetContextValue(0)->GetTypeValue(), VqdUTContext_TYPE_UT);
  EXPECT_DOUBLE_EQ(group->GetMaterialVelocityValue(), 5890.0);
  EXPECT_EQ(view->GetUSoundAxisUnit(0), CString(u"mm"));
  // The A-scan and the B-scan in the container.
  EXPECT_EQ(document->GetUTPackagePointerValue()->GetCurrentLayoutValue(), eLayoutID_A_B_Scan);
  EXPECT_EQ(view->GetScanGraphics().Layout(), 3000u);
  EXPECT_TRUE(view->GetScanGraphics().IsShown('A'));
  EXPECT_TRUE(view->GetScanGraphics().IsShown('B'));
  EXPECT_FALSE(view->GetScanGraphics().IsShown('S'));
  EXPECT_TRUE(run->engine.IsRunning());
  EXPECT_TRUE(Eventually([&] { return run->engine.GetAcquisitionQuantity() > 2u; }, 600));
  driver->Advance(300);
  driver->PumpUntilIdle();
  EXPECT_TRUE(view->reports.empty()) << platform::ToUtf8(std::u16string(static_cast<LPCTSTR>(view->reports[0])));
  EXPECT_TRUE(fatal.empty()) << platform::ToUtf8(fatal[0]);
  ASSERT_EQ(run->engine.Pause(), 1);
  // The B-scan's lines, a row each with the ultrasound path across as the host's axes run, come
  // up from the bottom of its data area (y 248 to 500) as cycles come, as many as the host's
  // clock gave: the picture is compared above them, and the newest line, in the bottom row, is
  // drawn (the level-0 colour of the palette, not the colour of no line at the area's top).
  platform::SurfacePtr shown = Screen();
  ASSERT_TRUE(shown);
  EXPECT_NE(shown->ColorOf(shown->Value(400, 500)), shown->ColorOf(shown->Value(400, 248)));
  menuframetest::ExpectScreenPartMatchesGolden(*shown, RECT{0, 81, 700, 380}, SONOVIEWS_GOLDEN_DIR,
                                               "SONOVIEWS_UPDATE_GOLDEN", "ut-main-view-first-screen.png");
}

// The newest acquired A-scan of a context, in fractions of full screen (rectified, one byte a
// point), and its point spacing in microseconds.
struct AcquiredAScan {
  std::vector<double> points;
  double pointUs = 0;
  // The largest point within `windowUs` of `us`, with its time.
  std::pair<double, double> PeakNear(double us, double windowUs) const {
    std::pair<double, double> best{0, 0};
    for (size_t p = 0; p < points.size(); ++p) {
      const double t = (p + 0.5) * pointUs;
      if (std::abs(t - us) <= windowUs && points[p] > best.second) best = {t, points[p]};
    }
    return best;
  }
};

// The scene of the simulated board: a 25 mm steel plate (5.92 mm/us) with side-drilled holes of
// 1.5 mm at 8 mm across and 10 mm deep and at 12 mm across and 18 mm deep, under a probe of 16
// elements 0.6 mm apart from 0 mm across.
constexpr double kSceneVelocity = 5.92, kThickness = 25, kHoleX = 12, kHoleDepth = 18, kHoleRadius = 0.75;
constexpr unsigned kSceneElements = 16;
constexpr double kScenePitch = 0.6;

template <class Fixture>
class LiveEchoes : public Fixture {
 protected:
  // Waits for cycles acquired after now, holds the engine and reads the context's A-scan.
  AcquiredAScan Newest(ULONG context) {
    AcquiredAScan ascan;
    CUTAcquisition& engine = this->run->engine;
    const unsigned long from = engine.GetAcquisitionQuantity();
    EXPECT_TRUE(Eventually([&] { return engine.GetAcquisitionQuantity() > from + 8; }, 600));
    EXPECT_EQ(engine.Pause(), 1);
    const unsigned long taken = engine.GetAcquisitionQuantity();
    IGroupUTPtr group = this->document->GetGroupUTPointerValue(0);
    HDATA handle{};
    this->run->ascans.SetCurrentPosition(taken - 1, 0, 0, context, handle);
    BYTE* samples = nullptr;
    short shift = 0;
    this->run->ascans.GetAScanRAWData(handle, &samples, &shift);
    const DWORD count = this->run->ascans.GetDataQuantities(0);
    EXPECT_EQ(this->run->ascans.GetSampleSize(0), 1u);
    this->run->ascans.CloseHDATA(handle);
    EXPECT_EQ(engine.Resume(), 1);
    if (!samples || !count) return ascan;
    for (DWORD p = 0; p < count; ++p) ascan.points.push_back(samples[p] / 255.0);
    const double range = this->document->GetAScanPointerFromGroupUTValue(group, context)->GetRangeValue();
    ascan.pointUs = range * 1e6 / count;
    return ascan;
  }
};

// The setup describes the scene's probe (the default setup's has 128 elements 1 mm apart).
class PAMainViewOnTheScenesProbe : public LiveEchoes<PAMainViewOnHost> {
 protected:
  void DescribeSetup() override {
    IProbeUTPtr probe = document->GetGroupUTPointerValue(0)->GetProbeValue(eTxProbe);
    ASSERT_EQ(probe->SetElementQty(kSceneElements), S_OK);
    ASSERT_EQ(probe->SetElementPitch(kScenePitch * 1e-3), S_OK);
  }
};

// The time the law adds on the beam's way out and back: its elements fire so that their waves
// meet at the focus together, the farthest first; the beam leaves the aperture's centre as late
// as an element there would fire. Contact, focus along the sound path from the centre.
double LawRoundTripUs(double angleDegrees, double focusMm, unsigned elements, double pitchMm) {
  const double theta = angleDegrees * std::numbers::pi / 180, centre = (elements - 1) * pitchMm / 2;
  const double fx = centre + focusMm * std::sin(theta), fz = focusMm * std::cos(theta);
  double farthest = 0;
  for (unsigned e = 0; e < elements; ++e) farthest = std::max(farthest, std::hypot(fx - e * pitchMm, fz));
  return 2 * (farthest - focusMm) / kSceneVelocity;
}

// The law aimed at the 18 mm hole sees its echo at the hole's range over the velocity, the normal
// law the back wall; 6 dB more gain doubles an echo.
TEST_F(PAMainViewOnTheScenesProbe, TheHoleAimingLawSeesTheHoleAndTheNormalLawTheBackWall) {
  IGroupUTPtr group = document->GetGroupUTPointerValue(0);
  ASSERT_EQ(group->GetProbeValue(eTxProbe)->GetElementQtyValue(), 16);
  ASSERT_EQ(group->GetContextQtyValue(), 61u);
  const double focus = group->GetCalculatorGroupValue()->GetDepthStartValue() * 1e3;
  const double centre = (kSceneElements - 1) * kScenePitch / 2;
  const double aim = std::atan2(kHoleX - centre, kHoleDepth) * 180 / std::numbers::pi;
  const ULONG hole = static_cast<ULONG>(std::lround(aim + 30)), normal = 30;
  ASSERT_NEAR(group->GetContextValue(hole)->GetBeamGroupValue()->GetRefractedAngleValue(), aim, 0.5);

  // Each law's beam delay is the time it adds; the A-scans count from the entry into the part.
  EXPECT_NEAR(group->GetContextValue(hole)->GetBeamGroupValue()->GetDelayInWedgeValue() * 1e6,
              LawRoundTripUs(std::round(aim), focus, kSceneElements, kScenePitch), 0.005);
  EXPECT_NEAR(group->GetContextValue(normal)->GetBeamGroupValue()->GetDelayInWedgeValue() * 1e6,
              LawRoundTripUs(0, focus, kSceneElements, kScenePitch), 0.005);
  const double holeUs = 2 * (std::hypot(kHoleX - centre, kHoleDepth) - kHoleRadius) / kSceneVelocity;
  const double wallUs = 2 * kThickness / kSceneVelocity;
  const AcquiredAScan aimed = Newest(hole);
  ASSERT_FALSE(aimed.points.empty());
  const auto [holeAt, holeLevel] = aimed.PeakNear(holeUs, 1.0);
  EXPECT_NEAR(holeAt, holeUs, 0.15) << "the 18 mm hole";
  EXPECT_GT(holeLevel, 0.05);
  EXPECT_GT(holeLevel, 4 * aimed.PeakNear(1.5, 1.0).second) << "clear of the noise before the first hole";
  const AcquiredAScan straight = Newest(normal);
  const auto [wallAt, wall] = straight.PeakNear(wallUs, 1.0);
  EXPECT_NEAR(wallAt, wallUs, 0.15) << "the back wall";
  EXPECT_GT(wall, 0.2);
  ASSERT_LT(wall, 0.45) << "room for 6 dB more";

  view->ChangeGeneralGain(group->GetGainValue() + 6);
  const auto [louderAt, louder] = Newest(normal).PeakNear(wallUs, 1.0);
  EXPECT_NEAR(20 * std::log10(louder / wall), 6.0, 0.5);
  EXPECT_NEAR(louderAt, wallAt, 0.15);
  EXPECT_TRUE(fatal.empty()) << platform::ToUtf8(fatal[0]);
}

class UTMainViewEchoes : public LiveEchoes<UTMainViewOnHost> {};

// The conventional channel fires the whole probe at once: the back wall answers at twice the
// thickness over the velocity, and 6 dB more gain doubles it.
TEST_F(UTMainViewEchoes, TheBackWallAnswersAtItsTimeAndFollowsTheGain) {
  IGroupUTPtr group = document->GetGroupUTPointerValue(0);
  const double wallUs = 2 * kThickness / kSceneVelocity;
  const AcquiredAScan first = Newest(0);
  ASSERT_FALSE(first.points.empty());
  const auto [wallAt, wall] = first.PeakNear(wallUs, 1.0);
  EXPECT_NEAR(wallAt, wallUs, 0.15);
  EXPECT_GT(wall, 0.15) << "at the default " << group->GetGainValue() << " dB";
  ASSERT_LT(wall, 0.45) << "room for 6 dB more";
  // Nothing but the noise well before the back wall.
  EXPECT_LT(first.PeakNear(wallUs / 2, 1.0).second, 0.05);

  view->ChangeGeneralGain(group->GetGainValue() + 6);
  const auto [louderAt, louder] = Newest(0).PeakNear(wallUs, 1.0);
  EXPECT_NEAR(20 * std::log10(louder / wall), 6.0, 0.5);
  EXPECT_NEAR(louderAt, wallAt, 0.15);
  EXPECT_TRUE(fatal.empty()) << platform::ToUtf8(fatal[0]);
}

// The laws of a group past the setup's are a fatal error, and nothing is sent.
TEST_F(PAMainViewOnHost, FocalLawsOfAGroupTheSetupHasNotAreAFatalError) {
  ASSERT_TRUE(fatal.empty());
  view->SendFocalLawToDSP(0, 1);
  ASSERT_EQ(fatal.size(), 1u);
  EXPECT_EQ(fatal[0].rfind(u"LiveDisplay.cpp:", 0), 0u) << platform::ToUtf8(fatal[0]);
  view->SendFocalLawToDSP(1, 0);
  EXPECT_EQ(fatal.size(), 2u);
  view->SendFocalLawToDSP(0, 0);
  EXPECT_EQ(fatal.size(), 2u) << "the setup's one group is sent";
}

// The Zoom submenu with no scan chosen: its events change nothing and report nothing.
TEST_F(PAMainViewOnHost, TheZoomPageWithNoScanChosenChangesNothing) {
  view->OnHotKey(eMenu_Display, eSubMenu_3, eParam_1, false);
  driver->PumpUntilIdle();
  EXPECT_EQ(view->GetCurrentMenu(), eMenu_Display);
  const double gain = document->GetGroupUTPointerValue(0)->GetGainValue();
  view->SelectionChange(CVQDViewClass::kEventAccept);
  EXPECT_EQ(view->TextChange(CVQDViewClass::kEventAccept), 0);
  view->ToggleChange();
  EXPECT_EQ(view->GetNotBuiltCount(), 0u);
  EXPECT_TRUE(view->reports.empty());
  EXPECT_EQ(document->GetGroupUTPointerValue(0)->GetGainValue(), gain);
  // The Wizard menu names its buttons; the Gate/Alarm menu is the base's and not refused.
  view->OnHotKey(eMenu_Wizard, eSubMenu_1, eParam_2, false);
  EXPECT_EQ(Caption(view->GetSubMenuControl(0)), u"Group");
  EXPECT_EQ(Caption(view->GetSubMenuControl(1)), u"Focal Law");
  EXPECT_EQ(Caption(view->GetSubMenuControl(2)), u"Calibration");
  EXPECT_TRUE(fatal.empty());
}

// The connectors of a group go to every one of its 61 contexts as the module applies them: the
// 16x128 module fires on connector 0 only and listens on any; a pulse-echo group listens where
// it fires, a pitch-catch group keeps its receiver.
TEST_F(PAMainViewOnHost, ConnectorsAreWhatTheModuleAppliedInEveryContext) {
  IGroupUTPtr group = document->GetGroupUTPointerValue(0);
  const auto everyContext = [&](auto read) {
    std::vector<long> values;
    for (ULONG c = 0; c < group->GetContextQtyValue(); ++c) values.push_back(read(group->GetContextValue(c)));
    return values;
  };
  const auto receivers = [&] { return everyContext([](const IVqdUT_ContextPtr& c) { return long{c->GetProbeReceiverValue()}; }); };
  const auto pulsers = [&] { return everyContext([](const IVqdUT_ContextPtr& c) { return long{c->GetProbePulserValue()}; }); };
  const std::vector<long> all0(61, 0), all3(61, 3);
  ASSERT_EQ(group->GetContextQtyValue(), 61u);
  ASSERT_EQ(group->GetProbeModeValue(), VqdUTReceiver_MODE_PE);

  EXPECT_FALSE(view->SetProbeReceiver(0, 3)) << "applied as asked";
  EXPECT_EQ(receivers(), all3);
  EXPECT_FALSE(view->SetProbeReceiver(0, 3)) << "nothing to change";
  EXPECT_TRUE(view->SetProbePulser(0, 1)) << "the module fires on connector 0";
  EXPECT_EQ(pulsers(), all0);
  EXPECT_EQ(receivers(), all0) << "pulse-echo listens where it fires";

  ASSERT_EQ(group->SetProbeMode(VqdUTReceiver_MODE_PC), S_OK);
  EXPECT_FALSE(view->SetProbeReceiver(0, 3));
  EXPECT_TRUE(view->SetProbePulser(0, 2));
  EXPECT_EQ(pulsers(), all0);
  EXPECT_EQ(receivers(), all3) << "pitch-catch keeps its receiver";
  EXPECT_FALSE(view->SetProbePulser(7, 0)) << "no such group";
  EXPECT_TRUE(fatal.empty());
}

// On the UT module a pulse-echo group fires and listens on the connector asked for, and the
// setup holds that connector, not the module's channel behind it, so that it can be sent again.
TEST_F(UTMainViewOnHost, APulseEchoPulserChangeKeepsTheConnectorAskedFor) {
  IGroupUTPtr group = document->GetGroupUTPointerValue(0);
  ASSERT_EQ(group->GetProbeModeValue(), VqdUTReceiver_MODE_PE);
  IVqdUT_ContextPtr context = group->GetContextValue(0);
  for (unsigned char connector : {1, 3, 2, 0, 1}) {
    EXPECT_FALSE(view->SetProbePulser(0, connector)) << "applied as asked: " << int{connector};
    EXPECT_EQ(context->GetProbePulserValue(), connector);
    EXPECT_EQ(context->GetProbeReceiverValue(), connector) << "pulse-echo listens where it fires";
    EXPECT_FALSE(view->SetProbeReceiver(0, context->GetProbeReceiverValue())) << "sent again, unchanged";
  }
  EXPECT_TRUE(fatal.empty()) << platform::ToUtf8(fatal[0]);
}

// The averaging factor by its place in the document's list (x1, x2, x4, x8, x16 are the codes 0,
// 1, 3, 7, 15) and the band-pass filter number, on every context of the current group; 1 after a
// change, 0 when it was already so.
TEST_F(PAMainViewOnHost, AveragingAndFilterGoToEveryContext) {
  IGroupUTPtr group = document->GetGroupUTPointerValue(0);
  const auto same = [&](auto read, long expected) {
    for (ULONG c = 0; c < group->GetContextQtyValue(); ++c) {
      if (read(group->GetContextValue(c)) != expected) return false;
    }
    return true;
  };
  const struct {
    unsigned char index;
    int changed;
    long factor;
  } averaging[] = {{3, 1, 7}, {3, 0, 7}, {1, 1, 1}, {4, 1, 15}, {0, 1, 0}, {0, 0, 0}, {9, 0, 0}};
  for (const auto& a : averaging) {
    EXPECT_EQ(view->UTSetAvgFactor(a.index), a.changed) << int{a.index};
    EXPECT_TRUE(same([](const IVqdUT_ContextPtr& c) { return long{c->GetAveragingFactorValue()}; }, a.factor))
        << int{a.index};
  }
  const struct {
    unsigned char filter;
    int changed;
  } filters[] = {{5, 1}, {5, 0}, {1, 1}, {14, 1}, {13, 1}, {0, 1}, {0, 0}};
  for (const auto& f : filters) {
    EXPECT_EQ(view->BPFilter(f.filter), f.changed) << int{f.filter};
    EXPECT_TRUE(same([](const IVqdUT_ContextPtr& c) { return long{c->GetFilterTypeValue()}; }, f.filter))
        << int{f.filter};
  }
  // The array view has no filter list of its own: the parameter stays empty.
  view->SetFilterControl(view->GetParamControl(1));
  view->UpdateFilterControl(view->GetParamControl(1));
  EXPECT_EQ(Caption(view->GetParamControl(1)), u"");
  EXPECT_TRUE(fatal.empty());
}

// The conventional view's filter list shows the current context's filter at its place: 2 MHz is
// filter 13, 4 MHz filter 14, past the 1.5 MHz filter 3.
TEST_F(UTMainViewOnHost, TheFilterListShowsTheFilterOfTheContext) {
  CVQDControl* control = view->GetParamControl(1);
  view->SetFilterControl(control);
  const struct {
    unsigned char filter;
    const char16_t* caption;
  } cases[] = {{13, u"2 MHz"}, {14, u"4 MHz"}, {3, u"1.5 MHz"}, {4, u"2.25 MHz"}, {1, u"Auto"}, {12, u"HR 10 MHz"}};
  for (const auto& c : cases) {
    EXPECT_EQ(view->BPFilter(c.filter), 1) << int{c.filter};
    view->UpdateFilterControl(control);
    EXPECT_EQ(std::u16string(static_cast<LPCTSTR>(control->GetStringValue())), c.caption) << int{c.filter};
  }
  EXPECT_EQ(CUTMainView::FilterNumberAt(4), 13);
  EXPECT_EQ(CUTMainView::FilterNumberAt(6), 14);
  EXPECT_EQ(CUTMainView::FilterNumberAt(15), 0) << "past the list";
  // On the UT module of a board with both, the last filter is the broadband one, with a
  // no-break space before its unit.
  view->SetDualBoard(true);
  view->SetFilterControl(control);
  EXPECT_EQ(std::u16string(static_cast<LPCTSTR>(control->GetStringValue(13))), u" BP (0.25 - 2.25\u00a0MHz)");
  EXPECT_TRUE(fatal.empty());
}

// A group added after the last: a copy of the source with its 61 laws and its own contexts after
// the source's, or, when the user does not want a copy, an array group of one law; past the
// instrument's contexts the copy is refused with a word, and past eight groups nothing is added.
TEST_F(PAMainViewOnHost, AnAddedGroupCopiesItsSourceWithinTheInstrumentsLimits) {
  ISetupPtr setup = document->GetSetupGroupValue();
  EXPECT_TRUE(view->AddGroupToHXTIFF(0));
  ASSERT_EQ(setup->GetGroupUTQtyValue(), 2u);
  IGroupUTPtr copy = document->GetGroupUTPointerValue(1);
  EXPECT_EQ(copy->GetContextQtyValue(), 61u);
  EXPECT_EQ(copy->GetFirstContextValue(), 61);
  EXPECT_EQ(copy->GetLastContextValue(), 121);
  EXPECT_EQ(copy->GetGroupLinkValue(), eGroupLinkOff);
  EXPECT_NEAR(copy->GetContextValue(60)->GetBeamGroupValue()->GetRefractedAngleValue(), 30.0, 1e-9);
  EXPECT_TRUE(view->questions.empty()) << "a copy asked for is not questioned";

  view->answer = false;
  EXPECT_FALSE(view->AddGroupToHXTIFF(-1));
  EXPECT_EQ(view->questions, (std::vector<UINT>{5504}));
  ASSERT_EQ(setup->GetGroupUTQtyValue(), 3u);
  IGroupUTPtr fresh = document->GetGroupUTPointerValue(2);
  EXPECT_EQ(fresh->GetContextQtyValue(), 1u);
  EXPECT_EQ(fresh->GetGroupModeValue(), eGroupMode_PhasedArray);
  EXPECT_EQ(fresh->GetContextValue(0)->GetTypeValue(), VqdUTContext_TYPE_PA);
  EXPECT_EQ(fresh->GetFirstContextValue(), 122);
  EXPECT_DOUBLE_EQ(fresh->GetMaterialVelocityValue(), 5890.0) << "a new group takes its material's velocity";

  // 61 + 61 + 1 contexts and 900 more in group 0: a copy of it would pass 1024.
  IGroupUTPtr first = document->GetGroupUTPointerValue(0);
  while (first->GetContextQtyValue() < 961) first->AddContextValue();
  ASSERT_TRUE(view->UpdateFirstAndLastContextIndexOfAllGroups(document));
  EXPECT_EQ(copy->GetFirstContextValue(), 961) << "the copy's contexts now follow the 961 of group 0";
  EXPECT_EQ(fresh->GetLastContextValue(), 1022);
  EXPECT_FALSE(view->UpdateFirstAndLastContextIndexOfAllGroups(nullptr));
  EXPECT_FALSE(view->AddGroupToHXTIFF(0));
  ASSERT_EQ(view->messages.size(), 1u);
  EXPECT_NE(std::u16string(static_cast<LPCTSTR>(view->messages[0])).find(u"context limit"), std::u16string::npos);
  ASSERT_EQ(setup->GetGroupUTQtyValue(), 4u);
  EXPECT_EQ(document->GetGroupUTPointerValue(3)->GetContextQtyValue(), 1u);

  while (setup->GetGroupUTQtyValue() < 8) setup->AddGroupUTValue();
  EXPECT_FALSE(view->AddGroupToHXTIFF(1));
  EXPECT_EQ(setup->GetGroupUTQtyValue(), 8u);
  EXPECT_TRUE(fatal.empty());
}

// Before a change loses calibrations the user is asked, naming each calibration of the group the
// change loses; nothing calibrated, or none of the kinds the change loses, asks nothing.
TEST_F(PAMainViewOnHost, LosingACalibrationIsAskedFirst) {
  IGroupUTPtr group = document->GetGroupUTPointerValue(0);
  const std::u16string velocity = u"Velocity calibration of the group 1 will be lost.\n";
  const std::u16string wedge = u"Wedge delay calibration of the group 1 will be lost.\n";
  const std::u16string sensitivity = u"Sensitivity calibration of the group 1 will be lost.\n";
  const std::u16string question = u"Do you want to continue?";
  const struct {
    const char* what;
    bool velocity, wedge, sensitivity;
    unsigned long mask;
    bool answer;
    std::u16string asked;  // empty: no question
    bool result;
  } cases[] = {
      {"nothing calibrated", false, false, false, 0xFFFF, false, u"", true},
      {"the velocity, not lost", true, false, false, 6, false, u"", true},
      {"the velocity lost, refused", true, false, false, 1, false, velocity + question, false},
      {"the velocity lost, accepted", true, false, false, 3, true, velocity + question, true},
      {"all three, all lost", true, true, true, 0xFFFF, false, velocity + wedge + sensitivity + question, false},
      {"the wedge delay and the sensitivity", true, true, true, 6, true, wedge + sensitivity + question, true},
  };
  for (const auto& c : cases) {
    ASSERT_EQ(group->SetIsVelocityCalibrated(c.velocity), S_OK);
    ASSERT_EQ(group->SetIsWedgeDelayCalibrated(c.wedge), S_OK);
    ASSERT_EQ(group->SetIsSensitivityCalibrated(c.sensitivity), S_OK);
    view->asked.clear();
    view->answer = c.answer;
    EXPECT_EQ(view->AskBeforeLostCalibration(0, c.mask), c.result) << c.what;
    EXPECT_EQ(view->asked, c.asked.empty() ? std::vector<std::u16string>{} : std::vector<std::u16string>{c.asked})
        << c.what;
    EXPECT_EQ(group->GetIsVelocityCalibratedValue() != 0, c.velocity) << c.what << ": the question changes nothing";
  }

  // Every group's calibrations in one question.
  ASSERT_EQ(group->SetIsWedgeDelayCalibrated(false), S_OK);
  ASSERT_EQ(group->SetIsSensitivityCalibrated(false), S_OK);
  IGroupUTPtr second = document->GetSetupGroupValue()->AddGroupUTValue();
  ASSERT_EQ(second->SetIsWedgeDelayCalibrated(true), S_OK);
  view->asked.clear();
  view->answer = false;
  EXPECT_FALSE(view->AskBeforeLostAllCalibrationsOnAllGroups());
  EXPECT_EQ(view->asked,
            (std::vector<std::u16string>{velocity + u"Wedge delay calibration of the group 2 will be lost.\n" + question}));
  ASSERT_EQ(group->SetIsVelocityCalibrated(false), S_OK);
  ASSERT_EQ(second->SetIsWedgeDelayCalibrated(false), S_OK);
  view->asked.clear();
  EXPECT_TRUE(view->AskBeforeLostAllCalibrationsOnAllGroups());
  EXPECT_TRUE(view->asked.empty());
}

// A TCG of three points in two contexts reset: every context has one point of gain 0 at time 0,
// which the module places at its earliest time (150 ns) where the law's beam delay does not
// already put it later, and the curve is open to manual edition.
TEST_F(PAMainViewOnHost, AResetTCGIsOnePointOfNoGainInEveryContext) {
  IGroupUTPtr group = document->GetGroupUTPointerValue(0);
  for (ULONG c : {0ul, 30ul}) {
    IVqdUT_TCGPtr tcg = group->GetContextValue(c)->GetTCGGroupValue();
    while (tcg->GetTCGPointQtyValue() < 3) tcg->AddTCGPointValue();
    for (ULONG p = 0; p < 3; ++p) {
      ASSERT_EQ(tcg->GetTCGPointValue(p)->SetTime(1e-6 * (p + 1)), S_OK);
      ASSERT_EQ(tcg->GetTCGPointValue(p)->SetGain(6.0 * (p + 1)), S_OK);
    }
    ASSERT_EQ(tcg->SetActivePointQty(3), S_OK);
  }
  // A law that adds no time before the part (the others' beam delays are above 150 ns).
  ASSERT_EQ(group->GetContextValue(0)->GetBeamGroupValue()->SetDelayInWedge(0), S_OK);
  ASSERT_EQ(group->SetSizingCurveManualEditionAvailable(0), S_OK);
  EXPECT_TRUE(view->ResetTCG(0));
  EXPECT_EQ(group->GetSizingCurveManualEditionAvailableValue(), 1);
  for (ULONG c = 0; c < group->GetContextQtyValue(); ++c) {
    IVqdUT_TCGPtr tcg = group->GetContextValue(c)->GetTCGGroupValue();
    ASSERT_EQ(tcg->GetTCGPointQtyValue(), 1u) << c;
    EXPECT_EQ(tcg->GetActivePointQtyValue(), 1) << c;
    const double delay = group->GetContextValue(c)->GetBeamGroupValue()->GetDelayInWedgeValue();
    EXPECT_NEAR(tcg->GetTCGPointValue(0)->GetTimeValue(), delay < 150e-9 ? 150e-9 : 0.0, 1e-12) << c;
    EXPECT_EQ(tcg->GetTCGPointValue(0)->GetGainValue(), 0.0) << c;
  }
  EXPECT_FALSE(view->ResetTCG(3)) << "no such group";
  EXPECT_TRUE(fatal.empty());
}

// A group reset to the setup's defaults takes the mode of the view that resets it.
TEST_F(PAMainViewOnHost, AResetGroupTakesTheModeOfItsView) {
  IGroupUTPtr group = document->GetGroupUTPointerValue(0);
  ASSERT_EQ(group->SetGroupMode(eGroupMode_ConventionalUltrasound), S_OK);
  EXPECT_TRUE(view->InitGroupUltrasoundMode(group));
  EXPECT_TRUE(view->IsAPhasedArrayGroup(0));
  EXPECT_FALSE(view->InitGroupUltrasoundMode(nullptr));
  CUTMainView conventional;
  EXPECT_TRUE(conventional.InitGroupUltrasoundMode(group));
  EXPECT_TRUE(view->IsAConventionalUltrasoundGroup(0));
}

TEST_F(PAMainViewOnHost, SizingCurveSuspensionsAreCountedScopes) {
  {
    CVQDUTViewClass::CSizingCurveSuspension outer(*view);
    {
      CVQDUTViewClass::CSizingCurveSuspension inner(*view);
      EXPECT_TRUE(view->IsUpdateSizingCurveSuspended());
    }
    EXPECT_TRUE(view->IsUpdateSizingCurveSuspended());
    EXPECT_EQ(view->GetSizingCurveRedrawCount(), 0u);
  }
  EXPECT_FALSE(view->IsUpdateSizingCurveSuspended());
  EXPECT_EQ(view->GetSizingCurveRedrawCount(), 1u) << "the last resume redraws once";
  try {
    CVQDUTViewClass::CSizingCurveSuspension held(*view);
    throw 1;
  } catch (int) {
  }
  EXPECT_FALSE(view->IsUpdateSizingCurveSuspended());
  view->ResumeUpdateSizingCurve();  // one resume too many changes nothing
  EXPECT_FALSE(view->IsUpdateSizingCurveSuspended());
  EXPECT_EQ(view->GetSizingCurveRedrawCount(), 2u);
}

// Nine groups in a file: the view indexes eight at most; 300 contexts in a group: every 16-bit
// context number is kept.
TEST_F(PAMainViewOnHost, NineGroupsAreTrimmedAndThreeHundredContextsKept) {
  ISetupPtr setup = document->GetSetupGroupValue();
  while (setup->GetGroupUTQtyValue() < 9) setup->AddGroupUTValue();
  EXPECT_FALSE(view->IsGroupQuantitySupported(document));
  EXPECT_EQ(view->GetGroupQty(), 8);
  EXPECT_FALSE(view->IsAPhasedArrayGroup(8));
  EXPECT_FALSE(view->IsAConventionalUltrasoundGroup(8));
  EXPECT_EQ(view->GetCurrentContextIndex(8, false), 0);
  EXPECT_EQ(view->GetCalculatorPointer(document, 8), nullptr);
  view->ChangeUltrasoundConverter();
  EXPECT_EQ(view->GetSoundPathFactor(8), 0.0);

  IGroupUTPtr group = document->GetGroupUTPointerValue(0);
  while (group->GetContextQtyValue() < 300) group->AddContextValue();
  EXPECT_TRUE(view->ChangeCurrentContext(0, 299));
  EXPECT_EQ(view->GetCurrentContextIndex(0, true), 299);
  EXPECT_FALSE(view->ChangeCurrentContext(0, 300));
  EXPECT_EQ(view->GetCurrentContextIndex(0, false), 299);
  EXPECT_DOUBLE_EQ(view->GetBeamAndWedgeDelay(0, 299), 0.0);
  EXPECT_TRUE(fatal.empty());
}

TEST_F(PAMainViewOnHost, GenerateLawMakesTheGroupsLawsOrSaysWhyNot) {
  IGroupUTPtr group = document->GetGroupUTPointerValue(0);
  ASSERT_EQ(group->SetGroupMode(eGroupMode_PhasedArray), S_OK);
  ASSERT_EQ(group->SetMaterialVelocity(5920), S_OK);
  ICalculatorPtr calculator = group->GetCalculatorGroupValue();
  ASSERT_EQ(calculator->SetAngleStart(-30), S_OK);
  ASSERT_EQ(calculator->SetAngleStop(30), S_OK);
  EXPECT_TRUE(view->IsAPhasedArrayGroup(0));
  unsigned long aperture = 0, highest = 0;
  ASSERT_TRUE(view->GetMaxElementsQuantities(document, 0, &aperture, &highest));
  EXPECT_EQ(aperture, 128u);
  EXPECT_EQ(highest, 127u);
  EXPECT_TRUE(view->GenerateLaw(document, 0));
  EXPECT_EQ(group->GetContextQtyValue(), 61u);
  EXPECT_TRUE(view->reports.empty());

  ASSERT_EQ(calculator->SetUsedElementQty(200), S_OK);
  EXPECT_FALSE(view->GenerateLaw(document, 0));
  EXPECT_EQ(group->GetContextQtyValue(), 61u);
  ASSERT_EQ(view->reports.size(), 1u);
  EXPECT_NE(std::u16string(static_cast<LPCTSTR>(view->GetLastLawFailure())).find(u"group 1"), std::u16string::npos);
  EXPECT_FALSE(view->GenerateLaw(document, 9));
}

// The probe detection of the instrument posts to the view; the view reads the plugged probe's
// record from the board's 1-Wire memory and applies it to the array group, refuses a corrupt
// one with its status, and forgets the probe when it is pulled out.
class ProbeDetectionOnHost : public PAMainViewOnHost {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(PAMainViewOnHost::SetUp());
    std::ofstream(root.path() + "/Windows/ProbeId.prov") << probeidtest::kKeyLine;
    // The host runs from the fixture's set-up on.
    control = std::make_unique<sim::Control>();
    ASSERT_TRUE(control->Connected()) << control->Error();
    // The detection posts to the application's main window: the main view.
    app.m_pMainWnd = view;
    ASSERT_EQ(document->GetGroupUTPointerValue(0)->SetGroupMode(eGroupMode_PhasedArray), S_OK);
  }
  void TearDown() override {
    if (view && initialised) {
      view->Uninit();
      initialised = false;
    }
    app.m_pMainWnd = nullptr;
    control.reset();
    PAMainViewOnHost::TearDown();
  }

  void Plug(const std::vector<uint8_t>& memory) {
    ASSERT_TRUE(control->Set("onewire.memory", probeidtest::Hex(memory.data(), memory.size()))) << control->Error();
    ASSERT_TRUE(control->Set("onewire.probe", "1")) << control->Error();
  }
  // Pumps the view's messages until `done` holds, twenty seconds of real time at most: the
  // detection works on a thread of its own, and its 1-Wire retries and the digital inputs that
  // share its interrupt wait on the view's clock, which moves 10 ms a turn.
  bool PumpUntil(const std::function<bool()>& done) {
    for (int i = 0; i < 4000; ++i) {
      driver->Advance(10);
      driver->PumpUntilIdle();
      if (done()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
  }
  std::string ProbeModel() {
    const _bstr_t model = document->GetGroupUTPointerValue(0)->GetProbeValue(0)->GetModelNumberValue();
    const char16_t* text = static_cast<const char16_t*>(model);
    return text ? platform::ToUtf8(text) : std::string();
  }

  std::unique_ptr<sim::Control> control;
};

TEST_F(ProbeDetectionOnHost, APluggedProbeSetsTheGroupAndACorruptOneIsRefused) {
  ASSERT_TRUE(view->IsProbeDetectionAvailable());
  EXPECT_FALSE(view->IsProbeDetectionRunning());
  ASSERT_TRUE(view->EnableProbeDetection(true));
  EXPECT_TRUE(view->IsProbeDetectionRunning());
  const std::string before = ProbeModel();
  ASSERT_NE(before, "5L64-A12");

  ASSERT_NO_FATAL_FAILURE(Plug(probeidtest::Memory(probeidtest::Record())));
  ASSERT_TRUE(PumpUntil([&] { return view->GetProbeIdentity().m_byProbeIdentified == 1; }))
      << "status " << view->GetLastProbeIDStatus();
  EXPECT_EQ(view->GetLastProbeIDStatus(), eProbeIDRead);
  EXPECT_EQ(ProbeModel(), "5L64-A12");
  EXPECT_EQ(document->GetGroupUTPointerValue(0)->GetProbeValue(0)->GetElementQtyValue(), 64);

  ASSERT_TRUE(control->Set("onewire.probe", "0")) << control->Error();
  ASSERT_TRUE(PumpUntil([&] { return view->GetProbeIdentity().m_byProbeIdentified == 0; }));
  EXPECT_EQ(view->GetProbeIdentity().m_byProbeWithWedgeIdentified, 0);

  // One byte of the enciphered record changed in the probe's memory: the check sum refuses it
  // and the group keeps the probe it has.
  std::vector<uint8_t> corrupt = probeidtest::Memory(probeidtest::Record());
  corrupt[10] ^= 0x40;
  ASSERT_NO_FATAL_FAILURE(Plug(corrupt));
  ASSERT_TRUE(PumpUntil([&] { return view->GetLastProbeIDStatus() == eProbeIDBadCheckSum; }));
  EXPECT_EQ(view->GetProbeIdentity().m_byProbeIdentified, 0);
  EXPECT_EQ(ProbeModel(), "5L64-A12");

  EXPECT_TRUE(view->EnableProbeDetection(false));
  EXPECT_FALSE(view->IsProbeDetectionRunning());
  EXPECT_EQ(view->GetProbeIdentity().m_byProbeIdentified, 0) << "no detection, no identified probe";
  EXPECT_TRUE(fatal.empty());
}


// A setup of two or three array groups shown in the phased-array view, whichever group is
// current: each group's contexts reach the scans with its own ultrasound converter, so each
// group's ultrasound axis spans its current law's A-scan as true depths in steel (5890 m/s,
// millimetres, half path x cos(angle)); its gate, whose setup times are depths already (the
// module takes them over the law's cosine), sits at the setup's time as a depth; nothing fails.
struct SShownGroups {
  unsigned groups;
  unsigned current;
};

class PAMainViewOfGroupsOnHost : public MainViewOnHost<CPAMainView, Module::PhasedArray>,
                                 public ::testing::WithParamInterface<SShownGroups> {
 protected:
  void DescribeSetup() override {
    ISetupPtr setup = document->GetSetupGroupValue();
    while (setup->GetGroupUTQtyValue() < GetParam().groups) setup->AddGroupUTValue();
    ASSERT_EQ(setup->SetCurrentGroup(static_cast<unsigned char>(GetParam().current)), S_OK);
  }
};

TEST_P(PAMainViewOfGroupsOnHost, EveryGroupIsShownWithItsOwnConverter) {
  const unsigned groups = GetParam().groups;
  ASSERT_EQ(view->GetGroupQty(), groups);
  EXPECT_TRUE(run->engine.IsRunning());
  driver->Advance(300);
  driver->PumpUntilIdle();
  EXPECT_TRUE(fatal.empty()) << platform::ToUtf8(fatal[0]);
  EXPECT_TRUE(view->reports.empty()) << platform::ToUtf8(std::u16string(static_cast<LPCTSTR>(view->reports[0])));
  for (unsigned g = 0; g < groups; ++g) {
    IGroupUTPtr group = document->GetGroupUTPointerValue(g);
    ASSERT_EQ(group->GetContextQtyValue(), 61u) << g;
    ASSERT_EQ(group->GetSoundPathValue(), eTrueDepth) << g;
    IVqdUT_ContextPtr context = group->GetContextValue(group->GetCurrentContextValue());
    const double cosine = std::cos(context->GetBeamGroupValue()->GetRefractedAngleValue() * std::numbers::pi / 180);
    IVqdUT_GatePtr setupGate = context->GetGateValue(1);
    ASSERT_GT(setupGate->GetRangeValue(), 0.0) << g;
    double start = 0, range = 0;
    ASSERT_TRUE(view->GetScanGraphics().GetGateLimits(1, static_cast<uint8_t>(g), start, range)) << g;
    EXPECT_NEAR(start, setupGate->GetStartValue() * 5890.0 / 2 * 1000, 1e-6) << g;
    EXPECT_NEAR(range, setupGate->GetRangeValue() * 5890.0 / 2 * 1000, 1e-6) << g;
    IVqdUT_AscanPtr ascan = context->GetAscanGroupValue();
    CAxis* axis = view->GetScans()->GetAxisPtr(3010);
    ASSERT_TRUE(axis);
    double axisStart = 0, axisRange = 0;
    ASSERT_FALSE(PlotcoreFailed(axis->GetAxisStart(axisStart, static_cast<uint8_t>(g)))) << g;
    ASSERT_FALSE(PlotcoreFailed(axis->GetAxisRange(axisRange, static_cast<uint8_t>(g)))) << g;
    EXPECT_NEAR(axisStart, ascan->GetStartValue() * 5890.0 / 2 * 1000 * cosine, 1e-6) << g;
    EXPECT_NEAR(axisRange, ascan->GetRangeValue() * 5890.0 / 2 * 1000 * cosine, 1e-6) << g;
  }
}

INSTANTIATE_TEST_SUITE_P(TwoAndThree, PAMainViewOfGroupsOnHost,
                         ::testing::Values(SShownGroups{2, 0}, SShownGroups{2, 1}, SShownGroups{3, 2},
                                           SShownGroups{3, 1}));

// Eight array groups of 61 laws each are 488 laws, past the 256 hardware contexts the module
// fires: the view says so before anything is sent, with no fatal error of the module's link.
class PAMainViewOfEightGroupsOnHost : public MainViewOnHost<CPAMainView, Module::PhasedArray> {
 protected:
  void DescribeSetup() override {
    ISetupPtr setup = document->GetSetupGroupValue();
    while (setup->GetGroupUTQtyValue() < 8) setup->AddGroupUTValue();
  }
};

TEST_F(PAMainViewOfEightGroupsOnHost, MoreLawsThanTheModuleFiresAreRefusedBeforeTheyAreSent) {
  ASSERT_EQ(view->GetGroupQty(), 8);
  for (ULONG g = 0; g < 8; ++g) EXPECT_EQ(document->GetGroupUTPointerValue(g)->GetContextQtyValue(), 61u) << g;
  EXPECT_TRUE(fatal.empty()) << platform::ToUtf8(fatal[0]);
  ASSERT_EQ(view->reports.size(), 1u);
  EXPECT_EQ(std::u16string(static_cast<LPCTSTR>(view->reports[0])),
            u"The setup has 488 focal laws; the phased-array module fires 256 at most.");
  EXPECT_FALSE(run->engine.IsRunning());
}

}  // namespace
}  // namespace sonoviewstest
