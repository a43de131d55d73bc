// What ProbeUTCharacterisation does of its own: a new characterisation is dated at its creation,
// and its block and procedure names start as "Undefined", whatever the mode.
#include "Application/HXTiff/Setupmodel/SetupStrings.h"
#include "CoProbeUTCharacterisation.h"

#include "Platform/Com/Variant.h"
#include "Platform/Kernel/SystemTime.h"

namespace {

constexpr UINT kUndefinedString = 146;  // "Undefined"

// Now, as an automation date in local time.
DOUBLE Now() {
  SYSTEMTIME now{};
  GetLocalTime(&now);
  DOUBLE date = 0.0;
  SystemTimeToVariantTime(&now, &date);
  return date;
}

}  // namespace

STDMETHODIMP CoProbeUTCharacterisation::InitWithFileOrDefault() {
  const DOUBLE now = Now();
  HRESULT hr = Defaults();
  if (SUCCEEDED(hr) && Mode() == E_HXTIFF_MODE_MEMORY) hr = Keep(kCalibrationDateTime, now);
  const char16_t* undefined = hxtiff::SetupString(kUndefinedString);
  if (SUCCEEDED(hr)) hr = KeepText(kBlockName, undefined);
  if (SUCCEEDED(hr)) hr = KeepText(kProcedureName, undefined);
  return hr;
}
