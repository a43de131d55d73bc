#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <memory>
#include <vector>

#include "Platform/Com.h"

namespace {

// The bytes of a BSTR from its length prefix through the terminator.
std::vector<unsigned char> BytesOf(BSTR text) {
  const unsigned char* start = reinterpret_cast<const unsigned char*>(text) - 4;
  return std::vector<unsigned char>(start, start + 4 + SysStringByteLen(text) + 2);
}

struct BstrDeleter {
  void operator()(OLECHAR* text) const { SysFreeString(text); }
};

}  // namespace

TEST(BstrTest, LayoutIsByteCountThenCharactersThenTerminator) {
  BSTR text = SysAllocString(u"Ab");
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(BytesOf(text), (std::vector<unsigned char>{4, 0, 0, 0, 'A', 0, 'b', 0, 0, 0}));
  SysFreeString(text);

  BSTR bytes = SysAllocStringByteLen("xyz", 3);
  ASSERT_NE(bytes, nullptr);
  EXPECT_EQ(BytesOf(bytes), (std::vector<unsigned char>{3, 0, 0, 0, 'x', 'y', 'z', 0, 0}));
  EXPECT_EQ(SysStringByteLen(bytes), 3u);
  EXPECT_EQ(SysStringLen(bytes), 1u);
  EXPECT_EQ(wcslen(bytes), 2u) << "an odd byte count is still terminated as text";
  SysFreeString(bytes);
}

TEST(BstrTest, LengthsOfNullEmptyAndEmbeddedZeros) {
  struct Case {
    const char* name;
    BSTR text;
    UINT length;
  } cases[] = {
      {"null", nullptr, 0},
      {"empty", SysAllocString(u""), 0},
      {"text", SysAllocString(u"Gate A"), 6},
      {"embedded zero", SysAllocStringLen(u"a\0b\0c", 5), 5},
      {"zeroed", SysAllocStringLen(nullptr, 3), 3},
      {"null source", SysAllocString(nullptr), 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SysStringLen(c.text), c.length) << c.name;
    EXPECT_EQ(SysStringByteLen(c.text), c.length * 2) << c.name;
    if (c.text) {
      EXPECT_EQ(c.text[c.length], 0) << c.name;
    }
    SysFreeString(c.text);
  }
  EXPECT_EQ(cases[0].text, nullptr);
  EXPECT_EQ(cases[5].text, nullptr);

  std::unique_ptr<OLECHAR, BstrDeleter> zeros(SysAllocStringLen(nullptr, 3));
  EXPECT_EQ(std::memcmp(zeros.get(), u"\0\0\0", 6), 0);
  std::unique_ptr<OLECHAR, BstrDeleter> embedded(SysAllocStringLen(u"a\0b", 3));
  EXPECT_EQ(embedded.get()[2], u'b');
}

TEST(BstrTest, ImpossibleLengthsAreRefused) {
  EXPECT_EQ(SysAllocStringLen(nullptr, UINT_MAX), nullptr);
  EXPECT_EQ(SysAllocStringLen(nullptr, 0x80000000u), nullptr);
  EXPECT_EQ(SysAllocStringByteLen(nullptr, UINT_MAX), nullptr);
  BSTR kept = SysAllocString(u"kept");
  EXPECT_FALSE(SysReAllocStringLen(&kept, nullptr, UINT_MAX));
  EXPECT_EQ(std::u16string(kept), u"kept");
  SysFreeString(kept);
}

TEST(BstrTest, ReallocationReplacesAndMayReadFromItself) {
  BSTR text = SysAllocString(u"Probe 45 deg");
  ASSERT_TRUE(SysReAllocString(&text, text + 6));  // the source lies inside the old string
  EXPECT_EQ(std::u16string(text), u"45 deg");
  ASSERT_TRUE(SysReAllocStringLen(&text, u"abcdef", 3));
  EXPECT_EQ(SysStringLen(text), 3u);
  EXPECT_EQ(std::u16string(text), u"abc");
  ASSERT_TRUE(SysReAllocStringLen(&text, nullptr, 5));  // keeps the start, zeroes the rest
  EXPECT_EQ(SysStringLen(text), 5u);
  EXPECT_EQ(std::memcmp(text, u"abc\0\0", 10), 0);
  ASSERT_TRUE(SysReAllocString(&text, nullptr));
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(SysStringLen(text), 0u);
  SysFreeString(text);

  BSTR fromNull = nullptr;
  ASSERT_TRUE(SysReAllocString(&fromNull, u"new"));
  EXPECT_EQ(std::u16string(fromNull), u"new");
  SysFreeString(fromNull);
  EXPECT_FALSE(SysReAllocString(nullptr, u"x"));
  SysFreeString(nullptr);
}
