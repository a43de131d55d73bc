#include "Platform/Com/BstrT.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "Platform/Com/ComError.h"
#include "Platform/Kernel/Text.h"

namespace {

BSTR CopyOf(const WCHAR* text, UINT length) {
  BSTR copy = SysAllocStringLen(text, length);
  if (!copy) _com_issue_error(E_OUTOFMEMORY);
  return copy;
}

BSTR FromLatin1(const char* text) {
  if (!text) return nullptr;
  std::u16string wide = platform::FromAnsi(text);
  if (wide.size() > 0x3FFFFFF0u) _com_issue_error(E_OUTOFMEMORY);
  return CopyOf(wide.data(), static_cast<UINT>(wide.size()));
}

std::u16string_view View(BSTR text) { return std::u16string_view(text ? text : u"", SysStringLen(text)); }

}  // namespace

_bstr_t::_bstr_t(const _bstr_t& other)
    : m_text(other.m_text ? CopyOf(other.m_text, other.length()) : nullptr) {}

_bstr_t::_bstr_t(_bstr_t&& other) noexcept : m_text(other.m_text), m_narrow(other.m_narrow) {
  other.m_text = nullptr;
  other.m_narrow = nullptr;
}

_bstr_t::_bstr_t(const char* text) : m_text(FromLatin1(text)) {}

_bstr_t::_bstr_t(const WCHAR* text) {
  if (text) {
    m_text = SysAllocString(text);
    if (!m_text) _com_issue_error(E_OUTOFMEMORY);
  }
}

_bstr_t::_bstr_t(BSTR text, bool copy) : m_text(copy && text ? CopyOf(text, SysStringLen(text)) : text) {}

_bstr_t::~_bstr_t() { Reset(nullptr); }

void _bstr_t::Reset(BSTR text) noexcept {
  if (text != m_text) SysFreeString(m_text);
  m_text = text;
  std::free(m_narrow);
  m_narrow = nullptr;
}

_bstr_t& _bstr_t::operator=(const _bstr_t& other) {
  if (this != &other) Reset(other.m_text ? CopyOf(other.m_text, other.length()) : nullptr);
  return *this;
}

_bstr_t& _bstr_t::operator=(_bstr_t&& other) noexcept {
  if (this != &other) {
    Reset(other.m_text);
    other.m_text = nullptr;
  }
  return *this;
}

_bstr_t& _bstr_t::operator=(const char* text) {
  Reset(FromLatin1(text));
  return *this;
}

_bstr_t& _bstr_t::operator=(const WCHAR* text) {
  BSTR copy = nullptr;
  if (text && !(copy = SysAllocString(text))) _com_issue_error(E_OUTOFMEMORY);
  Reset(copy);
  return *this;
}

_bstr_t& _bstr_t::operator+=(const _bstr_t& other) {
  *this = *this + other;
  return *this;
}

_bstr_t operator+(const _bstr_t& a, const _bstr_t& b) {
  if (!a.m_text && !b.m_text) return _bstr_t();
  const UINT la = a.length(), lb = b.length();
  if (static_cast<unsigned long long>(la) + lb > 0x3FFFFFF0u) _com_issue_error(E_OUTOFMEMORY);
  BSTR joined = CopyOf(nullptr, la + lb);
  if (la) std::memcpy(joined, a.m_text, la * sizeof(OLECHAR));
  if (lb) std::memcpy(joined + la, b.m_text, lb * sizeof(OLECHAR));
  return _bstr_t(joined, false);
}

_bstr_t::operator const char*() const {
  if (!m_text) return nullptr;
  if (!m_narrow) {
    std::string narrow = platform::ToAnsi(View(m_text));
    m_narrow = static_cast<char*>(std::malloc(narrow.size() + 1));
    if (!m_narrow) _com_issue_error(E_OUTOFMEMORY);
    std::memcpy(m_narrow, narrow.c_str(), narrow.size() + 1);
  }
  return m_narrow;
}

_bstr_t::operator char*() const { return const_cast<char*>(static_cast<const char*>(*this)); }

bool operator==(const _bstr_t& a, const _bstr_t& b) noexcept { return View(a.m_text) == View(b.m_text); }

bool operator==(const _bstr_t& a, const WCHAR* b) noexcept {
  return View(a.m_text) == std::u16string_view(b ? b : u"");
}

bool operator==(const _bstr_t& a, const char* b) { return View(a.m_text) == platform::FromAnsi(b ? b : ""); }

std::strong_ordering operator<=>(const _bstr_t& a, const _bstr_t& b) noexcept {
  return View(a.m_text) <=> View(b.m_text);
}

BSTR _bstr_t::copy(bool fCopy) const {
  if (!fCopy || !m_text) return m_text;
  return CopyOf(m_text, length());
}

void _bstr_t::Assign(BSTR text) { Reset(text ? CopyOf(text, SysStringLen(text)) : nullptr); }

BSTR& _bstr_t::GetBSTR() noexcept {
  std::free(m_narrow);  // the caller may change the string through the reference
  m_narrow = nullptr;
  return m_text;
}

BSTR* _bstr_t::GetAddress() noexcept {
  Reset(nullptr);
  return &m_text;
}

void _bstr_t::Attach(BSTR text) noexcept { Reset(text); }

BSTR _bstr_t::Detach() noexcept {
  BSTR text = m_text;
  m_text = nullptr;
  Reset(nullptr);
  return text;
}
