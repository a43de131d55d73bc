// The UT Settings menu of both main views on the device host: its layout and dispatch, the gain
// typed on the keypad that reaches the module, the document and the acquired echo, the PRF rules,
// the point quantity's rounding and limits, the range's automatic points, and Set 80 %.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <thread>

#include "Application/Acqengine/tests/UTAcquisitionTestSupport.h"
#include "Application/Control/Paramcontrol/CVQDControlList.h"
#include "Application/Foundation/Basekit/CWindowsRegistry.h"
#include "Application/MainApp/View/Sonoviews/tests/KeypadOnHost.h"
#include "Application/MainApp/View/Sonoviews/tests/MainViewOnHost.h"
#include "Platform/Devices/Control.h"

namespace sonoviewstest {
namespace {

std::u16string Caption(CVQDControl* control) {
  return std::u16string(static_cast<LPCTSTR>(control->GetCurrent() ? control->GetCurrent()->GetCaption() : CString()));
}

// A view whose refreshes of the core are counted by group, and whose gate reading can be set.
template <class View>
class CSettingsView : public View {
 public:
  std::vector<unsigned char> gainReadings, gainGraphics;
  int envelopeClears = 0;
  std::vector<unsigned char> filters;
  long gateAmplitude = -1;  // -1: the acquired one

  void UpdateReadingGain(const unsigned char& group) override { gainReadings.push_back(group); }
  void UpdateGDIGainFromHXTIFF(const unsigned char& group) override { gainGraphics.push_back(group); }
  void OnClearEnvelopeClick(const bool&) override { ++envelopeClears; }
  int BPFilter(const unsigned char& filter) override {
    filters.push_back(filter);
    return 0;
  }
  long GetGateAmplitude(const unsigned char& group, const uint16_t& context, const int& gate, int* state) override {
    if (gateAmplitude < 0) return View::GetGateAmplitude(group, context, gate, state);
    if (state) *state = gateAmplitude ? 3 : 0;
    return gateAmplitude;
  }
  unsigned long GetMaximumAScanPointQuantitySupportedByDSP() override { return dspPoints; }
  unsigned long dspPoints = 8192;
  // The warning that the next data file will not fit, kept instead of shown.
  std::vector<UINT> saveMessages;
  void ShowSaveMessage(UINT textId) override { saveMessages.push_back(textId); }
  // The groups whose probe-axis limits and S-scan cursor were recomputed.
  std::vector<unsigned char> cursorRefreshes;
  void UpdateProbeAxisLimitsAndSScanCursor(const unsigned char& group) override {
    cursorRefreshes.push_back(group);
    View::UpdateProbeAxisLimitsAndSScanCursor(group);
  }
};

template <class View, Module kModule>
class SettingsOnHost : public MainViewOnHost<CSettingsView<View>, kModule> {
 protected:
  using Base = MainViewOnHost<CSettingsView<View>, kModule>;

  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(Base::SetUp());
    control = std::make_unique<sim::Control>();
    ASSERT_TRUE(control->Connected()) << control->Error();
    this->view->SetDrvLink(this->link.get());
    this->view->SetUTLimitsSource(this->limits.get());
  }
  void TearDown() override {
    if (this->run) this->run->engine.Stop();
    control.reset();
    Base::TearDown();
  }

  IGroupUTPtr Group() { return this->document->GetGroupUTPointerValue(0); }

  void ShowSubMenu(eSubMenu subMenu, eParam param = eParam_1) {
    this->view->OnHotKey(eMenu_UTSettings, subMenu, param, false);
    this->driver->PumpUntilIdle();
  }

  // The view started the acquisition of its setup: a few cycles of it.
  void Acquire() {
    ASSERT_TRUE(this->run->engine.IsRunning());
    ASSERT_TRUE(acq_test::WaitFor([&] { return this->run->engine.GetAcquisitionQuantity() >= 5; }, 10000));
  }
  // A second group of one context, the view's live group left as it is.
  IGroupUTPtr AddGroup() {
    ISetupPtr setup = this->document->GetSetupGroupValue();
    setup->AddGroupUTValue();
    EXPECT_EQ(setup->GetGroupUTQtyValue(), 2u);
    IGroupUTPtr added = setup->GetGroupUTValue(1);
    // A group of the view's kind with its contexts numbered after the first group's, on the
    // module and in the scans as the view's own group addition leaves it.
    EXPECT_TRUE(this->view->InitGroupUltrasoundMode(added));
    EXPECT_EQ(this->document->UpdateFirstAndLastContextIndexOfAllGroups(this->document), S_OK);
    EXPECT_EQ(this->link->ResetDriverWithAllHXTIFF(), S_OK);
    this->view->UpdateGDIGroupQtyFromHXTIFF();
    EXPECT_EQ(added->GetContextQtyValue(), 1u);
    return added;
  }

  // The largest gate A amplitude over the contexts of the newest cycle the engine stored, 511 full
  // screen, taken after `cycles` more cycles.
  unsigned long GateAAfter(unsigned long cycles) {
    CUTAcquisition& engine = this->run->engine;
    const unsigned long from = engine.GetAcquisitionQuantity();
    EXPECT_TRUE(acq_test::WaitFor([&] { return engine.GetAcquisitionQuantity() >= from + cycles; }, 10000));
    constexpr unsigned long kRecordBytes = 36, kGateAWords = 12;
    unsigned long largest = 0;
    for (unsigned long record = 0; record + kRecordBytes <= engine.GetCScanCycleByteQty(); record += kRecordBytes) {
      DWORD words[3];
      std::memcpy(words, engine.GetLastCScanCycle() + record + kGateAWords, sizeof(words));
      largest = std::max<unsigned long>(largest, words[2] & 0x3FF);
    }
    return largest;
  }

  void Key(const char* name) { ASSERT_NO_FATAL_FAILURE(PressKey(*this->driver, *control, name)); }
  // The digits and the point of a number, each a key, then Enter.
  void TypeNumber(const std::string& number) {
    ASSERT_NO_FATAL_FAILURE(Key("enter"));
    for (char c : number) ASSERT_NO_FATAL_FAILURE(Key(c == '.' ? "point" : std::string(1, c).c_str()));
    ASSERT_NO_FATAL_FAILURE(Key("enter"));
  }

  // From `from` dB, 6 dB more typed: the document and the control hold the typed gain and gate
  // A's echo of the acquired cycles is 6 dB higher.
  void TypedGainGrowsTheEcho(int from) {
    const int typed = from + 6;
    ASSERT_NO_FATAL_FAILURE(Acquire());
    IGroupUTPtr group = Group();
    ShowSubMenu(eSubMenu_1);
    this->view->ChangeGeneralGain(from);
    const unsigned long before = GateAAfter(10);
    ASSERT_GT(before, 30u) << "an echo in gate A, large enough for a tenth of a decibel";
    ASSERT_LT(before, 200u) << "room for 6 dB on screen";
    this->view->GetParamControl(0)->SetFocus();
    this->driver->PumpUntilIdle();
    ASSERT_NO_FATAL_FAILURE(TypeNumber(std::to_string(typed)));
    EXPECT_NEAR(group->GetGainValue(), typed, 0.05) << "the document has the typed gain";
    EXPECT_NEAR(this->view->GetParamControl(0)->GetDoubleValue(), typed, 0.05);
    const unsigned long after = GateAAfter(10);
    EXPECT_NEAR(20 * std::log10(static_cast<double>(after) / before), 6.0, 0.5) << before << " -> " << after;
    EXPECT_TRUE(this->fatal.empty());
  }

