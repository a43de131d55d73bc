// CBitmapButton: the bitmap of each state, the normal one standing in for those not given, and
// bitmaps that cannot be loaded.
#include "Platform/Mfc/tests/WndTestSupport.h"

namespace {

HBITMAP Solid(COLORREF colour) {
  HDC screen = ::GetDC(nullptr);
  HDC dc = ::CreateCompatibleDC(screen);
  HBITMAP bitmap = ::CreateCompatibleBitmap(screen, 8, 8);
  ::ReleaseDC(nullptr, screen);
  HGDIOBJ old = ::SelectObject(dc, bitmap);
  RECT all{0, 0, 8, 8};
  HBRUSH brush = ::CreateSolidBrush(colour);
  ::FillRect(dc, &all, brush);
  ::DeleteObject(brush);
  ::SelectObject(dc, old);
  ::DeleteDC(dc);
  return bitmap;
}

class CTestBitmapButton : public CBitmapButton {
 public:
  void Give(CBitmap& which, COLORREF colour) { which.Attach(Solid(colour)); }
  using CBitmapButton::m_bitmap;
  using CBitmapButton::m_bitmapDisabled;
  using CBitmapButton::m_bitmapFocus;
  using CBitmapButton::m_bitmapSel;
};

constexpr COLORREF kNormal = RGB(0, 200, 0), kSelected = RGB(0, 0, 200), kFocus = RGB(200, 200, 0),
                   kDisabled = RGB(90, 90, 90);

class BitmapButtonTest : public mfctest::WndTest {
 protected:
  COLORREF Drawn(CTestBitmapButton& button, UINT state) {
    HDC screen = ::GetDC(nullptr);
    HDC dc = ::CreateCompatibleDC(screen);
    HBITMAP canvas = ::CreateCompatibleBitmap(screen, 8, 8);
    ::ReleaseDC(nullptr, screen);
    HGDIOBJ old = ::SelectObject(dc, canvas);
    DRAWITEMSTRUCT dis{};
    dis.CtlType = ODT_BUTTON;
    dis.itemState = state;
    dis.hDC = dc;
    dis.rcItem = RECT{0, 0, 8, 8};
    button.DrawItem(&dis);
    COLORREF colour = ::GetPixel(dc, 4, 4);
    ::SelectObject(dc, old);
    ::DeleteObject(canvas);
    ::DeleteDC(dc);
    return colour;
  }
};

TEST_F(BitmapButtonTest, EachStateShowsItsBitmapOrTheNormalOne) {
  CTestBitmapButton all, normalOnly;
  all.Give(all.m_bitmap, kNormal);
  all.Give(all.m_bitmapSel, kSelected);
  all.Give(all.m_bitmapFocus, kFocus);
  all.Give(all.m_bitmapDisabled, kDisabled);
  normalOnly.Give(normalOnly.m_bitmap, kNormal);
  struct Case {
    UINT state;
    COLORREF withAll;
  } cases[] = {{0, kNormal},
               {ODS_SELECTED, kSelected},
               {ODS_FOCUS, kFocus},
               {ODS_DISABLED, kDisabled},
               {ODS_SELECTED | ODS_FOCUS, kSelected},
               {ODS_FOCUS | ODS_DISABLED, kFocus}};
  for (const Case& c : cases) {
    EXPECT_EQ(Drawn(all, c.state), c.withAll) << c.state;
    EXPECT_EQ(Drawn(normalOnly, c.state), kNormal) << c.state;
  }
}

TEST_F(BitmapButtonTest, BitmapsThatAreMissingAreRefused) {
  CTestBitmapButton button;
  EXPECT_FALSE(button.LoadBitmaps(UINT{4711}));
  EXPECT_EQ(button.m_bitmap.m_hObject, nullptr);
  EXPECT_FALSE(button.LoadBitmaps(nullptr));
}

}  // namespace
