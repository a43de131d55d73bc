#include "Application/Foundation/Drawlayer/CCompatibleSystemBrush.h"

CCompatibleSystemBrush::CCompatibleSystemBrush() = default;

CCompatibleSystemBrush::CCompatibleSystemBrush(const SCompatibleSystemBrushSettings& settings)
    : m_settings(ApplyRangeRule(settings)) {
  UpdateHBRUSHMember();
}

CCompatibleSystemBrush::~CCompatibleSystemBrush() { Liberate(); }

// System colour brushes belong to the system: they are let go, never deleted.
bool CCompatibleSystemBrush::Liberate() {
  m_hBrush = nullptr;
  return true;
}

bool CCompatibleSystemBrush::SetSettings(const SCompatibleSystemBrushSettings& settings) {
  SCompatibleSystemBrushSettings stored = ApplyRangeRule(settings);
  if (stored == m_settings && m_hBrush) return false;
  m_settings = stored;
  return UpdateHBRUSHMember();
}

bool CCompatibleSystemBrush::OnSysColorChange() { return UpdateHBRUSHMember(); }

int CCompatibleSystemBrush::GetLOGObjectSize() { return static_cast<int>(sizeof(LOGBRUSH)); }

SCompatibleSystemBrushSettings CCompatibleSystemBrush::ApplyRangeRule(const SCompatibleSystemBrushSettings& settings) {
  int index = settings.index & ~SYS_COLOR_INDEX_FLAG;
  bool flagged = (settings.index & SYS_COLOR_INDEX_FLAG) != 0;
  if (!flagged || index < 0 || index > COLOR_STATICTEXT || index == COLOR_WINDOWTEXT) {
    return SCompatibleSystemBrushSettings{};
  }
  return settings;
}

int CCompatibleSystemBrush::GetHBRUSHSystemIndex() const { return m_settings.index; }

bool CCompatibleSystemBrush::UpdateHBRUSHMember() {
  Liberate();
  m_hBrush = GetSysColorBrush(GetHBRUSHSystemIndex());
  return m_hBrush != nullptr;
}
