// The preference list: each page is an item with its name and description, and choosing an item
// opens that page and no other.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Application/MainApp/View/Sonoviews/CPreferencesListDlg.h"
#include "Platform/Window/TestDriver/WindowTestDriver.h"

namespace preferencestest {

class CRecordingPage : public CPreferencePage {
 public:
  CRecordingPage(const char16_t* name, const char16_t* description, INT_PTR result)
      : m_name(name), m_description(description), m_result(result) {}
  CString GetName() const override { return m_name; }
  CString GetDescription() const override { return m_description; }
  INT_PTR Open(CWnd*) override {
    ++opened;
    return m_result;
  }
  int opened = 0;

 private:
  CString m_name, m_description;
  INT_PTR m_result;
};

class CListOfTest : public CPreferencesListDlg {
 public:
  std::vector<std::u16string> Texts() const {
    std::vector<std::u16string> texts;
    for (INT_PTR i = 0; i < m_Items.GetSize(); ++i)
      texts.push_back(std::u16string(static_cast<LPCTSTR>(m_Items[i]->text)) + u"|" +
                      static_cast<LPCTSTR>(m_Items[i]->description));
    return texts;
  }
};

TEST(PreferencesListTest, EachPageIsAnItemAndOpensAlone) {
  // The buttons' brushes keep a window of their own: the desktop of the test owns it.
  platform::WindowTestDriver driver;
  CRecordingPage display(u"Display", u"Colours and units.", IDOK);
  CRecordingPage network(u"Network", u"Addresses.", IDCANCEL);
  CListOfTest list;
  list.AddPage(&display);
  list.AddPage(nullptr);  // nothing to show: no item
  list.AddPage(&network);
  EXPECT_EQ(list.GetPageQty(), 2);
  EXPECT_EQ(list.Texts(), (std::vector<std::u16string>{u"Display|Colours and units.", u"Network|Addresses."}));

  EXPECT_EQ(list.OpenPage(1), IDCANCEL);
  EXPECT_EQ(network.opened, 1);
  EXPECT_EQ(display.opened, 0);
  EXPECT_EQ(list.OpenPage(0), IDOK);
  EXPECT_EQ(display.opened, 1);
  for (int index : {-1, 2, 99}) EXPECT_EQ(list.OpenPage(index), IDCANCEL) << index;
  EXPECT_EQ(display.opened + network.opened, 2);
}

TEST(PreferencesListTest, TheNetworkPageNamesItself) {
  CNetworkPreferenceDlg network;
  EXPECT_EQ(network.GetName(), CString(u"Network"));
  EXPECT_EQ(network.GetDescription(),
            CString(u"Modify the network parameters.\n\nDHCP, IP Address, Subnet Mask, Remote PC Name, Status, Connect"));
}

}  // namespace preferencestest
