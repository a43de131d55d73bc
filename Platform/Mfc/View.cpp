#include "Platform/Mfc/View.h"

#include "Platform/Mfc/DC.h"

IMPLEMENT_DYNAMIC(CView, CWnd)

BEGIN_MESSAGE_MAP(CView, CWnd)
ON_WM_PAINT()
END_MESSAGE_MAP()

CView::CView() = default;

CView::~CView() = default;

void CView::OnDraw(CDC*) {}

void CView::OnPaint() {
  CPaintDC dc(this);
  OnDraw(&dc);
}

void CView::PostNcDestroy() { delete this; }
