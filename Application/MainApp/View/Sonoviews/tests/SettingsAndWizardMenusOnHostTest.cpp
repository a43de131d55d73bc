// The compact ultrasound settings menu and the Wizard menu of both main views on the device host:
// what each page shows, where each control's event goes, the Zero Offset that is the wedge delay,
// and the calibration's first page with its Start rules and the wizard each type starts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Application/MainApp/View/Sonoviews/tests/MainViewOnHost.h"

namespace sonoviewstest {
namespace {

// A position with no current control gives an empty string, so blank positions can be compared
// with u"" in the expected lists. The string is copied before the temporary CString behind the
// pointer is destroyed at the end of the statement.
std::u16string Caption(CVQDControl* control) {
  return std::u16string(static_cast<LPCTSTR>(control->GetCurrent() ? control->GetCurrent()->GetCaption() : CString()));
}

// A view that names the handler each event reached, and whose calibration wizards of the
// calibration menus only say that they started.
template <class View>
class CMenusView : public View {
 public:
  using typename View::EAScanToUse;
  // Names in the order the events arrived; a test clears it before the event it wants to judge.
  std::vector<std::string> calls;
  // Off by default, so handlers that run while a test opens a page or sets the current place leave
  // nothing in calls. Tests turn it on just around the event.
  bool record = false;

  void Note(const char* name) {
    if (record) calls.push_back(name);
  }
  // The overrides below don't call the View's own handlers, so these events change nothing in the
  // document. Handlers that are not overridden, such as those behind the Zero Offset and the Ref.
  // Point, still run for real.
  void OnPulserSelectionChange(const unsigned char&, CVQDControl*) override { Note("Pulser"); }
  void OnTxRxModeSelectionChange(const unsigned char&, CVQDControl*) override { Note("TxRxMode"); }
  void OnFrequencySelectionChange(const unsigned char&, CVQDControl*) override { Note("Frequency"); }
  void OnVoltageSelectionChange(const unsigned char&, CVQDControl*) override { Note("Voltage"); }
  void OnPulseWidthSelectionChange(const unsigned char&, CVQDControl*) override { Note("PulseWidthList"); }
  void OnRectificationSelectionChange(const unsigned char&, CVQDControl*) override { Note("Rectification"); }
  void OnAveragingSelectionChange(const unsigned char&, CVQDControl*) override { Note("Averaging"); }
  void OnGainTextChange(const unsigned char&, CVQDControl*) override { Note("Gain"); }
  void OnStartTextChange(const unsigned char&, CVQDControl*) override { Note("Start"); }
  void OnRangeTextChange(const unsigned char&, CVQDControl*) override { Note("Range"); }
  bool OnVelocityTextChange(const unsigned char&, CVQDControl*) override {
    Note("Velocity");
    return true;
  }
  void OnPulseWidthTextChange(const unsigned char&, CVQDControl*) override { Note("PulseWidthText"); }
  void OnVideoFilterToggleChange(CVQDControl*) override { Note("VideoFilter"); }
  // The arguments are folded into the recorded name: just the acquired A-scan with keep false
  // gives "SetReference(acquired)", so one string comparison checks both the handler and what it
  // was given.
  void OnSetReferenceClick(const EAScanToUse& ascan, const bool& keep) override {
    Note(ascan == View::eAScanToUse_Acquired && !keep ? "SetReference(acquired)" : "SetReference(other)");
  }
  void SetAmplGateATo80(const EAScanToUse& ascan) override {
    Note(ascan == View::eAScanToUse_Acquired ? "Set80(acquired)" : "Set80(other)");
  }
  void OnMenuAlarmSubmenu1SelectionChange(unsigned char) override { Note("GateSelection"); }
  long OnMenuAlarmSubmenu1TextChange(unsigned char) override {
    Note("GateText");
    return gateTextAnswer;
  }
  // What the gate handler returns. A test sets it to 0 to see that the compact page passes on this
  // answer and not a fixed 1.
  long gateTextAnswer = 1;

