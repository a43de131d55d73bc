#include "Application/Foundation/Drawlayer/CCompatibleHBRUSH.h"

#include "Application/Foundation/Drawlayer/CGdiObjectUtil.h"

CCompatibleHBRUSH::CCompatibleHBRUSH() = default;

CCompatibleHBRUSH::CCompatibleHBRUSH(const SCompatibleBrushSettings& settings) : CCompatibleBrush(settings) {
  UpdateHBRUSHMember();
}

CCompatibleHBRUSH::~CCompatibleHBRUSH() { Liberate(); }

bool CCompatibleHBRUSH::Liberate() {
  bool solid = CGdiObjectUtil::DeleteHBRUSH(m_hBrush);
  bool hollow = CGdiObjectUtil::DeleteHBRUSH(m_hHollowBrush);
  return solid && hollow;
}

bool CCompatibleHBRUSH::SetSettings(const SCompatibleBrushSettings& settings) {
  if (settings.style > eHollow) return false;
  if (!CCompatibleBrush::SetSettings(settings) && GetHandle()) return false;
  return UpdateHBRUSHMember();
}

bool CCompatibleHBRUSH::SetColor(COLORREF color) {
  return CCompatibleBrush::SetColor(color) && UpdateHBRUSHMember();
}

bool CCompatibleHBRUSH::SetStyle(eCompatibleBrushStyle style) {
  return CCompatibleBrush::SetStyle(style) && UpdateHBRUSHMember();
}

int CCompatibleHBRUSH::GetLOGObjectSize() { return static_cast<int>(sizeof(LOGBRUSH)); }

UINT CCompatibleHBRUSH::GetHBRUSHStyle() const { return m_style == eHollow ? BS_HOLLOW : BS_SOLID; }

COLORREF CCompatibleHBRUSH::GetHBRUSHColor() const { return m_color; }

bool CCompatibleHBRUSH::UpdateHBRUSHMember() {
  if (!Liberate()) return false;
  if (GetHBRUSHStyle() == BS_SOLID) {
    m_hBrush = CreateSolidBrush(GetHBRUSHColor());
    return m_hBrush != nullptr;
  }
  LOGBRUSH record{GetHBRUSHStyle(), GetHBRUSHColor(), 0};
  m_hHollowBrush = CreateBrushIndirect(&record);
  return m_hHollowBrush != nullptr;
}
