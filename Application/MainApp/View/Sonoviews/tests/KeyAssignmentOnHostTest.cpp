// The actions a user-menu key and a digital input can be given on the phased-array view, their
// numbering, and a digital input on the simulated main board running the action it was given.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "Application/Instrument/CDigitalInput.h"
#include "Application/MainApp/View/Sonoviews/tests/MainViewOnHost.h"
#include "Platform/Devices/Control.h"

namespace sonoviewstest {
namespace {

std::vector<std::u16string> Texts(const std::vector<CString>& captions) {
  std::vector<std::u16string> texts;
  for (const CString& caption : captions) texts.push_back(std::u16string(static_cast<LPCTSTR>(caption)));
  return texts;
}

// A view whose data saves are counted.
class CKeyView : public CPAMainView {
 public:
  int saves = 0;
  void SaveData() override { ++saves; }
};

class KeyAssignmentOnHost : public MainViewOnHost<CKeyView, Module::PhasedArray> {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(MainViewOnHost::SetUp());
    ITessivorPtr node = document->GetApplicationGroupValue()->GetTessivorGroupValue();
    while (node->GetDigitalInputShortcutQtyValue() < 4) node->AddDigitalInputShortcutValue();
  }
  IPatchPtr Patch() { return document->GetPatchPointerValue(); }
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
  auto log = driver->Record(view->GetSafeHwnd());
  inputs->Configure(0, false, true, function);
  ASSERT_TRUE(control.Set("io.din0", "1"));
  ASSERT_TRUE(control.Set("io.din0", "0"));
  for (int i = 0; i < 2500 && view->saves == 0; ++i) {
    driver->PumpUntilIdle();
    if (view->saves == 0) std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  EXPECT_EQ(view->saves, 1);
  EXPECT_EQ(log->Count(3624), 1u) << "the save-data message, sent";
  inputs->Configure(0, false, false, nullptr);
}

}  // namespace
}  // namespace sonoviewstest
