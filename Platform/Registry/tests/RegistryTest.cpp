/*
 * Checks the registry calls against a temporary system root: paths and limits, name folding, value
 * data, enumeration, deletion, handles, separate roots, threads and the database file. Most tests
 * create a key through the support helpers, change it, and compare what the query and enumeration
 * calls return, including the exact error code. Where lengths go in and come back through one
 * variable, the tests set it again before a call that depends on it. A temporary root becomes the
 * current one while it lives, and the registry calls work on the current root.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <thread>

#include "Platform/Kernel/KernelObject.h"
#include "Platform/Kernel/Text.h"
#include "Platform/Registry/Registry.h"
#include "Platform/Registry/tests/RegistryTestSupport.h"

using namespace registry_test;
using Bytes = std::vector<BYTE>;
using Names = std::vector<std::u16string>;

namespace {

// Each test gets a new fixture and with it an empty registry, so tests may use the same key names
// and can compare complete lists of subkeys.
class RegistryTest : public ::testing::Test {
 protected:
  platform::TemporaryRoot root;
};

// Splits each unit by itself, low byte first, so half of a surrogate pair passes through
// unchanged. "A" gives 41 00 00 00, or 41 00 when terminator is false, for data that must be
// stored exactly as passed.
Bytes Utf16(std::u16string_view text, bool terminator = true) {
  Bytes bytes;
  for (char16_t c : text) {
    bytes.push_back(static_cast<BYTE>(c & 0xFF));
    bytes.push_back(static_cast<BYTE>(c >> 8));
  }
  if (terminator) bytes.insert(bytes.end(), {0, 0});
  return bytes;
}

// Turns any number into a key handle, for values that no open call returned.
HKEY RawKey(uintptr_t value) { return reinterpret_cast<HKEY>(value); }

}  // namespace

// One create call makes three levels, which the opens of the middle and last key then confirm. The
// rest pins down how open treats a null, empty, missing or trailing part of a path.
TEST_F(RegistryTest, CreateMakesEveryMissingKeyOfThePath) {
  Key driver;
  DWORD disposition = 0;
  ASSERT_EQ(Create(HKEY_LOCAL_MACHINE, u"Drivers\\KestrixNDT\\UTDriver", driver, &disposition),
            ERROR_SUCCESS);
  EXPECT_EQ(disposition, static_cast<DWORD>(REG_CREATED_NEW_KEY));
  Key again;
  ASSERT_EQ(Create(HKEY_LOCAL_MACHINE, u"Drivers\\KestrixNDT\\UTDriver", again, &disposition),
            ERROR_SUCCESS);
  EXPECT_EQ(disposition, static_cast<DWORD>(REG_OPENED_EXISTING_KEY));
  EXPECT_NE(driver.get(), again.get()) << "each open gives its own handle";

  Key maker;
  ASSERT_EQ(Open(HKEY_LOCAL_MACHINE, u"Drivers\\KestrixNDT", maker), ERROR_SUCCESS);
  EXPECT_EQ(SubKeyNames(maker), Names{u"UTDriver"});
  Key viaMaker;
  ASSERT_EQ(Open(maker, u"UTDriver", viaMaker), ERROR_SUCCESS);
  ASSERT_EQ(SetDword(driver, u"Index", 1), ERROR_SUCCESS);
  EXPECT_EQ(QueryDword(viaMaker, u"Index"), 1u) << "both handles name the same key";

  Key trailing;
  // A backslash at the end is accepted here, while one at the start or two in a row are refused as
  // a bad path name.
  EXPECT_EQ(Open(HKEY_LOCAL_MACHINE, u"Drivers\\", trailing), ERROR_SUCCESS);
  Key sameKey;
  // A null path opens the key of the handle itself, here the one that holds "Index".
  ASSERT_EQ(Open(driver, nullptr, sameKey), ERROR_SUCCESS);
  EXPECT_EQ(QueryDword(sameKey, u"Index"), 1u);
  Key root;
  ASSERT_EQ(Open(HKEY_LOCAL_MACHINE, u"", root), ERROR_SUCCESS);
  EXPECT_EQ(root.get(), HKEY_LOCAL_MACHINE) << "a root opened without a path is the root itself";

  Key missing;
  EXPECT_EQ(Open(HKEY_LOCAL_MACHINE, u"Drivers\\Nowhere\\Deeper", missing), ERROR_FILE_NOT_FOUND);
  // A failed open must leave the caller without a handle.
  EXPECT_EQ(missing.get(), nullptr);
  // Without a place for the new handle the call is refused, although the key exists.
  EXPECT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, u"Drivers", 0, 0, nullptr), ERROR_INVALID_PARAMETER);
  EXPECT_EQ(
      RegCreateKeyEx(HKEY_LOCAL_MACHINE, u"Drivers", 0, nullptr, 0, 0, nullptr, nullptr, nullptr),
      ERROR_INVALID_PARAMETER);
}

TEST_F(RegistryTest, BadPathsAndLongNamesAreRefused) {
  // The pair sits on both sides of the limit: the longest name must work and one character more
  // must not.
  const std::u16string longest(platform::kMaxRegistryKeyName, u'k');
  const std::u16string tooLong(platform::kMaxRegistryKeyName + 1, u'k');
  Key parent;
  ASSERT_EQ(Create(HKEY_LOCAL_MACHINE, u"Limits", parent), ERROR_SUCCESS);
  Key longKey;
  ASSERT_EQ(Create(parent, longest.c_str(), longKey), ERROR_SUCCESS);
  EXPECT_EQ(SubKeyNames(parent), Names{longest});

  // Create, open and delete must refuse each path with the same error. For the overlong names that
  // error is ERROR_INVALID_PARAMETER and not "not found", so the length is judged before the key
  // is looked up, and in the first part of a path as well as in the last.
  struct Case {
    std::u16string path;
    LONG error;
  } cases[] = {
      {u"\\Limits", ERROR_BAD_PATHNAME},
      {u"Limits\\\\Inner", ERROR_BAD_PATHNAME},
      {u"Limits\\" + tooLong, ERROR_INVALID_PARAMETER},
      {tooLong + u"\\Inner", ERROR_INVALID_PARAMETER},
  };
  for (const Case& c : cases) {
    Key created, opened;
    EXPECT_EQ(Create(HKEY_LOCAL_MACHINE, c.path.c_str(), created), c.error)
        << platform::ToUtf8(c.path);
    EXPECT_EQ(Open(HKEY_LOCAL_MACHINE, c.path.c_str(), opened), c.error)
        << platform::ToUtf8(c.path);
    EXPECT_EQ(RegDeleteKey(HKEY_LOCAL_MACHINE, c.path.c_str()), c.error)
        << platform::ToUtf8(c.path);
  }
  EXPECT_EQ(SubKeyNames(parent), Names{longest}) << "nothing was created by a refused path";

  const std::u16string longestValue(platform::kMaxRegistryValueName, u'v');
  const std::u16string tooLongValue(platform::kMaxRegistryValueName + 1, u'v');
  EXPECT_EQ(SetDword(parent, longestValue.c_str(), 7), ERROR_SUCCESS);
  EXPECT_EQ(QueryDword(parent, longestValue.c_str()), 7u);
  EXPECT_EQ(SetDword(parent, tooLongValue.c_str(), 7), ERROR_INVALID_PARAMETER);
  LONG error = ERROR_SUCCESS;
  // The returned number is of no interest here; the helper reports the outcome through the
  // pointer.
  QueryDword(parent, tooLongValue.c_str(), &error);
  EXPECT_EQ(error, ERROR_INVALID_PARAMETER);
  EXPECT_EQ(RegDeleteValue(parent, tooLongValue.c_str()), ERROR_INVALID_PARAMETER);
}

TEST_F(RegistryTest, ValueDataIsBounded) {
  Key key;
  ASSERT_EQ(Create(HKEY_LOCAL_MACHINE, u"Data", key), ERROR_SUCCESS);
  Bytes largest(platform::kMaxRegistryValueData);
  // Multiplying by 7 walks through all 256 byte values before repeating, so lost or shifted bytes
  // show up unless the shift is a multiple of 256.
  for (size_t i = 0; i < largest.size(); ++i) largest[i] = static_cast<BYTE>(i * 7);
  ASSERT_EQ(SetBytes(key, u"Largest", REG_BINARY, largest), ERROR_SUCCESS);
  Bytes read;
  ASSERT_EQ(Query(key, u"Largest", read), ERROR_SUCCESS);
  EXPECT_EQ(read, largest);
  // The size claims one byte more than the vector holds, so the call must refuse it before reading
  // the data.
  EXPECT_EQ(RegSetValueEx(key, u"TooLarge", 0, REG_BINARY, largest.data(),
                          platform::kMaxRegistryValueData + 1),
            ERROR_INVALID_PARAMETER);
  // Null data is an error only when the size says there are bytes to read; with size 0 it stores
  // an empty value.
  EXPECT_EQ(RegSetValueEx(key, u"NoData", 0, REG_BINARY, nullptr, 4), ERROR_INVALID_PARAMETER);
  EXPECT_EQ(RegSetValueEx(key, u"Nothing", 0, REG_BINARY, nullptr, 0), ERROR_SUCCESS);
  // The list also shows that the two refused calls left no value behind.
  EXPECT_EQ(ValueNames(key), (Names{u"Largest", u"Nothing"}));
}

TEST_F(RegistryTest, NamesAreCaseInsensitiveAndKeepTheirCase) {
  Key probes;
  ASSERT_EQ(Create(HKEY_LOCAL_MACHINE, u"Software\\Prüfköpfe", probes), ERROR_SUCCESS);
  Key again;
  DWORD disposition = 0;
  // Both parts of the path differ in case, and the second also in its umlauts, yet no new key may
  // be made.
  ASSERT_EQ(Create(HKEY_LOCAL_MACHINE, u"SOFTWARE\\PRÜFKÖPFE", again, &disposition), ERROR_SUCCESS);
  EXPECT_EQ(disposition, static_cast<DWORD>(REG_OPENED_EXISTING_KEY));
  Key software;
  ASSERT_EQ(Open(HKEY_LOCAL_MACHINE, u"software", software), ERROR_SUCCESS);
  // Enumeration returns the spelling of the first create, not that of the later one.
  EXPECT_EQ(SubKeyNames(software), Names{u"Prüfköpfe"});

  ASSERT_EQ(SetDword(probes, u"Gain", 1), ERROR_SUCCESS);
  ASSERT_EQ(SetDword(again, u"GAIN", 2), ERROR_SUCCESS);
  EXPECT_EQ(QueryDword(probes, u"gain"), 2u);
  EXPECT_EQ(ValueNames(probes), Names{u"Gain"}) << "a replaced value keeps its first name";
  EXPECT_EQ(RegDeleteValue(probes, u"gAIN"), ERROR_SUCCESS);
  EXPECT_EQ(ValueNames(probes), Names{});

  // Folding is that of _wcsicmp: ASCII and Latin-1, nothing beyond.
  struct Case {
    // Each pair is compared three ways: by _wcsicmp, as key names and as value names, and all
    // three must agree. The pair U+00FF and U+0178 is expected to match although the second lies
    // outside Latin-1.
    std::u16string created, looked;
    bool same;
  } cases[] = {
      {u"Gate A", u"gATE a", true},   {u"Ürün Öl", u"üRÜN öL", true},
      {u"\u00FF", u"\u0178", true},                                   // ÿ and Ÿ
      {u"\u00DE", u"\u00FE", true},                                   // Þ and þ
      {u"\u00D7", u"\u00F7", false},                                  // × and ÷ are not letters
      {u"Straße", u"STRASSE", false}, {u"\u03A3", u"\u03C3", false},  // Greek is beyond Latin-1
      {u"Gate A", u"Gate  A", false},
  };
  for (const Case& c : cases) {
    std::string label = platform::ToUtf8(c.created) + " / " + platform::ToUtf8(c.looked);
    EXPECT_EQ(_wcsicmp(c.created.c_str(), c.looked.c_str()) == 0, c.same) << label;
    Key created, looked;
    ASSERT_EQ(Create(software, c.created.c_str(), created), ERROR_SUCCESS) << label;
    EXPECT_EQ(Open(software, c.looked.c_str(), looked),
              c.same ? ERROR_SUCCESS : ERROR_FILE_NOT_FOUND)
        << label;
    ASSERT_EQ(SetDword(created, c.created.c_str(), 5), ERROR_SUCCESS);
    LONG error = ERROR_SUCCESS;
    QueryDword(created, c.looked.c_str(), &error);
    EXPECT_EQ(error, c.same ? ERROR_SUCCESS : ERROR_FILE_NOT_FOUND) << label;
    // Removes the key before the next pair. "Gate A" occurs twice, and its second round should not
    // meet the key and value of the first.
    ASSERT_EQ(RegDeleteKey(software, c.created.c_str()), ERROR_SUCCESS) << label;
  }
}

TEST_F(RegistryTest, EveryKindRoundTripsByteExact) {
  // A high surrogate without its partner is not valid UTF-16, and a literal cannot spell it, so it
  // is pushed as a number. Used as both name and data, it must come back unchanged.
  std::u16string loneSurrogate = u"x";
  loneSurrogate.push_back(0xD800);
  // The data need not fit its kind. "Odd" is a text of three bytes, one and a half units, and
  // "Unterminated" must not gain a terminator. "Multi" passes a view of length 7, counting the
  // NULs inside, because a plain literal would stop at the first one.
  struct Case {
    std::u16string name;
    DWORD type;
    Bytes data;
  } cases[] = {
      {u"Text", REG_SZ, Utf16(u"\\Storage Card\\App\\UT")},
      {u"Unterminated", REG_SZ, Utf16(u"as passed", false)},
      {u"Odd", REG_SZ, {0x41, 0x00, 0x42}},
      {u"Expand", REG_EXPAND_SZ, Utf16(u"%SYSROOT%\\Setups")},
      {u"Multi", REG_MULTI_SZ, Utf16(std::u16string_view(u"UT\0PA\0\0", 7), false)},
      {u"Binary", REG_BINARY, {0x00, 0xFF, 0x00, 0x80, 0x7F}},
      {u"Empty", REG_BINARY, {}},
      {u"Dword", REG_DWORD, {0x0A, 0x00, 0x00, 0x80}},
      {u"None", REG_NONE, {1, 2, 3}},
      {u"Quad", 11, {1, 2, 3, 4, 5, 6, 7, 8}},
      {u"Smiley \U0001F600", REG_SZ, Utf16(u"\U0001F600 µs")},
      {loneSurrogate, REG_SZ, Utf16(loneSurrogate)},
      {u"", REG_SZ, Utf16(u"the default value")},
  };
  Key key;
  ASSERT_EQ(Create(HKEY_LOCAL_MACHINE, u"Kinds", key), ERROR_SUCCESS);
  // Everything is written before anything is read, so a value that overwrote another would be
  // noticed. The names must therefore differ by more than case.
  for (const Case& c : cases)
    ASSERT_EQ(SetBytes(key, c.name.c_str(), c.type, c.data), ERROR_SUCCESS);

  for (const Case& c : cases) {
    Bytes read;
    DWORD type = 0xFFFF;
    ASSERT_EQ(Query(key, c.name.c_str(), read, &type), ERROR_SUCCESS) << platform::ToUtf8(c.name);
    EXPECT_EQ(type, c.type) << platform::ToUtf8(c.name);
    EXPECT_EQ(read, c.data) << platform::ToUtf8(c.name);
  }
  // Enumeration gives the same names, kinds and bytes, in the order they were set.
  DWORD index = 0;
  for (const Case& c : cases) {
    WCHAR name[kNameBuffer];
    DWORD nameLength = kNameBuffer, type = 0xFFFF;
    // Large enough for the longest data in the table, the path in "Text": 20 characters and a
    // terminator, 42 bytes. A longer case needs a larger buffer.
    BYTE data[64];
    DWORD size = sizeof data;
    ASSERT_EQ(RegEnumValue(key, index++, name, &nameLength, nullptr, &type, data, &size),
              ERROR_SUCCESS);
    // Built from the returned length, so the check does not depend on a terminator.
    EXPECT_EQ(std::u16string(name, nameLength), c.name);
    EXPECT_EQ(type, c.type);
    EXPECT_EQ(Bytes(data, data + size), c.data) << platform::ToUtf8(c.name);
  }
}

TEST_F(RegistryTest, QueryGivesTheSizeAndMoreDataWhenTheBufferIsShort) {
  Key key;
  ASSERT_EQ(Create(HKEY_LOCAL_MACHINE, u"Sizes", key), ERROR_SUCCESS);
  ASSERT_EQ(SetText(key, u"Name", u"Gate A"), ERROR_SUCCESS);  // 14 bytes with the terminator

  DWORD type = 0, size = 0;
  // With a null buffer the call only reports the size and succeeds, unlike capacity 0 with a real
  // buffer below.
  EXPECT_EQ(RegQueryValueEx(key, u"Name", nullptr, &type, nullptr, &size), ERROR_SUCCESS);
  EXPECT_EQ(size, 14u);
  EXPECT_EQ(type, static_cast<DWORD>(REG_SZ));

  BYTE buffer[32];
  // The value needs 14 bytes: 13 is one short, 14 fits exactly.
  struct Case {
    DWORD capacity;
    LONG error;
  } cases[] = {
      {0, ERROR_MORE_DATA}, {13, ERROR_MORE_DATA}, {14, ERROR_SUCCESS}, {32, ERROR_SUCCESS}};
  for (const Case& c : cases) {
    // The size goes in as the capacity and comes out as the size needed, so each round has to set
    // it again.
    size = c.capacity;
    type = 0;
    EXPECT_EQ(RegQueryValueEx(key, u"Name", nullptr, &type, buffer, &size), c.error) << c.capacity;
    EXPECT_EQ(size, 14u) << "the size needed, or read";
    EXPECT_EQ(type, static_cast<DWORD>(REG_SZ));
  }
  EXPECT_EQ(Bytes(buffer, buffer + 14), Utf16(u"Gate A"));

  // With neither buffer nor size the call still answers whether the value exists and of which type
  // it is.
  EXPECT_EQ(RegQueryValueEx(key, u"Name", nullptr, &type, nullptr, nullptr), ERROR_SUCCESS);
  // A buffer without a size is refused, as nothing says how much it can hold.
  EXPECT_EQ(RegQueryValueEx(key, u"Name", nullptr, &type, buffer, nullptr),
            ERROR_INVALID_PARAMETER);
  EXPECT_EQ(RegQueryValueEx(key, u"Missing", nullptr, &type, nullptr, &size), ERROR_FILE_NOT_FOUND);
}

TEST_F(RegistryTest, NullAndEmptyNamesAreTheDefaultValue) {
  Key key;
  ASSERT_EQ(Create(HKEY_LOCAL_MACHINE, u"Default", key), ERROR_SUCCESS);
  ASSERT_EQ(SetText(key, nullptr, u"first"), ERROR_SUCCESS);
  ASSERT_EQ(SetText(key, u"", u"second"), ERROR_SUCCESS);
  Bytes read;
  ASSERT_EQ(Query(key, nullptr, read), ERROR_SUCCESS);
  EXPECT_EQ(read, Utf16(u"second"));
  // The two writes, one with a null name and one with an empty name, made a single value, which
  // enumerates under the empty name.
  EXPECT_EQ(ValueNames(key), Names{u""});
  EXPECT_EQ(RegDeleteValue(key, nullptr), ERROR_SUCCESS);
  // The delete by null name already removed the value, so the empty name finds nothing.
  EXPECT_EQ(RegDeleteValue(key, u""), ERROR_FILE_NOT_FOUND);
}

TEST_F(RegistryTest, EnumerationFollowsCreationOrder) {
  Key parent;
  ASSERT_EQ(Create(HKEY_LOCAL_MACHINE, u"Order", parent), ERROR_SUCCESS);
  // The names are in no alphabetical order, so a sorted enumeration would fail the next check.
  for (const char16_t* name : {u"Zeta", u"alpha", u"Mid", u"beta"}) {
    Key child;
    ASSERT_EQ(Create(parent, name, child), ERROR_SUCCESS);
  }
  EXPECT_EQ(SubKeyNames(parent), (Names{u"Zeta", u"alpha", u"Mid", u"beta"}));
  ASSERT_EQ(RegDeleteKey(parent, u"ALPHA"), ERROR_SUCCESS);
  Key recreated;
  ASSERT_EQ(Create(parent, u"Alpha", recreated), ERROR_SUCCESS);
  // Deleting a key gives up its place: made again, it comes last and carries its new spelling.
  EXPECT_EQ(SubKeyNames(parent), (Names{u"Zeta", u"Mid", u"beta", u"Alpha"}));

  for (const char16_t* name : {u"z", u"a", u"m"})
    ASSERT_EQ(SetDword(parent, name, 1), ERROR_SUCCESS);
  ASSERT_EQ(SetDword(parent, u"A", 2), ERROR_SUCCESS);
  EXPECT_EQ(ValueNames(parent), (Names{u"z", u"a", u"m"})) << "a replaced value keeps its place";
  ASSERT_EQ(RegDeleteValue(parent, u"z"), ERROR_SUCCESS);
  ASSERT_EQ(SetDword(parent, u"z", 3), ERROR_SUCCESS);
  // The same holds for values: "z" moves from first to last because it was deleted, whereas "a"
  // was only replaced and stayed.
  EXPECT_EQ(ValueNames(parent), (Names{u"a", u"m", u"z"}));

  WCHAR name[kNameBuffer];
  DWORD length = kNameBuffer;
  // There are four subkeys, so index 4 is the first one past the end.
  EXPECT_EQ(RegEnumKeyEx(parent, 4, name, &length, nullptr, nullptr, nullptr, nullptr),
            ERROR_NO_MORE_ITEMS);
  length = kNameBuffer;
  EXPECT_EQ(RegEnumValue(parent, 3, name, &length, nullptr, nullptr, nullptr, nullptr),
            ERROR_NO_MORE_ITEMS);
  length = kNameBuffer;
  // The largest index must also end the enumeration; read as a signed number it would be -1.
  EXPECT_EQ(RegEnumKeyEx(parent, 0xFFFFFFFF, name, &length, nullptr, nullptr, nullptr, nullptr),
            ERROR_NO_MORE_ITEMS);
}

TEST_F(RegistryTest, EnumerationWithShortBuffers) {
  Key parent;
  ASSERT_EQ(Create(HKEY_LOCAL_MACHINE, u"Short", parent), ERROR_SUCCESS);
  Key child;
  ASSERT_EQ(Create(parent, u"Twelve chars", child), ERROR_SUCCESS);
  ASSERT_EQ(SetDword(parent, u"Value name", 0x01020304), ERROR_SUCCESS);

  WCHAR name[16];
  // The time and the class text start with something in them, so the zero checks below prove that
  // the call wrote to them.
  FILETIME written{1, 1};
  WCHAR keyClass[4] = u"abc";
  DWORD classLength = 4;
  // The name has 12 characters and needs room for 13 with its terminator. A length of 12 is too
  // short, and on success 12 comes back, without the terminator.
  DWORD length = 12;
  EXPECT_EQ(RegEnumKeyEx(parent, 0, name, &length, nullptr, nullptr, nullptr, nullptr),
            ERROR_MORE_DATA);
  length = 13;
  ASSERT_EQ(RegEnumKeyEx(parent, 0, name, &length, nullptr, keyClass, &classLength, &written),
            ERROR_SUCCESS);
  EXPECT_EQ(length, 12u);
  EXPECT_EQ(std::u16string(name), u"Twelve chars");
  EXPECT_EQ(classLength, 0u);
  EXPECT_EQ(keyClass[0], 0) << "keys carry no class";
  EXPECT_EQ(written.dwLowDateTime | written.dwHighDateTime, 0u);
  EXPECT_EQ(RegEnumKeyEx(parent, 0, nullptr, &length, nullptr, nullptr, nullptr, nullptr),
            ERROR_INVALID_PARAMETER);

  // Value names follow the same rule: 10 characters do not fit in 10, but do fit in 11.
  length = 10;
  EXPECT_EQ(RegEnumValue(parent, 0, name, &length, nullptr, nullptr, nullptr, nullptr),
            ERROR_MORE_DATA);
  length = 11;
  DWORD type = 0, size = 0;
  BYTE data[4];
  // A null data pointer with a size asks for the size only, while the name is returned as usual.
  ASSERT_EQ(RegEnumValue(parent, 0, name, &length, nullptr, &type, nullptr, &size), ERROR_SUCCESS);
  EXPECT_EQ(std::u16string(name, length), u"Value name");
  EXPECT_EQ(size, 4u);
  length = 11;
  // The name fits this time, so the two bytes of room for the data are what makes the call fail.
  size = 2;
  EXPECT_EQ(RegEnumValue(parent, 0, name, &length, nullptr, &type, data, &size), ERROR_MORE_DATA);
  EXPECT_EQ(size, 4u) << "the size needed";
  // Only the name length is set again: size still holds the 4 that the failed call returned, which
  // is just the room the data needs.
  length = 11;
  EXPECT_EQ(RegEnumValue(parent, 0, name, &length, nullptr, &type, data, &size), ERROR_SUCCESS);
  // The number 0x01020304 is stored low byte first.
  EXPECT_EQ(Bytes(data, data + 4), (Bytes{4, 3, 2, 1}));
  EXPECT_EQ(RegEnumValue(parent, 0, name, &length, nullptr, &type, data, nullptr),
            ERROR_INVALID_PARAMETER);
  EXPECT_EQ(RegEnumValue(parent, 0, name, nullptr, nullptr, &type, nullptr, nullptr),
            ERROR_INVALID_PARAMETER);
}

TEST_F(RegistryTest, QueryInfoKeyCountsAndMeasuresInUtf16Units) {
  Key key;
  ASSERT_EQ(Create(HKEY_LOCAL_MACHINE, u"Info", key), ERROR_SUCCESS);
  // Starting at 9 shows that the call writes a zero for an empty key and does not leave the
  // variables alone.
  DWORD subKeys = 9, maxSubKey = 9, maxClass = 9, values = 9, maxValueName = 9, maxValue = 9,
        security = 9;
  WCHAR keyClass[8] = u"junk";
  DWORD classLength = 8;
  FILETIME written{1, 1};
  // Captures by reference, so both calls fill the same variables. The second one passes the class
  // length the first left behind, which is 0, and must still succeed.
  auto info = [&] {
    return RegQueryInfoKey(key, keyClass, &classLength, nullptr, &subKeys, &maxSubKey, &maxClass,
                           &values, &maxValueName, &maxValue, &security, &written);
  };
  ASSERT_EQ(info(), ERROR_SUCCESS);
  EXPECT_EQ((std::vector<DWORD>{subKeys, maxSubKey, maxClass, values, maxValueName, maxValue,
                                security, classLength}),
            (std::vector<DWORD>{0, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(keyClass[0], 0);

  // Five characters outside the basic plane are ten UTF-16 units.
  for (const char16_t* name :
       {u"A", u"Prüfkopf", u"\U0001F600\U0001F600\U0001F600\U0001F600\U0001F600"}) {
    Key child;
    ASSERT_EQ(Create(key, name, child), ERROR_SUCCESS);
  }
  ASSERT_EQ(SetDword(key, u"x", 1), ERROR_SUCCESS);
  ASSERT_EQ(SetBytes(key, u"Längster Name", REG_BINARY, Bytes(30, 0xAB)), ERROR_SUCCESS);
  ASSERT_EQ(SetText(key, nullptr, u"default"), ERROR_SUCCESS);
  ASSERT_EQ(info(), ERROR_SUCCESS);
  EXPECT_EQ(subKeys, 3u);
  // Names are measured in UTF-16 units: the five emoji take two each, which makes 10 and beats the
  // 8 of "Prüfkopf".
  EXPECT_EQ(maxSubKey, 10u);
  EXPECT_EQ(values, 3u);
  EXPECT_EQ(maxValueName, 13u);
  // Data is measured in bytes: 30 against 16 for "default" with its terminator and 4 for the
  // number.
  EXPECT_EQ(maxValue, 30u);
  // A class buffer without its length is refused, whereas the next call shows that the other
  // results may be left out.
  EXPECT_EQ(RegQueryInfoKey(key, keyClass, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                            nullptr, nullptr, nullptr, nullptr),
            ERROR_INVALID_PARAMETER);
  EXPECT_EQ(RegQueryInfoKey(key, nullptr, nullptr, nullptr, &subKeys, nullptr, nullptr, nullptr,
                            nullptr, nullptr, nullptr, nullptr),
            ERROR_SUCCESS);
}

TEST_F(RegistryTest, DeleteKeyRemovesTheWholeSubtree) {
  // Creating Tree\A\A1 also makes Tree and Tree\A. TreeSibling starts with the same letters, so a
  // delete that matched paths by their beginning would take it along.
  for (const char16_t* path : {u"Tree\\A\\A1", u"Tree\\A\\A2", u"Tree\\B", u"TreeSibling"}) {
    Key key;
    ASSERT_EQ(Create(HKEY_LOCAL_MACHINE, path, key), ERROR_SUCCESS);
    ASSERT_EQ(SetDword(key, u"Depth", 1), ERROR_SUCCESS);
  }
  // The lower-case path must find the tree as it was created.
  ASSERT_EQ(RegDeleteKey(HKEY_LOCAL_MACHINE, u"tree"), ERROR_SUCCESS);
  for (const char16_t* path : {u"Tree", u"Tree\\A", u"Tree\\A\\A1", u"Tree\\B"}) {
    Key key;
    EXPECT_EQ(Open(HKEY_LOCAL_MACHINE, path, key), ERROR_FILE_NOT_FOUND) << platform::ToUtf8(path);
  }
  Key sibling;
  ASSERT_EQ(Open(HKEY_LOCAL_MACHINE, u"TreeSibling", sibling), ERROR_SUCCESS);
  EXPECT_EQ(QueryDword(sibling, u"Depth"), 1u);
  EXPECT_EQ(RegDeleteKey(HKEY_LOCAL_MACHINE, u"Tree"), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(RegDeleteKey(HKEY_LOCAL_MACHINE, u"Tree\\A"), ERROR_FILE_NOT_FOUND);

  // A key made again at the same place starts empty: nothing of the old subtree comes back.
  Key again;
  DWORD disposition = 0;
  ASSERT_EQ(Create(HKEY_LOCAL_MACHINE, u"Tree\\A\\A1", again, &disposition), ERROR_SUCCESS);
  EXPECT_EQ(disposition, static_cast<DWORD>(REG_CREATED_NEW_KEY));
  EXPECT_EQ(ValueNames(again), Names{});
  Key tree;
  ASSERT_EQ(Open(HKEY_LOCAL_MACHINE, u"Tree", tree), ERROR_SUCCESS);
  // Only the part of the tree that was made again is there; B has not returned.
  EXPECT_EQ(SubKeyNames(tree), Names{u"A"});

  // An empty path deletes the handle's own key; a root cannot be deleted.
  EXPECT_EQ(RegDeleteKey(sibling, u""), ERROR_SUCCESS);
  Key gone;
  EXPECT_EQ(Open(HKEY_LOCAL_MACHINE, u"TreeSibling", gone), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(RegDeleteKey(HKEY_LOCAL_MACHINE, u""), ERROR_ACCESS_DENIED);
  // For a delete a null path is an error, although open takes it to mean the key itself.
  EXPECT_EQ(RegDeleteKey(HKEY_LOCAL_MACHINE, nullptr), ERROR_INVALID_PARAMETER);
  EXPECT_EQ(SubKeyNames(HKEY_LOCAL_MACHINE), Names{u"Tree"});
}

// A handle whose key is deleted, here through its parent, stays a handle but answers
// ERROR_KEY_DELETED, not "not found" or "invalid handle".
TEST_F(RegistryTest, HandleToADeletedKey) {
  Key doomed;
  ASSERT_EQ(Create(HKEY_LOCAL_MACHINE, u"Doomed\\Inner", doomed), ERROR_SUCCESS);
  ASSERT_EQ(SetDword(doomed, u"v", 1), ERROR_SUCCESS);
  ASSERT_EQ(RegDeleteKey(HKEY_LOCAL_MACHINE, u"Doomed"), ERROR_SUCCESS);

  // Runs once after the delete and again after the path exists anew, with the same result expected
  // both times.
  auto expectDeleted = [&](const char* when) {
    WCHAR name[kNameBuffer];
    DWORD length = kNameBuffer, subKeys = 0;
    LONG error = ERROR_SUCCESS;
    QueryDword(doomed, u"v", &error);
    EXPECT_EQ(error, ERROR_KEY_DELETED) << when;
    // A value that never existed gives the same error, so the key's state is settled before the
    // value is looked up.
    EXPECT_EQ(QueryDword(doomed, u"missing", &error), 0u);
    EXPECT_EQ(error, ERROR_KEY_DELETED) << when;
    EXPECT_EQ(SetDword(doomed, u"v", 2), ERROR_KEY_DELETED) << when;
    EXPECT_EQ(RegDeleteValue(doomed, u"v"), ERROR_KEY_DELETED) << when;
    EXPECT_EQ(RegEnumKeyEx(doomed, 0, name, &length, nullptr, nullptr, nullptr, nullptr),
              ERROR_KEY_DELETED)
        << when;
    // Set again because the key enumeration above takes the same variable as its in and out
    // length.
    length = kNameBuffer;
    EXPECT_EQ(RegEnumValue(doomed, 0, name, &length, nullptr, nullptr, nullptr, nullptr),
              ERROR_KEY_DELETED)
        << when;
    EXPECT_EQ(RegQueryInfoKey(doomed, nullptr, nullptr, nullptr, &subKeys, nullptr, nullptr,
                              nullptr, nullptr, nullptr, nullptr, nullptr),
              ERROR_KEY_DELETED)
        << when;
    EXPECT_EQ(RegFlushKey(doomed), ERROR_KEY_DELETED) << when;
    Key child, opened, same;
    EXPECT_EQ(Create(doomed, u"Child", child), ERROR_KEY_DELETED) << when;
    EXPECT_EQ(Open(doomed, u"Child", opened), ERROR_KEY_DELETED) << when;
    EXPECT_EQ(Open(doomed, nullptr, same), ERROR_KEY_DELETED) << when;
    EXPECT_EQ(RegDeleteKey(doomed, u"Child"), ERROR_KEY_DELETED) << when;
    EXPECT_EQ(RegDeleteKey(doomed, u""), ERROR_KEY_DELETED) << when;
  };
  expectDeleted("after the delete");

  // The same path made again is another key: the old handle does not reach it.
  Key reborn;
  ASSERT_EQ(Create(HKEY_LOCAL_MACHINE, u"Doomed\\Inner", reborn), ERROR_SUCCESS);
  ASSERT_EQ(SetDword(reborn, u"v", 3), ERROR_SUCCESS);
  // The new key now has a value "v" at the same path, so a handle that found its key by path would
  // return 3 instead of an error.
  expectDeleted("after the key was made again");
  // Still 3, so the attempt to write 2 through the old handle did not reach the new key.
  EXPECT_EQ(QueryDword(reborn, u"v"), 3u);
  // Closing works even though the key is gone, so the handle can still be given back.
  EXPECT_EQ(RegCloseKey(doomed.release()), ERROR_SUCCESS);
}

TEST_F(RegistryTest, BadHandlesAreRefused) {
  // A live handle to an object that is not a registry key, to show that the calls check the kind
  // of object and not just whether the handle is open.
  auto other = std::make_shared<platform::KernelObject>();
  HANDLE otherHandle = platform::InsertHandle(other);
  ASSERT_NE(otherHandle, nullptr);
  Key closed;
  ASSERT_EQ(Create(HKEY_LOCAL_MACHINE, u"Closed", closed), ERROR_SUCCESS);
  HKEY closedKey = closed.release();
  ASSERT_EQ(RegCloseKey(closedKey), ERROR_SUCCESS);

  // Besides null, the invalid handle value and a random number, there are two near misses of a
  // root. One is 0x80000004 widened with its sign. The other has 0x80000002, the Win32 value of
  // HKEY_LOCAL_MACHINE, in its low 32 bits and one more bit above them, so cutting it to 32 bits
  // would wrongly accept it.
  const HKEY bad[] = {
      nullptr,
      static_cast<HKEY>(INVALID_HANDLE_VALUE),
      RawKey(0x12345678),
      RawKey(static_cast<uintptr_t>(static_cast<intptr_t>(static_cast<LONG>(0x80000004)))),
      RawKey(0x180000002ull),
      static_cast<HKEY>(otherHandle),
      closedKey};
  for (HKEY key : bad) {
    const uintptr_t label = reinterpret_cast<uintptr_t>(key);
    WCHAR name[kNameBuffer];
    DWORD length = kNameBuffer, count = 0;
    Key result;
    EXPECT_EQ(Open(key, u"Sub", result), ERROR_INVALID_HANDLE) << label;
    EXPECT_EQ(Create(key, u"Sub", result), ERROR_INVALID_HANDLE) << label;
    // Neither of the two refused calls may leave a handle in the result.
    EXPECT_EQ(result.get(), nullptr);
    LONG error = ERROR_SUCCESS;
    QueryDword(key, u"v", &error);
    EXPECT_EQ(error, ERROR_INVALID_HANDLE) << label;
    EXPECT_EQ(SetDword(key, u"v", 1), ERROR_INVALID_HANDLE) << label;
    EXPECT_EQ(RegDeleteValue(key, u"v"), ERROR_INVALID_HANDLE) << label;
    EXPECT_EQ(RegDeleteKey(key, u"Sub"), ERROR_INVALID_HANDLE) << label;
    EXPECT_EQ(RegEnumKeyEx(key, 0, name, &length, nullptr, nullptr, nullptr, nullptr),
              ERROR_INVALID_HANDLE)
        << label;
    EXPECT_EQ(RegEnumValue(key, 0, name, &length, nullptr, nullptr, nullptr, nullptr),
              ERROR_INVALID_HANDLE)
        << label;
    EXPECT_EQ(RegQueryInfoKey(key, nullptr, nullptr, nullptr, &count, nullptr, nullptr, nullptr,
                              nullptr, nullptr, nullptr, nullptr),
              ERROR_INVALID_HANDLE)
        << label;
    EXPECT_EQ(RegFlushKey(key), ERROR_INVALID_HANDLE) << label;
    EXPECT_EQ(RegCloseKey(key), ERROR_INVALID_HANDLE) << label;
  }
  EXPECT_EQ(platform::LookupHandle(otherHandle), other) << "RegCloseKey leaves other handles alone";
  // Succeeds only if the RegCloseKey in the loop did not already close this handle.
  EXPECT_TRUE(CloseHandle(otherHandle));
}

TEST_F(RegistryTest, RootsAreSeparateTreesAndTheir32BitFormNamesThemToo) {
  const HKEY roots[] = {HKEY_CLASSES_ROOT, HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE, HKEY_USERS};
  DWORD index = 0;
  for (HKEY root : roots) {
    Key key;
    // The same path goes into all four roots with a different number in each, so roots that shared
    // a tree would overwrite each other's value.
    ASSERT_EQ(Create(root, u"Same\\Path", key), ERROR_SUCCESS);
    ASSERT_EQ(SetDword(key, u"Root", index++), ERROR_SUCCESS);
  }
  index = 0;
  for (HKEY root : roots) {
    // A record with a 32-bit handle field gives the root back zero-extended.
    HKEY narrow = static_cast<HKEY>(platform::HandleFromKey(platform::HandleKey(root)));
    // The two forms differ as 64-bit numbers, for example 0xFFFFFFFF80000002 and 0x80000002, so
    // the opens below test that both are recognised as the same root.
    EXPECT_NE(narrow, root);
    Key key;
    ASSERT_EQ(Open(narrow, u"Same\\Path", key), ERROR_SUCCESS);
    EXPECT_EQ(QueryDword(key, u"Root"), index++);
    // Closing a root reports success but does not end its use: the flush through the same handle
    // must still work.
    EXPECT_EQ(RegCloseKey(root), ERROR_SUCCESS);
    EXPECT_EQ(RegFlushKey(root), ERROR_SUCCESS);
  }
}

TEST_F(RegistryTest, EachSystemRootHasItsOwnRegistry) {
  Key first;
  ASSERT_EQ(Create(HKEY_LOCAL_MACHINE, u"Roots", first), ERROR_SUCCESS);
  ASSERT_EQ(SetDword(first, u"Which", 1), ERROR_SUCCESS);
  {
    platform::TemporaryRoot second;
    // Declared after the second root and so destroyed before it, which closes the key while its
    // own registry is still the current one.
    Key other;
    EXPECT_EQ(Open(HKEY_LOCAL_MACHINE, u"Roots", other), ERROR_FILE_NOT_FOUND);
    LONG error = ERROR_SUCCESS;
    QueryDword(first, u"Which", &error);
    EXPECT_EQ(error, ERROR_INVALID_HANDLE) << "a key of another root's registry";
    ASSERT_EQ(Create(HKEY_LOCAL_MACHINE, u"Roots", other), ERROR_SUCCESS);
    ASSERT_EQ(SetDword(other, u"Which", 2), ERROR_SUCCESS);
  }
  // The other root stored 2 under the same path and name, so reading 1 shows that the two stayed
  // apart.
  EXPECT_EQ(QueryDword(first, u"Which"), 1u) << "back in the first root, its keys work again";
}

// The classes' change counter belongs to the current root: changes below HKEY_CLASSES_ROOT count,
// others do not, another root counts on its own, and back in the first root its count is read.
TEST_F(RegistryTest, TheClassesChangeStampIsTheCurrentRootsOwn) {
  // Taken as the starting point instead of assuming zero, since the later checks only compare
  // against it.
  const uint64_t start = platform::ClassesChangeStamp();
  Key plain;
  ASSERT_EQ(Create(HKEY_LOCAL_MACHINE, u"Plain", plain), ERROR_SUCCESS);
  EXPECT_EQ(platform::ClassesChangeStamp(), start) << "not below the classes";
  Key here;
  ASSERT_EQ(Create(HKEY_CLASSES_ROOT, u"Stamp.Test", here), ERROR_SUCCESS);
  const uint64_t counted = platform::ClassesChangeStamp();
  // Checks only that the count grew, as one create may count as more than one change.
  EXPECT_GT(counted, start);
  {
    platform::TemporaryRoot second;
    EXPECT_EQ(platform::ClassesChangeStamp(), 0u) << "a fresh root has seen no change";
    Key there;
    ASSERT_EQ(Create(HKEY_CLASSES_ROOT, u"Stamp.Test", there), ERROR_SUCCESS);
    EXPECT_GT(platform::ClassesChangeStamp(), 0u);
  }
  EXPECT_EQ(platform::ClassesChangeStamp(), counted) << "back in the first root, its own count";
}

TEST_F(RegistryTest, FlushKeepsEverything) {
  Key key;
  ASSERT_EQ(Create(HKEY_LOCAL_MACHINE, u"Flushed", key), ERROR_SUCCESS);
  ASSERT_EQ(SetDword(key, u"Value", 12), ERROR_SUCCESS);
  EXPECT_EQ(RegFlushKey(key), ERROR_SUCCESS);
  // A flush must also be accepted on the roots themselves, not only on an opened key.
  for (HKEY root : {HKEY_CLASSES_ROOT, HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE, HKEY_USERS}) {
    EXPECT_EQ(RegFlushKey(root), ERROR_SUCCESS);
  }
  EXPECT_EQ(QueryDword(key, u"Value"), 12u);
}

TEST_F(RegistryTest, ThreadsOfOneProcessShareTheRegistry) {
  constexpr int kThreads = 4;
  constexpr int kWrites = 40;
  Key key;
  ASSERT_EQ(Create(HKEY_LOCAL_MACHINE, u"Threads", key), ERROR_SUCCESS);
  // Each thread counts in its own element, so no lock is needed, and the main thread does the
  // checking once all have ended.
  int failures[kThreads] = {};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    // The thread number is copied because the loop variable changes while the threads run. The
    // array is shared by reference and outlives them, since they are joined below.
    threads.emplace_back([t, &failures] {
      for (int i = 0; i < kWrites; ++i) {
        // Names run from "T0.0" to "T3.39", so no two threads create the same key and every create
        // adds a subkey.
        std::u16string name = platform::FromUtf8("T" + std::to_string(t) + "." + std::to_string(i));
        Key own;
        if (Create(HKEY_LOCAL_MACHINE, (u"Threads\\" + name).c_str(), own) != ERROR_SUCCESS ||
            SetDword(own, u"i", static_cast<DWORD>(i)) != ERROR_SUCCESS ||
            QueryDword(own, u"i") != static_cast<DWORD>(i)) {
          ++failures[t];
        }
      }
    });
  }
  // All threads must have ended before their counts are read, or the reads would race with the
  // writes.
  for (std::thread& thread : threads) thread.join();
  for (int t = 0; t < kThreads; ++t) EXPECT_EQ(failures[t], 0) << "thread " << t;
  DWORD subKeys = 0;
  ASSERT_EQ(RegQueryInfoKey(key, nullptr, nullptr, nullptr, &subKeys, nullptr, nullptr, nullptr,
                            nullptr, nullptr, nullptr, nullptr),
            ERROR_SUCCESS);
  // 4 threads with 40 keys each make 160; a smaller count would mean that a create reported
  // success and was lost.
  EXPECT_EQ(subKeys, static_cast<DWORD>(kThreads * kWrites));
}

TEST_F(RegistryTest, TheDatabaseIsAWriteAheadLogFileInThePlatformState) {
  Key key;
  // Makes sure the database file exists before it is opened below.
  ASSERT_EQ(Create(HKEY_LOCAL_MACHINE, u"Logged", key), ERROR_SUCCESS);
  std::ifstream file(platform::PlatformStateDir() + "/registry.db", std::ios::binary);
  ASSERT_TRUE(file.good());
  // The first 20 bytes reach just far enough for the two version bytes at offsets 18 and 19.
  char header[20] = {};
  file.read(header, sizeof header);
  // The signature is 15 characters and a NUL, so both strings are built with the length 16;
  // otherwise the NUL would be dropped from the expected text.
  EXPECT_EQ(std::string(header, 16), std::string("SQLite format 3\0", 16));
  // Bytes 18 and 19 are the write and read format versions: 2 is the write-ahead log.
  EXPECT_EQ(header[18], 2);
  EXPECT_EQ(header[19], 2);
}

TEST_F(RegistryTest, AnUnusableDatabaseIsAnErrorNotACrash) {
  // Has to come before the first registry call of the test, so that the registry finds this file
  // when it opens its database. 4096 bytes of 'x' do not start with the SQLite signature.
  std::ofstream(platform::PlatformStateDir() + "/registry.db", std::ios::binary)
      << std::string(4096, 'x');
  Key key;
  EXPECT_EQ(Create(HKEY_LOCAL_MACHINE, u"Anything", key), ERROR_REGISTRY_CORRUPT);
  // The failed create must not hand out a handle.
  EXPECT_EQ(key.get(), nullptr);

  platform::SetSystemRoot("");
  EXPECT_EQ(Open(HKEY_LOCAL_MACHINE, u"Anything", key), ERROR_CANTOPEN);
  // Puts the fixture's root back as the current one before the fixture is torn down.
  platform::SetSystemRoot(root.path());
}
