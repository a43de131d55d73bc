// The list, menu, parameter-button, toggle and blank kinds, and the window behaviour every box
// shares: drop-down browse, accept and cancel, locks, long presses, function keys, help mode,
// focus refusal and the colour scheme.
#include "Application/Control/Paramcontrol/tests/ParamcontrolTestSupport.h"

#include "Application/Control/Paramcontrol/CVQDControlKinds.h"
#include "Application/Control/Paramcontrol/CVQDControlList.h"
#include "Application/Control/Paramcontrol/CVQDListWnd.h"

namespace paramtest {
namespace {

using V = std::vector<Told>;

// Collects selection events. The tests attach one to the change event or to the accept event, or
// use two to keep them apart.
struct Selections {
  std::vector<CListSelectionEventArg> events;
  void On(CListSelectionEventArg argument) { events.push_back(argument); }
};

// The helpers drive an open drop-down by messages to its own window, which holds the focus while
// it is open; keys sent to the box would miss it.
class ListKindTest : public ParamcontrolTest {
 protected:
  // Enter opens the list on a box that has the focus, so Focus must come first. The pump at the
  // end delivers what opening has left waiting.
  CVQDControl* OpenList(const char16_t* text) {
    CVQDControl* box = Make(text);
    Focus(box);
    KeyUp(box, VK_RETURN);
    m_driver.PumpUntilIdle();
    return box;
  }
  static CVQDListWnd* DropDown(CVQDControl* box) { return box->GetControlList()->GetListWnd(); }
  static void ListKeyDown(CVQDListWnd* list, UINT key) { list->SendMessage(WM_KEYDOWN, key, 1); }
  static void ListKeyUp(CVQDListWnd* list, UINT key, UINT repeat = 1) { list->SendMessage(WM_KEYUP, key, repeat); }
};

// Moving the highlight is told as 62 with 0, and Enter turns the highlighted item into the
// selection. The 62 with 2 of the accept comes both before and after the 68 that the box sends on
// getting the focus back.
TEST_F(ListKindTest, BrowseAndAcceptInTheDropDown) {
  CVQDControl* box = OpenList(u"Select,2,0,Both,Measure,Reference");
  CVQDListWnd* list = DropDown(box);
  EXPECT_TRUE(box->IsListVisible());
  EXPECT_EQ(::GetFocus(), list->GetSafeHwnd());
  EXPECT_EQ(box->GetState(), eState_Editing);
  Forget();
  ListKeyDown(list, VK_DOWN);
  EXPECT_EQ(list->GetHighlight(), 1);
  EXPECT_EQ(Heard(), (V{{U(62), 0}}));
  ListKeyUp(list, VK_RETURN);
  m_driver.PumpUntilIdle();
  EXPECT_FALSE(box->IsListVisible());
  EXPECT_EQ(::GetFocus(), box->GetSafeHwnd());
  EXPECT_EQ(box->GetState(), eState_Focused);
  EXPECT_EQ(box->GetListSelection(), 1);
  EXPECT_EQ(Str(box->GetStringValue()), u"Measure");
  EXPECT_EQ(Heard(), (V{{U(62), 2}, {U(68), 0}, {U(62), 2}}));
}

// The array form takes all of the array's texts and selects the item its second argument names;
// an array it cannot show or a selection past its items changes nothing.
TEST_F(ListKindTest, AnArrayOfTextsBecomesTheItemsWithTheGivenSelection) {
  // Selections count from 0, so 2 is already past a pair of texts. In the refused cases the
  // expected 3, 0 and Both are the items of the control string, which shows that neither the items
  // nor the selection changed.
  struct Case {
    const char* name;
    std::vector<const char16_t*> texts;
    unsigned char selection;
    bool accepted;
    unsigned char quantity, selected;
    const char16_t* value;
  };
  const Case cases[] = {
      {"four texts, the third selected", {u"Off", u"Low", u"Mid", u"High"}, 2, true, 4, 2, u"Mid"},
      {"two texts, the first selected", {u"Off", u"On"}, 0, true, 2, 0, u"Off"},
      {"the last text selected", {u"Off", u"On"}, 1, true, 2, 1, u"On"},
      {"a selection past the texts", {u"Off", u"On"}, 2, false, 3, 0, u"Both"},
      {"no texts", {}, 0, false, 3, 0, u"Both"},
  };
  for (const Case& c : cases) {
    // A new box for each case, so that a refused array is measured against the described items and
    // not against those of the case before.
    CVQDControl* box = Make(u"Select,2,0,Both,Measure,Reference");
    CArray<CString, CString> items;
    for (const char16_t* text : c.texts) items.Add(CString(text));
    EXPECT_EQ(box->SetListItems(items, c.selection), c.accepted) << c.name;
    EXPECT_EQ(box->GetListItemQuantity(), c.quantity) << c.name;
    EXPECT_EQ(box->GetListSelection(), c.selected) << c.name;
    EXPECT_EQ(Str(box->GetStringValue()), c.value) << c.name;
  }
}

// Two steps down bring the highlight to Reference, and Escape goes back to Both. The cancel
// reaches the accept subscriber as an ordinary accept event with index 0, so a subscriber cannot
// tell the two apart by the kind.
TEST_F(ListKindTest, EscapeCancelsBackToTheSelectionAtOpening) {
  Selections selections;
  TCallbackFunction1P<CListSelectionEventArg> accept(&selections, &Selections::On);
  CVQDControl* box = Make(u"Select,2,0,Both,Measure,Reference");
  box->SubscribeListSelectionAcceptEvent(&accept);
  Focus(box);
  KeyUp(box, VK_RETURN);
  CVQDListWnd* list = DropDown(box);
  ListKeyDown(list, VK_DOWN);
  ListKeyDown(list, VK_DOWN);
  ListKeyUp(list, VK_ESCAPE);
  m_driver.PumpUntilIdle();
  ASSERT_EQ(selections.events.size(), 1u);
  EXPECT_EQ(selections.events[0].m_kind, VQD_EVENT_ACCEPT);
  EXPECT_EQ(selections.events[0].m_index, 0);
  EXPECT_EQ(Str(selections.events[0].m_text), u"Both");
  EXPECT_EQ(box->GetListSelection(), 0);
  EXPECT_FALSE(box->IsListVisible());
}

TEST_F(ListKindTest, WithASelectionSubscriberNoSelectionMessageIsSent) {
  Selections changes;
  // Subscribing to one of the two selection events silences message 62 for both. Here the Down
  // raises the change event, and the accept by Enter goes neither to a subscriber nor to the
  // parent.
  TCallbackFunction1P<CListSelectionEventArg> change(&changes, &Selections::On);
  CVQDControl* box = Make(u"Select,2,0,a,b,c");
  box->SubscribeListSelectionChangeEvent(&change);
  Focus(box);
  KeyUp(box, VK_RETURN);
  CVQDListWnd* list = DropDown(box);
  Forget();
  ListKeyDown(list, VK_DOWN);
  ListKeyUp(list, VK_RETURN);
  m_driver.PumpUntilIdle();
  ASSERT_EQ(changes.events.size(), 1u);
  EXPECT_EQ(changes.events[0].m_index, 1);
  EXPECT_EQ(changes.events[0].m_data, VQD_NO_ITEM_DATA);
  for (const paramtest::Told& told : Heard()) EXPECT_NE(told.message, U(62)) << "accept and change reached nobody";
}

TEST_F(ListKindTest, NavigationWrapsSkipsLocksAndJumpsByDigit) {
  // The list opens on its last item, c, with b locked. That gives the path checked below: the
  // wheel wraps from 2 to 0, and Down steps from 0 over 1 to 2.
  CVQDControl* box = Make(u"Select,2,2,a,b,c");
  box->LockListItem(1, eReadOnlyReason_Grey);
  Focus(box);
  KeyUp(box, VK_RETURN);
  CVQDListWnd* list = DropDown(box);
  list->SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, -120), 0);
  EXPECT_EQ(list->GetHighlight(), 0) << "wheel down on the last item wraps";
  ListKeyDown(list, VK_DOWN);
  EXPECT_EQ(list->GetHighlight(), 2) << "the locked item is skipped";
  // Digits count items from 1, so '1' is index 0 and '2' the locked index 1; '0' stands for the
  // tenth item. A digit acts on its release.
  ListKeyUp(list, '1');
  EXPECT_EQ(list->GetHighlight(), 0);
  ListKeyUp(list, '2');
  EXPECT_EQ(list->GetHighlight(), 0) << "a locked item cannot be jumped to";
  ListKeyUp(list, '0');
  EXPECT_EQ(list->GetHighlight(), 0) << "no tenth item";
}

