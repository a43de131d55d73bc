#include <gtest/gtest.h>

#include <memory>

#include "Application/Foundation/Basekit/CSTScreenBuffer.h"
#include "Platform/Gdi/SurfaceDC.h"
#include "Platform/Gdi/tests/Canvas.h"
#include "Platform/Mfc/Geometry.h"

using gditest::Canvas;
using gditest::Rows;

namespace {


const std::map<COLORREF, char> kLegend = {
    {kWhite, '.'}, {RGB(0, 0, 0), '#'}, {kRed, 'r'}, {kGreen, 'g'}, {kBlue, 'b'}};

COLORREF ColorOf(const BGRColor& c) { return RGB(c.red, c.green, c.blue); }

// What a buffer shows when drawn on a white canvas of its size.
std::string Shown(CSTScreenBuffer& buffer) {
  Canvas canvas(buffer.GetWidth(), buffer.GetHeight());
  canvas.Fill(kWhite);
  HDC dc = canvas.dc;
  EXPECT_TRUE(buffer.Draw(dc, POINT{0, 0}));
  return canvas.Picture(kLegend);
}

}  // namespace

TEST(CSTScreenBufferTest, RowsArePaddedToWholeWords) {
  struct Case {
    int width;
    int corrected;
  } cases[] = {{1, 4}, {3, 4}, {4, 4}, {5, 8}, {10, 12}, {12, 12}, {801, 804}};
  for (const Case& c : cases) {
    EXPECT_EQ(CSTScreenBuffer::CorrectedWidth(c.width), c.corrected) << c.width;
    CSTScreenBuffer buffer;
    buffer.Create(c.width, 2);
    EXPECT_EQ(buffer.GetWidth(), c.width);
    EXPECT_EQ(buffer.GetHeight(), 2);
    EXPECT_EQ(buffer.GetCorrectedWidth(), c.corrected);
    EXPECT_EQ(buffer.GetPointAddress(0, 0) - buffer.GetPointAddress(0, 1), c.corrected * 3) << c.width;
  }
}

TEST(CSTScreenBufferTest, TheTopLeftPixelLiesInTheLastRowOfMemory) {
  CSTScreenBuffer buffer;
  buffer.Create(10, 3, 0x00FFFFFF);
  BYTE* first = reinterpret_cast<BYTE*>(buffer.GetPointsArray());
  EXPECT_EQ(buffer.GetPointAddress(0, 0), first + 2 * 36);
  EXPECT_EQ(buffer.GetPointAddress(0, 2), first);
  buffer.SetPoint(0, 0, 255, 0, 0);
  buffer.SetPoint(9, 2, 0, 0, 255);
  EXPECT_EQ(first[2 * 36 + 2], 255) << "red is the third byte";
  EXPECT_EQ(first[9 * 3], 255) << "blue is the first byte";
  EXPECT_EQ(ColorOf(buffer.GetPoint(0, 0)), kRed);
  EXPECT_EQ(Shown(buffer), Rows({"r.........", "..........", ".........b"}));
}

TEST(CSTScreenBufferTest, OneColourIsReadRedFirst) {
  struct Case {
    DWORD color;
    COLORREF shown;
  } cases[] = {{0x00FF0000, kRed}, {0x0000FF00, kGreen}, {0x000000FF, kBlue}, {0x00123456, RGB(0x12, 0x34, 0x56)}};
  for (const Case& c : cases) {
    CSTScreenBuffer buffer;
    buffer.Create(5, 2, c.color);
    EXPECT_EQ(ColorOf(buffer.GetPoint(0, 0)), c.shown);
    EXPECT_EQ(ColorOf(buffer.GetPoint(4, 1)), c.shown);
    Canvas canvas(5, 2);
    HDC dc = canvas.dc;
    ASSERT_TRUE(buffer.Draw(dc, POINT{0, 0}));
    EXPECT_EQ(canvas.At(4, 1), c.shown);
  }
}

