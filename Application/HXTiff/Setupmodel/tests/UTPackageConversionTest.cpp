// The ultrasound package's members for converting old files: the fixed values an opened file's
// user menus are given, and what a package in any other mode leaves alone.
#include <gtest/gtest.h>

#include "Application/HXTiff/Objident/tests/TestSupport.h"
#include "Application/HXTiff/Setupmodel/tests/ObjectTreeFixture.h"

namespace {

using objecttree_test::kPath;

// The order of the fields is that of the braces in kOldMenus and in the calls to Give: {10, 5, 0,
// 0} is user item 10, menu 5, submenu 0, parameter 0.
struct MenuValues {
  LONG userItem, menu, subMenu, param;
  bool operator==(const MenuValues&) const = default;
};

std::ostream& operator<<(std::ostream& out, const MenuValues& v) {
  return out << v.userItem << ' ' << v.menu << ' ' << v.subMenu << ' ' << v.param;
}

// The position in this array is the position of the menu in the package, so the entries cannot be
// sorted or regrouped.
constexpr MenuValues kOldMenus[] = {{0, 3, 0, 0}, {2, 3, 0, 1}, {1, 3, 0, 2}, {10, 5, 0, 0}, {12, 19, 0, 0}};

MenuValues ValuesOf(IUserMenu* menu) {
  return {menu->GetUserItem_UseOnlyToConvertValue(), menu->GetMenuID_UseOnlyToConvertValue(),
          menu->GetSubMenuID_UseOnlyToConvertValue(), menu->GetParamID_UseOnlyToConvertValue()};
}

// Plants recognisable values. The tests pass {7, 7, 7, 7}, which equals no entry of kOldMenus, so
// a menu that was not rewritten stands out.
void Give(IUserMenu* menu, const MenuValues& v) {
  menu->SetUserItem_UseOnlyToConvert(v.userItem);
  menu->SetMenuID_UseOnlyToConvert(v.menu);
  menu->SetSubMenuID_UseOnlyToConvert(v.subMenu);
  menu->SetParamID_UseOnlyToConvert(v.param);
}

class PackageConversion : public objecttree_test::ObjectTree {
 protected:
  HXTIFF_NODE_PTR NewFileGroup() { return Group(CreateWithSection(kPath), UTPackage_GROUP, u"UTPackage_GROUP"); }
};

TEST_F(PackageConversion, AnOpenedFilesUserMenusGetTheOldFixedValuesInTheFile) {
  {
    // The package has to be gone before the file is closed below, hence the block.
    IUTPackagePtr opening =
        Make<IUTPackagePtr>(CLSID_UTPackage, u"UTPackage_GROUP", E_HXTIFF_MODE_FILE_OPEN, NewFileGroup());
    for (ULONG i = 0; i < 5; ++i) Give(opening->GetPAUserMenu_UseOnlyToConvertValue(i), {7, 7, 7, 7});
    // The initialisation overwrites values that are already there and does not just fill gaps: the
    // sevens are lost, and the number of menus stays five.
    ASSERT_EQ(opening->InitWithFileOrDefault(), S_OK);
    ASSERT_EQ(opening->GetPAUserMenu_UseOnlyToConvertQtyValue(), 5u);
    for (ULONG i = 0; i < 5; ++i) EXPECT_EQ(ValuesOf(opening->GetPAUserMenu_UseOnlyToConvertValue(i)), kOldMenus[i]);
  }
  ASSERT_EQ(file->Close(1), S_OK);

  // Reading the file again shows that the fixed values went into it and not only into the object
  // that was open.
  IUTPackagePtr reopened = Reopen<IUTPackagePtr>(CLSID_UTPackage, u"UTPackage_GROUP");
  for (ULONG i = 0; i < 5; ++i)
    EXPECT_EQ(ValuesOf(reopened->GetPAUserMenu_UseOnlyToConvertValue(i)), kOldMenus[i]) << "in the file: " << i;
}

TEST_F(PackageConversion, WithTooFewUserMenusTheMenusBeforeTheMissingOneAreSet) {
  IUTPackagePtr opening =
      Bare<IUTPackagePtr>(CLSID_UTPackage, u"UTPackage_GROUP", E_HXTIFF_MODE_FILE_OPEN, NewFileGroup());
  for (int i = 0; i < 2; ++i) Give(opening->AddPAUserMenu_UseOnlyToConvertValue(), {7, 7, 7, 7});
  // The menus are handled in order and the call fails at the third, which does not exist. What was
  // written to the first two is not undone, so a failure leaves the package partly converted.
  EXPECT_TRUE(FAILED(opening->InitWithFileOrDefault()));
  EXPECT_EQ(ValuesOf(opening->GetPAUserMenu_UseOnlyToConvertValue(0)), kOldMenus[0]);
  EXPECT_EQ(ValuesOf(opening->GetPAUserMenu_UseOnlyToConvertValue(1)), kOldMenus[1]);
  EXPECT_EQ(opening->GetPAUserMenu_UseOnlyToConvertQtyValue(), 2u) << "no menu is made for the missing ones";
}

TEST_F(PackageConversion, OutsideAnOpenedFileTheUserMenusAreLeftAlone) {
  IUTPackagePtr memory = Make<IUTPackagePtr>(CLSID_UTPackage, u"UTPackage_GROUP");
  EXPECT_EQ(memory->GetPAUserMenu_UseOnlyToConvertQtyValue(), 0u);
  Give(memory->AddPAUserMenu_UseOnlyToConvertValue(), {7, 7, 7, 7});
  // The same call succeeds in memory but does not touch the menu, although its values differ from
  // the fixed ones.
  ASSERT_EQ(memory->InitWithFileOrDefault(), S_OK);
  EXPECT_EQ(ValuesOf(memory->GetPAUserMenu_UseOnlyToConvertValue(0)), (MenuValues{7, 7, 7, 7}));
  EXPECT_EQ(memory->GetPAUserMenu_UseOnlyToConvertQtyValue(), 1u);

  IUTPackagePtr saving =
      Make<IUTPackagePtr>(CLSID_UTPackage, u"UTPackage_GROUP", E_HXTIFF_MODE_FILE_SAVE, NewFileGroup());
  // Having no user menus at all is fine while saving, whereas a package being opened fails when
  // menus are missing.
  EXPECT_EQ(saving->InitWithFileOrDefault(), S_OK);
  EXPECT_EQ(saving->GetPAUserMenu_UseOnlyToConvertQtyValue(), 0u);
}

}  // namespace