TEST_F(ListKindTest, TypingTheValueItemInTheDropDown) {
  CVQDControl* box = Make(u"Gain,2,0,Auto,*25.0");
  Focus(box);
  KeyUp(box, VK_RETURN);
  CVQDListWnd* list = DropDown(box);
  ListKeyDown(list, VK_DOWN);
  Forget();
  // On the value item Enter begins typing and does not accept, so the list stays open. The first
  // character then replaces 25.0, as it does in an edit box.
  ListKeyUp(list, VK_RETURN);
  EXPECT_TRUE(list->IsEditing());
  list->SendMessage(WM_CHAR, '1', 1);
  list->SendMessage(WM_CHAR, '2', 1);
  EXPECT_EQ(Str(box->GetStringValue(1)), u"12");
  ListKeyUp(list, VK_ESCAPE);
  EXPECT_EQ(Str(box->GetStringValue(1)), u"25.0") << "Escape while typing restores the value";
  EXPECT_TRUE(box->IsListVisible()) << "and leaves the list open";
  // The same typing once more, this time ended by Enter: it takes the value with the one decimal
  // of *25.0, selects item 1 and closes the list.
  ListKeyUp(list, VK_RETURN);
  list->SendMessage(WM_CHAR, '1', 1);
  list->SendMessage(WM_CHAR, '2', 1);
  ListKeyUp(list, VK_RETURN);
  m_driver.PumpUntilIdle();
  EXPECT_EQ(Str(box->GetStringValue()), u"12.0");
  EXPECT_EQ(box->GetListSelection(), 1);
  // Kept in a variable because asking again would find the log empty. The first entry since Forget
  // is the accept, so neither the typing nor its cancelling told the parent anything.
  const V heard = Heard();
  ASSERT_GE(heard.size(), 1u);
  EXPECT_EQ(heard[0], (paramtest::Told{U(62), 2}));
}

