// The two-level selection dialog driven by keys, wheel and mouse: browsing the main list and a
// group's members, the debounced member list, the description and the close button's caption,
// and the entry chosen.
#include <initializer_list>
#include <memory>

#include "Application/Control/Widgetkit/CDualListSelection.h"
#include "Application/Control/Widgetkit/tests/SelectionDialogTestSupport.h"

namespace {

using Dlg = listtest::Scripted<CDualListSelection>;
using CItem = CDualListSelection::CItem;
using CGroup = CDualListSelection::CGroup;
using listtest::Key;
constexpr int kMain = IDC_SELECTION_MAIN_LIST;
constexpr int kMembers = IDC_SELECTION_MEMBER_LIST;
constexpr int kDescription = IDC_SELECTION_DESCRIPTION;

// Returns a new object that the caller has to own; the fixture hands each one to its vector.
template <class T>
T* Make(const char16_t* name, const char16_t* description) {
  auto* item = new T;
  item->SetName(name);
  item->SetDescription(description);
  return item;
}

// Rows of the main list: an item, a group of two items and a sub-group, a selectable group and
// an empty group. The test owns every entry, as a caller does.
class DualListSelectionTest : public listtest::ListTest {
 protected:
  // The rows the tests count with: Probe 0, Wedges 1, Kit 2 and Empty 3 in the main list, and W1
  // 0, W2 1 and More 2 among the members of Wedges.
  DualListSelectionTest() {
    probe = Make<CItem>(u"Probe", u"A single element probe");
    wedges = Make<CGroup>(u"Wedges", u"Every wedge");
    first = Make<CItem>(u"W1", u"Wedge one");
    second = Make<CItem>(u"W2", u"Wedge two");
    nested = Make<CGroup>(u"More", u"More wedges");
    wedges->GetItems().Add(first);
    wedges->GetItems().Add(second);
    wedges->GetItems().Add(nested);
    kit = Make<CDualListSelection::CSelectableGroup>(u"Kit", u"The whole kit");
    part = Make<CItem>(u"K1", u"Kit part");
    kit->GetItems().Add(part);
    empty = Make<CGroup>(u"Empty", u"Nothing inside");
    // Members are listed here as well as groups, because adding an entry to a group only stores
    // its pointer. The vector belongs to the fixture and so outlives the dialogs, which are locals
    // of the tests.
    for (CItem* item : std::initializer_list<CItem*>{probe, wedges, first, second, nested, kit, part, empty}) owned.emplace_back(item);
  }

  // Only top-level entries go in; members are reached through their group. Call it before DoModal,
  // since the dialog runs its script inside that call.
  void Fill(CDualListSelection& dlg) {
    for (CItem* item : std::initializer_list<CItem*>{probe, wedges, kit, empty}) dlg.GetMainItems().Add(item);
  }
  // The member list is refilled 50 ms after the last change in the main list. This step lets that
  // time pass on the manual clock, so later steps see the finished members.
  Dlg::Step Settle() { return listtest::Wait<CDualListSelection>(m_driver.Clock(), 50); }

