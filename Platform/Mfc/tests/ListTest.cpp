#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Platform/Mfc.h"
#include "MfcTestSupport.h"

using mfctest::RaisesInvalidArg;

namespace {

using Texts = std::vector<std::u16string>;

Texts Forward(const CStringList& list) {
  Texts texts;
  for (POSITION p = list.GetHeadPosition(); p;) texts.emplace_back(list.GetNext(p).GetString());
  return texts;
}

Texts Backward(const CStringList& list) {
  Texts texts;
  for (POSITION p = list.GetTailPosition(); p;) texts.emplace_back(list.GetPrev(p).GetString());
  return texts;
}

}  // namespace

TEST(ListTest, InsertionsKeepTheLinksBothWays) {
  CStringList list;
  EXPECT_EQ(list.GetHeadPosition(), nullptr);
  POSITION b = list.AddTail(u"B");
  list.AddHead(u"A");
  POSITION d = list.AddTail(u"D");
  list.InsertBefore(d, u"C");
  list.InsertAfter(d, u"E");
  list.InsertBefore(nullptr, u"head");
  list.InsertAfter(nullptr, u"tail");
  EXPECT_EQ(Forward(list), (Texts{u"head", u"A", u"B", u"C", u"D", u"E", u"tail"}));
  EXPECT_EQ(Backward(list), (Texts{u"tail", u"E", u"D", u"C", u"B", u"A", u"head"}));
  EXPECT_EQ(list.GetCount(), 7);

  list.RemoveAt(d);
  EXPECT_EQ(list.GetAt(b), u"B") << "other positions stay valid";
  list.SetAt(b, u"b");
  EXPECT_EQ(list.RemoveHead(), u"head");
  EXPECT_EQ(list.RemoveTail(), u"tail");
  EXPECT_EQ(list.GetHead(), u"A");
  EXPECT_EQ(list.GetTail(), u"E");
  EXPECT_EQ(Forward(list), (Texts{u"A", u"b", u"C", u"E"}));
  EXPECT_EQ(Backward(list), (Texts{u"E", u"C", u"b", u"A"}));

  while (!list.IsEmpty()) list.RemoveTail();
  EXPECT_EQ(list.GetHeadPosition(), nullptr);
  EXPECT_EQ(list.GetTailPosition(), nullptr);
  list.AddTail(u"again");
  EXPECT_EQ(Forward(list), (Texts{u"again"}));
}

TEST(ListTest, FindWalksFromTheHeadOrAfterAPosition) {
  CStringList list;
  for (const char16_t* t : {u"gate", u"cursor", u"gate", u"ruler"}) list.AddTail(t);
  POSITION first = list.Find(u"gate");
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first, list.GetHeadPosition());
  POSITION second = list.Find(u"gate", first);
  EXPECT_EQ(second, list.FindIndex(2));
  EXPECT_EQ(list.Find(u"gate", second), nullptr);
  EXPECT_EQ(list.Find(u"Gate"), nullptr) << "case matters";
  EXPECT_EQ(list.GetAt(list.FindIndex(3)), u"ruler");
  EXPECT_EQ(list.FindIndex(4), nullptr);
  EXPECT_EQ(list.FindIndex(-1), nullptr);

  CPtrList pointers;
  int a = 0, b = 0;
  pointers.AddTail(&a);
  pointers.AddTail(&b);
  EXPECT_EQ(pointers.Find(&b), pointers.GetTailPosition());
  EXPECT_EQ(pointers.Find(nullptr), nullptr);
}

TEST(ListTest, WholeListsAddInTheirOrder) {
  CStringList list;
  list.AddTail(u"m");
  CStringList other;
  other.AddTail(u"x");
  other.AddTail(u"y");
  list.AddHead(&other);
  list.AddTail(&other);
  EXPECT_EQ(Forward(list), (Texts{u"x", u"y", u"m", u"x", u"y"}));
  list.AddTail(&list);
  list.AddHead(&list);
  EXPECT_EQ(list.GetCount(), 20) << "a list added to itself doubles once";
  EXPECT_EQ(Forward(list)[10], u"x");
  EXPECT_EQ(Forward(list)[19], u"y");
}

TEST(ListTest, MissingElementsAndNullPositionsAreRefused) {
  CObList empty;
  CStringList list;
  list.AddTail(u"only");
  POSITION end = nullptr;
  struct Case {
    const char* what;
    std::function<void()> action;
  } cases[] = {
      {"GetHead of an empty list", [&] { empty.GetHead(); }},
      {"GetTail of an empty list", [&] { empty.GetTail(); }},
      {"RemoveHead of an empty list", [&] { empty.RemoveHead(); }},
      {"RemoveTail of an empty list", [&] { empty.RemoveTail(); }},
      {"GetNext past the end", [&] { list.GetNext(end); }},
      {"GetPrev past the start", [&] { list.GetPrev(end); }},
      {"GetAt null", [&] { list.GetAt(nullptr); }},
      {"SetAt null", [&] { list.SetAt(nullptr, u"x"); }},
      {"RemoveAt null", [&] { list.RemoveAt(nullptr); }},
      {"AddTail no list", [&] { list.AddTail(static_cast<CStringList*>(nullptr)); }},
  };
  for (const Case& c : cases) EXPECT_TRUE(RaisesInvalidArg(c.action)) << c.what;
  EXPECT_EQ(Forward(list), (Texts{u"only"}));
  EXPECT_TRUE(empty.IsEmpty());
}

TEST(ListTest, ObjectListsHoldFrameworkObjects) {
  CObList objects;
  CStringList inner;
  CPtrList other;
  objects.AddTail(&inner);
  objects.AddTail(&other);
  POSITION p = objects.GetHeadPosition();
  EXPECT_TRUE(objects.GetNext(p)->IsKindOf(RUNTIME_CLASS(CStringList)));
  EXPECT_TRUE(objects.GetNext(p)->IsKindOf(RUNTIME_CLASS(CPtrList)));
  EXPECT_FALSE(objects.GetHead()->IsKindOf(RUNTIME_CLASS(CObList)));
}
