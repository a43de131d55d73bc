/*
 * Carries a failure from the place that raises it to the COM caller. RaiseError builds the text
 * and throws it inside a _com_error; ReportError, reached through Method, completes the error
 * information with class and interface and posts it on the thread. The text comes from a message
 * table that has the code, or else from the generic format.
 */
#include "Application/Viewbroker/HalvexComError.h"

#include "Platform/Com/ComModule.h"
#include "Platform/Com/ErrorInfo.h"
#include "Platform/Kernel/FormatMessage.h"

namespace {

constexpr const char16_t* kGenericText = u"Application error.  Code: %1!08x!";

// One trailing line break (CR LF, or LF alone) goes.
void RemoveLineBreak(std::u16string& text) {
  if (!text.empty() && text.back() == u'\n') {
    text.pop_back();
    if (!text.empty() && text.back() == u'\r') text.pop_back();
  }
}

std::u16string GenericText(HRESULT hr) {
  std::u16string text;
  // The cast to DWORD keeps a negative HRESULT from being sign-extended to 64 bits. E_FAIL gives
  // "Application error.  Code: 80004005".
  const DWORD_PTR argument = static_cast<DWORD>(hr);
  platform::FormatInserts(text, kGenericText, platform::InsertArgs::FromArray(&argument, 1));
  return text;
}

// Error information with this description; source and interface when given.
IErrorInfo* NewErrorInfo(const std::u16string& description, const std::u16string* source, const IID* iid,
                         LPCOLESTR helpFile, DWORD helpContext) {
  ICreateErrorInfo* create = nullptr;
  if (FAILED(CreateErrorInfo(&create)) || !create) return nullptr;
  create->SetDescription(const_cast<LPOLESTR>(description.c_str()));
  create->SetHelpContext(helpContext);
  if (helpFile) create->SetHelpFile(const_cast<LPOLESTR>(helpFile));
  if (source) create->SetSource(const_cast<LPOLESTR>(source->c_str()));
  if (iid) create->SetGUID(*iid);
  IErrorInfo* info = nullptr;
  create->QueryInterface(IID_IErrorInfo, reinterpret_cast<void**>(&info));
  // The queried interface holds its own reference, so the object survives this release.
  create->Release();
  return info;
}

// Takes over the caller's reference: SetErrorInfo adds one of its own for the thread, so this one
// is released.
void Post(IErrorInfo* info) {
  if (!info) return;
  SetErrorInfo(0, info);
  info->Release();
}

}  // namespace

std::u16string HalvexComError::SystemText(HRESULT hr) {
  std::u16string text;
  if (platform::FormatMessageText(FORMAT_MESSAGE_FROM_SYSTEM, nullptr, static_cast<DWORD>(hr),
                                  platform::InsertArgs::None(), text) != ERROR_SUCCESS) {
    text = GenericText(hr);
  }
  RemoveLineBreak(text);
  return text;
}

std::u16string HalvexComError::Source() const { return platform::ErrorSourceOf(m_clsid); }

HRESULT HalvexComError::ReportError(REFIID iid, const _com_error& error) const {
  const HRESULT hr = error.Error();
  IErrorInfo* info = error.ErrorInfo();
  if (!info) return ReportError(iid, hr);
  // Has to come before Post, which gives the reference away.
  platform::NameUnnamedErrorSource(info, m_clsid, iid);
  Post(info);
  return hr;
}

HRESULT HalvexComError::ReportError(REFIID iid, HRESULT hr) const {
  const std::u16string source = Source();
  Post(NewErrorInfo(SystemText(hr), &source, &iid, nullptr, 0));
  return hr;
}

void HalvexComError::RaiseError(HRESULT hr, std::initializer_list<DWORD_PTR> inserts) {
  RaiseError(hr, nullptr, 0, inserts);
}

void HalvexComError::RaiseError(HRESULT hr, LPCOLESTR helpFile, DWORD helpContext,
                                std::initializer_list<DWORD_PTR> inserts) {
  const auto args = platform::InsertArgs::FromArray(inserts.begin(), inserts.size());
  const DWORD code = static_cast<DWORD>(hr);
  std::u16string text;
  DWORD result = platform::FormatMessageText(FORMAT_MESSAGE_FROM_HMODULE | FORMAT_MESSAGE_FROM_SYSTEM,
                                             platform::ThisModule().Instance(), code, args, text);
  // This result tells of a module without a message table, as opposed to a table without the
  // message, so the system is asked alone.
  if (result == ERROR_RESOURCE_TYPE_NOT_FOUND)
    result = platform::FormatMessageText(FORMAT_MESSAGE_FROM_SYSTEM, nullptr, code, args, text);
  if (result != ERROR_SUCCESS) {
    text = GenericText(hr);
    // With no text to carry, the bare code is thrown, and ReportError makes the error information
    // from it.
    if (text.empty()) throw _com_error(hr);
  }
  RemoveLineBreak(text);
  // Source and interface stay unset because a static function knows neither; ReportError fills
  // them in for the object serving the call.
  throw _com_error(hr, NewErrorInfo(text, nullptr, nullptr, helpFile, helpContext));
}
