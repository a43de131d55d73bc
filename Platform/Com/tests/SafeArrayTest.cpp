#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Platform/Com/tests/TestObjects.h"
#include "Platform/Com/tests/RefCount.h"

namespace {

// Destroys an array at the end of a test unless it was handed on.
struct ArrayHolder {
  SAFEARRAY* array;
  ~ArrayHolder() { EXPECT_EQ(SafeArrayDestroy(array), S_OK); }
};

}  // namespace

TEST(SafeArrayTest, DescriptorLayoutMatchesThePlatform) {
  ArrayHolder held{SafeArrayCreateVector(VT_I4, -2, 5)};
  ASSERT_NE(held.array, nullptr);
  unsigned char bytes[sizeof(SAFEARRAY)];
  std::memcpy(bytes, held.array, sizeof bytes);
  // cDims 1, fFeatures FADF_HAVEVARTYPE, cbElements 4, cLocks 0, then pvData at 16 and the bound
  // (5 elements from -2) at 24.
  const unsigned char head[] = {0x01, 0x00, 0x80, 0x00, 0x04, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};
  EXPECT_EQ(std::memcmp(bytes, head, sizeof head), 0);
  const unsigned char bound[] = {0x05, 0x00, 0x00, 0x00, 0xFE, 0xFF, 0xFF, 0xFF};
  EXPECT_EQ(std::memcmp(bytes + 24, bound, sizeof bound), 0);
  void* data;
  std::memcpy(&data, bytes + 16, sizeof data);
  EXPECT_EQ(data, held.array->pvData);
  // The element type lies in the four bytes before the descriptor.
  DWORD vt;
  std::memcpy(&vt, reinterpret_cast<const char*>(held.array) - 4, sizeof vt);
  EXPECT_EQ(vt, static_cast<DWORD>(VT_I4));
}

TEST(SafeArrayTest, CreationAndQueries) {
  struct Case {
    VARTYPE vt;
    UINT elementSize;
    USHORT features;
  } cases[] = {
      {VT_UI1, 1, FADF_HAVEVARTYPE},
      {VT_I2, 2, FADF_HAVEVARTYPE},
      {VT_BOOL, 2, FADF_HAVEVARTYPE},
      {VT_R4, 4, FADF_HAVEVARTYPE},
      {VT_R8, 8, FADF_HAVEVARTYPE},
      {VT_DATE, 8, FADF_HAVEVARTYPE},
      {VT_I8, 8, FADF_HAVEVARTYPE},
      {VT_BSTR, 8, FADF_BSTR | FADF_HAVEVARTYPE},
      {VT_VARIANT, 24, FADF_VARIANT | FADF_HAVEVARTYPE},
      {VT_UNKNOWN, 8, FADF_UNKNOWN | FADF_HAVEIID},
      {VT_DISPATCH, 8, FADF_DISPATCH | FADF_HAVEIID},
  };
  for (const Case& c : cases) {
    SAFEARRAYBOUND bound{3, 1};
    ArrayHolder held{SafeArrayCreate(c.vt, 1, &bound)};
    ASSERT_NE(held.array, nullptr) << c.vt;
    EXPECT_EQ(SafeArrayGetDim(held.array), 1u);
    EXPECT_EQ(SafeArrayGetElemsize(held.array), c.elementSize) << c.vt;
    EXPECT_EQ(held.array->fFeatures, c.features) << c.vt;
    VARTYPE vt = VT_EMPTY;
    EXPECT_EQ(SafeArrayGetVartype(held.array, &vt), S_OK);
    EXPECT_EQ(vt, c.vt);
    LONG lower = 0, upper = 0;
    EXPECT_EQ(SafeArrayGetLBound(held.array, 1, &lower), S_OK);
    EXPECT_EQ(SafeArrayGetUBound(held.array, 1, &upper), S_OK);
    EXPECT_EQ(lower, 1);
    EXPECT_EQ(upper, 3);
  }

  SAFEARRAYBOUND bound{2, 0};
  SAFEARRAYBOUND twoDims[2] = {{2, 0}, {2, 0}};
  EXPECT_EQ(SafeArrayCreate(VT_EMPTY, 1, &bound), nullptr);
  EXPECT_EQ(SafeArrayCreate(VT_NULL, 1, &bound), nullptr);
  EXPECT_EQ(SafeArrayCreate(VT_RECORD, 1, &bound), nullptr);
  EXPECT_EQ(SafeArrayCreate(VT_I4, 2, twoDims), nullptr) << "one dimension only";
  EXPECT_EQ(SafeArrayCreate(VT_I4, 0, &bound), nullptr);
  EXPECT_EQ(SafeArrayCreateVector(VT_VARIANT, 0, 0xFFFFFFFFu), nullptr) << "beyond 2 GiB";
  EXPECT_EQ(SafeArrayCreateVector(VT_I4, 0x7FFFFFFF, 2), nullptr) << "upper bound beyond LONG";

  ArrayHolder empty{SafeArrayCreateVector(VT_I4, 0, 0)};
  ASSERT_NE(empty.array, nullptr);
  LONG upper = 7;
  EXPECT_EQ(SafeArrayGetUBound(empty.array, 1, &upper), S_OK);
  EXPECT_EQ(upper, -1);
  EXPECT_EQ(SafeArrayGetDim(nullptr), 0u);
  EXPECT_EQ(SafeArrayDestroy(nullptr), S_OK);
}