  CItem* probe;
  CGroup* wedges;
  CItem* first;
  CItem* second;
  CGroup* nested;
  CGroup* kit;
  CItem* part;
  CGroup* empty;
  std::vector<std::unique_ptr<CItem>> owned;
};

// A copied group holds the same member pointers in an array of its own. Assigning a group to a
// plain item carries the name and the flags over, so the item then claims that it can contain
// sub-items.
TEST_F(DualListSelectionTest, EntriesKeepTheirFlagsAndTextsWhenCopied) {
  CItem item;
  EXPECT_TRUE(item.IsAFinalSelection());
  EXPECT_FALSE(item.CanContainSubItems());
  EXPECT_TRUE(item.GetName().IsEmpty());
  EXPECT_FALSE(wedges->IsAFinalSelection());
  EXPECT_TRUE(wedges->CanContainSubItems());
  EXPECT_TRUE(kit->IsAFinalSelection());
  EXPECT_TRUE(kit->CanContainSubItems());

  CGroup copy(*wedges);
  EXPECT_EQ(copy.GetName(), CString(u"Wedges"));
  EXPECT_EQ(copy.GetDescription(), CString(u"Every wedge"));
  EXPECT_FALSE(copy.IsAFinalSelection());
  ASSERT_EQ(copy.GetItems().GetSize(), 3);
  EXPECT_EQ(copy.GetItems()[1], second) << "the members are shared, not copied";
  CItem plain;
  plain = *kit;
  EXPECT_TRUE(plain.CanContainSubItems());
  EXPECT_EQ(plain.GetName(), CString(u"Kit"));
}

// The values are collected in a script step, while the dialog's controls exist, and checked after
// DoModal.
TEST_F(DualListSelectionTest, OpensWithTheFirstEntrySelectedAndItsDescription) {
  CString description, accept, close, memberText;
  // -2 can be told from -1, which stands for no selected row, so a step that never ran shows up in
  // the check.
  int focus = 0, row = -2;
  BOOL membersEnabled = TRUE;
  Dlg dlg({Settle(), [&](Dlg& d) {
             focus = d.FocusId();
             row = d.SelectedRow(kMain);
             description = d.Text(kDescription);
             accept = d.Text(IDOK);
             close = d.Text(IDCANCEL);
             membersEnabled = d.GetDlgItem(kMembers)->IsWindowEnabled();
           }});
  Fill(dlg);
  // The script ended with the dialog still open, so nothing in it had closed the dialog.
  EXPECT_EQ(dlg.DoModal(), listtest::kScriptRanOut);
  EXPECT_EQ(focus, kMain);
  EXPECT_EQ(row, 0);
  EXPECT_EQ(description, CString(u"A single element probe"));
  EXPECT_EQ(accept, CString(u"Select"));
  EXPECT_EQ(close, CString(u"Close"));
  EXPECT_FALSE(membersEnabled) << "an item holds no members";
  EXPECT_EQ(dlg.GetSelectedItem(), nullptr);
}

TEST_F(DualListSelectionTest, ADefaultMemberOpensWithTheFocusInTheMemberList) {
  int focus = 0, member = -2;
  CString description, close;
  Dlg dlg({Settle(), Settle(),
           [&](Dlg& d) {
             focus = d.FocusId();
             member = d.SelectedRow(kMembers);
             description = d.Text(kDescription);
             close = d.Text(IDCANCEL);
           },
           Key<CDualListSelection>(VK_RETURN)});
  Fill(dlg);
  // Main row 1 is Wedges and member row 1 is W2. A valid member row also moves the focus to the
  // member list, and the close button then reads "Cancel".
  dlg.SetDefaultSelectedItem(1, 1);
  EXPECT_EQ(dlg.DoModal(), IDOK);
  EXPECT_EQ(focus, kMembers);
  EXPECT_EQ(member, 1);
  EXPECT_EQ(description, CString(u"Wedge two"));
  EXPECT_EQ(close, CString(u"Cancel"));
  EXPECT_EQ(dlg.GetSelectedItem(), second);
}

TEST_F(DualListSelectionTest, InvalidDefaultRowsFallBackToTheFirstRows) {
  int mainRow = -2, member = -2, focus = 0;
  Dlg dlg({Settle(), Settle(), [&](Dlg& d) {
             mainRow = d.SelectedRow(kMain);
             member = d.SelectedRow(kMembers);
             focus = d.FocusId();
           }});
  Fill(dlg);
  // Puts a group at row 0, so that falling back to the first main row gives a member list whose
  // first row can be checked. With Probe there, no member would exist.
  dlg.GetMainItems().InsertAt(0, wedges);
  // Five main rows and three members make both 9 and 7 invalid. Unlike a valid member row, the
  // fallback leaves the focus in the main list.
  dlg.SetDefaultSelectedItem(9, 7);
  EXPECT_EQ(dlg.DoModal(), listtest::kScriptRanOut);
  EXPECT_EQ(mainRow, 0);
  EXPECT_EQ(member, 0);
  EXPECT_EQ(focus, kMain);
}

// Looks three times: after Down to the group, after Enter into its members, and after Down to the
// second member. At the first look member row 0 is already selected, but the description is still
// the group's, because it follows the list with the focus.
TEST_F(DualListSelectionTest, EnterOnAGroupGoesToItsMembersAndEnterOnAMemberChoosesIt) {
  struct Seen {
    int focus;
    int member;
    int memberCount;
    CString description;
    CString close;
  };
  std::vector<Seen> seen;
  auto look = [&](Dlg& d) {
    seen.push_back({d.FocusId(), d.SelectedRow(kMembers), d.List(kMembers).GetItemCount(), d.Text(kDescription),
                    d.Text(IDCANCEL)});
  };
  Dlg dlg({Key<CDualListSelection>(VK_DOWN), Settle(), look, Key<CDualListSelection>(VK_RETURN), Settle(), look,
           Key<CDualListSelection>(VK_DOWN), Settle(), look, Key<CDualListSelection>(VK_RETURN)});
  Fill(dlg);
  EXPECT_EQ(dlg.DoModal(), IDOK);
  // Guards the indexes below, in case the dialog closed before the script was through.
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[0].focus, kMain);
  EXPECT_EQ(seen[0].member, 0);
  EXPECT_EQ(seen[0].memberCount, 3);
  EXPECT_EQ(seen[0].description, CString(u"Every wedge"));
  EXPECT_EQ(seen[0].close, CString(u"Close"));
  EXPECT_EQ(seen[1].focus, kMembers);
  EXPECT_EQ(seen[1].description, CString(u"Wedge one"));
  EXPECT_EQ(seen[1].close, CString(u"Cancel"));
  EXPECT_EQ(seen[2].member, 1);
  EXPECT_EQ(seen[2].description, CString(u"Wedge two"));
  EXPECT_EQ(dlg.GetSelectedItem(), second);
}

