#include "Platform/Com/Variant.h"

#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>

#include "Platform/Com/Dispatch.h"
#include "Platform/Com/SafeArray.h"

namespace {

bool IsScalarType(VARTYPE base) {
  switch (base) {
    case VT_I2:
    case VT_I4:
    case VT_R4:
    case VT_R8:
    case VT_CY:
    case VT_DATE:
    case VT_BSTR:
    case VT_DISPATCH:
    case VT_ERROR:
    case VT_BOOL:
    case VT_UNKNOWN:
    case VT_DECIMAL:
    case VT_I1:
    case VT_UI1:
    case VT_UI2:
    case VT_UI4:
    case VT_I8:
    case VT_UI8:
    case VT_INT:
    case VT_UINT:
      return true;
    default:
      return false;
  }
}

// The types a VARIANT can hold. Records are not carried: nothing here describes them.
HRESULT CheckVarType(VARTYPE vt) {
  const VARTYPE base = vt & VT_TYPEMASK;
  const VARTYPE modifiers = vt & ~VT_TYPEMASK;
  if (modifiers & ~(VT_ARRAY | VT_BYREF)) return DISP_E_BADVARTYPE;
  if (modifiers & VT_ARRAY) return IsScalarType(base) || base == VT_VARIANT ? S_OK : DISP_E_BADVARTYPE;
  if (modifiers & VT_BYREF) return IsScalarType(base) || base == VT_VARIANT ? S_OK : DISP_E_BADVARTYPE;
  return base == VT_EMPTY || base == VT_NULL || IsScalarType(base) ? S_OK : DISP_E_BADVARTYPE;
}

// A number on its way between two representations; integers stay exact.
struct Number {
  enum Kind { Signed, Unsigned, Real } kind = Signed;
  int64_t s = 0;
  uint64_t u = 0;
  double r = 0;
  bool fromBool = false;
  // Integer text beyond 64 bits: a real holds it, no integer does (its nearest double may be
  // INT64_MIN itself).
  bool beyondIntegers = false;

  static Number OfSigned(int64_t v) {
    Number n;
    n.kind = Signed;
    n.s = v;
    return n;
  }
  static Number OfUnsigned(uint64_t v) {
    Number n;
    n.kind = Unsigned;
    n.u = v;
    return n;
  }
  static Number OfReal(double v) {
    Number n;
    n.kind = Real;
    n.r = v;
    return n;
  }

