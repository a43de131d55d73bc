// The application button drawn into a memory canvas: a two-line caption as a centred block of
// a larger and a smaller line, the text colours of an enabled and a disabled button, and the
// raised and pressed frame.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Application/Bootpanel/CAppButton.h"
#include "Application/Control/Widgetkit/tests/DrawWithoutDeviceContext.h"
#include "Platform/Gdi.h"
#include "Platform/Kernel/SystemRoot.h"
#include "Platform/Window/TestDriver/WindowTestDriver.h"

namespace {

constexpr int kWidth = 160, kHeight = 54;
constexpr COLORREF kBack = RGB(1, 2, 3);

class AppButtonTest : public ::testing::Test {
 protected:
  AppButtonTest() {
    m_screen = platform::Surface::Create(800, 600, platform::PixelFormat::Rgb888);
    platform::SetScreenSurface(m_screen);
    m_parent.CreateEx(0, nullptr, u"", WS_POPUP | WS_VISIBLE, 0, 0, 300, 200, nullptr, nullptr);
    HDC screen = GetDC(nullptr);
    m_dc = CreateCompatibleDC(screen);
    m_bitmap = CreateCompatibleBitmap(screen, kWidth, kHeight);
    ReleaseDC(nullptr, screen);
    m_old = SelectObject(m_dc, m_bitmap);
  }
  ~AppButtonTest() override {
    SelectObject(m_dc, m_old);
    DeleteObject(m_bitmap);
    DeleteDC(m_dc);
    m_parent.DestroyWindow();
    CWnd::DeleteTempMap();
  }

  void Draw(CAppButton& button, UINT state) {
    RECT all{0, 0, kWidth, kHeight};
    HBRUSH back = CreateSolidBrush(kBack);
    FillRect(m_dc, &all, back);
    DeleteObject(back);
    DRAWITEMSTRUCT dis{};
    dis.CtlType = ODT_BUTTON;
    dis.itemAction = ODA_DRAWENTIRE;
    dis.itemState = state;
    dis.hwndItem = button.m_hWnd;
    dis.hDC = m_dc;
    dis.rcItem = all;
    button.DrawItem(&dis);
  }
  COLORREF At(int x, int y) const { return GetPixel(m_dc, x, y); }
  // The rows inside the frame that hold a pixel other than the face.
  std::vector<int> InkedRows() const {
    const COLORREF face = At(kWidth / 2, 2);
    std::vector<int> rows;
    for (int y = 2; y < kHeight - 2; ++y)
      for (int x = 3; x < kWidth - 3; ++x)
        if (At(x, y) != face) {
          rows.push_back(y);
          break;
        }
    return rows;
  }
  int Count(COLORREF colour) const {
    int count = 0;
    for (int y = 2; y < kHeight - 2; ++y)
      for (int x = 2; x < kWidth - 2; ++x) count += At(x, y) == colour;
    return count;
  }
  // The height of a text in Tahoma at `height` pixels, as the platform measures it.
  int TextHeight(LPCTSTR text, int height) const {
    LOGFONT description{};
    description.lfHeight = height;
    description.lfWeight = FW_NORMAL;
    std::char_traits<char16_t>::copy(description.lfFaceName, u"Tahoma", 7);
    HFONT font = CreateFontIndirect(&description);
    HGDIOBJ old = SelectObject(m_dc, font);
    SIZE size{};
    GetTextExtentPoint32(m_dc, text, static_cast<int>(std::char_traits<char16_t>::length(text)), &size);
    SelectObject(m_dc, old);
    DeleteObject(font);
    return size.cy;
  }

