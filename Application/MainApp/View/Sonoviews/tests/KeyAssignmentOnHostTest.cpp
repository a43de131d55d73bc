// The actions a user-menu key and a digital input can be given on the phased-array view, their
// numbering, and a digital input on the simulated main board running the action it was given; the
// displays a change of the unit system refreshes, the pauses around the desktop and the file
// manager, and the import and export operations of the storage locations.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Application/Filedesk/CSetupCode.h"
#include "Application/Filedesk/FiledeskResources.h"
#include "Application/Foundation/Basekit/CWindowsRegistry.h"
#include "Application/Instrument/CDigitalInput.h"
#include "Application/Instrument/CSpecimenManager.h"
#include "Application/MainApp/View/Sonoviews/tests/DigitalInputPulse.h"
#include "Application/MainApp/View/Sonoviews/tests/MainViewOnHost.h"
#include "Platform/Devices/Control.h"
#include "System/Boardio/Boardio.h"

namespace sonoviewstest {
namespace {

std::vector<std::u16string> Texts(const std::vector<CString>& captions) {
  std::vector<std::u16string> texts;
  for (const CString& caption : captions) texts.push_back(std::u16string(static_cast<LPCTSTR>(caption)));
  return texts;
}

// A view whose data saves are counted, and whose refreshes of the displays with a distance are
// named in their order.
class CKeyView : public CPAMainView {
 public:
  int saves = 0;
  void SaveData() override { ++saves; }

  std::vector<std::string> refreshes;
  double reboundThickness = 0;
  bool sizingSuspendedAtRebound = false;
  void Note(const std::string& name, unsigned char group) { refreshes.push_back(name + " " + std::to_string(group)); }
  void UpdateGDIPatchInformationsFromHXTIFF() override {
    refreshes.push_back("patch");
    CPAMainView::UpdateGDIPatchInformationsFromHXTIFF();
  }
  void UpdateIndicationTableHeader() override { refreshes.push_back("indication header"); }
  void DisplayedReboundNumberChange(const unsigned char& group, const double& thickness, const double*) override {
    Note("rebounds", group);
    reboundThickness = thickness;
    sizingSuspendedAtRebound = IsUpdateSizingCurveSuspended();
  }
  void UpdateReadingsCursorValue(const unsigned char& group) override { Note("cursor readings", group); }
  void UpdateReadingsUnit() override { refreshes.push_back("reading units"); }
  // The gates' own redraws are not this sequence's: the frozen scans of all kinds only.
  void OnUpdateFreezedDisplay(unsigned char first, unsigned char last, int mask, long, long) override {
    if (mask == 0x7F) refreshes.push_back("frozen " + std::to_string(first) + "-" + std::to_string(last));
  }
  void UpdateGDITOFDHyperbolicCursors(const unsigned char& group, const bool& full) override {
    if (full) Note("TOFD cursors", group);
  }
  void ComputeTOFDRuler(const unsigned char& group) override { Note("TOFD ruler", group); }
  void UpdateStripChartReadingsValue() override { refreshes.push_back("strip chart"); }

  // What the view base's desktop and file-manager commands found when they asked for the setup
  // code; the prompt is then left, so that neither opens.
  struct SAtCommand {
    std::u16string command;
    int paused;
    bool byShell, detectionSuspended;
  };
  std::vector<SAtCommand> atCommand;
  std::u16string running;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message != WM_ENTERIDLE) return CPAMainView::WindowProc(message, wParam, lParam);
    atCommand.push_back({running, IsAcquisitionPaused(), IsPausedByShell(), IsProbeDetectionSuspended()});
    if (CWnd* box = CWnd::FromHandlePermanent(reinterpret_cast<HWND>(lParam))) box->EndModalLoop(IDCANCEL);
    return 0;
  }
};

class KeyAssignmentOnHost : public MainViewOnHost<CKeyView, Module::PhasedArray> {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(MainViewOnHost::SetUp());
    ITessivorPtr node = document->GetApplicationGroupValue()->GetTessivorGroupValue();
    while (node->GetDigitalInputShortcutQtyValue() < 4) node->AddDigitalInputShortcutValue();
  }
  IPatchPtr Patch() { return document->GetPatchPointerValue(); }
  // Input 0 pressed and released on the main board: the view saves once, by its save-data message.
  void ExpectOnePulseOnInput0ToSave(sim::Control& control) {
    auto log = driver->Record(view->GetSafeHwnd());
    ASSERT_NO_FATAL_FAILURE(PulseInput0UntilSaved(*driver, control, view->saves));
    EXPECT_EQ(view->saves, 1);
    EXPECT_EQ(log->Count(3624), 1u) << "the save-data message, sent";
  }
};