  // In the conventional view a MultiGain or MultiGate link takes an offset to every group of the
  // link, a MultiProbe link keeps it on the current group; the array view never propagates it.
  void AnOffsetReachesTheLinkedGroups() {
    IGroupUTPtr second = AddGroup();
    IGroupUTPtr first = Group();
    const struct {
      eGroupLink first, second;
      bool propagated;
    } cases[] = {{eGroupLinkFirstInMultiGroup, eGroupLinkMultiGain, kModule == Module::Conventional},
                 {eGroupLinkFirstInMultiGroup, eGroupLinkMultiGate, kModule == Module::Conventional},
                 {eGroupLinkFirstInMultiGroup, eGroupLinkMultiProbe, false},
                 {eGroupLinkOff, eGroupLinkOff, false}};
    for (const auto& c : cases) {
      ASSERT_EQ(first->SetGroupLink(c.first), S_OK);
      ASSERT_EQ(second->SetGroupLink(c.second), S_OK);
      for (IGroupUTPtr g : {first, second}) {
        ASSERT_EQ(g->SetInterfaceSkewAngle(0), S_OK);
        ASSERT_EQ(g->SetInterfaceScanOffset(0), S_OK);
      }
      ShowSubMenu(eSubMenu_4, eParam_1);
      this->view->GetParamControl(0)->SetValue(12.5);
      this->view->OnMenu4TextChange(CVQDViewClass::kEventAccept);
      double shown = 0, other = 0;
      const auto current = static_cast<unsigned short>(first->GetCurrentContextValue());
      ASSERT_TRUE(this->view->GetBeamScanOffset(0, current, shown));
      ASSERT_TRUE(this->view->GetBeamScanOffset(1, 0, other));
      const double beamAhead = second->GetContextValue(0)->GetBeamGroupValue()->GetPrimaryOffsetValue();
      EXPECT_NEAR(shown, 0.0125, 1e-12) << c.second;
      EXPECT_NEAR(other, c.propagated ? 0.0125 : beamAhead, 1e-12) << c.second;
    }
    EXPECT_TRUE(this->fatal.empty());
  }

