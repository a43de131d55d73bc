// What the graphic library's tests share: a recorder of failure reports, and pictures compared
// pixel for pixel with small golden PNG files kept beside the tests.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "Application/Foundation/Dialogkit/ShowFatalError.h"
#include "Application/Foundation/Drawlayer/CDrawingInterface.h"
#include "Application/Foundation/Drawlayer/CViewportManager.h"
#include "Application/Plotcore/GCommonTools.h"
#include "Platform/Gdi/SurfaceDC.h"
#include "Platform/Gdi/SurfacePng.h"
#include "Platform/Gdi/tests/Canvas.h"
#include "Platform/Kernel/SystemRoot.h"
#include "Platform/Mfc/GdiObject.h"
#include "Platform/Mfc/Wnd.h"
#include "Platform/Window/TestDriver/WindowTestDriver.h"

// Rectangles and points compare and print in expectations.
inline bool operator==(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}
inline void PrintTo(const RECT& r, std::ostream* out) {
  *out << "(" << r.left << "," << r.top << "," << r.right << "," << r.bottom << ")";
}
inline bool operator==(const POINT& a, const POINT& b) { return a.x == b.x && a.y == b.y; }
inline void PrintTo(const POINT& p, std::ostream* out) { *out << "(" << p.x << "," << p.y << ")"; }

namespace plotcoretest {

inline std::unique_ptr<CPalette> MakePalette(const std::vector<PALETTEENTRY>& entries) {
  std::vector<unsigned char> storage(sizeof(LOGPALETTE) + sizeof(PALETTEENTRY) * entries.size());
  auto* log = reinterpret_cast<LOGPALETTE*>(storage.data());
  log->palVersion = 0x300;
  log->palNumEntries = static_cast<WORD>(entries.size());
  for (size_t i = 0; i < entries.size(); ++i) log->palPalEntry[i] = entries[i];
  auto palette = std::make_unique<CPalette>();
  palette->CreatePalette(log);
  return palette;
}

struct Report {
  std::u16string tag;
  unsigned long line;
};

// Takes every fatal-error report of its lifetime, with a fresh start of the per-site limit.
class ReportRecorder {
 public:
  ReportRecorder() {
    PlotcoreForgetReportedSites();
    m_previous = SetFatalErrorSink(&ReportRecorder::Record, this);
  }
  ~ReportRecorder() {
    SetFatalErrorSink(nullptr, nullptr);
    PlotcoreForgetReportedSites();
  }
  ReportRecorder(const ReportRecorder&) = delete;
  ReportRecorder& operator=(const ReportRecorder&) = delete;

  const std::vector<Report>& Reports() const { return m_reports; }
  std::vector<std::u16string> Tags() const {
    std::vector<std::u16string> tags;
    for (const Report& report : m_reports) tags.push_back(report.tag);
    return tags;
  }
  void Clear() { m_reports.clear(); }

