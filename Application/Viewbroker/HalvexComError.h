// How the view gateway's COM operations fail: raising a code with its text as error information
// (RaiseError), turning what was raised into error information of the class and the interface
// being served (ReportError), and the guard every operation runs in (Method).
#pragma once

#include <initializer_list>
#include <string>

#include "Platform/Com/ComError.h"
#include "Platform/Com/Guid.h"
#include "Platform/Kernel/WinTypes.h"
#include "Platform/Mfc/Exceptions.h"

class HalvexComError {
 public:
  // One instance per class, naming the class in the error information it leaves.
  explicit HalvexComError(REFCLSID clsid) : m_clsid(clsid) {}

  // Posts the exception's error information on the calling thread and returns its HRESULT.
  // Information that names a source goes on unchanged; one without is given the class's source
  // and the interface first; none at all is made from the text of the HRESULT.
  HRESULT ReportError(REFIID iid, const _com_error& error) const;
  // The same for a bare HRESULT: error information from its text.
  HRESULT ReportError(REFIID iid, HRESULT hr) const;

  // Throws hr as a _com_error whose error information carries its text (this library's and the
  // system's, the generic text when neither has one), formatted with the inserts.
  [[noreturn]] static void RaiseError(HRESULT hr, std::initializer_list<DWORD_PTR> inserts = {});
  [[noreturn]] static void RaiseError(HRESULT hr, LPCOLESTR helpFile, DWORD helpContext,
                                      std::initializer_list<DWORD_PTR> inserts = {});

  // Runs body, which raises its failures, as one COM operation of the interface iid: S_OK, or the
  // raised code with error information; E_UNEXPECTED for any other exception. Nothing escapes.
  template <typename Body>
  HRESULT Method(REFIID iid, Body&& body) const {
    try {
      body();
      return S_OK;
    } catch (const _com_error& error) {
      return ReportError(iid, error);
    } catch (CException* exception) {
      exception->Delete();
      return E_UNEXPECTED;
    } catch (...) {
      return E_UNEXPECTED;
    }
  }

  // The source named in the class's error information: its registered ProgID, else its CLSID in
  // braces.
  std::u16string Source() const;

  // The text of a code as the system has it, or the generic "Application error.  Code: ..."
  // text, without its trailing line break.
  static std::u16string SystemText(HRESULT hr);

 private:
  CLSID m_clsid;
};
