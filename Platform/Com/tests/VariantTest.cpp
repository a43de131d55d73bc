#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "Platform/Com/tests/TestObjects.h"

namespace {

_variant_t Null() {
  _variant_t v;
  v.vt = VT_NULL;
  return v;
}

_variant_t Text(const char16_t* text) { return _variant_t(text); }

std::string Describe(const VARIANT& v) {
  VARIANT text;
  VariantInit(&text);
  if (FAILED(VariantChangeType(&text, &v, VARIANT_ALPHABOOL, VT_BSTR))) return "vt " + std::to_string(v.vt);
  std::string out = "vt " + std::to_string(v.vt) + " \"" + platform::ToUtf8(text.bstrVal) + "\"";
  VariantClear(&text);
  return out;
}

// An object whose default property (DISPID_VALUE) is 7.
class ValueObject : public platform::ComObjectRoot, public platform::DispatchImpl<IDispatch> {
 public:
  BEGIN_COM_MAP(ValueObject)
    COM_INTERFACE_ENTRY(IDispatch)
  END_COM_MAP()
  STDMETHODIMP Invoke(DISPID member, REFIID, LCID, WORD flags, DISPPARAMS*, VARIANT* result, EXCEPINFO*,
                      UINT*) override {
    if (member != DISPID_VALUE || !(flags & DISPATCH_PROPERTYGET) || !result) return DISP_E_MEMBERNOTFOUND;
    result->vt = VT_I4;
    result->lVal = 7;
    return S_OK;
  }
};

}  // namespace

TEST(VariantTest, LayoutMatchesThePlatform) {
  // Hand-built: VT_I4 0x11223344, then VT_R8 1.0 and a BSTR pointer, all values at offset 8.
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_I4;
  v.lVal = 0x11223344;
  unsigned char bytes[sizeof(VARIANT)];
  std::memcpy(bytes, &v, sizeof v);
  const unsigned char expected[] = {0x03, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x44, 0x33, 0x22, 0x11};
  EXPECT_EQ(std::memcmp(bytes, expected, sizeof expected), 0);

  unsigned char r8[24] = {0x05, 0, 0, 0, 0, 0, 0, 0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xF0, 0x3F};
  VARIANT fromBytes;
  std::memcpy(&fromBytes, r8, sizeof fromBytes);
  EXPECT_EQ(fromBytes.vt, VT_R8);
  EXPECT_EQ(fromBytes.dblVal, 1.0);

  static_assert(sizeof(VARIANT) == 24 && offsetof(VARIANT, llVal) == 8 && offsetof(VARIANT, pRecInfo) == 16);
  static_assert(sizeof(VARIANT_BOOL) == 2 && sizeof(VARTYPE) == 2 && sizeof(DATE) == 8);
  EXPECT_EQ(VARIANT_TRUE, -1);
}

TEST(VariantTest, ClearFreesWhatTheValueOwns) {
  VARIANT v;
  VariantInit(&v);
  EXPECT_EQ(v.vt, VT_EMPTY);
  v.vt = VT_BSTR;
  v.bstrVal = SysAllocString(u"freed by VariantClear");
  EXPECT_EQ(VariantClear(&v), S_OK);
  EXPECT_EQ(v.vt, VT_EMPTY);

  ICounter* counter = nullptr;
  ASSERT_EQ(platform::ComCreator<Counter>::CreateInstance(nullptr, IID_ICounter,
                                                          reinterpret_cast<void**>(&counter)),
            S_OK);
  v.vt = VT_DISPATCH;
  v.pdispVal = counter;
  counter->AddRef();
  EXPECT_EQ(VariantClear(&v), S_OK);
  EXPECT_EQ(counter->AddRef(), 2u) << "the variant's reference was released";
  counter->Release();

  // A reference owns nothing.
  LONG value = 5;
  v.vt = VT_I4 | VT_BYREF;
  v.plVal = &value;
  EXPECT_EQ(VariantClear(&v), S_OK);
  EXPECT_EQ(value, 5);
  counter->Release();

  v.vt = 0x7FF;
  EXPECT_EQ(VariantClear(&v), DISP_E_BADVARTYPE);
  v.vt = VT_VARIANT;  // only valid as a reference
  EXPECT_EQ(VariantClear(&v), DISP_E_BADVARTYPE);
  EXPECT_EQ(VariantClear(nullptr), E_INVALIDARG);
}

