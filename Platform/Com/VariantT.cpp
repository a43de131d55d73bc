#include "Platform/Com/VariantT.h"

#include <cstdint>
#include <cstring>

#include "Platform/Com/ComError.h"
#include "Platform/Com/Dispatch.h"

namespace {

void Check(HRESULT hr) {
  if (FAILED(hr)) _com_issue_error(hr);
}

// The value converted to vt, in a variant the caller clears.
VARIANT Converted(const VARIANT& value, VARTYPE vt) {
  VARIANT result;
  VariantInit(&result);
  Check(VariantChangeType(&result, &value, 0, vt));
  return result;
}

// A variant holding a plain value with no ownership.
class Scalar {
 public:
  explicit Scalar(const VARIANT& value, VARTYPE vt) : m_value(Converted(value, vt)) {}
  const VARIANT& get() const { return m_value; }

 private:
  VARIANT m_value;
};

}  // namespace

_variant_t::_variant_t() noexcept { VariantInit(this); }

_variant_t::_variant_t(const VARIANT& value) {
  VariantInit(this);
  Check(VariantCopy(this, &value));
}

_variant_t::_variant_t(const VARIANT* value) {
  VariantInit(this);
  if (!value) _com_issue_error(E_POINTER);
  Check(VariantCopy(this, value));
}

_variant_t::_variant_t(const _variant_t& value) : _variant_t(static_cast<const VARIANT&>(value)) {}

_variant_t::_variant_t(_variant_t&& value) noexcept {
  std::memcpy(static_cast<VARIANT*>(this), static_cast<VARIANT*>(&value), sizeof(VARIANT));
  VariantInit(&value);
}

_variant_t::_variant_t(VARIANT& value, bool copy) {
  VariantInit(this);
  if (copy) {
    Check(VariantCopy(this, &value));
  } else {
    std::memcpy(static_cast<VARIANT*>(this), &value, sizeof(VARIANT));
    VariantInit(&value);
  }
}

_variant_t::_variant_t(short value, VARTYPE vt) {
  VariantInit(this);
  if (vt != VT_I2 && vt != VT_BOOL) _com_issue_error(E_INVALIDARG);
  this->vt = vt;
  if (vt == VT_BOOL)
    boolVal = value ? VARIANT_TRUE : VARIANT_FALSE;
  else
    iVal = value;
}

_variant_t::_variant_t(int value, VARTYPE vt) {
  VariantInit(this);
  switch (vt) {
    case VT_I4:
      lVal = value;
      break;
    case VT_INT:
      intVal = value;
      break;
    case VT_ERROR:
      scode = value;
      break;
    case VT_BOOL:
      boolVal = value ? VARIANT_TRUE : VARIANT_FALSE;
      break;
    default:
      _com_issue_error(E_INVALIDARG);
  }
  this->vt = vt;
}

_variant_t::_variant_t(long value, VARTYPE vt) {
  VariantInit(this);
  if (vt == VT_I8) {
    llVal = value;
    this->vt = VT_I8;
    return;
  }
  if (value < INT32_MIN || value > INT32_MAX) _com_issue_error(DISP_E_OVERFLOW);
  *this = _variant_t(static_cast<int>(value), vt);
}

_variant_t::_variant_t(long long value) {
  VariantInit(this);
  vt = VT_I8;
  llVal = value;
}

_variant_t::_variant_t(unsigned char value) {
  VariantInit(this);
  vt = VT_UI1;
  bVal = value;
}

_variant_t::_variant_t(char value) {
  VariantInit(this);
  vt = VT_I1;
  cVal = value;
}

_variant_t::_variant_t(unsigned short value) {
  VariantInit(this);
  vt = VT_UI2;
  uiVal = value;
}

_variant_t::_variant_t(unsigned int value, VARTYPE vt) {
  VariantInit(this);
  if (vt != VT_UI4 && vt != VT_UINT) _com_issue_error(E_INVALIDARG);
  this->vt = vt;
  ulVal = value;
}

_variant_t::_variant_t(unsigned long value) {
  VariantInit(this);
  if (value > UINT32_MAX) _com_issue_error(DISP_E_OVERFLOW);
  vt = VT_UI4;
  ulVal = static_cast<ULONG>(value);
}

_variant_t::_variant_t(unsigned long long value) {
  VariantInit(this);
  vt = VT_UI8;
  ullVal = value;
}

_variant_t::_variant_t(float value) {
  VariantInit(this);
  vt = VT_R4;
  fltVal = value;
}

_variant_t::_variant_t(double value, VARTYPE vt) {
  VariantInit(this);
  if (vt != VT_R8 && vt != VT_DATE) _com_issue_error(E_INVALIDARG);
  this->vt = vt;
  dblVal = value;
}

_variant_t::_variant_t(bool value) {
  VariantInit(this);
  vt = VT_BOOL;
  boolVal = value ? VARIANT_TRUE : VARIANT_FALSE;
}

_variant_t::_variant_t(const WCHAR* text) {
  VariantInit(this);
  BSTR copy = SysAllocString(text ? text : u"");
  if (!copy) _com_issue_error(E_OUTOFMEMORY);
  vt = VT_BSTR;
  bstrVal = copy;
}

_variant_t::_variant_t(const char* text) {
  VariantInit(this);
  _bstr_t wide(text ? text : "");
  vt = VT_BSTR;
  bstrVal = wide.Detach();
}

_variant_t::_variant_t(const _bstr_t& text) {
  VariantInit(this);
  vt = VT_BSTR;
  bstrVal = text.copy();
}

_variant_t::_variant_t(IUnknown* object, bool addRef) {
  VariantInit(this);
  vt = VT_UNKNOWN;
  punkVal = object;
  if (addRef && object) object->AddRef();
}

