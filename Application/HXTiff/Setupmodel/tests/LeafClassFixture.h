// What the tests of the setup classes share: a parent that records the modified notices, groups
// made as their parent makes them, saved into and opened from a file, and each class described
// once as a table of its persisted properties, from which the expected file bytes are built.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

#include "Application/HXTiff/Objident/tests/TestSupport.h"
#include "Application/HXTiff/Setupmodel/SetupGroup.h"
#include "Application/HXTiff/Setupmodel/tests/SetupTestSupport.h"
#include "Application/HXTiff/Setupmodel/tests/SetupFileFixture.h"
#include "Application/HXTiff/Setupmodel/tests/Vectors.h"

namespace leafclass_test {

using Parent = setup_test::RecordingParent;
using setup_test::LastDescription;

// ---- Properties as table rows ---------------------------------------------------------------------

// Values travel as doubles, which hold every element of these classes exactly.
template <class T>
T ToElement(double value) {
  if constexpr (std::is_floating_point_v<T>) {
    return static_cast<T>(value);
  } else {
    return static_cast<T>(static_cast<int64_t>(value));
  }
}

template <class T>
double FromElement(T value) {
  if constexpr (std::is_enum_v<T>) {
    return static_cast<double>(static_cast<int64_t>(value));
  } else {
    return static_cast<double>(value);
  }
}

template <class I, class T>
struct Accessor {
  using Interface = I;
  using Value = T;
};
template <class I, class T>
Accessor<I, T> AccessorOf(HRESULT (I::*)(T));

template <auto Set>
HRESULT SetThrough(IUnknown* object, double value) {
  using A = decltype(AccessorOf(Set));
  typename A::Interface* typed = nullptr;
  HRESULT hr = object->QueryInterface(__uuidof(typename A::Interface), reinterpret_cast<void**>(&typed));
  if (FAILED(hr)) return hr;
  hr = (typed->*Set)(ToElement<typename A::Value>(value));
  typed->Release();
  return hr;
}

template <auto Get>
HRESULT GetThrough(IUnknown* object, double* value) {
  using A = decltype(AccessorOf(Get));
  typename A::Interface* typed = nullptr;
  HRESULT hr = object->QueryInterface(__uuidof(typename A::Interface), reinterpret_cast<void**>(&typed));
  if (FAILED(hr)) return hr;
  std::remove_pointer_t<typename A::Value> element{};
  hr = (typed->*Get)(&element);
  typed->Release();
  *value = FromElement(element);
  return hr;
}

// One persisted property: its tag and item type as the file holds them, its default, and a
// sample value other than the default.
struct Property {
  const char* name;
  USHORT tag;
  USHORT type;
  double defaultValue;
  double sample;
  HRESULT (*set)(IUnknown*, double);
  HRESULT (*get)(IUnknown*, double*);
  bool marksModified = true;
};

template <auto Set, auto Get>
Property Row(const char* name, USHORT tag, USHORT type, double defaultValue, double sample) {
  return {name, tag, type, defaultValue, sample, &SetThrough<Set>, &GetThrough<Get>};
}

// A setting that is a choice of the view rather than a change of the document.
inline Property Unmarked(Property property) {
  property.marksModified = false;
  return property;
}

// One setup class: identity, group and its properties in copying order, with what its GetSize
// adds to the three totals when it holds no children.
struct SetupClass {
  const char* name;
  const CLSID* clsid;
  const hxtiff::GroupOperations* operations;
  USHORT groupTag;
  const char16_t* groupName;
  std::vector<Property> properties;
  ULONG largeValuesSize;
  ULONG closeGroupSize;
};

inline void PrintTo(const SetupClass& c, std::ostream* out) { *out << c.name; }

// The 32-bit value field of an item that holds its element itself.
inline uint32_t InlineField(USHORT type, double value) {
  const auto bits = static_cast<int64_t>(value);
  switch (type) {
    case hxt_TYPE_CHAR:
    case hxt_TYPE_UCHAR: return static_cast<uint8_t>(bits);
    case hxt_TYPE_SHORT:
    case hxt_TYPE_USHORT: return static_cast<uint16_t>(bits);
    default: return static_cast<uint32_t>(bits);
  }
}

// The file of one group of `c` holding the given values (one per property; a property in `absent`
// has no item): header 0-39, section name from 40, group name from 76, the doubles in copying
// order, the group's table, the section's table.
inline vectors::Bytes FileOf(const SetupClass& c, const std::vector<double>& values,
                             const std::vector<size_t>& absent = {}) {
  auto present = [&](size_t i) {
    for (size_t a : absent)
      if (a == i) return false;
    return true;
  };
  const std::u16string name = c.groupName;
  const uint32_t nameBytes = static_cast<uint32_t>(2 * (name.size() + 1));  // a name's count is its bytes
  uint32_t at = 76 + nameBytes;
  std::vector<uint32_t> fields(c.properties.size());
  uint32_t items = 1;
  vectors::Bytes doubles;
  for (size_t i = 0; i < c.properties.size(); ++i) {
    if (!present(i)) continue;
    ++items;
    if (c.properties[i].type == hxt_TYPE_DOUBLE) {
      fields[i] = at;
      at += 8;
      doubles.F64(values[i]);
    } else {
      fields[i] = InlineField(c.properties[i].type, values[i]);
    }
  }
  const uint32_t tableAt = at;
  const uint32_t sectionAt = tableAt + 16 * items;
  vectors::Bytes b;
  b.Header(vectors::kVersion, 2, sectionAt, sectionAt + 32);
  b.Text(u"FileContent_GROUP").Text(name);
  b.Raw(doubles.str());
  b.Item(vectors::kName, hxt_TYPE_STRING, nameBytes, 76);
  for (size_t i = 0; i < c.properties.size(); ++i)
    if (present(i)) b.Item(c.properties[i].tag, c.properties[i].type, 1, fields[i]);
  b.Item(vectors::kName, hxt_TYPE_STRING, 36, 40).Item(c.groupTag, hxt_TYPE_GROUP, items, tableAt);
  return b;
}

// One item of a saved group: a number kept in the item, a double or a text beside the table.
struct Item {
  USHORT tag;
  USHORT type;
  double number = 0;
  std::u16string text = {};
};

// The file of one group holding `items` in that order: header, section name, group name, the
// doubles and the texts longer than one character in item order, the group's table, the section's.
inline vectors::Bytes GroupFileOf(USHORT groupTag, const std::u16string& groupName, const std::vector<Item>& items) {
  const auto nameBytes = static_cast<uint32_t>(2 * (groupName.size() + 1));
  uint32_t at = 76 + nameBytes;
  vectors::Bytes beside;
  std::vector<uint32_t> counts, fields;
  for (const Item& item : items) {
    if (item.type == hxt_TYPE_STRING) {
      counts.push_back(static_cast<uint32_t>(item.text.size() + 1));
      if (item.text.size() > 1) {
        fields.push_back(at);
        beside.Text(item.text);
        at += 2 * counts.back();
      } else {
        fields.push_back(item.text.empty() ? 0 : item.text[0]);
      }
    } else if (item.type == hxt_TYPE_DOUBLE) {
      counts.push_back(1);
      fields.push_back(at);
      beside.F64(item.number);
      at += 8;
    } else {
      counts.push_back(1);
      fields.push_back(InlineField(item.type, item.number));
    }
  }
  const uint32_t tableAt = at;
  const uint32_t sectionAt = tableAt + 16 * static_cast<uint32_t>(items.size() + 1);
  vectors::Bytes b;
  b.Header(vectors::kVersion, 2, sectionAt, sectionAt + 32);
  b.Text(u"FileContent_GROUP").Text(groupName).Raw(beside.str());
  b.Item(vectors::kName, hxt_TYPE_STRING, nameBytes, 76);
  for (size_t i = 0; i < items.size(); ++i) b.Item(items[i].tag, items[i].type, counts[i], fields[i]);
  b.Item(vectors::kName, hxt_TYPE_STRING, 36, 40)
      .Item(groupTag, hxt_TYPE_GROUP, static_cast<uint32_t>(items.size() + 1), tableAt);
  return b;
}

inline std::vector<double> Defaults(const SetupClass& c) {
  std::vector<double> values;
  for (const Property& p : c.properties) values.push_back(p.defaultValue);
  return values;
}

inline std::vector<double> Samples(const SetupClass& c) {
  std::vector<double> values;
  for (const Property& p : c.properties) values.push_back(p.sample);
  return values;
}

// ---- The fixture ----------------------------------------------------------------------------------

class SetupObject : public setupfile_test::SetupFile {
 protected:
  static constexpr char16_t kPath[] = u"\\User\\Setup.hxt";
  static constexpr char kHostPath[] = "User/Setup.hxt";
  // The bytes every file of one group has around it: header, section name, section table.
  static constexpr ULONG kFileFrame = 40 + 36 + 32;

