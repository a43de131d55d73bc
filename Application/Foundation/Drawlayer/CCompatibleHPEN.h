// A pen whose GDI object follows its settings: it is created again whenever they change.
#pragma once

#include "Application/Foundation/Drawlayer/CCompatiblePen.h"
#include "Platform/Gdi/WinGdi.h"

class CCompatibleHPEN : public CCompatiblePen {
 public:
  CCompatibleHPEN();
  explicit CCompatibleHPEN(const SCompatiblePenSettings& settings);
  CCompatibleHPEN(const CCompatibleHPEN&) = delete;
  CCompatibleHPEN& operator=(const CCompatibleHPEN&) = delete;
  ~CCompatibleHPEN() override;

  // Deletes the pen; false (and the handle kept) when GDI refuses.
  bool Liberate() override;
  // Each answers whether the pen could be created again; false without touching GDI when
  // nothing changed (SetSettings also creates a pen that does not exist yet).
  bool SetSettings(const SCompatiblePenSettings& settings) override;
  bool SetColor(COLORREF color) override;
  bool SetStyle(eCompatiblePenStyle style) override;
  bool SetWidth(DWORD width) override;

  HPEN GetHandle() const { return m_hPen; }
  static int GetLOGObjectSize();

 protected:
  UINT GetHPENStyle() const;
  int GetHPENWidth() const;
  COLORREF GetHPENColor() const;
  bool UpdateHPENMember();

 private:
  HPEN m_hPen = nullptr;
};
