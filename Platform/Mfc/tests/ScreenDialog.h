// The dialog that both screen tests show: a static, an owner-drawn button, an edit and a list
// view, and the pixels where each must show on the screen once it has painted.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "Platform/Mfc.h"

namespace screendialog {

enum : int { kLabel = 301, kDrawn = 302, kValue = 303, kList = 304 };
constexpr UINT kDialogId = 7301;
constexpr COLORREF kDrawnColour = RGB(0, 128, 0);

class COwnerDrawn : public CButton {
 public:
  void DrawItem(LPDRAWITEMSTRUCT dis) override {
    CDC::FromHandle(dis->hDC)->FillSolidRect(&dis->rcItem, kDrawnColour);
  }
};

// Runs `atIdle` once the dialog has painted, then ends it with `result`.
class CScreenDialog : public CDialog {
 public:
  CScreenDialog() : CDialog(kDialogId) {}
  CString m_value = u"42";
  COwnerDrawn m_drawn;
  CListCtrl m_list;
  std::function<void(CScreenDialog&)> atIdle;
  INT_PTR result = IDOK;

  void DoDataExchange(CDataExchange* pDX) override {
    DDX_Control(pDX, kDrawn, m_drawn);
    DDX_Control(pDX, kList, m_list);
    DDX_Text(pDX, kValue, m_value);
  }
  BOOL OnInitDialog() override {
    CDialog::OnInitDialog();
    m_list.InsertColumn(0, u"Probe", LVCFMT_LEFT, 80);
    m_list.InsertItem(0, u"5L64");
    return TRUE;
  }

 protected:
  // The first idle comes when the dialog has just been shown, before its controls paint: a
  // posted message brings a second one, after every paint.
  LRESULT OnKickIdle(WPARAM, LPARAM count) {
    if (count != 0 || m_phase > 1) return FALSE;
    if (m_phase++ == 0) {
      PostMessage(WM_NULL);
      return FALSE;
    }
    if (atIdle) atIdle(*this);
    EndDialog(static_cast<int>(result));
    return FALSE;
  }
  int m_phase = 0;
  DECLARE_MESSAGE_MAP()
};

struct ExpectedPixel {
  const char* what;
  POINT screen;
  COLORREF colour;
};

// Points well inside each part, away from text and frames.
std::vector<ExpectedPixel> ExpectedPixels(CScreenDialog& dialog);

}  // namespace screendialog
