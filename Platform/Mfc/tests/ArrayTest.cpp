#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <memory>
#include <vector>

#include "Platform/Mfc.h"
#include "MfcTestSupport.h"

using mfctest::Catch;
using mfctest::RaisesInvalidArg;

namespace {

struct Reading {
  int gate = 0;
  double amplitude = 0;
  bool operator==(const Reading&) const = default;
};

template <class A>
std::vector<DWORD> Values(const A& array) {
  std::vector<DWORD> values;
  for (INT_PTR i = 0; i < array.GetSize(); ++i) values.push_back(static_cast<DWORD>(array[i]));
  return values;
}

using Values_ = std::vector<DWORD>;

}  // namespace

TEST(ArrayTest, NewElementsAreZero) {
  CDWordArray values;
  values.SetSize(3);
  values.SetAtGrow(5, 7);
  values.InsertAt(8, 9u, 2);
  EXPECT_EQ(Values(values), (Values_{0, 0, 0, 0, 0, 7, 0, 0, 9, 9}));

  CPtrArray pointers;
  pointers.SetSize(2);
  EXPECT_EQ(pointers[0], nullptr);
  EXPECT_EQ(pointers.GetAt(1), nullptr);

  CArray<Reading> readings;
  readings.SetSize(1);
  EXPECT_EQ(readings[0], Reading{});
  readings.Add(Reading{2, 81.5});
  EXPECT_EQ(readings.GetUpperBound(), 1);
  EXPECT_EQ(readings.GetData()[1].amplitude, 81.5);
}

TEST(ArrayTest, AddInsertAppendAndRemoveKeepTheOrder) {
  CWordArray array;
  EXPECT_EQ(array.GetData(), nullptr);
  for (WORD w : {10, 20, 30}) array.Add(w);
  array.InsertAt(1, 15);
  array.InsertAt(0, 5, 2);
  EXPECT_EQ(Values(array), (Values_{5, 5, 10, 15, 20, 30}));
  array.RemoveAt(0);
  array.RemoveAt(2, 2);
  EXPECT_EQ(Values(array), (Values_{5, 10, 30}));

  CWordArray other;
  other.Add(1);
  other.Add(2);
  EXPECT_EQ(array.Append(other), 3);
  EXPECT_EQ(array.Append(array), 5) << "appending to itself doubles the array";
  EXPECT_EQ(Values(array), (Values_{5, 10, 30, 1, 2, 5, 10, 30, 1, 2}));
  array.InsertAt(1, &other);
  array.InsertAt(0, &array);
  EXPECT_EQ(array.GetCount(), 24);
  EXPECT_EQ(array[12], 5);
  EXPECT_EQ(array[13], 1);

  other.Copy(array);
  array.RemoveAll();
  EXPECT_TRUE(array.IsEmpty());
  EXPECT_EQ(other.GetSize(), 24) << "copies are deep";
  other.SetSize(2);
  other.FreeExtra();
  EXPECT_EQ(Values(other), (Values_{5, 1}));
}

TEST(ArrayTest, ElementsOfTheArrayItselfSurviveItsGrowth) {
  CStringArray texts;
  texts.Add(u"gate A");
  for (int i = 0; i < 200; ++i) texts.Add(texts[texts.GetUpperBound()]);  // grows many times
  texts.InsertAt(0, texts[5], 300);
  texts.SetAtGrow(1000, texts[0]);
  EXPECT_EQ(texts.GetSize(), 1001);
  EXPECT_EQ(texts[500], u"gate A");
  EXPECT_EQ(texts[1000], u"gate A");
  EXPECT_TRUE(texts[999].IsEmpty());
}

TEST(ArrayTest, GrowByMakesRoomAhead) {
  CByteArray bytes;
  bytes.SetSize(1, 100);
  const BYTE* data = bytes.GetData();
  for (int i = 1; i < 100; ++i) bytes.Add(static_cast<BYTE>(i));
  EXPECT_EQ(bytes.GetData(), data) << "room for 100 elements was made at once";
  EXPECT_EQ(bytes[99], 99);
}

TEST(ArrayTest, BadIndexesAndCountsAreRefusedAndChangeNothing) {
  CUIntArray array;
  array.Add(1);
  array.Add(2);
  const CUIntArray& constant = array;
  struct Case {
    const char* what;
    std::function<void()> action;
  } cases[] = {
      {"GetAt past the end", [&] { constant.GetAt(2); }},
      {"GetAt below zero", [&] { array.GetAt(-1); }},
      {"operator[]", [&] { array[2] = 5; }},
      {"SetAt", [&] { array.SetAt(7, 5); }},
      {"ElementAt", [&] { constant.ElementAt(2); }},
      {"SetAtGrow below zero", [&] { array.SetAtGrow(-1, 5); }},
      {"SetSize below zero", [&] { array.SetSize(-1); }},
      {"InsertAt below zero", [&] { array.InsertAt(-1, 5); }},
      {"InsertAt a negative count", [&] { array.InsertAt(0, 5, -1); }},
      {"InsertAt no array", [&] { array.InsertAt(0, static_cast<CUIntArray*>(nullptr)); }},
      {"RemoveAt past the end", [&] { array.RemoveAt(2); }},
      {"RemoveAt too many", [&] { array.RemoveAt(1, 2); }},
      {"RemoveAt a negative count", [&] { array.RemoveAt(0, -1); }},
      {"RemoveAt with an overflowing count", [&] { array.RemoveAt(1, std::numeric_limits<INT_PTR>::max()); }},
  };
  for (const Case& c : cases) {
    EXPECT_TRUE(RaisesInvalidArg(c.action)) << c.what;
    EXPECT_EQ(Values(array), (Values_{1, 2})) << c.what;
  }
}

TEST(ArrayTest, SizesNoMemoryCanHoldRaiseMemoryExceptions) {
  CDWordArray array;
  array.Add(1);
  EXPECT_NE(Catch<CMemoryException>([&] { array.SetSize(std::numeric_limits<INT_PTR>::max()); }), nullptr);
  EXPECT_NE(Catch<CMemoryException>([&] { array.InsertAt(0, 1u, std::numeric_limits<INT_PTR>::max()); }), nullptr);
  EXPECT_EQ(Values(array), (Values_{1}));
}

TEST(ArrayTest, ValueArraysAreFrameworkClasses) {
  struct Case {
    CRuntimeClass* runtimeClass;
    const char* name;
  } cases[] = {{RUNTIME_CLASS(CByteArray), "CByteArray"},   {RUNTIME_CLASS(CWordArray), "CWordArray"},
               {RUNTIME_CLASS(CDWordArray), "CDWordArray"}, {RUNTIME_CLASS(CUIntArray), "CUIntArray"},
               {RUNTIME_CLASS(CPtrArray), "CPtrArray"},     {RUNTIME_CLASS(CObArray), "CObArray"},
               {RUNTIME_CLASS(CStringArray), "CStringArray"}};
  for (const Case& c : cases) {
    std::unique_ptr<CObject> made(c.runtimeClass->CreateObject());
    ASSERT_NE(made, nullptr) << c.name;
    EXPECT_STREQ(made->GetRuntimeClass()->m_lpszClassName, c.name);
    EXPECT_TRUE(made->IsKindOf(RUNTIME_CLASS(CObject)));
  }
  CObArray objects;
  CDWordArray member;
  objects.Add(&member);
  EXPECT_TRUE(objects[0]->IsKindOf(RUNTIME_CLASS(CDWordArray)));
}
