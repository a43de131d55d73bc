// The help key on the view: the page of the open inspection file in the modal viewer, the
// contextual page of the focused control in the embedded viewer over the scans, the acquisition
// paused while it is shown, and the viewer's stack of shows and hides.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "Application/Control/Pageviewer/CPageviewerControl.h"
#include "Application/MainApp/View/Menuframe/CStorageInformationUltrasound.h"
#include "Application/MainApp/View/Menuframe/tests/ViewOnHost.h"

namespace menuframetest {
namespace {

class HelpOnHost : public ViewOnHost {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(ViewOnHost::SetUp());
    AttachUltrasoundStorage();
    ASSERT_EQ(run->engine.Start(true), 1);
    // The pages the viewer is sent to: the contextual help of two menus, two pages of the system.
    std::u16string folder(storage->GetContextualHelpPathAndFilenameTemplate().GetString());
    folder.resize(folder.rfind(u'\\') + 1);
    for (const char16_t* menu : {u"Scan_Menu", u"User_Menu"})
      WritePage(folder + u"Help_" + menu + u".html", "<html><body><a name=\"HelpID_10005\">Help</a></body></html>");
    for (const char16_t* name : {u"\\Windows\\first.html", u"\\Windows\\second.html"})
      WritePage(name, "<html><body>Page</body></html>");
  }
  void WritePage(std::u16string path, const std::string& text) {
    for (char16_t& c : path)
      if (c == u'\\') c = u'/';
    const std::filesystem::path host = std::filesystem::path(root.path()) / platform::ToUtf8(path.substr(1));
    std::filesystem::create_directories(host.parent_path());
    std::ofstream(host) << text;
  }
  void TearDown() override {
    ViewOnHost::TearDown();
  }
  void Help() {
    ::SendMessage(view->m_hWnd, 1229, 0, 0);
    driver->PumpUntilIdle();
  }
  // A parameter of the Scan menu with the help id, focused.
  CVQDControl* FocusedScanParameter(unsigned long helpId) {
    view->OnHotKey(eMenu_Scan, eSubMenu_4, eParam_1, false);
    driver->PumpUntilIdle();
    CVQDControl* parameter = view->GetParamControl(0);
    parameter->SetControl(u"Origin,1", helpId);
    parameter->SetFocus();
    driver->PumpUntilIdle();
    return parameter;
  }
  // The contextual folder, then "Help_<menu>.html#HelpID_<id>".
  std::u16string Page(const char16_t* menu, int helpId) {
    std::u16string folder(storage->GetContextualHelpPathAndFilenameTemplate().GetString());
    const std::u16string pattern = u"Help_%s.html#HelpID_%d";
    EXPECT_TRUE(folder.size() > pattern.size() && folder.ends_with(pattern)) << platform::ToUtf8(folder);
    folder.resize(folder.size() - pattern.size());
    return folder + u"Help_" + menu + u".html#HelpID_" + platform::FromUtf8(std::to_string(helpId));
  }
  std::u16string Shown() {
    CPageviewerControl* viewer = view->GetPageviewerControl();
    return viewer ? std::u16string(viewer->GetLastNavigated().GetString()) : u"<no viewer>";
  }
  bool ViewerVisible() {
    CPageviewerControl* viewer = view->GetPageviewerControl();
    return viewer && viewer->m_hWnd && ::IsWindowVisible(viewer->m_hWnd);
  }
  std::filesystem::path Host(const char* path) { return std::filesystem::path(root.path()) / path; }

};

TEST_F(HelpOnHost, HelpNamesOfTheMenus) {
  const struct {
    eMenu menu;
    const char16_t* name;
  } names[] = {
      {eMenu_File, u"File_Menu"},           {eMenu_Scan, u"Scan_Menu"},
      {eMenu_User, u"User_Menu"},           {eMenu_GateAlarm, u"GateAlarm_Menu"},
      {eMenu_PAUT, u"PA__UT_Menu"},         {eMenu_MeasurementsFD, u"Measurements_Menu"},
      {eMenu_PreferencesFD, u"Preferences_Menu"}, {eMenu_Wizard, u"Wizard_Menu"},
      {eMenu_None, u""},                    {static_cast<eMenu>(28), u""},
  };
  for (const auto& each : names)
    EXPECT_EQ(std::u16string(CVQDViewClass::GetHelpMenuName(each.menu).GetString()), each.name) << each.menu;
}

// The focused parameter's help id chooses the anchor, the menu the page; the key again leaves
// help, resumes the acquisition and gives the focus back.
TEST_F(HelpOnHost, TheHelpKeyShowsThePageOfTheFocusedControl) {
  CVQDControl* parameter = FocusedScanParameter(10005);
  const unsigned long paused = run->engine.GetPauseCount();
  Help();
  EXPECT_TRUE(view->IsContextualHelpDisplayed());
  EXPECT_TRUE(ViewerVisible());
  EXPECT_EQ(Shown(), Page(u"Scan_Menu", 10005));
  EXPECT_EQ(run->engine.GetPauseCount(), paused + 1) << "paused while the help is shown";
  int shown = 0;
  ::SendMessage(view->m_hWnd, 1234, reinterpret_cast<WPARAM>(&shown), 0);
  EXPECT_EQ(shown, 1);
  HWND viewer = nullptr;
  ::SendMessage(view->m_hWnd, 1249, reinterpret_cast<WPARAM>(&viewer), 0);
  EXPECT_EQ(viewer, view->GetPageviewerControl()->m_hWnd);
  // The control reports its id on each key release in help mode: the page follows it.
  ::SendMessage(view->m_hWnd, 1230, 10007, 0);
  EXPECT_EQ(Shown(), Page(u"Scan_Menu", 10007));

  Help();
  EXPECT_FALSE(view->IsContextualHelpDisplayed());
  EXPECT_FALSE(ViewerVisible());
  EXPECT_EQ(run->engine.GetPauseCount(), paused);
  EXPECT_EQ(::GetFocus(), parameter->m_hWnd);
  EXPECT_TRUE(fatal.empty());
}

TEST_F(HelpOnHost, TheUserMenusPageWhateverTheMenu) {
  FocusedScanParameter(10005);
  view->m_userMenu = true;
  Help();
  EXPECT_EQ(Shown(), Page(u"User_Menu", 10005));
  view->m_userMenu = false;
}

// On the menu the viewer comes without a page; a menu accepted in help mode shows the page of
// that menu at the anchor of id -1.
TEST_F(HelpOnHost, OnTheMenuTheViewerComesWithoutAPage) {
  view->GetMenuControl()->SetFocus();
  driver->PumpUntilIdle();
  Help();
  EXPECT_TRUE(ViewerVisible());
  EXPECT_EQ(Shown(), u"");
  view->GetMenuControl()->SetListSelection(static_cast<unsigned char>(view->GetMenuPosition(eMenu_Scan)));
  ::SendMessage(view->m_hWnd, 1086, 2, CVQDViewClass::kMenuId);
  driver->PumpUntilIdle();
  EXPECT_EQ(Shown(), Page(u"Scan_Menu", -1));
}

// The file's own page beside it, ".htm" first, then ".html"; closed with the help key, the
// contextual help follows, otherwise help ends at once.
TEST_F(HelpOnHost, ThePageOfTheOpenFileFirst) {
  std::filesystem::create_directories(Host("Storage Card/Data"));
  std::ofstream(Host("Storage Card/Data/Weld1.html")) << "<html><body>Weld 1</body></html>";
  instrument->SetInspectionFilePathAndFilename(u"\\Storage Card\\Data\\Weld1.tus");
  FocusedScanParameter(10005);
  const unsigned long paused = run->engine.GetPauseCount();

  view->dialogCode = 1;
  Help();
  ASSERT_EQ(view->dialogPages.size(), 1u);
  EXPECT_EQ(view->dialogPages[0], u"\\Storage Card\\Data\\Weld1.html");
  EXPECT_FALSE(view->IsContextualHelpDisplayed());
  EXPECT_EQ(run->engine.GetPauseCount(), paused);

  std::ofstream(Host("Storage Card/Data/Weld1.htm")) << "<html><body>Weld 1</body></html>";
  view->dialogCode = 0;
  Help();
  ASSERT_EQ(view->dialogPages.size(), 2u);
  EXPECT_EQ(view->dialogPages[1], u"\\Storage Card\\Data\\Weld1.htm");
  EXPECT_TRUE(view->IsContextualHelpDisplayed());
  EXPECT_EQ(Shown(), Page(u"Scan_Menu", 10005));
  Help();
  EXPECT_EQ(run->engine.GetPauseCount(), paused);
}

// Two shows and two hides: the first hide goes back to the first page and keeps the viewer; the
// second hides it. A hide without a show is reported and changes nothing.
TEST_F(HelpOnHost, TheViewersStackOfShows) {
  view->ShowPageviewerControl(u"\\Windows\\first.html");
  view->ShowPageviewerControl(u"\\Windows\\second.html");
  EXPECT_EQ(Shown(), u"\\Windows\\second.html");
  view->ShowPageviewer(false);
  EXPECT_TRUE(ViewerVisible());
  EXPECT_EQ(Shown(), u"\\Windows\\first.html");
  view->ShowPageviewer(false);
  EXPECT_FALSE(ViewerVisible());
  EXPECT_TRUE(fatal.empty());
  view->ShowPageviewer(false);
  EXPECT_EQ(fatal.size(), 1u);
  EXPECT_FALSE(ViewerVisible());
}

}  // namespace
}  // namespace menuframetest
