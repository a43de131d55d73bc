// _bstr_t: an owned BSTR with conversions and comparisons. Each object owns its own string
// (copies duplicate it). A null string and an empty one compare equal; operator! tells them
// apart. Out of memory raises _com_error(E_OUTOFMEMORY).
#pragma once

#include <compare>

#include "Platform/Com/Bstr.h"

class _bstr_t {
 public:
  _bstr_t() noexcept = default;
  _bstr_t(const _bstr_t& other);
  _bstr_t(_bstr_t&& other) noexcept;
  _bstr_t(const char* text);  // Latin-1, the board's 8-bit code page
  _bstr_t(const WCHAR* text);
  _bstr_t(BSTR text, bool copy);  // copy false: takes ownership of text
  ~_bstr_t();

  _bstr_t& operator=(const _bstr_t& other);
  _bstr_t& operator=(_bstr_t&& other) noexcept;
  _bstr_t& operator=(const char* text);
  _bstr_t& operator=(const WCHAR* text);

  _bstr_t& operator+=(const _bstr_t& other);
  friend _bstr_t operator+(const _bstr_t& a, const _bstr_t& b);

  operator const WCHAR*() const noexcept { return m_text; }
  operator WCHAR*() const noexcept { return m_text; }
  // A Latin-1 copy kept by the object until it changes.
  operator const char*() const;
  operator char*() const;

  bool operator!() const noexcept { return m_text == nullptr; }

  friend bool operator==(const _bstr_t& a, const _bstr_t& b) noexcept;
  friend bool operator==(const _bstr_t& a, const WCHAR* b) noexcept;
  friend bool operator==(const _bstr_t& a, const char* b);
  friend std::strong_ordering operator<=>(const _bstr_t& a, const _bstr_t& b) noexcept;

  // A new copy of the string (fCopy) for the caller to free, or the string itself.
  BSTR copy(bool fCopy = true) const;
  unsigned int length() const noexcept { return SysStringLen(m_text); }

  void Assign(BSTR text);  // copies text
  BSTR& GetBSTR() noexcept;
  // Frees the string and hands out its address for an out parameter.
  BSTR* GetAddress() noexcept;
  void Attach(BSTR text) noexcept;
  BSTR Detach() noexcept;

 private:
  void Reset(BSTR text) noexcept;

  BSTR m_text = nullptr;
  mutable char* m_narrow = nullptr;
};
