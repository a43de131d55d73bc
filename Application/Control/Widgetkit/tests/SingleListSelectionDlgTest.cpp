// The single-list selection dialog: its items and their descriptions, the row chosen by keys,
// wheel and double clicks, and what Cancel leaves.
#include "Application/Control/Widgetkit/CSingleListSelectionDlg.h"
#include "Application/Control/Widgetkit/tests/SelectionDialogTestSupport.h"

namespace {

using Dlg = listtest::Scripted<CSingleListSelectionDlg>;
using listtest::Key;
constexpr int kList = IDC_SELECTION_LIST;
constexpr int kDescription = IDC_SELECTION_DESCRIPTION;

class SingleListSelectionDlgTest : public listtest::ListTest {
 protected:
  static void Fill(CSingleListSelectionDlg& dlg) {
    EXPECT_EQ(dlg.AddItem(u"Network", u"Modify the network parameters."), 0);
    EXPECT_EQ(dlg.AddItem(u"Display"), 1);
    EXPECT_EQ(dlg.AddItem(u"Sound", u"Volume and keys."), 2);
  }
};

TEST_F(SingleListSelectionDlgTest, OpensOnTheFirstRowAndShowsTheSelectedItemsDescription) {
  std::vector<CString> descriptions;
  CString accept, close;
  int focus = 0;
  auto look = [&](Dlg& d) { descriptions.push_back(d.Text(kDescription)); };
  Dlg dlg({[&](Dlg& d) {
             look(d);
             accept = d.Text(IDOK);
             close = d.Text(IDCANCEL);
             focus = d.FocusId();
           },
           Key<CSingleListSelectionDlg>(VK_DOWN), look, Key<CSingleListSelectionDlg>(VK_DOWN), look,
           Key<CSingleListSelectionDlg>(VK_RETURN)});
  Fill(dlg);
  EXPECT_EQ(dlg.DoModal(), IDOK);
  EXPECT_EQ(descriptions, (std::vector<CString>{u"Modify the network parameters.", u"No description available.",
                                                u"Volume and keys."}));
  EXPECT_EQ(accept, CString(u"Select"));
  EXPECT_EQ(close, CString(u"Close"));
  EXPECT_EQ(focus, kList);
  EXPECT_EQ(dlg.GetSelection(), 2);
}

TEST_F(SingleListSelectionDlgTest, EndingsAndTheSelectionTheyLeave) {
  struct Case {
    const char* name;
    bool filled;
    std::vector<BYTE> keys;
    INT_PTR result;
    int selection;
  } cases[] = {
      {"Escape cancels and leaves no selection", true, {VK_DOWN, VK_ESCAPE}, IDCANCEL, -1},
      {"Enter takes the selected row", true, {VK_DOWN, VK_RETURN}, IDOK, 1},
      {"OK on an empty list selects nothing", false, {VK_RETURN}, IDOK, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<Dlg::Step> steps;
    for (BYTE key : c.keys) steps.push_back(Key<CSingleListSelectionDlg>(key));
    Dlg dlg(steps);
    if (c.filled) Fill(dlg);
    EXPECT_EQ(dlg.DoModal(), c.result);
    EXPECT_EQ(dlg.GetSelection(), c.selection);
  }
}

TEST_F(SingleListSelectionDlgTest, TheWheelStepsOneRowPerTurnAndWraps) {
  std::vector<int> rows;
  auto turn = [&rows](int delta) {
    return [&rows, delta](Dlg& d) {
      rows.push_back(d.SelectedRow(kList));
      platform::InjectMouseWheel(delta, d.RowCentre(kList, 0));
    };
  };
  Dlg dlg({turn(-WHEEL_DELTA), turn(-WHEEL_DELTA), turn(-3 * WHEEL_DELTA), turn(WHEEL_DELTA), turn(40), turn(-60),
           [&](Dlg& d) { rows.push_back(d.SelectedRow(kList)); }});
  Fill(dlg);
  dlg.DoModal();
  // A backward turn of a notch or more moves down, one row whatever its size; every other turn
  // moves up.
  EXPECT_EQ(rows, (std::vector<int>{0, 1, 2, 0, 2, 1, 0}));
}

TEST_F(SingleListSelectionDlgTest, ADoubleClickOnARowChoosesItAndBesideTheRowsDoesNothing) {
  auto doubleClick = [](CPoint at) {
    for (bool down : {true, false, true, false}) platform::InjectMouseButton(platform::MouseButton::Left, down, at);
  };
  int row = -2;
  Dlg dlg({[&](Dlg& d) {
             CRect client;
             d.List(kList).GetClientRect(&client);
             CPoint below(client.CenterPoint().x, client.bottom - 3);
             d.List(kList).ClientToScreen(&below);
             doubleClick(below);
           },
           [&](Dlg& d) {
             row = d.SelectedRow(kList);
             platform::ResetInputState();
           },
           [&](Dlg& d) { doubleClick(d.RowCentre(kList, 2)); }});
  Fill(dlg);
  EXPECT_EQ(dlg.DoModal(), IDOK);
  EXPECT_EQ(row, 0) << "the selection stays";
  EXPECT_EQ(dlg.GetSelection(), 2);
}

TEST_F(SingleListSelectionDlgTest, ItemsAreCountedFromZeroAndDeletedTogether) {
  CSingleListSelectionDlg dlg;
  Fill(dlg);
  EXPECT_TRUE(dlg.DeleteAllItems());
  EXPECT_EQ(dlg.AddItem(u"Again"), 0);
  EXPECT_EQ(dlg.GetSelection(), -1);
}

// A derived dialog fills the list itself and keeps its own choice.
class CPagesDlg : public Dlg {
 public:
  using Dlg::Dlg;
  CString chosen;
  void PopulateItemList() override {
    m_List.InsertItem(0, u"Page A");
    m_List.InsertItem(1, u"Page B");
    SelectRowOne();
  }
  void UpdateFinalSelection() override { chosen = m_List.GetItemText(m_List.GetNextItem(-1, LVNI_SELECTED), 0); }

 private:
  void SelectRowOne() { m_List.SetItemState(1, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED); }
};

TEST_F(SingleListSelectionDlgTest, ADerivedDialogFillsTheListAndTakesTheChoiceItself) {
  CPagesDlg dlg({Key<CSingleListSelectionDlg>(VK_RETURN)});
  EXPECT_EQ(dlg.DoModal(), IDOK);
  EXPECT_EQ(dlg.chosen, CString(u"Page B"));
  EXPECT_EQ(dlg.GetSelection(), -1);
}

TEST_F(SingleListSelectionDlgTest, TheReleaseOfAKeyPressedBeforeTheDialogOpenedDoesNotEndIt) {
  bool open = false;
  Dlg dlg({[](Dlg&) { platform::InjectKey(VK_RETURN, false); }, [](Dlg&) { platform::InjectKey(VK_ESCAPE, false); },
           [&](Dlg& d) { open = d.IsWindowVisible() != FALSE; }, Key<CSingleListSelectionDlg>(VK_DOWN),
           Key<CSingleListSelectionDlg>(VK_RETURN)});
  Fill(dlg);
  EXPECT_EQ(dlg.DoModal(), IDOK);
  EXPECT_TRUE(open);
  EXPECT_EQ(dlg.GetSelection(), 1);
}

}  // namespace
