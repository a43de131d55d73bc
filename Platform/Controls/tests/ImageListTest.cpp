// Image lists: strips cut into images, masks from a colour or a mask bitmap, and the exact pixels
// of a draw in each style.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Platform/Controls.h"
#include "Platform/Gdi/tests/Canvas.h"

namespace {

// The tests cut a strip into 4 by 3 images, draw them onto a green canvas and compare the pixels
// that result. MakeBitmap turns rows of letters into a bitmap and Draw turns a drawn image back
// into such rows, with kLegend as the alphabet for both directions. Green is written as '.', so a
// dot in an expected picture is a pixel the draw left alone. The fixture gives every test its own
// masked list and strip, and releases both afterwards.
constexpr COLORREF kDarkRed = RGB(200, 0, 0);
constexpr COLORREF kDarkBlue = RGB(0, 0, 200);
constexpr COLORREF kKey = RGB(255, 0, 255);
constexpr COLORREF kDarkGreen = RGB(0, 160, 0);

const std::map<COLORREF, char> kLegend = {
    {kDarkRed, 'r'}, {kDarkBlue, 'b'}, {kKey, 'k'}, {kDarkGreen, '.'}, {kWhite, 'w'}, {kBlack, '0'}};

// A 24-bit bitmap drawn from rows of legend characters.
HBITMAP MakeBitmap(const std::vector<std::string>& rows) {
  // The first row sets the width, so there must be at least one row and none may be shorter than
  // the first.
  int width = static_cast<int>(rows.front().size());
  int height = static_cast<int>(rows.size());
  gditest::DibInfo info(width, height, 24, true);
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(nullptr, info.info(), DIB_RGB_COLORS, &bits, nullptr, 0);
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, bitmap);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      // The legend is keyed by colour, so a letter is found by scanning; one that is not in it
      // leaves the pixel as it was created.
      for (const auto& [color, ch] : kLegend) {
        if (ch == rows[static_cast<size_t>(y)][static_cast<size_t>(x)]) SetPixel(dc, x, y, color);
      }
    }
  }
  // The bitmap must leave this DC before it is returned, because a bitmap can be selected into
  // only one DC at a time. The caller owns it and deletes it.
  SelectObject(dc, old);
  DeleteDC(dc);
  return bitmap;
}

std::string Draw(HIMAGELIST list, int index, UINT style, COLORREF fg = CLR_DEFAULT) {
  gditest::Canvas canvas(4, 3);
  canvas.Fill(kDarkGreen);
  // Zero width and height ask for the whole image. CLR_DEFAULT takes the background from the list,
  // so ImageList_SetBkColor changes what a later normal draw returns.
  EXPECT_TRUE(ImageList_DrawEx(list, index, canvas.dc, 0, 0, 0, 0, CLR_DEFAULT, fg, style));
  return canvas.Picture(kLegend);
}

class ImageListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    list = ImageList_Create(4, 3, ILC_COLOR16 | ILC_MASK, 5, 1);
    ASSERT_NE(list, nullptr);
    // Eight pixels at four per image give two images: red on the left, blue on the right.
    strip = MakeBitmap({"rrkk" "bbbb",
                        "rkkr" "kbbk",
                        "kkrr" "bbbb"});
  }
  void TearDown() override {
    ImageList_Destroy(list);
    DeleteObject(strip);
  }
  HIMAGELIST list = nullptr;
  HBITMAP strip = nullptr;
};

TEST_F(ImageListTest, MaskColourMakesThosePixelsTransparent) {
  EXPECT_EQ(ImageList_AddMasked(list, strip, kKey), 0);
  EXPECT_EQ(ImageList_GetImageCount(list), 2);
  EXPECT_EQ(Draw(list, 0, ILD_TRANSPARENT), "rr..\nr..r\n..rr\n");
  EXPECT_EQ(Draw(list, 1, ILD_TRANSPARENT), "bbbb\n.bb.\nbbbb\n");
  // Without a background colour a normal draw is transparent too.
  EXPECT_EQ(Draw(list, 0, ILD_NORMAL), "rr..\nr..r\n..rr\n");
  // With one, the masked pixels take it.
  EXPECT_EQ(ImageList_SetBkColor(list, kWhite), CLR_NONE);
  EXPECT_EQ(Draw(list, 0, ILD_NORMAL), "rrww\nrwwr\nwwrr\n");
  EXPECT_EQ(Draw(list, 0, ILD_TRANSPARENT), "rr..\nr..r\n..rr\n");
  // The mask itself: black where the image shows.
  EXPECT_EQ(Draw(list, 0, ILD_MASK), "00ww\n0ww0\nww00\n");
}

TEST_F(ImageListTest, MaskBitmapMarksTransparentPixels) {
  HBITMAP mask = MakeBitmap({"wwww" "0000",
                             "0000" "0000",
                             "0000" "wwww"});
  // White in the mask means transparent, so image 0 loses its top row and image 1 its bottom row.
  // No key colour is involved here, so the 'k' pixels outside those rows are drawn.
  EXPECT_EQ(ImageList_Add(list, strip, mask), 0);
  EXPECT_EQ(Draw(list, 0, ILD_TRANSPARENT), "....\nrkkr\nkkrr\n");
  EXPECT_EQ(Draw(list, 1, ILD_TRANSPARENT), "bbbb\nkbbk\n....\n");
  DeleteObject(mask);
}

