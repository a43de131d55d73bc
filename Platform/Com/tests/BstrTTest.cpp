#include <gtest/gtest.h>

#include "Platform/Com.h"

TEST(BstrTTest, OwnsComparesAndConverts) {
  _bstr_t empty;
  _bstr_t blank(u"");
  EXPECT_TRUE(!empty);
  EXPECT_FALSE(!blank);
  EXPECT_TRUE(empty == blank) << "null and empty compare equal";
  EXPECT_EQ(empty.length(), 0u);

  _bstr_t probe(
      "Pr\xFC"
      "fkopf");  // Latin-1 in, UTF-16 inside
  EXPECT_TRUE(probe == u"Prüfkopf");
  EXPECT_TRUE(probe ==
              "Pr\xFC"
              "fkopf");
  EXPECT_EQ(std::string(static_cast<const char*>(probe)),
            "Pr\xFC"
            "fkopf");
  EXPECT_EQ(probe.length(), 8u);

  _bstr_t copy = probe;
  EXPECT_NE(static_cast<const WCHAR*>(copy), static_cast<const WCHAR*>(probe)) << "each owns its own string";
  copy += _bstr_t(u" 5MHz");
  EXPECT_TRUE(copy == u"Prüfkopf 5MHz");
  EXPECT_TRUE(probe < copy);
  EXPECT_TRUE(_bstr_t(u"a") + u"b" == u"ab");

  BSTR raw = copy.copy();
  EXPECT_EQ(std::u16string(raw), u"Prüfkopf 5MHz");
  SysFreeString(raw);
  EXPECT_EQ(copy.copy(false), copy.GetBSTR());

  // Embedded zeros count in comparisons.
  _bstr_t withZero(SysAllocStringLen(u"a\0b", 3), false);
  _bstr_t shortened(SysAllocStringLen(u"a\0c", 3), false);
  EXPECT_EQ(withZero.length(), 3u);
  EXPECT_FALSE(withZero == shortened);
  EXPECT_FALSE(withZero == u"a");

  BSTR detached = probe.Detach();
  EXPECT_TRUE(!probe);
  probe.Attach(detached);
  EXPECT_TRUE(probe == u"Prüfkopf");
  BSTR* out = probe.GetAddress();
  EXPECT_EQ(*out, nullptr);
  *out = SysAllocString(u"filled");
  EXPECT_TRUE(probe == u"filled");
}