  std::unique_ptr<sim::Control> control;
};

using PASettings = SettingsOnHost<CPAMainView, Module::PhasedArray>;
using UTSettings = SettingsOnHost<CUTMainView, Module::Conventional>;

// What each built position of each submenu shows, for an array and a conventional group.
TEST_F(PASettings, EachSubmenuPutsItsControlsInTheirPositions) {
  const struct {
    eSubMenu subMenu;
    std::vector<std::u16string> captions;
  } pages[] = {
      {eSubMenu_1, {u"Gain", u"Start", u"Range", u"Wedge Delay", u"Velocity", u""}},
      {eSubMenu_2, {u"", u"Tx/Rx mode", u"Freq. (MHz)", u"Voltage (V)", u"PW (ns)", u"PRF"}},
      {eSubMenu_3, {u"", u"", u"Rectifier", u"Video Filter", u"Averaging", u"Reject"}},
      {eSubMenu_4, {u"Scan Offset", u"Index Offset", u"Angle (deg.)", u"Skew (deg.)", u"Beam Delay", u"Gain Offset"}},
      {eSubMenu_5, {u"Set 80%", u"Set Ref.", u"dB Ref.", u"Points Qty.", u"Scale Factor", u"Sum Gain"}},
  };
  for (const auto& page : pages) {
    ShowSubMenu(page.subMenu);
    std::vector<std::u16string> captions;
    for (int i = 0; i < CVQDViewClass::kParams; ++i) captions.push_back(Caption(view->GetParamControl(i)));
    EXPECT_EQ(captions, page.captions) << "submenu " << page.subMenu;
  }
  std::vector<std::u16string> subMenus;
  for (int i = 0; i < CVQDViewClass::kSubMenus; ++i) subMenus.push_back(Caption(view->GetSubMenuControl(i)));
  EXPECT_EQ(subMenus, (std::vector<std::u16string>{u"General", u"Pulser", u"Receiver", u"Beam", u"Advanced"}));
  EXPECT_TRUE(fatal.empty());
}

TEST_F(UTSettings, TheAdvancedSubmenuShowsTheAttenuationOutsideThePhasedArrayView) {
  ShowSubMenu(eSubMenu_5);
  EXPECT_EQ(Caption(view->GetParamControl(5)), u"Attenuation");
  EXPECT_TRUE(view->GetParamControl(5)->IsReadOnly()) << "no board with both modules";
}

// The gain control against the reference gain: caption, value and limits.
TEST_F(PASettings, TheGainControlIsRelativeToAnActiveReference) {
  const double maximum = link->GetModuleMaximumGain();
  ASSERT_GT(maximum, 40);
  const double offset = Group()->GetContextValue(0)->GetBeamGroupValue()->GetGainOffsetValue();
  const struct {
    bool active;
    double reference, gain;
    const char16_t* caption;
    double shown, minimum;
  } cases[] = {{true, 12, 30, u"Gain-r", 18, -12}, {false, 12, 30, u"Gain", 30, 0}};
  for (const auto& c : cases) {
    ASSERT_EQ(Group()->SetReferenceGainActive(c.active), S_OK);
    ASSERT_EQ(Group()->SetReferenceGain(c.reference), S_OK);
    ASSERT_EQ(Group()->SetGain(c.gain), S_OK);
    ShowSubMenu(eSubMenu_1);
    CVQDControl* gain = view->GetParamControl(0);
    EXPECT_EQ(Caption(gain), c.caption);
    EXPECT_NEAR(gain->GetDoubleValue(), c.shown, 1e-9);
    EXPECT_NEAR(gain->GetDoubleMinValue(), c.minimum, 1e-9);
    EXPECT_NEAR(gain->GetDoubleMaxValue(), maximum - offset - (c.active ? c.reference : 0), 1e-9);
  }
  // With the reference at 12 dB, 20 entered sends 32 dB.
  ASSERT_EQ(Group()->SetReferenceGainActive(1), S_OK);
  view->ChangeGeneralGain(20);
  EXPECT_NEAR(Group()->GetGainValue(), 32, 0.05);
  EXPECT_NEAR(view->GetGainValue(), 20, 0.05);
  EXPECT_TRUE(fatal.empty());
}

// A gain beyond the module is clipped by the link, and the control shows what was applied.
TEST_F(PASettings, AClippedGainIsWhatTheControlShows) {
  ShowSubMenu(eSubMenu_1);
  const double maximum = link->GetModuleMaximumGain();
  view->ChangeGeneralGain(maximum + 20);
  EXPECT_LE(Group()->GetGainValue(), maximum + 1e-9);
  EXPECT_NEAR(view->GetParamControl(0)->GetDoubleValue(), Group()->GetGainValue(), 0.05);
  EXPECT_TRUE(fatal.empty());
}

// The backwall attenuation of gate B is never deeper than the new gain (the conventional
// module attenuates by 20 dB at most).
TEST_F(UTSettings, TheBackwallAttenuationFollowsALowerGain) {
  const struct {
    double gain, attenuation;
  } cases[] = {{15, 15}, {25, 18}};
  for (const auto& c : cases) {
    view->ChangeGeneralGain(30);
    ASSERT_EQ(link->SetBackwallEchoAttenuationState2Drv(0, 2, true, 0, 1, 18), S_OK);
    ASSERT_NEAR(Group()->GetBackwallEchoAttenuationDBValue(), 18, 0.05) << "the module takes 18 dB";
    view->ChangeGeneralGain(c.gain);
    EXPECT_NEAR(Group()->GetBackwallEchoAttenuationDBValue(), c.attenuation, 0.05) << c.gain;
  }
  EXPECT_TRUE(fatal.empty());
}

// Gain readings and A-scan gains of every group of a MultiGate link are refreshed.
TEST_F(PASettings, AGainChangeRefreshesTheLinkedGroups) {
  ISetupPtr setup = document->GetSetupGroupValue();
  setup->AddGroupUTValue();
  ASSERT_EQ(setup->GetGroupUTQtyValue(), 2u);
  const struct {
    eGroupLink first, second;
    std::vector<unsigned char> refreshed;
  } cases[] = {{eGroupLinkOff, eGroupLinkOff, {0}},
               {eGroupLinkFirstInMultiGroup, eGroupLinkMultiGate, {0, 1}},
               {eGroupLinkFirstInMultiGroup, eGroupLinkMultiGain, {0}}};
  for (const auto& c : cases) {
    ASSERT_EQ(setup->GetGroupUTValue(0)->SetGroupLink(c.first), S_OK);
    ASSERT_EQ(setup->GetGroupUTValue(1)->SetGroupLink(c.second), S_OK);
    view->gainReadings.clear();
    view->gainGraphics.clear();
    view->ChangeGeneralGain(20);
    EXPECT_EQ(view->gainReadings, c.refreshed);
    EXPECT_EQ(view->gainGraphics, c.refreshed);
  }
}

// An Accept clears the envelopes twice: in the change and after it.
TEST_F(PASettings, AnAcceptedGainClearsTheEnvelopesTwice) {
  ShowSubMenu(eSubMenu_1);
  view->GetParamControl(0)->SetValue(21.0);
  const struct {
    unsigned char kind;
    int clears;
  } cases[] = {{0, 1}, {CVQDViewClass::kEventAccept, 2}};
  for (const auto& c : cases) {
    view->envelopeClears = 0;
    view->OnGainTextChange(c.kind, view->GetParamControl(0));
    EXPECT_EQ(view->envelopeClears, c.clears) << int(c.kind);
  }
}

// The main road: the gain typed on the keypad reaches the module, the document and the echo.
TEST_F(PASettings, AGainTypedOnTheKeypadGrowsTheEchoByItsDecibels) { TypedGainGrowsTheEcho(10); }
// The conventional module's receiver takes the gain: the UT view's change changes the echo.
TEST_F(UTSettings, AGainTypedOnTheKeypadGrowsTheEchoByItsDecibels) { TypedGainGrowsTheEcho(20); }

// The scene is a 25 mm steel plate (5.92 mm/us) under the conventional probe: its back wall
// answers 2 x 25 / 5.92 us after the pulse. A range typed in millimetres of depth (the setup's
// 5890 m/s) spreads the A-scan's points over about 2 x range / 5890 m/s, so the wall's point moves
// with the range.
TEST_F(UTSettings, ARangeTypedOnTheKeypadShowsTheBackWallAtItsNewPlace) {
  constexpr double kWallUs = 2 * 25 / 5.92, kSetupVelocity = 5890;
  ASSERT_NO_FATAL_FAILURE(Acquire());
  IVqdUT_AscanPtr ascan = Group()->GetContextValue(0)->GetAscanGroupValue();
  // True depth under a straight beam is the half path.
  ASSERT_EQ(Group()->GetSoundPathValue(), eTrueDepth);
  ASSERT_EQ(Group()->GetContextValue(0)->GetBeamGroupValue()->GetRefractedAngleValue(), 0.0);
  ASSERT_DOUBLE_EQ(Group()->GetMaterialVelocityValue(), kSetupVelocity);
  ASSERT_NEAR(ascan->GetStartValue(), 0, 1e-12);
  ShowSubMenu(eSubMenu_1, eParam_3);
  for (int typed : {30, 60}) {
    SCOPED_TRACE(typed);
    view->GetParamControl(2)->SetFocus();
    driver->PumpUntilIdle();
    ASSERT_NO_FATAL_FAILURE(TypeNumber(std::to_string(typed)));
    // The module digitises at a whole multiple of 10 ns a point: the applied range is within a
    // step of the typed one, and the control shows the applied range.
    const double typedUs = 2 * typed * 1e-3 / kSetupVelocity * 1e6, rangeUs = ascan->GetRangeValue() * 1e6;
    EXPECT_NEAR(rangeUs, typedUs, ascan->GetPointQtyValue() * 0.01);
    EXPECT_NEAR(view->GetParamControl(2)->GetDoubleValue() * 2e-3 / kSetupVelocity * 1e6, rangeUs, 0.01);
    // The newest A-scan acquired after the change: where its largest point lies.
    CUTAcquisition& engine = run->engine;
    const unsigned long from = engine.GetAcquisitionQuantity();
    ASSERT_TRUE(acq_test::WaitFor([&] { return engine.GetAcquisitionQuantity() >= from + 8; }, 10000));
    ASSERT_EQ(engine.Pause(), 1);
    HDATA handle{};
    run->ascans.SetCurrentPosition(engine.GetAcquisitionQuantity() - 1, 0, 0, 0, handle);
    BYTE* samples = nullptr;
    short shift = 0;
    run->ascans.GetAScanRAWData(handle, &samples, &shift);
    const DWORD count = run->ascans.GetDataQuantities(0);
    std::vector<BYTE> points(samples, samples + (samples ? count : 0));
    run->ascans.CloseHDATA(handle);
    ASSERT_EQ(engine.Resume(), 1);
    ASSERT_FALSE(points.empty());
    EXPECT_EQ(count, ascan->GetPointQtyValue()) << "the module acquires the document's points";
    const size_t peak = static_cast<size_t>(std::max_element(points.begin(), points.end()) - points.begin());
    const double pointUs = rangeUs / count;
    EXPECT_NEAR((peak + 0.5) * pointUs, kWallUs, 0.15) << "point " << peak << " of " << count;
    EXPECT_GT(points[peak], 255 * 0.1) << "the back wall stands out";
  }
  EXPECT_TRUE(fatal.empty());
}

// The PRF rules: the maximum, half of what the module applied, a user value and its limits.
TEST_F(PASettings, ThePRFRulesSendWhatTheyName) {
  ASSERT_NO_FATAL_FAILURE(Acquire());
  DWORD lowest = 0, highest = 0;
  ASSERT_TRUE(limits->GetMaximumPRF(lowest, highest));
  IUTPackagePtr package = document->GetUTPackagePointerValue();
  EXPECT_EQ(view->UTPRFSpeedUpdate(0, VqdUT_ACQ_RATE_MODE_MAX), 0);
  const unsigned long maximum = package->GetAcquisitionRateValue();
  ASSERT_GT(maximum, 1u);
  EXPECT_EQ(view->UTPRFSpeedUpdate(0, VqdUT_ACQ_RATE_MODE_MIN), 0);
  EXPECT_EQ(package->GetAcquisitionRateValue(), maximum / 2) << "half of the applied maximum, truncated";
  EXPECT_EQ(package->GetAcquisitionRateModeValue(), VqdUT_ACQ_RATE_MODE_MIN);
  const struct {
    unsigned long typed, sent;
  } users[] = {{0, 1}, {50, 50}, {70000, maximum}, {2147483647, maximum}};
  for (const auto& u : users) {
    EXPECT_EQ(view->UTPRFSpeedUpdate(u.typed, VqdUT_ACQ_RATE_MODE_USER), 1);
    EXPECT_EQ(package->GetAcquisitionRateValue(), u.sent) << u.typed;
  }
  EXPECT_TRUE(fatal.empty());
}

// While a data file is analysed nothing is programmed.
TEST_F(PASettings, ThePRFIsNotProgrammedInAnalysis) {
  IUTPackagePtr package = document->GetUTPackagePointerValue();
  const unsigned short rate = package->GetAcquisitionRateValue();
  const VqdUT_enumAcqRateMode mode = package->GetAcquisitionRateModeValue();
  ASSERT_NE(rate, 123);
  run->engine.SetAnalysisMode(true);
  EXPECT_EQ(view->UTPRFSpeedUpdate(123, VqdUT_ACQ_RATE_MODE_USER), 0);
  EXPECT_EQ(package->GetAcquisitionRateValue(), rate);
  EXPECT_EQ(package->GetAcquisitionRateModeValue(), mode);
  run->engine.SetAnalysisMode(false);
}

TEST(PointQuantity, RoundsUpToAMultipleOfFour) {
  const struct {
    double points;
    unsigned long rounded;
  } cases[] = {{320.0, 320}, {321.0, 324}, {320.0000000001, 320}, {2000.0, 2000}, {1.0, 4}, {322.5, 324}};
  for (const auto& c : cases)
    EXPECT_EQ(CVQDUTViewClass2::RoundUpPointQtyToPointMultiple(c.points), c.rounded) << c.points;
}

// A point quantity chosen on the Advanced submenu reaches the document and the module, and the
// acquisition goes on with A-scans of that size.
TEST_F(PASettings, APointQuantityChangeIsAcquired) {
  ASSERT_NO_FATAL_FAILURE(Acquire());
  CUTAcquisition& engine = run->engine;
  IGroupUTPtr group = Group();
  const unsigned long contexts = group->GetContextQtyValue();
  const unsigned long before = group->GetContextValue(0)->GetAscanGroupValue()->GetPointQtyValue();
  const unsigned long bytesBefore = engine.GetAScanCycleByteQty();
  ASSERT_EQ(before, 320u);
  view->ChangeAScanPointQty(0, ePointQtyMode640, 640, true, true);
  for (unsigned long c = 0; c < contexts; ++c) {
    IVqdUT_AscanPtr ascan = group->GetContextValue(c)->GetAscanGroupValue();
    EXPECT_EQ(ascan->GetPointQtyValue(), 640u) << c;
    EXPECT_EQ(ascan->GetPointQtyModeValue(), ePointQtyMode640) << c;
  }
  EXPECT_TRUE(engine.IsRunning());
  const unsigned long from = engine.GetAcquisitionQuantity();
  EXPECT_TRUE(acq_test::WaitFor([&] { return engine.GetAcquisitionQuantity() >= from + 5; }, 10000));
  EXPECT_EQ(engine.GetAScanCycleByteQty(), bytesBefore * 2) << "twice the points in every A-scan";
  EXPECT_TRUE(fatal.empty());
}

// The points-quantity maximum shares the DSP's points among the group's contexts.
TEST_F(PASettings, ThePointQuantityMaximumSharesTheDSPsPoints) {
  IGroupUTPtr group = AddGroup();
  const struct {
    unsigned long contexts, maximum;
  } cases[] = {{1, 8192}, {3, 2728}, {4, 2048}};
  for (const auto& c : cases) {
    while (group->GetContextQtyValue() < c.contexts) group->AddContextValue();
    EXPECT_EQ(view->GetMaximumPointQty(1), c.maximum) << c.contexts;
  }
}

// In automatic mode the range chooses the point quantity, compressed to 640 at most; in TOFD the
// range is the point quantity at 10 ns a point, 8192 at most.
TEST_F(PASettings, TheRangeChoosesThePointQuantity) {
  IGroupUTPtr group = AddGroup();
  IVqdUT_AscanPtr ascan = group->GetContextValue(0)->GetAscanGroupValue();
  ASSERT_EQ(group->SetSoundPath(eTime), S_OK);
  view->ChangeUltrasoundConverter();
  ASSERT_EQ(ascan->SetStart(0), S_OK);
  ASSERT_EQ(ascan->SetPointQtyMode(ePointQtyModeAuto), S_OK);
  EXPECT_FALSE(view->UTRangeSetup(1, CVQDViewClass::kEventAccept, 20));
  EXPECT_EQ(ascan->GetPointQtyValue(), 500u) << "2000 raw points by the divisor 4";
  EXPECT_NEAR(ascan->GetRangeValue(), 20e-6, 1e-9);
  ASSERT_EQ(group->SetProbeMode(VqdUTReceiver_MODE_TOFD), S_OK);
  view->UTRangeSetup(1, CVQDViewClass::kEventAccept, 100);
  EXPECT_EQ(ascan->GetPointQtyValue(), 8192u);
  EXPECT_NEAR(ascan->GetRangeValue(), 81.92e-6, 1e-9);
  EXPECT_TRUE(fatal.empty());
}

// A delay event writes nothing; a change writes the start but refreshes no axis.
TEST_F(PASettings, OnlyChangesAndAcceptsMoveTheStart) {
  IVqdUT_AscanPtr ascan = Group()->GetContextValue(0)->GetAscanGroupValue();
  const double factor = view->GetUSoundAxisFactor(0);
  const double before = ascan->GetStartValue();
  EXPECT_EQ(view->ChangeAScanStart(1, before * factor + 1), 0);
  EXPECT_DOUBLE_EQ(ascan->GetStartValue(), before);
  view->ChangeAScanStart(0, before * factor + 1);
  EXPECT_NEAR(ascan->GetStartValue(), before + 1 / factor, 10e-9) << "within the module's sample";
  EXPECT_TRUE(view->IsStartChangePending());
  view->ChangeAScanStart(CVQDViewClass::kEventAccept, before * factor + 1);
  EXPECT_FALSE(view->IsStartChangePending());
  EXPECT_TRUE(fatal.empty());
}

// Set 80 %: the gain moves by 20 log10 (80 / amplitude).
TEST_F(PASettings, SetEightyPercentMovesTheGainByTheDecibelsToEighty) {
  ASSERT_NO_FATAL_FAILURE(Acquire());
  const struct {
    long amplitude;  // hundredths of a percent
    double change;
  } cases[] = {{4000, 20 * std::log10(2.0)}, {10000, 20 * std::log10(0.8)}, {0, 0}};
  for (const auto& c : cases) {
    view->ChangeGeneralGain(20);
    const double before = Group()->GetGainValue();
    view->gateAmplitude = c.amplitude;
    view->SetAmplGateATo80(CVQDUTViewClass2::eAScanToUse_Acquired);
    EXPECT_NEAR(Group()->GetGainValue() - before, c.change, 0.05) << c.amplitude;
  }
  EXPECT_TRUE(fatal.empty());
}

// Set Ref.: the reference is the present gain, and each context keeps its gate amplitudes.
TEST_F(PASettings, SetReferenceKeepsThePresentGainAndTheGateAmplitudes) {
  view->ChangeGeneralGain(24);
  view->gateAmplitude = 4000;
  view->OnSetReferenceClick(CVQDUTViewClass2::eAScanToUse_Acquired, false);
  EXPECT_NEAR(Group()->GetReferenceGainValue(), Group()->GetGainValue(), 1e-9);
  EXPECT_NEAR(Group()->GetContextValue(0)->GetReferenceAmplitudeGateAValue(), 40, 1e-9);
  ASSERT_EQ(Group()->SetReferenceGainActive(1), S_OK);
  EXPECT_NEAR(view->GetGainValue(), 0, 1e-9) << "the displayed gain is relative to the reference";
  view->gateAmplitude = 0;
  view->OnSetReferenceClick(CVQDUTViewClass2::eAScanToUse_Acquired, false);
  EXPECT_EQ(Group()->GetContextValue(0)->GetReferenceAmplitudeGateAValue(), 0) << "no data stores 0";
}


TEST(ProbeFrequency, TheListIndexOfAFrequency) {
  const struct {
    double hertz;
    bool listed;
    unsigned char index;
  } cases[] = {{1e6, true, 0},      {2.25e6, true, 3},   {2.3e6, true, 3},  {2.2e6, false, 13}, {3.5e6, true, 4},
               {7.5e6, true, 7},    {20e6, true, 11},    {19.94e6, false, 13}, {0, false, 13}};
  for (const auto& c : cases) {
    unsigned char index = 0;
    EXPECT_EQ(CVQDUTViewClass2::ConvertFrequency_Hz2DisplayIndex(c.hertz, index), c.listed) << c.hertz;
    EXPECT_EQ(index, c.index) << c.hertz;
  }
}

// 2.3 MHz shows as 2.25 MHz; 2.2 MHz as the user's item with its value.
TEST_F(PASettings, TheFrequencyControlShowsTheListedOrTheUserFrequency) {
  const struct {
    double hertz;
    unsigned char item;
    double shown;
  } cases[] = {{2.3e6, 3, 2.25}, {2.2e6, 12, 2.2}, {5e6, 6, 5}};
  for (const auto& c : cases) {
    ASSERT_EQ(Group()->GetProbeValue(0)->SetFrequency(c.hertz), S_OK);
    ShowSubMenu(eSubMenu_2);
    CVQDControl* frequency = view->GetParamControl(2);
    EXPECT_EQ(frequency->GetListSelection(), c.item) << c.hertz;
    EXPECT_NEAR(frequency->GetDoubleValue(c.item), c.shown, 1e-6) << c.hertz;
  }
  EXPECT_EQ(view->ConvertFrequency_DisplayIndex2Hz(12), 0.0) << "the user's item has no listed frequency";
  EXPECT_EQ(fatal.size(), 1u);
}

// The module's voltages by their driver indexes, the group's selected.
TEST_F(UTSettings, TheVoltageListIsTheModules) {
  CDWordValues volts, indexes;
  ASSERT_TRUE(limits->GetVoltages(volts));
  ASSERT_TRUE(limits->GetDriverVoltageIndexes(indexes));
  ASSERT_GT(volts.GetSize(), 0);
  ShowSubMenu(eSubMenu_2);
  CVQDControl* voltage = view->GetParamControl(3);
  ASSERT_EQ(voltage->GetListItemQuantity(), volts.GetSize());
  for (INT_PTR i = 0; i < volts.GetSize(); ++i) {
    EXPECT_EQ(voltage->GetListItemData(static_cast<unsigned char>(i)), volts[i]);
    EXPECT_EQ(view->ConvertIHMVoltageIndexToDriverVoltageIndex(static_cast<unsigned char>(i)), indexes[i]);
  }
  EXPECT_EQ(view->ConvertIHMVoltageIndexToDriverVoltageIndex(200), indexes[indexes.GetSize() - 1]) << "past the list";
  EXPECT_EQ(voltage->GetListItemData(voltage->GetListSelection()), static_cast<unsigned long>(Group()->GetVoltageValue()));
  EXPECT_TRUE(fatal.empty());
}

// The automatic pulse width is half a period of the probe: 100 ns at 5 MHz.
TEST_F(PASettings, TheAutomaticPulseWidthIsHalfAPeriod) {
  ASSERT_EQ(Group()->GetProbeValue(0)->SetFrequency(5e6), S_OK);
  view->SetPulseWidthToAuto(0);
  EXPECT_NE(Group()->GetIsPulseWidthAutoEnableValue(), 0);
  EXPECT_NEAR(Group()->GetPulseWidthValue(), 100e-9, 1e-12);
  view->SetUserPulseWidth(CVQDViewClass::kEventAccept, 0, 150e-9);
  EXPECT_EQ(Group()->GetIsPulseWidthAutoEnableValue(), 0);
  EXPECT_NEAR(Group()->GetPulseWidthValue(), 150e-9, 1e-12);
  EXPECT_TRUE(fatal.empty());
}

// The rectifier shows the context's rectification; RF makes the video filter read-only.
TEST_F(PASettings, RFMakesTheVideoFilterReadOnly) {
  IVqdUT_ContextPtr context = Group()->GetContextValue(0);
  const struct {
    long smoothing;
    Data_enumRectification rectification;
    bool filterReadOnly;
  } cases[] = {{1, Rectif_BIPOL, false}, {0, Rectif_UNIPOS, false}, {0, Rectif_NONE, true}};
  for (const auto& c : cases) {
    ASSERT_EQ(context->SetSmoothState(c.smoothing), S_OK);
    ASSERT_EQ(context->SetRectificationState(static_cast<unsigned char>(c.rectification)), S_OK);
    ShowSubMenu(eSubMenu_3);
    EXPECT_EQ(view->GetParamControl(2)->GetListSelection(), c.rectification);
    EXPECT_EQ(view->GetParamControl(3)->GetToggleValue(), c.smoothing != 0);
    EXPECT_EQ(view->GetParamControl(3)->IsReadOnly() != 0, c.filterReadOnly) << int(c.rectification);
  }
}

// A new rectification: what was stored goes (it was detected the old way), the gates detect the
// new way and the scans draw the data as they now are.
TEST_F(UTSettings, ANewRectificationClearsTheStorageAndRedrawsTheScans) {
  IVqdUT_ContextPtr context = Group()->GetContextValue(0);
  CUTAcquisition& engine = run->engine;
  const struct {
    Data_enumRectification rectification;
    VqdUTGate_enumThresholdType threshold;
    bool rectified;
  } cases[] = {{Rectif_NONE, VqdUTGate_THRESHOLD_TYPE_ABS, false}, {Rectif_BIPOL, VqdUTGate_THRESHOLD_TYPE_POS, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.rectification);
    ASSERT_NE(context->GetRectificationStateValue(), c.rectification);
    ASSERT_TRUE(acq_test::WaitFor([&] { return engine.GetAcquisitionQuantity() >= 40; }, 10000));
    ShowSubMenu(eSubMenu_3, eParam_3);
    view->GetParamControl(2)->SetListSelection(static_cast<unsigned char>(c.rectification));
    view->OnMenu4SelectionChange(CVQDViewClass::kEventAccept);
    EXPECT_LT(engine.GetAcquisitionQuantity(), 40u) << "the storage was cleared";
    EXPECT_EQ(context->GetRectificationStateValue(), c.rectification);
    for (unsigned long gate = 0; gate < 3; ++gate)
      EXPECT_EQ(context->GetGateValue(gate)->GetThresholdTypeValue(), c.threshold) << gate;
    EXPECT_EQ(view->GetScanGraphics().IsDataRectified(0), c.rectified);
  }
  EXPECT_TRUE(fatal.empty());
}

// The reject level reaches the module on every event of its control, not only on Accept.
TEST_F(PASettings, TheRejectLevelIsSentOnEveryEvent) {
  ShowSubMenu(eSubMenu_3, eParam_6);
  CVQDControl* reject = view->GetParamControl(5);
  EXPECT_EQ(Caption(reject), u"Reject");
  reject->SetValue(30ul);
  view->OnMenu4TextChange(0);
  EXPECT_EQ(document->GetUTPackagePointerValue()->GetRejectLevelValue(), 30);
  EXPECT_TRUE(fatal.empty());
}


// A negative wedge delay is 0; a Delay event programs nothing; a Change programs the module.
TEST_F(PASettings, TheWedgeDelayOfAnArrayGroup) {
  IGroupUTPtr group = Group();
  const struct {
    unsigned char kind;
    double microseconds, stored;
  } cases[] = {{0, 3.0, 3e-6}, {1, 5.0, 3e-6}, {CVQDViewClass::kEventAccept, -0.5, 0}, {CVQDViewClass::kEventAccept, 1.5, 1.5e-6}};
  for (const auto& c : cases) {
    view->ChangeWedgeDelay(c.kind, c.microseconds);
    EXPECT_NEAR(group->GetWedgeDelayValue(), c.stored, 1e-12) << int(c.kind) << " " << c.microseconds;
  }
  ShowSubMenu(eSubMenu_1);
  EXPECT_NEAR(view->GetParamControl(3)->GetDoubleValue(), 1.5, 1e-6);
  EXPECT_TRUE(fatal.empty());
}

// On a conventional group the "Wedge Delay" is the beam's delay in wedge.
TEST_F(UTSettings, TheWedgeDelayOfAConventionalGroupIsTheBeamDelay) {
  IVqdUT_BeamPtr beam = Group()->GetContextValue(0)->GetBeamGroupValue();
  view->ChangeWedgeDelay(CVQDViewClass::kEventAccept, 2.0);
  EXPECT_NEAR(beam->GetDelayInWedgeValue(), 2e-6, 1e-12);
  ShowSubMenu(eSubMenu_1);
  EXPECT_EQ(Caption(view->GetParamControl(3)), u"Wedge Delay");
  EXPECT_NEAR(view->GetParamControl(3)->GetDoubleValue(), 2.0, 1e-6);
  view->ChangeWedgeDelay(CVQDViewClass::kEventAccept, -1.0);
  EXPECT_EQ(beam->GetDelayInWedgeValue(), 0.0) << "a negative delay is stored as 0";
  EXPECT_TRUE(fatal.empty());
}

// A delay difference moves the A-scan start and the gates back by it; a TOFD group keeps its
// gates.
TEST_F(PASettings, ADelayDifferenceMovesTheStartAndTheGates) {
  IGroupUTPtr group = Group();
  IVqdUT_ContextPtr context = group->GetContextValue(0);
  ASSERT_EQ(group->SetApplyGateParametersByContext(0), S_OK);
  const double delta = 2e-6;
  for (VqdUTReceiver_enumMode mode : {VqdUTReceiver_MODE_PE, VqdUTReceiver_MODE_TOFD}) {
    ASSERT_EQ(group->SetProbeMode(mode), S_OK);
    view->ChangeAScanStart(CVQDViewClass::kEventAccept, 5e-6 * view->GetUSoundAxisFactor(0), 0, 0, true, false);
    const double start = context->GetAscanGroupValue()->GetStartValue();
    const double gateA = context->GetGateValue(1)->GetStartValue();
    view->UpdateDisplayWithTheNewBeamDelays(delta, 0, 0);
    EXPECT_NEAR(context->GetAscanGroupValue()->GetStartValue(), start - delta, 10e-9) << mode;
    const double expected = mode == VqdUTReceiver_MODE_TOFD ? gateA : gateA - delta;
    EXPECT_NEAR(context->GetGateValue(1)->GetStartValue(), expected, 10e-9) << mode;
  }
}

// Up to eight channels the control is a list of their numbers; past eight an edit from 1 to the
// count, its unit saying so (the control shows a unit in brackets).
TEST_F(UTSettings, TheChannelControlIsAListUpToEightChannels) {
  ShowSubMenu(eSubMenu_2);
  CVQDControl* control = view->GetParamControl(0);
  const struct {
    unsigned long channels;
    eType type;
    std::u16string caption, unit;
  } cases[] = {{8, eType_List, u"Pulser:", u""}, {9, eType_Edit, u"Pulser:", u"(1 to 9)"}, {16, eType_Edit, u"Pulser:", u"(1 to 16)"}};
  for (const auto& c : cases) {
    view->SetPulserReceiverControl(control, u"Pulser", c.channels, 10258);
    EXPECT_EQ(control->GetType(), c.type) << c.channels;
    EXPECT_EQ(Caption(control), c.caption);
    if (c.type == eType_List) {
      ASSERT_EQ(control->GetListItemQuantity(), c.channels);
      for (unsigned char i = 0; i < c.channels; ++i)
        EXPECT_EQ(control->GetStringValue(i), CString(platform::FromUtf8(std::to_string(i + 1)).c_str()));
    } else {
      EXPECT_EQ(control->GetULongMinValue(), 1u);
      EXPECT_EQ(control->GetULongMaxValue(), c.channels);
      EXPECT_EQ(std::u16string(static_cast<LPCTSTR>(control->GetCurrent()->GetUnitText())), c.unit);
    }
  }
}

// The module's conventional channels are the lists of the Pulser and Receiver submenus; in
// pulse-echo the receiver follows the pulser, in pitch-catch the pulser's channel is locked on
// the receiver list and the receiver moves off it, to the next channel.
TEST_F(UTSettings, TheChannelListsAreTheModulesAndPulseEchoListensWhereItFires) {
  DWORD pulsers = 0, receivers = 0;
  ASSERT_TRUE(limits->GetChannelCounts(pulsers, receivers));
  ASSERT_GE(receivers, 2u) << "a channel to move to";
  IGroupUTPtr group = Group();
  IVqdUT_ContextPtr context = group->GetContextValue(0);
  ASSERT_EQ(group->GetProbeModeValue(), VqdUTReceiver_MODE_PE);
  ShowSubMenu(eSubMenu_2);
  EXPECT_EQ(Caption(view->GetParamControl(0)), u"Pulser:");
  EXPECT_EQ(view->GetParamControl(0)->GetListItemQuantity(), pulsers);
  EXPECT_EQ(Caption(view->GetParamControl(1)), u"Tx/Rx mode");
  EXPECT_EQ(view->GetParamControl(1)->GetListItemQuantity(), 4u) << "PC, PE, TT and TOFD";
  EXPECT_EQ(view->GetParamControl(1)->GetListSelection(), VqdUTReceiver_MODE_PE);
  ShowSubMenu(eSubMenu_3);
  CVQDControl* receiver = view->GetParamControl(0);
  EXPECT_EQ(Caption(receiver), u"Receiver:");
  EXPECT_EQ(receiver->GetListItemQuantity(), receivers);
  EXPECT_TRUE(receiver->IsReadOnly()) << "in pulse-echo the receiver follows the pulser";

  const unsigned char pulser = context->GetProbePulserValue();
  ASSERT_EQ(context->GetProbeReceiverValue(), pulser);
  EXPECT_EQ(view->SetProbeMode(VqdUTReceiver_MODE_PC, 0), 0) << "the module takes pitch-catch";
  EXPECT_EQ(group->GetProbeModeValue(), VqdUTReceiver_MODE_PC);
  EXPECT_EQ(context->GetProbeReceiverValue(), (pulser + 1) % receivers) << "the next channel listens";
  ShowSubMenu(eSubMenu_3);
  EXPECT_TRUE(receiver->GetControlList()->IsListItemLocked(pulser));
  EXPECT_FALSE(receiver->GetControlList()->IsListItemLocked(static_cast<unsigned char>((pulser + 1) % receivers)));
  // Back to pulse-echo from the list: the receiver is the pulser again.
  ShowSubMenu(eSubMenu_2, eParam_2);
  view->GetParamControl(1)->SetListSelection(VqdUTReceiver_MODE_PE);
  view->OnMenu4SelectionChange(CVQDViewClass::kEventAccept);
  EXPECT_EQ(group->GetProbeModeValue(), VqdUTReceiver_MODE_PE);
  EXPECT_EQ(context->GetProbeReceiverValue(), pulser);
  EXPECT_TRUE(fatal.empty());
}

// Through-transmission measures the full path; leaving it the half path again.
TEST_F(UTSettings, ThroughTransmissionMeasuresTheFullPath) {
  IGroupUTPtr group = Group();
  const struct {
    VqdUTReceiver_enumMode mode;
    ePathID before, after;
  } cases[] = {{VqdUTReceiver_MODE_TT, eTrueDepth, eFullPath},
               {VqdUTReceiver_MODE_PC, eFullPath, eHalfPath},
               {VqdUTReceiver_MODE_TT, eHalfPath, eFullPath},
               {VqdUTReceiver_MODE_PE, eTime, eTime}};
  for (const auto& c : cases) {
    ASSERT_EQ(group->SetSoundPath(c.before), S_OK);
    view->SetProbeMode(c.mode, 0);
    EXPECT_EQ(group->GetProbeModeValue(), c.mode);
    EXPECT_EQ(group->GetSoundPathValue(), c.after) << c.mode;
  }
  EXPECT_TRUE(fatal.empty());
}

// A group switched to TOFD: time axis, RF, a parallel or across skew (the user told when it
// changed), the range in points of 10 ns up to 8192; leaving TOFD takes 320 points again.
TEST_F(UTSettings, ATOFDGroupTakesItsTimeAxisSkewAndPoints) {
  IGroupUTPtr group = Group();
  IVqdUT_ContextPtr context = group->GetContextValue(0);
  IVqdUT_AscanPtr ascan = context->GetAscanGroupValue();
  const struct {
    double skew, tofdSkew;
    bool told;
    double rangeUs;
    unsigned long points;
  } cases[] = {{90, 270, true, 50, 5000}, {180, 180, false, 100, 8192}, {0, 180, true, 20, 2000}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.skew);
    ASSERT_EQ(group->SetInterfaceSkewAngle(c.skew), S_OK);
    ASSERT_EQ(context->SetRectificationState(Rectif_BIPOL), S_OK);
    ASSERT_EQ(ascan->SetRange(c.rangeUs * 1e-6), S_OK);
    view->messages.clear();
    view->SetProbeMode(VqdUTReceiver_MODE_TOFD, 0);
    EXPECT_EQ(group->GetProbeModeValue(), VqdUTReceiver_MODE_TOFD);
    EXPECT_EQ(group->GetSoundPathValue(), eTime);
    EXPECT_EQ(context->GetRectificationStateValue(), Rectif_NONE);
    EXPECT_NEAR(group->GetInterfaceSkewAngleValue(), c.tofdSkew, 1e-9);
    EXPECT_EQ(view->messages.size(), c.told ? 1u : 0u);
    if (c.told && !view->messages.empty()) {
      EXPECT_EQ(view->messages[0], CString(u"Skew of group 1 has changed.\nTOFD only supports parallel and nonparallel scans."));
    }
    EXPECT_EQ(ascan->GetPointQtyValue(), c.points);
    EXPECT_NEAR(ascan->GetRangeValue(), std::min(c.rangeUs, 81.92) * 1e-6, 1e-9);
    view->SetProbeMode(VqdUTReceiver_MODE_PE, 0);
    EXPECT_EQ(ascan->GetPointQtyValue(), 320u) << "out of TOFD";
  }
  EXPECT_TRUE(fatal.empty());
}

