#include "Application/Foundation/Drawlayer/CCompatibleFont.h"

CCompatibleFont::CCompatibleFont() = default;

CCompatibleFont::CCompatibleFont(const SCompatibleFontSettings& settings) {
  SCompatibleFontSettings stored = ApplyRangeRule(settings);
  m_height = stored.height;
  m_width = stored.width;
  m_weight = stored.weight;
  m_orientation = stored.orientation;
}

CCompatibleFont::CCompatibleFont(const CCompatibleFont& other) : CCompatibleFont(other.GetSettings()) {}

CCompatibleFont& CCompatibleFont::operator=(const CCompatibleFont& other) {
  SCompatibleFontSettings stored = ApplyRangeRule(other.GetSettings());
  m_height = stored.height;
  m_width = stored.width;
  m_weight = stored.weight;
  m_orientation = stored.orientation;
  return *this;
}

CCompatibleFont::~CCompatibleFont() = default;

bool CCompatibleFont::Liberate() { return true; }

bool CCompatibleFont::SetSettings(const SCompatibleFontSettings& settings) {
  if (settings.weight > eBold || settings.orientation > eRotated270 || settings == GetSettings()) return false;
  m_height = settings.height;
  m_width = settings.width;
  m_weight = settings.weight;
  m_orientation = settings.orientation;
  return true;
}

bool CCompatibleFont::SetHeight(DWORD height) {
  if (height == m_height) return false;
  m_height = height;
  return true;
}

bool CCompatibleFont::SetWidth(DWORD width) {
  if (width == m_width) return false;
  m_width = width;
  return true;
}

bool CCompatibleFont::SetWeight(eCompatibleFontWeight weight) {
  if (weight > eBold || weight == m_weight) return false;
  m_weight = weight;
  return true;
}

bool CCompatibleFont::SetOrientation(eCompatibleFontOrientation orientation) {
  if (orientation > eRotated270 || orientation == m_orientation) return false;
  m_orientation = orientation;
  return true;
}

SCompatibleFontSettings CCompatibleFont::GetSettings() const { return {m_height, m_width, m_weight, m_orientation}; }

SCompatibleFontSettings CCompatibleFont::ApplyRangeRule(const SCompatibleFontSettings& settings) {
  SCompatibleFontSettings stored = settings;
  if (stored.weight > eBold) stored.weight = eNormal;
  if (stored.orientation > eRotated270) stored.orientation = eHorizontal;
  return stored;
}
