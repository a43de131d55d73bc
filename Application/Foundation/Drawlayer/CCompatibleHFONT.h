// A font whose GDI object follows its settings, always of the same sans-serif face.
#pragma once

#include "Application/Foundation/Drawlayer/CCompatibleFont.h"
#include "Platform/Gdi/WinGdi.h"

class CCompatibleHFONT : public CCompatibleFont {
 public:
  CCompatibleHFONT();
  explicit CCompatibleHFONT(const SCompatibleFontSettings& settings);
  CCompatibleHFONT(const CCompatibleHFONT&) = delete;
  CCompatibleHFONT& operator=(const CCompatibleHFONT&) = delete;
  ~CCompatibleHFONT() override;

  bool Liberate() override;
  // Each creates the font again when something changed or no font exists yet.
  bool SetSettings(const SCompatibleFontSettings& settings) override;
  bool SetHeight(DWORD height) override;
  bool SetWidth(DWORD width) override;
  bool SetWeight(eCompatibleFontWeight weight) override;
  bool SetOrientation(eCompatibleFontOrientation orientation) override;

  HFONT GetHandle() const { return m_hFont; }
  static int GetLOGObjectSize();

 protected:
  LONG GetHFONTHeight() const;
  LONG GetHFONTWidth() const;
  LONG GetHFONTWeight() const;
  LONG GetHFONTEscapement() const;
  bool UpdateHFONTMember();

 private:
  // Realises the font after a setter answered `changed`, unless the value was refused.
  bool Follow(bool changed);

  HFONT m_hFont = nullptr;
};
