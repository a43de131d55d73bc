// The ultrasound view's dispatch of the second-generation File menu (menu 22) and of its
// preferences entry (menu 27) on both main views: each event of a menu reaches that menu's
// handler and no other, the preferences entry opens only on an accept and over an empty menu; and
// the lists the view fills when its interface is made.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Application/MainApp/View/Sonoviews/tests/MainViewOnHost.h"

namespace sonoviewstest {
namespace {

// A view whose File-menu and preferences handlers record what reached them.
template <class View>
class CFlawMenuView : public View {
 public:
  // One entry for each recorded handler call, in order of arrival, so a test can check both which
  // handlers ran and in what sequence.
  std::vector<std::string> calls;
  // Differs from the 0 that Raise returns for events without an answer, so finding it there shows
  // that the handler's own return value came through.
  long textAnswer = 7;

 protected:
  // The one recorder that also runs the view's own code, because the tests read the captions it
  // sets. The entry is made first, so anything the base call sets off is logged after it.
  void UpdateMenuFileFlawSubMenu() override {
    calls.push_back("submenus");
    View::UpdateMenuFileFlawSubMenu();
  }
  // Stops here without calling the base, so the log shows the dispatch alone and the page's real
  // contents are not touched. The flag becomes part of the text: true gives "update 1", false
  // "update 0".
  void UpdateMenuFileFlaw(const bool& describe) override { calls.push_back(describe ? "update 1" : "update 0"); }
  void OnMenuFileFlawParamClick() override { calls.push_back("click"); }
  void OnMenuFileFlawSelectionChange(unsigned char kind) override {
    // std::to_string promotes the unsigned char to int, so an event kind of 2 is logged as
    // "selection 2" and not as a control character.
    calls.push_back("selection " + std::to_string(kind));
  }
  long OnMenuFileFlawTextChange(unsigned char kind) override {
    calls.push_back("text " + std::to_string(kind));
    return textAnswer;
  }
  void OnPreferenceClick() override { calls.push_back("preferences"); }
};

// A control with no current entry counts as an empty caption, so callers can compare with u""
// without testing for null.
std::u16string Caption(CVQDControl* control) {
  return std::u16string(static_cast<LPCTSTR>(control->GetCurrent() ? control->GetCurrent()->GetCaption() : CString()));
}

enum class Event { Click, Selection, Text, Toggle, Describe, Refresh };

struct SDispatchCase {
  eMenu menu;
  Event event;
  std::vector<std::string> expected;  // what reaches the handlers, in order
};

// The base depends on the template parameters, so inherited members are reached through this->;
// without it the compiler would not look them up there.
template <class View, Module kModule>
class FlawMenuOnHost : public MainViewOnHost<CFlawMenuView<View>, kModule> {
 protected:
  // Puts the menu on screen the way a shortcut does, then forgets what that took.
  void Show(eMenu menu) {
    this->view->OnHotKey(menu, eSubMenu_1, eParam_1, false);
    this->driver->PumpUntilIdle();
    // Must come after the pump, or handler calls made while the queue drains would be counted as
    // part of the event under test.
    this->view->calls.clear();
  }

  // Only Text has an answer to pass on. The arguments 2 and 1 are arbitrary markers that come back
  // in the log as "selection 2" and "text 1".
  long Raise(Event event) {
    switch (event) {
      case Event::Click: this->view->ParamClick(); return 0;
      case Event::Selection: this->view->SelectionChange(2); return 0;
      case Event::Text: return this->view->TextChange(1);
      case Event::Toggle: this->view->ToggleChange(); return 0;
      case Event::Describe: this->view->UpdateParam(true); return 0;
      case Event::Refresh: this->view->UpdateParam(false); return 0;
    }
    return 0;
  }

  void ExpectDispatch() {
    // An empty list is a real expectation: the event must reach none of the recording handlers.
    const SDispatchCase cases[] = {
        {eMenu_FileFD, Event::Click, {"click"}},
        {eMenu_FileFD, Event::Selection, {"selection 2"}},
        {eMenu_FileFD, Event::Text, {"text 1"}},
        {eMenu_FileFD, Event::Toggle, {}},
        {eMenu_FileFD, Event::Describe, {"update 1"}},
        {eMenu_FileFD, Event::Refresh, {"update 0"}},
        {eMenu_PreferencesFD, Event::Click, {}},
        {eMenu_PreferencesFD, Event::Selection, {}},
        {eMenu_PreferencesFD, Event::Text, {}},
        {eMenu_PreferencesFD, Event::Toggle, {}},
        {eMenu_PreferencesFD, Event::Describe, {}},
        // Another menu's events never reach the File menu's handlers.
        {eMenu_UTSettings, Event::Describe, {}},
        {eMenu_UTSettings, Event::Refresh, {}},
        {eMenu_UTSettings, Event::Toggle, {}},
    };
    for (const SDispatchCase& c : cases) {
      SCOPED_TRACE(::testing::Message() << "menu " << c.menu << ", event " << static_cast<int>(c.event));
      // The same view serves the whole table, so each case puts its menu up again and starts with
      // an empty log.
      Show(c.menu);
      const long answer = Raise(c.event);
      EXPECT_EQ(this->view->calls, c.expected);
      if (c.menu == eMenu_FileFD && c.event == Event::Text) {
        EXPECT_EQ(answer, this->view->textAnswer) << "the handler's answer is the dispatch's";
      }
    }
  }

