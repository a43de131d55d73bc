// Safe deletion of GDI handles (the variable is cleared once the object is gone) and font
// descriptions for diagnostics.
#pragma once

#include "Platform/Gdi/WinGdi.h"
#include "Platform/Kernel/CString.h"

class CBitmap;
class CBrush;
class CFont;
class CGdiObject;
class CPalette;
class CPen;
class CRgn;

class CGdiObjectUtil {
 public:
  // The framework's wrappers: the object they hold is deleted through them and the wrapper left
  // empty; true when nothing was held.
  static bool DeleteCBitmap(CBitmap& bitmap);
  static bool DeleteCPen(CPen& pen);
  static bool DeleteCBrush(CBrush& brush);
  static bool DeleteCFont(CFont& font);
  static bool DeleteCRgn(CRgn& region);
  static bool DeleteCPalette(CPalette& palette);
  static bool DeleteCGdiObject(CGdiObject& object);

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
  // As DumpHFONTContent, but an empty record is dumped too.
  static CString DumpCFontContent(CFont& font);
};