  double AsReal() const {
    return kind == Real ? r : kind == Signed ? static_cast<double>(s) : static_cast<double>(u);
  }
};

// Automation rounds halves to the even neighbour.
double RoundHalfEven(double x) {
  const double lower = std::floor(x);
  const double diff = x - lower;
  if (diff > 0.5) return lower + 1;
  if (diff < 0.5) return lower;
  return std::fmod(lower, 2.0) == 0 ? lower : lower + 1;
}

// The integer value of n within [min, max], or DISP_E_OVERFLOW.
HRESULT ToSigned(const Number& n, int64_t min, int64_t max, int64_t& out) {
  if (n.beyondIntegers) return DISP_E_OVERFLOW;
  switch (n.kind) {
    case Number::Signed:
      if (n.s < min || n.s > max) return DISP_E_OVERFLOW;
      out = n.s;
      return S_OK;
    case Number::Unsigned:
      if (n.u > static_cast<uint64_t>(max)) return DISP_E_OVERFLOW;
      out = static_cast<int64_t>(n.u);
      return S_OK;
    case Number::Real: {
      if (!std::isfinite(n.r)) return DISP_E_OVERFLOW;
      const double r = RoundHalfEven(n.r);
      if (r < -9223372036854775808.0 || r >= 9223372036854775808.0) return DISP_E_OVERFLOW;
      const int64_t v = static_cast<int64_t>(r);
      if (v < min || v > max) return DISP_E_OVERFLOW;
      out = v;
      return S_OK;
    }
  }
  return DISP_E_OVERFLOW;
}

HRESULT ToUnsigned(const Number& n, uint64_t max, uint64_t& out) {
  if (n.beyondIntegers) return DISP_E_OVERFLOW;
  switch (n.kind) {
    case Number::Signed:
      // VARIANT_TRUE keeps its bits in an unsigned type (all ones).
      if (n.fromBool) {
        out = static_cast<uint64_t>(n.s) & max;
        return S_OK;
      }
      if (n.s < 0 || static_cast<uint64_t>(n.s) > max) return DISP_E_OVERFLOW;
      out = static_cast<uint64_t>(n.s);
      return S_OK;
    case Number::Unsigned:
      if (n.u > max) return DISP_E_OVERFLOW;
      out = n.u;
      return S_OK;
    case Number::Real: {
      if (!std::isfinite(n.r)) return DISP_E_OVERFLOW;
      const double r = RoundHalfEven(n.r);
      if (r < 0 || r >= 18446744073709551616.0) return DISP_E_OVERFLOW;
      const uint64_t v = static_cast<uint64_t>(r);
      if (v > max) return DISP_E_OVERFLOW;
      out = v;
      return S_OK;
    }
  }
  return DISP_E_OVERFLOW;
}

bool IsBlank(OLECHAR c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n'; }

// The text without surrounding blanks, as ASCII; false when it holds anything else or is too long
// to be a number or a date.
bool TrimmedAscii(BSTR text, char* out, size_t capacity, size_t& length) {
  UINT begin = 0, end = SysStringLen(text);
  while (begin < end && IsBlank(text[begin])) ++begin;
  while (end > begin && IsBlank(text[end - 1])) --end;
  if (end - begin >= capacity) return false;
  for (UINT i = begin; i < end; ++i) {
    if (text[i] == 0 || text[i] >= 0x80) return false;
    out[i - begin] = static_cast<char>(text[i]);
  }
  length = end - begin;
  out[length] = 0;
  return true;
}

bool EqualsNoCase(const char* a, size_t length, const char* word) {
  if (std::strlen(word) != length) return false;
  for (size_t i = 0; i < length; ++i) {
    char c = a[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != word[i]) return false;
  }
  return true;
}

// Invariant number text: [sign] digits [. digits] [e [sign] digits].
HRESULT ParseNumber(BSTR text, Number& n) {
  char ascii[512];
  size_t length = 0;
  if (!TrimmedAscii(text, ascii, sizeof ascii, length) || length == 0) return DISP_E_TYPEMISMATCH;
  for (size_t i = 0; i < length; ++i)
    if (!std::strchr("0123456789.eE+-", ascii[i])) return DISP_E_TYPEMISMATCH;
  const char* p = ascii;
  const char* end = ascii + length;
  bool negative = false;
  if (*p == '+' || *p == '-') negative = *p++ == '-';
  bool integral = p < end;
  for (const char* q = p; q < end; ++q)
    if (*q < '0' || *q > '9') integral = false;
  if (integral) {
    uint64_t magnitude = 0;
    auto [stop, ec] = std::from_chars(p, end, magnitude);
    if (ec == std::errc() && stop == end) {
      if (!negative) {
        n = magnitude <= static_cast<uint64_t>(INT64_MAX) ? Number::OfSigned(static_cast<int64_t>(magnitude))
                                                          : Number::OfUnsigned(magnitude);
        return S_OK;
      }
      if (magnitude <= static_cast<uint64_t>(INT64_MAX) + 1) {
        n = Number::OfSigned(static_cast<int64_t>(0 - magnitude));
        return S_OK;
      }
    }
    // Too large for 64 bits: a real, which overflows every integer target.
  }
  if (p < end && (*p == '+' || *p == '-')) return DISP_E_TYPEMISMATCH;
  double value = 0;
  auto [stop, ec] = std::from_chars(p, end, value, std::chars_format::general);
  if (stop != end || p == end) return DISP_E_TYPEMISMATCH;
  if (ec == std::errc::result_out_of_range) return DISP_E_OVERFLOW;
  if (ec != std::errc()) return DISP_E_TYPEMISMATCH;
  n = Number::OfReal(negative ? -value : value);
  n.beyondIntegers = integral;
  return S_OK;
}

// Reads "yyyy-mm-dd[( |T)hh:mm[:ss]]", "mm/dd/yyyy[ hh:mm[:ss]]" or "hh:mm[:ss]".
HRESULT ParseDate(BSTR text, DATE& date) {
  char ascii[64];
  size_t length = 0;
  if (!TrimmedAscii(text, ascii, sizeof ascii, length) || length == 0) return DISP_E_TYPEMISMATCH;
  const char* p = ascii;
  auto number = [&](int maxDigits, unsigned& value) {
    int digits = 0;
    value = 0;
    while (*p >= '0' && *p <= '9' && digits < maxDigits) {
      value = value * 10 + static_cast<unsigned>(*p++ - '0');
      ++digits;
    }
    return digits > 0;
  };
  auto time = [&](SYSTEMTIME& st) {
    unsigned h, m, s = 0;
    if (!number(2, h) || *p++ != ':' || !number(2, m)) return false;
    if (*p == ':' && (++p, !number(2, s))) return false;
    st.wHour = static_cast<WORD>(h);
    st.wMinute = static_cast<WORD>(m);
    st.wSecond = static_cast<WORD>(s);
    return true;
  };
  SYSTEMTIME st{};
  st.wYear = 1899;
  st.wMonth = 12;
  st.wDay = 30;
  unsigned a, b, c;
  const char* start = p;
  if (!number(4, a)) return DISP_E_TYPEMISMATCH;
  if (*p == '-') {
    ++p;
    if (p - start != 5 || !number(2, b) || *p++ != '-' || !number(2, c)) return DISP_E_TYPEMISMATCH;
    st.wYear = static_cast<WORD>(a);
    st.wMonth = static_cast<WORD>(b);
    st.wDay = static_cast<WORD>(c);
    if (*p == ' ' || *p == 'T') {
      ++p;
      if (!time(st)) return DISP_E_TYPEMISMATCH;
    }
  } else if (*p == '/') {
    ++p;
    if (!number(2, b) || *p++ != '/' || !number(4, c)) return DISP_E_TYPEMISMATCH;
    st.wMonth = static_cast<WORD>(a);
    st.wDay = static_cast<WORD>(b);
    st.wYear = static_cast<WORD>(c);
    if (*p == ' ') {
      ++p;
      if (!time(st)) return DISP_E_TYPEMISMATCH;
    }
  } else {
    p = start;
    if (!time(st)) return DISP_E_TYPEMISMATCH;
  }
  if (*p != 0) return DISP_E_TYPEMISMATCH;
  return SystemTimeToVariantTime(&st, &date) ? S_OK : DISP_E_TYPEMISMATCH;
}

BSTR AsciiToBstr(const char* text, size_t length) {
  BSTR out = SysAllocStringLen(nullptr, static_cast<UINT>(length));
  if (!out) return nullptr;
  for (size_t i = 0; i < length; ++i) out[i] = static_cast<OLECHAR>(static_cast<unsigned char>(text[i]));
  return out;
}

// Shortest form with the given significant digits, exponent in upper case ("1E+20").
BSTR RealToText(double value, int digits) {
  if (value == 0) value = 0;  // no "-0"
  char buffer[64];
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, digits);
  if (ec != std::errc()) return nullptr;
  for (char* q = buffer; q < end; ++q)
    if (*q == 'e') *q = 'E';
  return AsciiToBstr(buffer, static_cast<size_t>(end - buffer));
}

// The invariant date form: date only at midnight, time only on 1899-12-30.
HRESULT DateToText(DATE date, BSTR& out) {
  SYSTEMTIME st;
  if (!VariantTimeToSystemTime(date, &st)) return DISP_E_OVERFLOW;
  char buffer[40];
  const bool hasDate = !(st.wYear == 1899 && st.wMonth == 12 && st.wDay == 30);
  const bool hasTime = st.wHour || st.wMinute || st.wSecond;
  int n = 0;
  if (hasDate) n = std::snprintf(buffer, sizeof buffer, "%02u/%02u/%04u", st.wMonth, st.wDay, st.wYear);
  if (hasTime || !hasDate)
    n += std::snprintf(buffer + n, sizeof buffer - static_cast<size_t>(n), "%s%02u:%02u:%02u",
                       hasDate ? " " : "", st.wHour, st.wMinute, st.wSecond);
  out = AsciiToBstr(buffer, static_cast<size_t>(n));
  return out ? S_OK : E_OUTOFMEMORY;
}

HRESULT ToNumber(const VARIANT& v, Number& n) {
  switch (v.vt) {
    case VT_EMPTY:
      n = Number::OfSigned(0);
      return S_OK;
    case VT_I1:
      n = Number::OfSigned(static_cast<signed char>(v.cVal));
      return S_OK;
    case VT_UI1:
      n = Number::OfUnsigned(v.bVal);
      return S_OK;
    case VT_I2:
      n = Number::OfSigned(v.iVal);
      return S_OK;
    case VT_UI2:
      n = Number::OfUnsigned(v.uiVal);
      return S_OK;
    case VT_I4:
      n = Number::OfSigned(v.lVal);
      return S_OK;
    case VT_INT:
      n = Number::OfSigned(v.intVal);
      return S_OK;
    case VT_UI4:
      n = Number::OfUnsigned(v.ulVal);
      return S_OK;
    case VT_UINT:
      n = Number::OfUnsigned(v.uintVal);
      return S_OK;
    case VT_I8:
      n = Number::OfSigned(v.llVal);
      return S_OK;
    case VT_UI8:
      n = Number::OfUnsigned(v.ullVal);
      return S_OK;
    case VT_R4:
      n = Number::OfReal(v.fltVal);
      return S_OK;
    case VT_R8:
      n = Number::OfReal(v.dblVal);
      return S_OK;
    case VT_DATE:
      n = Number::OfReal(v.date);
      return S_OK;
    case VT_BOOL:
      n = Number::OfSigned(v.boolVal);
      n.fromBool = true;
      return S_OK;
    case VT_BSTR:
      return ParseNumber(v.bstrVal, n);
    case VT_CY:
    case VT_DECIMAL:
      return DISP_E_BADVARTYPE;
    default:
      return DISP_E_TYPEMISMATCH;
  }
}

HRESULT FromNumber(const Number& n, VARTYPE vt, VARIANT& out) {
  int64_t s = 0;
  uint64_t u = 0;
  HRESULT hr = S_OK;
  switch (vt) {
    case VT_I1:
      if (SUCCEEDED(hr = ToSigned(n, INT8_MIN, INT8_MAX, s))) out.cVal = static_cast<CHAR>(s);
      break;
    case VT_I2:
      if (SUCCEEDED(hr = ToSigned(n, INT16_MIN, INT16_MAX, s))) out.iVal = static_cast<SHORT>(s);
      break;
    case VT_I4:
      if (SUCCEEDED(hr = ToSigned(n, INT32_MIN, INT32_MAX, s))) out.lVal = static_cast<LONG>(s);
      break;
    case VT_INT:
      if (SUCCEEDED(hr = ToSigned(n, INT32_MIN, INT32_MAX, s))) out.intVal = static_cast<INT>(s);
      break;
    case VT_I8:
      if (SUCCEEDED(hr = ToSigned(n, INT64_MIN, INT64_MAX, s))) out.llVal = s;
      break;
    case VT_UI1:
      if (SUCCEEDED(hr = ToUnsigned(n, UINT8_MAX, u))) out.bVal = static_cast<BYTE>(u);
      break;
    case VT_UI2:
      if (SUCCEEDED(hr = ToUnsigned(n, UINT16_MAX, u))) out.uiVal = static_cast<USHORT>(u);
      break;
    case VT_UI4:
      if (SUCCEEDED(hr = ToUnsigned(n, UINT32_MAX, u))) out.ulVal = static_cast<ULONG>(u);
      break;
    case VT_UINT:
      if (SUCCEEDED(hr = ToUnsigned(n, UINT32_MAX, u))) out.uintVal = static_cast<UINT>(u);
      break;
    case VT_UI8:
      if (SUCCEEDED(hr = ToUnsigned(n, UINT64_MAX, u))) out.ullVal = u;
      break;
    case VT_R4: {
      const double r = n.AsReal();
      if (std::isfinite(r) && std::fabs(r) > FLT_MAX) return DISP_E_OVERFLOW;
      out.fltVal = static_cast<float>(r);
      break;
    }
    case VT_R8:
      out.dblVal = n.AsReal();
      break;
    case VT_DATE: {
      const double r = n.AsReal();
      if (!(r > -657435.0 && r < 2958466.0)) return DISP_E_OVERFLOW;
      out.date = r;
      break;
    }
    case VT_BOOL: {
      const bool zero = n.kind == Number::Real ? n.r == 0 : n.kind == Number::Signed ? n.s == 0 : n.u == 0;
      out.boolVal = zero ? VARIANT_FALSE : VARIANT_TRUE;
      break;
    }
    default:
      return DISP_E_BADVARTYPE;
  }
  if (SUCCEEDED(hr)) out.vt = vt;
  return hr;
}

HRESULT ToText(const VARIANT& v, USHORT flags, VARIANT& out) {
  BSTR text = nullptr;
  if (v.vt == VT_EMPTY) {
    text = SysAllocString(u"");
  } else if (v.vt == VT_BOOL) {
    const bool value = v.boolVal != VARIANT_FALSE;
    if (flags & (VARIANT_ALPHABOOL | VARIANT_LOCALBOOL))
      text = SysAllocString(value ? u"True" : u"False");
    else
      text = SysAllocString(value ? u"-1" : u"0");
  } else if (v.vt == VT_DATE) {
    HRESULT hr = DateToText(v.date, text);
    if (FAILED(hr)) return hr;
  } else if (v.vt == VT_R4) {
    text = RealToText(v.fltVal, 7);
  } else if (v.vt == VT_R8) {
    text = RealToText(v.dblVal, 15);
  } else {
    Number n;
    HRESULT hr = ToNumber(v, n);
    if (FAILED(hr)) return hr;
    char buffer[32];
    auto [end, ec] = n.kind == Number::Unsigned ? std::to_chars(buffer, buffer + sizeof buffer, n.u)
                                                : std::to_chars(buffer, buffer + sizeof buffer, n.s);
    if (ec != std::errc()) return E_UNEXPECTED;
    text = AsciiToBstr(buffer, static_cast<size_t>(end - buffer));
  }
  if (!text) return E_OUTOFMEMORY;
  out.vt = VT_BSTR;
  out.bstrVal = text;
  return S_OK;
}

HRESULT Convert(const VARIANT& value, LCID lcid, USHORT flags, VARTYPE vt, VARIANT& out);

// The default property of an object (DISPID_VALUE), converted in turn.
HRESULT FromValueProperty(const VARIANT& value, LCID lcid, USHORT flags, VARTYPE vt, VARIANT& out) {
  if (flags & VARIANT_NOVALUEPROP) return DISP_E_TYPEMISMATCH;
  IUnknown* object = value.vt == VT_DISPATCH ? value.pdispVal : value.punkVal;
  if (!object) return DISP_E_TYPEMISMATCH;
  IDispatch* dispatch = nullptr;
  if (FAILED(object->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&dispatch))))
    return DISP_E_TYPEMISMATCH;
  VARIANT property;
  VariantInit(&property);
  DISPPARAMS none{nullptr, nullptr, 0, 0};
  HRESULT hr = dispatch->Invoke(DISPID_VALUE, IID_NULL, lcid, DISPATCH_PROPERTYGET, &none, &property, nullptr,
                                nullptr);
  dispatch->Release();
  if (FAILED(hr)) {
    VariantClear(&property);
    return DISP_E_TYPEMISMATCH;
  }
  hr = Convert(property, lcid, flags | VARIANT_NOVALUEPROP, vt, out);
  VariantClear(&property);
  return hr;
}

