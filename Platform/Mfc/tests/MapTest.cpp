#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>

#include "Platform/Mfc.h"
#include "MfcTestSupport.h"

using mfctest::RaisesInvalidArg;

namespace {

// A key of the program's own, hashed by a specialisation as the framework asked for.
struct ChannelKey {
  int group;
  int channel;
  bool operator==(const ChannelKey&) const = default;
};

}  // namespace

template <>
UINT HashKey<const ChannelKey&>(const ChannelKey& key) {
  return static_cast<UINT>(key.group * 1000 + key.channel);
}

namespace {

std::map<std::u16string, std::u16string> Entries(const CMapStringToString& map) {
  std::map<std::u16string, std::u16string> entries;
  POSITION p = map.GetStartPosition();
  while (p) {
    CString key, value;
    map.GetNextAssoc(p, key, value);
    EXPECT_TRUE(entries.emplace(key.GetString(), value.GetString()).second) << "each entry once";
  }
  return entries;
}

using Entries_ = std::map<std::u16string, std::u16string>;

}  // namespace

TEST(MapTest, StringMapsSetLookUpAndRemove) {
  CMapStringToString map;
  EXPECT_EQ(map.GetStartPosition(), nullptr);
  map.SetAt(u"Gain", u"45.0");
  map[u"Range"] = u"50 mm";
  map.SetAt(u"gain", u"other case");
  map.SetAt(u"Gain", u"46.5");
  EXPECT_EQ(map.GetCount(), 3);
  CString value;
  ASSERT_TRUE(map.Lookup(u"Gain", value));
  EXPECT_EQ(value, u"46.5");
  EXPECT_FALSE(map.Lookup(u"GAIN", value));
  EXPECT_EQ(value, u"46.5") << "a failed lookup leaves the value alone";
  EXPECT_TRUE(map[u"new"].IsEmpty()) << "operator[] makes an empty value";
  EXPECT_EQ(map.GetCount(), 4);
  EXPECT_TRUE(map.RemoveKey(u"new"));
  EXPECT_FALSE(map.RemoveKey(u"new"));
  EXPECT_EQ(Entries(map), (Entries_{{u"Gain", u"46.5"}, {u"gain", u"other case"}, {u"Range", u"50 mm"}}));

  const auto* pair = map.PLookup(u"Range");
  ASSERT_NE(pair, nullptr);
  EXPECT_EQ(pair->key, u"Range");
  EXPECT_EQ(map.PLookup(u"range"), nullptr);
  map.RemoveAll();
  EXPECT_TRUE(map.IsEmpty());
  map[u"after"] = u"clear";
  EXPECT_EQ(Entries(map), (Entries_{{u"after", u"clear"}}));
}

TEST(MapTest, IterationSurvivesRemovingTheEntryJustVisited) {
  CMapWordToPtr map;
  int things[100];
  for (WORD key = 0; key < 100; ++key) map[static_cast<WORD>(key * 37)] = &things[key];  // many per bucket
  int visited = 0;
  POSITION p = map.GetStartPosition();
  while (p) {
    WORD key;
    void* value;
    map.GetNextAssoc(p, key, value);
    EXPECT_EQ(value, &things[key / 37]);
    if (key % 2 == 0) {
      EXPECT_TRUE(map.RemoveKey(key));
    }
    ++visited;
  }
  EXPECT_EQ(visited, 100);
  EXPECT_EQ(map.GetCount(), 50);
  for (WORD key = 0; key < 100; ++key) {
    void* value = nullptr;
    EXPECT_EQ(map.Lookup(static_cast<WORD>(key * 37), value), (key * 37) % 2 == 1) << key;
  }
  p = nullptr;
  WORD key;
  void* value;
  EXPECT_TRUE(RaisesInvalidArg([&] { map.GetNextAssoc(p, key, value); }));
}

TEST(MapTest, TheHashTableSizeIsTheCallersAndKeepsItsEntries) {
  CMapPtrToPtr map;
  EXPECT_EQ(map.GetHashTableSize(), 17u);
  int a = 0, b = 0;
  map[&a] = &b;
  map.InitHashTable(101);
  EXPECT_EQ(map.GetHashTableSize(), 101u);
  void* value = nullptr;
  EXPECT_TRUE(map.Lookup(&a, value));
  EXPECT_EQ(value, &b);
  EXPECT_TRUE(RaisesInvalidArg([&] { map.InitHashTable(0); }));

  CMap<ChannelKey, const ChannelKey&, double, double> gains;
  gains.InitHashTable(7, FALSE);
  for (int g = 0; g < 4; ++g)
    for (int c = 0; c < 32; ++c) gains[{g, c}] = g + c / 100.0;
  EXPECT_EQ(gains.GetCount(), 128);
  double gain = 0;
  ASSERT_TRUE(gains.Lookup({3, 31}, gain));
  EXPECT_DOUBLE_EQ(gain, 3.31);
  EXPECT_FALSE(gains.Lookup({4, 0}, gain));
}

TEST(MapTest, PointerMapsKeyByStringsAndObjects) {
  CMapStringToPtr byName;
  CMapStringToOb objects;
  CStringList list;
  byName.SetAt(u"list", &list);
  objects[u"list"] = &list;
  void* found = nullptr;
  ASSERT_TRUE(byName.Lookup(CString(u"list"), found));
  EXPECT_EQ(found, &list);
  CObject* object = nullptr;
  ASSERT_TRUE(objects.Lookup(u"list", object));
  EXPECT_TRUE(object->IsKindOf(RUNTIME_CLASS(CStringList)));
  EXPECT_TRUE(byName.IsKindOf(RUNTIME_CLASS(CMapStringToPtr)));
}
