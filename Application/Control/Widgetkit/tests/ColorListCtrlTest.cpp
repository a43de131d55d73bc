// The colour list driven by keys, wheel and mouse: its states, the notifications it sends and
// where they go, the focus timer on the manual clock, and the colours it paints.
#include <ostream>

#include "Application/Control/Widgetkit/CColorListCtrl.h"
#include "Application/Control/Widgetkit/tests/ListTestSupport.h"

namespace {

// The list's control ID travels as wParam of the posted WM_USER + 200 report, while kNotifyId
// comes back as lParam of the key and row notifications. The two differ, so an expected note shows
// which of them the list sent.
constexpr int kListId = 30000;
constexpr long kNotifyId = 7;

// A notification as a window received it: 'W' the list's parent window, 'D' the parent dialog.
struct Note {
  char to;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
  // Compares the four members, so matching two vectors of notes checks receiver, message, both
  // parameters and the order of arrival at once.
  bool operator==(const Note&) const = default;
};

// GoogleTest finds this operator through the namespace of Note and uses it when a comparison
// fails. The choice of row 0 prints as "D:1236(0,7)", WM_USER being 1024.
std::ostream& operator<<(std::ostream& out, const Note& n) {
  return out << n.to << ":" << n.message << "(" << n.wParam << "," << n.lParam << ")";
}

// Keeps the private messages and WM_CLOSE it receives; a close does not destroy it.
class CRecorder : public CWnd {
 public:
  // Both recorders append to the same vector, which keeps the order of messages across the two
  // windows. The vector must outlive them.
  CRecorder(char name, std::vector<Note>& notes) : m_name(name), m_notes(notes) {}

  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    // WM_USER up to 0x7FFF is the range for private window messages; 0x8000 is WM_APP and is left
    // out. Ordinary window traffic therefore never reaches the expected vectors.
    if ((message >= WM_USER && message < 0x8000) || message == WM_CLOSE) {
      m_notes.push_back({m_name, message, wParam, lParam});
      // Returning here skips the default handling, which would destroy the window. KeySequences
      // relies on that: the dialog must still receive notes after the Escape case.
      if (message == WM_CLOSE) return 0;
    }
    return CWnd::WindowProc(message, wParam, lParam);
  }

 private:
  char m_name;
  std::vector<Note>& m_notes;
};

class ColorListCtrlTest : public listtest::ListTest {
 protected:
  // The parent comes first because the list and the other window are its children. EXPECT is used
  // since the ASSERT macros return from the function and cannot be used in a constructor.
  ColorListCtrlTest() {
    EXPECT_TRUE(m_parent.CreateEx(0, nullptr, u"", WS_POPUP | WS_VISIBLE, 0, 0, 300, 200, nullptr, nullptr));
    EXPECT_TRUE(m_dialog.CreateEx(0, nullptr, u"", WS_POPUP, 400, 0, 50, 50, nullptr, nullptr));
    // A second child that can take the focus, so that tests can take it away from the list and
    // give it back.
    EXPECT_TRUE(m_other.Create(nullptr, u"", WS_CHILD | WS_VISIBLE, CRect(200, 0, 260, 20), &m_parent, 50));
    EXPECT_TRUE(m_list.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_OWNERDRAWFIXED | LVS_SINGLESEL |
                                  LVS_SHOWSELALWAYS | LVS_NOCOLUMNHEADER,
                              CRect(0, 0, 180, 100), &m_parent, kListId));
    // A report view shows its rows through columns, so the column has to exist before rows are
    // added.
    m_list.InsertColumn(0, u"Name", LVCFMT_LEFT, 170);
    // These two calls decide where the 'D' notes go and which lParam they carry.
    m_list.SetParentDlg(&m_dialog);
    m_list.SetID(kNotifyId);
  }
  // The windows go while m_notes and the recorders still exist, so a message sent during
  // destruction finds its receiver. The children go before their parent.
  ~ColorListCtrlTest() override {
    m_list.DestroyWindow();
    m_other.DestroyWindow();
    m_dialog.DestroyWindow();
    m_parent.DestroyWindow();
  }

  void AddRows(int count) {
    for (int i = 0; i < count; ++i) {
      CString text;
      text.Format(u"Row %d", i);
      // Inserting at i keeps the row index equal to the number in the text.
      m_list.InsertItem(i, text);
    }
  }
  // The list with the focus, in its browsing state, nothing noted yet.
  void FocusList() {
    // One of the two focus reports is posted, so the queue has to be pumped before the vector is
    // cleared; otherwise that report would turn up among the notes of the test itself.
    m_list.SetFocus();
    m_driver.PumpUntilIdle();
    m_notes.clear();
  }
  // GetItemRect answers in client coordinates, while the driver's mouse calls take screen
  // coordinates.
  CPoint RowCentre(int row) {
    CRect rect;
    m_list.GetItemRect(row, &rect, LVIR_BOUNDS);
    m_list.ClientToScreen(&rect);
    return rect.CenterPoint();
  }
  // The search starts before row 0 and gives -1 if no row has the focus.
  int FocusedRow() { return m_list.GetNextItem(-1, LVNI_FOCUSED); }

  // Declared before the recorders, so it is built before and destroyed after the objects that hold
  // a reference to it.
  std::vector<Note> m_notes;
  CRecorder m_parent{'W', m_notes};
  CRecorder m_dialog{'D', m_notes};
  CWnd m_other;
  CColorListCtrl m_list;
};

