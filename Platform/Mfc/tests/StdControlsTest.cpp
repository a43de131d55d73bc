// The wrappers of the standard controls on the real controls: what each member sends comes back
// through the control, owner drawing reaches DrawItem, and a control that colours itself gets its
// parent's WM_CTLCOLOR* back.
#include "Platform/Mfc/tests/WndTestSupport.h"

namespace {

using mfctest::CreateTopLevel;

class StdControlsTest : public mfctest::WndTest {
 protected:
  void SetUp() override { ASSERT_TRUE(CreateTopLevel(parent, RECT{0, 0, 400, 300})); }
  CWnd parent;
};

TEST_F(StdControlsTest, AnEditAnswersItsWrapper) {
  CEdit edit;
  ASSERT_TRUE(edit.Create(WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL, CRect(0, 0, 200, 24), &parent, 1));
  edit.SetWindowText(u"probe gain");
  edit.SetSel(6, 10);
  int start = -1, end = -1;
  edit.GetSel(start, end);
  EXPECT_EQ(start, 6);
  EXPECT_EQ(end, 10);
  edit.ReplaceSel(u"delay");
  CString text;
  edit.GetWindowText(text);
  EXPECT_EQ(text, CString(u"probe delay"));
  edit.SetLimitText(12);
  EXPECT_EQ(edit.GetLimitText(), 12u);
  EXPECT_EQ(edit.GetLineCount(), 1);
  EXPECT_TRUE(edit.SetReadOnly(TRUE));
  EXPECT_TRUE(edit.GetStyle() & ES_READONLY);
}

TEST_F(StdControlsTest, AListBoxAnswersItsWrapper) {
  CListBox list;
  ASSERT_TRUE(list.Create(WS_VISIBLE | WS_BORDER | LBS_NOTIFY, CRect(0, 0, 100, 100), &parent, 2));
  EXPECT_EQ(list.AddString(u"one"), 0);
  EXPECT_EQ(list.AddString(u"two"), 1);
  EXPECT_EQ(list.InsertString(0, u"zero"), 0);
  EXPECT_EQ(list.GetCount(), 3);
  CString text;
  list.GetText(2, text);
  EXPECT_EQ(text, CString(u"two"));
  EXPECT_NE(list.SetItemData(1, 77), LB_ERR);
  EXPECT_EQ(list.GetItemData(1), 77u);
  list.SetCurSel(1);
  EXPECT_EQ(list.GetCurSel(), 1);
  EXPECT_EQ(list.FindStringExact(-1, u"two"), 2);
  EXPECT_EQ(list.DeleteString(0), 2);
  list.ResetContent();
  EXPECT_EQ(list.GetCount(), 0);
}

class CDrawnButton : public CButton {
 public:
  std::vector<UINT> actions;
  void DrawItem(LPDRAWITEMSTRUCT dis) override {
    actions.push_back(dis->itemAction);
    CDC::FromHandle(dis->hDC)->FillSolidRect(&dis->rcItem, RGB(255, 0, 0));
  }
};

TEST_F(StdControlsTest, AnOwnerDrawnButtonDrawsItselfThroughDrawItem) {
  CDrawnButton button;
  ASSERT_TRUE(button.Create(u"Drawn", WS_VISIBLE | BS_OWNERDRAW, CRect(10, 10, 60, 40), &parent, 3));
  parent.UpdateWindow();
  button.UpdateWindow();
  ASSERT_FALSE(button.actions.empty());
  EXPECT_EQ(button.actions.front(), static_cast<UINT>(ODA_DRAWENTIRE));
  EXPECT_EQ(ScreenPixel(30, 20), RGB(255, 0, 0)) << "what DrawItem drew is on the screen";

  CButton check;
  ASSERT_TRUE(check.Create(u"Check", WS_VISIBLE | BS_AUTOCHECKBOX, CRect(10, 50, 100, 70), &parent, 4));
  check.SetCheck(BST_CHECKED);
  EXPECT_EQ(check.GetCheck(), BST_CHECKED);
  EXPECT_EQ(check.GetButtonStyle() & BS_TYPEMASK, static_cast<UINT>(BS_AUTOCHECKBOX));
}

// A static that gives its own colours when its parent asks for them.
class CColouredStatic : public CStatic {
 public:
  CBrush brush{RGB(0, 0, 255)};
  int asked = 0;

 protected:
  HBRUSH CtlColor(CDC* dc, UINT) {
    ++asked;
    dc->SetBkColor(RGB(0, 0, 255));
    return static_cast<HBRUSH>(brush.m_hObject);
  }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CColouredStatic, CStatic)
ON_WM_CTLCOLOR_REFLECT()
END_MESSAGE_MAP()

TEST_F(StdControlsTest, AStaticPaintsWithTheColoursItGivesItself) {
  CColouredStatic label;
  ASSERT_TRUE(label.Create(u"", WS_VISIBLE | SS_LEFT, CRect(100, 100, 160, 120), &parent));
  parent.UpdateWindow();
  label.UpdateWindow();
  EXPECT_GE(label.asked, 1);
  EXPECT_EQ(ScreenPixel(130, 110), RGB(0, 0, 255));
}

}  // namespace