  // A group of class `c` in `mode`, initialised as its parent would: its default tree, and its
  // defaults in memory mode.
  IUnknownPtr Make(const SetupClass& c, E_HXTIFF_MODE mode = E_HXTIFF_MODE_MEMORY, HXTIFF_NODE_PTR node = nullptr) {
    IUnknownPtr object;
    EXPECT_EQ(object.CreateInstance(*c.clsid), S_OK);
    IHXTGroupPtr group(object);
    EXPECT_EQ(group->InitGroup(mode == E_HXTIFF_MODE_MEMORY ? nullptr : file.GetInterfacePtr(), node, 0, &parent,
                               mode, E_HXTIFF_FILE_TYPE_UT, _bstr_t(c.groupName)),
              S_OK);
    EXPECT_EQ(c.operations->createDefaultTree(Typed(object, c)), S_OK);
    if (mode == E_HXTIFF_MODE_MEMORY) {
      EXPECT_EQ(c.operations->initWithFileOrDefault(Typed(object, c)), S_OK);
    }
    return object;
  }

  // The class interface of `object`, without a reference of its own: the caller holds the object.
  static void* Typed(IUnknown* object, const SetupClass& c) {
    IUnknown* typed = nullptr;
    EXPECT_EQ(object->QueryInterface(*c.operations->iid, reinterpret_cast<void**>(&typed)), S_OK);
    if (typed) typed->Release();
    return typed;
  }