TEST_F(ColorListCtrlTest, StartsUnfocusedAndTakesTheFocusInItsBrowsingState) {
  EXPECT_EQ(m_list.GetState(), CColorListCtrl::eNotFocused);
  EXPECT_EQ(m_list.GetLastFocusListItemId(), 0);
  AddRows(3);
  // Set directly and not through FocusList, which would clear the two reports checked below.
  m_list.SetFocus();
  m_driver.PumpUntilIdle();
  EXPECT_EQ(m_list.GetState(), CColorListCtrl::eFocused);
  EXPECT_EQ(FocusedRow(), 0) << "with no focused row in view, row 0 gets the focus";
  // The focus report to the dialog is sent at once; the one to the parent window comes posted.
  EXPECT_EQ(m_notes, (std::vector<Note>{{'D', WM_USER + 223, 0, 0}, {'W', WM_USER + 200, kListId, 0}}));
  m_other.SetFocus();
  m_driver.PumpUntilIdle();
  EXPECT_EQ(m_list.GetState(), CColorListCtrl::eNotFocused);
}

// With three rows, Enter, Down, Right, Down visits rows 1, 2 and 0, and Enter, Up, Left visits
// rows 2 and 1. Right counts as Down and Left as Up, also in the notes sent to the parent window
// while browsing.
TEST_F(ColorListCtrlTest, KeySequences) {
  struct Case {
    const char* name;
    std::vector<BYTE> keys;
    CColorListCtrl::E_STATE state;
    std::vector<Note> notes;
  } cases[] = {
      {"Enter activates, a second Enter chooses", {VK_RETURN, VK_RETURN}, CColorListCtrl::eActive,
       {{'D', WM_USER + 212, 0, kNotifyId}}},
      {"arrows in the browsing state leave the list",
       {VK_DOWN, VK_RIGHT, VK_UP, VK_LEFT},
       CColorListCtrl::eFocused,
       {{'W', WM_USER + 53, VK_DOWN, kNotifyId},
        {'W', WM_USER + 53, VK_DOWN, kNotifyId},
        {'W', WM_USER + 51, VK_UP, kNotifyId},
        {'W', WM_USER + 51, VK_UP, kNotifyId}}},
      {"down moves inside the active list and wraps from the last row to row 0",
       {VK_RETURN, VK_DOWN, VK_RIGHT, VK_DOWN},
       CColorListCtrl::eActive,
       {{'D', WM_USER + 220, 1, kNotifyId}, {'D', WM_USER + 220, 2, kNotifyId}, {'D', WM_USER + 220, 0, kNotifyId}}},
      {"up on row 0 moves to the last row", {VK_RETURN, VK_UP, VK_LEFT}, CColorListCtrl::eActive,
       {{'D', WM_USER + 220, 2, kNotifyId}, {'D', WM_USER + 220, 1, kNotifyId}}},
      {"the choice names the row moved to", {VK_RETURN, VK_DOWN, VK_RETURN}, CColorListCtrl::eActive,
       {{'D', WM_USER + 220, 1, kNotifyId}, {'D', WM_USER + 212, 1, kNotifyId}}},
      {"Escape in the active list only returns to browsing", {VK_RETURN, VK_ESCAPE}, CColorListCtrl::eFocused, {}},
      {"Escape while browsing closes the dialog", {VK_ESCAPE}, CColorListCtrl::eFocused, {{'D', WM_CLOSE, 0, 0}}},
      {"Home and Apps", {VK_HOME, VK_APPS}, CColorListCtrl::eFocused,
       {{'D', WM_USER + 50, VK_HOME, 0}, {'D', WM_USER + 50, VK_HOME, 0}}},
      {"F1 says nothing, F2 and F12 name their key", {VK_F1, VK_F2, VK_F12}, CColorListCtrl::eFocused,
       {{'D', WM_USER + 55, VK_F2, 0}, {'D', WM_USER + 55, VK_F12, 0}}},
      {"other keys do nothing, not even the list's own navigation", {VK_END, VK_NEXT, 'A'}, CColorListCtrl::eFocused,
       {}},
  };
  // The list is shared by the cases, so each one has to be put back to row 0 and the browsing
  // state first.
  AddRows(3);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Earlier cases can leave the focus on another row, and the expected row numbers count from
    // row 0.
    m_list.ResetItemFocus();
    // Losing the focus ends the active state, and regaining it starts browsing. Calling SetFocus
    // on a list that already has the focus would leave a case that ended active still active.
    m_other.SetFocus();
    FocusList();
    // The clock is not advanced here, so the delayed WM_USER + 221 report stays out of the
    // expected notes.
    for (BYTE key : c.keys) m_driver.Press(key);
    EXPECT_EQ(m_list.GetState(), c.state);
    EXPECT_EQ(m_notes, c.notes);
  }
  EXPECT_EQ(FocusedRow(), 0);
}

