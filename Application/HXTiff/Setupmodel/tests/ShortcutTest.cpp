// Layout entries, user shortcuts and the user-menu entries of older files: defaults, exact saved
// groups, reopening, copies, sizes, and the shortcut's defaults that leave its action alone.
#include <gtest/gtest.h>

#include <vector>

#include "Application/HXTiff/Objident/tests/TestSupport.h"
#include "Application/HXTiff/Setupmodel/tests/ObjectTreeFixture.h"
#include "Application/HXTiff/Setupmodel/tests/Vectors.h"

namespace {

using objecttree_test::kHostPath;
using objecttree_test::kPath;
using vectors::Bytes;

// A name costs two bytes per character plus a two-byte terminator: these 26 characters take 54
// bytes and the 22 of the next name take 46. The sizes and offsets expected below depend on those
// lengths.
constexpr char16_t kDigitalInput[] = u"DigitalInputShortcut_GROUP";
constexpr char16_t kUserMenuShortcut[] = u"UserMenuShortcut_GROUP";

// The objects made here hang under the fixture's recording parent, so a test can read from
// parent.notices what a setter reported.
class Shortcuts : public objecttree_test::ObjectTree {
 protected:
  IUserShortcutPtr NewShortcut(const char16_t* name = kUserMenuShortcut) {
    return Make<IUserShortcutPtr>(CLSID_UserShortcut, name);
  }
  IUserMenuPtr NewMenu() { return Make<IUserMenuPtr>(CLSID_UserMenu, u"UserMenu_GROUP"); }
};

// A COM client calls a method by its position in the table, so moving or inserting a method breaks
// callers that were built earlier. Slot 7 is the first after the three of IUnknown and the four of
// IDispatch.
TEST_F(Shortcuts, TheInterfacesKeepTheirSlots) {
  struct Case {
    size_t slot, expected;
  };
  const Case cases[] = {
      {SlotOf(&ILayout::SetType), 7},
      {SlotOf(&ILayout::GetType), 8},
      {SlotOf(&ILayout::GetSize), 13},
      {SlotOf(&IUserShortcut::GetAction), 7},
      {SlotOf(&IUserShortcut::SetMacroFilename), 10},
      {SlotOf(&IUserShortcut::GetSize), 12},
      {SlotOf(&IUserShortcut::InitWithFileOrDefault), 13},
      {SlotOf(&IUserShortcut::Transfert), 15},
      {SlotOf(&IUserMenu::GetMenuID_UseOnlyToConvert), 7},
      {SlotOf(&IUserMenu::GetUserItem_UseOnlyToConvert), 10},
      {SlotOf(&IUserMenu::SetUserItem_UseOnlyToConvert), 14},
      {SlotOf(&IUserMenu::SetMacroPathAndFilename_UseOnlyToConvert), 16},
      {SlotOf(&IUserMenu::GetSize), 18},
      {SlotOf(&IUserMenu::Transfert), 21},
  };
  for (const Case& c : cases) EXPECT_EQ(c.slot, c.expected);
}

// ---- Layout entry ------------------------------------------------------------------------------

TEST_F(Shortcuts, ALayoutEntryTakesAnyByteAndSavesIt) {
  // 200 lies above 127, so a type held as a signed byte would come back negative.
  ILayoutPtr layout = Make<ILayoutPtr>(CLSID_Layout, u"Layout_GROUP");
  EXPECT_EQ(layout->GetTypeValue(), 0);
  ASSERT_EQ(layout->SetType(200), S_OK);
  EXPECT_EQ(layout->GetTypeValue(), 200);
  // The totals start at zero because GetSize adds to what it is given. The name is 13 characters
  // with its terminator, hence 26 bytes; the table is two items of 16 bytes, name and type; the
  // type fits in its item, so the values stay at 0.
  ULONG names = 0, values = 0, tables = 0;
  ASSERT_EQ(layout->GetSize(&names, &values, &tables), S_OK);
  EXPECT_EQ(tables, 32u);
  EXPECT_EQ(names, 26u);
  EXPECT_EQ(values, 0u);

  // The announced size covers the group alone: 26 + 0 + 32 = 58 bytes. kFileFrame accounts for the
  // other 108: the 40 bytes before the section name, the name's 36 and the section's table of 32.
  const ULONG announced = Save(layout, CLSID_Layout, Layout_GROUP, u"Layout_GROUP");
  // Header, section name, the entry's name 76-101, its table 102-133, the section's 134-165.
  Bytes expected;
  // The last two figures are where the section's table starts and where the file ends: 102 + 32 =
  // 134 and 134 + 32 = 166.
  expected.Header(vectors::kVersion, 2, 134, 166);
  expected.Text(u"FileContent_GROUP").Text(u"Layout_GROUP");
  // The name item gives its length in bytes and the offset of its text. The type item carries the
  // value 200 itself, where a larger value would have an offset.
  expected.Item(vectors::kName, hxt_TYPE_STRING, 26, 76).Item(0x3EC9, hxt_TYPE_UCHAR, 1, 200);
  // A group item gives the number of items in the child's table and that table's offset, so the
  // child's table has to be placed before this one can be filled in.
  expected.Item(vectors::kName, hxt_TYPE_STRING, 36, 40).Item(0x3DC9, hxt_TYPE_GROUP, 2, 102);
  EXPECT_EQ(HostContent(kHostPath), expected.str());
  EXPECT_EQ(kFileFrame + announced, expected.size());

  // The value now comes from the file rather than from the object that was saved. Transfert then
  // copies from the object it is called on into its argument.
  ILayoutPtr opened = Reopen<ILayoutPtr>(CLSID_Layout, u"Layout_GROUP");
  EXPECT_EQ(opened->GetTypeValue(), 200);
  ILayoutPtr copy = Make<ILayoutPtr>(CLSID_Layout, u"Layout_GROUP");
  ASSERT_EQ(opened->Transfert(copy), S_OK);
  EXPECT_EQ(copy->GetTypeValue(), 200);
}

// ---- User shortcut -----------------------------------------------------------------------------

TEST_F(Shortcuts, ANewShortcutHasAnEmptyMacroAndNoActionOfItsOwn) {
  // The getter hands out a string that the caller frees. SysStringLen gives 0 for a null string as
  // well as for an empty one, so either answer passes.
  IUserShortcutPtr shortcut = NewShortcut();
  BSTR name = nullptr;
  EXPECT_EQ(shortcut->GetMacroFilename(&name), S_OK);
  EXPECT_EQ(SysStringLen(name), 0u);
  SysFreeString(name);
  EXPECT_EQ(shortcut->GetActionValue(), 0);

  // Both members are moved off their starting values first; otherwise a reset that did nothing
  // would look the same as one that worked.
  ASSERT_EQ(shortcut->SetAction(17), S_OK);
  ASSERT_EQ(shortcut->SetMacroFilename(_bstr_t(u"Run.mac")), S_OK);
  ASSERT_EQ(shortcut->InitWithFileOrDefault(), S_OK);
  EXPECT_EQ(shortcut->GetActionValue(), 17) << "the node gives the action; the defaults leave it";
  EXPECT_EQ(shortcut->GetMacroFilenameValue().length(), 0u);
}

// The setter compares before it stores. A null string counts as empty, so neither of the first two
// calls changes anything, and the second "A.mac" equals the name just stored. Five settings would
// otherwise be four notices; here a single one, with the value 1, reaches the parent.
TEST_F(Shortcuts, OnlyAChangedMacroNameMarksTheDocument) {
  IUserShortcutPtr shortcut = NewShortcut();
  ASSERT_EQ(shortcut->SetMacroFilename(_bstr_t(u"")), S_OK);
  ASSERT_EQ(shortcut->SetMacroFilename(nullptr), S_OK);
  EXPECT_TRUE(parent.notices.empty()) << "an empty name is the one held";
  ASSERT_EQ(shortcut->SetMacroFilename(_bstr_t(u"A.mac")), S_OK);
  ASSERT_EQ(shortcut->SetMacroFilename(_bstr_t(u"A.mac")), S_OK);
  EXPECT_EQ(parent.notices, (std::vector<LONG>{1}));
}

// A value of up to four bytes sits in its item and adds nothing to the values. The empty name is 2
// bytes and "A" is 4, terminator included, so both add 0; "Run.ma" is 7 × 2 = 14 bytes and is
// counted in full. Together the two group names show that the name total follows the name the
// object was given, not its class.
TEST_F(Shortcuts, GetSizeCountsTheMacroNameOnlyPastTheItem) {
  struct Case {
    const char16_t* groupName;
    const char16_t* macro;
    ULONG names, values;
  };
  const Case cases[] = {
      {kUserMenuShortcut, u"", 46, 0},
      {kUserMenuShortcut, u"A", 46, 0},
      {kUserMenuShortcut, u"Run.ma", 46, 14},
      {kDigitalInput, u"Run.ma", 54, 14},
  };
  for (const Case& c : cases) {
    // A new shortcut per case keeps the macro name of the previous case out of the totals.
    IUserShortcutPtr shortcut = NewShortcut(c.groupName);
    ASSERT_EQ(shortcut->SetMacroFilename(_bstr_t(c.macro)), S_OK);
    ULONG names = 0, values = 0, tables = 0;
    ASSERT_EQ(shortcut->GetSize(&names, &values, &tables), S_OK);
    // Three items of 16 bytes: name, action and macro name. The macro's item is there even when
    // its text is empty.
    EXPECT_EQ(tables, 48u);
    EXPECT_EQ(values, c.values);
    EXPECT_EQ(names, c.names) << "the name the list gave the shortcut";
  }
}

// A negative action and a macro name too long for its item exercise both ways of storing a value,
// in the item and at an offset.
TEST_F(Shortcuts, ASavedShortcutIsItsActionAndItsMacroName) {
  IUserShortcutPtr shortcut = NewShortcut(kDigitalInput);
  ASSERT_EQ(shortcut->SetAction(-3), S_OK);
  ASSERT_EQ(shortcut->SetMacroFilename(_bstr_t(u"Run.mac")), S_OK);
  const ULONG announced = Save(shortcut, CLSID_UserShortcut, DigitalInputShortcut_GROUP, kDigitalInput);

  // Header, section name, the shortcut's name 76-129, the macro name 130-145, the shortcut's
  // table 146-193, the section's 194-225.
  Bytes expected;
  // The offsets follow from the lengths: 76 + 54 = 130 for the macro name, + 16 = 146 for the
  // shortcut's table, + 48 = 194 for the section's, + 32 = 226 for the end.
  expected.Header(vectors::kVersion, 2, 194, 226);
  expected.Text(u"FileContent_GROUP").Text(kDigitalInput).Text(u"Run.mac");
  // The group's name is counted in bytes (54), while the macro name is counted in characters with
  // its terminator (8, for 16 bytes). The action -3 is stored as its 32-bit two's complement,
  // 0xFFFFFFFD.
  expected.Item(vectors::kName, hxt_TYPE_STRING, 54, 76)
      .Item(0x3F0A, hxt_TYPE_LONG, 1, 0xFFFFFFFD)
      .Item(0x400A, hxt_TYPE_STRING, 8, 130);
  expected.Item(vectors::kName, hxt_TYPE_STRING, 36, 40).Item(0x3E0A, hxt_TYPE_GROUP, 3, 146);
  EXPECT_EQ(HostContent(kHostPath), expected.str());
  EXPECT_EQ(kFileFrame + announced, expected.size());

  IUserShortcutPtr opened = Reopen<IUserShortcutPtr>(CLSID_UserShortcut, kDigitalInput);
  EXPECT_EQ(opened->GetActionValue(), -3);
  EXPECT_EQ(opened->GetMacroFilenameValue(), _bstr_t(u"Run.mac"));
  // On a new shortcut the same call empties the macro name; on one opened from a file it succeeds
  // and leaves the stored name alone.
  ASSERT_EQ(opened->InitWithFileOrDefault(), S_OK);
  EXPECT_EQ(opened->GetMacroFilenameValue(), _bstr_t(u"Run.mac")) << "the defaults do not write the file";

  IUserShortcutPtr copy = NewShortcut(kDigitalInput);
  ASSERT_EQ(opened->Transfert(copy), S_OK);
  EXPECT_EQ(copy->GetActionValue(), -3);
  EXPECT_EQ(copy->GetMacroFilenameValue(), _bstr_t(u"Run.mac"));
}

// ---- User menu entry ---------------------------------------------------------------------------

TEST_F(Shortcuts, ANewMenuEntryPointsAtMenuThree) {
  // Menu 3 is the one default that is not zero or empty, so a member that is merely cleared would
  // not pass here.
  IUserMenuPtr menu = NewMenu();
  EXPECT_EQ(menu->GetUserItem_UseOnlyToConvertValue(), 0);
  EXPECT_EQ(menu->GetMenuID_UseOnlyToConvertValue(), 3);
  EXPECT_EQ(menu->GetSubMenuID_UseOnlyToConvertValue(), 0);
  EXPECT_EQ(menu->GetParamID_UseOnlyToConvertValue(), 0);
  EXPECT_EQ(menu->GetMacroPathAndFilename_UseOnlyToConvertValue().length(), 0u);
}

TEST_F(Shortcuts, ASavedMenuEntryComesBackAndCopiesBothWays) {
  // The four numbers differ from one another and from the defaults, so two members swapped on the
  // way to the file or back would be noticed. The -1 also checks that the sign survives.
  IUserMenuPtr menu = NewMenu();
  ASSERT_EQ(menu->SetUserItem_UseOnlyToConvert(-1), S_OK);
  ASSERT_EQ(menu->SetMenuID_UseOnlyToConvert(9), S_OK);
  ASSERT_EQ(menu->SetSubMenuID_UseOnlyToConvert(2), S_OK);
  ASSERT_EQ(menu->SetParamID_UseOnlyToConvert(5), S_OK);
  ASSERT_EQ(menu->SetMacroPathAndFilename_UseOnlyToConvert(_bstr_t(u"A\\B")), S_OK);
  const ULONG announced = Save(menu, CLSID_UserMenu, UserMenu_GROUP, u"UserMenu_GROUP");

  // Header, section name, the entry's name 76-105, its path 106-113, its table 114-209 in
  // copying order, the section's 210-241.
  Bytes expected;
  // The path is three characters and a terminator, 8 bytes from 106 to 113. Six items of 16 bytes
  // make the table 96 bytes long, from 114 up to 210, and the section's 32 bytes end the file at
  // 242.
  expected.Header(vectors::kVersion, 2, 210, 242);
  expected.Text(u"FileContent_GROUP").Text(u"UserMenu_GROUP").Text(u"A\\B");
  expected.Item(vectors::kName, hxt_TYPE_STRING, 30, 76)
      .Item(0x3EF6, hxt_TYPE_LONG, 1, 0xFFFFFFFF)
      .Item(0x3FF6, hxt_TYPE_LONG, 1, 9)
      .Item(0x40F6, hxt_TYPE_LONG, 1, 2)
      .Item(0x41F6, hxt_TYPE_LONG, 1, 5)
      .Item(0x42F6, hxt_TYPE_STRING, 4, 106);
  expected.Item(vectors::kName, hxt_TYPE_STRING, 36, 40).Item(0x3DF6, hxt_TYPE_GROUP, 6, 114);
  EXPECT_EQ(HostContent(kHostPath), expected.str());
  EXPECT_EQ(kFileFrame + announced, expected.size());

  IUserMenuPtr opened = Reopen<IUserMenuPtr>(CLSID_UserMenu, u"UserMenu_GROUP");
  IUserMenuPtr copy = NewMenu();
  ASSERT_EQ(opened->Transfert(copy), S_OK);
  // The same checks run on the reopened entry and on its copy. The loop holds plain pointers
  // without references of their own; opened and copy keep the objects alive.
  for (IUserMenu* entry : {opened.GetInterfacePtr(), copy.GetInterfacePtr()}) {
    EXPECT_EQ(entry->GetUserItem_UseOnlyToConvertValue(), -1);
    EXPECT_EQ(entry->GetMenuID_UseOnlyToConvertValue(), 9);
    EXPECT_EQ(entry->GetSubMenuID_UseOnlyToConvertValue(), 2);
    EXPECT_EQ(entry->GetParamID_UseOnlyToConvertValue(), 5);
    EXPECT_EQ(entry->GetMacroPathAndFilename_UseOnlyToConvertValue(), _bstr_t(u"A\\B"));
  }
}

}  // namespace