// Escape works on two levels: in the members it goes back to the main list and restores the
// "Close" caption, and only the next one ends the dialog, with IDCANCEL and no selected entry.
TEST_F(DualListSelectionTest, EscapeInTheMembersReturnsToTheMainListAndEscapeThereCancels) {
  bool openAfterFirstEscape = false;
  int focus = 0;
  CString close;
  Dlg dlg({Key<CDualListSelection>(VK_DOWN), Settle(), Key<CDualListSelection>(VK_RETURN),
           Key<CDualListSelection>(VK_ESCAPE), [&](Dlg& d) {
             openAfterFirstEscape = d.IsWindowVisible() != FALSE;
             focus = d.FocusId();
             close = d.Text(IDCANCEL);
           },
           Key<CDualListSelection>(VK_ESCAPE)});
  Fill(dlg);
  EXPECT_EQ(dlg.DoModal(), IDCANCEL);
  EXPECT_TRUE(openAfterFirstEscape);
  EXPECT_EQ(focus, kMain);
  EXPECT_EQ(close, CString(u"Close"));
  EXPECT_EQ(dlg.GetSelectedItem(), nullptr);
}

// Kit is both a final selection and a group. Being final decides: its one member is shown but
// cannot be browsed, and Enter returns the group itself instead of entering it.
TEST_F(DualListSelectionTest, ASelectableGroupShowsItsMembersDisabledAndIsChosenItself) {
  BOOL enabled = TRUE;
  int memberCount = 0, member = -2;
  // Selects row 2 directly, with the selected and focused states set together as a user's move
  // would do.
  Dlg dlg({[&](Dlg& d) { d.List(kMain).SetItemState(2, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED); },
           Settle(),
           [&](Dlg& d) {
             enabled = d.GetDlgItem(kMembers)->IsWindowEnabled();
             memberCount = d.List(kMembers).GetItemCount();
             member = d.SelectedRow(kMembers);
           },
           Key<CDualListSelection>(VK_RETURN)});
  Fill(dlg);
  EXPECT_EQ(dlg.DoModal(), IDOK);
  EXPECT_FALSE(enabled);
  EXPECT_EQ(memberCount, 1);
  EXPECT_EQ(member, -1) << "nothing is selected among the members of a final entry";
  EXPECT_EQ(dlg.GetSelectedItem(), kit);
}

