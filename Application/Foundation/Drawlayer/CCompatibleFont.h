// A font described independently of any device: height, width, weight and orientation. The face
// is always the same.
#pragma once

#include "Platform/Kernel/WinTypes.h"

struct SCompatibleFontSettings;

class CCompatibleFont {
 public:
  enum eCompatibleFontWeight : DWORD { eNormal = 0, eBold = 1 };
  enum eCompatibleFontOrientation : DWORD { eHorizontal = 0, eRotated90 = 1, eRotated270 = 2 };

  CCompatibleFont();
  explicit CCompatibleFont(const SCompatibleFontSettings& settings);
  CCompatibleFont(const CCompatibleFont& other);
  CCompatibleFont& operator=(const CCompatibleFont& other);
  virtual ~CCompatibleFont();

  virtual bool Liberate();
  // Each answers true only when something changed.
  virtual bool SetSettings(const SCompatibleFontSettings& settings);
  virtual bool SetHeight(DWORD height);
  virtual bool SetWidth(DWORD width);
  virtual bool SetWeight(eCompatibleFontWeight weight);
  virtual bool SetOrientation(eCompatibleFontOrientation orientation);

  SCompatibleFontSettings GetSettings() const;
  DWORD GetHeight() const { return m_height; }
  DWORD GetWidth() const { return m_width; }
  eCompatibleFontWeight GetWeight() const { return m_weight; }
  eCompatibleFontOrientation GetOrientation() const { return m_orientation; }

  static SCompatibleFontSettings ApplyRangeRule(const SCompatibleFontSettings& settings);

 protected:
  DWORD m_height = 8;
  DWORD m_width = 0;
  eCompatibleFontWeight m_weight = eNormal;
  eCompatibleFontOrientation m_orientation = eHorizontal;
};

struct SCompatibleFontSettings {
  DWORD height = 8;
  DWORD width = 0;  // 0: the face's own proportions
  CCompatibleFont::eCompatibleFontWeight weight = CCompatibleFont::eNormal;
  CCompatibleFont::eCompatibleFontOrientation orientation = CCompatibleFont::eHorizontal;

  bool operator==(const SCompatibleFontSettings&) const = default;
};