// Converts a value that holds no reference into out (empty on entry).
HRESULT Convert(const VARIANT& value, LCID lcid, USHORT flags, VARTYPE vt, VARIANT& out) {
  const VARTYPE from = value.vt;
  if (from == vt) return VariantCopy(&out, &value);
  if (vt == VT_EMPTY) return S_OK;
  if ((from | vt) & VT_ARRAY) return DISP_E_TYPEMISMATCH;
  if (vt == VT_NULL) {
    if (from != VT_EMPTY) return DISP_E_TYPEMISMATCH;
    out.vt = VT_NULL;
    return S_OK;
  }
  if (from == VT_NULL || from == VT_ERROR || vt == VT_ERROR) return DISP_E_TYPEMISMATCH;
  if (from == VT_CY || from == VT_DECIMAL || vt == VT_CY || vt == VT_DECIMAL) return DISP_E_BADVARTYPE;
  if (vt == VT_DISPATCH || vt == VT_UNKNOWN) {
    if (from != VT_DISPATCH && from != VT_UNKNOWN) return DISP_E_TYPEMISMATCH;
    IUnknown* object = from == VT_DISPATCH ? value.pdispVal : value.punkVal;
    void* result = nullptr;
    if (object) {
      HRESULT hr = object->QueryInterface(vt == VT_DISPATCH ? IID_IDispatch : IID_IUnknown, &result);
      if (FAILED(hr)) return hr;
    }
    out.vt = vt;
    out.byref = result;
    return S_OK;
  }
  if (from == VT_DISPATCH || from == VT_UNKNOWN) return FromValueProperty(value, lcid, flags, vt, out);
  if (vt == VT_BSTR) return ToText(value, flags, out);
  Number n;
  if (from == VT_BSTR && vt == VT_DATE) {
    DATE date = 0;
    HRESULT hr = ParseDate(value.bstrVal, date);
    if (FAILED(hr)) return hr;
    out.vt = VT_DATE;
    out.date = date;
    return S_OK;
  }
  if (from == VT_BSTR && vt == VT_BOOL) {
    char ascii[8];
    size_t length = 0;
    if (TrimmedAscii(value.bstrVal, ascii, sizeof ascii, length)) {
      if (EqualsNoCase(ascii, length, "true") || EqualsNoCase(ascii, length, "false")) {
        out.vt = VT_BOOL;
        out.boolVal = EqualsNoCase(ascii, length, "true") ? VARIANT_TRUE : VARIANT_FALSE;
        return S_OK;
      }
    }
  }
  HRESULT hr = ToNumber(value, n);
  if (FAILED(hr)) return hr;
  return FromNumber(n, vt, out);
}

}  // namespace

