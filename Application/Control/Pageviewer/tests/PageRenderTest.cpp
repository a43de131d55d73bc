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
  m_control = std::make_unique<CPageviewerControl>(m_page, ePackageSchemeSet_Green, 0, 0);
  ASSERT_TRUE(m_control->Create(AfxRegisterWndClass(0), u"", WS_CHILD | WS_VISIBLE, CRect(0, 0, 240, 160), &m_parent, 5));
  m_driver.PumpUntilIdle();
  ASSERT_EQ(m_control->GetLastNavigated(), m_page);

  pageviewer_test::ExpectGolden(*pageviewer_test::Snapshot(*m_screen, 240, 160), "report-page.png");
}

TEST_F(PageRenderTest, TableAttributesGiveBordersSpacingAndPadding) {
  // One cell holding a 10 x 10 red block, the page at the screen's corner: along the block's
  // middle row come the table's border, the spacing, the cell's border, its padding, the block.
  // Borders are gray; a table border gives its cells one of 1 pixel unless it is 0.
  struct Case {
    const char* what;
    const char* table;  // the attributes of the table
    const char* style;  // the page's own style sheet
    const char* cell;   // the attributes of the cell
    int border, spacing, cellBorder, padding;
  } cases[] = {
      {"the templates' tables", R"(BORDER="1" CELLPADDING="2" CELLSPACING="0")", "", "", 1, 0, 1, 2},
      {"wider border, spacing and padding", R"(border="3" cellpadding="5" cellspacing="4")", "", "", 3, 4, 1, 5},
      {"no attributes: the master sheet's spacing and padding", "", "", "", 0, 2, 0, 1},
      {"border 0 draws no cell borders either", R"(border="0" cellpadding="0" cellspacing="0")", "", "", 0, 0, 0, 0},
      {"a border without a number is 1 pixel", R"(border cellspacing="1")", "", "", 1, 1, 1, 1},
      {"numbers are read as far as they go", R"(border=" +2px" cellpadding="3.7" cellspacing="x")", "", "", 2, 2, 1, 3},
      {"the page's style sheet wins over the attributes", R"(border="1" cellpadding="6" cellspacing="0")",
       "td { padding: 0 }", "", 1, 0, 1, 0},
      {"and so does a cell's style attribute", R"(border="1" cellpadding="6" cellspacing="5")", "",
       R"(style="padding: 3px")", 1, 5, 1, 3},
  };
  const COLORREF gray = RGB(128, 128, 128);
  const COLORREF white = RGB(255, 255, 255);
  const COLORREF red = RGB(255, 0, 0);
  int n = 0;
  for (const Case& c : cases) {
    const std::string html = std::string("<html><head><style>") + c.style +
                             "</style></head><body style=\"margin:0\"><table " + c.table + "><tr><td " + c.cell +
                             "><div style=\"width:10px;height:10px;background-color:#FF0000\"></div></td></tr>"
                             "</table></body></html>";
    CPageBrowser browser;
    Show(browser, pageviewer_test::WriteTempFile(m_root.path(), "table" + std::to_string(n++) + ".html", html));
    std::vector<COLORREF> expected;
    expected.insert(expected.end(), c.border, gray);
    expected.insert(expected.end(), c.spacing, white);
    expected.insert(expected.end(), c.cellBorder, gray);
    expected.insert(expected.end(), c.padding, white);
    expected.insert(expected.end(), 10, red);
    expected.insert(expected.end(), c.padding, white);
    expected.insert(expected.end(), c.cellBorder, gray);
    expected.insert(expected.end(), c.spacing, white);
    expected.insert(expected.end(), c.border, gray);
    expected.push_back(white);
    const int y = c.border + c.spacing + c.cellBorder + c.padding + 5;
    for (size_t x = 0; x < expected.size(); ++x) {
      EXPECT_EQ(Pixel(static_cast<int>(x), y), expected[x]) << c.what << ", x " << x;
      EXPECT_EQ(Pixel(y, static_cast<int>(x)), expected[x]) << c.what << ", y " << x;
    }
    browser.DestroyWindow();
  }
}

TEST_F(PageRenderTest, TheProbePreviewShowsItsTablesBorderedWithSeparateCells) {
  // The probe preview with its characterisation tables, as the report library writes it from the
  // image's templates.
  std::string page;
  ASSERT_TRUE(pageviewer_test::ReadFile(PAGEVIEWER_PROBE_PREVIEW, page));
  m_control = std::make_unique<CPageviewerControl>(
      pageviewer_test::WriteTempFile(m_root.path(), "ReportPreviewProbeUT.htm", page), ePackageSchemeSet_Green, 0, 0);
  m_parent.MoveWindow(0, 0, 800, 600);
  ASSERT_TRUE(m_control->Create(AfxRegisterWndClass(0), u"", WS_CHILD | WS_VISIBLE, CRect(0, 0, 360, 600), &m_parent, 5));
  m_driver.PumpUntilIdle();

  pageviewer_test::ExpectGolden(*pageviewer_test::Snapshot(*m_screen, 360, 600), "probe-preview.png");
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

TEST_F(PageRenderTest, APagesScriptsNeverRun) {
  // A help or report page comes from a storage device anyone can write: its scripts, event
  // attributes and script addresses are neither run nor drawn. Had any run, the page would be
  // red, its text drawn or the viewer gone to another page.
  const CString page = pageviewer_test::WriteTempFile(
      m_root.path(), "scripted.html",
      "<html><body style=\"margin:0;background-color:#FFFFFF\" "
      "onload=\"document.body.style.backgroundColor='#FF0000'\">"
      "<script>document.body.style.backgroundColor='#FF0000';"
      "document.write('XXXXXXXXXXXXXXXX');window.location='other.html';</script>"
      "<noscript></noscript>"
      "<a href=\"javascript:document.body.style.backgroundColor='#FF0000'\"></a>"
      "</body></html>");
  pageviewer_test::WriteTempFile(m_root.path(), "other.html", "<html><body>other</body></html>");
  CPageBrowser browser;
  Show(browser, page);
  EXPECT_EQ(browser.GetLocationURL(), page);
  for (int y = 0; y < 50; ++y) {
    for (int x = 0; x < 100; ++x) {
      ASSERT_EQ(Pixel(x, y), RGB(255, 255, 255)) << x << ", " << y;
    }
  }
}

}  // namespace
