#include <gtest/gtest.h>

#include <iomanip>
#include <sstream>

#include "Application/Foundation/Drawlayer/CColorUtil.h"
#include "Platform/Gdi/Surface.h"

namespace {

std::string Hex(DWORD value) {
  std::ostringstream out;
  out << "0x" << std::hex << std::uppercase << value;
  return out.str();
}

}  // namespace

TEST(ColorUtilTest, ConvertsBetween24And16BitsBothWays) {
  struct Case {
    COLORREF rgb;
    WORD rgb565;
    COLORREF back;  // the low bits come back as zeros
  } cases[] = {
      {RGB(0, 0, 0), 0x0000, RGB(0, 0, 0)},
      {RGB(255, 255, 255), 0xFFFF, 0xF8FCF8},
      {RGB(255, 0, 0), 0xF800, 0x0000F8},
      {RGB(0, 255, 0), 0x07E0, 0x00FC00},
      {RGB(0, 0, 255), 0x001F, 0xF80000},
      {RGB(0x12, 0x34, 0x56), (0x10 << 8) | (0x34 << 3) | (0x56 >> 3), RGB(0x10, 0x34, 0x50)},
      {RGB(7, 3, 7), 0x0000, RGB(0, 0, 0)},  // below one step of every channel
      {RGB(8, 4, 8), 0x0821, RGB(8, 4, 8)},  // exactly one step of every channel
      {RGB(0x80, 0x80, 0x80), 0x8410, RGB(0x80, 0x80, 0x80)},
      {RGB(0xF8, 0xFC, 0xF8), 0xFFFF, 0xF8FCF8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Hex(c.rgb));
    EXPECT_EQ(CColorUtil::Convert24BitTo16Bit(c.rgb), c.rgb565) << Hex(CColorUtil::Convert24BitTo16Bit(c.rgb));
    EXPECT_EQ(CColorUtil::Create16BPPColor(GetRValue(c.rgb), GetGValue(c.rgb), GetBValue(c.rgb)), c.rgb565);
    EXPECT_EQ(CColorUtil::Convert16BitTo24Bit(c.rgb565), c.back) << Hex(CColorUtil::Convert16BitTo24Bit(c.rgb565));
    EXPECT_EQ(CColorUtil::GetRedValueFrom24BPP(c.rgb), GetRValue(c.rgb));
    EXPECT_EQ(CColorUtil::GetGreenValueFrom24BPP(c.rgb), GetGValue(c.rgb));
    EXPECT_EQ(CColorUtil::GetBlueValueFrom24BPP(c.rgb), GetBValue(c.rgb));
  }
}

TEST(ColorUtilTest, ChannelsOf16BitColoursDoNotLeakIntoEachOther) {
  struct Case {
    WORD rgb565;
    BYTE red, green, blue;
  } cases[] = {
      {0xF800, 0xF8, 0x00, 0x00}, {0x07E0, 0x00, 0xFC, 0x00}, {0x001F, 0x00, 0x00, 0xF8},
      {0x07FF, 0x00, 0xFC, 0xF8}, {0xF81F, 0xF8, 0x00, 0xF8}, {0xFFE0, 0xF8, 0xFC, 0x00},
      {0x0821, 0x08, 0x04, 0x08},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Hex(c.rgb565));
    EXPECT_EQ(CColorUtil::GetRedValueFrom16BPP(c.rgb565), c.red);
    EXPECT_EQ(CColorUtil::GetGreenValueFrom16BPP(c.rgb565), c.green);
    EXPECT_EQ(CColorUtil::GetBlueValueFrom16BPP(c.rgb565), c.blue);
  }
}

TEST(ColorUtilTest, EverySixteenBitColourSurvivesTheRoundTrip) {
  for (DWORD value = 0; value <= 0xFFFF; ++value) {
    WORD color = static_cast<WORD>(value);
    ASSERT_EQ(CColorUtil::Convert24BitTo16Bit(CColorUtil::Convert16BitTo24Bit(color)), color) << Hex(value);
  }
}

// The display shows what the conversions compute: the same pixel value going in, the same
// colour coming out.
TEST(ColorUtilTest, AgreesWithTheDisplaysSixteenBitPixels) {
  platform::SurfacePtr display = platform::Surface::Create(1, 1, platform::PixelFormat::Rgb565);
  ASSERT_TRUE(display);
  for (DWORD step = 0; step < 0x1000000; step += 0x010307) {
    COLORREF rgb = step & 0xFFFFFF;
    WORD value = CColorUtil::Convert24BitTo16Bit(rgb);
    ASSERT_EQ(display->ValueOf(rgb), value) << Hex(rgb);
    ASSERT_EQ(display->ColorOf(value), CColorUtil::Convert16BitTo24Bit(value)) << Hex(value);
  }
}
