#include "Application/Foundation/Drawlayer/CGdiObjectUtil.h"

#include <cstring>

#include "Platform/Mfc/GdiObject.h"

namespace {

template <typename Handle>
bool DeleteTyped(Handle& handle) {
  HGDIOBJ object = handle;
  bool deleted = CGdiObjectUtil::DeleteHGdiObject(object);
  handle = static_cast<Handle>(object);
  return deleted;
}

}  // namespace

bool CGdiObjectUtil::DeleteHBITMAP(HBITMAP& bitmap) { return DeleteTyped(bitmap); }
bool CGdiObjectUtil::DeleteHPEN(HPEN& pen) { return DeleteTyped(pen); }
bool CGdiObjectUtil::DeleteHBRUSH(HBRUSH& brush) { return DeleteTyped(brush); }
bool CGdiObjectUtil::DeleteHFONT(HFONT& font) { return DeleteTyped(font); }
bool CGdiObjectUtil::DeleteHRGN(HRGN& region) { return DeleteTyped(region); }

bool CGdiObjectUtil::DeleteCBitmap(CBitmap& bitmap) { return DeleteCGdiObject(bitmap); }
bool CGdiObjectUtil::DeleteCPen(CPen& pen) { return DeleteCGdiObject(pen); }
bool CGdiObjectUtil::DeleteCBrush(CBrush& brush) { return DeleteCGdiObject(brush); }
bool CGdiObjectUtil::DeleteCFont(CFont& font) { return DeleteCGdiObject(font); }
bool CGdiObjectUtil::DeleteCRgn(CRgn& region) { return DeleteCGdiObject(region); }
bool CGdiObjectUtil::DeleteCPalette(CPalette& palette) { return DeleteCGdiObject(palette); }

bool CGdiObjectUtil::DeleteCGdiObject(CGdiObject& object) {
  HGDIOBJ held = object.GetSafeHandle();
  if (!held) return true;
  // The wrapper lets go only once the object is gone, so that one still selected is not lost.
  if (!::DeleteObject(held)) return false;
  object.Detach();
  return true;
}

bool CGdiObjectUtil::DeleteHGdiObject(HGDIOBJ& object) {
  if (!object) return true;
  if (!DeleteObject(object)) return false;
  object = nullptr;
  return true;
}

bool CGdiObjectUtil::DeleteHDC(HDC& dc) {
  if (!dc) return true;
  if (!DeleteDC(dc)) return false;
  dc = nullptr;
  return true;
}

bool CGdiObjectUtil::GetLOGFONT(HFONT font, LOGFONT& record) {
  if (!font) return false;
  std::memset(&record, 0, sizeof record);
  GetObject(font, sizeof record, &record);
  return !IsLOGFONTEmpty(record);
}

bool CGdiObjectUtil::IsLOGFONTEmpty(const LOGFONT& record) {
  return record.lfHeight == 0 && record.lfWidth == 0 && record.lfEscapement == 0 && record.lfOrientation == 0 &&
         record.lfWeight == 0 && record.lfItalic == 0 && record.lfUnderline == 0 && record.lfStrikeOut == 0 &&
         record.lfCharSet == 0 && record.lfOutPrecision == 0 && record.lfClipPrecision == 0 &&
         record.lfQuality == 0 && record.lfPitchAndFamily == 0 && record.lfFaceName[0] == 0;
}

CString CGdiObjectUtil::DumpLOGFONTContent(const LOGFONT& record) {
  // The face name may fill its field without a terminator.
  WCHAR face[LF_FACESIZE + 1] = {};
  std::memcpy(face, record.lfFaceName, sizeof record.lfFaceName);
  CString text(u"LOGFONT :\n");
  text.AppendFormat(u"  lfHeight          : %d\n", record.lfHeight);
  text.AppendFormat(u"  lfWidth           : %d\n", record.lfWidth);
  text.AppendFormat(u"  lfEscapement      : %d\n", record.lfEscapement);
  text.AppendFormat(u"  lfOrientation     : %d\n", record.lfOrientation);
  text.AppendFormat(u"  lfWeight          : %d\n", record.lfWeight);
  text.AppendFormat(u"  lfItalic          : %d\n", record.lfItalic);
  text.AppendFormat(u"  lfUnderline       : %d\n", record.lfUnderline);
  text.AppendFormat(u"  lfStrikeOut       : %d\n", record.lfStrikeOut);
  text.AppendFormat(u"  lfCharSet         : %d\n", record.lfCharSet);
  text.AppendFormat(u"  lfOutPrecision    : %d\n", record.lfOutPrecision);
  text.AppendFormat(u"  lfClipPrecision   : %d\n", record.lfClipPrecision);
  text.AppendFormat(u"  lfQuality         : %d\n", record.lfQuality);
  text.AppendFormat(u"  lfPitchAndFamily  : %d\n", record.lfPitchAndFamily);
  text.AppendFormat(u"  lfFaceName        : %s", face);
  return text;
}

CString CGdiObjectUtil::DumpHFONTContent(HFONT font) {
  LOGFONT record;
  if (!font || !GetLOGFONT(font, record)) return CString(u"Invalid font");
  CString text;
  // Drawing handles are 32-bit table keys, so the format shows all of it.
  text.Format(u"HFONT : 0X%X\n", static_cast<unsigned>(reinterpret_cast<uintptr_t>(font)));
  text += DumpLOGFONTContent(record);
  return text;
}

CString CGdiObjectUtil::DumpCFontContent(CFont& font) {
  HFONT handle = static_cast<HFONT>(font.GetSafeHandle());
  if (!handle) return CString(u"Invalid font");
  LOGFONT record{};
  GetObject(handle, sizeof record, &record);
  CString text;
  text.Format(u"HFONT : 0X%X\n", static_cast<unsigned>(reinterpret_cast<uintptr_t>(handle)));
  text += DumpLOGFONTContent(record);
  return text;
}
