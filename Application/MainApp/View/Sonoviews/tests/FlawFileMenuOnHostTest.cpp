// The second-generation File menu and the preferences entry of the conventional view on the
// device host: the File submenu's controls, its refreshes and its text events, and the
// preference list, after which the view is back on its first menu.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Application/MainApp/View/Sonoviews/CPreferencesListDlg.h"
#include "Application/MainApp/View/Sonoviews/tests/MainViewOnHost.h"

namespace sonoviewstest {
namespace {

// A view whose preference list closes at once, as a user leaving it without choosing a page.
class CPreferenceListView : public CUTMainView {
 public:
  std::vector<INT_PTR> listed;

 protected:
  INT_PTR RunPreferenceList(CPreferencesListDlg& list) override {
    listed.push_back(list.GetPageQty());
    return IDCANCEL;
  }
};

class FlawFileMenuOnHost : public MainViewOnHost<CPreferenceListView, Module::Conventional> {
 protected:
  CVQDControl* P(int position) { return view->GetParamControl(position); }
  static std::u16string CaptionOf(CVQDControl* control) {
    return std::u16string(static_cast<LPCTSTR>(control->GetCurrent() ? control->GetCurrent()->GetCaption() : CString()));
  }
};

TEST_F(FlawFileMenuOnHost, TheFileSubmenuGathersTheFileOperations) {
  view->OnHotKey(eMenu_FileFD, eSubMenu_1, eParam_1, false);
  driver->PumpUntilIdle();
  EXPECT_EQ(CaptionOf(view->GetSubMenuControl(0)), u"File");
  EXPECT_EQ(view->GetSubMenuControl(0)->GetHelpID(), 10481u);
  for (int i = 1; i < 5; ++i) EXPECT_EQ(CaptionOf(view->GetSubMenuControl(i)), u"") << i;
  CString shown;
  view->GetFilenameTemplate(shown);
  EXPECT_EQ(std::u16string(static_cast<LPCTSTR>(P(4)->GetStringValue())), std::u16string(static_cast<LPCTSTR>(shown)));

  // A refresh without description still shows a template changed elsewhere.
  ASSERT_TRUE(view->SetFilenameTemplate(u"Weld###"));
  P(4)->SetValue(CString(u"stale"));
  view->UpdateParam(false);
  EXPECT_EQ(std::u16string(static_cast<LPCTSTR>(P(4)->GetStringValue())), u"Weld###");

  // Text on another control is answered without any action; a refused template is not kept.
  view->SetCurrentPlace(eMenu_FileFD, 0, 0);
  EXPECT_EQ(view->TextChange(CVQDViewClass::kEventAccept), 1);
  view->SetCurrentPlace(eMenu_FileFD, 0, 4);
  P(4)->SetValue(CString(u"A##B##"));
  EXPECT_EQ(view->TextChange(CVQDViewClass::kEventAccept), 1);
  EXPECT_EQ(std::u16string(static_cast<LPCTSTR>(P(4)->GetStringValue())), u"Weld###");
  for (const std::u16string& f : fatal) ADD_FAILURE() << "reported: " << std::string(f.begin(), f.end());
}

TEST_F(FlawFileMenuOnHost, ClosingThePreferenceListLeavesTheViewOnItsFirstMenu) {
  view->OnHotKey(eMenu_Display, eSubMenu_1, eParam_1, false);
  driver->PumpUntilIdle();
  ASSERT_EQ(view->GetCurrentMenu(), eMenu_Display);
  view->MenuSelectionChange(eMenu_PreferencesFD, CVQDViewClass::kEventAccept, false);
  driver->PumpUntilIdle();
  ASSERT_EQ(view->listed.size(), 1u);
  EXPECT_EQ(view->listed[0], 1);
  EXPECT_EQ(view->GetCurrentMenu(), view->m_menuList.front());
  EXPECT_EQ(view->GetMenuControl()->GetListSelection(), 0);
  for (const std::u16string& f : fatal) ADD_FAILURE() << "reported: " << std::string(f.begin(), f.end());
}

}  // namespace
}  // namespace sonoviewstest