// An array group offers no TOFD and never through-transmission.
TEST_F(PASettings, AnArrayGroupOffersNoTOFDAndLocksTT) {
  ShowSubMenu(eSubMenu_2);
  CVQDControl* mode = view->GetParamControl(1);
  ASSERT_EQ(mode->GetListItemQuantity(), 3u);
  EXPECT_TRUE(mode->GetControlList()->IsListItemLocked(VqdUTReceiver_MODE_TT));
  EXPECT_FALSE(mode->GetControlList()->IsListItemLocked(VqdUTReceiver_MODE_PE));
  EXPECT_EQ(Caption(view->GetParamControl(0)), u"") << "no conventional channel on this module";
}

// The conventional group's wave types are the material's (steel: 5890 and 3240 m/s); choosing
// one takes its velocity, and the depth axis follows it (half the velocity a second, in mm).
TEST_F(UTSettings, AWaveTypeTakesTheMaterialsVelocity) {
  IGroupUTPtr group = Group();
  ShowSubMenu(eSubMenu_1, eParam_5);
  CVQDControl* wave = view->GetParamControl(4);
  ASSERT_TRUE(fatal.empty()) << platform::ToUtf8(fatal[0]);
  EXPECT_EQ(Caption(wave), u"Wave Type");
  ASSERT_EQ(wave->GetListItemQuantity(), 2u) << "LW and SW while the wave is listed";
  EXPECT_EQ(wave->GetStringValue(0), CString(u"LW"));
  EXPECT_EQ(wave->GetListSelection(), WAVE_TYPE_L);
  EXPECT_EQ(Caption(view->GetParamControl(5)), u"Velocity");
  EXPECT_NEAR(view->GetParamControl(5)->GetDoubleValue(), 5890, 0.05);
  const struct {
    enumWaveType wave;
    double velocity;
  } cases[] = {{WAVE_TYPE_S, 3240}, {WAVE_TYPE_L, 5890}};
  for (const auto& c : cases) {
    wave->SetListSelection(static_cast<unsigned char>(c.wave));
    view->OnMenu4SelectionChange(CVQDViewClass::kEventAccept);
    EXPECT_EQ(group->GetWaveTypeValue(), c.wave);
    EXPECT_DOUBLE_EQ(group->GetMaterialVelocityValue(), c.velocity);
    EXPECT_NEAR(view->GetParamControl(5)->GetDoubleValue(), c.velocity, 0.05);
    EXPECT_NEAR(view->GetUSoundAxisFactor(0), c.velocity * 1000 / 2, 1e-6) << "mm of depth a second";
  }
  EXPECT_TRUE(fatal.empty());
}

