// What the test class Shelf does of its own: a change hook and a derived accessor.
#include "Application/HXTiff/Setupmodel/tests/Shelf.h"

#include "CoShelf.h"

int ShelfLabelChanges = 0;

void CoShelf::OnLabelChanged() {
  // The new value is stored when the hook runs.
  if (Member<USHORT>(kLabel) != 0) ++ShelfLabelChanges;
}

STDMETHODIMP CoShelf::GetMaterialWeight(ULONG _dwMaterialNumber, DOUBLE* _pdWeight) {
  if (!_pdWeight) return E_POINTER;
  IMaterial* material = nullptr;
  HRESULT hr = GetMaterial(_dwMaterialNumber, &material);
  if (FAILED(hr)) return hr;
  DOUBLE density = 0;
  hr = material->GetDensity(&density);
  material->Release();
  *_pdWeight = density * Member<USHORT>(kLabel);
  return hr;
}
