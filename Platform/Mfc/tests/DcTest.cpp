// CDC and the GDI wrappers: drawing through a window's paint and client DCs read back from the
// screen, selection handing back the previous object's wrapper, ownership of handles, and the
// temporary wrappers FromHandle gives.
#include "Platform/Mfc/tests/WndTestSupport.h"

namespace {

using mfctest::CreateTopLevel;

class DcTest : public mfctest::WndTest {};

// Paints its client area: a blue background, a red frame of a 2-pixel pen, and a filled green
// square, with the wrapper each selection handed back put back at the end.
class CPaintingWnd : public CWnd {
 public:
  bool restoredPen = false;
  bool restoredBrush = false;

 protected:
  void OnPaint() {
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    dc.FillSolidRect(&client, RGB(0, 0, 255));
    CPen pen(PS_SOLID, 2, RGB(255, 0, 0));
    CBrush brush(RGB(0, 255, 0));
    CPen* oldPen = dc.SelectObject(&pen);
    CGdiObject* oldBrush = dc.SelectStockObject(NULL_BRUSH);
    dc.Rectangle(0, 0, client.Width(), client.Height());
    dc.SelectObject(&brush);
    dc.SelectStockObject(NULL_PEN);
    dc.Rectangle(10, 10, 21, 21);
    restoredPen = dc.SelectObject(oldPen)->m_hObject == ::GetStockObject(NULL_PEN);
    restoredBrush = dc.SelectObject(oldBrush)->m_hObject == brush.m_hObject;
  }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CPaintingWnd, CWnd)
ON_WM_PAINT()
END_MESSAGE_MAP()

TEST_F(DcTest, APaintDcDrawsIntoTheWindowOnTheScreen) {
  CPaintingWnd wnd;
  ASSERT_TRUE(CreateTopLevel(wnd, RECT{100, 100, 160, 140}));
  wnd.UpdateWindow();
  struct Case {
    int x, y;
    COLORREF colour;
    const char* what;
  } cases[] = {
      {100, 100, RGB(255, 0, 0), "frame, top left"},    {100, 120, RGB(255, 0, 0), "frame, left side"},
      {102, 120, RGB(0, 0, 255), "background"},         {110, 110, RGB(0, 255, 0), "square"},
      {119, 119, RGB(0, 255, 0), "square, last pixel"}, {120, 120, RGB(0, 0, 255), "after the square"},
      {159, 139, RGB(255, 0, 0), "frame, bottom right"}, {160, 120, RGB(0, 0, 0), "outside the window"},
  };
  for (const Case& c : cases) EXPECT_EQ(ScreenPixel(c.x, c.y), c.colour) << c.what;
  EXPECT_TRUE(wnd.restoredPen);
  EXPECT_TRUE(wnd.restoredBrush);
}

TEST_F(DcTest, AClientDcDrawsTextAndLinesOutsideOfPainting) {
  CWnd wnd;
  ASSERT_TRUE(CreateTopLevel(wnd, RECT{0, 0, 100, 50}));
  wnd.UpdateWindow();
  {
    CClientDC dc(&wnd);
    dc.FillSolidRect(0, 0, 100, 50, RGB(255, 255, 255));
    CPen pen(PS_SOLID, 1, RGB(0, 0, 0));
    CPen* old = dc.SelectObject(&pen);
    EXPECT_EQ(dc.MoveTo(5, 40), CPoint(0, 0));
    dc.LineTo(50, 40);
    EXPECT_EQ(dc.GetCurrentPosition(), CPoint(50, 40));
    dc.SelectObject(old);
    dc.SetTextColor(RGB(0, 0, 0));
    dc.SetBkMode(TRANSPARENT);
    CString text(u"MMM");
    CSize extent = dc.GetTextExtent(text);
    EXPECT_GT(extent.cx, 0);
    EXPECT_GT(extent.cy, 0);
    dc.TextOut(2, 2, text);
    CRect box(60, 0, 100, 30);
    EXPECT_GT(dc.DrawText(text, &box, DT_CALCRECT), 0);
    dc.Draw3dRect(70, 35, 10, 10, RGB(255, 0, 0), RGB(0, 0, 255));
  }
  EXPECT_EQ(ScreenPixel(5, 40), RGB(0, 0, 0));
  EXPECT_EQ(ScreenPixel(49, 40), RGB(0, 0, 0));
  EXPECT_EQ(ScreenPixel(50, 40), RGB(255, 255, 255)) << "a line stops before its end";
  EXPECT_EQ(ScreenPixel(70, 35), RGB(255, 0, 0));
  EXPECT_EQ(ScreenPixel(79, 44), RGB(0, 0, 255));
  EXPECT_EQ(ScreenPixel(75, 40), RGB(255, 255, 255));
  int dark = 0;
  for (int y = 2; y < 20; ++y) {
    for (int x = 2; x < 40; ++x) dark += ScreenPixel(x, y) != RGB(255, 255, 255);
  }
  EXPECT_GT(dark, 10) << "the text left ink";
}

TEST_F(DcTest, AMemoryDcDrawsIntoItsBitmap) {
  CDC memory;
  ASSERT_TRUE(memory.CreateCompatibleDC(nullptr));
  CClientDC screen(nullptr);
  CBitmap bitmap;
  ASSERT_TRUE(bitmap.CreateCompatibleBitmap(&screen, 8, 4));
  BITMAP info{};
  ASSERT_TRUE(bitmap.GetBitmap(&info));
  EXPECT_EQ(info.bmWidth, 8);
  EXPECT_EQ(info.bmHeight, 4);
  CBitmap* old = memory.SelectObject(&bitmap);
  ASSERT_NE(old, nullptr);
  memory.FillSolidRect(0, 0, 8, 4, RGB(0, 0, 255));
  memory.SetPixel(3, 2, RGB(255, 0, 0));
  EXPECT_EQ(memory.GetPixel(3, 2), RGB(255, 0, 0));
  EXPECT_EQ(memory.GetPixel(0, 0), RGB(0, 0, 255));
  int saved = memory.SaveDC();
  memory.SetTextColor(RGB(1, 2, 3));
  EXPECT_TRUE(memory.RestoreDC(saved));
  EXPECT_NE(memory.GetTextColor(), RGB(1, 2, 3));

  // A blit carries the bitmap onto the screen.
  CWnd wnd;
  ASSERT_TRUE(CreateTopLevel(wnd, RECT{200, 200, 220, 210}));
  wnd.UpdateWindow();
  CDC* dc = wnd.GetDC();
  ASSERT_NE(dc, nullptr);
  EXPECT_TRUE(dc->BitBlt(0, 0, 8, 4, &memory, 0, 0, SRCCOPY));
  wnd.ReleaseDC(dc);
  EXPECT_EQ(ScreenPixel(203, 202), RGB(255, 0, 0));
  EXPECT_EQ(ScreenPixel(200, 200), RGB(0, 0, 255));
  memory.SelectObject(old);
}

TEST_F(DcTest, WrappersOwnTheirHandlesUnlessDetached) {
  HGDIOBJ detached = nullptr;
  HGDIOBJ deleted = nullptr;
  {
    CBrush kept(RGB(1, 1, 1));
    CBrush gone(RGB(2, 2, 2));
    deleted = gone.m_hObject;
    detached = kept.Detach();
    EXPECT_EQ(kept.m_hObject, nullptr);
  }
  EXPECT_EQ(::GetObjectType(detached), static_cast<DWORD>(OBJ_BRUSH));
  EXPECT_EQ(::GetObjectType(deleted), 0u) << "the wrapper deleted its brush";
  ::DeleteObject(detached);

  // FromHandle gives a temporary wrapper of the object's own class, which never deletes it.
  HPEN pen = ::CreatePen(PS_SOLID, 1, RGB(3, 3, 3));
  CPen* temporary = CPen::FromHandle(pen);
  ASSERT_NE(temporary, nullptr);
  EXPECT_TRUE(temporary->IsKindOf(RUNTIME_CLASS(CPen)));
  EXPECT_EQ(CGdiObject::FromHandle(pen), temporary);
  LOGPEN logPen{};
  EXPECT_TRUE(temporary->GetLogPen(&logPen));
  EXPECT_EQ(logPen.lopnColor, RGB(3, 3, 3));
  CWinThread thread;
  thread.OnIdle(1);
  EXPECT_EQ(::GetObjectType(pen), static_cast<DWORD>(OBJ_PEN));
  ::DeleteObject(pen);

  HDC raw = ::CreateCompatibleDC(nullptr);
  CDC* dc = CDC::FromHandle(raw);
  EXPECT_EQ(dc->GetSafeHdc(), raw);
  thread.OnIdle(1);
  EXPECT_TRUE(::DeleteDC(raw)) << "a temporary CDC leaves its DC alone";
}

TEST_F(DcTest, FontsRegionsAndPalettes) {
  CFont font;
  ASSERT_TRUE(font.CreatePointFont(120, u"Tahoma"));
  LOGFONT lf{};
  ASSERT_TRUE(font.GetLogFont(&lf));
  EXPECT_EQ(lf.lfHeight, -16) << "12 points at 96 dots per inch";
  EXPECT_EQ(std::u16string(lf.lfFaceName), u"Tahoma");
  CFont bold;
  ASSERT_TRUE(bold.CreateFont(-20, 0, 0, 0, FW_BOLD, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, u"Arial"));
  ASSERT_TRUE(bold.GetLogFont(&lf));
  EXPECT_EQ(lf.lfWeight, FW_BOLD);
  EXPECT_EQ(lf.lfHeight, -20);

  CRgn a, b, both;
  ASSERT_TRUE(a.CreateRectRgn(0, 0, 10, 10));
  ASSERT_TRUE(b.CreateRectRgn(5, 5, 20, 20));
  ASSERT_TRUE(both.CreateRectRgn(0, 0, 0, 0));
  EXPECT_EQ(both.CombineRgn(&a, &b, RGN_AND), SIMPLEREGION);
  CRect box;
  both.GetRgnBox(&box);
  EXPECT_EQ(box, CRect(5, 5, 10, 10));
  EXPECT_TRUE(both.PtInRegion(7, 7));
  EXPECT_FALSE(both.PtInRegion(12, 12));

  struct {
    WORD version, count;
    PALETTEENTRY entries[4];
  } logPalette{0x300, 4, {{0, 0, 0, 0}, {255, 0, 0, 0}, {0, 255, 0, 0}, {0, 0, 255, 0}}};
  CPalette palette;
  ASSERT_TRUE(palette.CreatePalette(reinterpret_cast<LOGPALETTE*>(&logPalette)));
  EXPECT_EQ(palette.GetEntryCount(), 4);
  EXPECT_EQ(palette.GetNearestPaletteIndex(RGB(0, 250, 10)), 2u);
  PALETTEENTRY blue{0, 0, 200, 0};
  EXPECT_EQ(palette.SetPaletteEntries(3, 1, &blue), 1u);
  PALETTEENTRY read{};
  EXPECT_EQ(palette.GetPaletteEntries(3, 1, &read), 1u);
  EXPECT_EQ(read.peBlue, 200);
}

}  // namespace