TEST_F(ListKindTest, SteppingTheValueItemRaisesTextEvents) {
  CVQDControl* box = Make(u"Gain,2,1,Auto,*25.0");
  const double steps[2] = {0.5, 5.0};
  box->SetSteps(2, steps);
  unsigned int ownKeys[1] = {VK_F3};
  box->InitVirtualKey(ownKeys, 1);
  box->EnableAutoAccept();
  Focus(box);
  KeyUp(box, VK_RETURN);
  CVQDListWnd* list = DropDown(box);
  // The default is the value item, so the list opens on it and this Enter starts the typing
  // without a Down before it.
  ListKeyUp(list, VK_RETURN);
  Forget();
  ListKeyDown(list, VK_UP);
  EXPECT_EQ(Str(box->GetStringValue(1)), u"25.5");
  ListKeyUp(list, VK_F3);
  // F3 has moved from the step 0.5 to 5.0, so 25.5 drops to 20.5.
  ListKeyDown(list, VK_DOWN);
  EXPECT_EQ(Str(box->GetStringValue(1)), u"20.5") << "the own key chose the second step";
  // Steps in the value item are told with 61, the text message of an edit box, and not with the
  // selection message 62.
  EXPECT_EQ(Heard(), (V{{U(61), 0}, {U(61), 0}}));
  // The poll runs every 150 ms and wants more than 150 ms since the change: the second poll.
  m_driver.Advance(299, 1);
  EXPECT_EQ(Heard(), V{});
  m_driver.Advance(1, 1);
  EXPECT_EQ(Heard(), (V{{U(61), 1}}));
}

TEST_F(ListKindTest, ScrollIndicatorsOfAListLongerThanItsRows) {
  // Five items in at most four rows, so some stay out of sight. The default, index 3, has to be
  // highlighted as soon as the list opens.
  CVQDControl* box = Make(u"Select,2,3,a,b,c,d,e", RECT{20, 220, 120, 270});
  box->SetListMaxItem(4);
  box->SetListMaxItem(1);
  box->SetControl(u"Select,2,3,a,b,c,d,e", 12);
  // Set again after SetControl, so that four is the limit in force when the list opens.
  box->SetListMaxItem(4);
  Focus(box);
  KeyUp(box, VK_RETURN);
  m_driver.PumpUntilIdle();
  CVQDListWnd* list = DropDown(box);
  EXPECT_EQ(list->GetHighlight(), 3);
  ExpectGolden(*list, "dropdown-scrolled.png");
}