  HRESULT Transfert(IUnknown* source, IUnknown* destination, const SetupClass& c) {
    return c.operations->transfert(Typed(source, c), Typed(destination, c));
  }

  // Saves `source` as the one group of a new file, through a save-mode group that starts with its
  // default tree, as the document root does. Returns the sizes the source announced.
  ULONG Save(IUnknown* source, const SetupClass& c) {
    ULONG names = 0, values = 0, tables = 0;
    EXPECT_EQ(c.operations->getSize(Typed(source, c), &names, &values, &tables), S_OK);
    HXTIFF_NODE_PTR group = Group(CreateWithSection(kPath), c.groupTag, c.groupName);
    {
      IUnknownPtr destination = Make(c, E_HXTIFF_MODE_FILE_SAVE, group);
      EXPECT_EQ(Transfert(source, destination, c), S_OK) << platform::ToUtf8(LastDescription());
    }
    EXPECT_EQ(file->Close(1), S_OK);
    return names + values + tables;
  }

  // The one group of the file at kPath, opened through a new file object.
  IUnknownPtr OpenGroup(const SetupClass& c) {
    file = nullptr;
    EXPECT_EQ(file.CreateInstance(CLSID_File), S_OK);
    const HXTIFF_NODE_PTR group = ChildAt(SectionOf(Open(kPath)), 1);
    IUnknownPtr object;
    EXPECT_EQ(object.CreateInstance(*c.clsid), S_OK);
    EXPECT_EQ(IHXTGroupPtr(object)->InitGroup(file, group, 0, &parent, E_HXTIFF_MODE_FILE_OPEN,
                                              E_HXTIFF_FILE_TYPE_UT, _bstr_t(c.groupName)),
              S_OK);
    return object;
  }

  static void Fill(IUnknown* object, const SetupClass& c, const std::vector<double>& values) {
    for (size_t i = 0; i < c.properties.size(); ++i)
      EXPECT_EQ(c.properties[i].set(object, values[i]), S_OK) << c.properties[i].name;
  }

  static void Expect(IUnknown* object, const SetupClass& c, const std::vector<double>& values) {
    for (size_t i = 0; i < c.properties.size(); ++i) {
      double value = -12345;
      EXPECT_EQ(c.properties[i].get(object, &value), S_OK) << c.properties[i].name;
      EXPECT_EQ(value, values[i]) << c.properties[i].name;
    }
  }

  Parent parent;
};

}  // namespace leafclass_test

namespace leafclass_test {

// The rules every class without children of its own keeps; each family instantiates it with the
// tables of its classes.
class SetupClassTest : public SetupObject, public ::testing::WithParamInterface<SetupClass> {};

}  // namespace leafclass_test