TEST(CSTScreenBufferTest, PackedRgbRowsGoInTopRowFirst) {
  BYTE rgb[] = {255, 0, 0, 0, 255, 0, 0, 0, 255,  // top row: red, green, blue
                0, 0, 0, 255, 255, 255, 255, 0, 0};
  CSTScreenBuffer buffer;
  buffer.CreateRGB(rgb, 3, 2);
  EXPECT_EQ(Shown(buffer), Rows({"rgb", "#.r"}));

  HBITMAP bitmap = CSTScreenBuffer::CreateBitmapByRGBArray(rgb, 3, 2);
  ASSERT_NE(bitmap, nullptr);
  CSTScreenBuffer copy;
  ASSERT_TRUE(copy.Create(bitmap));
  // The bitmap is as wide as its padded rows; the padding is black.
  EXPECT_EQ(copy.GetWidth(), 4);
  EXPECT_EQ(Shown(copy), Rows({"rgb#", "#.r#"}));
  EXPECT_TRUE(DeleteObject(bitmap)) << "the caller owns it";
}

TEST(CSTScreenBufferTest, ARegionOfADeviceContextIsCopiedIn) {
  Canvas canvas(6, 4);
  canvas.Fill(kWhite);
  SetPixel(canvas.dc, 2, 1, kRed);
  SetPixel(canvas.dc, 4, 2, kBlue);
  CSTScreenBuffer buffer;
  HDC source = canvas.dc;
  buffer.Create(source, CRect(2, 1, 5, 3));
  EXPECT_EQ(buffer.GetWidth(), 3);
  EXPECT_EQ(ColorOf(buffer.GetPoint(0, 0)), kRed);
  EXPECT_EQ(ColorOf(buffer.GetPoint(2, 1)), kBlue);

  // Its own context stays handed out until it is released.
  HDC dc = reinterpret_cast<HDC>(1);
  buffer.GetDC(dc);
  EXPECT_EQ(dc, nullptr);
  buffer.ReleaseDC();
  buffer.GetDC(dc);
  ASSERT_NE(dc, nullptr);
  EXPECT_EQ(GetPixel(dc, 0, 0), kRed);
  HDC second = nullptr;
  buffer.GetDC(second);
  EXPECT_EQ(second, nullptr) << "a second context without a release";
  // A new picture replaces the bitmap even while a context holds it.
  buffer.Create(4, 4, 0x000000FF);
  EXPECT_EQ(ColorOf(buffer.GetPoint(3, 3)), kBlue);
}

TEST(CSTScreenBufferTest, ReferencedPixelsAreTheBitmapsOwn) {
  for (bool topDown : {true, false}) {
    SCOPED_TRACE(topDown ? "top-down" : "bottom-up");
    Canvas canvas(5, 3, 24, topDown);
    canvas.Fill(kWhite);
    {
      CSTScreenBuffer buffer;
      ASSERT_TRUE(buffer.Reference(canvas.bitmap));
      EXPECT_EQ(buffer.GetWidth(), 5);
      EXPECT_EQ(buffer.GetHeight(), 3);
      EXPECT_EQ(buffer.GetCorrectedWidth(), 16) << "bytes per row";
      EXPECT_EQ(buffer.GetHBitmap(), canvas.bitmap);
      buffer.SetPoint(0, 0, 255, 0, 0);
      buffer.SetPoint(4, 2, 0, 0, 255);
      EXPECT_EQ(buffer.GetPointAddress(0, 2) - buffer.GetPointAddress(0, 1), topDown ? 16 : -16);
    }
    EXPECT_EQ(canvas.Picture(kLegend), Rows({"r....", ".....", "....b"}));
    EXPECT_EQ(GetObjectType(canvas.bitmap), static_cast<DWORD>(OBJ_BITMAP)) << "the bitmap stays";
  }

  // Only 24-bit sections have pixels this buffer can address.
  Canvas sixteen(4, 4, 16);
  Canvas thirtyTwo(4, 4, 32);
  Canvas screen(4, 4);
  HBITMAP compatible = CreateCompatibleBitmap(screen.dc, 4, 4);
  CSTScreenBuffer buffer;
  buffer.Create(2, 2, 0x00FF0000);
  EXPECT_FALSE(buffer.Reference(sixteen.bitmap));
  EXPECT_FALSE(buffer.Reference(thirtyTwo.bitmap));
  EXPECT_FALSE(buffer.Reference(compatible));
  EXPECT_FALSE(buffer.Reference(nullptr));
  EXPECT_EQ(ColorOf(buffer.GetPoint(1, 1)), kRed) << "a refused reference changes nothing";
  DeleteObject(compatible);
}