TEST_F(ListKindTest, TheDropDownOpensAtItsPositionAndStaysInsideTheParent) {
  // A drop-down of 60 x 80 beside a box of 100 x 50, 4 pixels away, in the 400 x 300 parent.
  // Beyond the parent it is pulled back in, 10 pixels from the side or 5 from the top or bottom;
  // larger than the parent it is cut to 20 narrower and 10 lower than it first.
  struct Case {
    // Two rows worked out. Position 0: left is 150 + (100 - 60) / 2 = 170 and bottom is 100 - 4 =
    // 96, so top is 16. Position 4 beside a box ending at 400: left would be 404, so the right
    // side is pulled back to 400 - 10 = 390 and left becomes 330. The arrow number tells the side
    // and not the position: 0 above, 1 below, 2 left, 3 right.
    const char* what;
    RECT box;  // in the parent
    int width, height;
    unsigned char position;
    RECT placed;  // in the parent
    unsigned char arrow;
  } cases[] = {
      {"0 above, centred", {150, 100, 250, 150}, 60, 80, 0, {170, 16, 230, 96}, 0},
      {"1 left, bottoms aligned", {150, 100, 250, 150}, 60, 80, 1, {86, 70, 146, 150}, 2},
      {"2 left, tops aligned", {150, 100, 250, 150}, 60, 80, 2, {86, 100, 146, 180}, 2},
      {"3 below, centred", {150, 100, 250, 150}, 60, 80, 3, {170, 154, 230, 234}, 1},
      {"4 right, tops aligned", {150, 100, 250, 150}, 60, 80, 4, {254, 100, 314, 180}, 3},
      {"5 right, bottoms aligned", {150, 100, 250, 150}, 60, 80, 5, {254, 70, 314, 150}, 3},
      {"left of a box at the left edge", {10, 100, 110, 150}, 60, 80, 1, {10, 70, 70, 150}, 2},
      {"right of a box at the right edge", {300, 100, 400, 150}, 60, 80, 4, {330, 100, 390, 180}, 3},
      {"above a box at the top", {150, 20, 250, 70}, 60, 80, 0, {170, 5, 230, 85}, 0},
      {"below a box at the bottom", {150, 250, 250, 300}, 60, 80, 3, {170, 215, 230, 295}, 1},
      {"larger than the parent", {150, 100, 250, 150}, 500, 400, 3, {10, 5, 390, 295}, 1},
  };
  // The boxes made earlier stay alive in the same parent, so each one gets an id of its own.
  UINT id = 20;
  for (const Case& c : cases) {
    CVQDControl* box = Make(u"Select,2,0,a,b", c.box, id++);
    // Starts at a value that no case expects, so an arrow left unwritten shows up as a failure.
    unsigned char arrow = 0xFF;
    const RECT placed = VQDPlaceDropDown(box, &m_parent, c.width, c.height, c.position, 4, &arrow);
    EXPECT_EQ(placed.left, c.placed.left) << c.what;
    EXPECT_EQ(placed.top, c.placed.top) << c.what;
    EXPECT_EQ(placed.right, c.placed.right) << c.what;
    EXPECT_EQ(placed.bottom, c.placed.bottom) << c.what;
    EXPECT_EQ(arrow, c.arrow) << c.what;
  }

  // A parent away from the screen's corner gives the same places in its own coordinates.
  m_parent.MoveWindow(50, 40, 400, 300);
  CVQDControl* moved = Make(u"Select,2,0,a,b", RECT{150, 100, 250, 150}, id++);
  unsigned char arrow = 0;
  const RECT placed = VQDPlaceDropDown(moved, &m_parent, 60, 80, 4, 4, &arrow);
  EXPECT_EQ(placed.left, 254);
  EXPECT_EQ(placed.top, 100);

  // Positions above 5 are position 0; the open drop-down stands where its position says.
  CVQDControl* box = Make(u"Select,2,0,Both,Measure,Reference", RECT{150, 100, 250, 150}, id++);
  for (const auto& [asked, kept] : {std::pair{5, 5}, std::pair{6, 0}, std::pair{255, 0}, std::pair{4, 4}}) {
    box->SetListPosition(static_cast<unsigned char>(asked));
    EXPECT_EQ(box->GetControlList()->GetListPosition(), kept) << asked;
  }
  Focus(box);
  KeyUp(box, VK_RETURN);
  m_driver.PumpUntilIdle();
  CVQDListWnd* list = DropDown(box);
  ASSERT_TRUE(box->IsListVisible());
  CRect shown;
  list->GetWindowRect(&shown);
  // The window rectangle comes in screen coordinates, and the parent no longer stands in the
  // screen's corner, so the two have to be converted before comparing.
  m_parent.ScreenToClient(&shown);
  EXPECT_EQ(shown.left, 250) << "right of the box, no offset";
  EXPECT_EQ(shown.top, 100);
}