void VariantInit(VARIANTARG* v) {
  if (!v) return;
  v->vt = VT_EMPTY;
  v->wReserved1 = v->wReserved2 = v->wReserved3 = 0;
}

HRESULT VariantClear(VARIANTARG* v) {
  if (!v) return E_INVALIDARG;
  HRESULT hr = CheckVarType(v->vt);
  if (FAILED(hr)) return hr;
  if (!(v->vt & VT_BYREF)) {
    if (v->vt & VT_ARRAY) {
      if (v->parray && FAILED(hr = SafeArrayDestroy(v->parray))) return hr;
    } else if (v->vt == VT_BSTR) {
      SysFreeString(v->bstrVal);
    } else if ((v->vt == VT_UNKNOWN || v->vt == VT_DISPATCH) && v->punkVal) {
      v->punkVal->Release();
    }
  }
  v->vt = VT_EMPTY;
  return S_OK;
}

HRESULT VariantCopy(VARIANTARG* dest, const VARIANTARG* source) {
  if (!dest || !source) return E_INVALIDARG;
  HRESULT hr = CheckVarType(source->vt);
  if (FAILED(hr)) return hr;
  if (dest == source) return S_OK;
  VARIANT copy;
  std::memcpy(&copy, source, sizeof(VARIANT));
  if (!(source->vt & VT_BYREF)) {
    if (source->vt & VT_ARRAY) {
      if (source->parray && FAILED(hr = SafeArrayCopy(source->parray, &copy.parray))) return hr;
    } else if (source->vt == VT_BSTR) {
      if (source->bstrVal) {
        copy.bstrVal = SysAllocStringByteLen(reinterpret_cast<LPCSTR>(source->bstrVal),
                                             SysStringByteLen(source->bstrVal));
        if (!copy.bstrVal) return E_OUTOFMEMORY;
      }
    } else if ((source->vt == VT_UNKNOWN || source->vt == VT_DISPATCH) && source->punkVal) {
      source->punkVal->AddRef();
    }
  }
  hr = VariantClear(dest);
  if (FAILED(hr)) {
    VariantClear(&copy);
    return hr;
  }
  std::memcpy(dest, &copy, sizeof(VARIANT));
  return S_OK;
}

