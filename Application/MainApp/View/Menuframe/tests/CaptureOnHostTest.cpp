// Captures of the live view on the board in the device host: the bitmap of the whole screen
// against a golden picture, the JPEG of the scan area, the screen-sharing memory, and the
// captures that are refused.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Application/Fileformats/CDIBSectionLite.h"
#include "Application/Fileformats/tests/JpegDecode.h"
#include "Application/MainApp/View/Menuframe/CStorageInformationUltrasound.h"
#include "Application/MainApp/View/Menuframe/tests/ViewOnHost.h"
#include "Platform/Gdi/SurfacePng.h"
#include "Platform/Kernel/Files.h"

namespace menuframetest {
namespace {

DWORD SizeOf(const char16_t* path) {
  WIN32_FILE_ATTRIBUTE_DATA data{};
  return ::GetFileAttributesExW(path, GetFileExInfoStandard, &data) ? data.nFileSizeLow : 0;
}

class CaptureOnHost : public ViewOnHost {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(ViewOnHost::SetUp());
    ASSERT_TRUE(::CreateDirectoryW(u"\\Storage Card\\Screens", nullptr) || ::GetLastError() == ERROR_ALREADY_EXISTS);
  }
};

TEST_F(CaptureOnHost, TheWholeScreenAsABitmapIsTheLiveView) {
  const CString path = u"\\Storage Card\\Screens\\Screen001.bmp";
  view->OnHotKey(eMenu_GateAlarm, eSubMenu_3, eParam_1, false);
  driver->PumpUntilIdle();
  ASSERT_EQ(view->SendMessage(1239, reinterpret_cast<WPARAM>(&path), 0), 0);
  ASSERT_EQ(SizeOf(path), 54u + 2400u * 600) << "800 x 600 at 24 bits, no colour table";
  CDIBSectionLite image;
  ASSERT_TRUE(image.Load(path));
  EXPECT_EQ(image.GetBitCount(), 24);
  // Below the readings (the clock changes), as the golden pictures of the view are taken.
  const RECT part{0, 141, 800, 600};
  platform::SurfacePtr picture =
      platform::Surface::Create(part.right - part.left, part.bottom - part.top, platform::PixelFormat::Rgb888);
  const BYTE* bits = static_cast<const BYTE*>(image.GetDIBits());
  for (int y = part.top; y < part.bottom; ++y)
    for (int x = part.left; x < part.right; ++x) {
      const BYTE* p = bits + static_cast<size_t>(599 - y) * 2400 + 3 * x;
      picture->SetValue(x - part.left, y - part.top, picture->ValueOf(RGB(p[2], p[1], p[0])));
    }
  // The same golden picture as the screen of that page: the file holds what the user saw.
  const std::string golden = std::string(MENUFRAME_GOLDEN_DIR) + "/view-output-page.png";
  platform::SurfacePtr expected = platform::LoadPng(golden);
  ASSERT_NE(expected, nullptr) << "no golden picture " << golden;
  const platform::SurfaceDifference difference = platform::CompareSurfaces(*expected, *picture);
  EXPECT_TRUE(difference.sameSize);
  EXPECT_EQ(difference.pixels, 0) << "first difference at (" << difference.x << "," << difference.y << ")";
  // The file is the screen the user sees: its menu column matches the screen pixel for pixel.
  int different = 0;
  for (int y = 141; y < 600; y += 7)
    for (int x = 0; x < 107; x += 5) {
      const BYTE* p = bits + static_cast<size_t>(599 - y) * 2400 + 3 * x;
      different += screen->ColorOf(screen->Value(x, y)) != RGB(p[2], p[1], p[0]);
    }
  EXPECT_EQ(different, 0);
  // A bitmap never replaces a file.
  EXPECT_EQ(view->SaveScreenShot(path, eScreenShot_FullScreenBitmap, false), eSaveScreenShotError_Failed);
  EXPECT_EQ(SizeOf(path), 54u + 2400u * 600);
}

TEST_F(CaptureOnHost, TheScanAreaAsJpegAndRefusedCaptures) {
  struct Case {
    eScreenShot kind;
    int width, height;
  };
  int n = 0;
  for (const Case c : {Case{eScreenShot_Display, 693, 443}, Case{eScreenShot_DisplayAndTop, 693, 524},
                       Case{eScreenShot_UpperDisplay, 693, 297}, Case{eScreenShot_UpperDisplayAndTop, 693, 378},
                       Case{eScreenShot_Display, 693, 443}}) {
    const CString path = CString(u"\\Storage Card\\Screens\\part") + static_cast<char16_t>(u'0' + n++) + u".jpg";
    ASSERT_EQ(view->SaveScreenShot(path, c.kind, false), eSaveScreenShotError_None) << c.kind;
    const fileformats_test::Decoded image = fileformats_test::Decode(path);
    EXPECT_EQ(image.width, c.width) << c.kind;
    EXPECT_EQ(image.height, c.height) << c.kind;
  }
  // A file that cannot be made leaves nothing; the internal memory takes no capture.
  EXPECT_EQ(view->SaveScreenShot(u"\\Storage Card\\Missing\\x.jpg", eScreenShot_Display, false), eSaveScreenShotError_Failed);
  EXPECT_EQ(::GetFileAttributesW(u"\\Storage Card\\Missing\\x.jpg"), INVALID_FILE_ATTRIBUTES);
  auto storage = std::make_unique<CStorageInformationUltrasound>(u"\\");
  storage->SetStorageDevice(CStorageInformation::eInternalMemory);
  view->m_storageInformation = storage.get();
  EXPECT_EQ(view->SaveScreenShot(u"\\Storage Card\\Screens\\refused.jpg", eScreenShot_Display, false),
            eSaveScreenShotError_Failed);
  EXPECT_EQ(::GetFileAttributesW(u"\\Storage Card\\Screens\\refused.jpg"), INVALID_FILE_ATTRIBUTES);
  view->m_storageInformation = nullptr;
}

TEST_F(CaptureOnHost, TheScreenSharingMemoryTakesTheScreenOnlyWhenActive) {
  ASSERT_EQ(view->GetScreenSharingMemory(), nullptr);
  EXPECT_EQ(view->SaveScreenShot(CString(), eScreenShot_ScreenSharing, false), eSaveScreenShotError_None)
      << "nothing to do without the memory";
  view->ActivateVNC();
  const BYTE* memory = view->GetScreenSharingMemory();
  ASSERT_NE(memory, nullptr);
  EXPECT_EQ(memory[0], 103);
  view->OnHotKey(eMenu_GateAlarm, eSubMenu_3, eParam_1, false);
  driver->PumpUntilIdle();
  ASSERT_EQ(view->SendMessage(1284, 0, 0), 0);
  // The menu column is not overlay: each pixel is the screen's, in 5 bits a colour.
  int different = 0;
  for (int y = 141; y < 600; y += 7)
    for (int x = 0; x < 107; x += 5) {
      const COLORREF colour = screen->ColorOf(screen->Value(x, y));
      const WORD expected = static_cast<WORD>((GetRValue(colour) >> 3) << 10 | (GetGValue(colour) >> 3) << 5 |
                                              (GetBValue(colour) >> 3));
      const size_t at = 16 + (static_cast<size_t>(y) * 800 + x) * 2;
      different += (memory[at] | memory[at + 1] << 8) != expected;
    }
  EXPECT_EQ(different, 0);
  EXPECT_EQ(memory[0], 103) << "the header is the server's";
  view->DeActivateVNC();
  EXPECT_EQ(view->GetScreenSharingMemory(), nullptr);
}

}  // namespace
}  // namespace menuframetest