TEST_F(ListKindTest, PointerPressesAndReleasesInTheDropDown) {
  Selections changes;
  Selections accepts;
  TCallbackFunction1P<CListSelectionEventArg> change(&changes, &Selections::On);
  TCallbackFunction1P<CListSelectionEventArg> accept(&accepts, &Selections::On);
  // Opens a new box with item 2 locked and both subscribers attached. The events are cleared last,
  // so the checks see what the pointer did and not what opening raised. The id grows with the
  // number of boxes held, which keeps it distinct.
  auto open = [&](const char16_t* text, unsigned char rows) {
    CVQDControl* box = Make(text, RECT{20, 20, 120, 70}, static_cast<UINT>(30 + m_boxes.size()));
    box->SetListMaxItem(rows);
    box->SubscribeListSelectionChangeEvent(&change);
    box->SubscribeListSelectionAcceptEvent(&accept);
    box->LockListItem(2, eReadOnlyReason_Grey);
    Focus(box);
    KeyUp(box, VK_RETURN);
    m_driver.PumpUntilIdle();
    changes.events.clear();
    accepts.events.clear();
    return box;
  };
  // The middle of a row of the drop-down, on the screen.
  auto row = [](CVQDListWnd* list, int n) {
    // Row n begins at n row heights, and half a height more is its middle: with rows of 20, row 2
    // gives 50. The x of 10 lies just inside the left edge.
    CPoint point(10, n * list->GetRowHeight() + list->GetRowHeight() / 2);
    list->ClientToScreen(&point);
    return POINT{point.x, point.y};
  };
  auto indexes = [](const Selections& selections) {
    std::vector<long> out;
    for (const CListSelectionEventArg& e : selections.events) out.push_back(e.m_index);
    return out;
  };

  // Mouse mode 1: a press moves the highlight and tells the change; a locked item and the
  // highlighted item move nothing and tell nothing, and a release on a locked item accepts nothing.
  CVQDControl* box = open(u"Select,2,0,a,b,c,d", 13);
  CVQDListWnd* list = DropDown(box);
  // Press by press: row 1 moves the highlight from 0 to 1 and tells a change, row 2 is locked, and
  // row 1 is highlighted already. Each release is on the locked row 2, so the list stays open.
  for (int n : {1, 2, 1}) {
    m_driver.ButtonDown(row(list, n));
    m_driver.ButtonUp(row(list, 2));
    m_driver.PumpUntilIdle();
  }
  EXPECT_EQ(list->GetHighlight(), 1);
  EXPECT_EQ(indexes(changes), (std::vector<long>{1}));
  EXPECT_TRUE(accepts.events.empty());
  EXPECT_TRUE(box->IsListVisible());
  // Dragging with the button down follows the rows; the release accepts the row under it.
  m_driver.ButtonDown(row(list, 1));
  // The press on row 1 finds it highlighted and tells nothing; the move to row 3 tells the one
  // change that joins the earlier 1.
  m_driver.MoveTo(row(list, 3));
  m_driver.PumpUntilIdle();
  EXPECT_EQ(list->GetHighlight(), 3);
  m_driver.ButtonUp(row(list, 3));
  m_driver.PumpUntilIdle();
  EXPECT_EQ(indexes(changes), (std::vector<long>{1, 3}));
  EXPECT_EQ(indexes(accepts), (std::vector<long>{3}));
  EXPECT_FALSE(box->IsListVisible());
  EXPECT_EQ(box->GetListSelection(), 3);

  // Mouse mode 2: the press and the release each tell a change of the unchanged highlight, and
  // the release accepts it.
  m_mouseMode = eMouseMode_EnterEscape;
  box = open(u"Select,2,0,a,b,c,d", 13);
  list = DropDown(box);
  // The row under the pointer does not count in this mode: the click is on row 3, yet the
  // highlighted item 0 is accepted.
  m_driver.Click(row(list, 3));
  m_driver.PumpUntilIdle();
  EXPECT_EQ(indexes(changes), (std::vector<long>{0, 0}));
  EXPECT_EQ(indexes(accepts), (std::vector<long>{0}));
  EXPECT_EQ(box->GetListSelection(), 0);

  // The right button cancels on an item, but not on a locked one.
  m_mouseMode = eMouseMode_Normal;
  box = open(u"Select,2,0,a,b,c,d", 13);
  list = DropDown(box);
  m_driver.Click(row(list, 2), platform::MouseButton::Right);
  m_driver.PumpUntilIdle();
  EXPECT_TRUE(box->IsListVisible()) << "no hit on the locked item";
  m_driver.Click(row(list, 1), platform::MouseButton::Right);
  m_driver.PumpUntilIdle();
  EXPECT_FALSE(box->IsListVisible());
  EXPECT_EQ(box->GetListSelection(), 0);

  // Three rows of five items: the last row is the more-below indicator. A press there only
  // notes the Down key; the release steps one item down and leaves the list open.
  box = open(u"Select,2,0,a,b,c,d,e", 3);
  list = DropDown(box);
  m_driver.ButtonDown(row(list, 2));
  m_driver.PumpUntilIdle();
  EXPECT_EQ(list->GetHighlight(), 0);
  EXPECT_EQ(list->GetLastKeyPressed(), static_cast<unsigned>(VK_DOWN));
  m_driver.ButtonUp(row(list, 2));
  m_driver.PumpUntilIdle();
  EXPECT_EQ(list->GetHighlight(), 1);
  EXPECT_TRUE(box->IsListVisible());
  EXPECT_TRUE(accepts.events.empty());
  // The two functors are locals and end with this function, while the fixture would keep its boxes
  // longer. A box holds raw pointers to them, so the boxes have to go first.
  m_boxes.clear();  // while their subscribers live
}

