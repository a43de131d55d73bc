#include "Platform/Com/ComError.h"

#include <cstdio>
#include <new>
#include <string>

#include "Platform/Kernel/FormatMessage.h"

namespace {

// The HRESULTs of automation exceptions: FACILITY_ITF codes from 0x200 up.
constexpr HRESULT kWCodeFirst = static_cast<HRESULT>(0x80040200L);
constexpr HRESULT kWCodeLast = static_cast<HRESULT>(0x8004FFFFL);

}  // namespace

_com_error::_com_error(HRESULT hr, IErrorInfo* errorInfo, bool addRef) noexcept
    : m_hr(hr), m_errorInfo(errorInfo) {
  if (m_errorInfo && addRef) m_errorInfo->AddRef();
}

_com_error::_com_error(const _com_error& other) noexcept : m_hr(other.m_hr), m_errorInfo(other.m_errorInfo) {
  if (m_errorInfo) m_errorInfo->AddRef();
}

_com_error& _com_error::operator=(const _com_error& other) noexcept {
  if (this != &other) {
    if (other.m_errorInfo) other.m_errorInfo->AddRef();
    if (m_errorInfo) m_errorInfo->Release();
    m_hr = other.m_hr;
    m_errorInfo = other.m_errorInfo;
    delete[] m_message;
    m_message = nullptr;
  }
  return *this;
}

_com_error::~_com_error() {
  if (m_errorInfo) m_errorInfo->Release();
  delete[] m_message;
}

IErrorInfo* _com_error::ErrorInfo() const noexcept {
  if (m_errorInfo) m_errorInfo->AddRef();
  return m_errorInfo;
}

_bstr_t _com_error::Description() const {
  BSTR text = nullptr;
  if (m_errorInfo && FAILED(m_errorInfo->GetDescription(&text))) text = nullptr;
  return _bstr_t(text, false);
}

_bstr_t _com_error::Source() const {
  BSTR text = nullptr;
  if (m_errorInfo && FAILED(m_errorInfo->GetSource(&text))) text = nullptr;
  return _bstr_t(text, false);
}

_bstr_t _com_error::HelpFile() const {
  BSTR text = nullptr;
  if (m_errorInfo && FAILED(m_errorInfo->GetHelpFile(&text))) text = nullptr;
  return _bstr_t(text, false);
}

DWORD _com_error::HelpContext() const {
  DWORD context = 0;
  if (m_errorInfo && FAILED(m_errorInfo->GetHelpContext(&context))) context = 0;
  return context;
}

::GUID _com_error::GUID() const {
  ::GUID guid = GUID_NULL;
  if (m_errorInfo && FAILED(m_errorInfo->GetGUID(&guid))) guid = GUID_NULL;
  return guid;
}

LPCTSTR _com_error::ErrorMessage() const {
  if (m_message) return m_message;
  std::u16string text;
  if (WORD code = WCode()) {
    char buffer[32];
    int n = std::snprintf(buffer, sizeof buffer, "IDispatch error #%d", code);
    text.assign(buffer, buffer + n);
  } else if (platform::FormatMessageText(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                                       static_cast<DWORD>(m_hr), platform::InsertArgs::None(),
                                       text) != ERROR_SUCCESS) {
    char buffer[40];
    int n = std::snprintf(buffer, sizeof buffer, "Unknown error 0x%0lX",
                          static_cast<unsigned long>(static_cast<DWORD>(m_hr)));
    text.assign(buffer, buffer + n);
  }
  // Texts of the system end with a line break, which a message shown to the user does not want.
  while (!text.empty() && (text.back() == u'\n' || text.back() == u'\r')) text.pop_back();
  m_message = new (std::nothrow) WCHAR[text.size() + 1];
  if (!m_message) return u"";
  text.copy(m_message, text.size());
  m_message[text.size()] = 0;
  return m_message;
}

HRESULT _com_error::WCodeToHRESULT(WORD wCode) noexcept {
  return wCode >= 0xFE00 ? kWCodeLast : kWCodeFirst + wCode;
}

WORD _com_error::HRESULTToWCode(HRESULT hr) noexcept {
  return hr >= kWCodeFirst && hr <= kWCodeLast ? static_cast<WORD>(hr - kWCodeFirst) : 0;
}

void _com_issue_error(HRESULT hr) { throw _com_error(hr); }

void _com_issue_errorex(HRESULT hr, IUnknown* callee, REFIID iid) {
  IErrorInfo* info = nullptr;
  ISupportErrorInfo* support = nullptr;
  if (callee &&
      SUCCEEDED(callee->QueryInterface(IID_ISupportErrorInfo, reinterpret_cast<void**>(&support)))) {
    if (support->InterfaceSupportsErrorInfo(iid) == S_OK && GetErrorInfo(0, &info) != S_OK) info = nullptr;
    support->Release();
  }
  throw _com_error(hr, info, false);
}
