#include "Application/Hostserver/CColorListCtrlEx.h"

#include "Application/Foundation/Dialogkit/CDialogkit.h"

namespace hostserver {
namespace {

// A row's data holds its colour, marked so that a row without one keeps the scheme's.
constexpr DWORD_PTR kHasColor = DWORD_PTR{1} << 31;

}  // namespace

CColorListCtrlEx::CColorListCtrlEx() { SetColorScheme(0); }

BOOL CColorListCtrlEx::SetColorScheme(long scheme) {
  if (scheme != 0 && scheme != 1) return FALSE;
  m_scheme = scheme;
  // The list sits on the dialog's background; browsing takes the edit boxes' colour and the
  // active list the buttons', so that the state reads as in the message boxes.
  const dialogkit::SchemeColors colors = dialogkit::ColorsOfScheme(scheme);
  SetColors(colors.dialog, colors.editBackground, colors.button, colors.message);
  return TRUE;
}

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