TEST(VariantTest, CopyDuplicatesStringsAndAddRefsObjects) {
  VARIANT source;
  VariantInit(&source);
  source.vt = VT_BSTR;
  source.bstrVal = SysAllocStringLen(u"a\0b", 3);
  VARIANT copy;
  VariantInit(&copy);
  ASSERT_EQ(VariantCopy(&copy, &source), S_OK);
  EXPECT_NE(copy.bstrVal, source.bstrVal);
  EXPECT_EQ(SysStringLen(copy.bstrVal), 3u);
  EXPECT_EQ(std::memcmp(copy.bstrVal, u"a\0b", 6), 0);
  EXPECT_EQ(VariantCopy(&copy, &copy), S_OK) << "copying onto itself keeps the value";
  EXPECT_EQ(SysStringLen(copy.bstrVal), 3u);
  VariantClear(&copy);
  VariantClear(&source);

  ICounter* raw = nullptr;
  ASSERT_EQ(
      platform::ComCreator<Counter>::CreateInstance(nullptr, IID_ICounter, reinterpret_cast<void**>(&raw)),
      S_OK);
  source.vt = VT_UNKNOWN;
  source.punkVal = raw;
  ASSERT_EQ(VariantCopy(&copy, &source), S_OK);
  EXPECT_EQ(copy.punkVal, raw);
  EXPECT_EQ(raw->AddRef(), 3u);
  raw->Release();
  VariantClear(&copy);
  VariantClear(&source);  // drops the creation reference
  EXPECT_EQ(VariantCopy(nullptr, &source), E_INVALIDARG);
}

TEST(VariantTest, ReferencesAreReadThrough) {
  LONG number = -12;
  BSTR text = SysAllocString(u"3.5");
  VARIANT inner;
  VariantInit(&inner);
  inner.vt = VT_BSTR;
  inner.bstrVal = SysAllocString(u"17");

  VARIANT ref;
  VariantInit(&ref);
  VARIANT out;
  VariantInit(&out);

  ref.vt = VT_I4 | VT_BYREF;
  ref.plVal = &number;
  ASSERT_EQ(VariantChangeType(&out, &ref, 0, VT_BSTR), S_OK);
  EXPECT_EQ(std::u16string(out.bstrVal), u"-12");

  ref.vt = VT_BSTR | VT_BYREF;
  ref.pbstrVal = &text;
  ASSERT_EQ(VariantChangeType(&out, &ref, 0, VT_R8), S_OK);
  EXPECT_EQ(out.dblVal, 3.5);
  ASSERT_EQ(VariantCopyInd(&out, &ref), S_OK);
  EXPECT_EQ(out.vt, VT_BSTR);
  EXPECT_NE(out.bstrVal, text);
  EXPECT_EQ(std::u16string(out.bstrVal), u"3.5");
  ASSERT_EQ(VariantCopy(&out, &ref), S_OK);
  EXPECT_EQ(out.vt, VT_BSTR | VT_BYREF) << "a plain copy keeps the reference";
  EXPECT_EQ(out.pbstrVal, &text);

  ref.vt = VT_VARIANT | VT_BYREF;
  ref.pvarVal = &inner;
  ASSERT_EQ(VariantChangeType(&out, &ref, 0, VT_I2), S_OK);
  EXPECT_EQ(out.vt, VT_I2);
  EXPECT_EQ(out.iVal, 17);

  ref.vt = VT_I4 | VT_BYREF;
  ref.plVal = nullptr;
  EXPECT_EQ(VariantCopyInd(&out, &ref), E_INVALIDARG);

  ref.vt = VT_I4 | VT_BYREF;
  ref.plVal = &number;
  ASSERT_EQ(VariantChangeType(&ref, &ref, 0, VT_I4), S_OK);
  EXPECT_EQ(ref.vt, VT_I4) << "in place, the reference becomes its value";
  EXPECT_EQ(ref.lVal, -12);

  VariantClear(&out);
  VariantClear(&inner);
  SysFreeString(text);
}

