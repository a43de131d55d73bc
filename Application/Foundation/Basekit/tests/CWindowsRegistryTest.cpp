#include <gtest/gtest.h>

#include <cstring>

#include "Application/Foundation/Basekit/CWindowsRegistry.h"
#include "Application/Foundation/Basekit/tests/BasekitTestSupport.h"
#include "Platform/Mfc/StringArray.h"

using namespace basekit_test;

namespace {

constexpr const char16_t* kKey = u"SOFTWARE\\KestrixNDT\\Tessivor";
constexpr const char16_t* kMissingKey = u"SOFTWARE\\KestrixNDT\\Tessivor\\Missing";

class CWindowsRegistryTest : public ::testing::Test {
 protected:
  platform::TemporaryRoot root;
  CWindowsRegistry registry;
};

std::u16string Repeat(size_t count) { return std::u16string(count, u'x'); }

}  // namespace

TEST_F(CWindowsRegistryTest, NumberReadsFallBackToTheDefaultAndStoreIt) {
  ASSERT_TRUE(Poke(kKey, u"Stored", REG_DWORD, "\x07\0\0\0", 4));
  ASSERT_TRUE(Poke(kKey, u"Binary4", REG_BINARY, "\x78\x56\x34\x12", 4));
  ASSERT_TRUE(Poke(kKey, u"Binary8", REG_BINARY, "\x01\x02\x03\x04\x05\x06\x07\x08", 8));
  struct Case {
    const char16_t* key;
    const char16_t* name;
    BOOL creation;
    DWORD expected;
    bool valueAfter;  // the value exists afterwards
    bool keyAfter;
  } cases[] = {
      {kKey, u"Stored", TRUE, 7, true, true},
      {kKey, u"Binary4", TRUE, 0x12345678, true, true},  // read as a number, whatever its kind
      {kKey, u"Binary8", TRUE, 99, true, true},           // too large: the default, left alone
      {kKey, u"Absent", FALSE, 99, false, true},
      {kKey, u"Absent", TRUE, 99, true, true},
      {kMissingKey, u"Absent", FALSE, 99, false, false},
      {kMissingKey, u"Absent", TRUE, 99, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Narrow(c.name) + (c.creation ? " with creation" : " without creation"));
    registry.EnableEntryCreation(c.creation);
    EXPECT_EQ(registry.Read(HKEY_LOCAL_MACHINE, c.key, c.name, DWORD{99}), c.expected);
    std::vector<BYTE> data;
    DWORD type = 0;
    EXPECT_EQ(Peek(c.key, c.name, data, &type), c.valueAfter);
    EXPECT_EQ(KeyExists(c.key), c.keyAfter);
    if (c.valueAfter && std::u16string(c.name) == u"Absent") {
      EXPECT_EQ(type, static_cast<DWORD>(REG_DWORD));
      EXPECT_EQ(data, (std::vector<BYTE>{99, 0, 0, 0})) << "the default was stored";
    }
  }
  std::vector<BYTE> data;
  ASSERT_TRUE(Peek(kKey, u"Binary8", data));
  EXPECT_EQ(data.size(), 8u) << "a value too large to read is not replaced";
}

TEST_F(CWindowsRegistryTest, TextReadsUpToTheirLengthLimit) {
  ASSERT_TRUE(PokeText(kKey, u"Longest", Repeat(255)));
  ASSERT_TRUE(PokeText(kKey, u"TooLong", Repeat(256)));
  ASSERT_TRUE(PokeText(kKey, u"Empty", u""));
  ASSERT_TRUE(Poke(kKey, u"Unterminated", REG_SZ, Utf16Bytes(Repeat(256)).data(), 512));
  struct Case {
    const char16_t* name;
    std::u16string expected;
  } cases[] = {
      {u"Longest", Repeat(255)},
      {u"TooLong", u"default"},
      {u"Empty", u""},
      {u"Unterminated", Repeat(256)},  // fills the buffer exactly; still ends where it should
      {u"Absent", u"default"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Narrow(c.name));
    EXPECT_EQ(std::u16string(registry.Read(HKEY_LOCAL_MACHINE, kKey, c.name, CString(u"default")).GetString()),
              c.expected);
  }
  std::vector<BYTE> data;
  DWORD type = 0;
  ASSERT_TRUE(Peek(kKey, u"Absent", data, &type));
  EXPECT_EQ(type, static_cast<DWORD>(REG_SZ));
  EXPECT_EQ(data, Utf16Bytes(std::u16string(u"default") + u'\0')) << "stored with its terminator";
  ASSERT_TRUE(Peek(kKey, u"TooLong", data));
  EXPECT_EQ(data.size(), 257u * 2) << "left as it is";
}

