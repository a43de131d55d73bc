// The list of the selection dialogs on its own: the wheel's steps and the clicks it ignores.
#include "Application/Control/Widgetkit/CSelectionList.h"
#include "Application/Control/Widgetkit/tests/ListTestSupport.h"

namespace {

class SelectionListTest : public listtest::ListTest {
 protected:
  SelectionListTest() {
    EXPECT_TRUE(m_parent.CreateEx(0, nullptr, u"", WS_POPUP | WS_VISIBLE, 0, 0, 300, 200, nullptr, nullptr));
    EXPECT_TRUE(m_list.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS |
                                  LVS_NOCOLUMNHEADER,
                              CRect(0, 0, 200, 150), &m_parent, 1000));
    m_list.InsertColumn(0, u"Item Name", LVCFMT_LEFT, 190);
    m_list.SetFocus();
  }
  ~SelectionListTest() override {
    m_list.DestroyWindow();
    m_parent.DestroyWindow();
  }
  void AddRows(int count) {
    for (int i = 0; i < count; ++i) m_list.InsertItem(i, u"row");
  }
  int Selected() { return m_list.GetNextItem(-1, LVNI_SELECTED); }
  void Select(int row) { m_list.SetItemState(row, LVIS_SELECTED, LVIS_SELECTED); }
  CPoint Row(int row) {
    CRect rect;
    m_list.GetItemRect(row, &rect, LVIR_BOUNDS);
    m_list.ClientToScreen(&rect);
    return rect.CenterPoint();
  }
  CPoint BelowTheRows() {
    CPoint point(100, 140);
    m_list.ClientToScreen(&point);
    return point;
  }

  CWnd m_parent;
  CSelectionList m_list;
};

TEST_F(SelectionListTest, Wheel) {
  struct Case {
    const char* name;
    int start;  // -1: nothing selected
    int delta;
    int expected;
  } cases[] = {
      {"nothing selected: row 0", -1, WHEEL_DELTA, 0},
      {"nothing selected, backwards: row 0 too", -1, -WHEEL_DELTA, 0},
      {"a backward notch moves down", 1, -WHEEL_DELTA, 2},
      {"several notches move one row", 0, -3 * WHEEL_DELTA, 1},
      {"a forward notch moves up", 2, WHEEL_DELTA, 1},
      {"less than a notch backwards moves up", 2, -60, 1},
      {"down from the last row wraps to row 0", 3, -WHEEL_DELTA, 0},
      {"up from row 0 wraps to the last row", 0, WHEEL_DELTA, 3},
  };
  AddRows(4);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    m_list.SetItemState(-1, 0, LVIS_SELECTED);
    if (c.start >= 0) Select(c.start);
    platform::InjectMouseWheel(c.delta, Row(0));
    m_driver.PumpUntilIdle();
    EXPECT_EQ(Selected(), c.expected);
    EXPECT_EQ(m_list.GetSelectedCount(), 1u);
  }
}

TEST_F(SelectionListTest, TheWheelScrollsTheNewRowIntoViewAndIgnoresAnEmptyList) {
  m_driver.Wheel(Row(0), -1);
  EXPECT_EQ(Selected(), -1);
  AddRows(30);
  m_driver.Wheel(Row(0), 1);
  EXPECT_EQ(Selected(), 0);
  m_driver.Wheel(Row(0), 1);
  EXPECT_EQ(Selected(), 29);
  int top = m_list.GetTopIndex();
  EXPECT_LE(top, 29);
  EXPECT_GE(top + m_list.GetCountPerPage(), 30);
}

TEST_F(SelectionListTest, ClicksBesideTheRowsAndOtherButtonsLeaveTheSelection) {
  AddRows(3);
  Select(1);
  m_driver.Click(BelowTheRows());
  EXPECT_EQ(Selected(), 1);
  m_driver.DoubleClick(BelowTheRows());
  EXPECT_EQ(Selected(), 1);
  m_driver.Click(Row(2), platform::MouseButton::Right);
  m_driver.Click(Row(0), platform::MouseButton::Middle);
  EXPECT_EQ(Selected(), 1);
  m_driver.Click(Row(2));
  EXPECT_EQ(Selected(), 2) << "a click on a row selects it";
}

}  // namespace