// A typed velocity is the user's wave: the list gets a third item with it; typing it again asks
// nothing and changes nothing; a refused question while the velocity is calibrated changes
// nothing either.
TEST_F(UTSettings, ATypedVelocityIsTheUsersWave) {
  IGroupUTPtr group = Group();
  ShowSubMenu(eSubMenu_1, eParam_6);
  CVQDControl* velocity = view->GetParamControl(5);
  velocity->SetValue(6000.0);
  view->OnMenu4TextChange(CVQDViewClass::kEventAccept);
  EXPECT_EQ(group->GetWaveTypeValue(), WAVE_TYPE_USER_DEFINED);
  EXPECT_DOUBLE_EQ(group->GetMaterialVelocityValue(), 6000);
  ASSERT_EQ(view->GetParamControl(4)->GetListItemQuantity(), 3u);
  EXPECT_EQ(view->GetParamControl(4)->GetStringValue(2), CString(u"6000.0 m/s"));
  EXPECT_EQ(view->GetParamControl(4)->GetListSelection(), WAVE_TYPE_USER_DEFINED);

  ASSERT_EQ(group->SetIsVelocityCalibrated(1), S_OK);
  view->asked.clear();
  view->GetParamControl(5)->SetValue(6000.0);
  view->OnMenu4TextChange(CVQDViewClass::kEventAccept);
  EXPECT_TRUE(view->asked.empty()) << "the velocity it has";
  view->answer = false;
  view->GetParamControl(5)->SetValue(6100.0);
  view->OnMenu4TextChange(CVQDViewClass::kEventAccept);
  EXPECT_FALSE(view->asked.empty());
  EXPECT_DOUBLE_EQ(group->GetMaterialVelocityValue(), 6000) << "refused";
  EXPECT_TRUE(fatal.empty());
}

