// Control strings to box configurations: kind, state, caption, shown value and the items built
// on first use; bad strings give a blank box.
#include "Application/Control/Paramcontrol/tests/ParamcontrolTestSupport.h"

#include "Application/Control/Paramcontrol/CValueEditor.h"
#include "Application/Control/Paramcontrol/CVQDControlList.h"

namespace paramtest {
namespace {

// Adds nothing to the shared fixture; it gives these tests a suite name of their own.
class ControlStringTest : public ParamcontrolTest {};

// Returns the item texts in order. GetListSelection comes first for its side effect: a list builds
// its items on first use, and the count is read after that. The index has the count's type, which
// still ends the loop at the largest count, 255.
std::vector<std::u16string> Items(CVQDControl* box) {
  std::vector<std::u16string> items;
  box->GetListSelection();
  const unsigned char count = box->GetListItemQuantity();
  for (unsigned char i = 0; i < count; ++i) items.push_back(std::u16string(static_cast<LPCTSTR>(box->GetStringValue(i))));
  return items;
}

TEST_F(ControlStringTest, StringsConfigureTheKinds) {
  // shownBefore is the text before the items are built, and null skips that check; items and
  // selected are compared for lists and menus. Kind 7 generates its items from a default, a first
  // value, a count and a step: 0,1,5,2 gives 1, 3, 5, 7, 9, and in 1,-10,3,-5 the default 1 picks
  // the second of -10, -15, -20.
  struct Case {
    const char16_t* text;
    eType type;
    const char16_t* shownBefore;
    std::vector<std::u16string> items;
    const char16_t* selected;
  } cases[] = {
      {u"File Name,1", eType_Edit, u"", {}, u""},
      {u"Enable,5", eType_Toggle, u"", {}, u""},
      {u"Define Probe,3", eType_Param, u"", {}, u""},
      {u"Select,2,0,Both,Measure,Reference", eType_List, u"Both", {u"Both", u"Measure", u"Reference"}, u"Both"},
      {u"Select,2,2,Both,Measure,Reference", eType_List, u"Reference", {u"Both", u"Measure", u"Reference"}, u"Reference"},
      {u"Save Mode,2", eType_List, u"", {u"???"}, u"???"},
      {u"Field 1,2,0,", eType_List, u"", {u"???"}, u"???"},
      // A default beyond the items shows nothing until the items are built, then the first.
      {u"Mode,2,9,a,b,c", eType_List, u"", {u"a", u"b", u"c"}, u"a"},
      // Two commas in a row are one separator.
      {u"Mode,,2,,1,,x,y", eType_List, u"y", {u"x", u"y"}, u"y"},
      {u"Gain,7,0,1,5,2", eType_List, nullptr, {u"1", u"3", u"5", u"7", u"9"}, u"1"},
      {u"Gain,7", eType_List, nullptr, {u"0", u"1"}, u"0"},
      {u"Gain,7,1,-10,3,-5", eType_List, nullptr, {u"-10", u"-15", u"-20"}, u"-15"},
      // A step of 0 generates nothing: the raw fields after the default become the items.
      {u"Gain,7,0,1,5,0", eType_List, u"1", {u"1", u"5", u"0"}, u"1"},
      {u"Menu,4,1,One,Two,Three", eType_Menu, u"Two", {u"One", u"Two", u"Three"}, u"Two"},
  };
  for (const Case& c : cases) {
    CVQDControl* box = Make(c.text);
    // Narrows the text character by character for the failure message, which works because these
    // strings are plain ASCII.
    const std::string what(c.text, c.text + std::u16string(c.text).size());
    EXPECT_EQ(box->GetType(), c.type) << what;
    EXPECT_EQ(box->GetState(), eState_Normal) << what;
    EXPECT_EQ(box->GetHelpID(), 12u) << what;
    // Has to run before Items, since building the items can change the shown text: with default 9
    // of three items it goes from empty to a.
    if (c.shownBefore) {
      EXPECT_EQ(Str(box->GetCurrent()->GetValueText()), c.shownBefore) << what;
    }
    // A menu has its items as soon as it is configured, so its count is read without a
    // GetListSelection before it.
    if (c.type == eType_Menu) {
      EXPECT_EQ(box->GetListItemQuantity(), c.items.size()) << what;
      EXPECT_EQ(Str(box->GetCurrent()->GetValueText()), c.selected) << what;
    }
    if (c.type == eType_List) {
      EXPECT_EQ(Items(box), c.items) << what;
      EXPECT_EQ(Str(box->GetCurrent()->GetValueText()), c.selected) << what;
    }
  }
}

// The strings lack a kind, name kind 0 or 8 just outside 1 to 7, have a missing or blank caption,
// or hold nothing but separators. The help ID is dropped along with the rest, so such a box
// reports VQD_NO_HELP_ID.
TEST_F(ControlStringTest, BadStringsGiveABlankInactiveBox) {
  for (const char16_t* text : {u"No kind", u"X,0", u"X,8", u",1", u" ,1", u"", u",,,"}) {
    CVQDControl* box = Make(text);
    EXPECT_EQ(box->GetType(), eType_Blank);
    EXPECT_EQ(box->GetState(), eState_Inactive);
    EXPECT_EQ(box->GetHelpID(), VQD_NO_HELP_ID);
    EXPECT_FALSE(box->CanReceiveFocus());
  }
}

// One box goes from list to edit to blank. Nothing of the list survives the first change: 2.5 is
// shown as an edit value with two decimals. The bad string comes with help ID 4 and the box still
// ends without one.
TEST_F(ControlStringTest, ReconfiguringABoxForgetsTheOldDescription) {
  CVQDControl* box = Make(u"Select,2,1,Both,Measure");
  EXPECT_EQ(Str(box->GetStringValue()), u"Measure");
  box->SetControl(u"Gain,1", 4);
  EXPECT_EQ(box->GetType(), eType_Edit);
  EXPECT_EQ(box->GetHelpID(), 4u);
  box->SetValue(2.5);
  EXPECT_EQ(Str(box->GetStringValue()), u"2.50");
  box->SetControl(u"No kind", 4);
  EXPECT_EQ(box->GetState(), eState_Inactive);
  EXPECT_EQ(box->GetHelpID(), VQD_NO_HELP_ID);
}

// A star marks the value item, the one whose text can be edited, and the text behind it sets the
// editor's type: 25.0 gives a real number with one decimal, a star alone a signed number with an
// empty text.
TEST_F(ControlStringTest, EditableItemsOfAList) {
  CVQDControl* box = Make(u"PW (ns),2,0,  Auto  ,*25.0");
  EXPECT_EQ(box->GetListSelection(), 0);
  EXPECT_EQ(box->GetListItemQuantity(), 2);
  EXPECT_TRUE(box->IsOwnerValuePos(1));
  EXPECT_FALSE(box->IsOwnerValuePos(0));
  CValueEditor* editor = box->GetControlList()->Editor();
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(editor->GetValueType(), VQD_CHARMODE_REAL);
  EXPECT_EQ(editor->GetDecimalQty(), 1);
  // The cast picks the overload that takes an index; another one takes a CString and looks the
  // text up among the items.
  box->SetListSelection(static_cast<unsigned char>(1));
  EXPECT_EQ(Str(box->GetCurrent()->GetValueText()), u"25.0");

  CVQDControl* points = Make(u"Points Qty.,2,0,Auto,160,320,640,*");
  points->GetListSelection();
  EXPECT_EQ(points->GetListItemQuantity(), 5);
  ASSERT_NE(points->GetControlList()->Editor(), nullptr);
  EXPECT_EQ(points->GetControlList()->Editor()->GetValueType(), VQD_CHARMODE_SIGNED);
  EXPECT_EQ(Str(points->GetStringValue(4)), u"");

  // The list ends at the value item; the two fields after it are its limits.
  CVQDControl* limited = Make(u"Range,2,0,Auto,*5.0,1,9");
  limited->GetListSelection();
  EXPECT_EQ(limited->GetListItemQuantity(), 2);
  // 20.0 is pulled down to the upper limit 9 and -3.0 up to the lower limit 1; both are shown with
  // the one decimal of *5.0.
  limited->SetValue(20.0, 1);
  EXPECT_EQ(Str(limited->GetStringValue(1)), u"9.0");
  limited->SetValue(-3.0, 1);
  EXPECT_EQ(Str(limited->GetStringValue(1)), u"1.0");

  // A starred default is shown without its star.
  CVQDControl* starred = Make(u"Delay,2,1,Off,*12");
  EXPECT_EQ(Str(starred->GetCurrent()->GetValueText()), u"12");
}

TEST_F(ControlStringTest, ItemTablesHoldAtMost255Items) {
  CVQDControl* box = Make(u"Many,2");
  std::vector<CString> items(300);
  for (size_t i = 0; i < items.size(); ++i) items[i].Format(u"%d", static_cast<int>(i));
  // 300 texts are at hand but 255 are passed, which fills the table exactly. The item added next
  // must be dropped: Items reads the count into an unsigned char, where 256 would become 0 and the
  // list would look empty.
  box->SetListItems(items.data(), 255);
  EXPECT_EQ(box->GetListItemQuantity(), 255);
  box->AddListItem(u"one more");
  EXPECT_EQ(box->GetListItemQuantity(), 255);
}

// A list described without items ("Scan Axis,2") is given them by code: its first added item
// takes the placeholder's place, so that item n is the n-th added; a list that had items keeps them.
TEST_F(ControlStringTest, ItemsAddedToAListWithoutItemsReplaceThePlaceholder) {
  CVQDControl* axis = Make(u"Scan Axis,2");
  for (const char16_t* item : {u"Time", u"Encoder 1", u"Encoder 2"}) axis->AddListItem(item);
  EXPECT_EQ(Items(axis), (std::vector<std::u16string>{u"Time", u"Encoder 1", u"Encoder 2"}));
  CVQDControl* kept = Make(u"Freq.,2,0,1,2");
  kept->AddListItem(u"*3");
  EXPECT_EQ(Items(kept).size(), 3u);
  EXPECT_EQ(Items(kept)[0], u"1");
}

// The result of SetState does not tell whether the state changed: eState_None returns 1 and leaves
// eState_Normal in place, eState_Reserved returns 1 and is taken, and the value 6 returns 0.
TEST_F(ControlStringTest, StateAndRowsRefuseBadValues) {
  CVQDControl* box = Make(u"Select,2,0,a,b");
  EXPECT_EQ(box->SetState(eState_None), 1);
  EXPECT_EQ(box->GetState(), eState_Normal);
  EXPECT_EQ(box->SetState(static_cast<eState>(6)), 0);
  EXPECT_EQ(box->SetState(eState_Reserved), 1);
  EXPECT_EQ(box->GetState(), eState_Reserved);
  // No check follows: on a list without a value item the call just has to return.
  box->SetValue(5.0);
  CVQDControl* toggle = Make(u"Enable,5");
  // A toggle holds no number, so 3 is dropped and 0 is read back. Having no rows either, it gives
  // the refusing answers for row 0: no data, and locked.
  toggle->SetValue(3L);
  EXPECT_EQ(toggle->GetLongValue(), 0);
  EXPECT_EQ(toggle->GetListItemData(0), VQD_NO_ITEM_DATA);
  EXPECT_EQ(toggle->IsItemLocked(0), 1);
}

// The second argument is the number of elements; the third matches the element's size in each
// call, 2, 8 and 4. The 16-bit values are read as unsigned, so 0xFFFF becomes 65535, while the int
// keeps its sign.
TEST_F(ControlStringTest, ListItemsFromNumbersSelectionsAndData) {
  CVQDControl* box = Make(u"Values,2");
  unsigned short words[2] = {0xFFFF, 7};
  box->SetListItems(words, 2, 2, 0);
  EXPECT_EQ(Str(box->GetStringValue(0)), u"65535");
  double reals[2] = {1.5, -2.25};
  box->SetListItems(reals, 2, 8, 0);
  EXPECT_EQ(Str(box->GetStringValue(1)), u"-2.250");
  int signedValues[1] = {-4};
  box->SetListItems(signedValues, 1, 4, 0);
  EXPECT_EQ(Str(box->GetStringValue(0)), u"-4");

  CVQDControl* modes = Make(u"Mode,2,0,Off,AUTO,Manual");
  // The lookup ignores case, so auto finds AUTO at index 1 and returns 1.
  EXPECT_EQ(modes->SetListSelection(CString(u"auto")), 1);
  EXPECT_EQ(modes->GetListSelection(), 1);
  // A text that matches no item returns 0 and still moves the selection, here from 1 to the last
  // item, 2.
  EXPECT_EQ(modes->SetListSelection(CString(u"none")), 0);
  EXPECT_EQ(modes->GetListSelection(), 2);

  CVQDControl* numbers = Make(u"Gain,2,0,1.0,5.0");
  numbers->SetListSelectionFromValue(5.0);
  EXPECT_EQ(numbers->GetListSelection(), 1);
  // 7.0 equals neither 1.0 nor 5.0, so it is written into item 1, which then reads 7.00 and stays
  // selected.
  numbers->SetListSelectionFromValue(7.0);
  EXPECT_EQ(numbers->GetListSelection(), 1);
  EXPECT_EQ(Str(numbers->GetStringValue(1)), u"7.00");
  // The long 1 finds the item 1.0: items are compared as numbers, not as texts.
  numbers->SetListSelectionFromValue(1L);
  EXPECT_EQ(numbers->GetListSelection(), 0);

  CVQDControl* data = Make(u"Probe,2,0,a,b,c");
  EXPECT_EQ(data->GetListItemData(0), VQD_NO_ITEM_DATA);
  // Two items share the data 40 to show that locking and selecting by data both stop at the first
  // match: item 1 gets locked, the selection then lands on item 1 and is refused, and item 2 can
  // still be chosen by its index.
  data->SetListItemData(1, 40);
  data->SetListItemData(2, 40);
  EXPECT_EQ(data->GetListItemData(1), 40u);
  EXPECT_EQ(data->GetListItemData(9), VQD_NO_ITEM_DATA);
  data->LockListItemData(40, eReadOnlyReason_Grey);
  data->SelectListItemData(40);
  EXPECT_EQ(data->GetListSelection(), 0) << "the first item with that data is locked";
  data->SetListSelection(static_cast<unsigned char>(2));
  EXPECT_EQ(data->GetListSelection(), 2) << "only the first item with that data was locked";
}

TEST_F(ControlStringTest, LockingTheSelectedItemMovesTheSelectionOn) {
  CVQDControl* box = Make(u"Mode,2,2,a,b,c");
  // The selected item is the last one, so the search for the next unlocked item wraps round to
  // index 0.
  box->LockListItem(2, eReadOnlyReason_Grey);
  EXPECT_EQ(box->GetListSelection(), 0);
  box->LockListItem(1, eReadOnlyReason_Grey);
  box->LockListItem(0, eReadOnlyReason_Grey);
  EXPECT_EQ(box->GetListSelection(), 0) << "every item locked: the selection stays";
  box->UnLockListItem(2, eReadOnlyReason_None);
  box->SetListSelection(static_cast<unsigned char>(2));
  EXPECT_EQ(box->GetListSelection(), 2);

  CVQDControl* menu = Make(u"Menu,4,2,a,b,c");
  menu->LockListItem(2, eReadOnlyReason_Grey);
  EXPECT_EQ(menu->GetListSelection(), 0);
  EXPECT_EQ(menu->IsItemLocked(2), 1);
  EXPECT_EQ(menu->IsItemLocked(1), 0);
  // An index past the items counts as locked, so a caller need not check the range before asking.
  EXPECT_EQ(menu->IsItemLocked(9), 1);
}

// SetControl drops the subscriptions even when the string names the same kind again, so an owner
// has to subscribe after it. The edit that follows changes the text and accepts it, yet the
// handler's count stays 0.
TEST_F(ControlStringTest, SubscriptionsBelongToTheKind) {
  struct Owner {
    int accepts = 0;
    void OnAccept(CEditTextEventArg) { ++accepts; }
  } owner;
  TCallbackFunction1P<CEditTextEventArg> accept(&owner, &Owner::OnAccept);
  CVQDControl* box = Make(u"Gain,1");
  box->SubscribeEditTextAcceptEvent(&accept);
  box->SetControl(u"Gain,1", 12);
  Focus(box);
  KeyUp(box, VK_RETURN);
  Type(box, u"4");
  KeyUp(box, VK_RETURN);
  EXPECT_EQ(owner.accepts, 0) << "a subscription made before SetControl is lost";
}

}  // namespace
}  // namespace paramtest