// Splits the key press into its halves. After the first press the state is still eFocused and
// after the second no note exists; activation and choice both wait for the release.
TEST_F(ColorListCtrlTest, EnterDownFlashesTheActiveColourAndEnterUpActivates) {
  AddRows(2);
  FocusList();
  m_driver.KeyDown(VK_RETURN);
  EXPECT_EQ(m_list.GetState(), CColorListCtrl::eFocused);
  m_driver.KeyUp(VK_RETURN);
  EXPECT_EQ(m_list.GetState(), CColorListCtrl::eActive);
  m_driver.KeyDown(VK_RETURN);
  EXPECT_TRUE(m_notes.empty()) << "the choice comes with the release";
  m_driver.KeyUp(VK_RETURN);
  EXPECT_EQ(m_notes, (std::vector<Note>{{'D', WM_USER + 212, 0, kNotifyId}}));
}

TEST_F(ColorListCtrlTest, TheListAsksForEveryKey) {
  // The answer is a bit mask. With DLGC_WANTALLKEYS set, a dialog's keyboard handling leaves
  // Enter, Escape and the arrows to the list.
  EXPECT_TRUE(m_list.SendMessage(WM_GETDLGCODE) & DLGC_WANTALLKEYS);
}

// Each move restarts a 300 ms timer. The moves come at 0, 100 and 200 ms, so nothing late has
// arrived at 499 ms and the report of row 3 comes at 500 ms. A timer that was not restarted would
// fire at 300 ms.
TEST_F(ColorListCtrlTest, QuickMovesGiveOneLateReportOfTheRowFocusedThen) {
  AddRows(5);
  FocusList();
  m_driver.Press(VK_RETURN);
  m_driver.Press(VK_DOWN);
  m_driver.Advance(100);
  m_driver.Press(VK_DOWN);
  m_driver.Advance(100);
  m_driver.Press(VK_DOWN);
  m_driver.Advance(299);
  EXPECT_EQ(m_notes.size(), 3u);
  m_driver.Advance(1);
  EXPECT_EQ(m_notes, (std::vector<Note>{{'D', WM_USER + 220, 1, kNotifyId},
                                        {'D', WM_USER + 220, 2, kNotifyId},
                                        {'D', WM_USER + 220, 3, kNotifyId},
                                        {'D', WM_USER + 221, 3, kNotifyId}}));
  m_driver.Advance(1000);
  EXPECT_EQ(m_notes.size(), 4u) << "the timer stops after its report";
  m_driver.Press(VK_UP);
  m_driver.Advance(500);
  // Six notes are the four before, the immediate WM_USER + 220 for row 2 and its late WM_USER +
  // 221. The assertion also guards the index below.
  ASSERT_EQ(m_notes.size(), 6u);
  EXPECT_EQ(m_notes[5], (Note{'D', WM_USER + 221, 2, kNotifyId})) << "a new burst starts the timer again";
}