TEST_F(CWindowsRegistryTest, ByteReadsTakeTheCallersSize) {
  const BYTE fallback[4] = {1, 2, 3, 4};
  ASSERT_TRUE(Poke(kKey, u"Three", REG_BINARY, "\xAA\xBB\xCC", 3));
  ASSERT_TRUE(Poke(kKey, u"Five", REG_BINARY, "\xAA\xBB\xCC\xDD\xEE", 5));
  BYTE out[4];
  std::memset(out, 0, sizeof out);
  registry.Read(HKEY_LOCAL_MACHINE, kKey, u"Three", fallback, 4, out);
  EXPECT_EQ(std::vector<BYTE>(out, out + 4), (std::vector<BYTE>{0xAA, 0xBB, 0xCC, 0}));
  registry.Read(HKEY_LOCAL_MACHINE, kKey, u"Five", fallback, 4, out);
  EXPECT_EQ(std::vector<BYTE>(out, out + 4), (std::vector<BYTE>{1, 2, 3, 4}));
  std::memset(out, 0, sizeof out);
  registry.Read(HKEY_LOCAL_MACHINE, kKey, u"New", fallback, 4, out);
  EXPECT_EQ(std::vector<BYTE>(out, out + 4), (std::vector<BYTE>{1, 2, 3, 4}));
  std::vector<BYTE> data;
  DWORD type = 0;
  ASSERT_TRUE(Peek(kKey, u"New", data, &type));
  EXPECT_EQ(type, static_cast<DWORD>(REG_BINARY));
  EXPECT_EQ(data, (std::vector<BYTE>{1, 2, 3, 4}));
}

TEST_F(CWindowsRegistryTest, WritesStoreEachKindAndRespectTheCreationSwitch) {
  EXPECT_TRUE(registry.Write(HKEY_LOCAL_MACHINE, kKey, u"Number", DWORD{0xCAFE}));
  EXPECT_TRUE(registry.Write(HKEY_LOCAL_MACHINE, kKey, u"Text", CString(u"Storage Card")));
  const BYTE bytes[] = {9, 8, 7};
  EXPECT_TRUE(registry.Write(HKEY_LOCAL_MACHINE, kKey, u"Bytes", bytes, DWORD{3}));
  std::vector<BYTE> data;
  DWORD type = 0;
  ASSERT_TRUE(Peek(kKey, u"Number", data, &type));
  EXPECT_EQ(type, static_cast<DWORD>(REG_DWORD));
  EXPECT_EQ(data, (std::vector<BYTE>{0xFE, 0xCA, 0, 0}));
  ASSERT_TRUE(Peek(kKey, u"Text", data, &type));
  EXPECT_EQ(type, static_cast<DWORD>(REG_SZ));
  EXPECT_EQ(data, Utf16Bytes(std::u16string(u"Storage Card") + u'\0'));
  ASSERT_TRUE(Peek(kKey, u"Bytes", data, &type));
  EXPECT_EQ(type, static_cast<DWORD>(REG_BINARY));
  EXPECT_EQ(data, (std::vector<BYTE>{9, 8, 7}));

  registry.EnableEntryCreation(FALSE);
  registry.FlushOnWrite(true);
  EXPECT_FALSE(registry.Write(HKEY_LOCAL_MACHINE, kMissingKey, u"Number", DWORD{1}));
  EXPECT_FALSE(KeyExists(kMissingKey));
  EXPECT_TRUE(registry.Write(HKEY_LOCAL_MACHINE, kKey, u"Number", DWORD{2}));
  EXPECT_EQ(registry.Read(HKEY_LOCAL_MACHINE, kKey, u"Number", DWORD{0}), 2u);
}