// The instrument set to inches before the view starts.
class UTSettingsInInches : public UTSettings {
 protected:
  void DescribeSetup() override {
    CWindowsRegistry registry;
    ASSERT_TRUE(registry.Write(HKEY_LOCAL_MACHINE, u"SOFTWARE\\KestrixNDT\\Tessivor\\System", u"Unit", DWORD{1}));
  }
};

// In inches the velocity is in in/us with four decimals: 5890 m/s is 0.2319 in/us.
TEST_F(UTSettingsInInches, TheVelocityInInches) {
  ASSERT_TRUE(view->IsInchDisplay());
  ShowSubMenu(eSubMenu_1, eParam_6);
  CVQDControl* velocity = view->GetParamControl(5);
  EXPECT_EQ(velocity->GetDecimalQty(), 4);
  EXPECT_NEAR(velocity->GetDoubleValue(), 5890 / 25400.0, 1e-4);
  velocity->SetValue(0.25);
  view->OnMenu4TextChange(CVQDViewClass::kEventAccept);
  // The instrument's inch is 1 / 39.37 m, a hair longer than 25.4 mm.
  EXPECT_NEAR(Group()->GetMaterialVelocityValue(), 0.25 * 25400, 0.05);
  EXPECT_TRUE(fatal.empty());
}

