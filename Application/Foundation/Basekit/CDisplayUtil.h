// Fits a text into a window: the longest prefix that DrawText lays out inside the client area,
// ended with "..." when something had to go.
#pragma once

#include "Platform/Kernel/CString.h"

class CRect;
class CWnd;

class CDisplayUtil {
 public:
  virtual ~CDisplayUtil() = default;

  // `format` is DrawText's; the text is measured with the window's device context as it comes.
  static void AjustTextToWindow(CWnd* window, UINT format, CString* text);
  // The same for a rectangle of `parent`, through a temporary child window laid on it.
  static void AjustTextToWindow(const CRect& rectangle, CWnd* parent, const UINT& format, CString* text);
};