TEST(VariantTest, ChangeTypeConvertsAsAutomationDoes) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    _variant_t source;
    VARTYPE vt;
    HRESULT hr;
    _variant_t expected;
  } cases[] = {
      // integers, with range checks
      {_variant_t(42), VT_BSTR, S_OK, Text(u"42")},
      {_variant_t(-7), VT_UI4, DISP_E_OVERFLOW, {}},
      {_variant_t(0xFFFFFFFFu), VT_I4, DISP_E_OVERFLOW, {}},
      {_variant_t(300), VT_UI1, DISP_E_OVERFLOW, {}},
      {_variant_t(255), VT_UI1, S_OK, _variant_t(static_cast<unsigned char>(255))},
      {_variant_t(-128), VT_I1, S_OK, _variant_t(static_cast<char>(-128))},
      {_variant_t(40000), VT_I2, DISP_E_OVERFLOW, {}},
      {_variant_t(40000), VT_UI2, S_OK, _variant_t(static_cast<unsigned short>(40000))},
      {_variant_t(5LL), VT_INT, S_OK, _variant_t(5, VT_INT)},
      {_variant_t(7), VT_R8, S_OK, _variant_t(7.0)},
      // reals round half to even
      {_variant_t(2.5), VT_I4, S_OK, _variant_t(2)},
      {_variant_t(3.5), VT_I4, S_OK, _variant_t(4)},
      {_variant_t(-2.5), VT_I4, S_OK, _variant_t(-2)},
      {_variant_t(2.4999), VT_I4, S_OK, _variant_t(2)},
      {_variant_t(-0.6), VT_I2, S_OK, _variant_t(static_cast<short>(-1))},
      {_variant_t(1e10), VT_I4, DISP_E_OVERFLOW, {}},
      {_variant_t(nan), VT_I4, DISP_E_OVERFLOW, {}},
      {_variant_t(1e300), VT_R4, DISP_E_OVERFLOW, {}},
      {_variant_t(0.5), VT_BOOL, S_OK, _variant_t(true)},
      // text is read in the invariant form
      {Text(u" 123 "), VT_I4, S_OK, _variant_t(123)},
      {Text(u"1e3"), VT_I2, S_OK, _variant_t(static_cast<short>(1000))},
      {Text(u"-2.5"), VT_I4, S_OK, _variant_t(-2)},
      {Text(u"0.1"), VT_R8, S_OK, _variant_t(0.1)},
      {Text(u"70000"), VT_I2, DISP_E_OVERFLOW, {}},
      {Text(u"-1"), VT_UI1, DISP_E_OVERFLOW, {}},
      {Text(u"9223372036854775807"), VT_I8, S_OK, _variant_t(9223372036854775807LL)},
      {Text(u"18446744073709551615"), VT_UI8, S_OK, _variant_t(18446744073709551615ULL)},
      {Text(u"18446744073709551616"), VT_UI8, DISP_E_OVERFLOW, {}},
      // 64-bit integers overflow at both ends, though the nearest double of the text below the
      // least is the least itself; a real target still takes such text
      {Text(u"-9223372036854775808"), VT_I8, S_OK, _variant_t(static_cast<LONGLONG>(INT64_MIN))},
      {Text(u"9223372036854775808"), VT_I8, DISP_E_OVERFLOW, {}},
      {Text(u"-9223372036854775809"), VT_I8, DISP_E_OVERFLOW, {}},
      {Text(u"-18446744073709551616"), VT_I8, DISP_E_OVERFLOW, {}},
      {Text(u"-99999999999999999999"), VT_I8, DISP_E_OVERFLOW, {}},
      {Text(u"-9223372036854775809"), VT_UI8, DISP_E_OVERFLOW, {}},
      {Text(u"18446744073709551617"), VT_UI8, DISP_E_OVERFLOW, {}},
      {Text(u"-9223372036854775809"), VT_R8, S_OK, _variant_t(-9223372036854775808.0)},
      {Text(u"18446744073709551616"), VT_R8, S_OK, _variant_t(18446744073709551616.0)},
      {Text(u"12abc"), VT_I4, DISP_E_TYPEMISMATCH, {}},
      {Text(u"1,5"), VT_R8, DISP_E_TYPEMISMATCH, {}},
      {Text(u""), VT_I4, DISP_E_TYPEMISMATCH, {}},
      {Text(u"inf"), VT_R8, DISP_E_TYPEMISMATCH, {}},
      {Text(u"--1"), VT_I4, DISP_E_TYPEMISMATCH, {}},
      {Text(u"True"), VT_BOOL, S_OK, _variant_t(true)},
      {Text(u" false"), VT_BOOL, S_OK, _variant_t(false)},
      {Text(u"5"), VT_BOOL, S_OK, _variant_t(true)},
      {Text(u"yes"), VT_BOOL, DISP_E_TYPEMISMATCH, {}},
      // booleans are -1 and 0; an unsigned target keeps the bits
      {_variant_t(true), VT_I4, S_OK, _variant_t(-1)},
      {_variant_t(true), VT_BSTR, S_OK, Text(u"-1")},
      {_variant_t(false), VT_BSTR, S_OK, Text(u"0")},
      {_variant_t(true), VT_UI1, S_OK, _variant_t(static_cast<unsigned char>(255))},
      {_variant_t(true), VT_R8, S_OK, _variant_t(-1.0)},
      // reals as text: 15 significant digits (7 for R4), exponent in upper case
      {_variant_t(0.1), VT_BSTR, S_OK, Text(u"0.1")},
      {_variant_t(1.0 / 3), VT_BSTR, S_OK, Text(u"0.333333333333333")},
      {_variant_t(1e20), VT_BSTR, S_OK, Text(u"1E+20")},
      {_variant_t(-0.0), VT_BSTR, S_OK, Text(u"0")},
      {_variant_t(0.1f), VT_BSTR, S_OK, Text(u"0.1")},
      {_variant_t(-1234.5), VT_BSTR, S_OK, Text(u"-1234.5")},
      // empty and null
      {_variant_t(), VT_I4, S_OK, _variant_t(0)},
      {_variant_t(), VT_BSTR, S_OK, Text(u"")},
      {_variant_t(), VT_BOOL, S_OK, _variant_t(false)},
      {_variant_t(), VT_NULL, S_OK, Null()},
      {_variant_t(5), VT_EMPTY, S_OK, _variant_t()},
      {Null(), VT_I4, DISP_E_TYPEMISMATCH, {}},
      {Null(), VT_BSTR, DISP_E_TYPEMISMATCH, {}},
      {_variant_t(5), VT_NULL, DISP_E_TYPEMISMATCH, {}},
      // error codes convert to nothing else
      {_variant_t(static_cast<int>(E_FAIL), VT_ERROR), VT_I4, DISP_E_TYPEMISMATCH, {}},
      {_variant_t(1), VT_ERROR, DISP_E_TYPEMISMATCH, {}},
      // dates
      {_variant_t(0.0, VT_DATE), VT_BSTR, S_OK, Text(u"00:00:00")},
      {_variant_t(2.0, VT_DATE), VT_BSTR, S_OK, Text(u"01/01/1900")},
      {_variant_t(36585.5, VT_DATE), VT_BSTR, S_OK, Text(u"02/29/2000 12:00:00")},
      {_variant_t(-1.25, VT_DATE), VT_BSTR, S_OK, Text(u"12/29/1899 06:00:00")},
      {Text(u"2000-02-29 12:00"), VT_DATE, S_OK, _variant_t(36585.5, VT_DATE)},
      {Text(u"02/29/2000"), VT_DATE, S_OK, _variant_t(36585.0, VT_DATE)},
      {Text(u"06:00:00"), VT_DATE, S_OK, _variant_t(0.25, VT_DATE)},
      {Text(u"1900-02-29"), VT_DATE, DISP_E_TYPEMISMATCH, {}},
      {Text(u"25:00"), VT_DATE, DISP_E_TYPEMISMATCH, {}},
      {Text(u"2000-02-29x"), VT_DATE, DISP_E_TYPEMISMATCH, {}},
      {_variant_t(3e6), VT_DATE, DISP_E_OVERFLOW, {}},
      {_variant_t(36585.5, VT_DATE), VT_R8, S_OK, _variant_t(36585.5)},
      {_variant_t(36585.5, VT_DATE), VT_I4, S_OK, _variant_t(36586)},
      // types that are carried, not converted
      {_variant_t(5), static_cast<VARTYPE>(VT_I4 | VT_BYREF), DISP_E_BADVARTYPE, {}},
      {_variant_t(5), VT_RECORD, DISP_E_BADVARTYPE, {}},
      {_variant_t(5), VT_CY, DISP_E_BADVARTYPE, {}},
      {_variant_t(5), static_cast<VARTYPE>(VT_ARRAY | VT_I4), DISP_E_TYPEMISMATCH, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Describe(c.source) + " to vt " + std::to_string(c.vt));
    VARIANT result;
    VariantInit(&result);
    EXPECT_EQ(VariantChangeType(&result, &c.source, 0, c.vt), c.hr);
    if (c.hr == S_OK) {
      EXPECT_TRUE(c.expected == result) << "got " << Describe(result);
    } else {
      EXPECT_EQ(result.vt, VT_EMPTY) << "the destination is left alone";
    }
    VariantClear(&result);
  }
}

