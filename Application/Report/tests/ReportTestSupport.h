// What the report tests share: files of the instrument's file system written and read back, and
// an ultrasound setup document in memory with its standard tree.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <memory>
#include <string>

#include "Application/Control/Pageviewer/CPageBrowser.h"
#include "Application/HXTiff/Setupmodel/tests/StandardDocument.h"
#include "Platform/Gdi/SurfaceDC.h"
#include "Platform/Gdi/SurfacePng.h"
#include "Platform/Devices/CurrentBoard.h"
#include "Platform/Kernel/Files.h"
#include "Platform/Kernel/KernelObject.h"
#include "Platform/Kernel/SystemTime.h"
#include "Platform/Window/TestDriver/WindowTestDriver.h"
#include "Simulator/Bus/LocalBoard.h"

namespace reporttest {

inline void Put(const char16_t* path, const std::string& bytes) {
  HANDLE h = CreateFile(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE) << CStringA(path).GetString();
  DWORD written = 0;
  ASSERT_TRUE(WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr));
  CloseHandle(h);
}

// The whole file, or "<absent>".
inline std::string Get(const char16_t* path) {
  HANDLE h = CreateFile(path, GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  if (h == INVALID_HANDLE_VALUE) return "<absent>";
  std::string bytes(65536, '\0');
  DWORD read = 0;
  ReadFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr);
  CloseHandle(h);
  bytes.resize(read);
  return bytes;
}

// A golden page of the tests' folder.
inline std::string GoldenPage(const char* name) {
  std::ifstream file(std::string(REPORT_GOLDEN_DIR) + "/" + name, std::ios::binary);
  std::ostringstream bytes;
  bytes << file.rdbuf();
  return bytes.str();
}

// The page as built, and kept in REPORT_KEEP_PAGES when set, to review a change of the goldens.
inline void ExpectGolden(const std::string& page, const char* name) {
  if (const char* keep = std::getenv("REPORT_KEEP_PAGES")) std::ofstream(std::string(keep) + "/" + name) << page;
  EXPECT_EQ(page, GoldenPage(name)) << name;
}

// A picture compared with its golden PNG colour for colour; with REPORT_KEEP_PAGES set it is
// also written there, to review a change of the goldens.
inline void ExpectGoldenPicture(const platform::Surface& picture, const char* name) {
  if (const char* keep = std::getenv("REPORT_KEEP_PAGES")) platform::SavePng(picture, std::string(keep) + "/" + name);
  platform::SurfacePtr expected = platform::LoadPng(std::string(REPORT_GOLDEN_DIR) + "/" + name);
  ASSERT_NE(expected, nullptr) << name;
  const platform::SurfaceDifference difference = platform::CompareSurfaces(*expected, picture);
  EXPECT_TRUE(difference.sameSize) << name;
  EXPECT_EQ(difference.pixels, 0) << name << ": first difference at (" << difference.x << "," << difference.y << ")";
}

// The clock at 2026-03-14 09:00, so that the pages' dates stay put.
inline void SetReportClock() {
  SYSTEMTIME now{};
  now.wYear = 2026;
  now.wMonth = 3;
  now.wDay = 14;
  now.wHour = 9;
  ASSERT_TRUE(SetLocalTime(&now));
}

// A page as the instrument's page viewer lays it out in `parent`, whole, at the screen's width
// of 800; null when the viewer cannot show it.
inline platform::SurfacePtr ViewerPicture(CWnd& parent, const char16_t* path, platform::WindowTestDriver& driver) {
  CPageBrowser browser;
  if (!browser.Create(AfxRegisterWndClass(0), u"", WS_CHILD | WS_VISIBLE, CRect(0, 0, 800, 600), &parent, 5)) {
    ADD_FAILURE() << "no page viewer";
    return nullptr;
  }
  platform::SurfacePtr page;
  if (browser.Navigate(path)) {
    driver.PumpUntilIdle();
    const int height = browser.GetPageHeight();
    EXPECT_GT(height, 600) << "the page is longer than the screen";
    page = platform::Surface::Create(800, height, platform::PixelFormat::Rgb888);
    HDC dc = platform::CreateSurfaceDC(page, POINT{0, 0}, nullptr);
    const RECT area{0, 0, 800, height};
    browser.DrawPage(dc, area, 0);
    DeleteDC(dc);
  } else {
    ADD_FAILURE() << "the viewer did not open " << CStringA(path).GetString();
  }
  browser.DestroyWindow();
  return page;
}

// The simulated instrument with the acquisition module named, as the current board, its clock
// set to 2026-03-14 09:00 so that the pages' dates stay put.
class SimulatedInstrument {
 public:
  void PowerOn(const std::string& folder, const char* module) {
    const std::string profile = folder + "/profile.txt";
    std::ofstream(profile) << "platform = Mainboard\nmodule = " << module << "\n";
    m_board = std::make_shared<sim::LocalBoard>(profile);
    std::string error;
    ASSERT_TRUE(m_board->PowerOn(&error)) << error;
    platform::SetCurrentBoard(m_board);
    SetReportClock();
  }
  void PowerOff() {
    platform::SetCurrentBoard(nullptr);
    if (m_board) m_board->PowerOff();
    m_board.reset();
  }

 private:
  std::shared_ptr<sim::LocalBoard> m_board;
};

// A document of the standard tree and the templates folder \Temp\T.
class DocumentTest : public setuptest::StandardDocumentTest {
 protected:
  void SetUp() override {
    StandardDocumentTest::SetUp();
    ASSERT_TRUE(CreateDirectory(u"\\Temp\\T", nullptr));
  }
  // The page a builder makes of a main template.
  template <class Builder>
  std::string Page(Builder& builder, const std::string& main) {
    Put(u"\\Temp\\T\\Main.htm", main);
    EXPECT_TRUE(builder.Build(u"\\Temp\\Out.htm"));
    return Get(u"\\Temp\\Out.htm");
  }
};

}  // namespace reporttest