  platform::TemporaryRoot m_root;
  platform::WindowTestDriver m_driver;
  platform::SurfacePtr m_screen;
  CWnd m_parent;
  HDC m_dc;
  HBITMAP m_bitmap;
  HGDIOBJ m_old;
};

TEST_F(AppButtonTest, TwoLinesAreACentredBlockOfALargerAndASmallerLine) {
  CAppButton button;
  ASSERT_TRUE(button.Create(u"Ultrasound\n[1.2.0]", WS_CHILD | WS_VISIBLE | BS_MULTILINE,
                            CRect(0, 0, kWidth, kHeight), &m_parent, 1001));
  EXPECT_EQ(button.GetStyle() & BS_TYPEMASK, static_cast<DWORD>(BS_OWNERDRAW));
  Draw(button, 0);
  // Each line has the first line's height; the block of two is centred, one pixel up.
  const int line = TextHeight(u"Ultrasound", 17);
  const int top = (kHeight - 2 * line) / 2 - 1;
  const std::vector<int> rows = InkedRows();
  ASSERT_FALSE(rows.empty());
  std::vector<int> first, second;
  for (int y : rows) (y < top + line ? first : second).push_back(y);
  ASSERT_FALSE(first.empty());
  ASSERT_FALSE(second.empty());
  EXPECT_GE(first.front(), top);
  EXPECT_LT(second.back(), top + 2 * line);
  // The name in 17 pixels inks more rows than the version in 13 ("[" reaches from top to bottom).
  const int firstInk = first.back() - first.front() + 1, secondInk = second.back() - second.front() + 1;
  EXPECT_GT(firstInk, 8);
  EXPECT_LE(secondInk, TextHeight(u"[1.2.0]", 13));
  EXPECT_GT(Count(GetSysColor(COLOR_BTNTEXT)), 0);
}

TEST_F(AppButtonTest, WithoutTheMultiLineStyleTheCaptionIsOneLine) {
  CAppButton button;
  ASSERT_TRUE(button.Create(u"A\nB", WS_CHILD | WS_VISIBLE, CRect(0, 0, kWidth, kHeight), &m_parent, 1002));
  button.ModifyStyle(BS_MULTILINE, 0);
  Draw(button, 0);
  const std::vector<int> rows = InkedRows();
  ASSERT_FALSE(rows.empty());
  EXPECT_LT(rows.back() - rows.front() + 1, TextHeight(u"A", 17) + 1) << "one line only";
}

TEST_F(AppButtonTest, ADisabledButtonWritesInGreyAndThePressedFrameSinks) {
  CAppButton button;
  ASSERT_TRUE(button.Create(u"Name\n[1.0]", WS_CHILD | WS_VISIBLE | BS_MULTILINE, CRect(0, 0, kWidth, kHeight),
                            &m_parent, 1003));
  const COLORREF light = GetSysColor(COLOR_3DLIGHT), shadow = GetSysColor(COLOR_BTNSHADOW);
  Draw(button, 0);
  EXPECT_EQ(At(0, 0), light) << "raised: light top-left";
  EXPECT_EQ(At(kWidth - 1, kHeight - 1), shadow);
  Draw(button, ODS_SELECTED);
  EXPECT_EQ(At(0, 0), shadow) << "pressed: shadow top-left";
  EXPECT_EQ(At(kWidth - 1, kHeight - 1), light);
  button.EnableWindow(FALSE);
  Draw(button, ODS_DISABLED);
  EXPECT_EQ(Count(GetSysColor(COLOR_BTNTEXT)), 0);
  EXPECT_GT(Count(GetSysColor(COLOR_GRAYTEXT)), 0);
}

// A draw request without its structure or device context is told with the launcher button's own
// source and line, not those of the button it derives from.
TEST_F(AppButtonTest, AMissingDeviceContextIsToldWithTheButtonsOwnPlace) {
  CAppButton button;
  ASSERT_TRUE(button.Create(u"Name\n[1.0]", WS_CHILD | WS_VISIBLE | BS_MULTILINE, CRect(0, 0, kWidth, kHeight),
                            &m_parent, 1004));
  const button_test::Told told = button_test::DrawWithoutDeviceContext(button);
  ASSERT_EQ(told.texts.size(), 2u);
  for (size_t i = 0; i < 2; ++i) {
    EXPECT_EQ(told.texts[i], u"Invalid Pointer/Handle : File AppButton, Line 115");
    EXPECT_EQ(told.captions[i], u"Error");
  }
}

}  // namespace