HRESULT VariantCopyInd(VARIANT* dest, const VARIANTARG* source) {
  if (!dest || !source) return E_INVALIDARG;
  HRESULT hr = CheckVarType(source->vt);
  if (FAILED(hr)) return hr;
  if (!(source->vt & VT_BYREF)) return VariantCopy(dest, source);
  if (!source->byref) return E_INVALIDARG;
  const VARTYPE vt = source->vt & ~VT_BYREF;
  VARIANT value;
  VariantInit(&value);
  if (vt == VT_VARIANT) {
    if (source->pvarVal->vt & VT_BYREF) return E_INVALIDARG;
    hr = VariantCopy(&value, source->pvarVal);
  } else {
    // A shallow view of the referenced value, copied deeply by VariantCopy.
    VARIANT view;
    VariantInit(&view);
    view.vt = vt;
    if (vt == VT_DECIMAL) {
      view.decVal = *source->pdecVal;
      view.vt = VT_DECIMAL;
    } else {
      std::memcpy(&view.llVal, source->byref, (vt & VT_ARRAY) ? sizeof(void*) : platform::VarTypeSize(vt));
    }
    hr = VariantCopy(&value, &view);
  }
  if (FAILED(hr)) return hr;
  hr = VariantClear(dest);
  if (FAILED(hr)) {
    VariantClear(&value);
    return hr;
  }
  std::memcpy(dest, &value, sizeof(VARIANT));
  return S_OK;
}

HRESULT VariantChangeTypeEx(VARIANTARG* dest, const VARIANTARG* source, LCID lcid, USHORT flags, VARTYPE vt) {
  if (!dest || !source) return E_INVALIDARG;
  HRESULT hr = CheckVarType(source->vt);
  if (FAILED(hr)) return hr;
  if ((vt & VT_BYREF) || FAILED(CheckVarType(vt))) return DISP_E_BADVARTYPE;
  VARIANT value;
  VariantInit(&value);
  if (FAILED(hr = VariantCopyInd(&value, source))) return hr;
  VARIANT result;
  VariantInit(&result);
  hr = Convert(value, lcid, flags, vt, result);
  VariantClear(&value);
  if (FAILED(hr)) {
    VariantClear(&result);
    return hr;
  }
  if (FAILED(hr = VariantClear(dest))) {
    VariantClear(&result);
    return hr;
  }
  std::memcpy(dest, &result, sizeof(VARIANT));
  return S_OK;
}

HRESULT VariantChangeType(VARIANTARG* dest, const VARIANTARG* source, USHORT flags, VARTYPE vt) {
  return VariantChangeTypeEx(dest, source, LOCALE_INVARIANT, flags, vt);
}
