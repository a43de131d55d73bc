#include "Application/Foundation/Basekit/CDisplayUtil.h"

#include <algorithm>

#include "Platform/Mfc.h"

namespace {

constexpr WCHAR kEllipsis[] = u"...";
constexpr int kEllipsisLength = 3;

}  // namespace

void CDisplayUtil::AjustTextToWindow(CWnd* window, UINT format, CString* text) {
  if (!window || !text || !window->GetSafeHwnd()) return;
  CRect client;
  window->GetClientRect(&client);
  CDC* dc = window->GetDC();
  if (!dc) return;
  const int length = text->GetLength();

  // Halving search for the longest prefix that fits: `fits` always fits, `tooLong` was measured
  // too long (0 while none was).
  int fits = 0, candidate = length, tooLong = 0;
  while (fits != candidate) {
    CRect measured = client;
    dc->DrawText(text->Left(candidate), &measured, format | DT_CALCRECT);
    if (measured == client) {
      fits = candidate;
      break;
    }
    if (measured.Width() > client.Width() || measured.Height() > client.Height()) {
      tooLong = candidate;
      candidate -= std::max(1, (candidate - fits) / 2);
    } else {
      fits = candidate;
      if (candidate == length) break;
      candidate += (tooLong - candidate) / 2;
    }
  }
  window->ReleaseDC(dc);

  if (fits < length) {
    *text = fits < kEllipsisLength ? text->Left(fits) : text->Left(fits - kEllipsisLength) + kEllipsis;
  }
}

void CDisplayUtil::AjustTextToWindow(const CRect& rectangle, CWnd* parent, const UINT& format, CString* text) {
  if (!parent || !text) return;
  CWnd probe;
  if (!probe.Create(u"STATIC", u"", WS_CHILD | WS_VISIBLE, rectangle, parent, 0)) return;
  AjustTextToWindow(&probe, format, text);
  probe.DestroyWindow();
}