  void ExpectFileMenuSelection() {
    // Starts from another menu, so that the shortcut below really changes the menu.
    Show(eMenu_UTSettings);
    this->view->OnHotKey(eMenu_FileFD, eSubMenu_1, eParam_1, false);
    this->driver->PumpUntilIdle();
    // The submenus are named, then the page is described anew under them.
    const std::vector<std::string>& calls = this->view->calls;
    const auto named = std::find(calls.begin(), calls.end(), "submenus");
    // Both assertions guard the dereference below, which would otherwise read past the end.
    // Updates logged before "submenus" are tolerated, but the entry right after it must be "update
    // 1".
    ASSERT_NE(named, calls.end());
    ASSERT_NE(named + 1, calls.end());
    EXPECT_EQ(*(named + 1), "update 1");
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "submenus"), 1);
    EXPECT_EQ(this->view->GetCurrentMenu(), eMenu_FileFD);
  }

  void ExpectPreferencesOnAcceptOnly() {
    Show(eMenu_UTSettings);
    // Without captions here, the empty ones checked at the end would prove nothing.
    ASSERT_NE(Caption(this->view->GetSubMenuControl(0)), u"") << "the settings menu names its submenus";
    this->view->MenuSelectionChange(eMenu_PreferencesFD, 1, false);
    EXPECT_TRUE(this->view->calls.empty()) << "a move onto the entry opens nothing";
    this->view->MenuSelectionChange(eMenu_PreferencesFD, CVQDViewClass::kEventAccept, false);
    // The log was not cleared after the first call and the queue is not pumped, so this demands
    // exactly one opening, made within the accepting call itself.
    EXPECT_EQ(this->view->calls, std::vector<std::string>{"preferences"});
    for (int i = 0; i < CVQDViewClass::kSubMenus; ++i) {
      EXPECT_EQ(Caption(this->view->GetSubMenuControl(i)), u"") << "submenu " << i;
    }
    for (int i = 0; i < CVQDViewClass::kParams; ++i) {
      EXPECT_EQ(Caption(this->view->GetParamControl(i)), u"") << "parameter " << i;
    }
  }

  void ExpectLists() {
    const std::vector<int32_t> envelopes = {0, 1, 2, 3, 4};  // none, 0.5 s, 1 s, 2 s, endless
    EXPECT_EQ(this->view->GetDisplayedEnvelopeTypes(), envelopes);
    EXPECT_EQ(this->view->GetDisplayedInspectionData(), (std::vector<unsigned char>{0, 1}));
    EXPECT_EQ(this->view->GetDisplayedCalibrationTypes(), (std::vector<unsigned char>{0, 1, 2}));
    // The callbacks are only checked for presence; none is called here.
    EXPECT_NE(this->view->GetGateSynchroCallback(), nullptr);
    EXPECT_NE(this->view->GetGateMeasurementModeCallback(), nullptr);
    EXPECT_NE(this->view->GetGateRFModeCallback(), nullptr);
  }
};

using PAFlawMenu = FlawMenuOnHost<CPAMainView, Module::PhasedArray>;
using UTFlawMenu = FlawMenuOnHost<CUTMainView, Module::Conventional>;

// The aliases are needed because TEST_F takes a single class name, and the comma in the template's
// arguments would split it in two. Each test gets a fresh fixture, so nothing carries over between
// the two views.
TEST_F(PAFlawMenu, EachEventReachesTheHandlerOfTheMenuOnScreen) { ExpectDispatch(); }
TEST_F(UTFlawMenu, EachEventReachesTheHandlerOfTheMenuOnScreen) { ExpectDispatch(); }
TEST_F(PAFlawMenu, SelectingTheFileMenuNamesItsSubmenusThenDescribesThePage) { ExpectFileMenuSelection(); }
TEST_F(UTFlawMenu, SelectingTheFileMenuNamesItsSubmenusThenDescribesThePage) { ExpectFileMenuSelection(); }
TEST_F(PAFlawMenu, ThePreferencesOpenOnAnAcceptOverAnEmptyMenu) { ExpectPreferencesOnAcceptOnly(); }
TEST_F(UTFlawMenu, ThePreferencesOpenOnAnAcceptOverAnEmptyMenu) { ExpectPreferencesOnAcceptOnly(); }
TEST_F(PAFlawMenu, TheInterfaceListsAreFilled) { ExpectLists(); }
TEST_F(UTFlawMenu, TheInterfaceListsAreFilled) { ExpectLists(); }

}  // namespace
}  // namespace sonoviewstest
