// The failure convention of the setup model's servers. An operation that fails inside (a COM
// error of a call it made, a refused argument, exhausted memory) ends with a text that names
// where it stopped, "File:  <source path> \nLine:  <line>", formatted "%s %s %s %d". The text
// reaches the caller as the error information of the failing HRESULT, never as an exception
// across the interface: nested failures surface as the text of the outermost operation.
#pragma once

#include <new>

#include "Platform/Com/ComError.h"
#include "Platform/Kernel/CString.h"

namespace hxtiff {

inline CString FailureText(LPCTSTR sourcePath, int line) {
  CString text;
  text.Format(u"%s %s %s %d", u"File: ", sourcePath, u"\nLine: ", line);
  return text;
}

// Leaves the failure text as the thread's error information and answers hr.
inline HRESULT ReportFailure(HRESULT hr, LPCOLESTR source, REFIID iid, LPCTSTR sourcePath, int line) noexcept {
  try {
    return platform::ReportError(source, FailureText(sourcePath, line).GetString(), iid, hr);
  } catch (...) {
    return hr;  // no memory for the text: the code alone still tells the failure
  }
}

// Runs one operation of a method and answers S_OK, or the code of the failure raised inside it
// with the operation's failure text.
template <typename Operation>
HRESULT RunGuarded(LPCOLESTR source, REFIID iid, LPCTSTR sourcePath, int line, Operation&& operation) noexcept {
  HRESULT hr;
  try {
    operation();
    return S_OK;
  } catch (const _com_error& error) {
    hr = error.Error();
  } catch (HRESULT code) {
    hr = code;
  } catch (const std::bad_alloc&) {
    hr = E_OUTOFMEMORY;
  } catch (...) {
    hr = E_UNEXPECTED;
  }
  if (SUCCEEDED(hr)) hr = E_UNEXPECTED;  // a failure is never answered as success
  return ReportFailure(hr, source, iid, sourcePath, line);
}

}  // namespace hxtiff