TEST_F(KeyAssignmentOnHost, TheUserMenuKeyActionsAndTheirNumbers) {
  std::vector<CString> captions;
  std::vector<bool> available;
  view->GetUserMenuAssignKeyCaptionList(&captions, &available);
  EXPECT_EQ(Texts(captions),
            (std::vector<std::u16string>{u"Gain", u"Range", u"Start", u"Start/Stop", u"Pause/Resume", u"Calibrate",
                                         u"Report", u"Save Setup As", u"Zoom", u"Add Entry", u"Display",
                                         u"Context Select", u"Gate", u"User Field", u"Buzzer", u"Notes", u"None"}));
  EXPECT_EQ(available, std::vector<bool>(17, true));
  EXPECT_EQ(view->GetUserMenuUnasignedActionNumber(), 16) << "\"None\"";
  EXPECT_EQ(view->GetUserMenuDefaultAction(), 0);
  EXPECT_FALSE(view->IsUserMenuActionIsAMacro(16));
  EXPECT_TRUE(view->IsUserMenuActionIsAMacro(17));
  // Without a caption array nothing is filled.
  std::vector<bool> untouched{false};
  view->GetUserMenuAssignKeyCaptionList(nullptr, &untouched);
  EXPECT_EQ(untouched, std::vector<bool>{false});
}

TEST_F(KeyAssignmentOnHost, EachDigitalInputHasItsOwnAlternateAction) {
  ASSERT_EQ(Patch()->GetAxisValue(1)->SetPositioning(eAxisPositioning_Off), S_OK);
  const std::u16string own[4] = {u"Preset Encoder 1", u"Preset Encoder 2", u"Acquisition Enable", u"External Pace"};
  for (unsigned char input = 0; input < 4; ++input) {
    SCOPED_TRACE(testing::Message() << "input " << int(input));
    std::vector<CString> captions;
    std::vector<bool> available;
    bool alternate = false;
    view->GetDigitalInputAssignKeyCaptionList(&captions, &available, &alternate, input);
    EXPECT_EQ(Texts(captions),
              (std::vector<std::u16string>{u"None", own[input], u"Pause/Resume", u"Save Data", u"Clear All"}));
    EXPECT_EQ(available, (std::vector<bool>{true, input != 3, true, true, true})) << "the external pace is shown only";
    EXPECT_TRUE(alternate);
  }
  EXPECT_EQ(view->GetDigitalInputAlternateActionNumber(), 1);
  EXPECT_FALSE(view->IsDigitalInputActionIsAMacro(4));
  EXPECT_TRUE(view->IsDigitalInputActionIsAMacro(5));

  // Input 2 (index 1) counting the index axis's turns offers only that; input 1 keeps its list.
  ASSERT_EQ(Patch()->GetAxisValue(1)->SetPositioning(eAxisPositioning_DigitalInputTopTurn), S_OK);
  std::vector<CString> captions;
  std::vector<bool> available;
  bool alternate = true;
  view->GetDigitalInputAssignKeyCaptionList(&captions, &available, &alternate, 1);
  EXPECT_EQ(Texts(captions), std::vector<std::u16string>{u"Top Turn"});
  EXPECT_EQ(available, std::vector<bool>{true});
  EXPECT_FALSE(alternate);
  view->GetDigitalInputAssignKeyCaptionList(&captions, &available, &alternate, 0);
  EXPECT_EQ(captions.size(), 5u);
  EXPECT_TRUE(alternate);
}

// Only the actions the view does itself get a function: pause/resume, save, clear and macros.
TEST_F(KeyAssignmentOnHost, AFunctionForTheViewsOwnActionsOnly) {
  CDigitalInput* inputs = instrument->GetDigitalInput();
  ASSERT_TRUE(inputs);
  const struct {
    long action;
    bool function;
  } cases[] = {{0, false}, {1, false}, {2, true}, {3, true}, {4, true}, {5, true}, {6, false}};
  for (const auto& c : cases) {
    inputs->SetDigitalInputShortcut(static_cast<eDigitalInput>(0), c.action);
    EXPECT_EQ(view->GetDigitalInputCallback(0) != nullptr, c.function) << "action " << c.action;
  }
}

