#include "Application/Foundation/Drawlayer/CCompatibleHFONT.h"

#include "Application/Foundation/Drawlayer/CGdiObjectUtil.h"

CCompatibleHFONT::CCompatibleHFONT() = default;

CCompatibleHFONT::CCompatibleHFONT(const SCompatibleFontSettings& settings) : CCompatibleFont(settings) {
  UpdateHFONTMember();
}

CCompatibleHFONT::~CCompatibleHFONT() { Liberate(); }

bool CCompatibleHFONT::Liberate() { return CGdiObjectUtil::DeleteHFONT(m_hFont); }

bool CCompatibleHFONT::Follow(bool changed) {
  if (!changed && m_hFont) return false;
  return UpdateHFONTMember();
}

bool CCompatibleHFONT::SetSettings(const SCompatibleFontSettings& settings) {
  if (settings.weight > eBold || settings.orientation > eRotated270) return false;
  return Follow(CCompatibleFont::SetSettings(settings));
}

bool CCompatibleHFONT::SetHeight(DWORD height) { return Follow(CCompatibleFont::SetHeight(height)); }

bool CCompatibleHFONT::SetWidth(DWORD width) { return Follow(CCompatibleFont::SetWidth(width)); }

bool CCompatibleHFONT::SetWeight(eCompatibleFontWeight weight) {
  if (weight > eBold) return false;
  return Follow(CCompatibleFont::SetWeight(weight));
}

bool CCompatibleHFONT::SetOrientation(eCompatibleFontOrientation orientation) {
  if (orientation > eRotated270) return false;
  return Follow(CCompatibleFont::SetOrientation(orientation));
}

int CCompatibleHFONT::GetLOGObjectSize() { return static_cast<int>(sizeof(LOGFONT)); }

LONG CCompatibleHFONT::GetHFONTHeight() const { return static_cast<LONG>(m_height); }

LONG CCompatibleHFONT::GetHFONTWidth() const { return static_cast<LONG>(m_width); }

LONG CCompatibleHFONT::GetHFONTWeight() const {
  switch (m_weight) {
    case eNormal:
      return FW_NORMAL;
    case eBold:
      return FW_BOLD;
  }
  return FW_DONTCARE;
}

LONG CCompatibleHFONT::GetHFONTEscapement() const {
  switch (m_orientation) {
    case eHorizontal:
      return 0;
    case eRotated90:
      return 900;
    case eRotated270:
      return 2700;
  }
  return 0;
}

bool CCompatibleHFONT::UpdateHFONTMember() {
  if (!Liberate()) return false;
  LOGFONT record{};
  record.lfHeight = GetHFONTHeight();
  record.lfWidth = GetHFONTWidth();
  record.lfEscapement = GetHFONTEscapement();
  record.lfWeight = GetHFONTWeight();
  record.lfPitchAndFamily = FF_SWISS | DEFAULT_PITCH;
  const char16_t face[] = u"Arial";
  for (size_t i = 0; i < sizeof face / sizeof face[0]; ++i) record.lfFaceName[i] = face[i];
  m_hFont = CreateFontIndirect(&record);
  return m_hFont != nullptr;
}
