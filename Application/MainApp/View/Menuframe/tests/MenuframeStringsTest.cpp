// The library's own texts: the descriptions every control of the view is given.
#include <gtest/gtest.h>

#include <string>

#include "Application/MainApp/View/Menuframe/MenuframeResources.h"

namespace {

// The characters are copied into a string of their own, so the result stays valid after the loaded
// string is gone.
std::u16string Text(UINT id) { return std::u16string(static_cast<LPCTSTR>(menuframe::LoadMenuframeString(id))); }

TEST(MenuframeStrings, TheTextsOfTheControlsAndAnEmptyTextForAMissingId) {
  const struct {
    UINT id;
    // Compared verbatim: a leading blank or a trailing ",3" belongs to the text.
    const char16_t* text;
  } cases[] = {
      {137, u" ,3"},         {320, u"On"},     {321, u"Off"},       {324, u"ABC2"},
      {334, u"0123456789._ABCDEFGHIJKLMNOPQRSTUVWXYZ!@#$%&(){}[]~<>/"},
      {336, u"Back,3"},      {338, u"Accept"}, {477, u"Continue,3"}, {261, u"Invalid code."},
      {1, u""},
  };
  // A mismatch doesn't stop the loop; the printed id tells which row failed.
  for (const auto& c : cases) EXPECT_EQ(Text(c.id), c.text) << c.id;
}

}  // namespace
