// What a data-information record does of its own: nothing. The record only describes a block
// that its writer has already laid out, so there is nothing here to bring up to date.
#include "CoDataInformation.h"

STDMETHODIMP CoDataInformation::UpdateUTDataInformation(USHORT, eChannelBufferIndex, ULONG) { return S_OK; }
