// _variant_t: an owned VARIANT with constructors from values and extractors to values. Every
// conversion goes through VariantChangeType; a failure raises _com_error.
//
// The system's `long` was 32 bits: `long` and `int` give VT_I4, their unsigned kinds VT_UI4,
// and a `long` outside 32 bits raises DISP_E_OVERFLOW. 64-bit values are `long long` (VT_I8)
// or `long` with VT_I8 named.
#pragma once

#include "Platform/Com/BstrT.h"
#include "Platform/Com/Variant.h"

class _variant_t : public tagVARIANT {
 public:
  _variant_t() noexcept;
  _variant_t(const VARIANT& value);
  _variant_t(const VARIANT* value);
  _variant_t(const _variant_t& value);
  _variant_t(_variant_t&& value) noexcept;
  _variant_t(VARIANT& value, bool copy);  // copy false: takes the value, which becomes empty

  _variant_t(short value, VARTYPE vt = VT_I2);  // VT_I2 or VT_BOOL
  _variant_t(int value, VARTYPE vt = VT_I4);    // VT_I4, VT_INT, VT_ERROR or VT_BOOL
  _variant_t(long value, VARTYPE vt = VT_I4);   // VT_I4, VT_I8, VT_ERROR or VT_BOOL
  _variant_t(long long value);
  _variant_t(unsigned char value);
  _variant_t(char value);
  _variant_t(unsigned short value);
  _variant_t(unsigned int value, VARTYPE vt = VT_UI4);  // VT_UI4 or VT_UINT
  _variant_t(unsigned long value);
  _variant_t(unsigned long long value);
  _variant_t(float value);
  _variant_t(double value, VARTYPE vt = VT_R8);  // VT_R8 or VT_DATE
  _variant_t(bool value);
  _variant_t(const WCHAR* text);
  _variant_t(const char* text);
  _variant_t(const _bstr_t& text);
  _variant_t(IUnknown* object, bool addRef = true);
  _variant_t(IDispatch* object, bool addRef = true);
  ~_variant_t();

  _variant_t& operator=(const VARIANT& value);
  _variant_t& operator=(const VARIANT* value);
  _variant_t& operator=(const _variant_t& value);
  _variant_t& operator=(_variant_t&& value) noexcept;
  template <typename T>
  _variant_t& operator=(const T& value) {
    return *this = _variant_t(value);
  }

  operator short() const;
  operator int() const;
  operator long() const;
  operator long long() const;
  operator unsigned char() const;
  operator char() const;
  operator unsigned short() const;
  operator unsigned int() const;
  operator unsigned long() const;
  operator unsigned long long() const;
  operator float() const;
  operator double() const;
  operator bool() const;
  operator _bstr_t() const;
  operator IUnknown*() const;   // with a reference for the caller
  operator IDispatch*() const;  // with a reference for the caller

  // Same type and same value (strings by content, objects by pointer).
  bool operator==(const VARIANT& other) const;
  bool operator==(const VARIANT* other) const;
  bool operator!=(const VARIANT& other) const { return !(*this == other); }
  bool operator!=(const VARIANT* other) const { return !(*this == other); }

  void Clear();
  void Attach(VARIANT& value);  // takes the value, which becomes empty
  VARIANT Detach() noexcept;
  VARIANT& GetVARIANT() noexcept { return *this; }
  VARIANT* GetAddress();  // clears the value and hands out its address for an out parameter
  void ChangeType(VARTYPE vt, const _variant_t* source = nullptr);
  void SetString(const char* text);
};