// Input 1 given "Save Data", pressed and released on the main board: its interrupt (SYSINTR 27)
// runs the function on the container's thread, which has the view save through its own thread.
TEST_F(KeyAssignmentOnHost, ADigitalInputSavesTheDataThroughTheView) {
  sim::Control control;
  ASSERT_TRUE(control.Connected()) << control.Error();
  CDigitalInput* inputs = instrument->GetDigitalInput();
  ASSERT_TRUE(inputs);
  inputs->SetDigitalInputShortcut(static_cast<eDigitalInput>(0), 3);
  CVQDUTViewClass::DigitalInputFunction function = view->GetDigitalInputCallback(0);
  ASSERT_TRUE(function);
  inputs->Configure(0, false, true, function);
  ASSERT_NO_FATAL_FAILURE(ExpectOnePulseOnInput0ToSave(control));
  inputs->Configure(0, false, false, nullptr);
}

// Binding a setup gives the board its input shortcuts: an input given its own hardware function
// (action 1) has that function's switch on and no latch; an input given one of the view's actions
// latches; "None" leaves both off. Inputs 0 and 1: the acquisition-enable gate (configuration
// flag at offset 12) and the gated enable of encoder 1's reset.
TEST_F(KeyAssignmentOnHost, BindingASetupGivesTheBoardItsInputShortcuts) {
  CDigitalInput* inputs = instrument->GetDigitalInput();
  ASSERT_TRUE(inputs);
  struct SCase {
    long action;
    uint32_t ownSwitch, latch;
  };
  const SCase cases[] = {{0, 0, 0}, {1, 1, 0}, {2, 0, 1}, {3, 0, 1}, {4, 0, 1}, {5, 0, 1}, {0, 0, 0}};
  for (const SCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "action " << c.action);
    for (unsigned long input = 0; input < 2; ++input)
      inputs->SetDigitalInputShortcut(static_cast<eDigitalInput>(input), c.action);
    ASSERT_TRUE(view->InitHXTIFF(false));
    TSGeneralIoConfig config{};
    ASSERT_EQ(GetGeneralIoConfig(&config), 0u);
    EXPECT_EQ(config.flag12, c.ownSwitch) << "input 0";
    EXPECT_EQ(config.gatedEnable1, c.ownSwitch) << "input 1";
    EXPECT_EQ(config.latchMode[0], c.latch) << "input 0";
    EXPECT_EQ(config.latchMode[1], c.latch) << "input 1";
  }
}

// With the shortcut read from the setup, a pulse on input 0 saves the data with nothing else set up.
TEST_F(KeyAssignmentOnHost, AnInputGivenTheSaveInTheSetupSavesWhenItFires) {
  sim::Control control;
  ASSERT_TRUE(control.Connected()) << control.Error();
  CDigitalInput* inputs = instrument->GetDigitalInput();
  ASSERT_TRUE(inputs);
  inputs->SetDigitalInputShortcut(static_cast<eDigitalInput>(0), 3);
  ASSERT_TRUE(view->InitHXTIFF(false));
  ASSERT_NO_FATAL_FAILURE(ExpectOnePulseOnInput0ToSave(control));
  inputs->SetDigitalInputShortcut(static_cast<eDigitalInput>(0), 0);
  ASSERT_TRUE(view->InitHXTIFF(false));
}

// Metric again changes nothing; imperial refreshes every display with a distance in the order the
// sizing curves, indications, readings and TOFD aids need, in inches.
TEST_F(KeyAssignmentOnHost, AnotherUnitSystemRefreshesEveryDistanceDisplay) {
  ASSERT_FALSE(view->IsInchDisplay());
  view->RegionalPreferenceValidation(0);
  view->RegionalPreferenceValidation(2);
  EXPECT_TRUE(view->refreshes.empty()) << "anything but 1 is metric";

  view->RegionalPreferenceValidation(1);
  EXPECT_TRUE(view->IsInchDisplay());
  EXPECT_NEAR(view->GetDistanceFactor(), 39.37, 0.01) << "inches in a metre";
  CWindowsRegistry registry;
  EXPECT_EQ(registry.Read(HKEY_LOCAL_MACHINE, u"SOFTWARE\\KestrixNDT\\Tessivor\\System", u"Unit", DWORD{7}), 1u);
  EXPECT_EQ(view->refreshes,
            (std::vector<std::string>{"patch", "indication header", "rebounds 0", "cursor readings 0", "reading units",
                                      "TOFD cursors 0", "TOFD ruler 0", "strip chart"}));
  EXPECT_TRUE(view->sizingSuspendedAtRebound);
  EXPECT_FALSE(view->IsUpdateSizingCurveSuspended());
  EXPECT_NEAR(view->reboundThickness, instrument->GetSpecimenManager()->GetThickness() * 39.37, 1e-3);

  // Back to metric on stored data: the frozen scans of every group are drawn again too.
  view->refreshes.clear();
  view->ChangeAcquisitionMode();
  ASSERT_TRUE(run->engine.IsInAnalysisMode());
  view->refreshes.clear();
  view->RegionalPreferenceValidation(0);
  EXPECT_FALSE(view->IsInchDisplay());
  EXPECT_NEAR(view->GetDistanceFactor(), 1000.0, 1e-9);
  EXPECT_NE(std::find(view->refreshes.begin(), view->refreshes.end(), "frozen 0-0"), view->refreshes.end());
  view->ChangeAcquisitionMode();
  EXPECT_TRUE(fatal.empty());
}

