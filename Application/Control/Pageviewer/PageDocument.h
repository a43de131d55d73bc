// One laid-out HTML page: text through the platform's fonts, images through the bitmap and JPEG
// readers, boxes and borders as GDI fills.
#pragma once

#include <memory>
#include <string>

#include "Platform/Gdi/WinGdi.h"
#include "Platform/Kernel/CString.h"

namespace pageviewer {

class PageDocument {
 public:
  // `html` is UTF-8; `folder` is the page's own folder with its trailing backslash, against
  // which relative image addresses are resolved.
  PageDocument(const std::string& html, const CString& folder);
  ~PageDocument();
  PageDocument(const PageDocument&) = delete;
  PageDocument& operator=(const PageDocument&) = delete;

  // Lays the page out for the width; returns the height it takes.
  int Layout(int width);
  int Height() const;
  // True while every picture the page read still has the file it was read from.
  bool PicturesUnchanged() const;
  // Draws the page with its origin at (x, y), limited to `clip`.
  void Draw(HDC dc, int x, int y, const RECT& clip) const;

 private:
  struct Impl;
  std::unique_ptr<Impl> m_impl;
};

// Reads a file of the instrument's file system whole; false when it cannot be read or holds more
// than `limit` bytes.
bool ReadWholeFile(const CString& path, std::string& data, size_t limit);

}  // namespace pageviewer
