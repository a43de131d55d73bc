#include "Application/Control/Widgetkit/CColorButton.h"

#include <memory>
#include <mutex>

#include "Application/Foundation/Drawlayer/CCompatibleSystemBrush.h"
#include "Application/Foundation/Drawlayer/CCompatibleSystemBrushPool.h"

namespace {

constexpr COLORREF kTransparent = RGB(255, 0, 255);
constexpr int kPictureSize = 32;

// One pool for all buttons of the library, made with the first button and gone with the last one,
// on the thread that destroys it: its hidden window then goes with a thread that still runs. The
// holder is made when the library loads, so that a pool of buttons never destroyed goes after the
// statics of the libraries that use the buttons.
struct BrushPoolHolder {
  std::mutex lock;
  std::unique_ptr<CCompatibleSystemBrushPool> pool;
  size_t buttons = 0;
};
BrushPoolHolder g_brushPool;

// The face of each colour scheme: the button colour of the message dialogs' schemes, whose
// schemes other than 1 look like 0. No scheme (negative) keeps the system's button colour.
bool SchemeFace(long scheme, COLORREF& face) {
  if (scheme < 0) return false;
  face = scheme == 1 ? RGB(129, 164, 199) : RGB(71, 115, 158);
  return true;
}

}  // namespace

IMPLEMENT_DYNAMIC(CColorButton, CBitmapButton)

BEGIN_MESSAGE_MAP(CColorButton, CBitmapButton)
ON_WM_SYSCOLORCHANGE()
END_MESSAGE_MAP()

CColorButton::CColorButton() {
  ReadSystemColors();
  std::lock_guard hold(g_brushPool.lock);
  if (!g_brushPool.pool) g_brushPool.pool = std::make_unique<CCompatibleSystemBrushPool>();
  ++g_brushPool.buttons;
  m_pBrushPool = g_brushPool.pool.get();
  SCompatibleSystemBrushSettings face;
  face.index = SYS_COLOR_INDEX_FLAG | COLOR_BTNFACE;
  ULONG id = m_pBrushPool->Get(face);
  m_iBrushIndex = id == kNoPooledObject ? -1 : static_cast<int>(id);
}

CColorButton::~CColorButton() {
  DeleteMemoryDC();
  std::unique_ptr<CCompatibleSystemBrushPool> last;
  {
    std::lock_guard hold(g_brushPool.lock);
    if (m_pBrushPool && m_iBrushIndex != -1) m_pBrushPool->Release(static_cast<ULONG>(m_iBrushIndex));
    if (m_pBrushPool && --g_brushPool.buttons == 0) last = std::move(g_brushPool.pool);
  }
  m_iBrushIndex = -1;
  m_pBrushPool = nullptr;
}

BOOL CColorButton::Create(LPCTSTR caption, DWORD style, const RECT& rect, CWnd* parent, UINT id) {
  return CButton::Create(caption, (style | BS_OWNERDRAW) & ~WS_DLGFRAME, rect, parent, id);
}

void CColorButton::EnableBitmap(BOOL enable) {
  m_bBitmapEnabled = enable;
  if (!enable) {
    DeleteMemoryDC();
    return;
  }
  if (m_hMemDC) return;
  HDC screen = ::GetDC(m_hWnd);
  m_hMemDC = ::CreateCompatibleDC(screen);
  ::ReleaseDC(m_hWnd, screen);
}

void CColorButton::SetColorScheme(long scheme) {
  if (scheme == m_lColorScheme) return;
  m_lColorScheme = scheme;
  if (m_hWnd) Invalidate(FALSE);
}

void CColorButton::DeleteMemoryDC() {
  if (!m_hMemDC) return;
  if (m_hOldBitmap) ::SelectObject(m_hMemDC, m_hOldBitmap);
  m_hOldBitmap = nullptr;
  ::DeleteDC(m_hMemDC);
  m_hMemDC = nullptr;
}

void CColorButton::ReadSystemColors() {
  m_cr3DLight = ::GetSysColor(COLOR_3DLIGHT);
  m_crShadow = ::GetSysColor(COLOR_BTNSHADOW);
  m_crText = ::GetSysColor(COLOR_BTNTEXT);
  m_crGrayText = ::GetSysColor(COLOR_GRAYTEXT);
}

