#include <gtest/gtest.h>

#include <vector>

#include "Platform/Kernel/Text.h"
#include "Platform/Mfc/StringArray.h"
#include "MfcTestSupport.h"

using mfctest::RaisesInvalidArg;

namespace {

std::vector<std::u16string> Items(const CStringArray& array) {
  std::vector<std::u16string> items;
  for (INT_PTR i = 0; i < array.GetSize(); ++i) items.emplace_back(array[i].GetString());
  return items;
}

using Texts = std::vector<std::u16string>;

}  // namespace

TEST(StringArrayTest, AddAppendInsertAndRemoveKeepTheOrder) {
  CStringArray array;
  EXPECT_TRUE(array.IsEmpty());
  EXPECT_EQ(array.GetUpperBound(), -1);
  EXPECT_EQ(array.Add(u"b"), 0);
  EXPECT_EQ(array.Add(u"d"), 1);
  array.InsertAt(0, u"a");
  array.InsertAt(2, u"c");
  EXPECT_EQ(Items(array), (Texts{u"a", u"b", u"c", u"d"}));

  CStringArray more;
  more.Add(u"e");
  EXPECT_EQ(array.Append(more), 4) << "the index of the first appended item";
  EXPECT_EQ(array.Append(array), 5) << "appending to itself doubles the array";
  EXPECT_EQ(array.GetCount(), 10);

  array.RemoveAt(5, 5);
  array.RemoveAt(0);
  EXPECT_EQ(Items(array), (Texts{u"b", u"c", u"d", u"e"}));
  array.InsertAt(1, &more);
  EXPECT_EQ(Items(array), (Texts{u"b", u"e", u"c", u"d", u"e"}));
  array.RemoveAll();
  EXPECT_TRUE(array.IsEmpty());
}

TEST(StringArrayTest, GrowingFillsWithEmptyStrings) {
  CStringArray array;
  array.SetAtGrow(2, u"x");
  EXPECT_EQ(Items(array), (Texts{u"", u"", u"x"}));
  array.InsertAt(5, u"y", 2);
  EXPECT_EQ(Items(array), (Texts{u"", u"", u"x", u"", u"", u"y", u"y"}));
  array.SetSize(2);
  EXPECT_EQ(array.GetSize(), 2);
  array.ElementAt(1) = u"z";
  array[0] = u"w";
  array.SetAt(1, array.GetAt(1) + u"!");
  EXPECT_EQ(Items(array), (Texts{u"w", u"z!"}));

  CStringArray copy;
  copy.Copy(array);
  array.RemoveAll();
  EXPECT_EQ(Items(copy), (Texts{u"w", u"z!"})) << "copies are deep";
}

TEST(StringArrayTest, IndexesOutsideTheArrayAreRefused) {
  CStringArray array;
  array.Add(u"only");
  const CStringArray& constant = array;
  EXPECT_TRUE(RaisesInvalidArg([&] { constant.GetAt(1); }));
  EXPECT_TRUE(RaisesInvalidArg([&] { array.ElementAt(-1); }));
  EXPECT_TRUE(RaisesInvalidArg([&] { array.SetAt(1, u"x"); }));
  EXPECT_TRUE(RaisesInvalidArg([&] { array.RemoveAt(0, 2); }));
  EXPECT_EQ(Items(array), (Texts{u"only"}));
}
