// A brush described independently of any device: colour and style.
#pragma once

#include "Platform/Kernel/WinTypes.h"

struct SCompatibleBrushSettings;

class CCompatibleBrush {
 public:
  enum eCompatibleBrushStyle : DWORD { eSolid = 0, eHollow = 1 };

  CCompatibleBrush();
  explicit CCompatibleBrush(const SCompatibleBrushSettings& settings);
  CCompatibleBrush(const CCompatibleBrush& other);
  CCompatibleBrush& operator=(const CCompatibleBrush& other);
  virtual ~CCompatibleBrush();

  virtual bool Liberate();
  // Each answers true only when something changed.
  virtual bool SetSettings(const SCompatibleBrushSettings& settings);
  virtual bool SetColor(COLORREF color);
  virtual bool SetStyle(eCompatibleBrushStyle style);

  SCompatibleBrushSettings GetSettings() const;
  COLORREF GetColor() const { return m_color; }
  eCompatibleBrushStyle GetStyle() const { return m_style; }

  static SCompatibleBrushSettings ApplyRangeRule(const SCompatibleBrushSettings& settings);

 protected:
  COLORREF m_color = 0xFFFFFFFF;
  eCompatibleBrushStyle m_style = eSolid;
};

struct SCompatibleBrushSettings {
  COLORREF color = 0xFFFFFFFF;
  CCompatibleBrush::eCompatibleBrushStyle style = CCompatibleBrush::eSolid;

  bool operator==(const SCompatibleBrushSettings&) const = default;
};
