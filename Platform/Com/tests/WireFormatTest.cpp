// The forms of values and frames between programs, against bytes written out by hand.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Platform/Com/SafeArray.h"
#include "Platform/Com/WireFormat.h"

namespace {

using platform::com::FrameHeader;
using platform::com::WireReader;
using platform::com::WireWriter;
using Bytes = std::vector<uint8_t>;

// References that never come: every value here is plain.
class NoReferences final : public platform::com::ReferenceWire {
 public:
  HRESULT WriteReference(WireWriter&, IUnknown*, REFIID) override { return E_UNEXPECTED; }
  HRESULT ReadReference(WireReader& in, REFIID, void** object) override {
    *object = nullptr;
    uint8_t tag = 0;
    return in.U8(tag) && tag == 0 ? S_OK : RPC_E_INVALID_DATA;
  }
};

Bytes Written(const VARIANT& value) {
  NoReferences references;
  WireWriter out;
  EXPECT_EQ(platform::com::WriteVariant(out, value, references), S_OK);
  return out.bytes();
}

TEST(WireFormatTest, ValuesHaveTheirDocumentedForms) {
  VARIANT number;
  VariantInit(&number);
  V_VT(&number) = VT_I4;
  V_I4(&number) = 0x01020304;
  EXPECT_EQ(Written(number), (Bytes{0x03, 0x00, 0x04, 0x03, 0x02, 0x01}));

  VARIANT text;
  VariantInit(&text);
  V_VT(&text) = VT_BSTR;
  V_BSTR(&text) = SysAllocString(u"Hi");
  EXPECT_EQ(Written(text), (Bytes{0x08, 0x00, 0x02, 0x00, 0x00, 0x00, 'H', 0x00, 'i', 0x00}));
  VariantClear(&text);
  V_VT(&text) = VT_BSTR;
  V_BSTR(&text) = nullptr;
  EXPECT_EQ(Written(text), (Bytes{0x08, 0x00, 0xFF, 0xFF, 0xFF, 0xFF})) << "a null string stays null";

  VARIANT null;
  VariantInit(&null);
  V_VT(&null) = VT_NULL;
  EXPECT_EQ(Written(null), (Bytes{0x01, 0x00}));

  VARIANT flag;
  VariantInit(&flag);
  V_VT(&flag) = VT_BOOL;
  V_BOOL(&flag) = VARIANT_TRUE;
  EXPECT_EQ(Written(flag), (Bytes{0x0B, 0x00, 0xFF, 0xFF}));

  VARIANT array;
  VariantInit(&array);
  V_VT(&array) = VT_ARRAY | VT_I2;
  V_ARRAY(&array) = SafeArrayCreateVector(VT_I2, 1, 2);
  SHORT values[] = {5, -1};
  for (LONG i = 1; i <= 2; ++i) SafeArrayPutElement(V_ARRAY(&array), &i, &values[i - 1]);
  EXPECT_EQ(Written(array), (Bytes{0x02, 0x20,                          // VT_ARRAY | VT_I2
                                   0x01,                                // present
                                   0x02, 0x00,                          // element type
                                   0x01, 0x00, 0x00, 0x00,              // lower bound
                                   0x02, 0x00, 0x00, 0x00,              // count
                                   0x05, 0x00, 0xFF, 0xFF}));           // the elements
  VariantClear(&array);

  VARIANT byReference;
  VariantInit(&byReference);
  LONG target = 0;
  V_VT(&byReference) = VT_BYREF | VT_I4;
  V_I4REF(&byReference) = &target;
  NoReferences references;
  WireWriter out;
  EXPECT_EQ(platform::com::WriteVariant(out, byReference, references), DISP_E_BADVARTYPE)
      << "a pointer into this program means nothing in another";

  // The header of every frame.
  FrameHeader header{0x11223344, 2, 0, 0, 0x0A0B0C0D};
  Bytes raw(sizeof header);
  std::memcpy(raw.data(), &header, sizeof header);
  EXPECT_EQ(raw, (Bytes{0x44, 0x33, 0x22, 0x11, 0x02, 0x00, 0x00, 0x00, 0x0D, 0x0C, 0x0B, 0x0A}));
}

TEST(WireFormatTest, BytesThatMakeNoValueAreRefused) {
  struct Case {
    const char* what;
    Bytes bytes;
  } cases[] = {
      {"nothing", {}},
      {"a cut number", {0x03, 0x00, 0x01, 0x02}},
      {"a text longer than the frame", {0x08, 0x00, 0x10, 0x00, 0x00, 0x00, 'a', 0x00}},
      {"an unknown type", {0x24, 0x00}},
      {"a reference into this program", {0x03, 0x40, 0, 0, 0, 0, 0, 0, 0, 0}},
      {"an array count beyond the frame", {0x03, 0x20, 0x01, 0x03, 0x00, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0x7F}},
      {"an array whose elements are not its type", {0x03, 0x20, 0x01, 0x02, 0x00, 0, 0, 0, 0, 0, 0, 0, 0}},
      {"an array marked neither present nor absent", {0x03, 0x20, 0x07}},
      {"an array of a type that does not travel", {0x09, 0x20, 0x01, 0x09, 0x00, 0, 0, 0, 0, 0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    NoReferences references;
    WireReader in(c.bytes.data(), c.bytes.size());
    VARIANT value;
    EXPECT_EQ(platform::com::ReadVariant(in, value, references), RPC_E_INVALID_DATA) << c.what;
    EXPECT_EQ(V_VT(&value), VT_EMPTY) << c.what;
  }

  // VARIANTs in arrays of VARIANTs, deeper than any caller nests them.
  Bytes deep;
  for (int i = 0; i < 20; ++i) deep.insert(deep.end(), {0x0C, 0x20, 0x01, 0x0C, 0x00, 0, 0, 0, 0, 1, 0, 0, 0});
  deep.insert(deep.end(), {0x00, 0x00});
  NoReferences references;
  WireReader in(deep.data(), deep.size());
  VARIANT value;
  EXPECT_EQ(platform::com::ReadVariant(in, value, references), RPC_E_INVALID_DATA);
}

}  // namespace
