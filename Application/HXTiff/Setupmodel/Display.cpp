// What Display does of its own: a new display holds three palettes, and a display made while a
// file is opened also holds the old ultrasound display group that the conversions read.
#include "CoDisplay.h"

namespace {

constexpr ULONG kDefaultPaletteQty = 3;

}  // namespace

STDMETHODIMP CoDisplay::CreateDefaultTree() {
  for (ULONG i = 0; i < kDefaultPaletteQty; ++i) {
    IPalette* added = nullptr;
    const HRESULT hr = AddPalette(&added);
    if (added) added->Release();
    if (FAILED(hr)) return hr;
  }
  if (Mode() != E_HXTIFF_MODE_FILE_OPEN) return S_OK;
  IUTDisplay* old = nullptr;
  const HRESULT hr = CreateUTDisplay_UseOnlyToConvertGroup(&old);
  if (old) old->Release();
  return FAILED(hr) ? hr : S_OK;
}