TEST(SafeArrayTest, IndicesOutsideTheBoundsAreRefused) {
  ArrayHolder held{SafeArrayCreateVector(VT_I4, -1, 3)};  // indices -1, 0, 1
  LONG value = 9;
  struct Case {
    LONG index;
    HRESULT hr;
  } cases[] = {{-1, S_OK},
               {0, S_OK},
               {1, S_OK},
               {-2, DISP_E_BADINDEX},
               {2, DISP_E_BADINDEX},
               {INT32_MIN, DISP_E_BADINDEX},
               {INT32_MAX, DISP_E_BADINDEX}};
  for (const Case& c : cases) {
    LONG index = c.index;
    EXPECT_EQ(SafeArrayPutElement(held.array, &index, &value), c.hr) << c.index;
    LONG read = 0;
    EXPECT_EQ(SafeArrayGetElement(held.array, &index, &read), c.hr) << c.index;
    EXPECT_EQ(read, c.hr == S_OK ? 9 : 0) << c.index;
    void* element = nullptr;
    EXPECT_EQ(SafeArrayPtrOfIndex(held.array, &index, &element), c.hr) << c.index;
  }
  LONG bound = 0;
  EXPECT_EQ(SafeArrayGetLBound(held.array, 0, &bound), DISP_E_BADINDEX);
  EXPECT_EQ(SafeArrayGetUBound(held.array, 2, &bound), DISP_E_BADINDEX);
  LONG index = 0;
  EXPECT_EQ(SafeArrayGetElement(nullptr, &index, &bound), E_INVALIDARG);
  EXPECT_EQ(SafeArrayGetElement(held.array, nullptr, &bound), E_INVALIDARG);
  EXPECT_EQ(SafeArrayGetElement(held.array, &index, nullptr), E_INVALIDARG);
  EXPECT_EQ(SafeArrayPutElement(held.array, &index, nullptr), E_INVALIDARG);
}

TEST(SafeArrayTest, StringElementsAreCopiedBothWays) {
  ArrayHolder held{SafeArrayCreateVector(VT_BSTR, 0, 2)};
  BSTR mine = SysAllocStringLen(u"x\0y", 3);
  LONG index = 0;
  ASSERT_EQ(SafeArrayPutElement(held.array, &index, mine), S_OK);  // the string itself is passed
  SysFreeString(mine);                                             // the array holds its own copy

  BSTR read = nullptr;
  ASSERT_EQ(SafeArrayGetElement(held.array, &index, &read), S_OK);
  EXPECT_EQ(SysStringLen(read), 3u);
  EXPECT_EQ(std::memcmp(read, u"x\0y", 6), 0);
  BSTR again = nullptr;
  ASSERT_EQ(SafeArrayGetElement(held.array, &index, &again), S_OK);
  EXPECT_NE(read, again) << "each read is a copy";
  SysFreeString(read);
  SysFreeString(again);

  // Replacing frees the previous string; an untouched element reads as null.
  ASSERT_EQ(SafeArrayPutElement(held.array, &index, _bstr_t(u"second").GetBSTR()), S_OK);
  index = 1;
  ASSERT_EQ(SafeArrayGetElement(held.array, &index, &read), S_OK);
  EXPECT_EQ(read, nullptr);
}

