// What UserShortcut does of its own: its defaults leave the action to the node that holds it.
#include "CoUserShortcut.h"

STDMETHODIMP CoUserShortcut::InitWithFileOrDefault() {
  // Only the member is emptied: in a file mode the file keeps its name.
  KeepText(kMacroFilename, nullptr);
  return S_OK;
}
