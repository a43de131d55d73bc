// Whatever a page or its pictures hold, laying the page out and drawing it ends normally.
#include <cstdint>
#include <string>

#include "Application/Control/Pageviewer/PageDocument.h"
#include "Platform/Kernel/Files.h"
#include "Platform/Kernel/KernelObject.h"
#include "Platform/Kernel/SystemRoot.h"

namespace {

const platform::TemporaryRoot& Root() {
  static platform::TemporaryRoot root;
  return root;
}

void Write(LPCWSTR path, const uint8_t* data, size_t size) {
  HANDLE h = CreateFile(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  DWORD written = 0;
  WriteFile(h, data, static_cast<DWORD>(size), &written, nullptr);
  CloseHandle(h);
}

// The picture every page is drawn into: made once, as a view keeps its own, so that an input's
// time goes to the page and not to a new bitmap's pages.
HDC Canvas() {
  static const HDC dc = [] {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = 320;
    info.bmiHeader.biHeight = -240;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HDC canvas = CreateCompatibleDC(nullptr);
    if (!bitmap || !canvas) __builtin_trap();
    SelectObject(canvas, bitmap);
    return canvas;
  }();
  return dc;
}

void Render(const std::string& html) {
  pageviewer::PageDocument page(html, u"\\Temp\\");
  page.Layout(320);
  HDC dc = Canvas();
  const int saved = SaveDC(dc);
  page.Draw(dc, 0, 0, RECT{0, 0, 320, 240});
  RestoreDC(dc, saved);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Root();
  // The input is a page, and also both pictures of a page that shows them.
  Write(u"\\Temp\\a.jpg", data, size);
  Write(u"\\Temp\\a.bmp", data, size);
  Render(std::string(reinterpret_cast<const char*>(data), size));
  Render("<p><img src=\"a.jpg\" width=\"20\"><img src=\"a.bmp\"></p>");
  return 0;
}