// F5 was not made an own key with InitVirtualKey, so the box passes it on. Press and release
// together give one message, 55 with the key's code. Last is asked before Heard, which empties the
// log.
TEST_F(ListKindTest, FunctionKeysNotOwnedGoToTheParent) {
  CVQDControl* box = Make(u"Select,2,0,a,b");
  Focus(box);
  Forget();
  KeyDown(box, VK_F5);
  KeyUp(box, VK_F5);
  m_driver.PumpUntilIdle();
  EXPECT_EQ(m_log->Last(U(55)).lParam, 7);
  EXPECT_EQ(Heard(), (V{{U(55), VK_F5}}));
}

// The key is held for 400 ms with three repeats on the way. The command is posted once, and the
// release after it must not count as a Home as well. The second press lasts 100 ms, which is too
// short for the command.
TEST_F(ListKindTest, LongPressPostsItsCommandOnce) {
  CVQDControl* box = Make(u"Gain,1");
  Focus(box);
  Forget();
  KeyDown(box, VK_HOME);
  m_driver.Advance(200);
  KeyDown(box, VK_HOME);
  m_driver.Advance(150);
  KeyDown(box, VK_HOME);
  m_driver.Advance(50);
  KeyDown(box, VK_HOME);
  KeyUp(box, VK_HOME);
  EXPECT_EQ(Heard(), (V{{WM_COMMAND, VQDCMD_LONG_HOME}}));
  // A short press is an ordinary Home.
  KeyDown(box, VK_HOME);
  m_driver.Advance(100);
  KeyUp(box, VK_HOME);
  EXPECT_EQ(Heard(), (V{{U(50), 36}}));
}

TEST_F(ListKindTest, HelpModeReportsTheHelpIdOfAnyKey) {
  CVQDControl* box = Make(u"Gain,1");
  Focus(box);
  m_helpMode = 1;
  Forget();
  KeyUp(box, VK_RETURN);
  KeyUp(box, VK_UP);
  EXPECT_EQ(Heard(), (V{{U(206), 12}, {U(206), 12}}));
  EXPECT_EQ(box->GetState(), eState_Focused) << "the key did nothing else";
  // Without a help ID there is nothing to report, and Enter is still swallowed in help mode: no 72
  // asks the parent for an edit.
  box->SetHelpID(VQD_NO_HELP_ID);
  KeyUp(box, VK_RETURN);
  EXPECT_EQ(Heard(), V{});
}

TEST_F(ListKindTest, CommandKeysPostTheirCommands) {
  CVQDControl* box = Make(u"Define,3");
  Focus(box);
  Forget();
  box->SendMessage(WM_CHAR, VQDKEY_MINUS, 1);
  EXPECT_EQ(Heard(), (V{{WM_COMMAND, VQDCMD_KEY_MINUS}}));
  // The test does not move the focus away, yet after the command the box stands at eState_Normal.
  EXPECT_EQ(box->GetState(), eState_Normal);
  // F11 reaches the box here as a system key, and its release posts the same kind of command as a
  // character does.
  box->SendMessage(WM_SYSKEYUP, VK_F11, 1);
  EXPECT_EQ(Heard(), (V{{WM_COMMAND, VQDCMD_KEY_0}}));
}

