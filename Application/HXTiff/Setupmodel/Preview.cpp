// What Preview does of its own: a new preview is dated now, and its user fields carry the
// default captions.
#include "CoPreview.h"

#include "Application/HXTiff/Setupmodel/SetupStrings.h"
#include "Platform/Com/Variant.h"
#include "Platform/Kernel/SystemTime.h"

namespace {

// Now, as an automation date in local time.
double CurrentDate() {
  SYSTEMTIME now{};
  GetLocalTime(&now);
  double date = 0.0;
  SystemTimeToVariantTime(&now, &date);
  return date;
}

}  // namespace

STDMETHODIMP CoPreview::InitWithFileOrDefault() {
  HRESULT hr = Defaults();
  if (FAILED(hr)) return hr;
  if (Mode() == E_HXTIFF_MODE_MEMORY) Keep(kSaveDateTime, CurrentDate());
  // Through the fields' setters: in a file mode the captions are written to the file.
  for (ULONG position = 0; position < hxtiff::kDefaultUserFieldQty; ++position) {
    IPreviewUserField* field = nullptr;
    hr = GetPreviewUserField(position, &field);
    if (FAILED(hr)) return hr;
    IPreviewUserFieldPtr held(field, false);
    if (!held) return E_POINTER;
    const hxtiff::UserFieldText text = hxtiff::DefaultUserField(position);
    if (FAILED(hr = held->SetName(_bstr_t(text.name))) || FAILED(hr = held->SetValue(_bstr_t(text.value)))) return hr;
  }
  return S_OK;
}
