// The colour button drawn into a memory canvas: pictures by item state, the picture's place with
// and without a caption, the raised and sunken frame, the caption colour, the scheme's face,
// system colour changes, the report of a missing device context, and the library's pictures.
#include <gtest/gtest.h>

#include <vector>

#include "Application/Control/Widgetkit/CColorButton.h"
#include "Application/Control/Widgetkit/WidgetkitResources.h"
#include "Application/Control/Widgetkit/tests/DrawWithoutDeviceContext.h"
#include "Platform/Gdi.h"
#include "Platform/Kernel/Module.h"
#include "Platform/Kernel/SystemRoot.h"
#include "Platform/Window/TestDriver/WindowTestDriver.h"

namespace {

constexpr COLORREF kMagenta = RGB(255, 0, 255);
constexpr COLORREF kNormal = RGB(0, 200, 0);
constexpr COLORREF kSelected = RGB(0, 0, 200);
constexpr COLORREF kFocus = RGB(200, 200, 0);
constexpr COLORREF kDisabled = RGB(90, 90, 90);
constexpr COLORREF kScheme0Face = RGB(71, 115, 158);
constexpr COLORREF kScheme1Face = RGB(129, 164, 199);
constexpr int kWidth = 100;
constexpr int kHeight = 40;

// A 32 x 32 picture: magenta with a square of `colour` from 8 to 24.
HBITMAP MakePicture(COLORREF colour) {
  HDC screen = GetDC(nullptr);
  HDC dc = CreateCompatibleDC(screen);
  HBITMAP bitmap = CreateCompatibleBitmap(screen, 32, 32);
  ReleaseDC(nullptr, screen);
  HGDIOBJ old = SelectObject(dc, bitmap);
  RECT all{0, 0, 32, 32};
  RECT square{8, 8, 24, 24};
  HBRUSH magenta = CreateSolidBrush(kMagenta);
  HBRUSH fill = CreateSolidBrush(colour);
  FillRect(dc, &all, magenta);
  FillRect(dc, &square, fill);
  DeleteObject(magenta);
  DeleteObject(fill);
  SelectObject(dc, old);
  DeleteDC(dc);
  return bitmap;
}

class CTestButton : public CColorButton {
 public:
  // Which of the four pictures the button has: normal, selected, focus, disabled.
  void SetPictures(bool normal, bool selected, bool focus, bool disabled) {
    if (normal) m_bitmap.Attach(MakePicture(kNormal));
    if (selected) m_bitmapSel.Attach(MakePicture(kSelected));
    if (focus) m_bitmapFocus.Attach(MakePicture(kFocus));
    if (disabled) m_bitmapDisabled.Attach(MakePicture(kDisabled));
  }
  HBITMAP Normal() const { return static_cast<HBITMAP>(m_bitmap.m_hObject); }
};

// A 24-bit memory canvas of the button's size.
class Canvas {
 public:
  Canvas() {
    HDC screen = GetDC(nullptr);
    m_dc = CreateCompatibleDC(screen);
    m_bitmap = CreateCompatibleBitmap(screen, kWidth, kHeight);
    ReleaseDC(nullptr, screen);
    m_old = SelectObject(m_dc, m_bitmap);
  }
  ~Canvas() {
    SelectObject(m_dc, m_old);
    DeleteObject(m_bitmap);
    DeleteDC(m_dc);
  }
  HDC dc() const { return m_dc; }
  COLORREF At(int x, int y) const { return GetPixel(m_dc, x, y); }
  // Pixels of that colour inside the frame.
  int Count(COLORREF colour) const {
    int count = 0;
    for (int y = 2; y < kHeight - 2; ++y)
      for (int x = 2; x < kWidth - 2; ++x) count += At(x, y) == colour;
    return count;
  }

 private:
  HDC m_dc;
  HBITMAP m_bitmap;
  HGDIOBJ m_old;
};

class ColorButtonTest : public ::testing::Test {
 protected:
  ColorButtonTest() {
    m_screen = platform::Surface::Create(800, 600, platform::PixelFormat::Rgb888);
    platform::SetScreenSurface(m_screen);
    m_parent.CreateEx(0, nullptr, u"", WS_POPUP | WS_VISIBLE, 0, 0, 300, 200, nullptr, nullptr);
  }
  ~ColorButtonTest() override {
    m_parent.DestroyWindow();
    CWnd::DeleteTempMap();
  }

