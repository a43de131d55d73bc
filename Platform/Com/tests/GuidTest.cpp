#include <gtest/gtest.h>

#include <unordered_map>
#include <unordered_set>

#include "Platform/Com.h"

DEFINE_GUID(IID_IProbe, 0x0A1B2C3D, 0x4E5F, 0x6071, 0x82, 0x93, 0xA4, 0xB5, 0xC6, 0xD7, 0xE8, 0xF9);
struct IProbe;
DECLARE_UUIDOF(IProbe, IID_IProbe);
struct IProbe : public IUnknown {
  STDMETHOD(get_Frequency)(DOUBLE* megahertz) = 0;
};

namespace {

constexpr GUID kSample = {0x12345678, 0x9ABC, 0xDEF0, {0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF}};

std::u16string Text(REFGUID guid) {
  OLECHAR buffer[39];
  EXPECT_EQ(StringFromGUID2(guid, buffer, 39), 39);
  return buffer;
}

}  // namespace

TEST(GuidTest, TextFormIsBracedUpperCaseAndRoundTrips) {
  EXPECT_EQ(Text(kSample), u"{12345678-9ABC-DEF0-0123-456789ABCDEF}");
  EXPECT_EQ(Text(IID_IUnknown), u"{00000000-0000-0000-C000-000000000046}");
  EXPECT_EQ(Text(IID_IClassFactory), u"{00000001-0000-0000-C000-000000000046}");

  CLSID parsed{};
  EXPECT_EQ(CLSIDFromString(u"{12345678-9abc-def0-0123-456789abcdef}", &parsed), S_OK);
  EXPECT_TRUE(IsEqualCLSID(parsed, kSample));
  IID iid{};
  EXPECT_EQ(IIDFromString(Text(IID_IProbe).c_str(), &iid), S_OK);
  EXPECT_TRUE(IsEqualIID(iid, IID_IProbe));

  LPOLESTR allocated = nullptr;
  ASSERT_EQ(StringFromCLSID(kSample, &allocated), S_OK);
  EXPECT_EQ(std::u16string(allocated), Text(kSample));
  CoTaskMemFree(allocated);
}

TEST(GuidTest, BufferTooSmallWritesNothing) {
  OLECHAR buffer[38] = {u'x'};
  EXPECT_EQ(StringFromGUID2(kSample, buffer, 38), 0);
  EXPECT_EQ(buffer[0], u'x');
  EXPECT_EQ(StringFromGUID2(kSample, nullptr, 39), 0);
}

TEST(GuidTest, MalformedTextIsRefused) {
  const char16_t* cases[] = {
      u"",
      u"{12345678-9ABC-DEF0-0123-456789ABCDEF",    // no closing brace
      u"{12345678-9ABC-DEF0-0123-456789ABCDEF}x",  // trailing text
      u"{12345678-9ABC-DEF0-0123-456789ABCDEG}",   // not hex
      u"{12345678-9ABC-DEF0+0123-456789ABCDEF}",   // wrong separator
      u"{1234567-89ABC-DEF0-0123-456789ABCDEF}",   // misplaced separator
      u"{12345678-9ABC-DEF0-0123-456789ABCDE}",    // short
  };
  for (const char16_t* text : cases) {
    GUID guid = kSample;
    EXPECT_EQ(IIDFromString(text, &guid), E_INVALIDARG) << platform::ToUtf8(text);
    EXPECT_TRUE(IsEqualGUID(guid, kSample)) << "left alone on failure";
    if (text[0] == u'{') {
      EXPECT_EQ(CLSIDFromString(text, &guid), CO_E_CLASSSTRING) << platform::ToUtf8(text);
    }
  }
  GUID untouched = kSample;
  EXPECT_FALSE(platform::TryParseBracedGuid(nullptr, untouched));
}

TEST(GuidTest, NullTextGivesTheNullGuidAndUnknownProgIdsAreRefused) {
  CLSID clsid = kSample;
  EXPECT_EQ(CLSIDFromString(nullptr, &clsid), S_OK);
  EXPECT_TRUE(IsEqualCLSID(clsid, CLSID_NULL));
  IID iid = kSample;
  EXPECT_EQ(IIDFromString(nullptr, &iid), S_OK);
  EXPECT_TRUE(IsEqualIID(iid, IID_NULL));
  EXPECT_EQ(CLSIDFromString(u"Tessivor.Counter", &clsid), CO_E_CLASSSTRING);
  EXPECT_EQ(CLSIDFromProgID(u"Tessivor.Counter", &clsid), CO_E_CLASSSTRING);
  EXPECT_EQ(CLSIDFromProgID(nullptr, &clsid), E_INVALIDARG);
  EXPECT_EQ(CLSIDFromString(u"{x}", nullptr), E_INVALIDARG);
}

TEST(GuidTest, CompileTimeTextMatchesTheFieldForm) {
  constexpr GUID fromText = platform::GuidFromText("12345678-9abc-DEF0-0123-456789abcdef");
  static_assert(fromText.Data1 == 0x12345678 && fromText.Data2 == 0x9ABC && fromText.Data3 == 0xDEF0);
  static_assert(fromText.Data4[0] == 0x01 && fromText.Data4[7] == 0xEF);
  EXPECT_TRUE(IsEqualGUID(fromText, kSample));
  EXPECT_TRUE(IsEqualGUID(platform::GuidFromText("{12345678-9ABC-DEF0-0123-456789ABCDEF}"), kSample));
}

TEST(GuidTest, UuidOfNamesTheDeclaredIdentifier) {
  EXPECT_TRUE(IsEqualIID(__uuidof(IUnknown), IID_IUnknown));
  EXPECT_TRUE(IsEqualIID(__uuidof(IClassFactory), IID_IClassFactory));
  EXPECT_TRUE(IsEqualIID(__uuidof(IProbe), IID_IProbe));
  EXPECT_EQ(&__uuidof(IProbe), &platform::UuidOf<IProbe>());

  IProbe* probe = nullptr;
  auto check = [](REFIID iid, void** out) { return IsEqualIID(iid, IID_IProbe) && out != nullptr; };
  EXPECT_TRUE(check(IID_PPV_ARGS(&probe)));
}

TEST(GuidTest, HashesForUnorderedContainers) {
  std::unordered_map<GUID, int> byGuid;
  byGuid[IID_IUnknown] = 1;
  byGuid[IID_IClassFactory] = 2;
  byGuid[kSample] = 3;
  EXPECT_EQ(byGuid.at(IID_IClassFactory), 2);
  EXPECT_EQ(byGuid.count(IID_IProbe), 0u);

  // GUIDs that differ in one byte of Data4 only still spread.
  std::unordered_set<size_t> hashes;
  GUID g = kSample;
  for (int i = 0; i < 256; ++i) {
    g.Data4[7] = static_cast<BYTE>(i);
    hashes.insert(platform::GuidHash()(g));
  }
  EXPECT_EQ(hashes.size(), 256u);
}

TEST(GuidTest, TaskMemory) {
  void* block = CoTaskMemAlloc(0);
  EXPECT_NE(block, nullptr);
  block = CoTaskMemRealloc(block, 64);
  ASSERT_NE(block, nullptr);
  static_cast<char*>(block)[63] = 1;
  EXPECT_EQ(CoTaskMemRealloc(block, 0), nullptr);  // frees
  block = CoTaskMemRealloc(nullptr, 8);
  EXPECT_NE(block, nullptr);
  CoTaskMemFree(block);
  CoTaskMemFree(nullptr);
}
