// The menu model by the controls' own messages: where Return sends the focus, the focus ring,
// the pages the base handles, the command keys, and the wizard layout of the parameter row.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "Application/Filedesk/CSetupCode.h"
#include "Application/Foundation/Basekit/CWindowsRegistry.h"
#include "Application/Foundation/Dialogkit/tests/DialogkitUiSupport.h"
#include "Application/MainApp/View/Menuframe/tests/ViewOnHost.h"
#include "System/Boardio/Boardio.h"

namespace menuframetest {
namespace {

using Box = std::array<LONG, 4>;
Box PlaceOf(CWnd* window) {
  RECT place{};
  window->GetWindowRect(&place);
  return {place.left, place.top, place.right, place.bottom};
}
std::u16string Text(const CString& text) { return std::u16string(static_cast<LPCTSTR>(text)); }

class MenuModelOnHost : public ViewOnHost {
 protected:
  LRESULT Send(UINT message, WPARAM wParam, LPARAM from) {
    const LRESULT result = view->SendMessage(message, wParam, from);
    driver->PumpUntilIdle();
    return result;
  }
};

// Return goes up a level: from a parameter to its submenu, from a submenu to the menu, from the
// menu down to submenu 1 with the current submenu back to 0.
TEST_F(MenuModelOnHost, ReturnGivesTheFocusToTheLevelAbove) {
  view->OnHotKey(eMenu_GateAlarm, eSubMenu_3, eParam_4, false);
  driver->PumpUntilIdle();
  ASSERT_EQ(view->GetCurrentSubMenu(), 2);
  Send(1083, 0, 30010);
  EXPECT_EQ(FocusId(), 30004) << "parameter 4 -> the Output submenu";
  EXPECT_EQ(view->GetCurrentParam(), 3);
  Send(1083, 0, 30004);
  EXPECT_EQ(FocusOwnerId(), 30001) << "submenu -> the menu";
  Send(1083, 0, 30001);
  EXPECT_EQ(FocusId(), 30002) << "menu -> submenu 1";
  EXPECT_EQ(view->GetCurrentSubMenu(), 0);
}

// The focus ring of the parameters never lands on the current one, even when it is the only one
// that could take the focus; the submenus fall back to the menu when none can.
TEST_F(MenuModelOnHost, TheFocusRingSkipsTheCurrentControl) {
  view->OnHotKey(eMenu_GateAlarm, eSubMenu_3, eParam_2, false);
  driver->PumpUntilIdle();
  ASSERT_EQ(FocusId(), 30008);
  Send(1077, VK_DOWN, 30008);  // down: the previous parameter
  EXPECT_EQ(FocusId(), 30007);
  Send(1075, VK_UP, 30007);  // up: the next one
  EXPECT_EQ(FocusId(), 30008);

  for (int i = 0; i < 6; ++i)
    if (i != 1) view->GetParamControl(i)->EnableWindow(FALSE);
  view->GetParamControl(1)->SetFocus();
  driver->PumpUntilIdle();
  view->SetFocusToNext(CVQDViewClass::eFromParam);
  EXPECT_EQ(FocusId(), 30008) << "nothing else can take it: nothing moves";

  for (int i = 0; i < 5; ++i) view->GetSubMenuControl(i)->EnableWindow(FALSE);
  view->SetFocusToNext(CVQDViewClass::eFromSubMenu);
  EXPECT_EQ(FocusOwnerId(), 30001) << "no submenu can take it: the menu does";
  EXPECT_EQ(view->GetMenuPosition(eMenu_Wizard), 28) << "a menu the list does not hold";
  EXPECT_EQ(view->GetMenuPosition(eMenu_Display), 3);
}

// The base's pages answer their own parameters: the start mode of the Scan menu on accept, the
// colour scheme of the Preferences and, on accept only, the start-up choice of its Service page.
TEST_F(MenuModelOnHost, TheBasesPagesHandleTheirParameters) {
  view->OnHotKey(eMenu_Scan, eSubMenu_4, eParam_1, false);
  driver->PumpUntilIdle();
  CVQDControl* mode = view->GetParamControl(0);
  mode->SetControl(u"Reset,2,0,All,Encoder,Data", VQD_NO_HELP_ID);
  mode->SetListSelection(2);
  Send(1086, 0, 30007);
  EXPECT_EQ(document->GetTessivorPointerValue()->GetResetModeValue(), eResetModeAll) << "a change is not an accept";
  Send(1086, 2, 30007);
  EXPECT_EQ(document->GetTessivorPointerValue()->GetResetModeValue(), eResetModeData);

  view->OnHotKey(eMenu_Preferences, eSubMenu_1, eParam_4, false);
  driver->PumpUntilIdle();
  view->GetParamControl(3)->SetControl(u"Scheme,2,0,Indoor,Outdoor", VQD_NO_HELP_ID);
  view->GetParamControl(3)->SetListSelection(1);
  Send(1086, 2, 30010);
  EXPECT_EQ(view->GetColorSchemeIndex(), 1);
  EXPECT_EQ(view->BackgroundColour(), RGB(255, 255, 255));

  view->OnHotKey(eMenu_Preferences, eSubMenu_3, eParam_5, false);
  driver->PumpUntilIdle();
  view->reports.clear();
  CWindowsRegistry registry;
  const CString startup = u"SOFTWARE\\KestrixNDT\\Tessivor\\Startup";
  ASSERT_TRUE(registry.Write(HKEY_LOCAL_MACHINE, startup, u"Mode", DWORD{1}));
  view->GetParamControl(4)->SetListSelection(1);
  Send(1086, 0, 30011);
  EXPECT_EQ(registry.Read(HKEY_LOCAL_MACHINE, startup, u"Mode", DWORD{7}), 1u) << "a change is not an accept";
  Send(1086, 2, 30011);
  EXPECT_EQ(registry.Read(HKEY_LOCAL_MACHINE, startup, u"Mode", DWORD{7}), 0u) << "the launcher starts by itself";
  EXPECT_EQ(view->reports, std::vector<CString>{});
}

// The command keys: ignored in wizard mode and while the commands are blocked, and reported as
// taken either way. The Open key asks the file manager and loads what it gives.
TEST_F(MenuModelOnHost, CommandKeysAreIgnoredInWizardMode) {
  ASSERT_EQ(document->GetTessivorPointerValue()->SetIsSetupLock(FALSE), S_OK);
  AttachUltrasoundStorage();
  view->picked = u"\\Storage Card\\User\\Setup\\Plate.tus";
  view->SetWizardMode(true);
  view->reports.clear();
  EXPECT_EQ(Send(WM_COMMAND, VQDCMD_KEY_4, 0), 1) << "taken";
  EXPECT_EQ(view->reports, std::vector<CString>{}) << "no command while a wizard runs";
  EXPECT_TRUE(view->opened.empty());
  view->SetWizardMode(false);
  Send(WM_COMMAND, VQDCMD_KEY_4, 0);
  driver->PumpUntilIdle();
  ASSERT_EQ(view->opened.size(), 1u) << "the key opens the file the file manager gave";
  EXPECT_EQ(view->opened[0].first, u"\\Storage Card\\User\\Setup\\Plate.tus");
  EXPECT_EQ(view->reports, std::vector<CString>{});
  view->opened.clear();
  CVQDViewClass::CCommandBlock block(*view);
  EXPECT_EQ(Send(WM_COMMAND, VQDCMD_KEY_4, 0), 1) << "blocked commands are still taken";
  EXPECT_TRUE(view->opened.empty());
  EXPECT_EQ(view->reports, std::vector<CString>{});
}

// The File page's Open and Save Setup As: the file manager lists setups and data files to open,
// setups to save; its choice is loaded with the file's checks and the probe comparison, or the
// setup saved under it, read-only when the dialog locks it; no choice does nothing. A load by
// name answers what the loader answers, and the base without a loader says so.
TEST_F(MenuModelOnHost, TheFilePageOpensAndSavesThroughTheFileManager) {
  AttachUltrasoundStorage();
  // The version the instrument saves its setups in.
  instrument->SetHxtiffFileVersion();
  const CString folder = storage->GetUserSetupPath(CStorageInformation::eCurrentStorageDevice);
  view->OnHotKey(eMenu_File, eSubMenu_1, eParam_2, false);
  driver->PumpUntilIdle();
  view->picked.Empty();
  Send(1084, 0, 30008);
  EXPECT_EQ(view->filterExtensions, (std::vector<std::u16string>{u".tus", u".tud"}));
  EXPECT_TRUE(view->opened.empty()) << "nothing chosen";
  view->picked = folder + u"Plate.tus";
  Send(1084, 0, 30008);
  ASSERT_EQ(view->opened.size(), 1u);
  EXPECT_EQ(view->opened[0].first, std::u16string((folder + u"Plate.tus").GetString()));
  EXPECT_EQ(view->opened[0].second, std::make_pair(true, true));

  const CString kept = folder + u"Kept.tus";
  view->picked = kept;
  view->lockPicked = 1;
  Send(1084, 0, 30009);
  EXPECT_EQ(view->filterExtensions, (std::vector<std::u16string>{u".tus"}));
  const DWORD attributes = ::GetFileAttributes(kept);
  ASSERT_NE(attributes, INVALID_FILE_ATTRIBUTES) << "saved" << (view->reports.empty() ? "" : platform::ToUtf8(static_cast<LPCTSTR>(view->reports[0])));
  EXPECT_NE(attributes & FILE_ATTRIBUTE_READONLY, 0u) << "and locked";
  EXPECT_EQ(view->opened.size(), 1u) << "saving opens nothing";
  EXPECT_EQ(view->reports, std::vector<CString>{});

  // The load by name goes to the loader; the base has none.
  const CString name = folder + u"Remote.tus";
  EXPECT_TRUE(view->CVQDViewClass::LoadSetup(name, false, true)) << "the loader answered 1";
  view->loads = 0;
  EXPECT_FALSE(view->CVQDViewClass::LoadSetup(name, false, true));
  EXPECT_EQ(view->CVQDViewClass::OpenFile(name, false, true), 0);
  ASSERT_EQ(view->reports.size(), 1u) << "the base has no loader";
}

// The wizard layout: Back and Next lowered under the step indicators, Continue with F9 and F10
// over two places; the normal layout back on another page, step indicator 2 left to its wizard.
TEST_F(MenuModelOnHost, TheWizardLayoutAndItsFunctionKeys) {
  view->OnHotKey(eMenu_GateAlarm, eSubMenu_3, eParam_1, false);
  driver->PumpUntilIdle();
  view->SetWizardControlBack();
  view->SetWizardControlNext();
  view->SetWizardControlContinue();
  view->ShowStepIndicator(u"Step 1");
  view->ShowNextWizardIndicator(u"Then: Step 2");
  EXPECT_EQ(PlaceOf(view->GetParamControl(0)), (Box{109, 547, 224, 599}));
  EXPECT_EQ(PlaceOf(view->GetParamControl(1)), (Box{224, 547, 339, 599}));
  EXPECT_EQ(PlaceOf(view->GetParamControl(2)), (Box{339, 547, 569, 599}));
  EXPECT_EQ(PlaceOf(view->GetStepIndicator(0)), (Box{109, 523, 339, 547}));
  EXPECT_EQ(Caption(view->GetParamControl(0)), u"Back");
  EXPECT_EQ(Caption(view->GetParamControl(2)), u"Continue");
  EXPECT_TRUE(view->GetParamControl(2)->IsOwnVK(VK_F10));

  // F10 that no control took: Continue owns it.
  view->GetParamControl(0)->SetFocus();
  Send(1079, VK_F10, 30007);
  EXPECT_EQ(FocusOwnerId(), 30009);
  view->ResetWizardControlContinue();
  EXPECT_FALSE(view->GetParamControl(2)->IsOwnVK(VK_F10));
  view->GetParamControl(0)->SetFocus();
  Send(1079, VK_F10, 30007);
  EXPECT_EQ(FocusOwnerId(), 30010) << "F10 presses parameter 4 again";

  const CString accept = view->GetWizardControlAcceptCaption();
  view->EnableWizardControlNext(false, &accept);
  EXPECT_EQ(Caption(view->GetParamControl(1)), u"Accept");
  EXPECT_TRUE(view->GetParamControl(1)->IsReadOnly());
  view->EnableWizardControlNext(true, nullptr);
  EXPECT_EQ(Caption(view->GetParamControl(1)), u"Next");
  EXPECT_FALSE(view->GetParamControl(1)->IsReadOnly());

  view->ResetParamDisplayForNormalUse();
  EXPECT_EQ(PlaceOf(view->GetParamControl(0)), (Box{109, 523, 224, 599}));
  EXPECT_EQ(PlaceOf(view->GetParamControl(1)), (Box{224, 523, 339, 599}));
  EXPECT_FALSE(view->GetStepIndicator(0)->IsWindowVisible());
  EXPECT_TRUE(view->GetStepIndicator(1)->IsWindowVisible()) << "the second indicator is its wizard's to hide";
  EXPECT_TRUE(view->CancelWizard()) << "no wizard runs";
}

// In wizard mode the menu and the submenus are read-only, and Return ends the wizard.
TEST_F(MenuModelOnHost, ReturnInWizardModeEndsTheWizard) {
  view->OnHotKey(eMenu_GateAlarm, eSubMenu_3, eParam_1, false);
  driver->PumpUntilIdle();
  view->SetWizardMode(true);
  EXPECT_TRUE(view->GetMenuControl()->IsReadOnly());
  for (int i = 0; i < 5; ++i) EXPECT_TRUE(view->GetSubMenuControl(i)->IsReadOnly()) << i;
  Send(1083, 0, 30008);
  EXPECT_FALSE(view->IsInWizardMode());
  EXPECT_FALSE(view->GetMenuControl()->IsReadOnly());
  for (int i = 0; i < 5; ++i) EXPECT_FALSE(view->GetSubMenuControl(i)->IsReadOnly()) << i;
  EXPECT_FALSE(run->engine.IsPaused()) << "the pause around the cancel is undone";
}

// A click beside the controls while a list is open accepts the list, as Return would.
TEST_F(MenuModelOnHost, AClickBesideAnOpenListAcceptsIt) {
  view->OnHotKey(eMenu_GateAlarm, eSubMenu_3, eParam_4, false);
  driver->PumpUntilIdle();
  ASSERT_EQ(FocusId(), 30010);
  ASSERT_NO_FATAL_FAILURE(Key("enter", VK_RETURN));
  ASSERT_EQ(FocusId(), static_cast<int>(VQD_DROPDOWN_ID)) << "the Sound list is open";
  ASSERT_NO_FATAL_FAILURE(Key("down", VK_DOWN));
  Heard();
  driver->Click(POINT{108, 300});  // between the submenus and the scans: the view's own area
  driver->PumpUntilIdle();
  EXPECT_NE(FocusId(), static_cast<int>(VQD_DROPDOWN_ID)) << "the list is closed";
  bool accepted = false;
  for (const SHeard& heard : Heard()) accepted = accepted || (heard.message == 1086 && heard.wParam == 2);
  EXPECT_TRUE(accepted) << "the list's choice is accepted";
}

// The start of a scan by its reset mode: the encoders of the board reset, the acquired data
// cleared by the ultrasound view, or both; an unknown mode is reported.
TEST_F(MenuModelOnHost, StartingAScanResetsWhatItsModeSays) {
  auto moved = [&] {
    ASSERT_TRUE(control->Set("io.encoder0", "100")) << control->Error();
    ASSERT_NE(GetEncoderPosition(0), 0u);
  };
  const struct {
    int32_t mode;
    bool encoders;
    bool data;
  } cases[] = {{eResetModeAll, true, true}, {eResetModeEncoder, true, false}, {eResetModeData, false, true}};
  for (const auto& c : cases) {
    ASSERT_NO_FATAL_FAILURE(moved());
    view->calls.clear();
    view->OnStart(c.mode);
    EXPECT_EQ(GetEncoderPosition(0) == 0, c.encoders) << c.mode;
    EXPECT_EQ(std::count(view->calls.begin(), view->calls.end(), std::string("AcqClear")), c.data ? 1 : 0) << c.mode;
  }
  view->reports.clear();
  view->OnStart(7);
  EXPECT_EQ(view->reports.size(), 1u);

  // The start key runs the mode of the setup.
  ASSERT_NO_FATAL_FAILURE(moved());
  ASSERT_EQ(document->GetTessivorPointerValue()->SetResetMode(eResetModeEncoder), S_OK);
  Send(WM_COMMAND, VQDCMD_LEFT_SPECIAL, 0);
  EXPECT_EQ(GetEncoderPosition(0), 0u);
}

TEST_F(MenuModelOnHost, PatchAxesAndTheRemoteComputer) {
  const struct {
    double end, resolution, expected;
  } ends[] = {{1.0, 0.5, 1.5}, {2147.4, 0.5, 2147.483647}, {2147.483647, 0.001, 2147.483647}};
  for (const auto& c : ends) {
    double end = c.end;
    CVQDViewClass::AdjustPatchAxisEnd(&end, c.resolution);
    EXPECT_DOUBLE_EQ(end, c.expected) << c.end;
  }
  IAxisPtr scan = document->GetPatchPointerValue()->GetAxisValue(0);
  ASSERT_EQ(scan->SetPositioning(eAxisPositioning_Time), S_OK);
  EXPECT_TRUE(view->IsPatchAxisInTime(0));
  EXPECT_FALSE(view->IsPatchAxisInEncoder(0));
  ASSERT_EQ(scan->SetPositioning(eAxisPositioning_Encoder2), S_OK);
  EXPECT_FALSE(view->IsPatchAxisInTime(0));
  EXPECT_TRUE(view->IsPatchAxisInEncoder(0));
  EXPECT_TRUE(view->IsEncoderUsed());

  EXPECT_NE(view->ChangeRemotePCName(u"INSPECTION-PC"), 0);
  CWindowsRegistry registry;
  EXPECT_EQ(Text(registry.Read(HKEY_LOCAL_MACHINE, u"SOFTWARE\\KestrixNDT\\Tessivor\\Network", u"RemotePCName", CString())),
            u"INSPECTION-PC");
}

// The view gateway's requests: save the data (the ultrasound view's), load a setup by name (the
// base cannot, and says so with the name it was given).
TEST_F(MenuModelOnHost, TheGatewaysSaveAndLoadRequests) {
  view->calls.clear();
  Send(3624, 0, 0);
  EXPECT_EQ(std::count(view->calls.begin(), view->calls.end(), std::string("SaveData")), 1);
  view->opened.clear();
  {
    CString name(u"\\User\\Setups\\weld.tps");
    Send(3625, reinterpret_cast<WPARAM>(&name), 0);
  }
  // The view's loader, with the request's flag and the probe comparison.
  ASSERT_EQ(view->opened.size(), 1u);
  EXPECT_EQ(view->opened[0].first, u"\\User\\Setups\\weld.tps");
  EXPECT_EQ(view->opened[0].second, std::make_pair(false, true));
}

}  // namespace
}  // namespace menuframetest

