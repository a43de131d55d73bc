// The Encoder and Start pages of the Scan menu of the conventional main view on the device host,
// by the front-panel keys. Encoder: the chosen encoder's settings as the setup holds them, each
// control writing its setting into the setup (and its counting direction into the encoder
// information of the DSP), the counter restarted by Preset. Start: the reset mode of the setup,
// the switch to the stored data and back, and a stop and start that resets what the mode names.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "Application/MainApp/View/Sonoviews/tests/KeypadOnHost.h"
#include "Application/MainApp/View/Sonoviews/tests/MainViewOnHost.h"
#include "Application/MainApp/View/Sonoviews/tests/RealTimeClock.h"
#include "System/Boardio/Boardio.h"

namespace sonoviewstest {
namespace {

class CScanPagesView : public CUTMainView {
 public:
  std::vector<SDspEncoderInfo> sent;
  int clears = 0;
  void SendDspEncoderInfo(const SDspEncoderInfo& info) override {
    sent.push_back(info);
    CUTMainView::SendDspEncoderInfo(info);
  }
  void AcqClear() override {
    ++clears;
    CUTMainView::AcqClear();
  }
};

class ScanPagesOnHost : public MainViewOnHost<CScanPagesView, sonoviewstest::Module::Conventional> {
 protected:
  using Base = MainViewOnHost<CScanPagesView, sonoviewstest::Module::Conventional>;

  // Two encoders set apart from the defaults before the view starts on the setup.
  void DescribeSetup() override {
    IMechanicalPtr mechanical = document->GetSetupGroupValue()->GetMechanicalGroupValue();
    ASSERT_EQ(mechanical->GetEncoderQtyValue(), 2u);
    IEncoderPtr first = mechanical->GetEncoderValue(0), second = mechanical->GetEncoderValue(1);
    ASSERT_EQ(first->SetResolution(10000), S_OK);  // 10 steps a millimetre
    ASSERT_EQ(first->SetPolarity(0), S_OK);
    ASSERT_EQ(first->SetType(eEncoderType_Quadrature), S_OK);
    ASSERT_EQ(first->SetPreset(0.0015), S_OK);
    ASSERT_EQ(second->SetResolution(40000), S_OK);  // 40 steps a millimetre
    ASSERT_EQ(second->SetPolarity(1), S_OK);
    ASSERT_EQ(second->SetType(eEncoderType_Up), S_OK);
    ASSERT_EQ(second->SetPreset(-0.002), S_OK);
  }

  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(Base::SetUp());
    clock.emplace(*driver);
  }
  void TearDown() override {
    if (run) run->engine.Stop();
    clock.reset();
    Base::TearDown();
  }

  IEncoderPtr Encoder(int index) {
    return document->GetSetupGroupValue()->GetMechanicalGroupValue()->GetEncoderValue(static_cast<ULONG>(index));
  }
  CVQDControl* P(int position) { return view->GetParamControl(position); }
  std::vector<std::u16string> Captions() {
    std::vector<std::u16string> all;
    for (int i = 0; i < CVQDViewClass::kParams; ++i) all.push_back(ControlCaption(P(i)));
    return all;
  }
  std::vector<std::u16string> Items(int position) {
    std::vector<std::u16string> items;
    for (unsigned char i = 0; i < P(position)->GetListItemQuantity(); ++i)
      items.push_back(std::u16string(static_cast<LPCTSTR>(P(position)->GetStringValue(i))));
    return items;
  }
  void Show(eSubMenu subMenu) {
    view->OnHotKey(eMenu_Scan, subMenu, eParam_1, false);
    driver->PumpUntilIdle();
  }
  void ExpectNothingReported() {
    for (const CString& r : view->reports) ADD_FAILURE() << "reported: " << platform::ToUtf8(static_cast<LPCTSTR>(r));
    for (const std::u16string& f : fatal) ADD_FAILURE() << "fatal: " << platform::ToUtf8(f);
    EXPECT_EQ(view->GetNotBuiltCount(), 0u);
  }
  // The counter of an encoder as the board holds it.
  static int32_t Counter(int encoder) {
    return static_cast<int32_t>(static_cast<uint32_t>(::GetEncoderPosition(static_cast<BYTE>(encoder))));
  }