TEST_F(ImageListTest, ListWithoutMaskDrawsEveryPixel) {
  HIMAGELIST opaque = ImageList_Create(4, 3, ILC_COLOR24, 1, 1);
  EXPECT_EQ(ImageList_AddMasked(opaque, strip, kKey), 0);
  EXPECT_EQ(Draw(opaque, 0, ILD_TRANSPARENT), "rrkk\nrkkr\nkkrr\n");
  ImageList_Destroy(opaque);
}

TEST_F(ImageListTest, SelectedDrawBlendsHalfWithTheColourGiven) {
  ImageList_AddMasked(list, strip, kKey);
  gditest::Canvas canvas(4, 3);
  canvas.Fill(kDarkGreen);
  ImageList_DrawEx(list, 0, canvas.dc, 0, 0, 0, 0, CLR_NONE, RGB(0, 0, 100), ILD_TRANSPARENT | ILD_SELECTED);
  // Half of (200, 0, 0) plus half of (0, 0, 100) is (100, 0, 50).
  EXPECT_EQ(canvas.At(0, 0), RGB(100, 0, 50));
  EXPECT_EQ(canvas.At(2, 0), kDarkGreen) << "masked pixels stay transparent";
  canvas.Fill(kDarkGreen);
  ImageList_DrawEx(list, 0, canvas.dc, 0, 0, 0, 0, CLR_NONE, RGB(0, 0, 100), ILD_TRANSPARENT | ILD_FOCUS);
  // The focus style mixes in only a quarter: 200 * 3/4 = 150 and 100 / 4 = 25.
  EXPECT_EQ(canvas.At(0, 0), RGB(150, 0, 25));
}

TEST_F(ImageListTest, DrawLandsAtTheGivenPointAndSize) {
  ImageList_AddMasked(list, strip, kKey);
  gditest::Canvas canvas(6, 4);
  canvas.Fill(kDarkGreen);
  // The size crops and does not scale: the first three columns of "bbbb" and "kbbk" land at (1, 1)
  // as "bbb" and ".bb".
  ImageList_DrawEx(list, 1, canvas.dc, 1, 1, 3, 2, CLR_NONE, CLR_NONE, ILD_NORMAL);
  EXPECT_EQ(canvas.Picture(kLegend), "......\n.bbb..\n..bb..\n......\n");
}

TEST_F(ImageListTest, RemoveReplaceAndSizes) {
  ImageList_AddMasked(list, strip, kKey);
  ImageList_AddMasked(list, strip, kKey);
  EXPECT_EQ(ImageList_GetImageCount(list), 4);
  EXPECT_TRUE(ImageList_Remove(list, 0));
  EXPECT_EQ(ImageList_GetImageCount(list), 3);
  // Removing image 0 shifts the rest down, so the blue image now has index 0 and index 3 no longer
  // exists.
  EXPECT_EQ(Draw(list, 0, ILD_TRANSPARENT), "bbbb\n.bb.\nbbbb\n");
  EXPECT_FALSE(ImageList_Remove(list, 3));
  // The strip is wider than one image; only its left 4 by 3 pixels replace image 0.
  EXPECT_TRUE(ImageList_Replace(list, 0, strip, nullptr));
  EXPECT_EQ(Draw(list, 0, ILD_TRANSPARENT), "rrkk\nrkkr\nkkrr\n") << "no mask given: nothing is transparent";

  int cx = 0;
  int cy = 0;
  EXPECT_TRUE(ImageList_GetIconSize(list, &cx, &cy));
  EXPECT_EQ(cx, 4);
  EXPECT_EQ(cy, 3);
  IMAGEINFO info{};
  EXPECT_TRUE(ImageList_GetImageInfo(list, 1, &info));
  EXPECT_EQ(info.rcImage.right - info.rcImage.left, 4);
  EXPECT_EQ(info.rcImage.bottom - info.rcImage.top, 3);
  EXPECT_FALSE(ImageList_GetImageInfo(list, 3, &info));

  EXPECT_TRUE(ImageList_RemoveAll(list));
  EXPECT_EQ(ImageList_GetImageCount(list), 0);
  gditest::Canvas canvas(4, 3);
  EXPECT_FALSE(ImageList_Draw(list, 0, canvas.dc, 0, 0, ILD_NORMAL));
}

TEST_F(ImageListTest, DestroyedHandleIsRefused) {
  HIMAGELIST gone = ImageList_Create(4, 3, ILC_MASK, 1, 1);
  EXPECT_TRUE(ImageList_Destroy(gone));
  EXPECT_FALSE(ImageList_Destroy(gone));
  EXPECT_EQ(ImageList_AddMasked(gone, strip, kKey), -1);
  EXPECT_EQ(ImageList_GetImageCount(gone), 0);
  EXPECT_EQ(ImageList_Create(0, 16, ILC_MASK, 1, 1), nullptr);
}

}  // namespace