TEST(SafeArrayTest, InterfaceAndVariantElementsHoldReferences) {
  IUnknown* counter = nullptr;
  ASSERT_EQ(platform::ComCreator<Counter>::CreateInstance(nullptr, IID_IUnknown,
                                                          reinterpret_cast<void**>(&counter)),
            S_OK);
  {
    ArrayHolder objects{SafeArrayCreateVector(VT_UNKNOWN, 0, 2)};
    LONG index = 0;
    ASSERT_EQ(SafeArrayPutElement(objects.array, &index, counter), S_OK);
    EXPECT_EQ(RefCount(counter), 2u);
    IUnknown* read = nullptr;
    ASSERT_EQ(SafeArrayGetElement(objects.array, &index, &read), S_OK);
    EXPECT_EQ(read, counter);
    EXPECT_EQ(RefCount(counter), 3u);
    read->Release();
    ASSERT_EQ(SafeArrayPutElement(objects.array, &index, counter), S_OK) << "same object again";
    EXPECT_EQ(RefCount(counter), 2u);

    ArrayHolder values{SafeArrayCreateVector(VT_VARIANT, 0, 1)};
    _variant_t holding(counter);
    ASSERT_EQ(SafeArrayPutElement(values.array, &index, &holding), S_OK);
    EXPECT_EQ(RefCount(counter), 4u);
    SAFEARRAY* copy = nullptr;
    ASSERT_EQ(SafeArrayCopy(values.array, &copy), S_OK);
    EXPECT_EQ(RefCount(counter), 5u);
    EXPECT_EQ(SafeArrayDestroy(copy), S_OK);
    EXPECT_EQ(RefCount(counter), 4u);
  }
  EXPECT_EQ(RefCount(counter), 1u) << "destroying the arrays released their references";
  counter->Release();
}

TEST(SafeArrayTest, AccessingDataLocksTheArray) {
  SAFEARRAY* array = SafeArrayCreateVector(VT_R8, 0, 4);
  double* data = nullptr;
  ASSERT_EQ(SafeArrayAccessData(array, reinterpret_cast<void**>(&data)), S_OK);
  for (int i = 0; i < 4; ++i) data[i] = i * 1.5;
  EXPECT_EQ(array->cLocks, 1u);
  EXPECT_EQ(SafeArrayDestroy(array), DISP_E_ARRAYISLOCKED);
  SAFEARRAYBOUND bigger{8, 0};
  EXPECT_EQ(SafeArrayRedim(array, &bigger), DISP_E_ARRAYISLOCKED);
  VARIANT holder;
  VariantInit(&holder);
  holder.vt = VT_ARRAY | VT_R8;
  holder.parray = array;
  EXPECT_EQ(VariantClear(&holder), DISP_E_ARRAYISLOCKED);
  EXPECT_EQ(holder.vt, VT_ARRAY | VT_R8) << "a failed clear keeps the value";
  ASSERT_EQ(SafeArrayUnaccessData(array), S_OK);
  EXPECT_EQ(SafeArrayUnaccessData(array), E_UNEXPECTED) << "more unlocks than locks";

  LONG index = 3;
  double read = 0;
  ASSERT_EQ(SafeArrayGetElement(array, &index, &read), S_OK);
  EXPECT_EQ(read, 4.5);
  EXPECT_EQ(VariantClear(&holder), S_OK) << "the variant destroys its array";
}