TEST_F(ListKindTest, ParameterButtonToggleAndBlank) {
  CVQDControl* button = Make(u"Define Probe,3", RECT{20, 20, 120, 60}, 1);
  Focus(button);
  Forget();
  Press(button, VK_RETURN);
  EXPECT_EQ(Heard(), (V{{U(60), 0}}));

  CString on(u"On"), off(u"Off");
  CVQDControl* toggle = Make(u"Enable,5", RECT{130, 20, 230, 60}, 2);
  toggle->SetToggleStrings(&on, &off);
  // Configures the toggle again now that its two texts are set. It then stands at on and shows the
  // first of them, so the press below turns it off.
  toggle->SetControl(u"Enable,5", 3);
  EXPECT_TRUE(toggle->GetToggleValue());
  EXPECT_EQ(Str(toggle->GetCurrent()->GetValueText()), u"On");
  Focus(toggle);
  Forget();
  Press(toggle, VK_RETURN);
  EXPECT_FALSE(toggle->GetToggleValue());
  EXPECT_EQ(Str(toggle->GetCurrent()->GetValueText()), u"Off");
  EXPECT_EQ(Heard(), (V{{U(63), 0}}));

  CVQDControl* blank = Make(u"Title,6", RECT{240, 20, 340, 60}, 3);
  CVQDControl* other = Make(u"Other title,6", RECT{240, 70, 340, 110}, 4);
  CVQDControl* list = Make(u"Select,2,0,a,b", RECT{240, 120, 340, 160}, 5);
  // Whether a title loses its mark depends on what gets the focus next: a list leaves it at
  // eState_Editing, another title returns it to eState_Normal.
  Focus(blank);
  Focus(list);
  EXPECT_EQ(blank->GetState(), eState_Editing) << "a title stays marked while its panel has the focus";
  Focus(blank);
  Focus(other);
  EXPECT_EQ(blank->GetState(), eState_Normal);
}

// The event arrives through the change subscription but carries the kind VQD_EVENT_ACCEPT. The
// toggle begins switched on, so m_on is false after one press: it holds the state after the
// switch. Message 63 is not sent when a subscriber takes the event.
TEST_F(ListKindTest, AToggleSubscriberGetsTheNewState) {
  struct Owner {
    std::vector<CToggleEventArg> events;
    void On(CToggleEventArg argument) { events.push_back(argument); }
  } owner;
  TCallbackFunction1P<CToggleEventArg> change(&owner, &Owner::On);
  CVQDControl* toggle = Make(u"Enable,5");
  toggle->SubscribeToggleChangeEvent(&change);
  Focus(toggle);
  Forget();
  Press(toggle, VK_RETURN);
  ASSERT_EQ(owner.events.size(), 1u);
  EXPECT_EQ(owner.events[0].m_kind, VQD_EVENT_ACCEPT);
  EXPECT_FALSE(owner.events[0].m_on);
  for (const paramtest::Told& told : Heard()) EXPECT_NE(told.message, U(63));
}

TEST_F(ListKindTest, AMenuOpensOnFocusAndClosesBackToFocused) {
  CVQDControl* menu = Make(u"Menu,4,0,One,Two,Three");
  // The focus alone opens a menu, where a list waits for Enter.
  Focus(menu);
  EXPECT_TRUE(menu->IsListVisible());
  EXPECT_EQ(menu->GetState(), eState_Editing);
  EXPECT_GE(menu->GetControlMenu()->DropDownWidth(), 200) << "narrow entries still give 200 pixels";
  // A menu reaches its drop-down through GetControlMenu, so the fixture's DropDown, which goes
  // through GetControlList, is not used here.
  CVQDListWnd* list = menu->GetControlMenu()->GetListWnd();
  Forget();
  // The selection moves together with the highlight, before any Enter. In a list it would follow
  // at the accept.
  list->SendMessage(WM_KEYDOWN, VK_DOWN, 1);
  EXPECT_EQ(menu->GetListSelection(), 1) << "browsing a menu selects";
  list->SendMessage(WM_KEYUP, VK_RETURN, 1);
  m_driver.PumpUntilIdle();
  EXPECT_FALSE(menu->IsListVisible());
  EXPECT_EQ(menu->GetState(), eState_Focused);
  EXPECT_EQ(Str(menu->GetCurrent()->GetValueText()), u"Two");
}

TEST_F(ListKindTest, ADisabledBoxRefusesTheFocus) {
  CVQDControl* box = Make(u"Gain,1");
  box->EnableWindow(FALSE);
  Forget();
  // Sent by hand because Windows does not give the focus to a disabled window. The box answers
  // with 65 and sends no 68.
  box->SendMessage(WM_SETFOCUS, 0, 0);
  EXPECT_EQ(Heard(), (V{{U(65), 0}}));
  EXPECT_FALSE(box->CanReceiveFocus());
}

