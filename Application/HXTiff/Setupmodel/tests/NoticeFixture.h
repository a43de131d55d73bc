// A whole document beside the main window that hears its modification notices.
#pragma once

#include <memory>

#include "Application/HXTiff/Setupmodel/tests/DocumentFixture.h"
#include "Platform/Mfc/Wnd.h"
#include "Platform/Window/TestDriver/WindowTestDriver.h"

namespace document_test {

// Puts a window beside the document under test and records its messages in `log`, so a test can
// read the notices sent to it. The window is created after the base setup and destroyed before the
// base teardown.
class NoticedDocument : public Document {
 protected:
  void SetUp() override {
    Document::SetUp();
    WNDCLASS wc{};
    wc.lpfnWndProc = &DefWindowProc;
    wc.lpszClassName = u"NoticedDocument";
    RegisterClass(&wc);
    HWND hwnd = CreateWindow(u"NoticedDocument", u"main", WS_VISIBLE, 0, 0, 100, 100, nullptr, nullptr, nullptr,
                             nullptr);
    ASSERT_NE(hwnd, nullptr);
    mainWnd.Attach(hwnd);
    log = driver.Record(hwnd);
  }
  void TearDown() override {
    // Taken out of `mainWnd` first, so the wrapper no longer holds a handle that is about to be
    // destroyed.
    HWND hwnd = mainWnd.Detach();
    DestroyWindow(hwnd);
    Document::TearDown();
  }

  platform::WindowTestDriver driver{&clock};
  CWnd mainWnd;
  std::shared_ptr<platform::MessageLog> log;
};

}  // namespace document_test