// Four rows, counted modulo 4: two notches back from row 3 give 5, hence row 1; five forward from
// row 1 give -4, hence row 0. One turn sends one note with the final row, however many notches it
// has. While browsing, the direction is the opposite: forward leaves downwards.
TEST_F(ColorListCtrlTest, Wheel) {
  struct Case {
    const char* name;
    bool active;
    int startRow;
    int notches;
    std::vector<Note> notes;
  } cases[] = {
      {"a backward turn moves down", true, 0, -1, {{'D', WM_USER + 220, 1, kNotifyId}}},
      {"a forward turn moves up and wraps", true, 0, 1, {{'D', WM_USER + 220, 3, kNotifyId}}},
      {"two notches at once move two rows", true, 3, -2, {{'D', WM_USER + 220, 1, kNotifyId}}},
      {"five notches forward wrap round", true, 1, 5, {{'D', WM_USER + 220, 0, kNotifyId}}},
      {"forward while browsing leaves downwards", false, 0, 1, {{'W', WM_USER + 53, VK_DOWN, kNotifyId}}},
      {"backward while browsing leaves upwards", false, 0, -1, {{'W', WM_USER + 51, VK_UP, kNotifyId}}},
  };
  AddRows(4);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    m_other.SetFocus();
    FocusList();
    if (c.active) {
      m_driver.Press(VK_RETURN);
      // Places the focus without a key, which would send a WM_USER + 220 note of its own.
      m_list.SetItemState(c.startRow, LVIS_FOCUSED, LVIS_FOCUSED);
      m_driver.PumpUntilIdle();  // the row is drawn with the focus, and so becomes the last focused
      ASSERT_EQ(m_list.GetLastFocusListItemId(), c.startRow);
    }
    // The pointer only has to be over the list. The move counts from the focused row, not from the
    // row under the pointer.
    m_driver.Wheel(RowCentre(0), c.notches);
    EXPECT_EQ(m_notes, c.notes);
    // Longer than the 300 ms timer, so a pending late report runs out here and cannot land in the
    // next case.
    m_driver.Advance(500);
  }
}

