#include "Application/Foundation/Drawlayer/CCompatiblePen.h"

CCompatiblePen::CCompatiblePen() = default;

CCompatiblePen::CCompatiblePen(const SCompatiblePenSettings& settings) {
  SCompatiblePenSettings stored = ApplyRangeRule(settings);
  m_color = stored.color;
  m_style = stored.style;
  m_width = stored.width;
}

CCompatiblePen::CCompatiblePen(const CCompatiblePen& other) : CCompatiblePen(other.GetSettings()) {}

CCompatiblePen& CCompatiblePen::operator=(const CCompatiblePen& other) {
  SCompatiblePenSettings stored = ApplyRangeRule(other.GetSettings());
  m_color = stored.color;
  m_style = stored.style;
  m_width = stored.width;
  return *this;
}

CCompatiblePen::~CCompatiblePen() = default;

bool CCompatiblePen::Liberate() { return true; }

bool CCompatiblePen::SetSettings(const SCompatiblePenSettings& settings) {
  if (settings.style > eDashed && settings.width == 0) return false;
  SCompatiblePenSettings stored = ApplyRangeRule(settings);
  if (stored == GetSettings()) return false;
  m_color = stored.color;
  m_style = stored.style;
  m_width = stored.width;
  return true;
}

bool CCompatiblePen::SetColor(COLORREF color) {
  if (color == m_color) return false;
  m_color = color;
  return true;
}

bool CCompatiblePen::SetStyle(eCompatiblePenStyle style) {
  if (style > eDashed || style == m_style) return false;
  m_style = style;
  return true;
}

bool CCompatiblePen::SetWidth(DWORD width) {
  if (width == 0 || width == m_width) return false;
  m_width = width;
  return true;
}

SCompatiblePenSettings CCompatiblePen::GetSettings() const { return {m_color, m_style, m_width}; }

SCompatiblePenSettings CCompatiblePen::ApplyRangeRule(const SCompatiblePenSettings& settings) {
  SCompatiblePenSettings stored = settings;
  if (stored.style > eDashed) stored.style = eSolid;
  return stored;
}
