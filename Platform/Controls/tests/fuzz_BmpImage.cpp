// Image files from outside (a module's images, LR_LOADFROMFILE): any bytes load as a bitmap and
// an icon that draw, or are refused, and never read beyond themselves.
#include <cstdint>
#include <vector>

#include "Platform/Controls.h"
#include "Platform/Gdi.h"

namespace {

platform::ImageEntry g_entries[2];

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<unsigned char> bytes(data, data + size);  // exactly the input, so overreads show
  g_entries[0] = platform::ImageEntry{1, platform::ImageKind::Bitmap, bytes.data(), bytes.size()};
  g_entries[1] = platform::ImageEntry{2, platform::ImageKind::Icon, bytes.data(), bytes.size()};
  platform::ModuleImageTable table(g_entries);
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP canvas = CreateBitmap(16, 16, 1, 32, nullptr);
  HGDIOBJ old = SelectObject(dc, canvas);
  if (HBITMAP bitmap = LoadBitmap(nullptr, MAKEINTRESOURCE(1))) {
    BITMAP info{};
    if (!GetObject(bitmap, sizeof(info), &info)) __builtin_trap();  // a loaded bitmap is a bitmap
    DeleteObject(bitmap);
  }
  if (auto icon = static_cast<HICON>(LoadImage(nullptr, MAKEINTRESOURCE(2), IMAGE_ICON, 0, 0, 0))) {
    if (!DrawIconEx(dc, 0, 0, icon, 16, 16, 0, nullptr, DI_NORMAL)) __builtin_trap();
    DestroyIcon(icon);
  }
  SelectObject(dc, old);
  DeleteObject(canvas);
  DeleteDC(dc);
  return 0;
}
