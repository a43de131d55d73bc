// A library of the tests linked by name, with a string table of its own.
#include "Platform/Mfc.h"

namespace {

const platform::StringTableEntry kStrings[] = {
    {100, u"Gain of the linked library"},
};
const platform::ModuleStringTable g_strings(kStrings);

}  // namespace

__attribute__((visibility("default"))) HINSTANCE LinkedStringsInstance() {
  return AfxGetStaticModuleState()->m_hCurrentInstanceHandle;
}

__attribute__((visibility("default"))) CString LinkedOwnString(UINT id) {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  CString text;
  text.LoadString(id);
  return text;
}