TEST_F(CWindowsRegistryTest, ListKeyAppendsInEnumerationOrder) {
  for (const char16_t* name : {u"Zulu", u"Alpha", u"Mike"}) {
    ASSERT_TRUE(Poke((std::u16string(kKey) + u"\\" + name).c_str(), u"v", REG_DWORD, "\0\0\0\0", 4));
  }
  CStringArray names;
  names.Add(u"already there");
  EXPECT_TRUE(registry.ListKey(HKEY_LOCAL_MACHINE, kKey, names));
  ASSERT_EQ(names.GetSize(), 4);
  EXPECT_EQ(names[0], u"already there");
  EXPECT_EQ(names[1], u"Zulu") << "creation order, as the registry enumerates";
  EXPECT_EQ(names[3], u"Mike");

  CStringArray none;
  registry.EnableEntryCreation(FALSE);
  EXPECT_FALSE(registry.ListKey(HKEY_LOCAL_MACHINE, kMissingKey, none));
  EXPECT_FALSE(KeyExists(kMissingKey));
  registry.EnableEntryCreation(TRUE);
  EXPECT_TRUE(registry.ListKey(HKEY_LOCAL_MACHINE, kMissingKey, none));
  EXPECT_TRUE(KeyExists(kMissingKey));
  EXPECT_EQ(none.GetSize(), 0);
}

TEST_F(CWindowsRegistryTest, DeletionsAndExistence) {
  ASSERT_TRUE(Poke(kKey, u"Value", REG_DWORD, "\1\0\0\0", 4));
  EXPECT_TRUE(registry.KeyExist(HKEY_LOCAL_MACHINE, kKey));
  EXPECT_FALSE(registry.KeyExist(HKEY_LOCAL_MACHINE, kMissingKey));
  EXPECT_FALSE(KeyExists(kMissingKey)) << "asking does not create";

  EXPECT_TRUE(registry.DeleteEntry(HKEY_LOCAL_MACHINE, kMissingKey, u"Value")) << "nothing to delete";
  EXPECT_FALSE(KeyExists(kMissingKey));
  EXPECT_FALSE(registry.DeleteEntry(HKEY_LOCAL_MACHINE, kKey, u"Absent"));
  registry.FlushOnWrite(true);
  EXPECT_TRUE(registry.DeleteEntry(HKEY_LOCAL_MACHINE, kKey, u"Value"));
  std::vector<BYTE> data;
  EXPECT_FALSE(Peek(kKey, u"Value", data));

  ASSERT_TRUE(Poke(kMissingKey, u"Value", REG_DWORD, "\1\0\0\0", 4));
  EXPECT_TRUE(registry.DeleteKey(HKEY_LOCAL_MACHINE, u"SOFTWARE\\KestrixNDT"));
  EXPECT_FALSE(KeyExists(kMissingKey));
  EXPECT_FALSE(registry.DeleteKey(HKEY_LOCAL_MACHINE, u"SOFTWARE\\KestrixNDT"));
  EXPECT_TRUE(registry.Flush());
}

TEST(CWindowsRegistryWithoutRoot, FlushTriesEveryRootAndReportsTheFailure) {
  // Without a system root no registry can be opened: every read gives its default.
  std::string saved = platform::SystemRoot();
  platform::SetSystemRoot("");
  CWindowsRegistry registry;
  EXPECT_FALSE(registry.Flush());
  EXPECT_EQ(registry.Read(HKEY_LOCAL_MACHINE, kKey, u"v", DWORD{5}), 5u);
  platform::SetSystemRoot(saved);
}