namespace menuframetest {
namespace {

using dialogkit_test::CScriptOwner;
using dialogkit_test::UiTest;

// The unlock prompt, answered by a script of keys in the boxes: the code kept in the registry
// unlocks, no code is built in, and without a code set nothing is asked; a wrong code gets
// "Invalid code." and a new prompt; Cancel leaves the setup locked.
class UnlockOnHost : public MenuModelOnHost {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(MenuModelOnHost::SetUp());
    ASSERT_TRUE(owner.Make());
    app.m_pMainWnd = &owner;
    ASSERT_EQ(document->GetTessivorPointerValue()->SetIsSetupLock(TRUE), S_OK);
    view->UpdateSetupLock();
    ASSERT_EQ(Leds(), "5");
    CSetupCode::ResetAttempts();
  }
  void TearDown() override {
    CSetupCode::ClearCode();
    CSetupCode::ResetAttempts();
    app.m_pMainWnd = nullptr;
    if (owner.m_hWnd) owner.DestroyWindow();
    MenuModelOnHost::TearDown();
  }
  void Answer(std::vector<CScriptOwner::Step> steps) {
    owner.script = std::move(steps);
    owner.step = 0;
  }
  static std::vector<CScriptOwner::Step> Typed(const char* text) {
    std::vector<CScriptOwner::Step> steps;
    for (const char* c = text; *c; ++c) steps.push_back(UiTest::Key(static_cast<BYTE>(*c)));
    steps.push_back(UiTest::Key(VK_RETURN));
    return steps;
  }
  bool Locked() { return document->GetTessivorPointerValue()->GetIsSetupLockValue() != 0; }