TEST(VariantTest, ChangeTypeFlagsAndFailuresKeepTheDestination) {
  _variant_t yes(true);
  VARIANT text;
  VariantInit(&text);
  ASSERT_EQ(VariantChangeType(&text, &yes, VARIANT_ALPHABOOL, VT_BSTR), S_OK);
  EXPECT_EQ(std::u16string(text.bstrVal), u"True");
  VariantClear(&text);

  _variant_t kept(u"not a number");
  EXPECT_EQ(VariantChangeType(&kept, &kept, 0, VT_I4), DISP_E_TYPEMISMATCH);
  EXPECT_EQ(kept.vt, VT_BSTR);
  EXPECT_EQ(std::u16string(kept.bstrVal), u"not a number");

  _variant_t number(u"64");
  ASSERT_EQ(VariantChangeType(&number, &number, 0, VT_UI1), S_OK);
  EXPECT_EQ(number.vt, VT_UI1);
  EXPECT_EQ(number.bVal, 64);

  VARIANT bad;
  VariantInit(&bad);
  bad.vt = 0x3FF;
  EXPECT_EQ(VariantChangeType(&text, &bad, 0, VT_I4), DISP_E_BADVARTYPE);
  EXPECT_EQ(VariantChangeType(nullptr, &bad, 0, VT_I4), E_INVALIDARG);
}

