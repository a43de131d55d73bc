// What a probe sector does of its own: its default tree gives the group base of its displays one
// ruler for each eddy-current axis type and one palette, numbered and ranged in memory.
#include "CoProbeECTSector.h"

namespace {

// The eddy-current axis types run from the data axis (0) to the scan axis (6).
constexpr ULONG kAxisTypeQty = 7;
constexpr double kPaletteStart = -10.0;
constexpr double kPaletteEnd = 10.0;

// Adds a ruler and, in memory mode, gives ruler `axisType` (fetched by its position, not the one
// just added: a second default tree sets the first seven again) that axis type.
HRESULT AddRuler(IGroupBase& base, ULONG axisType, bool inMemory) {
  IRulerInfo* added = nullptr;
  HRESULT hr = base.AddRulerInfo(&added);
  if (added) added->Release();
  if (FAILED(hr) || !inMemory) return hr;
  IRulerInfo* fetched = nullptr;
  hr = base.GetRulerInfo(axisType, &fetched);
  IRulerInfoPtr ruler(fetched, false);
  if (FAILED(hr)) return hr;
  if (!ruler) return E_POINTER;
  return ruler->SetAxisType(axisType);
}

// Adds a palette and, in memory mode, gives palette 0 its index and range.
HRESULT AddPalette(IGroupBase& base, bool inMemory) {
  IInfoPalette* added = nullptr;
  HRESULT hr = base.AddInfoPalette(&added);
  if (added) added->Release();
  if (FAILED(hr) || !inMemory) return hr;
  IInfoPalette* fetched = nullptr;
  hr = base.GetInfoPalette(0, &fetched);
  IInfoPalettePtr palette(fetched, false);
  if (FAILED(hr)) return hr;
  if (!palette) return E_POINTER;
  if (FAILED(hr = palette->SetPaletteIndex(0)) || FAILED(hr = palette->SetPaletteStart(kPaletteStart))) return hr;
  return palette->SetPaletteEnd(kPaletteEnd);
}

}  // namespace

STDMETHODIMP CoProbeECTSector::CreateDefaultTree() {
  HRESULT hr = DefaultTree();
  if (FAILED(hr)) return hr;
  IGroupBase* found = nullptr;
  GetGroupBaseGroup(&found);
  IGroupBasePtr base(found, false);
  if (!base) return S_OK;
  const bool inMemory = Mode() == E_HXTIFF_MODE_MEMORY;
  for (ULONG axisType = 0; axisType < kAxisTypeQty; ++axisType)
    if (FAILED(hr = AddRuler(*base, axisType, inMemory))) return hr;
  return AddPalette(*base, inMemory);
}
