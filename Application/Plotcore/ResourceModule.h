// The resource module a graphic component takes its texts and cursors from, current for a scope,
// and a text of the current module.
#pragma once

#include <string>

#include "Platform/Kernel/CString.h"
#include "Platform/Mfc/ModuleState.h"

namespace plotcore {

class CResourceModuleScope {
 public:
  explicit CResourceModuleScope(HINSTANCE module) : m_previous(AfxGetResourceHandle()) {
    if (module) AfxSetResourceHandle(module);
  }
  ~CResourceModuleScope() { AfxSetResourceHandle(m_previous); }
  CResourceModuleScope(const CResourceModuleScope&) = delete;
  CResourceModuleScope& operator=(const CResourceModuleScope&) = delete;

 private:
  HINSTANCE m_previous;
};

inline std::u16string LoadText(UINT id) {
  CString text;
  text.LoadString(id);
  return std::u16string(text.GetString());
}

}  // namespace plotcore