_variant_t::_variant_t(IDispatch* object, bool addRef) {
  VariantInit(this);
  vt = VT_DISPATCH;
  pdispVal = object;
  if (addRef && object) object->AddRef();
}

_variant_t::~_variant_t() { VariantClear(this); }

_variant_t& _variant_t::operator=(const VARIANT& value) {
  Check(VariantCopy(this, &value));
  return *this;
}

_variant_t& _variant_t::operator=(const VARIANT* value) {
  if (!value) _com_issue_error(E_POINTER);
  return *this = *value;
}

_variant_t& _variant_t::operator=(const _variant_t& value) {
  return *this = static_cast<const VARIANT&>(value);
}

_variant_t& _variant_t::operator=(_variant_t&& value) noexcept {
  if (this != &value) {
    VariantClear(this);
    std::memcpy(static_cast<VARIANT*>(this), static_cast<VARIANT*>(&value), sizeof(VARIANT));
    VariantInit(&value);
  }
  return *this;
}

_variant_t::operator short() const { return vt == VT_I2 ? iVal : Scalar(*this, VT_I2).get().iVal; }
_variant_t::operator int() const { return vt == VT_I4 ? lVal : Scalar(*this, VT_I4).get().lVal; }
_variant_t::operator long() const { return static_cast<int>(*this); }
_variant_t::operator long long() const { return vt == VT_I8 ? llVal : Scalar(*this, VT_I8).get().llVal; }
_variant_t::operator unsigned char() const { return vt == VT_UI1 ? bVal : Scalar(*this, VT_UI1).get().bVal; }
_variant_t::operator char() const { return vt == VT_I1 ? cVal : Scalar(*this, VT_I1).get().cVal; }
_variant_t::operator unsigned short() const {
  return vt == VT_UI2 ? uiVal : Scalar(*this, VT_UI2).get().uiVal;
}
_variant_t::operator unsigned int() const { return vt == VT_UI4 ? ulVal : Scalar(*this, VT_UI4).get().ulVal; }
_variant_t::operator unsigned long() const { return static_cast<unsigned int>(*this); }
_variant_t::operator unsigned long long() const {
  return vt == VT_UI8 ? ullVal : Scalar(*this, VT_UI8).get().ullVal;
}
_variant_t::operator float() const { return vt == VT_R4 ? fltVal : Scalar(*this, VT_R4).get().fltVal; }
_variant_t::operator double() const { return vt == VT_R8 ? dblVal : Scalar(*this, VT_R8).get().dblVal; }
_variant_t::operator bool() const {
  return (vt == VT_BOOL ? boolVal : Scalar(*this, VT_BOOL).get().boolVal) != VARIANT_FALSE;
}

_variant_t::operator _bstr_t() const {
  if (vt == VT_BSTR) return _bstr_t(bstrVal, true);
  VARIANT text = Converted(*this, VT_BSTR);
  return _bstr_t(text.bstrVal, false);
}

_variant_t::operator IUnknown*() const {
  if (vt == VT_UNKNOWN) {
    if (punkVal) punkVal->AddRef();
    return punkVal;
  }
  return Converted(*this, VT_UNKNOWN).punkVal;
}

_variant_t::operator IDispatch*() const {
  if (vt == VT_DISPATCH) {
    if (pdispVal) pdispVal->AddRef();
    return pdispVal;
  }
  return Converted(*this, VT_DISPATCH).pdispVal;
}

bool _variant_t::operator==(const VARIANT* other) const {
  if (!other) return false;
  if (other == this) return true;
  if (vt != other->vt) return false;
  if (vt & VT_BYREF) return byref == other->byref;
  switch (vt) {
    case VT_EMPTY:
    case VT_NULL:
      return true;
    case VT_BSTR: {
      const UINT length = SysStringByteLen(bstrVal);
      return length == SysStringByteLen(other->bstrVal) &&
             (length == 0 || std::memcmp(bstrVal, other->bstrVal, length) == 0);
    }
    case VT_I1:
    case VT_UI1:
      return bVal == other->bVal;
    case VT_I2:
    case VT_UI2:
      return iVal == other->iVal;
    case VT_BOOL:
      return (boolVal != VARIANT_FALSE) == (other->boolVal != VARIANT_FALSE);
    case VT_I4:
    case VT_UI4:
    case VT_INT:
    case VT_UINT:
    case VT_ERROR:
      return lVal == other->lVal;
    case VT_R4:
      return fltVal == other->fltVal;
    case VT_R8:
    case VT_DATE:
      return dblVal == other->dblVal;
    case VT_DECIMAL:
      return std::memcmp(&decVal.scale, &other->decVal.scale, sizeof(DECIMAL) - sizeof(USHORT)) == 0;
    default:
      return llVal == other->llVal;  // 64-bit values, currency, pointers
  }
}

bool _variant_t::operator==(const VARIANT& other) const { return *this == &other; }

void _variant_t::Clear() { Check(VariantClear(this)); }

void _variant_t::Attach(VARIANT& value) {
  Clear();
  std::memcpy(static_cast<VARIANT*>(this), &value, sizeof(VARIANT));
  VariantInit(&value);
}

VARIANT _variant_t::Detach() noexcept {
  VARIANT value;
  std::memcpy(&value, static_cast<VARIANT*>(this), sizeof(VARIANT));
  VariantInit(this);
  return value;
}

VARIANT* _variant_t::GetAddress() {
  Clear();
  return this;
}

void _variant_t::ChangeType(VARTYPE type, const _variant_t* source) {
  Check(VariantChangeType(this, source ? source : this, 0, type));
}

void _variant_t::SetString(const char* text) { *this = _variant_t(text); }