TEST(SafeArrayTest, RedimKeepsGrowsAndShrinks) {
  SAFEARRAY* array = SafeArrayCreateVector(VT_BSTR, 1, 3);
  for (LONG i = 1; i <= 3; ++i) {
    const char16_t text[] = {static_cast<char16_t>(u'a' + i - 1), 0};
    ASSERT_EQ(SafeArrayPutElement(array, &i, _bstr_t(text).GetBSTR()), S_OK);
  }
  SAFEARRAYBOUND bigger{5, 1};
  ASSERT_EQ(SafeArrayRedim(array, &bigger), S_OK);
  LONG upper = 0;
  SafeArrayGetUBound(array, 1, &upper);
  EXPECT_EQ(upper, 5);
  BSTR read = nullptr;
  LONG index = 3;
  ASSERT_EQ(SafeArrayGetElement(array, &index, &read), S_OK);
  EXPECT_EQ(std::u16string(read), u"c");
  SysFreeString(read);
  index = 5;
  ASSERT_EQ(SafeArrayGetElement(array, &index, &read), S_OK);
  EXPECT_EQ(read, nullptr);

  SAFEARRAYBOUND smaller{1, 0};  // the dropped strings are freed (ASan would see a leak)
  ASSERT_EQ(SafeArrayRedim(array, &smaller), S_OK);
  index = 0;
  ASSERT_EQ(SafeArrayGetElement(array, &index, &read), S_OK);
  EXPECT_EQ(std::u16string(read), u"a");
  SysFreeString(read);
  index = 1;
  EXPECT_EQ(SafeArrayGetElement(array, &index, &read), DISP_E_BADINDEX);

  SAFEARRAYBOUND none{0, 0};
  ASSERT_EQ(SafeArrayRedim(array, &none), S_OK);
  SAFEARRAYBOUND tooBig{0xFFFFFFFFu, 0};
  EXPECT_EQ(SafeArrayRedim(array, &tooBig), E_OUTOFMEMORY);
  EXPECT_EQ(SafeArrayDestroy(array), S_OK);
}

// Plain values are cleared as one range: what is kept stays, what comes back is zero.
TEST(SafeArrayTest, RedimOfPlainValuesClearsOnlyWhatItDrops) {
  SAFEARRAY* array = SafeArrayCreateVector(VT_I4, 0, 4);
  for (LONG i = 0; i < 4; ++i) {
    LONG value = 10 * (i + 1);
    ASSERT_EQ(SafeArrayPutElement(array, &i, &value), S_OK);
  }
  SAFEARRAYBOUND smaller{2, 0};
  ASSERT_EQ(SafeArrayRedim(array, &smaller), S_OK);
  SAFEARRAYBOUND again{4, 0};
  ASSERT_EQ(SafeArrayRedim(array, &again), S_OK);
  std::vector<LONG> read;
  for (LONG i = 0; i < 4; ++i) {
    LONG value = -1;
    ASSERT_EQ(SafeArrayGetElement(array, &i, &value), S_OK);
    read.push_back(value);
  }
  EXPECT_EQ(read, (std::vector<LONG>{10, 20, 0, 0}));
  EXPECT_EQ(SafeArrayDestroy(array), S_OK);
}

TEST(SafeArrayTest, CopyIsDeepAndVariantsCopyArrays) {
  SAFEARRAY* array = SafeArrayCreateVector(VT_BSTR, 0, 1);
  LONG index = 0;
  ASSERT_EQ(SafeArrayPutElement(array, &index, _bstr_t(u"gate").GetBSTR()), S_OK);
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_ARRAY | VT_BSTR;
  v.parray = array;
  VARIANT copy;
  VariantInit(&copy);
  ASSERT_EQ(VariantCopy(&copy, &v), S_OK);
  ASSERT_NE(copy.parray, array);
  BSTR a = nullptr, b = nullptr;
  SafeArrayPtrOfIndex(array, &index, reinterpret_cast<void**>(&a));
  SafeArrayPtrOfIndex(copy.parray, &index, reinterpret_cast<void**>(&b));
  EXPECT_NE(*reinterpret_cast<BSTR*>(a), *reinterpret_cast<BSTR*>(b)) << "strings are duplicated";
  VARTYPE vt;
  EXPECT_EQ(SafeArrayGetVartype(copy.parray, &vt), S_OK);
  EXPECT_EQ(vt, VT_BSTR);

  SAFEARRAY* none = array;
  EXPECT_EQ(SafeArrayCopy(nullptr, &none), S_OK);
  EXPECT_EQ(none, nullptr);
  EXPECT_EQ(VariantClear(&copy), S_OK);
  EXPECT_EQ(VariantClear(&v), S_OK);
}