// The empty group is neither final nor has a member to go to, so Enter may not close the dialog or
// move the focus.
TEST_F(DualListSelectionTest, EnterOnAnEmptyGroupDoesNothing) {
  bool open = false;
  int focus = 0;
  Dlg dlg({[&](Dlg& d) { d.List(kMain).SetItemState(3, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED); },
           Settle(), Key<CDualListSelection>(VK_RETURN), [&](Dlg& d) {
             open = d.IsWindowVisible() != FALSE;
             focus = d.FocusId();
           }});
  Fill(dlg);
  EXPECT_EQ(dlg.DoModal(), listtest::kScriptRanOut);
  EXPECT_TRUE(open);
  EXPECT_EQ(focus, kMain);
}

// Row 2 of Wedges is the nested group, which is no final selection. The dialog still ends with
// IDOK, so a caller has to test GetSelectedItem for null and cannot rely on the return value
// alone.
TEST_F(DualListSelectionTest, EnterOnAMemberThatIsNoFinalSelectionClosesWithoutAChoice) {
  Dlg dlg({Settle(), Settle(), Key<CDualListSelection>(VK_RETURN)});
  Fill(dlg);
  dlg.SetDefaultSelectedItem(1, 2);
  EXPECT_EQ(dlg.DoModal(), IDOK);
  EXPECT_EQ(dlg.GetSelectedItem(), nullptr);
}

// Press and release are injected in separate steps, so that BM_GETSTATE can be read while the key
// is down. The button shows the press, but the action comes with the release: Escape closes the
// dialog, and Enter on a group moves to its members.
TEST_F(DualListSelectionTest, AButtonLooksPressedWhileItsKeyIsHeld) {
  LRESULT closeHeld = 0;
  Dlg cancelled({[](Dlg&) { platform::InjectKey(VK_ESCAPE, true); },
                 [&](Dlg& d) {
                   closeHeld = d.SendDlgItemMessage(IDCANCEL, BM_GETSTATE);
                   platform::InjectKey(VK_ESCAPE, false);
                 }});
  Fill(cancelled);
  EXPECT_EQ(cancelled.DoModal(), IDCANCEL) << "Escape acts at its release";
  EXPECT_TRUE(closeHeld & BST_PUSHED);

  LRESULT acceptHeld = 0, acceptReleased = 0;
  int focus = 0;
  Dlg moved({Key<CDualListSelection>(VK_DOWN), Settle(), [](Dlg&) { platform::InjectKey(VK_RETURN, true); },
             [&](Dlg& d) {
               acceptHeld = d.SendDlgItemMessage(IDOK, BM_GETSTATE);
               focus = d.FocusId();
               platform::InjectKey(VK_RETURN, false);
             },
             [&](Dlg& d) {
               acceptReleased = d.SendDlgItemMessage(IDOK, BM_GETSTATE);
               focus = d.FocusId();
             }});
  Fill(moved);
  EXPECT_EQ(moved.DoModal(), listtest::kScriptRanOut);
  EXPECT_TRUE(acceptHeld & BST_PUSHED);
  EXPECT_FALSE(acceptReleased & BST_PUSHED);
  EXPECT_EQ(focus, kMembers) << "Enter on a group acts at its release";
}

