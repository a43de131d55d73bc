// The top turn quantity is the top tour quantity under a second name: no value or item of its own.
#include "CoImpedanceView.h"

STDMETHODIMP CoImpedanceView::SetTopTurnQuantity(ULONG _dwTopTurnQuantity) { return SetTopTourQty(_dwTopTurnQuantity); }

STDMETHODIMP CoImpedanceView::GetTopTurnQuantity(ULONG* _pdwTopTurnQuantity) {
  return GetTopTourQty(_pdwTopTurnQuantity);
}
