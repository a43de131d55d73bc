// Safe deletion of GDI handles (the variable is cleared once the object is gone) and font
// descriptions for diagnostics.
#pragma once

#include "Platform/Gdi/WinGdi.h"
#include "Platform/Kernel/CString.h"

class CGdiObjectUtil {
 public:
  // Each answers true for a null handle; otherwise the result of the deletion, and the variable
  // becomes null only when the object is gone.
  static bool DeleteHBITMAP(HBITMAP& bitmap);
  static bool DeleteHPEN(HPEN& pen);
  static bool DeleteHBRUSH(HBRUSH& brush);
  static bool DeleteHFONT(HFONT& font);
  static bool DeleteHRGN(HRGN& region);
  static bool DeleteHGdiObject(HGDIOBJ& object);
  static bool DeleteHDC(HDC& dc);

  // False for a null handle or when the font's record is empty.
  static bool GetLOGFONT(HFONT font, LOGFONT& record);
  static bool IsLOGFONTEmpty(const LOGFONT& record);
  static CString DumpLOGFONTContent(const LOGFONT& record);
  static CString DumpHFONTContent(HFONT font);
};
