// A brush whose GDI object follows its settings: a solid brush, or a hollow one.
#pragma once

#include "Application/Foundation/Drawlayer/CCompatibleBrush.h"
#include "Platform/Gdi/WinGdi.h"

class CCompatibleHBRUSH : public CCompatibleBrush {
 public:
  CCompatibleHBRUSH();
  explicit CCompatibleHBRUSH(const SCompatibleBrushSettings& settings);
  CCompatibleHBRUSH(const CCompatibleHBRUSH&) = delete;
  CCompatibleHBRUSH& operator=(const CCompatibleHBRUSH&) = delete;
  ~CCompatibleHBRUSH() override;

  bool Liberate() override;
  bool SetSettings(const SCompatibleBrushSettings& settings) override;
  bool SetColor(COLORREF color) override;
  bool SetStyle(eCompatibleBrushStyle style) override;

  // The hollow brush when there is one, else the solid brush.
  HBRUSH GetHandle() const { return m_hHollowBrush ? m_hHollowBrush : m_hBrush; }
  static int GetLOGObjectSize();

 protected:
  UINT GetHBRUSHStyle() const;
  COLORREF GetHBRUSHColor() const;
  bool UpdateHBRUSHMember();

 private:
  HBRUSH m_hBrush = nullptr;        // solid
  HBRUSH m_hHollowBrush = nullptr;  // hollow
};