  CScriptOwner owner;
};

TEST_F(UnlockOnHost, WithoutACodeSetTheSetupOpensWithoutAsking) {
  Answer({});
  view->OnUnlockSetup();
  EXPECT_FALSE(Locked());
  EXPECT_EQ(Leds(), "");
}

TEST_F(UnlockOnHost, CancelLeavesTheSetupLocked) {
  ASSERT_TRUE(CSetupCode::SetCode(u"7391"));
  Answer({UiTest::Key(VK_ESCAPE)});
  view->OnUnlockSetup();
  EXPECT_TRUE(Locked());
  EXPECT_EQ(Leds(), "5");
}

TEST_F(UnlockOnHost, AWrongCodeIsRefusedAndNoCodeIsBuiltIn) {
  ASSERT_TRUE(CSetupCode::SetCode(u"7391"));
  // The code that once unlocked every setup is refused like any other wrong code.
  std::vector<CScriptOwner::Step> steps = Typed("4826");
  steps.push_back(UiTest::Key(VK_RETURN));  // "Invalid code."
  steps.push_back(UiTest::Key(VK_ESCAPE));
  Answer(steps);
  view->OnUnlockSetup();
  EXPECT_TRUE(Locked());
  EXPECT_EQ(owner.step, steps.size()) << "one refusal, then the prompt again";
  EXPECT_EQ(Leds(), "5");
  EXPECT_TRUE(view->GetMenuControl()->IsReadOnly());
}

TEST_F(UnlockOnHost, TheStoredCodeUnlocks) {
  ASSERT_TRUE(CSetupCode::SetCode(u"7391"));
  Answer(Typed("7391"));
  view->OnUnlockSetup();
  EXPECT_FALSE(Locked());
  EXPECT_EQ(Leds(), "");
  EXPECT_FALSE(view->GetMenuControl()->IsReadOnly());
  // The command key of a locked setup opens the same prompt.
  ASSERT_EQ(document->GetTessivorPointerValue()->SetIsSetupLock(TRUE), S_OK);
  Answer(Typed("7391"));
  Send(WM_COMMAND, VQDCMD_SPECIAL, 0);
  EXPECT_FALSE(Locked());
}

}  // namespace
}  // namespace menuframetest