// The turns come at 0, 20, 40 and 60 ms and each restarts the 50 ms wait. At 109 ms there is still
// no refill, at 110 ms there is one. Without the restart a refill would come at 50 ms, before the
// last turn.
TEST_F(DualListSelectionTest, QuickWheelTurnsRefillTheMembersOnce50MillisecondsAfterTheLast) {
  std::shared_ptr<platform::MessageLog> log;
  // A negative delta is a backward turn, which moves one row down.
  auto turn = [](Dlg& d) { platform::InjectMouseWheel(-WHEEL_DELTA, d.RowCentre(kMain, 0)); };
  auto& clock = m_driver.Clock();
  // 99 is no count the test expects, so a step that was skipped cannot pass as zero or one refill.
  size_t refillsBefore = 99, refillsAfter = 99;
  int mainRow = -2;
  CString firstMember;
  Dlg dlg({Settle(),
           [&](Dlg& d) {
             // Recording starts after the first wait, so the filling at opening is not counted.
             // The clearing of the list, LVM_DELETEALLITEMS, stands for one refill.
             log = m_driver.Record(d.List(kMembers).m_hWnd);
             turn(d);
           },
           [&](Dlg& d) {
             clock.Advance(20);
             turn(d);
           },
           [&](Dlg& d) {
             clock.Advance(20);
             turn(d);
           },
           [&](Dlg& d) {
             clock.Advance(20);
             turn(d);
           },
           [&](Dlg&) { clock.Advance(49); },
           [&](Dlg&) {
             refillsBefore = log->Count(LVM_DELETEALLITEMS);
             clock.Advance(1);
           },
           [&](Dlg& d) {
             refillsAfter = log->Count(LVM_DELETEALLITEMS);
             mainRow = d.SelectedRow(kMain);
             firstMember = d.List(kMembers).GetItemText(0, 0);
           }});
  Fill(dlg);
  // A second entry for Wedges at row 4, where four turns from row 0 end, so that the refilled list
  // has a member to read.
  dlg.GetMainItems().Add(wedges);
  EXPECT_EQ(dlg.DoModal(), listtest::kScriptRanOut);
  EXPECT_EQ(refillsBefore, 0u);
  EXPECT_EQ(refillsAfter, 1u);
  EXPECT_EQ(mainRow, 4) << "four turns down from row 0";
  EXPECT_EQ(firstMember, CString(u"W1"));
}

// Kit is final and is chosen from the main list. Wedges is not, so its double click leaves the
// dialog open, and the script can go on to W2 among the members.
TEST_F(DualListSelectionTest, DoubleClicksChooseFinalEntries) {
  Dlg onItem({Settle(), [](Dlg& d) {
                CPoint at = d.RowCentre(kMain, 2);
                // Two presses and releases at one point, with the clock standing still, make a
                // double click.
                platform::InjectMouseButton(platform::MouseButton::Left, true, at);
                platform::InjectMouseButton(platform::MouseButton::Left, false, at);
                platform::InjectMouseButton(platform::MouseButton::Left, true, at);
                platform::InjectMouseButton(platform::MouseButton::Left, false, at);
              }});
  Fill(onItem);
  EXPECT_EQ(onItem.DoModal(), IDOK);
  EXPECT_EQ(onItem.GetSelectedItem(), kit);

  // Clears the input state the first dialog's clicks left, so the next press starts afresh.
  platform::ResetInputState();
  Dlg onGroup({Settle(), [](Dlg& d) {
                 CPoint at = d.RowCentre(kMain, 1);
                 for (bool down : {true, false, true, false})
                   platform::InjectMouseButton(platform::MouseButton::Left, down, at);
               },
               Settle(), [](Dlg& d) {
                 // The row can be located only after the wait before this step, when the members
                 // of Wedges have been filled in.
                 CPoint at = d.RowCentre(kMembers, 1);
                 for (bool down : {true, false, true, false})
                   platform::InjectMouseButton(platform::MouseButton::Left, down, at);
               }});
  Fill(onGroup);
  EXPECT_EQ(onGroup.DoModal(), IDOK) << "a group's double click does nothing; its member's chooses";
  EXPECT_EQ(onGroup.GetSelectedItem(), second);
}

// A plain list view drops its selection when the empty area is clicked. Here row 0 has to stay
// selected, so the dialog keeps an entry to describe and to choose.
TEST_F(DualListSelectionTest, AClickBesideTheRowsKeepsTheSelection) {
  int row = -2;
  Dlg dlg({Settle(),
           [](Dlg& d) {
             CRect client;
             d.List(kMain).GetClientRect(&client);
             // Three pixels above the bottom edge of the client area, clear of the four rows at
             // its top.
             CPoint below(client.CenterPoint().x, client.bottom - 3);
             d.List(kMain).ClientToScreen(&below);
             platform::InjectMouseButton(platform::MouseButton::Left, true, below);
             platform::InjectMouseButton(platform::MouseButton::Left, false, below);
           },
           [&](Dlg& d) { row = d.SelectedRow(kMain); }});
  Fill(dlg);
  EXPECT_EQ(dlg.DoModal(), listtest::kScriptRanOut);
  EXPECT_EQ(row, 0);
}

}  // namespace