  // These two replace the wizards, so Start leaves just a name behind. The encoder calibration has
  // no override here and really takes the view into wizard mode.
  void OnUltrasoundNextClick() override { Note("UltrasoundWizard"); }
  void OnCodeWizardNextClick() override { Note("CodeWizard"); }
  void OnCalibrationUltrasoundControlCancelEvent() override { Note("UltrasoundCancel"); }
  void OnCalibrationCodeControlCancelEvent() override { Note("CodeCancel"); }
};

// Shared fixture for both main views. Its base depends on the template parameters, so inherited
// members have to be reached through this->.
template <class View, Module kModule>
class MenusOnHost : public MainViewOnHost<CMenusView<View>, kModule> {
 protected:
  using Base = MainViewOnHost<CMenusView<View>, kModule>;

  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(Base::SetUp());
    // Some cases put an axis on Encoder2, so the setup needs at least two encoders; an encoder is
    // added until there are.
    IMechanicalPtr mechanical = this->document->GetSetupGroupValue()->GetMechanicalGroupValue();
    while (mechanical->GetEncoderQtyValue() < 2) mechanical->AddEncoderValue();
  }
  void TearDown() override {
    // The engine is stopped before the base fixture takes its parts down. The check covers a SetUp
    // that failed before run was set.
    if (this->run) this->run->engine.Stop();
    Base::TearDown();
  }

