// A pen described independently of any device: colour, style and width.
#pragma once

#include "Platform/Kernel/WinTypes.h"

struct SCompatiblePenSettings;

class CCompatiblePen {
 public:
  enum eCompatiblePenStyle : DWORD { eSolid = 0, eDashed = 1 };

  CCompatiblePen();
  explicit CCompatiblePen(const SCompatiblePenSettings& settings);
  CCompatiblePen(const CCompatiblePen& other);
  CCompatiblePen& operator=(const CCompatiblePen& other);
  virtual ~CCompatiblePen();

  // The base frees nothing.
  virtual bool Liberate();
  // Each answers true only when something changed.
  virtual bool SetSettings(const SCompatiblePenSettings& settings);
  virtual bool SetColor(COLORREF color);
  virtual bool SetStyle(eCompatiblePenStyle style);
  virtual bool SetWidth(DWORD width);

  SCompatiblePenSettings GetSettings() const;
  COLORREF GetColor() const { return m_color; }
  eCompatiblePenStyle GetStyle() const { return m_style; }
  DWORD GetWidth() const { return m_width; }

  // The settings as a pen stores them: a style out of range becomes solid.
  static SCompatiblePenSettings ApplyRangeRule(const SCompatiblePenSettings& settings);

 protected:
  COLORREF m_color = 0;
  eCompatiblePenStyle m_style = eSolid;
  DWORD m_width = 1;
};

struct SCompatiblePenSettings {
  COLORREF color = 0;
  CCompatiblePen::eCompatiblePenStyle style = CCompatiblePen::eSolid;
  DWORD width = 1;  // pixels

  bool operator==(const SCompatiblePenSettings&) const = default;
};
