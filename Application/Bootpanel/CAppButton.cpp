/*
 * Draws a button caption that may run over several lines, the first in a larger font than the
 * rest. DrawCaption hands the work to DrawButtonText, which splits the text at line feeds,
 * measures one line and places the block by the button's alignment style. The one font object,
 * m_Font, is rebuilt for each line, so it must be out of the device context before SetFont runs
 * again.
 */
#include "Application/Bootpanel/CAppButton.h"

#include <vector>

namespace {

constexpr int kTextInset = 3;

}  // namespace

IMPLEMENT_DYNAMIC(CAppButton, CColorButton)

BEGIN_MESSAGE_MAP(CAppButton, CColorButton)
ON_WM_CREATE()
END_MESSAGE_MAP()

CAppButton::CAppButton() = default;

CAppButton::~CAppButton() { m_Font.DeleteObject(); }

int CAppButton::OnCreate(LPCREATESTRUCT cs) {
  ModifyStyle(0, BS_OWNERDRAW | BS_MULTILINE);
  return CColorButton::OnCreate(cs);
}

// A CFont that still holds a handle cannot take a new one, hence the delete first. A positive
// height asks for the cell height, internal leading included.
void CAppButton::SetFont(LPCTSTR face, int height) {
  m_Font.DeleteObject();
  m_Font.CreateFont(height, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                    CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, face);
}

void CAppButton::ReportInvalidDraw() {
  CString text;
  text.Format(u"Invalid Pointer/Handle : File %s, Line %d", u"AppButton", 115);
  MessageBox(text, u"Error", MB_ICONHAND);
}

void CAppButton::DrawCaption(CDC* dc, const CRect& rect, const CString& caption, UINT state) {
  DrawButtonText(dc, rect, caption, state);
}

void CAppButton::DrawButtonText(CDC* dc, const CRect& rect, const CString& text, UINT state) {
  const DWORD style = GetStyle();
  std::vector<CString> lines;
  if (style & BS_MULTILINE) {
    // An empty caption still gives one empty line, so lines.front() below has something to
    // measure.
    int start = 0;
    for (;;) {
      const int feed = text.Find(u'\n', start);
      if (feed < 0) {
        lines.push_back(text.Mid(start));
        break;
      }
      lines.push_back(text.Mid(start, feed - start));
      start = feed + 1;
    }
  } else {
    lines.push_back(text);
  }
  dc->SetBkMode(TRANSPARENT);

  // The line height: the first line's, in the first line's font, for every line.
  SetFont(u"Tahoma", kFirstLineHeight);
  CFont* old = dc->SelectObject(&m_Font);
  const int lineHeight = dc->GetTextExtent(lines.front()).cy;
  dc->SelectObject(old);

  const int count = static_cast<int>(lines.size());
  const int block = count * lineHeight;
  int top = rect.top + (rect.Height() - block) / 2 - 1;
  // BS_VCENTER is BS_TOP and BS_BOTTOM together, so it also serves as the mask. Two lines of 17 in
  // a button 60 high give a block of 34 and a top of 12 without a style, 16 with BS_VCENTER.
  switch (style & BS_VCENTER) {
    case BS_TOP: top = rect.top + 2; break;
    case BS_BOTTOM: top = rect.bottom - block - 2; break;
    case BS_VCENTER: top = rect.top + (rect.Height() - block) / 2 + 3; break;
    default: break;
  }
  UINT format = DT_NOPREFIX;
  switch (style & BS_CENTER) {
    case BS_CENTER: format |= DT_CENTER; break;
    case BS_LEFT: format |= DT_LEFT; break;
    case BS_RIGHT: format |= DT_RIGHT; break;
    default: format |= DT_CENTER | DT_VCENTER | DT_SINGLELINE; break;
  }
  for (int i = 0; i < count; ++i) {
    SetFont(u"Tahoma", i == 0 ? kFirstLineHeight : kOtherLineHeight);
    old = dc->SelectObject(&m_Font);
    CRect line(rect.left + kTextInset, top + i * lineHeight, rect.right - kTextInset, top + (i + 1) * lineHeight);
    dc->DrawText(lines[static_cast<size_t>(i)], &line, format);
    dc->SelectObject(old);
  }
}