 private:
  static void Record(void* context, const WCHAR* tag, unsigned long line, const CException*) {
    static_cast<ReportRecorder*>(context)->m_reports.push_back({tag, line});
  }
  FatalErrorSink m_previous = nullptr;
  std::vector<Report> m_reports;
};

inline std::string GoldenPath(const std::string& name) { return std::string(PLOTCORE_GOLDEN_DIR) + "/" + name; }

// Compares a surface with its golden picture; with PLOTCORE_UPDATE_GOLDEN set in the
// environment the picture is written instead (then looked at by eye before it is committed).
inline void ExpectMatchesGolden(const platform::Surface& actual, const std::string& name) {
  const std::string path = GoldenPath(name);
  if (std::getenv("PLOTCORE_UPDATE_GOLDEN")) {
    ASSERT_TRUE(platform::SavePng(actual, path)) << path;
    return;
  }
  platform::SurfacePtr expected = platform::LoadPng(path);
  ASSERT_NE(expected, nullptr) << "no golden picture " << path;
  platform::SurfaceDifference difference = platform::CompareSurfaces(*expected, actual);
  EXPECT_TRUE(difference.sameSize) << name << ": the sizes differ";
  EXPECT_EQ(difference.pixels, 0) << name << ": first difference at (" << difference.x << "," << difference.y
                                  << "), expected 0x" << std::hex << difference.expected << ", got 0x"
                                  << difference.actual;
  if (difference.pixels != 0 || !difference.sameSize) {
    platform::SavePng(actual, ::testing::TempDir() + name);
  }
}

inline void ExpectMatchesGolden(HBITMAP bitmap, const std::string& name) {
  platform::SurfacePtr surface = platform::SurfaceOfBitmap(bitmap);
  ASSERT_NE(surface, nullptr);
  ExpectMatchesGolden(*surface, name);
}

// A part of the screen as a picture of its own.
inline platform::SurfacePtr ScreenPart(const platform::Surface& screen, const RECT& part) {
  platform::SurfacePtr picture = platform::Surface::Create(part.right - part.left, part.bottom - part.top,
                                                           platform::PixelFormat::Rgb888);
  for (int y = part.top; y < part.bottom; ++y) {
    for (int x = part.left; x < part.right; ++x) {
      picture->SetValue(x - part.left, y - part.top, picture->ValueOf(screen.ColorOf(screen.Value(x, y))));
    }
  }
  return picture;
}

// A white bitmap of the view port manager with one active view port over all of it: what the
// overlay objects and the drawing helpers draw on when no window is needed.
class DrawingCanvas {
 public:
  DrawingCanvas(int width, int height) : m_window(width, height) {
    m_source.pHDC = &m_window.dc;
    manager.InitMaximumRectangle(RECT{0, 0, width, height});
    const ULONG id = manager.CreateViewport(CViewportManager::eDeviceContextViewport, m_source, 0,
                                            RECT{0, 0, width, height});
    manager.ActivateViewport(id, true);
    drawing = manager.GetDrawingInterface(id);
    const CDrawingInterface::UDeviceSource output = drawing->GetSource();
    HBRUSH white = CreateSolidBrush(RGB(255, 255, 255));
    RECT all{0, 0, width, height};
    FillRect(output.hDC, &all, white);
    DeleteObject(white);
  }
  HBITMAP Bitmap() const { return drawing->GetSource().hBitmap; }
  COLORREF At(int x, int y) const {
    platform::SurfacePtr s = platform::SurfaceOfBitmap(Bitmap());
    return s->ColorOf(s->Value(x, y));
  }
  // The smallest rectangle holding every pixel that is not white; empty when none.
  RECT Inked() const {
    platform::SurfacePtr s = platform::SurfaceOfBitmap(Bitmap());
    RECT box{s->Width(), s->Height(), 0, 0};
    for (int y = 0; y < s->Height(); ++y) {
      for (int x = 0; x < s->Width(); ++x) {
        if (s->ColorOf(s->Value(x, y)) == RGB(255, 255, 255)) continue;
        box = RECT{std::min<LONG>(box.left, x), std::min<LONG>(box.top, y), std::max<LONG>(box.right, x + 1),
                   std::max<LONG>(box.bottom, y + 1)};
      }
    }
    return box.left < box.right ? box : RECT{0, 0, 0, 0};
  }
  void Expect(const std::string& golden) const { ExpectMatchesGolden(Bitmap(), golden); }

  CViewportManager manager;
  CDrawingInterface* drawing = nullptr;

 private:
  gditest::Canvas m_window;
  CViewportManager::UDeviceSource m_source;
};

// A headless 800x600 desktop on a manual clock, a parent window over its top-left corner whose
// messages are recorded, and a view port manager over the whole screen.
class GraphicWindowTest : public ::testing::Test {
 protected:
  GraphicWindowTest() {
    m_screen = platform::Surface::Create(800, 600, platform::PixelFormat::Rgb888);
    platform::SetScreenSurface(m_screen);
    m_manager.InitMaximumRectangle(RECT{0, 0, 800, 600});
  }
  void SetUp() override {
    ASSERT_TRUE(m_parent.CreateEx(0, nullptr, u"", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300, nullptr, nullptr));
    m_parentLog = m_driver.Record(m_parent.m_hWnd);
    m_driver.PumpUntilIdle();
  }
  ~GraphicWindowTest() override { CWnd::DeleteTempMap(); }

  COLORREF ScreenPixel(int x, int y) const { return m_screen->ColorOf(m_screen->Value(x, y)); }

  platform::TemporaryRoot m_root;
  platform::WindowTestDriver m_driver;
  platform::SurfacePtr m_screen;
  CViewportManager m_manager;
  CWnd m_parent;
  std::shared_ptr<platform::MessageLog> m_parentLog;
  ReportRecorder m_reports;
};

}  // namespace plotcoretest