  // Opens a page through the hot key path and then lets the queued messages run, so that captions
  // and values read afterwards are those of the new page.
  void Show(eMenu menu, int subMenu, int param = 0) {
    this->view->OnHotKey(menu, static_cast<eSubMenu>(subMenu), static_cast<eParam>(param), false);
    this->driver->PumpUntilIdle();
  }
  std::vector<std::u16string> Params() {
    std::vector<std::u16string> captions;
    for (int i = 0; i < CVQDViewClass::kParams; ++i) captions.push_back(Caption(this->view->GetParamControl(i)));
    return captions;
  }
  std::vector<std::u16string> SubMenus() {
    std::vector<std::u16string> captions;
    for (int i = 0; i < CVQDViewClass::kSubMenus; ++i) captions.push_back(Caption(this->view->GetSubMenuControl(i)));
    return captions;
  }
  // Axis 0 is the scan and axis 1 the index. A failed ASSERT returns from this helper alone, so
  // callers wrap it in ASSERT_NO_FATAL_FAILURE to stop the test as well.
  void PositionIndexAxis(EAxisPositioning scan, EAxisPositioning index) {
    IPatchPtr patch = this->document->GetPatchPointerValue();
    ASSERT_EQ(patch->GetAxisValue(0)->SetPositioning(scan), S_OK);
    ASSERT_EQ(patch->GetAxisValue(1)->SetPositioning(index), S_OK);
  }
  // The calibration type chosen on the first page as the user does: the list's item, accepted.
  void ChooseCalibrationType(const std::u16string& text) {
    // SelectionChange takes no position and works on the current place, so the type list, position
    // 2, must be current before the item is accepted.
    this->view->SetCurrentPlace(eMenu_Wizard, calibrationSubMenu, 2);
    CVQDControl* type = this->view->GetParamControl(2);
    ASSERT_EQ(type->SetListSelection(CString(text.c_str())), 1) << "no item " << std::string(text.begin(), text.end());
    this->view->SelectionChange(CVQDViewClass::kEventAccept);
    this->driver->PumpUntilIdle();
  }
  // Index of the calibration in the Wizard menu, used by ChooseCalibrationType. It is 1 for the
  // conventional view; the phased-array test must set 2 before it chooses a type.
  int calibrationSubMenu = 1;
};

using UTMenusOnHost = MenusOnHost<CUTMainView, Module::Conventional>;
using PAMenusOnHost = MenusOnHost<CPAMainView, Module::PhasedArray>;

// Each page of the compact menu is the controls of the other menus' pages, three of them under
// captions of their own; the conventional view has the Beam submenu.
TEST_F(UTMenusOnHost, TheCompactSettingsPagesArrangeTheOtherMenusControls) {
  // The expected captions are read from the other menus instead of being written out, so a caption
  // changed there is expected here too. Only the receiver's last position has its own text on the
  // compact page.
  Show(eMenu_UTSettings, 1);
  const std::vector<std::u16string> pulser = Params();
  Show(eMenu_UTSettings, 2);
  std::vector<std::u16string> receiver = Params();
  receiver[5] = u"Set 80%";
  Show(eMenu_GateAlarm, 0);
  const std::vector<std::u16string> gate = Params();

  const struct {
    int subMenu;
    std::vector<std::u16string> captions;
  } pages[] = {
      {0, {u"Gain", u"Display Offset", u"Range", u"Zero Offset", u"Velocity", u"Set Ref."}},
      {1, pulser},
      {2, receiver},
      {3, gate},
      {4, {u"Angle (deg.)", u"Ref. Point", u"", u"", u"", u""}},
  };
  for (const auto& page : pages) {
    Show(eMenu_UltrasoundSettings, page.subMenu);
    EXPECT_EQ(Params(), page.captions) << "submenu " << page.subMenu;
  }
  EXPECT_EQ(SubMenus(), (std::vector<std::u16string>{u"General", u"Pulser", u"Receiver", u"Gate", u"Beam"}));
  EXPECT_TRUE(fatal.empty());
}

// Where each event of each position goes, with the answer a text change gives its control.
TEST_F(UTMenusOnHost, TheCompactSettingsEventsReachTheirHandlers) {
  // Positions count from 0 here and from 1 in the failure messages. An empty calls list means that
  // the event must reach none of the recording handlers, as with a click on Gain, {0, 0, kClick}.
  // Position 4 of the pulser page appears twice because picking from its list and typing a value
  // go to different handlers.
  enum Event { kSelection, kText, kClick, kToggle };
  const struct {
    int subMenu, param;
    Event event;
    std::vector<std::string> calls;
  } cases[] = {
      {0, 0, kText, {"Gain"}},
      {0, 1, kText, {"Start"}},
      {0, 2, kText, {"Range"}},
      {0, 4, kText, {"Velocity"}},
      {0, 5, kText, {}},
      {0, 5, kClick, {"SetReference(acquired)"}},
      {0, 0, kClick, {}},
      {1, 0, kSelection, {"Pulser"}},
      {1, 1, kSelection, {"TxRxMode"}},
      {1, 2, kSelection, {"Frequency"}},
      {1, 3, kSelection, {"Voltage"}},
      {1, 4, kSelection, {"PulseWidthList"}},
      {1, 4, kText, {"PulseWidthText"}},
      {1, 5, kSelection, {}},
      {2, 2, kSelection, {"Rectification"}},
      {2, 4, kSelection, {"Averaging"}},
      {2, 3, kToggle, {"VideoFilter"}},
      {2, 5, kClick, {"Set80(acquired)"}},
      {2, 0, kText, {}},
      {2, 4, kText, {}},
      {3, 0, kSelection, {"GateSelection"}},
      {3, 4, kSelection, {"GateSelection"}},
      {3, 2, kText, {"GateText"}},
      {4, 3, kText, {}},
  };
  for (const auto& c : cases) {
    // The place is set before recording starts and calls is cleared after it, so only the event
    // itself is judged.
    view->SetCurrentPlace(eMenu_UltrasoundSettings, c.subMenu, c.param);
    view->calls.clear();
    view->record = true;
    // Only a text change overwrites this. The other events keep the 1, which lets the same check
    // serve every row.
    long answer = 1;
    switch (c.event) {
      case kSelection: view->SelectionChange(CVQDViewClass::kEventAccept); break;
      case kText: answer = view->TextChange(CVQDViewClass::kEventAccept); break;
      case kClick: view->ParamClick(); break;
      case kToggle: view->ToggleChange(); break;
    }
    view->record = false;
    EXPECT_EQ(view->calls, c.calls) << "submenu " << c.subMenu << " position " << c.param + 1 << " event " << c.event;
    EXPECT_EQ(answer, 1) << "submenu " << c.subMenu << " position " << c.param + 1;
  }
  // The gate page answers with the gate menu's answer.
  view->gateTextAnswer = 0;
  // Position 1 of the gate page also goes through the gate text handler, so its 0 must come back
  // from TextChange.
  view->SetCurrentPlace(eMenu_UltrasoundSettings, 3, 1);
  EXPECT_EQ(view->TextChange(CVQDViewClass::kEventAccept), 0);
  EXPECT_TRUE(fatal.empty());
}

// The Zero Offset is the wedge delay: a value typed on one shows on the other, and the Ref.
// Point is the beam's index offset of the Beam page.
TEST_F(UTMenusOnHost, TheZeroOffsetAndTheRefPointEditTheSameValuesAsTheirMenus) {
  IVqdUT_BeamPtr beam = document->GetGroupUTPointerValue(0)->GetContextValue(0)->GetBeamGroupValue();
  // Opening the page with position 3 current makes the following TextChange apply to the Zero
  // Offset. SetValue fills the control, and the accepted text change carries the value to the
  // beam.
  Show(eMenu_UltrasoundSettings, 0, 3);
  CVQDControl* zero = view->GetParamControl(3);
  zero->SetValue(2.5);
  EXPECT_EQ(view->TextChange(CVQDViewClass::kEventAccept), 1);
  // The control shows the delay in millionths of the stored unit: 2.5 typed becomes 2.5e-6 in the
  // beam. The tolerance of 1e-12 is therefore 1e-6 as displayed, the same as in the checks on the
  // controls.
  EXPECT_NEAR(beam->GetDelayInWedgeValue(), 2.5e-6, 1e-12);
  Show(eMenu_UTSettings, 0, 3);
  // The caption proves that the other menu's page is open, so the value below is not read from the
  // compact page again.
  EXPECT_EQ(Caption(view->GetParamControl(3)), u"Wedge Delay");
  EXPECT_NEAR(view->GetParamControl(3)->GetDoubleValue(), 2.5, 1e-6);
  // Now the other direction: the delay is changed through the wedge delay's own method, and the
  // compact page is reopened to show 1.25.
  view->ChangeWedgeDelay(CVQDViewClass::kEventAccept, 1.25);
  Show(eMenu_UltrasoundSettings, 0, 3);
  EXPECT_NEAR(view->GetParamControl(3)->GetDoubleValue(), 1.25, 1e-6);

  Show(eMenu_UTSettings, 3, 1);
  // Kept to show that the compact page gives the same value a different caption: 4.0 is typed
  // under this one and read back under the other, then 7.0 goes the opposite way.
  const std::u16string indexOffset = Caption(view->GetParamControl(1));
  view->GetParamControl(1)->SetValue(4.0);
  view->TextChange(CVQDViewClass::kEventAccept);
  Show(eMenu_UltrasoundSettings, 4, 1);
  EXPECT_NE(Caption(view->GetParamControl(1)), indexOffset);
  EXPECT_NEAR(view->GetParamControl(1)->GetDoubleValue(), 4.0, 1e-6);
  view->GetParamControl(1)->SetValue(7.0);
  EXPECT_EQ(view->TextChange(CVQDViewClass::kEventAccept), 1);
  Show(eMenu_UTSettings, 3, 1);
  EXPECT_NEAR(view->GetParamControl(1)->GetDoubleValue(), 7.0, 1e-6);
  EXPECT_TRUE(fatal.empty());
}

// The first page of the calibration: the type list, the type's own fourth control, and "Start"
// read-only where nothing can be calibrated.
TEST_F(UTMenusOnHost, TheCalibrationsFirstPageLocksStartWhereNothingCanBeCalibrated) {
  ASSERT_NO_FATAL_FAILURE(PositionIndexAxis(eAxisPositioning_Encoder1, eAxisPositioning_Off));
  Show(eMenu_Wizard, 1, 2);
  EXPECT_EQ(SubMenus(), (std::vector<std::u16string>{u"Group", u"Calibration", u"", u"", u""}));
  std::vector<std::u16string> page = Params();
  // The first position is left out of the comparison; its caption is not checked here.
  EXPECT_EQ(std::vector<std::u16string>(page.begin() + 1, page.end()),
            (std::vector<std::u16string>{u"Start", u"Type", u"Encoder", u"", u""}));
  CVQDControl* type = view->GetParamControl(2);
  ASSERT_EQ(type->GetListItemQuantity(), 3);
  EXPECT_EQ(std::u16string(static_cast<LPCTSTR>(type->GetStringValue(0))), u"Encoder");
  EXPECT_EQ(std::u16string(static_cast<LPCTSTR>(type->GetStringValue(1))), u"Ultrasound");
  EXPECT_EQ(std::u16string(static_cast<LPCTSTR>(type->GetStringValue(2))), u"Code");
  EXPECT_EQ(type->GetListSelection(), 0);

  // Live, the encoder needs at least one axis on an encoder: Time with Encoder2 leaves Start open,
  // Time with Off locks it. Ultrasound and code need no encoder when live. In analysis just
  // ultrasound stays open, and only with TOFD; the last row shows the encoder locked there even
  // with the scan axis on Encoder1.
  const struct {
    const char16_t* type;
    EAxisPositioning scan, index;
    bool analysis, tofd, readOnly;
  } cases[] = {
      {u"Encoder", eAxisPositioning_Encoder1, eAxisPositioning_Off, false, false, false},
      {u"Encoder", eAxisPositioning_Time, eAxisPositioning_Encoder2, false, false, false},
      {u"Encoder", eAxisPositioning_Time, eAxisPositioning_Off, false, false, true},
      {u"Ultrasound", eAxisPositioning_Time, eAxisPositioning_Off, false, false, false},
      {u"Code", eAxisPositioning_Time, eAxisPositioning_Off, false, false, false},
      {u"Ultrasound", eAxisPositioning_Time, eAxisPositioning_Off, true, false, true},
      {u"Ultrasound", eAxisPositioning_Time, eAxisPositioning_Off, true, true, false},
      {u"Code", eAxisPositioning_Time, eAxisPositioning_Off, true, true, true},
      {u"Encoder", eAxisPositioning_Encoder1, eAxisPositioning_Off, true, true, true},
  };
  IGroupUTPtr group = document->GetGroupUTPointerValue(0);
  // The group's own probe mode is kept so that rows without TOFD can put it back.
  const VqdUTReceiver_enumMode mode = group->GetProbeModeValue();
  for (const auto& c : cases) {
    const std::string name(c.type, c.type + std::char_traits<char16_t>::length(c.type));
    SCOPED_TRACE(name + (c.analysis ? " in analysis" : " live") + (c.tofd ? ", TOFD" : ""));
    ASSERT_NO_FATAL_FAILURE(PositionIndexAxis(c.scan, c.index));
    ASSERT_EQ(group->SetProbeMode(c.tofd ? VqdUTReceiver_MODE_TOFD : mode), S_OK);
    // ChangeAcquisitionMode switches to and fro, so it is called only when the engine is not yet
    // in the row's mode; a call on each row would undo the one before.
    if (c.analysis != run->engine.IsInAnalysisMode()) view->ChangeAcquisitionMode();
    ASSERT_EQ(run->engine.IsInAnalysisMode(), c.analysis);
    Show(eMenu_Wizard, 1, 2);
    ASSERT_NO_FATAL_FAILURE(ChooseCalibrationType(c.type));
    // Refreshes the page's controls before the read-only state of Start is read for this row.
    view->UpdateParam(false);
    EXPECT_EQ(view->GetParamControl(1)->IsReadOnly() != 0, c.readOnly);
    EXPECT_EQ(std::u16string(static_cast<LPCTSTR>(view->GetParamControl(2)->GetStringValue())), c.type);
  }
  // The last rows run in analysis, so the engine is taken back to live before the fixture stops
  // it.
  if (run->engine.IsInAnalysisMode()) view->ChangeAcquisitionMode();
  EXPECT_TRUE(fatal.empty());
}

// "Start" runs the wizard of the chosen type from its first step with the second position
// current; the encoder's is the view base's own, which takes the view into wizard mode.
TEST_F(UTMenusOnHost, StartRunsTheChosenCalibrationsWizard) {
  ASSERT_NO_FATAL_FAILURE(PositionIndexAxis(eAxisPositioning_Encoder1, eAxisPositioning_Off));
  // The order matters: Ultrasound runs last, which is why the cancel sent after the loop is
  // expected at the ultrasound wizard.
  const struct {
    const char16_t* type;
    std::vector<std::string> calls;
  } cases[] = {{u"Code", {"CodeWizard"}}, {u"Ultrasound", {"UltrasoundWizard"}}};
  for (const auto& c : cases) {
    Show(eMenu_Wizard, 1, 2);
    ASSERT_NO_FATAL_FAILURE(ChooseCalibrationType(c.type));
    // Choosing the type left position 2 current. ParamClick works on the current position, so it
    // has to move to Start at 1.
    view->SetCurrentPlace(eMenu_Wizard, 1, 1);
    view->calls.clear();
    view->record = true;
    view->ParamClick();
    view->record = false;
    EXPECT_EQ(view->calls, c.calls);
    EXPECT_EQ(view->GetCurrentParam(), 1);
  }
  // A cancel on the calibration page goes to the running type's wizard; on the Group page nowhere.
  view->record = true;
  // SendMessage returns after the window has handled the message, so no pumping is needed before
  // calls is read. Of the two cancels, one on the calibration page and one on the Group page, a
  // single entry may remain.
  view->calls.clear();
  ::SendMessage(view->GetSafeHwnd(), 1094, 0, 0);
  view->SetCurrentPlace(eMenu_Wizard, 0, 1);
  ::SendMessage(view->GetSafeHwnd(), 1094, 0, 0);
  view->record = false;
  EXPECT_EQ(view->calls, std::vector<std::string>{"UltrasoundCancel"});

  Show(eMenu_Wizard, 1, 2);
  ASSERT_NO_FATAL_FAILURE(ChooseCalibrationType(u"Encoder"));
  // Choosing the type must not start anything by itself; wizard mode begins with the click on
  // Start.
  EXPECT_FALSE(view->IsInWizardMode());
  view->SetCurrentPlace(eMenu_Wizard, 1, 1);
  view->ParamClick();
  driver->PumpUntilIdle();
  EXPECT_TRUE(view->IsInWizardMode());
  EXPECT_EQ(view->GetEncoderCalibrationStep(), 1) << "the origin step";
  EXPECT_EQ(view->GetCurrentParam(), 1);
  // Ends the encoder wizard that really ran, so the test does not leave it open.
  EXPECT_TRUE(view->CancelWizard());
  EXPECT_TRUE(fatal.empty());
}

// The phased-array view: no Beam submenu in the compact menu, and the calibration is its Wizard
// menu's third submenu.
TEST_F(PAMenusOnHost, ThePhasedArrayViewHasNoBeamSubmenuAndCalibratesFromItsThirdSubmenu) {
  Show(eMenu_UltrasoundSettings, 0);
  EXPECT_EQ(SubMenus(), (std::vector<std::u16string>{u"General", u"Pulser", u"Receiver", u"Gate", u""}));
  // Without this, ChooseCalibrationType would look for the type list on submenu 1, which is Focal
  // Law in this view.
  calibrationSubMenu = 2;
  Show(eMenu_Wizard, 2, 2);
  EXPECT_EQ(SubMenus(), (std::vector<std::u16string>{u"Group", u"Focal Law", u"Calibration", u"", u""}));
  EXPECT_EQ(Caption(view->GetParamControl(2)), u"Type");
  ASSERT_NO_FATAL_FAILURE(ChooseCalibrationType(u"Code"));
  view->SetCurrentPlace(eMenu_Wizard, 2, 1);
  // Recording stays on over both the click and the cancel, so the expected list also checks that
  // the start comes before the cancel.
  view->record = true;
  view->ParamClick();
  ::SendMessage(view->GetSafeHwnd(), 1094, 0, 0);
  view->record = false;
  EXPECT_EQ(view->calls, (std::vector<std::string>{"CodeWizard", "CodeCancel"}));
  EXPECT_TRUE(fatal.empty());
}

}  // namespace
}  // namespace sonoviewstest