void CColorButton::OnSysColorChange() {
  CBitmapButton::OnSysColorChange();
  ReadSystemColors();
}

bool CColorButton::DrawPicture(HDC dc, const CRect& rect, UINT state) {
  CBitmap* bitmap = &m_bitmap;
  switch (state) {
    case ODS_SELECTED:
      bitmap = &m_bitmapSel;
      break;
    case ODS_GRAYED:
    case ODS_CHECKED:
      return true;
    case ODS_DISABLED:
      bitmap = &m_bitmapDisabled;
      break;
    case ODS_FOCUS:
      bitmap = &m_bitmapFocus;
      break;
    default:
      break;
  }
  if (!bitmap->m_hObject) return true;
  BITMAP info{};
  if (!m_hMemDC || !bitmap->GetBitmap(&info)) return false;
  m_hOldBitmap = ::SelectObject(m_hMemDC, bitmap->m_hObject);
  if (!m_hOldBitmap) return false;
  BOOL copied = ::TransparentBlt(dc, rect.left, rect.top, rect.Width(), rect.Height(), m_hMemDC, 0, 0, info.bmWidth,
                                 info.bmHeight, kTransparent);
  ::SelectObject(m_hMemDC, m_hOldBitmap);
  m_hOldBitmap = nullptr;
  return copied != FALSE;
}

void CColorButton::DrawItem(LPDRAWITEMSTRUCT dis) {
  if (!dis || !dis->hDC) {
    ReportInvalidDraw();
    return;
  }
  CDC* dc = CDC::FromHandle(dis->hDC);
  CString caption;
  GetWindowText(caption);
  CRect frame(dis->rcItem);
  CRect text(dis->rcItem);
  CRect picture(dis->rcItem);

  // Owner drawing paints the whole face, so each paint starts from the face colour.
  COLORREF face = 0;
  HBRUSH systemFace = nullptr;
  if (SchemeFace(m_lColorScheme, face)) {
    dc->FillSolidRect(&frame, face);
  } else if (m_pBrushPool && m_iBrushIndex != -1 &&
             m_pBrushPool->GetHandle(static_cast<ULONG>(m_iBrushIndex), systemFace) && systemFace) {
    ::FillRect(dis->hDC, &frame, systemFace);
  }

  if (m_bBitmapEnabled) {
    if (!caption.IsEmpty()) {
      text.left = dis->rcItem.left + 34;
      picture.left = dis->rcItem.left + 2;
      picture.right = dis->rcItem.left + 34;
    } else {
      picture.left = dis->rcItem.left + (dis->rcItem.right - dis->rcItem.left) / 2 - kPictureSize / 2;
      picture.right = picture.left + kPictureSize;
    }
    picture.top += 2;
    picture.bottom -= 2;
  }
  int oldMode = dc->SetBkMode(TRANSPARENT);
  if (m_bBitmapEnabled && !DrawPicture(dis->hDC, picture, dis->itemState)) CBitmapButton::DrawItem(dis);

  bool pressed = (dis->itemState & ODS_SELECTED) != 0;
  for (int pass = 0; pass < 2; ++pass) {
    dc->Draw3dRect(&frame, pressed ? m_crShadow : m_cr3DLight, pressed ? m_cr3DLight : m_crShadow);
    frame.DeflateRect(1, 1);
  }

  if (!caption.IsEmpty()) {
    COLORREF oldColor = dc->SetTextColor(IsWindowEnabled() ? m_crText : m_crGrayText);
    DrawCaption(dc, text, caption, dis->itemState);
    dc->SetTextColor(oldColor);
  }
  dc->SetBkMode(oldMode);
}

void CColorButton::ReportInvalidDraw() {
  CString text;
  text.Format(u"Invalid Pointer/Handle : File %s, Line %d", u"APPLICATION/CONTROL/Widgetkit/ColorButton", 103);
  MessageBox(text, u"Error", MB_ICONHAND);
}

void CColorButton::DrawCaption(CDC* dc, const CRect& rect, const CString& caption, UINT state) {
  CRect box(rect);
  dc->DrawText(caption, &box, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
}