  void Make(CTestButton& button, LPCTSTR caption, DWORD extraStyle = 0) {
    ASSERT_TRUE(button.Create(caption, WS_CHILD | WS_VISIBLE | extraStyle, CRect(0, 0, kWidth, kHeight), &m_parent, 1));
  }

  void Draw(CTestButton& button, Canvas& canvas, UINT state) {
    RECT all{0, 0, kWidth, kHeight};
    HBRUSH back = CreateSolidBrush(RGB(1, 2, 3));
    FillRect(canvas.dc(), &all, back);
    DeleteObject(back);
    DRAWITEMSTRUCT dis{};
    dis.CtlType = ODT_BUTTON;
    dis.CtlID = 1;
    dis.itemAction = ODA_DRAWENTIRE;
    dis.itemState = state;
    dis.hwndItem = button.m_hWnd;
    dis.hDC = canvas.dc();
    dis.rcItem = all;
    button.DrawItem(&dis);
  }

  platform::TemporaryRoot m_root;
  platform::WindowTestDriver m_driver;
  platform::SurfacePtr m_screen;
  CWnd m_parent;
};

TEST_F(ColorButtonTest, CreateMakesAnOwnerDrawnButtonWithoutDialogFrame) {
  CTestButton button;
  Make(button, u"OK", WS_DLGFRAME);
  EXPECT_EQ(button.GetStyle() & BS_TYPEMASK, static_cast<DWORD>(BS_OWNERDRAW));
  EXPECT_EQ(button.GetStyle() & WS_DLGFRAME, 0u);
}

TEST_F(ColorButtonTest, ThePictureFollowsTheExactItemState) {
  struct Case {
    const char* what;
    UINT state;
    bool hasPicture;
    COLORREF picture;
  } cases[] = {
      {"released", 0, true, kNormal},
      {"pressed", ODS_SELECTED, true, kSelected},
      {"greyed", ODS_GRAYED, false, 0},
      {"checked", ODS_CHECKED, false, 0},
      {"disabled", ODS_DISABLED, true, kDisabled},
      {"focused", ODS_FOCUS, true, kFocus},
      {"pressed with the focus", ODS_SELECTED | ODS_FOCUS, true, kNormal},
      {"disabled with the focus", ODS_DISABLED | ODS_FOCUS, true, kNormal},
  };
  CTestButton button;
  Make(button, u"");
  button.SetPictures(true, true, true, true);
  button.SetColorScheme(0);
  button.EnableBitmap(TRUE);
  Canvas canvas;
  for (const Case& c : cases) {
    Draw(button, canvas, c.state);
    // Without a caption the picture is 32 pixels wide, centred: 34 to 66, 2 to 38.
    EXPECT_EQ(canvas.At(50, 20), c.hasPicture ? c.picture : kScheme0Face) << c.what;
    EXPECT_EQ(canvas.At(36, 4), kScheme0Face) << c.what << ": magenta is transparent";
  }
}

TEST_F(ColorButtonTest, ThePictureSitsLeftOfTheCaptionOrCentredWithoutOne) {
  CTestButton button;
  Make(button, u"Accept");
  button.SetPictures(true, false, false, false);
  button.SetColorScheme(0);
  button.EnableBitmap(TRUE);
  Canvas canvas;
  Draw(button, canvas, 0);
  // With a caption: 2 to 34 across, stretched from 32 to 36 pixels down; the square 10 to 26.
  EXPECT_EQ(canvas.At(18, 20), kNormal);
  EXPECT_EQ(canvas.At(11, 20), kNormal);
  EXPECT_EQ(canvas.At(8, 20), kScheme0Face);
  EXPECT_EQ(canvas.At(50, 5), kScheme0Face);

  button.SetWindowText(u"");
  Draw(button, canvas, 0);
  EXPECT_EQ(canvas.At(18, 20), kScheme0Face);
  EXPECT_EQ(canvas.At(43, 20), kNormal);
  EXPECT_EQ(canvas.At(56, 20), kNormal);
  EXPECT_EQ(canvas.At(40, 20), kScheme0Face);
  EXPECT_EQ(canvas.At(59, 20), kScheme0Face);
}

TEST_F(ColorButtonTest, OnlyTheNormalPictureShowsNothingWhileFocusedAndTheNormalOneWhilePressedWithFocus) {
  CTestButton button;
  Make(button, u"");
  button.SetPictures(true, false, false, false);
  button.SetColorScheme(1);
  button.EnableBitmap(TRUE);
  Canvas canvas;
  Draw(button, canvas, ODS_FOCUS);
  EXPECT_EQ(canvas.At(50, 20), kScheme1Face);
  Draw(button, canvas, ODS_SELECTED | ODS_FOCUS);
  EXPECT_EQ(canvas.At(50, 20), kNormal);
}

TEST_F(ColorButtonTest, WithoutBitmapDrawingNoPictureShows) {
  CTestButton button;
  Make(button, u"");
  button.SetPictures(true, false, false, false);
  button.SetColorScheme(0);
  Canvas canvas;
  Draw(button, canvas, 0);
  EXPECT_EQ(canvas.At(50, 20), kScheme0Face);
  button.EnableBitmap(TRUE);
  button.EnableBitmap(FALSE);
  Draw(button, canvas, 0);
  EXPECT_EQ(canvas.At(50, 20), kScheme0Face);
}

TEST_F(ColorButtonTest, TheFrameIsRaisedWhenReleasedAndSunkenWhenPressed) {
  const COLORREF light = GetSysColor(COLOR_3DLIGHT);
  const COLORREF shadow = GetSysColor(COLOR_BTNSHADOW);
  ASSERT_NE(light, shadow);
  struct Case {
    UINT state;
    COLORREF topLeft, bottomRight;
  } cases[] = {{0, light, shadow}, {ODS_SELECTED, shadow, light}, {ODS_FOCUS, light, shadow}};
  CTestButton button;
  Make(button, u"");
  button.SetColorScheme(0);
  Canvas canvas;
  for (const Case& c : cases) {
    Draw(button, canvas, c.state);
    for (int ring = 0; ring < 2; ++ring) {
      EXPECT_EQ(canvas.At(ring, 20), c.topLeft) << c.state << " ring " << ring;
      EXPECT_EQ(canvas.At(50, ring), c.topLeft) << c.state << " ring " << ring;
      EXPECT_EQ(canvas.At(kWidth - 1 - ring, 20), c.bottomRight) << c.state << " ring " << ring;
      EXPECT_EQ(canvas.At(50, kHeight - 1 - ring), c.bottomRight) << c.state << " ring " << ring;
    }
    EXPECT_EQ(canvas.At(2, 20), kScheme0Face) << "the frame is two pixels";
  }
}

TEST_F(ColorButtonTest, TheCaptionTurnsGreyWhenTheWindowIsDisabled) {
  const COLORREF text = GetSysColor(COLOR_BTNTEXT);
  const COLORREF grey = GetSysColor(COLOR_GRAYTEXT);
  ASSERT_NE(text, grey);
  CTestButton button;
  Make(button, u"MMMM");
  button.SetColorScheme(1);
  Canvas canvas;
  Draw(button, canvas, 0);
  EXPECT_GT(canvas.Count(text), 0);
  EXPECT_EQ(canvas.Count(grey), 0);
  button.EnableWindow(FALSE);
  Draw(button, canvas, ODS_DISABLED);
  EXPECT_EQ(canvas.Count(text), 0);
  EXPECT_GT(canvas.Count(grey), 0);
}

TEST_F(ColorButtonTest, TheSchemeChoosesTheFace) {
  CTestButton button;
  Make(button, u"");
  Canvas canvas;
  for (auto [scheme, face] : {std::pair{0L, kScheme0Face}, std::pair{1L, kScheme1Face}}) {
    button.SetColorScheme(scheme);
    Draw(button, canvas, 0);
    EXPECT_EQ(canvas.At(50, 20), face) << scheme;
  }
  button.SetColorScheme(-1);
  Draw(button, canvas, 0);
  EXPECT_EQ(canvas.At(50, 20), GetSysColor(COLOR_BTNFACE)) << "without a scheme the system's button colour";
}

TEST_F(ColorButtonTest, AfterASystemColourChangeTheNextPaintUsesTheNewColours) {
  const INT indexes[] = {COLOR_3DLIGHT, COLOR_BTNSHADOW, COLOR_BTNTEXT, COLOR_GRAYTEXT};
  COLORREF before[4];
  for (int i = 0; i < 4; ++i) before[i] = GetSysColor(indexes[i]);
  const COLORREF changed[] = {RGB(250, 10, 10), RGB(10, 250, 10), RGB(255, 255, 255), RGB(10, 10, 250)};

  CTestButton button;
  Make(button, u"MMMM");
  button.SetColorScheme(0);
  Canvas canvas;
  ASSERT_TRUE(SetSysColors(4, indexes, changed));
  Draw(button, canvas, 0);
  EXPECT_EQ(canvas.At(0, 20), before[0]) << "the colours are read at construction and on the change message";
  button.SendMessage(WM_SYSCOLORCHANGE);
  Draw(button, canvas, 0);
  EXPECT_EQ(canvas.At(0, 20), changed[0]);
  EXPECT_EQ(canvas.At(kWidth - 1, 20), changed[1]);
  EXPECT_GT(canvas.Count(changed[2]), 0);
  button.EnableWindow(FALSE);
  Draw(button, canvas, ODS_DISABLED);
  EXPECT_GT(canvas.Count(changed[3]), 0);
  SetSysColors(4, indexes, before);
}

// The buttons share one brush pool whose hidden window hears of colour changes. It goes with the
// last button, on that button's thread: left to the program's end, the window would outlive the
// thread that owns it and never be destroyed.
TEST_F(ColorButtonTest, TheBrushPoolsWindowGoesWithTheLastButton) {
  const char16_t* const kPoolWindow = u"Window used to get system color changes messages";
  EXPECT_EQ(FindWindow(u"STATIC", kPoolWindow), nullptr) << "no button, no pool";
  {
    CTestButton first;
    {
      CTestButton second;
      EXPECT_NE(FindWindow(u"STATIC", kPoolWindow), nullptr);
    }
    EXPECT_NE(FindWindow(u"STATIC", kPoolWindow), nullptr) << "one button still uses it";
  }
  EXPECT_EQ(FindWindow(u"STATIC", kPoolWindow), nullptr);
  CTestButton again;
  EXPECT_NE(FindWindow(u"STATIC", kPoolWindow), nullptr) << "a new button, a new pool";
}

TEST_F(ColorButtonTest, AMissingDeviceContextIsReportedAndNothingIsDrawn) {
  CTestButton button;
  Make(button, u"OK");
  const button_test::Told boxed = button_test::DrawWithoutDeviceContext(button);
  ASSERT_EQ(boxed.texts.size(), 2u);
  for (size_t i = 0; i < 2; ++i) {
    EXPECT_EQ(boxed.texts[i], u"Invalid Pointer/Handle : File APPLICATION/CONTROL/Widgetkit/ColorButton, Line 103");
    EXPECT_EQ(boxed.captions[i], u"Error");
    EXPECT_EQ(boxed.types[i] & MB_ICONMASK, static_cast<UINT>(MB_ICONHAND));
  }
}

TEST_F(ColorButtonTest, TheLibraryHoldsTheAcceptAndCancelPictures) {
  // The library's module through the button's virtual table, which lives in the library's data.
  CColorButton probe;
  HINSTANCE library = platform::ModuleFromAddress(*reinterpret_cast<void* const*>(static_cast<CObject*>(&probe)));
  ASSERT_NE(library, nullptr);
  AFX_MODULE_STATE* state = AfxGetModuleState();
  HINSTANCE previous = state->m_hCurrentResourceHandle;
  AfxSetResourceHandle(library);
  for (UINT id : {IDB_ACCEPT_UP, IDB_CANCEL_UP}) {
    CTestButton button;
    Make(button, u"");
    ASSERT_TRUE(button.LoadBitmaps(id)) << id;
    BITMAP info{};
    ASSERT_TRUE(GetObject(button.Normal(), sizeof info, &info));
    EXPECT_EQ(info.bmWidth, 32);
    EXPECT_EQ(info.bmHeight, 32);
    button.SetColorScheme(1);
    button.EnableBitmap(TRUE);
    Canvas canvas;
    Draw(button, canvas, 0);
    EXPECT_EQ(canvas.At(35, 3), kScheme1Face) << id << ": the corner is transparent";
    EXPECT_NE(canvas.At(50, 10), kScheme1Face) << id << ": the picture shows";
    button.DestroyWindow();
  }
  AfxSetResourceHandle(previous);
}

}  // namespace