TEST(VariantTest, ObjectsConvertThroughTheirValueProperty) {
  platform::ComObject<ValueObject>* value = nullptr;
  ASSERT_EQ(platform::CreateComObject(&value), S_OK);
  _variant_t object(static_cast<IDispatch*>(value), false);  // the variant takes the reference

  VARIANT out;
  VariantInit(&out);
  ASSERT_EQ(VariantChangeType(&out, &object, 0, VT_BSTR), S_OK);
  EXPECT_EQ(std::u16string(out.bstrVal), u"7");
  VariantClear(&out);
  EXPECT_EQ(VariantChangeType(&out, &object, VARIANT_NOVALUEPROP, VT_I4), DISP_E_TYPEMISMATCH);

  ASSERT_EQ(VariantChangeType(&out, &object, 0, VT_UNKNOWN), S_OK);
  EXPECT_EQ(out.vt, VT_UNKNOWN);
  _variant_t unknown(out, false);
  VARIANT dispatch;
  VariantInit(&dispatch);
  ASSERT_EQ(VariantChangeType(&dispatch, &unknown, 0, VT_DISPATCH), S_OK);
  EXPECT_EQ(dispatch.pdispVal, static_cast<IDispatch*>(value));
  VariantClear(&dispatch);

  // A counter answers E_NOTIMPL to Invoke: no value, a type mismatch.
  IUnknown* counter = nullptr;
  ASSERT_EQ(platform::ComCreator<Counter>::CreateInstance(nullptr, IID_IUnknown,
                                                          reinterpret_cast<void**>(&counter)),
            S_OK);
  _variant_t counterVariant(counter, false);
  EXPECT_EQ(VariantChangeType(&out, &counterVariant, 0, VT_I4), DISP_E_TYPEMISMATCH);
  _variant_t noObject(static_cast<IUnknown*>(nullptr));
  ASSERT_EQ(VariantChangeType(&out, &noObject, 0, VT_DISPATCH), S_OK);
  EXPECT_EQ(out.pdispVal, nullptr);
}

