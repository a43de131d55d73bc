#include "Application/Hostserver/CColorListCtrlEx.h"

namespace hostserver {
namespace {

// A row's data holds its colour, marked so that a row without one keeps the default.
constexpr DWORD_PTR kHasColor = DWORD_PTR{1} << 31;

}  // namespace

int CColorListCtrlEx::InsertLine(int item, const CString& text) {
  const int row = InsertItem(item, text);
  if (row >= 0) SetItemData(row, 0);
  return row;
}

void CColorListCtrlEx::SetItemTextColor(int item, COLORREF color) {
  SetItemData(item, kHasColor | (color & 0xFFFFFF));
  RedrawItems(item, item);
}

COLORREF CColorListCtrlEx::ItemTextColor(int item) const {
  const DWORD_PTR data = GetItemData(item);
  return (data & kHasColor) ? static_cast<COLORREF>(data & 0xFFFFFF) : CColorListCtrl::ItemTextColor(item);
}

}  // namespace hostserver