  std::optional<RealTimeClock> clock;
};

// The page of each encoder shows what the setup holds for it, in steps and lengths of the
// display unit (millimetres).
TEST_F(ScanPagesOnHost, TheEncoderPageShowsTheChosenEncodersSettings) {
  Keypad keys(*driver, *view);
  ASSERT_TRUE(keys.Connected()) << keys.Error();
  Show(eSubMenu_1);
  EXPECT_EQ(Captions(),
            (std::vector<std::u16string>{u"Encoder", u"Polarity", u"Type", u"Resolution", u"Origin", u"Preset"}));
  EXPECT_EQ(Items(0), (std::vector<std::u16string>{u"1", u"2"}));
  EXPECT_EQ(Items(1), (std::vector<std::u16string>{u"Normal", u"Inverse"}));
  EXPECT_EQ(Items(2), (std::vector<std::u16string>{u"Clock Direction", u"Quadrature", u"Up", u"Down",
                                                   u"Clock Direction Up", u"Clock Direction Down", u"Quadrature Up",
                                                   u"Quadrature Down", u"Clicker"}));
  struct Shown {
    int encoder;
    unsigned char polarity, type;
    double stepsPerMillimetre, originMillimetres;
  };
  const Shown cases[] = {{1, 1, 2, 40.0, -2.0}, {0, 0, 1, 10.0, 1.5}};
  for (const Shown& c : cases) {
    SCOPED_TRACE(c.encoder);
    ASSERT_NO_FATAL_FAILURE(keys.ChooseIndex(0, c.encoder));
    EXPECT_EQ(view->GetCurrentEncoder(), c.encoder);
    EXPECT_EQ(P(1)->GetListSelection(), c.polarity);
    EXPECT_EQ(P(2)->GetListSelection(), c.type);
    EXPECT_NEAR(P(3)->GetDoubleValue(), c.stepsPerMillimetre, 1e-9);
    EXPECT_NEAR(P(4)->GetDoubleValue(), c.originMillimetres, 1e-9);
  }
  ASSERT_NO_FATAL_FAILURE(keys.ChooseIndex(0, 1));
  ExpectGolden(RECT{0, 522, 800, 600}, "ut-scan-encoder-page.png");
  ExpectNothingReported();
}

// Each control of the page writes its setting of the second encoder into the setup; the counting
// direction also reaches the encoder information of the DSP as the sign of that encoder, and the
// first encoder keeps what it had.
TEST_F(ScanPagesOnHost, TheEncoderPageWritesTheSettingsOfTheChosenEncoder) {
  Keypad keys(*driver, *view);
  ASSERT_TRUE(keys.Connected()) << keys.Error();
  Show(eSubMenu_1);
  ASSERT_NO_FATAL_FAILURE(keys.ChooseIndex(0, 1));

  view->sent.clear();
  ASSERT_NO_FATAL_FAILURE(keys.ChooseIndex(1, 0));  // Normal
  EXPECT_EQ(Encoder(1)->GetPolarityValue(), 0);
  ASSERT_FALSE(view->sent.empty());
  EXPECT_EQ(view->sent.back().sign2, 1);
  view->sent.clear();
  ASSERT_NO_FATAL_FAILURE(keys.ChooseIndex(1, 1));  // Inverse
  EXPECT_EQ(Encoder(1)->GetPolarityValue(), 1);
  ASSERT_FALSE(view->sent.empty());
  EXPECT_EQ(view->sent.back().sign2, -1);
  EXPECT_EQ(view->sent.back().sign1, 1);

  // Every type the board counts by keeps the type chosen.
  const EEncoderType types[] = {eEncoderType_QuadDown, eEncoderType_ClockDirection, eEncoderType_Down,
                                eEncoderType_ClockDirUp};
  for (EEncoderType type : types) {
    SCOPED_TRACE(static_cast<int>(type));
    ASSERT_NO_FATAL_FAILURE(keys.ChooseIndex(2, static_cast<int>(type)));
    EXPECT_EQ(Encoder(1)->GetTypeValue(), type);
  }

  ASSERT_NO_FATAL_FAILURE(keys.TypeInto(3, "12.5"));  // steps a millimetre
  EXPECT_NEAR(Encoder(1)->GetResolutionValue(), 12500.0, 1e-6);
  EXPECT_NEAR(P(3)->GetDoubleValue(), 12.5, 1e-9);
  // 3.2 mm is 40 whole steps of the new resolution, as the board keeps the origin.
  ASSERT_NO_FATAL_FAILURE(keys.TypeInto(4, "3.2"));
  EXPECT_NEAR(Encoder(1)->GetPresetValue(), 0.0032, 1e-9);

  EXPECT_EQ(Encoder(0)->GetPolarityValue(), 0);
  EXPECT_EQ(Encoder(0)->GetTypeValue(), eEncoderType_Quadrature);
  EXPECT_NEAR(Encoder(0)->GetResolutionValue(), 10000.0, 1e-9);
  EXPECT_NEAR(Encoder(0)->GetPresetValue(), 0.0015, 1e-9);
  ExpectNothingReported();
}

// Preset restarts the counter of the chosen encoder only.
TEST_F(ScanPagesOnHost, PresetRestartsTheCounterOfTheChosenEncoder) {
  Keypad keys(*driver, *view);
  ASSERT_TRUE(keys.Connected()) << keys.Error();
  sim::Control control;
  ASSERT_TRUE(control.Connected()) << control.Error();
  ASSERT_TRUE(control.Set("io.encoder0", "500"));
  ASSERT_TRUE(control.Set("io.encoder1", "-300"));
  const int32_t first = Counter(0);
  ASSERT_NE(first, 0);
  ASSERT_NE(Counter(1), 0);
  Show(eSubMenu_1);
  ASSERT_NO_FATAL_FAILURE(keys.ChooseIndex(0, 1));
  ASSERT_NO_FATAL_FAILURE(keys.Param(5));
  EXPECT_EQ(Counter(1), 0);
  EXPECT_EQ(Counter(0), first);
  ExpectNothingReported();
}

// The Start page: the reset mode of the setup, chosen by the keys; Pause goes to the stored data,
// Resume back to live acquisition.
TEST_F(ScanPagesOnHost, TheStartPageChoosesTheResetModeAndSwitchesToTheStoredData) {
  Keypad keys(*driver, *view);
  ASSERT_TRUE(keys.Connected()) << keys.Error();
  Show(eSubMenu_4);
  EXPECT_EQ(Captions(), (std::vector<std::u16string>{u"Reset", u"Pause", u"Start/Stop", u"", u"", u""}));
  EXPECT_EQ(Items(0), (std::vector<std::u16string>{u"All", u"Encoder", u"Data"}));
  ITessivorPtr node = document->GetTessivorPointerValue();
  EXPECT_EQ(P(0)->GetListSelection(), static_cast<int>(node->GetResetModeValue()));
  const eResetMode modes[] = {eResetModeData, eResetModeEncoder, eResetModeAll};
  for (eResetMode mode : modes) {
    ASSERT_NO_FATAL_FAILURE(keys.ChooseIndex(0, static_cast<int>(mode)));
    EXPECT_EQ(node->GetResetModeValue(), mode);
  }
  ExpectGolden(RECT{0, 522, 800, 600}, "ut-scan-start-page.png");

  ASSERT_FALSE(run->engine.IsInAnalysisMode());
  ASSERT_NO_FATAL_FAILURE(keys.Param(1));
  EXPECT_TRUE(run->engine.IsInAnalysisMode());
  EXPECT_EQ(ControlCaption(P(1)), u"Resume");
  EXPECT_EQ(view->clears, 0);
  ASSERT_NO_FATAL_FAILURE(keys.Param(1));
  EXPECT_FALSE(run->engine.IsInAnalysisMode());
  EXPECT_EQ(ControlCaption(P(1)), u"Pause");
  EXPECT_EQ(view->clears, 0);
  ExpectNothingReported();
}

// Start/Stop stops the scan (the stored data shown) and starts a new one live, resetting what the
// setup's mode names: both encoder counters, the acquired data, or both.
TEST_F(ScanPagesOnHost, StartStopResetsWhatTheModeNames) {
  Keypad keys(*driver, *view);
  ASSERT_TRUE(keys.Connected()) << keys.Error();
  sim::Control control;
  ASSERT_TRUE(control.Connected()) << control.Error();
  struct Case {
    eResetMode mode;
    bool countersReset, dataCleared;
  };
  const Case cases[] = {{eResetModeAll, true, true}, {eResetModeEncoder, true, false}, {eResetModeData, false, true}};
  Show(eSubMenu_4);
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.mode));
    ASSERT_NO_FATAL_FAILURE(keys.ChooseIndex(0, static_cast<int>(c.mode)));
    ASSERT_FALSE(run->engine.IsInAnalysisMode());
    ASSERT_NO_FATAL_FAILURE(keys.Param(2));  // stop
    EXPECT_TRUE(run->engine.IsInAnalysisMode());
    ASSERT_TRUE(control.Set("io.encoder0", "120"));
    ASSERT_TRUE(control.Set("io.encoder1", "-80"));
    const int32_t before[2] = {Counter(0), Counter(1)};
    ASSERT_NE(before[0], 0);
    ASSERT_NE(before[1], 0);
    view->clears = 0;
    ASSERT_NO_FATAL_FAILURE(keys.Param(2));  // start
    EXPECT_FALSE(run->engine.IsInAnalysisMode());
    EXPECT_EQ(Counter(0), c.countersReset ? 0 : before[0]);
    EXPECT_EQ(Counter(1), c.countersReset ? 0 : before[1]);
    EXPECT_EQ(view->clears, c.dataCleared ? 1 : 0);
  }
  ExpectNothingReported();
}

}  // namespace
}  // namespace sonoviewstest