// Enter activates a list even without rows, but there is no row to move to or wrap to, so neither
// an immediate nor a late report may come.
TEST_F(ColorListCtrlTest, AnEmptyActiveListIgnoresArrowsAndWheel) {
  FocusList();
  m_driver.Press(VK_RETURN);
  ASSERT_EQ(m_list.GetState(), CColorListCtrl::eActive);
  for (BYTE key : {VK_UP, VK_DOWN, VK_LEFT, VK_RIGHT}) m_driver.Press(key);
  // There is no row to aim at, so a fixed point is used. Screen and list coordinates agree because
  // both the parent and the list start at 0,0.
  m_driver.Wheel(CPoint(10, 10), 1);
  m_driver.Wheel(CPoint(10, 10), -1);
  m_driver.Advance(600);
  EXPECT_TRUE(m_notes.empty());
  m_driver.Press(VK_ESCAPE);
  m_driver.Press(VK_DOWN);
  EXPECT_EQ(m_notes, (std::vector<Note>{{'W', WM_USER + 53, VK_DOWN, kNotifyId}}))
      << "browsing, the arrows still lead out of the list";
}

TEST_F(ColorListCtrlTest, AClickActivatesAndFocusesTheRowWithoutSelectingIt) {
  AddRows(4);
  // The qualified call goes to the base class and not to the list's own SetItemState. Row 1 is
  // selected so that the click on row 2 has a selection to leave alone.
  m_list.CListCtrl::SetItemState(1, LVIS_SELECTED, LVIS_SELECTED);
  m_driver.Click(RowCentre(2));
  EXPECT_EQ(m_list.GetState(), CColorListCtrl::eActive);
  EXPECT_EQ(CWnd::GetFocus(), &m_list);
  EXPECT_EQ(FocusedRow(), 2);
  EXPECT_EQ(m_list.GetNextItem(-1, LVNI_SELECTED), 1) << "the framework's selection stays";
  EXPECT_EQ(m_list.GetLastFocusListItemId(), 2);
  ASSERT_FALSE(m_notes.empty());
  // Only the last note is compared, because the click also gives the list the focus, which has
  // reports of its own.
  EXPECT_EQ(m_notes.back(), (Note{'D', WM_USER + 220, 2, kNotifyId}));

  m_notes.clear();
  m_driver.Click(RowCentre(3), platform::MouseButton::Right);
  EXPECT_EQ(FocusedRow(), 2) << "the right button is consumed";
  EXPECT_TRUE(m_notes.empty());
}

TEST_F(ColorListCtrlTest, ADoubleClickChoosesTheRow) {
  AddRows(4);
  FocusList();
  m_driver.DoubleClick(RowCentre(3));
  ASSERT_FALSE(m_notes.empty());
  // The first click already moves the row focus, so the choice is looked for at the end of the
  // notes.
  EXPECT_EQ(m_notes.back(), (Note{'D', WM_USER + 212, 3, kNotifyId}));
}

TEST_F(ColorListCtrlTest, SetItemStateBringsTheRowIntoViewAndResetGoesBackToRowZero) {
  AddRows(40);
  // Proves that row 30 cannot be in view while row 0 is at the top; otherwise the scrolling below
  // would not be tested.
  ASSERT_LT(m_list.GetCountPerPage(), 30);
  EXPECT_TRUE(m_list.SetItemState(30, LVIS_FOCUSED, LVIS_FOCUSED));
  int top = m_list.GetTopIndex();
  EXPECT_LE(top, 30);
  EXPECT_GE(top + m_list.GetCountPerPage(), 31) << "the whole row is in view";
  EXPECT_EQ(FocusedRow(), 30);
  m_list.ResetItemFocus();
  EXPECT_EQ(m_list.GetTopIndex(), 0);
  EXPECT_EQ(FocusedRow(), 0);
  EXPECT_EQ(m_list.GetLastFocusListItemId(), 0);
}

