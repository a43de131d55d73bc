// What an old context alarm does of its own: its output exists only in a file opened for
// conversion, where the old settings are read.
#include "CoVqdUT_Alarm.h"

STDMETHODIMP CoVqdUT_Alarm::CreateDefaultTree() {
  if (Mode() != E_HXTIFF_MODE_FILE_OPEN) return S_OK;
  IVqdUT_AlarmOutput* output = nullptr;
  const HRESULT hr = CreateAlarmOutput_UseOnlyToConvertGroup(&output);
  if (output) output->Release();
  return hr;
}
