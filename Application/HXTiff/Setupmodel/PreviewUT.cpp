// What PreviewUT does of its own: its channel quantity is set by its default tree, so that the
// defaults of a group made again in memory keep the quantity the root stamped.
#include "CoPreviewUT.h"

STDMETHODIMP CoPreviewUT::CreateDefaultTree() {
  if (Mode() == E_HXTIFF_MODE_MEMORY) Keep<LONG>(kChannelQty, 0);
  return S_OK;
}

STDMETHODIMP CoPreviewUT::InitWithFileOrDefault() { return S_OK; }
