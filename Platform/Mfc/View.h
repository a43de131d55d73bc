// CView: the window that shows a document. It paints through OnDraw, and it belongs to its
// window: the framework frees the object once the window is gone, so a view is made with new.
#pragma once

#include "Platform/Mfc/Wnd.h"

class CDC;

class CView : public CWnd {
  DECLARE_DYNAMIC(CView)
 public:
  ~CView() override;

 protected:
  CView();
  // What the view shows; the default paints nothing.
  virtual void OnDraw(CDC* dc);
  void OnPaint();
  void PostNcDestroy() override;
  DECLARE_MESSAGE_MAP()
};
