// Pages as the viewer draws them: a page of our own with a heading, a table and a picture,
// compared pixel for pixel with its golden snapshot, and the picture's own pixels checked
// against the bitmap written by hand.
#include <gtest/gtest.h>

#include "Application/Control/Pageviewer/CPageBrowser.h"
#include "Application/Control/Pageviewer/CPageviewerControl.h"
#include "Application/Control/Pageviewer/tests/PageviewerTestSupport.h"
#include "Application/Fileformats/JpegScreenFile.h"
#include "Platform/Gdi.h"
#include "Platform/Kernel/SystemRoot.h"
#include "Platform/Kernel/Text.h"
#include "Platform/Window/TestDriver/WindowTestDriver.h"

namespace {

const char kReportPage[] = R"(<html><head><style>
body { background-color: #FFFFFF; font-family: Tahoma; font-size: 13px; }
h1 { color: #003366; font-size: 20px; margin: 4px 0; }
table { border: 1px solid #000000; border-collapse: collapse; }
td, th { border: 1px solid #808080; padding: 2px 6px; }
th { background-color: #C0C0C0; }
</style></head><body>
<h1>Inspection report</h1>
<table>
<tr><th>Reading</th><th>Value</th></tr>
<tr><td>Gain</td><td>42.0 dB</td></tr>
<tr><td>Range</td><td>100 mm</td></tr>
</table>
<p>Probe <img src="probe.bmp" width="8" height="4"> picture</p>
</body></html>)";

class PageRenderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_screen = platform::Surface::Create(800, 600, platform::PixelFormat::Rgb888);
    platform::SetScreenSurface(m_screen);
    ASSERT_TRUE(m_parent.CreateEx(0, nullptr, u"", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300, nullptr, nullptr));
    pageviewer_test::WriteTempFile(m_root.path(), "probe.bmp", pageviewer_test::SmallBmp());
    m_page = pageviewer_test::WriteTempFile(m_root.path(), "report.html", kReportPage);
  }
  void TearDown() override {
    m_control.reset();
    m_parent.DestroyWindow();
    CWnd::DeleteTempMap();
  }
  COLORREF Pixel(int x, int y) const { return m_screen->ColorOf(m_screen->Value(x, y)); }
  // A page of nothing but the picture, at the screen's top left corner.
  CString PicturePage(const std::string& name, const std::string& picture) {
    return pageviewer_test::WriteTempFile(
        m_root.path(), name,
        "<html><body style=\"margin:0\"><img style=\"display:block\" src=\"" + picture + "\"></body></html>");
  }
  void Show(CPageBrowser& browser, const CString& page) {
    ASSERT_TRUE(browser.Create(AfxRegisterWndClass(0), u"", WS_CHILD | WS_VISIBLE, CRect(0, 0, 100, 50), &m_parent, 1));
    ASSERT_TRUE(browser.Navigate(page));
    m_driver.PumpUntilIdle();
  }

  platform::TemporaryRoot m_root;
  platform::WindowTestDriver m_driver;
  platform::SurfacePtr m_screen;
  CWnd m_parent;
  std::unique_ptr<CPageviewerControl> m_control;
  CString m_page;
};

TEST_F(PageRenderTest, AReportPageWithHeadingTableAndPicture) {
  m_control = std::make_unique<CPageviewerControl>(m_page, eSchemeSetGreen, 0, 0);
  ASSERT_TRUE(m_control->Create(AfxRegisterWndClass(0), u"", WS_CHILD | WS_VISIBLE, CRect(0, 0, 240, 160), &m_parent, 5));
  m_driver.PumpUntilIdle();
  ASSERT_EQ(m_control->GetLastNavigated(), m_page);

  pageviewer_test::ExpectGolden(*pageviewer_test::Snapshot(*m_screen, 240, 160), "report-page.png");
}

TEST_F(PageRenderTest, PicturesKeepTheirPixels) {
  // The 4 x 2 bitmap at its own size, at the page's top left corner.
  const CString page = PicturePage("picture.html", "probe.bmp");
  CPageBrowser browser;
  Show(browser, page);
  const COLORREF top[] = {RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255), RGB(255, 255, 255)};
  const COLORREF bottom[] = {RGB(0, 0, 0), RGB(255, 255, 0), RGB(0, 255, 255), RGB(255, 0, 255)};
  for (int x = 0; x < 4; ++x) {
    EXPECT_EQ(Pixel(x, 0), top[x]) << x;
    EXPECT_EQ(Pixel(x, 1), bottom[x]) << x;
  }
  EXPECT_FALSE(browser.Navigate(u"\\Temp\\none.html"));
  EXPECT_EQ(browser.GetLocationURL(), page) << "a page that cannot be read leaves the shown one";
}

TEST_F(PageRenderTest, JpegPicturesAreDecoded) {
  // A 16 x 16 picture of one colour through the instrument's JPEG writer: a flat block comes
  // back within a few steps of the colour.
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = 16;
  info.bmiHeader.biHeight = 16;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 24;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  ASSERT_NE(bitmap, nullptr);
  auto* bytes = static_cast<BYTE*>(bits);
  for (int i = 0; i < 16 * 16; ++i) {
    bytes[i * 3] = 40;       // blue
    bytes[i * 3 + 1] = 120;  // green
    bytes[i * 3 + 2] = 200;  // red
  }
  pageviewer_test::WriteTempFile(m_root.path(), "scan.jpg", "");
  ASSERT_EQ(WriteBitmapIntoJpegFileLineByLine(u"\\Temp\\scan.jpg", bitmap), 1) << platform::ToUtf8(static_cast<LPCWSTR>(GetJpegWriterError()));
  DeleteObject(bitmap);
  const CString page = PicturePage("scan.html", "scan.jpg");
  CPageBrowser browser;
  Show(browser, page);
  for (const POINT p : {POINT{0, 0}, POINT{8, 8}, POINT{15, 15}}) {
    const COLORREF c = Pixel(p.x, p.y);
    EXPECT_NEAR(GetRValue(c), 200, 4) << p.x;
    EXPECT_NEAR(GetGValue(c), 120, 4) << p.x;
    EXPECT_NEAR(GetBValue(c), 40, 4) << p.x;
  }
  EXPECT_EQ(Pixel(16, 0), RGB(255, 255, 255)) << "the picture ends at its width";

  // A damaged picture leaves its place empty and the page shown.
  pageviewer_test::WriteTempFile(m_root.path(), "scan.jpg", std::string("\xFF\xD8\xFF\xE0garbage", 11));
  ASSERT_TRUE(browser.Navigate(page));
  m_driver.PumpUntilIdle();
  EXPECT_EQ(Pixel(8, 8), RGB(255, 255, 255));
}

}  // namespace
