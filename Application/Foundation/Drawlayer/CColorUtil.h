// Conversions between 24-bit colours (red in the low byte) and the display's 16-bit 5:6:5
// colours.
#pragma once

#include "Platform/Kernel/WinTypes.h"

class CColorUtil {
 public:
  CColorUtil() = default;
  CColorUtil(const CColorUtil&) = default;
  CColorUtil& operator=(const CColorUtil&) = default;
  virtual ~CColorUtil();

  static BYTE GetRedValueFrom24BPP(COLORREF color);
  static BYTE GetGreenValueFrom24BPP(COLORREF color);
  static BYTE GetBlueValueFrom24BPP(COLORREF color);

  // The channels of a 16-bit colour in the top bits of a byte; the low bits read as zeros.
  static BYTE GetRedValueFrom16BPP(WORD color);
  static BYTE GetGreenValueFrom16BPP(WORD color);
  static BYTE GetBlueValueFrom16BPP(WORD color);

  static WORD Create16BPPColor(BYTE red, BYTE green, BYTE blue);
  static WORD Convert24BitTo16Bit(COLORREF color);
  static COLORREF Convert16BitTo24Bit(WORD color);
};
