#include "Application/Foundation/Drawlayer/CCompatibleHPEN.h"

#include "Application/Foundation/Drawlayer/CGdiObjectUtil.h"

CCompatibleHPEN::CCompatibleHPEN() = default;

CCompatibleHPEN::CCompatibleHPEN(const SCompatiblePenSettings& settings) : CCompatiblePen(settings) {
  UpdateHPENMember();
}

CCompatibleHPEN::~CCompatibleHPEN() { Liberate(); }

bool CCompatibleHPEN::Liberate() { return CGdiObjectUtil::DeleteHPEN(m_hPen); }

bool CCompatibleHPEN::SetSettings(const SCompatiblePenSettings& settings) {
  if (settings.style > eDashed && settings.width == 0) return false;
  if (!CCompatiblePen::SetSettings(settings) && m_hPen) return false;
  return UpdateHPENMember();
}

bool CCompatibleHPEN::SetColor(COLORREF color) { return CCompatiblePen::SetColor(color) && UpdateHPENMember(); }

bool CCompatibleHPEN::SetStyle(eCompatiblePenStyle style) {
  return CCompatiblePen::SetStyle(style) && UpdateHPENMember();
}

bool CCompatibleHPEN::SetWidth(DWORD width) { return CCompatiblePen::SetWidth(width) && UpdateHPENMember(); }

int CCompatibleHPEN::GetLOGObjectSize() { return static_cast<int>(sizeof(LOGPEN)); }

UINT CCompatibleHPEN::GetHPENStyle() const {
  switch (m_style) {
    case eSolid:
      return PS_SOLID;
    case eDashed:
      return PS_DASH;
  }
  return PS_NULL;
}

int CCompatibleHPEN::GetHPENWidth() const { return static_cast<int>(m_width); }

COLORREF CCompatibleHPEN::GetHPENColor() const { return m_color; }

bool CCompatibleHPEN::UpdateHPENMember() {
  if (!Liberate()) return false;
  LOGPEN record{GetHPENStyle(), POINT{GetHPENWidth(), 0}, GetHPENColor()};
  m_hPen = CreatePenIndirect(&record);
  return m_hPen != nullptr;
}
