/*
 * Loads the pointer once, so the null check covers the reference returned.
 */
#include "Application/Viewbroker/CViewBinding.h"

#include "Application/Viewbroker/HalvexComError.h"

CVQDViewClass& CViewBinding::View() const {
  CVQDViewClass* view = m_view.load();
  if (!view) HalvexComError::RaiseError(E_UNEXPECTED);
  return *view;
}
