#include "Application/Foundation/Drawlayer/CCompatibleBrush.h"

CCompatibleBrush::CCompatibleBrush() = default;

CCompatibleBrush::CCompatibleBrush(const SCompatibleBrushSettings& settings) {
  SCompatibleBrushSettings stored = ApplyRangeRule(settings);
  m_color = stored.color;
  m_style = stored.style;
}

CCompatibleBrush::CCompatibleBrush(const CCompatibleBrush& other) : CCompatibleBrush(other.GetSettings()) {}

CCompatibleBrush& CCompatibleBrush::operator=(const CCompatibleBrush& other) {
  SCompatibleBrushSettings stored = ApplyRangeRule(other.GetSettings());
  m_color = stored.color;
  m_style = stored.style;
  return *this;
}

CCompatibleBrush::~CCompatibleBrush() = default;

bool CCompatibleBrush::Liberate() { return true; }

bool CCompatibleBrush::SetSettings(const SCompatibleBrushSettings& settings) {
  if (settings.style > eHollow || settings == GetSettings()) return false;
  m_color = settings.color;
  m_style = settings.style;
  return true;
}

bool CCompatibleBrush::SetColor(COLORREF color) {
  if (color == m_color) return false;
  m_color = color;
  return true;
}

bool CCompatibleBrush::SetStyle(eCompatibleBrushStyle style) {
  if (style > eHollow || style == m_style) return false;
  m_style = style;
  return true;
}

SCompatibleBrushSettings CCompatibleBrush::GetSettings() const { return {m_color, m_style}; }

SCompatibleBrushSettings CCompatibleBrush::ApplyRangeRule(const SCompatibleBrushSettings& settings) {
  SCompatibleBrushSettings stored = settings;
  if (stored.style > eHollow) stored.style = eSolid;
  return stored;
}