TEST(CSTScreenBufferTest, PixelsOutsideAreNeitherWrittenNorRead) {
  CSTScreenBuffer buffer;
  buffer.Create(4, 4, 0x00FFFFFF);
  for (POINT p : {POINT{-1, 0}, POINT{0, -1}, POINT{4, 0}, POINT{0, 4}, POINT{100000, 3}}) {
    buffer.SetPoint(p.x, p.y, 1, 2, 3);
    EXPECT_EQ(buffer.GetPointAddress(p.x, p.y), nullptr);
    EXPECT_EQ(ColorOf(buffer.GetPoint(p.x, p.y)), RGB(0, 0, 0));
  }
  EXPECT_EQ(Shown(buffer), Rows({"....", "....", "....", "...."}));

  CSTScreenBuffer empty;
  EXPECT_EQ(empty.GetPointAddress(0, 0), nullptr);
  empty.SetPoint(0, 0, 1, 2, 3);
  Canvas canvas(2, 2);
  HDC dc = canvas.dc;
  EXPECT_FALSE(empty.Draw(dc, POINT{0, 0}));
  for (auto size : {std::pair{0, 4}, std::pair{4, -1}, std::pair{40000, 1}}) {
    empty.Create(size.first, size.second);
    EXPECT_EQ(empty.GetHBitmap(), nullptr);
    EXPECT_EQ(empty.GetWidth(), 0);
  }
}

TEST(CSTScreenBufferTest, CopiesHoldTheirOwnPixels) {
  auto original = std::make_unique<CSTScreenBuffer>();
  original->Create(3, 2, 0x000000FF);
  CSTScreenBuffer copy(*original);
  EXPECT_NE(copy.GetHBitmap(), original->GetHBitmap());
  original->SetPoint(0, 0, 255, 0, 0);
  EXPECT_EQ(ColorOf(copy.GetPoint(0, 0)), kBlue);
  original.reset();
  copy.SetPoint(2, 1, 0, 255, 0);
  EXPECT_EQ(Shown(copy), Rows({"bbb", "bbg"}));

  CSTScreenBuffer assigned;
  assigned.Create(1, 1);
  assigned = copy;
  EXPECT_EQ(Shown(assigned), Rows({"bbb", "bbg"}));

  // A copy of a referencing buffer references the same bitmap, owning it no more.
  Canvas canvas(2, 2);
  CSTScreenBuffer referencing;
  ASSERT_TRUE(referencing.Reference(canvas.bitmap));
  {
    CSTScreenBuffer alias(referencing);
    EXPECT_EQ(alias.GetHBitmap(), canvas.bitmap);
  }
  EXPECT_EQ(GetObjectType(canvas.bitmap), static_cast<DWORD>(OBJ_BITMAP));
}

TEST(CSTScreenBufferTest, DrawsAtAPosition) {
  CSTScreenBuffer buffer;
  buffer.Create(2, 2, 0x00FF0000);
  Canvas canvas(5, 4);
  canvas.Fill(kWhite);
  HDC dc = canvas.dc;
  EXPECT_TRUE(buffer.Draw(dc, CPoint(2, 1)));
  EXPECT_EQ(canvas.Picture(kLegend), Rows({".....", "..rr.", "..rr.", "....."}));
}