TEST_F(ListKindTest, TheEasyViewIsPlacedBesideTheBoxInsideTheParent) {
  // Boxes 100 x 50 in a 400 x 300 parent: right of the box is 180 wide and 60 tall.
  CVQDControl* middle = Make(u"Gain,1", RECT{100, 100, 200, 150});
  middle->SetEasyViewPos(eEasyViewPos_Right);
  middle->PlaceEasyView();
  // The view is 1.8 times the box's width and 1.2 times its height. Beside the box it starts at
  // 200 and is centred on 125, from 95 to 155; then it is shifted 2 to the left and 2 down.
  const RECT placed = middle->GetEasyViewRect();
  EXPECT_EQ(placed.left, 200 - 2);
  EXPECT_EQ(placed.right, 380 - 2);
  EXPECT_EQ(placed.top, 95 + 2);
  EXPECT_EQ(placed.bottom, 155 + 2);

  // At the right edge it moves left by 0.4 of the box's width.
  CVQDControl* edge = Make(u"Gain,1", RECT{290, 100, 390, 150}, 8);
  edge->SetEasyViewPos(eEasyViewPos_Right);
  edge->PlaceEasyView();
  const RECT moved = edge->GetEasyViewRect();
  // The shift is a fixed part of the box's width, 0.4 * 100 = 40, and the view keeps its width of
  // 180.
  EXPECT_EQ(moved.left, 390 - 2 - 40);
  EXPECT_EQ(moved.right - moved.left, 180);

  CVQDControl* top = Make(u"Gain,1", RECT{100, 10, 200, 60}, 9);
  top->SetEasyViewPos(eEasyViewPos_Above);
  top->PlaceEasyView();
  const RECT lowered = top->GetEasyViewRect();
  EXPECT_EQ(lowered.bottom - lowered.top, 60);
  // Above the box the view would start at 10 - 60 + 2 = -48. It is 10 taller than the box, and
  // half of that, 5, brings it to -43.
  EXPECT_EQ(lowered.top, 10 - 60 + 2 + 5) << "moved down by half of the extra height";
}

TEST_F(ListKindTest, SchemeIndexAboveOneKeepsTheColours) {
  CVQDControl* box = Make(u"Gain,1");
  EXPECT_EQ(box->SetSchemeIndex(ePackageSchemeSet_Blue, 1), 1);
  // The result is the index in force, so a refused 2 gives back 1. The green set named in the same
  // call is not taken either: the colour read next is still that of the blue one.
  EXPECT_EQ(box->SetSchemeIndex(ePackageSchemeSet_Green, 2), 1);
  EXPECT_EQ(box->SchemeColour(1), RGB(0xC3, 0xDA, 0xFA)) << "set 1, index 1";
  EXPECT_EQ(box->SetSchemeIndex(ePackageSchemeSet_Green, 0), 0);
  EXPECT_EQ(box->SchemeColour(1), RGB(0x47, 0x9E, 0x73)) << "set 0, index 0";
}


// The open drop-down of a list whose value item is a time or a date follows the local time.
TEST_F(ListKindTest, TheValueItemsClockFollowsTheLocalTime) {
  SetLocalClock(2026, 12, 31, 23, 59, 59);
  // The form of the starred text decides the editor's type: 10:30:00 AM makes it a time, and
  // 14/03/2026 below a date.
  CVQDControl* time = OpenList(u"Start,2,0,Now,*10:30:00 AM");
  CValueEditor* editor = time->GetControlList()->Editor();
  ASSERT_NE(editor, nullptr);
  ASSERT_EQ(editor->GetValueType(), VQD_CHARMODE_TIME);
  EXPECT_EQ(Str(editor->GetText()), u"10:30:00 AM") << "not before the first second";
  m_driver.Clock().Advance(1000);
  m_driver.PumpUntilIdle();
  EXPECT_EQ(Str(editor->GetText()), u"12:00:00 AM") << "midnight is 12 AM";
  // Escape closes the first drop-down before the second box takes the focus.
  ListKeyUp(DropDown(time), VK_ESCAPE);
  m_driver.PumpUntilIdle();

  CVQDControl* date = Make(u"Day,2,0,Today,*14/03/2026", RECT{150, 100, 250, 150}, 8);
  Focus(date);
  KeyUp(date, VK_RETURN);
  m_driver.PumpUntilIdle();
  CValueEditor* dates = date->GetControlList()->Editor();
  ASSERT_NE(dates, nullptr);
  ASSERT_EQ(dates->GetValueType(), VQD_CHARMODE_DATE);
  // The earlier second has already carried the local time into 1 January 2027, so this tick
  // replaces day, month and year of 14/03/2026 together.
  m_driver.Clock().Advance(1000);
  m_driver.PumpUntilIdle();
  unsigned long dmy[3] = {};
  dates->GetDateValue(dmy);
  EXPECT_EQ(std::vector<unsigned long>(dmy, dmy + 3), (std::vector<unsigned long>{1, 1, 2027}));
}

}  // namespace
}  // namespace paramtest