// The band-pass list's positions name the filter numbers.
TEST_F(UTSettings, TheFilterListPositionsNameTheFilterNumbers) {
  ShowSubMenu(eSubMenu_3, eParam_2);
  CVQDControl* list = view->GetParamControl(1);
  list->SetControl(u"Filter,2,0,None,Auto,1,1.5,2,2.25,4,5,7.5,10,12,15,20,HR,HR 10", VQD_NO_HELP_ID);
  const unsigned char expected[] = {0, 1, 2, 3, 13, 4, 14, 5, 6, 7, 8, 9, 10, 11, 12};
  for (unsigned char position = 0; position < sizeof(expected); ++position) {
    list->SetListSelection(position);
    view->filters.clear();
    view->OnMenu4SelectionChange(CVQDViewClass::kEventAccept);
    EXPECT_EQ(view->filters, std::vector<unsigned char>{expected[position]}) << int(position);
  }
  view->filters.clear();
  view->OnMenu4SelectionChange(0);
  EXPECT_TRUE(view->filters.empty()) << "only an accept applies a filter";
}

TEST_F(UTSettings, AnOffsetReachesTheGroupsOfAMultiGainOrMultiGateLink) { AnOffsetReachesTheLinkedGroups(); }
TEST_F(PASettings, TheArrayViewKeepsAnOffsetOnItsGroup) { AnOffsetReachesTheLinkedGroups(); }

// The beam leaves the part where the probe sits plus the beam's own offset turned by the skew: a
// probe at (100, 200) mm turned 90 degrees puts a beam 10 mm ahead of it at (100, 210) mm. A typed
// scan offset moves the probe and leaves the index where it was; a wheel turn (Change) moves
// nothing.
TEST_F(UTSettings, TheBeamOffsetsAreWhereTheBeamLeavesTheProbe) {
  IGroupUTPtr group = Group();
  IVqdUT_BeamPtr beam = group->GetContextValue(0)->GetBeamGroupValue();
  ASSERT_EQ(group->SetInterfaceScanOffset(0.1), S_OK);
  ASSERT_EQ(group->SetInterfaceIndexOffset(0.2), S_OK);
  ASSERT_EQ(group->SetInterfaceSkewAngle(90), S_OK);
  ASSERT_EQ(beam->SetPrimaryOffset(0.01), S_OK);
  ASSERT_EQ(beam->SetSecondaryOffsetCentered(0), S_OK);
  ASSERT_EQ(group->GetWedgeValue(0)->SetSerialNumber(_bstr_t(u"")), S_OK) << "no wedge from a file";
  ShowSubMenu(eSubMenu_4, eParam_1);
  CVQDControl* scan = view->GetParamControl(0);
  EXPECT_EQ(Caption(scan), u"Scan Offset");
  EXPECT_EQ(scan->GetDecimalQty(), 2);
  EXPECT_FALSE(scan->IsReadOnly());
  EXPECT_NEAR(scan->GetDoubleValue(), 100, 1e-6);
  EXPECT_NEAR(view->GetParamControl(1)->GetDoubleValue(), 210, 1e-6);
  const struct {
    unsigned char kind;
    double typed, probeScan;
  } cases[] = {{0, 150, 0.1}, {1, 120, 0.12}, {CVQDViewClass::kEventAccept, 90, 0.09}};
  for (const auto& c : cases) {
    view->GetParamControl(0)->SetValue(c.typed);
    view->OnMenu4TextChange(c.kind);
    EXPECT_NEAR(group->GetInterfaceScanOffsetValue(), c.probeScan, 1e-12) << int(c.kind);
    EXPECT_NEAR(group->GetInterfaceIndexOffsetValue(), 0.2, 1e-12) << int(c.kind);
  }
  EXPECT_NEAR(view->GetParamControl(0)->GetDoubleValue(), 90, 1e-6);
  ShowSubMenu(eSubMenu_4, eParam_2);
  view->GetParamControl(1)->SetValue(250.0);
  view->OnMenu4TextChange(CVQDViewClass::kEventAccept);
  EXPECT_NEAR(group->GetInterfaceIndexOffsetValue(), 0.24, 1e-12);
  EXPECT_NEAR(view->GetParamControl(1)->GetDoubleValue(), 250, 1e-6);
  EXPECT_TRUE(fatal.empty());
}