// The desktop pauses a running acquisition while it is open and only that; the file manager
// suspends the probe detection and leaves a suspension it found.
TEST_F(KeyAssignmentOnHost, TheDesktopAndTheFileManagerPauseWhatTheyMust) {
  ASSERT_TRUE(CSetupCode::SetCode(u"2580"));
  // The code prompt belongs to the main window.
  app.m_pMainWnd = view;
  struct SRestored {
    CTestApp& app;
    ~SRestored() {
      CSetupCode::ClearCode();
      app.m_pMainWnd = nullptr;
    }
  } restored{app};
  ASSERT_EQ(view->IsAcquisitionPaused(), 0);
  view->running = u"The desktop";
  view->SetCurrentPlace(eMenu_Preferences, 2, 1);
  view->ParamClick();
  ASSERT_EQ(view->atCommand.size(), 1u) << "the Service submenu's second position";
  EXPECT_EQ(view->atCommand[0].command, u"The desktop");
  EXPECT_EQ(view->atCommand[0].paused, 1);
  EXPECT_TRUE(view->atCommand[0].byShell);
  EXPECT_EQ(view->IsAcquisitionPaused(), 0) << "running again";
  EXPECT_FALSE(view->IsPausedByShell());

  view->PauseResume();
  ASSERT_EQ(view->IsAcquisitionPaused(), 1);
  view->OnWinCe();
  ASSERT_EQ(view->atCommand.size(), 2u);
  EXPECT_EQ(view->atCommand[1].paused, 1);
  EXPECT_FALSE(view->atCommand[1].byShell);
  EXPECT_EQ(view->IsAcquisitionPaused(), 1) << "the user's pause stays";
  view->PauseResume();

  for (bool before : {false, true}) {
    view->SuspendProbeDetection(before);
    view->atCommand.clear();
    view->running = u"File management";
    view->SetCurrentPlace(eMenu_Preferences, 2, 2);
    view->ParamClick();
    ASSERT_EQ(view->atCommand.size(), 1u);
    EXPECT_EQ(view->atCommand[0].command, u"File management");
    EXPECT_TRUE(view->atCommand[0].detectionSuspended);
    EXPECT_EQ(view->IsProbeDetectionSuspended(), before);
  }
  view->SuspendProbeDetection(false);
  EXPECT_TRUE(fatal.empty());
}

// On a storage device the user files go both ways between it and the internal memory; the three
// imports of the previous version are always offered, in this order.
TEST_F(KeyAssignmentOnHost, TheImportAndExportOperationsOfTheCurrentDevice) {
  CStorageInformation* storage = view->GetStorageInformation();
  ASSERT_TRUE(storage);
  const struct {
    CStorageInformation::TStorageDevice device;
    std::vector<UINT> names;
  } cases[] = {
      {CStorageInformation::eStorageCard,
       {IDS_FILEDESK_IE_20062, IDS_FILEDESK_IE_20064, IDS_FILEDESK_IE_20068, IDS_FILEDESK_IE_20074,
        IDS_FILEDESK_IE_20080}},
      {CStorageInformation::eInternalMemory, {IDS_FILEDESK_IE_20068, IDS_FILEDESK_IE_20074, IDS_FILEDESK_IE_20080}},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(storage->SelectStorageDevice(c.device)) << c.device;
    CVQDViewClass::CImportExportItems items;
    view->GetImportExportItems(items);
    std::vector<UINT> names;
    for (INT_PTR i = 0; i < items.GetSize(); ++i) names.push_back(items[i]->GetItemName());
    EXPECT_EQ(names, c.names) << c.device;
    if (c.device == CStorageInformation::eStorageCard && items.GetSize() > 0) {
      EXPECT_NE(items[0]->GetItemDescription().Find(u"Storage Card"), -1) << "the device is named";
    }
    for (INT_PTR i = 0; i < items.GetSize(); ++i) delete items[i];
  }
  EXPECT_TRUE(fatal.empty());
}

}  // namespace
}  // namespace sonoviewstest