// The background goes from COLOR_BTNFACE without the focus to COLOR_BTNHIGHLIGHT while browsing
// and COLOR_HIGHLIGHT when active.
TEST_F(ColorListCtrlTest, TheBackgroundShowsFocusAndActivity) {
  AddRows(2);
  // Makes the fill span the whole row, so a pixel at mid-width belongs to the row and not to the
  // list behind it.
  m_list.SetFullRowSelection(TRUE);
  m_driver.PumpUntilIdle();
  CRect row;
  m_list.GetItemRect(0, &row, LVIR_BOUNDS);
  CPoint empty(90, 90);      // below the rows
  CPoint inRow(90, row.CenterPoint().y);
  CPoint rowFrame(row.left, row.top);
  EXPECT_EQ(ScreenPixel(empty.x, empty.y), ::GetSysColor(COLOR_BTNFACE)) << "without the focus";

  FocusList();
  EXPECT_EQ(ScreenPixel(empty.x, empty.y), ::GetSysColor(COLOR_BTNHIGHLIGHT)) << "browsing";
  EXPECT_EQ(ScreenPixel(rowFrame.x, rowFrame.y), RGB(255, 255, 255)) << "the focused row is framed in white";
  EXPECT_EQ(ScreenPixel(inRow.x, inRow.y), ::GetSysColor(COLOR_BTNHIGHLIGHT));

  m_driver.Press(VK_RETURN);
  EXPECT_EQ(ScreenPixel(empty.x, empty.y), ::GetSysColor(COLOR_HIGHLIGHT)) << "active";
  CRect second;
  m_list.GetItemRect(1, &second, LVIR_BOUNDS);
  EXPECT_EQ(ScreenPixel(second.CenterPoint().x, second.CenterPoint().y), ::GetSysColor(COLOR_HIGHLIGHT));
  EXPECT_EQ(ScreenPixel(inRow.x, inRow.y), ::GetSysColor(COLOR_BTNHIGHLIGHT))
      << "the focused row keeps the browsing colour inside its frame";
}

TEST_F(ColorListCtrlTest, WithoutFullRowSelectionOnlyTheLabelIsFilled) {
  AddRows(1);
  FocusList();
  m_driver.Press(VK_RETURN);
  CRect row;
  m_list.GetItemRect(0, &row, LVIR_BOUNDS);
  // Far right of the row, beyond the label's text: the list's background shows.
  EXPECT_EQ(ScreenPixel(row.right - 5, row.CenterPoint().y), ::GetSysColor(COLOR_HIGHLIGHT));
  EXPECT_EQ(ScreenPixel(row.left, row.top), RGB(255, 255, 255));
}

// A null structure and a zeroed one, whose hDC is null, take the same way out: one message box
// each and no drawing.
TEST_F(ColorListCtrlTest, AMissingDrawingContextIsReportedAndNothingDrawn) {
  m_list.DrawItem(nullptr);
  DRAWITEMSTRUCT dis{};
  m_list.DrawItem(&dis);
  ASSERT_EQ(m_boxes.size(), 2u);
  for (const listtest::AnsweredBox& box : m_boxes) {
    EXPECT_EQ(box.text, u"Invalid Pointer/Handle : File APPLICATION/CONTROL/Widgetkit/ColorListCtrl, Line 111");
    EXPECT_EQ(box.caption, u"Error");
    // The mask separates the icon from the button bits in the type.
    EXPECT_EQ(box.type & MB_ICONMASK, static_cast<UINT>(MB_ICONHAND));
  }
}

TEST_F(ColorListCtrlTest, ASystemColourChangeIsTakenAtTheNextPaint) {
  AddRows(1);
  int element = COLOR_BTNFACE;
  // Kept because the colour table is shared beyond this test; it is put back before the check,
  // after the pixel has been read.
  COLORREF before = ::GetSysColor(element);
  COLORREF changed = RGB(10, 120, 30);
  ::SetSysColors(1, &element, &changed);
  m_list.SendMessage(WM_SYSCOLORCHANGE);
  // The list has no focus, so its background is COLOR_BTNFACE, the element changed above.
  // Invalidating asks for the paint that shows it.
  m_list.Invalidate();
  m_driver.PumpUntilIdle();
  COLORREF after = ScreenPixel(90, 90);
  ::SetSysColors(1, &element, &before);
  EXPECT_EQ(after, changed);
}

}  // namespace
