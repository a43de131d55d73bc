/*
 * Finds the instrument node and edits its shortcuts so that action and macro name stay in step: a
 * changed plain action clears the name, and a macro action stores one without its extension. The
 * setters tell the caller whether something changed, and failures are raised as exceptions.
 */
#include "Application/Instrument/UserShortcuts.h"

#include <string>

#include "Application/Instrument/InstrumentError.h"
#include "Platform/Com/ComError.h"

namespace instrument {

namespace {

// The name without what follows its last dot, a dot of a folder name not counting.
std::u16string WithoutExtension(const CString& file) {
  std::u16string name(static_cast<const WCHAR*>(file), static_cast<size_t>(file.GetLength()));
  const size_t dot = name.rfind(u'.');
  const size_t folder = name.find_last_of(u"\\/");
  // "v1.2\scan.mac" becomes "v1.2\scan", while "v1.2\scan" stays whole because its last dot lies
  // before the last separator.
  if (dot != std::u16string::npos && (folder == std::u16string::npos || dot > folder)) name.resize(dot);
  return name;
}

}  // namespace

ITessivorPtr TessivorNode(const IHXTIFF50Ptr& document) {
  if (!document) RaiseInstrumentError(E_POINTER);
  IApplicationPtr application = document->GetApplicationGroupValue();
  if (!application) RaiseInstrumentError(E_POINTER);
  ITessivorPtr node = application->GetTessivorGroupValue();
  if (!node) RaiseInstrumentError(E_POINTER);
  return node;
}

bool SetShortcutAction(IUserShortcut* shortcut, long action) {
  // An equal action returns before any write, so a stored macro name survives.
  if (shortcut->GetActionValue() == action) return false;
  platform::CheckResult(shortcut->SetAction(action), shortcut, __uuidof(IUserShortcut));
  platform::CheckResult(shortcut->SetMacroFilename(const_cast<BSTR>(u"")), shortcut, __uuidof(IUserShortcut));
  return true;
}

CString ShortcutMacroName(IUserShortcut* shortcut) {
  BSTR stored = nullptr;
  platform::CheckResult(shortcut->GetMacroFilename(&stored), shortcut, __uuidof(IUserShortcut));
  CString name = stored ? CString(stored, static_cast<int>(SysStringLen(stored))) : CString();
  SysFreeString(stored);
  return name;
}

bool SetShortcutMacro(IUserShortcut* shortcut, long macroAction, const CString& macroFile) {
  const std::u16string name = WithoutExtension(macroFile);
  // Written even when the name turns out equal, so a change of action alone still returns false.
  platform::CheckResult(shortcut->SetAction(macroAction), shortcut, __uuidof(IUserShortcut));
  const CString stored = ShortcutMacroName(shortcut);
  if (std::u16string(static_cast<const WCHAR*>(stored), static_cast<size_t>(stored.GetLength())) == name) return false;
  BSTR text = SysAllocStringLen(name.data(), static_cast<UINT>(name.size()));
  const HRESULT hr = shortcut->SetMacroFilename(text);
  // Freed before the check, because CheckResult can throw and nothing else owns the string.
  SysFreeString(text);
  platform::CheckResult(hr, shortcut, __uuidof(IUserShortcut));
  return true;
}

}  // namespace instrument