TEST(VariantTest, VariantTBuildsAndExtractsValues) {
  struct Case {
    _variant_t value;
    VARTYPE vt;
  } cases[] = {
      {_variant_t(static_cast<short>(1)), VT_I2},
      {_variant_t(1), VT_I4},
      {_variant_t(1L), VT_I4},
      {_variant_t(1LL), VT_I8},
      {_variant_t(1L, VT_I8), VT_I8},
      {_variant_t(static_cast<unsigned char>(1)), VT_UI1},
      {_variant_t('a'), VT_I1},
      {_variant_t(static_cast<unsigned short>(1)), VT_UI2},
      {_variant_t(1u), VT_UI4},
      {_variant_t(1UL), VT_UI4},
      {_variant_t(1ULL), VT_UI8},
      {_variant_t(LONGLONG{1}), VT_I8},  // the platform's 64-bit types are long long
      {_variant_t(INT64{1}), VT_I8},
      {_variant_t(ULONGLONG{1}), VT_UI8},
      {_variant_t(UINT64{1}), VT_UI8},
      {_variant_t(1.0f), VT_R4},
      {_variant_t(1.0), VT_R8},
      {_variant_t(1.0, VT_DATE), VT_DATE},
      {_variant_t(true), VT_BOOL},
      {_variant_t(u"x"), VT_BSTR},
      {_variant_t("x"), VT_BSTR},
      {_variant_t(_bstr_t(u"x")), VT_BSTR},
      {_variant_t(static_cast<short>(1), VT_BOOL), VT_BOOL},
      {_variant_t(static_cast<int>(E_FAIL), VT_ERROR), VT_ERROR},
      {_variant_t(static_cast<IUnknown*>(nullptr)), VT_UNKNOWN},
      {_variant_t(static_cast<IDispatch*>(nullptr)), VT_DISPATCH},
  };
  for (const Case& c : cases) EXPECT_EQ(c.value.vt, c.vt) << Describe(c.value);

  _variant_t gain(u"12.5");
  EXPECT_EQ(static_cast<double>(gain), 12.5);
  EXPECT_EQ(static_cast<LONG>(gain), 12);
  EXPECT_TRUE(static_cast<_bstr_t>(_variant_t(250)) == u"250");
  EXPECT_TRUE(static_cast<bool>(_variant_t(u"True")));
  EXPECT_EQ(static_cast<long long>(_variant_t(u"-9000000000")), -9000000000LL);
  EXPECT_EQ(static_cast<LONGLONG>(_variant_t(LONGLONG{-9000000000})), -9000000000LL);

  // A 64-bit long does not fit the 32-bit slot it stands for.
  EXPECT_THROW(_variant_t(5000000000L), _com_error);
  try {
    static_cast<void>(static_cast<long>(_variant_t(u"5000000000")));
    ADD_FAILURE() << "no overflow";
  } catch (const _com_error& e) {
    EXPECT_EQ(e.Error(), DISP_E_OVERFLOW);
  }
  try {
    _variant_t v(u"abc");
    v.ChangeType(VT_R8);
    ADD_FAILURE() << "no mismatch";
  } catch (const _com_error& e) {
    EXPECT_EQ(e.Error(), DISP_E_TYPEMISMATCH);
  }
}

TEST(VariantTest, VariantTComparesCopiesAttachesAndDetaches) {
  EXPECT_TRUE(_variant_t(u"abc") == _variant_t(u"abc"));
  EXPECT_FALSE(_variant_t(u"abc") == _variant_t(u"abd"));
  EXPECT_FALSE(_variant_t(1) == _variant_t(1LL)) << "different types differ";
  EXPECT_TRUE(_variant_t(2.5) != _variant_t(2.0));
  EXPECT_TRUE(Null() == Null());

  _variant_t original(u"probe");
  _variant_t copy(original);
  EXPECT_NE(copy.bstrVal, original.bstrVal);
  copy = 5;
  EXPECT_EQ(copy.vt, VT_I4);
  copy = original;
  EXPECT_TRUE(copy == original);

  VARIANT detached = original.Detach();
  EXPECT_EQ(original.vt, VT_EMPTY);
  EXPECT_EQ(detached.vt, VT_BSTR);
  original.Attach(detached);
  EXPECT_EQ(detached.vt, VT_EMPTY);
  EXPECT_EQ(std::u16string(original.bstrVal), u"probe");
  VARIANT* out = original.GetAddress();
  EXPECT_EQ(out->vt, VT_EMPTY);
  out->vt = VT_I4;
  out->lVal = 3;
  EXPECT_EQ(static_cast<int>(original), 3);

  _variant_t moved(std::move(copy));
  EXPECT_EQ(copy.vt, VT_EMPTY);
  EXPECT_EQ(moved.vt, VT_BSTR);
}
