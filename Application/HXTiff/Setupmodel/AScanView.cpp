// What an A-scan view does of its own: showing the reference curve or not is a choice of the
// view, so it never marks the document modified.
#include "CoAScanView.h"

STDMETHODIMP CoAScanView::SetReferenceCurveEnable(LONG _bReferenceCurveEnable) {
  return PutValue(kReferenceCurveEnable, &_bReferenceCurveEnable, false);
}
