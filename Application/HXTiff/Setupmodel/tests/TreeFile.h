// The bytes of a saved group with one level of children, laid out as the file writes them while a
// tree is copied into a new save-mode group: first the names, in the order the groups were made
// (the group, then its default children), then the values that do not fit their item (doubles,
// texts longer than one character), in the order they were copied, then the children's tables,
// the group's table and the section's. A group's table holds its name, its children's group items
// (made with the default tree), then its values.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Application/HXTiff/Setupmodel/tests/Vectors.h"
#include "Hxtiff.h"

namespace treefile_test {

// One value item, in the order it was first written into its group.
struct Value {
  USHORT tag;
  USHORT type;
  double value;
  std::u16string text = {};  // of an hxt_TYPE_STRING item
};

struct GroupImage {
  USHORT tag;
  std::u16string name;
  std::vector<Value> values;
};

inline uint32_t NameBytes(const std::u16string& name) { return static_cast<uint32_t>(2 * (name.size() + 1)); }

inline uint32_t InlineBits(const Value& v) {
  if (v.type == hxt_TYPE_STRING) return v.text.empty() ? 0 : v.text[0];
  const auto bits = static_cast<int64_t>(v.value);
  switch (v.type) {
    case hxt_TYPE_CHAR:
    case hxt_TYPE_UCHAR: return static_cast<uint8_t>(bits);
    case hxt_TYPE_SHORT:
    case hxt_TYPE_USHORT: return static_cast<uint16_t>(bits);
    default: return static_cast<uint32_t>(bits);
  }
}

// A text counts its characters and its terminating zero; a number is one element.
inline uint32_t CountOf(const Value& v) {
  return v.type == hxt_TYPE_STRING ? static_cast<uint32_t>(v.text.size() + 1) : 1;
}

// `childrenFirst`: the children's values were copied before the group's own.
inline vectors::Bytes FileOfTree(const GroupImage& top, const std::vector<GroupImage>& children, bool childrenFirst) {
  std::vector<const GroupImage*> made{&top};
  for (const GroupImage& child : children) made.push_back(&child);
  std::vector<const GroupImage*> copied;
  if (!childrenFirst) copied.push_back(&top);
  for (const GroupImage& child : children) copied.push_back(&child);
  if (childrenFirst) copied.push_back(&top);

  uint32_t at = 76;
  std::vector<uint32_t> nameAt;
  for (const GroupImage* g : made) {
    nameAt.push_back(at);
    at += NameBytes(g->name);
  }
  // Per group of `made`, per value: the value field of its item.
  std::vector<std::vector<uint32_t>> fields(made.size());
  vectors::Bytes large;
  for (const GroupImage* g : copied) {
    const size_t m = static_cast<size_t>(g == &top ? 0 : 1 + (g - children.data()));
    for (const Value& v : g->values) {
      if (v.type == hxt_TYPE_DOUBLE) {
        fields[m].push_back(at);
        at += 8;
        large.F64(v.value);
      } else if (v.type == hxt_TYPE_STRING && v.text.size() > 1) {
        fields[m].push_back(at);
        at += NameBytes(v.text);
        large.Text(v.text);
      } else {
        fields[m].push_back(InlineBits(v));
      }
    }
  }
  std::vector<uint32_t> tableAt(made.size());
  for (size_t m = 1; m < made.size(); ++m) {
    tableAt[m] = at;
    at += 16 * static_cast<uint32_t>(1 + made[m]->values.size());
  }
  const auto topItems = static_cast<uint32_t>(1 + children.size() + top.values.size());
  tableAt[0] = at;
  at += 16 * topItems;

  vectors::Bytes b;
  b.Header(vectors::kVersion, 2, at, at + 32);
  b.Text(u"FileContent_GROUP");
  for (const GroupImage* g : made) b.Text(g->name);
  b.Raw(large.str());
  auto values = [&](size_t m) {
    for (size_t i = 0; i < made[m]->values.size(); ++i)
      b.Item(made[m]->values[i].tag, made[m]->values[i].type, CountOf(made[m]->values[i]), fields[m][i]);
  };
  for (size_t m = 1; m < made.size(); ++m) {
    b.Item(vectors::kName, hxt_TYPE_STRING, NameBytes(made[m]->name), nameAt[m]);
    values(m);
  }
  b.Item(vectors::kName, hxt_TYPE_STRING, NameBytes(top.name), nameAt[0]);
  for (size_t m = 1; m < made.size(); ++m)
    b.Item(made[m]->tag, hxt_TYPE_GROUP, static_cast<uint32_t>(1 + made[m]->values.size()), tableAt[m]);
  values(0);
  b.Item(vectors::kName, hxt_TYPE_STRING, 36, 40).Item(top.tag, hxt_TYPE_GROUP, topItems, tableAt[0]);
  return b;
}

}  // namespace treefile_test
