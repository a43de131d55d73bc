#include "Application/Control/Widgetkit/CColorProgress.h"

#include <algorithm>

BEGIN_MESSAGE_MAP(CColorProgress, CProgressCtrl)
ON_WM_PAINT()
ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

CColorProgress::CColorProgress() = default;

CColorProgress::~CColorProgress() = default;

BOOL CColorProgress::OnEraseBkgnd(CDC*) {
  // OnPaint covers every pixel; erasing first would only flicker.
  return TRUE;
}

void CColorProgress::OnPaint() {
  CPaintDC dc(this);
  CRect client;
  GetClientRect(&client);
  int lower = 0, upper = 0;
  GetRange(lower, upper);
  const int pos = GetPos();
  int filled = 0;
  if (upper > lower) {
    long long done = static_cast<long long>(pos - lower) * client.Width() / (static_cast<long long>(upper) - lower);
    filled = static_cast<int>(std::clamp<long long>(done, 0, client.Width()));
  }
  dc.FillSolidRect(client.left, client.top, filled, client.Height(), kBar);
  dc.FillSolidRect(client.left + filled, client.top, client.Width() - filled, client.Height(), kBackground);
}
