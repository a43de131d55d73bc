// What the smart-control tests share: a fresh root, the test driver on its manual clock, a
// 24-bit screen, a parent window that records what the boxes tell it and answers their
// questions, boxes made from control strings, and pictures compared with golden PNG files.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Application/Control/Paramcontrol/CVQDControl.h"
#include "Platform/Gdi.h"
#include "Platform/Gdi/SurfacePng.h"
#include "Platform/Kernel/SystemRoot.h"
#include "Platform/Kernel/SystemTime.h"
#include "Platform/Mfc.h"
#include "Platform/Window/TestDriver/WindowTestDriver.h"

namespace paramtest {

// One message a box sent or posted to its parent.
struct Told {
  UINT message;
  WPARAM wParam;
  bool operator==(const Told& other) const { return message == other.message && wParam == other.wParam; }
};

inline std::ostream& operator<<(std::ostream& out, const Told& told) {
  if (told.message == WM_COMMAND) return out << "WM_COMMAND(" << told.wParam << ")";
  return out << "WM_USER+" << (told.message - WM_USER) << "(" << told.wParam << ")";
}

// The parent of the boxes: answers the edit question and the text events as told.
class CTestParent : public CWnd {
 public:
  LRESULT m_askEditAnswer = 0;
  LRESULT m_textEventAnswer = 0;
  std::vector<LPARAM> m_lParams;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_VQD_ASK_EDIT) return m_askEditAnswer;
    if (message == WM_VQD_TEXT_EVENT) return m_textEventAnswer;
    return CWnd::WindowProc(message, wParam, lParam);
  }
};

class ParamcontrolTest : public ::testing::Test {
 protected:
  ParamcontrolTest() {
    m_screen = platform::Surface::Create(800, 600, platform::PixelFormat::Rgb888);
    platform::SetScreenSurface(m_screen);
  }
  void SetUp() override {
    ASSERT_TRUE(m_parent.CreateEx(0, nullptr, u"", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300, nullptr, nullptr));
    m_log = m_driver.Record(m_parent.GetSafeHwnd());
    m_font.CreateFont(-12, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, u"Tahoma");
  }
  void TearDown() override {
    m_boxes.clear();
    m_parent.DestroyWindow();
    CWnd::DeleteTempMap();
  }

  CVQDControl* Make(const char16_t* controlString, RECT rect = RECT{20, 100, 120, 150}, UINT id = 7) {
    auto box = std::make_unique<CVQDControl>(&m_helpMode, &m_mouseMode);
    EXPECT_TRUE(box->Create(nullptr, u"", WS_CHILD | WS_VISIBLE | WS_TABSTOP, rect, &m_parent, id));
    box->SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(m_font.GetSafeHandle()), TRUE);
    box->SetControl(controlString, 12);
    m_boxes.push_back(std::move(box));
    return m_boxes.back().get();
  }

  // Private messages and commands the parent received since the last call.
  std::vector<Told> Heard() {
    m_driver.PumpUntilIdle();
    std::vector<paramtest::Told> told;
    for (const platform::RecordedMessage& entry : m_log->Entries()) {
      const bool isPrivate = (entry.message >= WM_USER + 50 && entry.message <= WM_USER + 73) ||
                             entry.message == WM_USER + 206;
      if (isPrivate || entry.message == WM_COMMAND) told.push_back({entry.message, entry.wParam});
    }
    m_log->Clear();
    return told;
  }
  void Forget() { Heard(); }

  static void KeyDown(CVQDControl* box, UINT key, LPARAM lParam = 1) { box->SendMessage(WM_KEYDOWN, key, lParam); }
  static void KeyUp(CVQDControl* box, UINT key, UINT repeat = 1) {
    box->SendMessage(WM_KEYUP, key, static_cast<LPARAM>(repeat) | (1u << 30) | (1u << 31));
  }
  static void Press(CVQDControl* box, UINT key) {
    KeyDown(box, key);
    KeyUp(box, key);
  }
  static void Type(CVQDControl* box, const char16_t* text) {
    for (; *text; ++text) box->SendMessage(WM_CHAR, *text, 1);
  }
  void Focus(CWnd* wnd) {
    wnd->SetFocus();
    m_driver.PumpUntilIdle();
  }
  static std::u16string Str(const CString& text) { return std::u16string(static_cast<LPCTSTR>(text)); }

  // The box's pixels on the screen.
  platform::SurfacePtr Picture(const CWnd& wnd) {
    m_driver.PumpUntilIdle();
    RECT part{};
    wnd.GetWindowRect(&part);
    platform::SurfacePtr picture =
        platform::Surface::Create(part.right - part.left, part.bottom - part.top, platform::PixelFormat::Rgb888);
    for (int y = part.top; y < part.bottom; ++y) {
      for (int x = part.left; x < part.right; ++x) {
        picture->SetValue(x - part.left, y - part.top, picture->ValueOf(m_screen->ColorOf(m_screen->Value(x, y))));
      }
    }
    return picture;
  }

  // Compares with the golden picture; PARAMCONTROL_UPDATE_GOLDEN writes it instead, to be
  // looked at by eye before it is committed.
  void ExpectGolden(const CWnd& wnd, const std::string& name) {
    platform::SurfacePtr actual = Picture(wnd);
    const std::string path = std::string(PARAMCONTROL_GOLDEN_DIR) + "/" + name;
    if (std::getenv("PARAMCONTROL_UPDATE_GOLDEN")) {
      ASSERT_TRUE(platform::SavePng(*actual, path)) << path;
      return;
    }
    platform::SurfacePtr expected = platform::LoadPng(path);
    ASSERT_NE(expected, nullptr) << "no golden picture " << path;
    const platform::SurfaceDifference difference = platform::CompareSurfaces(*expected, *actual);
    EXPECT_TRUE(difference.sameSize) << name;
    EXPECT_EQ(difference.pixels, 0) << name << ": first difference at (" << difference.x << "," << difference.y << ")";
    if (difference.pixels != 0) platform::SavePng(*actual, ::testing::TempDir() + name);
  }

  platform::TemporaryRoot m_root;
  platform::WindowTestDriver m_driver;
  platform::SurfacePtr m_screen;
  CTestParent m_parent;
  std::shared_ptr<platform::MessageLog> m_log;
  CFont m_font;
  int m_helpMode = 0;
  EMouseMode m_mouseMode = eMouseMode_Normal;
  std::vector<std::unique_ptr<CVQDControl>> m_boxes;
};

constexpr UINT U(int n) { return WM_USER + n; }

// Sets the local time that the clocks of time and date boxes follow.
inline void SetLocalClock(WORD year, WORD month, WORD day, WORD hour, WORD minute, WORD second) {
  SYSTEMTIME local{};
  local.wYear = year;
  local.wMonth = month;
  local.wDay = day;
  local.wHour = hour;
  local.wMinute = minute;
  local.wSecond = second;
  ASSERT_TRUE(SetLocalTime(&local));
}

}  // namespace paramtest
