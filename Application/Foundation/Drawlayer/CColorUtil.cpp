#include "Application/Foundation/Drawlayer/CColorUtil.h"

#include "Platform/Gdi/Rgb565.h"

CColorUtil::~CColorUtil() = default;

BYTE CColorUtil::GetRedValueFrom24BPP(COLORREF color) { return static_cast<BYTE>(color & 0xFF); }

BYTE CColorUtil::GetGreenValueFrom24BPP(COLORREF color) { return static_cast<BYTE>((color >> 8) & 0xFF); }

BYTE CColorUtil::GetBlueValueFrom24BPP(COLORREF color) { return static_cast<BYTE>((color >> 16) & 0xFF); }

BYTE CColorUtil::GetRedValueFrom16BPP(WORD color) { return static_cast<BYTE>((color >> 8) & 0xF8); }

BYTE CColorUtil::GetGreenValueFrom16BPP(WORD color) { return static_cast<BYTE>((color >> 3) & 0xFC); }

BYTE CColorUtil::GetBlueValueFrom16BPP(WORD color) { return static_cast<BYTE>((color & 0x1F) << 3); }

WORD CColorUtil::Create16BPPColor(BYTE red, BYTE green, BYTE blue) {
  return Rgb565(red, green, blue);
}

WORD CColorUtil::Convert24BitTo16Bit(COLORREF color) {
  return Create16BPPColor(GetRedValueFrom24BPP(color), GetGreenValueFrom24BPP(color),
                          GetBlueValueFrom24BPP(color));
}

COLORREF CColorUtil::Convert16BitTo24Bit(WORD color) {
  return static_cast<COLORREF>(GetRedValueFrom16BPP(color)) |
         (static_cast<COLORREF>(GetGreenValueFrom16BPP(color)) << 8) |
         (static_cast<COLORREF>(GetBlueValueFrom16BPP(color)) << 16);
}