// A chosen angle goes to the beam; the list shows a listed angle as its item and another in its
// last, editable item.
TEST_F(UTSettings, AChosenAngleGoesToTheBeam) {
  IVqdUT_BeamPtr beam = Group()->GetContextValue(0)->GetBeamGroupValue();
  ASSERT_EQ(Group()->GetWedgeValue(0)->SetSerialNumber(_bstr_t(u"")), S_OK) << "no wedge from a file";
  ShowSubMenu(eSubMenu_4, eParam_3);
  CVQDControl* angle = view->GetParamControl(2);
  EXPECT_EQ(Caption(angle), u"Angle (deg.)");
  EXPECT_FALSE(angle->IsReadOnly());
  const struct {
    unsigned char item;
    double typed, stored;
  } cases[] = {{2, 0, 45}, {5, 52.5, 52.5}, {1, 0, 30}};
  for (const auto& c : cases) {
    if (c.typed != 0) view->GetParamControl(2)->SetValue(c.typed, c.item);
    view->GetParamControl(2)->SetListSelection(c.item);
    view->OnMenu4SelectionChange(CVQDViewClass::kEventAccept);
    EXPECT_DOUBLE_EQ(beam->GetRefractedAngleValue(), c.stored);
    ShowSubMenu(eSubMenu_4, eParam_3);
    EXPECT_EQ(view->GetParamControl(2)->GetListSelection(), c.item);
    EXPECT_NEAR(view->GetParamControl(2)->GetDoubleValue(), c.stored, 1e-6);
  }
  view->GetParamControl(2)->SetListSelection(3);
  view->OnMenu4SelectionChange(0);
  EXPECT_DOUBLE_EQ(beam->GetRefractedAngleValue(), 30) << "only an accept changes the angle";
  EXPECT_TRUE(fatal.empty());
}

// A selected wedge fixes the beam's place and angle; the skew is always shown only, a listed skew
// as its item and another in the last item.
TEST_F(PASettings, AWedgeFixesTheBeamAndTheSkewIsShownOnly) {
  IGroupUTPtr group = Group();
  const struct {
    const char16_t* wedge;
    double skew;
    bool offsetsReadOnly;
    unsigned char skewItem;
  } cases[] = {{u"", 90, false, 1}, {u"Unknown", 45, false, 4}, {u"W-17", 270, true, 3}};
  for (const auto& c : cases) {
    ASSERT_EQ(group->GetWedgeValue(0)->SetSerialNumber(_bstr_t(c.wedge)), S_OK);
    for (unsigned long context = 0; context < group->GetContextQtyValue(); ++context)
      ASSERT_EQ(group->GetContextValue(context)->GetBeamGroupValue()->SetSkewAngle(c.skew), S_OK);
    ShowSubMenu(eSubMenu_4);
    EXPECT_EQ(view->GetParamControl(0)->IsReadOnly() != 0, c.offsetsReadOnly) << c.skew;
    EXPECT_EQ(view->GetParamControl(1)->IsReadOnly() != 0, c.offsetsReadOnly) << c.skew;
    EXPECT_TRUE(view->GetParamControl(2)->IsReadOnly()) << "an array group's angle is its laws'";
    CVQDControl* skew = view->GetParamControl(3);
    EXPECT_TRUE(skew->IsReadOnly());
    EXPECT_EQ(skew->GetListSelection(), c.skewItem) << c.skew;
    EXPECT_NEAR(skew->GetDoubleValue(), c.skew, 1e-6);
  }
  EXPECT_TRUE(fatal.empty());
}

// An accepted start or range recomputes the probe-axis limits and the S-scan cursor of every group
// of a MultiGate link; a Change recomputes none.
TEST_F(UTSettings, AnAcceptedStartOrRangeRecomputesTheCursorsOfTheLinkedGroups) {
  IGroupUTPtr second = AddGroup();
  const struct {
    eGroupLink first, second;
    unsigned char kind;
    std::vector<unsigned char> refreshed;
  } cases[] = {{eGroupLinkFirstInMultiGroup, eGroupLinkMultiGate, CVQDViewClass::kEventAccept, {0, 1}},
               {eGroupLinkOff, eGroupLinkOff, CVQDViewClass::kEventAccept, {0}},
               {eGroupLinkFirstInMultiGroup, eGroupLinkMultiGate, 0, {}}};
  double start = 4;
  for (const auto& c : cases) {
    ASSERT_EQ(Group()->SetGroupLink(c.first), S_OK);
    ASSERT_EQ(second->SetGroupLink(c.second), S_OK);
    view->cursorRefreshes.clear();
    start += 1;
    view->ChangeAScanStart(c.kind, start * 1e-6 * view->GetUSoundAxisFactor(0), 0, 0, true, false);
    EXPECT_EQ(view->cursorRefreshes, c.refreshed) << "start, " << int(c.kind) << " " << c.second;
    view->cursorRefreshes.clear();
    view->UTRangeSetup(0, c.kind, (20 + start) * 1e-6 * view->GetUSoundAxisFactor(0));
    EXPECT_EQ(view->cursorRefreshes, c.refreshed) << "range, " << int(c.kind) << " " << c.second;
  }
  EXPECT_TRUE(fatal.empty());
}

// Set Ref. has the A-scan draw the reference it kept, of the group's current context.
TEST_F(PASettings, SetReferenceRedrawsTheReferenceCurveOfTheCurrentContext) {
  ASSERT_NO_FATAL_FAILURE(Acquire());
  IGroupUTPtr group = Group();
  ASSERT_GT(group->GetContextQtyValue(), 3u);
  ASSERT_EQ(group->SetCurrentContext(3), S_OK);
  ASSERT_TRUE(view->GetScanGraphics().HasAScanComponent());
  EXPECT_EQ(view->GetScanGraphics().ShownAScanReferenceContext(), 0xFFFF) << "no reference yet";
  view->OnSetReferenceClick(CVQDUTViewClass2::eAScanToUse_Acquired, false);
  EXPECT_EQ(view->GetScanGraphics().ShownAScanReferenceContext(), 3);
  EXPECT_TRUE(fatal.empty());
}

// On a time axis the strip chart's average rate is the rate the module applied; on an encoder
// axis it stays what it was.
TEST_F(PASettings, TheStripChartAverageFollowsTheRateOnATimeAxis) {
  ASSERT_NO_FATAL_FAILURE(Acquire());
  IAxisPtr scan = document->GetPatchPointerValue()->GetAxisValue(0);
  IStripChartViewPtr chart = document->GetSetupGroupValue()->GetStripChartViewGroupValue();
  const struct {
    EAxisPositioning positioning;
    unsigned long typed;
    double average;
  } cases[] = {{eAxisPositioning_Time, 50, 50}, {eAxisPositioning_Encoder1, 70, 50}, {eAxisPositioning_Time, 60, 60}};
  for (const auto& c : cases) {
    ASSERT_EQ(scan->SetPositioning(c.positioning), S_OK);
    view->UTPRFSpeedUpdate(c.typed, VqdUT_ACQ_RATE_MODE_USER);
    EXPECT_DOUBLE_EQ(chart->GetAveragePRFValue(), c.average) << c.typed;
  }
  EXPECT_TRUE(fatal.empty());
}

}  // namespace
}  // namespace sonoviewstest
