/*
 * Checks the rules for GDI handles: what type a handle reports, when an object may be deleted,
 * what SaveDC and RestoreDC bring back, and how threads may share objects. Several tests select an
 * object into a DC, try a delete that has to fail, then release the object and delete it.
 * Selection into a DC, or into one of its saved states, decides whether that delete succeeds. One
 * test changes a system colour, which is shared state, and puts it back.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "Platform/Gdi/tests/Canvas.h"
#include "Platform/Win32.h"

using gditest::Canvas;

namespace {


// Zeroing the whole record first makes it fit for the memcmp in ObjectRecordsComeBackAsCreated.
// The 7 characters copied are the 6 letters and the terminator.
LOGFONT Tahoma(LONG height) {
  LOGFONT lf{};
  lf.lfHeight = height;
  const char16_t face[] = u"Tahoma";
  std::copy(face, face + 7, lf.lfFaceName);
  return lf;
}

}  // namespace

TEST(GdiObjectTest, EachKindHasItsOwnHandleAndType) {
  HDC dc = CreateCompatibleDC(nullptr);
  LOGFONT lf = Tahoma(-12);
  LOGPALETTE palette{0x300, 1, {{1, 2, 3, 0}}};
  struct Case {
    HGDIOBJ handle;
    DWORD type;
  } cases[] = {
      {CreatePen(PS_DASH, 1, kRed), OBJ_PEN},       {CreateSolidBrush(kRed), OBJ_BRUSH},
      {CreateFontIndirect(&lf), OBJ_FONT},          {CreateBitmap(2, 2, 1, 1, nullptr), OBJ_BITMAP},
      {CreateRectRgn(0, 0, 1, 1), OBJ_REGION},      {CreatePalette(&palette), OBJ_PAL},
      {dc, OBJ_MEMDC},
  };
  for (const Case& c : cases) {
    ASSERT_NE(c.handle, nullptr);
    EXPECT_EQ(GetObjectType(c.handle), c.type);
    // Keys of 32 bits, never a kernel handle: closing one as a kernel handle fails.
    auto value = reinterpret_cast<uintptr_t>(c.handle);
    EXPECT_LE(value, 0xFFFFFFFFu);
    // Cleared first, so that an error left from an earlier call can't pass for the expected one.
    SetLastError(0);
    EXPECT_FALSE(CloseHandle(c.handle));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
    EXPECT_EQ(GetObjectType(c.handle), c.type) << "still alive";
  }
  for (const Case& c : cases) {
    if (c.type == OBJ_MEMDC) {
      EXPECT_FALSE(DeleteObject(c.handle)) << "a DC goes with DeleteDC";
      EXPECT_TRUE(DeleteDC(static_cast<HDC>(c.handle)));
      EXPECT_FALSE(DeleteDC(static_cast<HDC>(c.handle)));
    } else {
      EXPECT_TRUE(DeleteObject(c.handle));
      EXPECT_FALSE(DeleteObject(c.handle)) << "deleted already";
    }
    EXPECT_EQ(GetObjectType(c.handle), 0u);
  }
  EXPECT_EQ(GetObjectType(nullptr), 0u);
  EXPECT_EQ(GetObjectType(reinterpret_cast<HGDIOBJ>(uintptr_t{0x12345678})), 0u);
}

TEST(GdiObjectTest, SelectedObjectsCannotBeDeleted) {
  HDC dc = CreateCompatibleDC(nullptr);
  HPEN pen = CreatePen(PS_SOLID, 1, kRed);
  HBRUSH brush = CreateSolidBrush(kRed);
  HGDIOBJ oldPen = SelectObject(dc, pen);
  EXPECT_EQ(oldPen, GetStockObject(BLACK_PEN));
  EXPECT_EQ(SelectObject(dc, brush), GetStockObject(WHITE_BRUSH));
  EXPECT_EQ(GetCurrentObject(dc, OBJ_PEN), pen);
  EXPECT_FALSE(DeleteObject(pen));
  EXPECT_FALSE(DeleteObject(brush));

  // A saved state still refers to the pen after it is replaced.
  SaveDC(dc);
  EXPECT_EQ(SelectObject(dc, oldPen), pen);
  // The pen is no longer current, but the saved state would bring it back, so a delete here has to
  // fail. RestoreDC with -1 goes back one level and drops that saved state; after that only the
  // current selection holds the pen.
  EXPECT_FALSE(DeleteObject(pen));
  RestoreDC(dc, -1);
  EXPECT_EQ(GetCurrentObject(dc, OBJ_PEN), pen);
  SelectObject(dc, oldPen);
  EXPECT_TRUE(DeleteObject(pen));

  // Deleting the DC lets go of everything it held.
  DeleteDC(dc);
  EXPECT_TRUE(DeleteObject(brush));
}

TEST(GdiObjectTest, ABitmapLivesInOneMemoryDCAtATime) {
  HDC first = CreateCompatibleDC(nullptr), second = CreateCompatibleDC(nullptr);
  HBITMAP bitmap = CreateBitmap(4, 4, 1, 32, nullptr);
  HGDIOBJ old = SelectObject(first, bitmap);
  ASSERT_NE(old, nullptr);
  EXPECT_EQ(SelectObject(second, bitmap), nullptr);
  EXPECT_EQ(SelectObject(first, bitmap), bitmap) << "again into the same DC is fine";
  EXPECT_FALSE(DeleteObject(bitmap));
  // Putting the old bitmap back is what frees this one for the second DC; without it the next
  // SelectObject would fail as the one above did.
  SelectObject(first, old);
  EXPECT_NE(SelectObject(second, bitmap), nullptr);
  DeleteDC(second);
  EXPECT_TRUE(DeleteObject(bitmap));
  DeleteDC(first);
}

TEST(GdiObjectTest, StockObjectsAreNeverFreed) {
  for (int index : {WHITE_BRUSH, NULL_BRUSH, BLACK_PEN, NULL_PEN, SYSTEM_FONT, DEFAULT_GUI_FONT, DEFAULT_PALETTE}) {
    HGDIOBJ stock = GetStockObject(index);
    ASSERT_NE(stock, nullptr) << index;
    // Deleting a stock object reports success and does nothing, so code may delete a handle
    // without first asking whether it is a stock one.
    EXPECT_TRUE(DeleteObject(stock));
    EXPECT_NE(GetObjectType(stock), 0u) << index;
    EXPECT_EQ(GetStockObject(index), stock);
  }
  // Index 9 is a gap in the numbering of stock objects; -1 and 42 lie outside it.
  EXPECT_EQ(GetStockObject(9), nullptr);
  EXPECT_EQ(GetStockObject(-1), nullptr);
  EXPECT_EQ(GetStockObject(42), nullptr);
}

TEST(GdiObjectTest, ObjectRecordsComeBackAsCreated) {
  HPEN pen = CreatePen(PS_DASHDOT, 3, RGB(1, 2, 3));
  LOGPEN lp{};
  EXPECT_EQ(GetObject(pen, sizeof lp, &lp), static_cast<int>(sizeof lp));
  EXPECT_EQ(lp.lopnStyle, static_cast<UINT>(PS_DASHDOT));
  EXPECT_EQ(lp.lopnWidth.x, 3);
  EXPECT_EQ(lp.lopnColor, RGB(1, 2, 3));

  HBRUSH hatch = CreateHatchBrush(HS_DIAGCROSS, kRed);
  LOGBRUSH lb{};
  EXPECT_EQ(GetObject(hatch, sizeof lb, &lb), static_cast<int>(sizeof lb));
  EXPECT_EQ(lb.lbStyle, static_cast<UINT>(BS_HATCHED));
  EXPECT_EQ(lb.lbHatch, static_cast<ULONG_PTR>(HS_DIAGCROSS));
  EXPECT_EQ(CreateHatchBrush(9, kRed), nullptr);

  LOGFONT asked = Tahoma(-17);
  asked.lfItalic = TRUE;
  HFONT font = CreateFontIndirect(&asked);
  LOGFONT back{};
  EXPECT_EQ(GetObject(font, sizeof back, &back), static_cast<int>(sizeof back));
  EXPECT_EQ(std::memcmp(&asked, &back, sizeof back), 0);
  EXPECT_EQ(GetObject(font, 8, &back), 8) << "a short buffer gets the start";
  // With no buffer the result is the size the record needs.
  EXPECT_EQ(GetObject(font, 0, nullptr), static_cast<int>(sizeof(LOGFONT)));

  LOGPEN stock{};
  GetObject(GetStockObject(NULL_PEN), sizeof stock, &stock);
  EXPECT_EQ(stock.lopnStyle, static_cast<UINT>(PS_NULL));
  for (HGDIOBJ o : {static_cast<HGDIOBJ>(pen), static_cast<HGDIOBJ>(hatch), static_cast<HGDIOBJ>(font)}) DeleteObject(o);
}

TEST(GdiObjectTest, SavedStatesBringBackModesAndOrigins) {
  Canvas canvas(2, 2);
  // SaveDC returns the number of the saved state, which RestoreDC takes as an absolute level. Each
  // setting below is moved off its default, so the getters afterwards would show one that was not
  // restored.
  int level = SaveDC(canvas.dc);
  SetBkMode(canvas.dc, TRANSPARENT);
  SetROP2(canvas.dc, R2_XORPEN);
  SetTextAlign(canvas.dc, TA_RIGHT | TA_BASELINE);
  SetStretchBltMode(canvas.dc, COLORONCOLOR);
  SetPolyFillMode(canvas.dc, WINDING);
  SetViewportOrgEx(canvas.dc, 5, 6, nullptr);
  SetBkColor(canvas.dc, kRed);
  EXPECT_TRUE(RestoreDC(canvas.dc, level));
  EXPECT_EQ(GetBkMode(canvas.dc), OPAQUE);
  EXPECT_EQ(GetROP2(canvas.dc), R2_COPYPEN);
  EXPECT_EQ(GetTextAlign(canvas.dc), static_cast<UINT>(TA_LEFT | TA_TOP));
  EXPECT_EQ(GetStretchBltMode(canvas.dc), BLACKONWHITE);
  EXPECT_EQ(GetPolyFillMode(canvas.dc), ALTERNATE);
  EXPECT_EQ(GetBkColor(canvas.dc), kWhite);
  POINT origin;
  GetViewportOrgEx(canvas.dc, &origin);
  EXPECT_EQ(origin.x, 0);
  // A setter returns the previous mode, which is never 0, so 0 signals a rejected value. The mode
  // in force stays, as GetROP2 shows below.
  EXPECT_EQ(SetBkMode(canvas.dc, 7), 0) << "unknown mode";
  EXPECT_EQ(SetROP2(canvas.dc, 0), 0);
  EXPECT_EQ(GetROP2(canvas.dc), R2_COPYPEN);
  EXPECT_EQ(GetTextColor(nullptr), CLR_INVALID);
}

TEST(GdiObjectTest, SystemColoursAndTheirBrushes) {
  EXPECT_EQ(GetSysColor(COLOR_BTNFACE), RGB(192, 192, 192));
  EXPECT_EQ(GetSysColor(COLOR_WINDOW | SYS_COLOR_INDEX_FLAG), kWhite);
  EXPECT_EQ(GetSysColor(COLOR_STATIC), RGB(192, 192, 192));
  EXPECT_EQ(GetSysColor(COLOR_STATICTEXT), kBlack);
  // An unknown index gives 0, which is also the value of black, so the result alone can't tell the
  // two apart.
  EXPECT_EQ(GetSysColor(99), 0u);

  HBRUSH face = GetSysColorBrush(COLOR_BTNFACE);
  ASSERT_NE(face, nullptr);
  EXPECT_EQ(GetSysColorBrush(COLOR_BTNFACE | SYS_COLOR_INDEX_FLAG), face);
  EXPECT_TRUE(DeleteObject(face));
  EXPECT_EQ(GetObjectType(face), static_cast<DWORD>(OBJ_BRUSH)) << "never freed";

  Canvas canvas(3, 1);
  RECT first{0, 0, 1, 1}, second{1, 0, 2, 1}, third{2, 0, 3, 1};
  const INT index[] = {COLOR_BTNFACE};
  const COLORREF red[] = {kRed};
  ASSERT_TRUE(SetSysColors(1, index, red));
  FillRect(canvas.dc, &first, face);  // the brush follows the colour
  // A small integer can stand in for a brush: the system colour index plus one, so that index 0
  // doesn't become a null handle.
  FillRect(canvas.dc, &second, reinterpret_cast<HBRUSH>(static_cast<uintptr_t>(COLOR_BTNFACE + 1)));
  FillRect(canvas.dc, &third, reinterpret_cast<HBRUSH>(static_cast<uintptr_t>(COLOR_WINDOWTEXT + 1) | SYS_COLOR_INDEX_FLAG));
  const COLORREF grey[] = {RGB(192, 192, 192)};
  // The grey goes back before the checks. Pixels already painted keep their red, and later code
  // finds the usual colour again.
  SetSysColors(1, index, grey);
  EXPECT_EQ(canvas.At(0, 0), kRed);
  EXPECT_EQ(canvas.At(1, 0), kRed);
  EXPECT_EQ(canvas.At(2, 0), kBlack);
  EXPECT_EQ(GetSysColor(COLOR_BTNFACE), RGB(192, 192, 192));
}

TEST(GdiObjectTest, DifferentDCsDrawFromDifferentThreads) {
  // Each thread draws, measures and blits on its own DCs; all of them share stock objects,
  // one brush and one font.
  HBRUSH shared = CreateSolidBrush(kRed);
  LOGFONT lf = Tahoma(-13);
  HFONT font = CreateFontIndirect(&lf);
  std::atomic<int> failures{0};
  // One row for each thread and one column for each pass, so 4 threads with 40 passes fill every
  // pixel once and a lost write shows up as a gap.
  Canvas sharedCanvas(40, 4);
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    // t is captured by value because the loop changes it while the threads run.
    threads.emplace_back([&, t] {
      for (int i = 0; i < 40; ++i) {
        SetPixel(sharedCanvas.dc, i, t, kRed);  // one DC from every thread, one call at a time
        Canvas canvas(24, 16), copy(24, 16);
        canvas.Fill(kWhite);
        HGDIOBJ oldBrush = SelectObject(canvas.dc, shared);
        HGDIOBJ oldFont = SelectObject(canvas.dc, font);
        Rectangle(canvas.dc, 1, 1, 10 + t, 10);
        TextOut(canvas.dc, 12, 2, u"Gain", 4);
        SIZE size{};
        GetTextExtentPoint32(canvas.dc, u"Gain 42 dB", 10, &size);
        BitBlt(copy.dc, 0, 0, 24, 16, canvas.dc, 0, 0, SRCCOPY);
        // The rectangle ends at x = 9 + t and y = 9, so (1, 1) is outline and (5 + t, 8) is
        // interior; both lie left of the text, which starts at x = 12.
        if (copy.At(0, 0) != kWhite || copy.At(1, 1) != kBlack || copy.At(5 + t, 8) != kRed || size.cx <= 0) {
          ++failures;
        }
        // A brush or font that is still selected can't be deleted, so each pass lets go of the
        // shared ones before the deletes at the end of the test.
        SelectObject(canvas.dc, oldBrush);
        SelectObject(canvas.dc, oldFont);
      }
    });
  }
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(failures.load(), 0);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 40; ++x) EXPECT_EQ(sharedCanvas.At(x, y), kRed);
  EXPECT_TRUE(DeleteObject(shared));
  EXPECT_TRUE(DeleteObject(font));
}
